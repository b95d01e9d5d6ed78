#include "engine/render/SoftwareQuads.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#define TP_SOFTWARE_QUADS_SSE2 1
#endif

#include "engine/render/RowBands.h"

namespace tp {

namespace {

// Pixels are RGBA32: bytes r, g, b, a in memory, so a little-endian word holds
// r and b in its 0x00ff00ff lanes and g and a in its 0xff00ff00 ones; two
// channels are worked at once in each.
constexpr uint32_t kLanes = 0x00ff00ffu;

inline uint32_t div255Lanes(uint32_t x) { return ((x + 0x00800080u + ((x >> 8) & kLanes)) >> 8) & kLanes; }
inline int div255(int x) { return (x + 1 + (x >> 8)) >> 8; }

// Both lanes of x and y mixed by weight w (0..256) of y.
inline uint32_t lerpLanes(uint32_t x, uint32_t y, uint32_t w) {
    return ((x * (256 - w) + y * w) >> 8) & kLanes;
}
inline uint32_t lerpPixel(uint32_t x, uint32_t y, uint32_t w) {
    return lerpLanes(x & kLanes, y & kLanes, w) | (lerpLanes((x >> 8) & kLanes, (y >> 8) & kLanes, w) << 8);
}

// The source pixel, tinted (alpha always, colour unless the tint is white).
template <bool kWhite>
inline uint32_t tinted(uint32_t p, uint32_t tr, uint32_t tg, uint32_t tb, uint32_t ta) {
    const uint32_t a = static_cast<uint32_t>(div255(static_cast<int>((p >> 24) * ta)));
    if (kWhite) return (p & 0x00ffffffu) | (a << 24);
    const uint32_t r = static_cast<uint32_t>(div255(static_cast<int>((p & 0xff) * tr)));
    const uint32_t g = static_cast<uint32_t>(div255(static_cast<int>(((p >> 8) & 0xff) * tg)));
    const uint32_t b = static_cast<uint32_t>(div255(static_cast<int>(((p >> 16) & 0xff) * tb)));
    return r | (g << 8) | (b << 16) | (a << 24);
}

// SDL's blend of a tinted source pixel s onto d.
template <BlendMode kBlend>
inline void lay(uint32_t* d, uint32_t s) {
    const uint32_t a = s >> 24;
    if (kBlend == BlendMode::Replace) {
        *d = s;
    } else if (kBlend == BlendMode::Normal) {
        if (a == 0) return;
        if (a == 255) {
            *d = s;
            return;
        }
        const uint32_t keep = 255 - a, dst = *d;
        const uint32_t rb = div255Lanes((s & kLanes) * a) + div255Lanes((dst & kLanes) * keep);
        const uint32_t g = div255Lanes(((s >> 8) & 0xffu) * a) + div255Lanes(((dst >> 8) & 0xffu) * keep);
        const uint32_t outA = a + static_cast<uint32_t>(div255(static_cast<int>((dst >> 24) * keep)));
        *d = rb | (g << 8) | (outA << 24);
    } else {
        if (a == 0) return;
        const uint32_t dst = *d;
        uint32_t rb = (dst & kLanes) + div255Lanes((s & kLanes) * a);
        uint32_t g = ((dst >> 8) & 0xffu) + div255Lanes(((s >> 8) & 0xffu) * a);
        // Saturate each lane at 255.
        rb |= ((rb & 0x01000100u) - ((rb & 0x01000100u) >> 8));
        g = g > 255 ? 255 : g;
        *d = (rb & kLanes) | (g << 8) | (dst & 0xff000000u);
    }
}

#if TP_SOFTWARE_QUADS_SSE2
// Four pixels at a time, each channel widened to 16 bits. Every step is the scalar one's
// integer arithmetic lane for lane, so the pixels come out the same.

// (x + bias + (x >> 8)) >> 8 in every lane: div255 with bias 1, div255Lanes with bias 0x80.
inline __m128i div255Wide(__m128i x, __m128i bias) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, bias), _mm_srli_epi16(x, 8)), 8);
}

// Each pixel's alpha in all four of its lanes.
inline __m128i alphaWide(__m128i x) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

// lerpPixel for two pixels: w holds each pixel's weight in its four lanes.
inline __m128i lerpWide(__m128i x, __m128i y, __m128i w) {
    const __m128i full = _mm_set1_epi16(256);
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(x, _mm_sub_epi16(full, w)), _mm_mullo_epi16(y, w)), 8);
}

inline __m128i lerp4(__m128i x, __m128i y, __m128i wLow, __m128i wHigh) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = lerpWide(_mm_unpacklo_epi8(x, zero), _mm_unpacklo_epi8(y, zero), wLow);
    const __m128i high = lerpWide(_mm_unpackhi_epi8(x, zero), _mm_unpackhi_epi8(y, zero), wHigh);
    return _mm_packus_epi16(low, high);
}

// tinted<> then lay<> for four source pixels s over four destination pixels d. The tint lanes
// are r, g, b, a for two pixels (255 for the colour when it is white: div255(c * 255) == c).
// An untinted quad (white, opaque) skips the tint, which would leave every channel as it is.
template <BlendMode kBlend>
inline __m128i blend4(__m128i s, __m128i d, __m128i tint, bool untinted) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi16(1);
    __m128i sl = _mm_unpacklo_epi8(s, zero), sh = _mm_unpackhi_epi8(s, zero);
    if (!untinted) {
        sl = div255Wide(_mm_mullo_epi16(sl, tint), one);
        sh = div255Wide(_mm_mullo_epi16(sh, tint), one);
    }
    if (kBlend == BlendMode::Replace) return _mm_packus_epi16(sl, sh);
    const __m128i tinted = _mm_packus_epi16(sl, sh);
    // Alpha bytes all 255: the blend leaves the source; all 0: it leaves the destination.
    const int opaque = _mm_movemask_epi8(_mm_cmpeq_epi8(tinted, _mm_set1_epi8(-1))) & 0x8888;
    const int clear = _mm_movemask_epi8(_mm_cmpeq_epi8(tinted, zero)) & 0x8888;
    if (clear == 0x8888) return d;
    if (kBlend == BlendMode::Normal && opaque == 0x8888) return tinted;
    const __m128i colour = _mm_setr_epi16(-1, -1, -1, 0, -1, -1, -1, 0);
    const __m128i dl = _mm_unpacklo_epi8(d, zero), dh = _mm_unpackhi_epi8(d, zero);
    const __m128i al = alphaWide(sl), ah = alphaWide(sh);
    if (kBlend == BlendMode::Normal) {
        // Colour: div255Lanes(s * a) + div255Lanes(d * (255 - a)); alpha: a + div255(da * (255 - a)),
        // where a itself is div255(a * 255).
        const __m128i bias = _mm_setr_epi16(0x80, 0x80, 0x80, 1, 0x80, 0x80, 0x80, 1);
        const __m128i alphaLane = _mm_andnot_si128(colour, _mm_set1_epi16(255));
        const __m128i full = _mm_set1_epi16(255);
        const __m128i low = _mm_add_epi16(
            div255Wide(_mm_mullo_epi16(sl, _mm_or_si128(_mm_and_si128(al, colour), alphaLane)), bias),
            div255Wide(_mm_mullo_epi16(dl, _mm_sub_epi16(full, al)), bias));
        const __m128i high = _mm_add_epi16(
            div255Wide(_mm_mullo_epi16(sh, _mm_or_si128(_mm_and_si128(ah, colour), alphaLane)), bias),
            div255Wide(_mm_mullo_epi16(dh, _mm_sub_epi16(full, ah)), bias));
        return _mm_packus_epi16(low, high);
    }
    // Additive: d + div255Lanes(s * a) for the colour, saturated by the pack; the alpha stays d's.
    const __m128i bias = _mm_set1_epi16(0x80);
    const __m128i low = _mm_add_epi16(dl, div255Wide(_mm_mullo_epi16(sl, _mm_and_si128(al, colour)), bias));
    const __m128i high = _mm_add_epi16(dh, div255Wide(_mm_mullo_epi16(sh, _mm_and_si128(ah, colour)), bias));
    return _mm_packus_epi16(low, high);
}
#endif

std::atomic<bool> useVectors{true};

}  // namespace

void SoftwareQuads::setVectors(bool on) { useVectors = on; }
bool SoftwareQuads::vectors() { return useVectors; }

template <bool kNearest, bool kWhite, BlendMode kBlend>
void SoftwareQuads::rows(Scratch& scratch, SDL_Surface* target, const SDL_Surface* source, int x0, int y0, int cx0,
                         int cy0, int cx1, int cy1, Color4B tint) {
    const int firstColumn = scratch.firstColumn, lastColumn = scratch.lastColumn;
    const uint32_t tr = tint.r, tg = tint.g, tb = tint.b, ta = tint.a;
    const auto* src = static_cast<const uint8_t*>(source->pixels);
    auto* dst = static_cast<uint8_t*>(target->pixels);
#if TP_SOFTWARE_QUADS_SSE2
    const bool wide = useVectors.load(std::memory_order_relaxed);
    const bool untinted = kWhite && ta == 255;
    const uint16_t* weights = scratch.columnWeights.data();
    const __m128i tint16 = kWhite ? _mm_setr_epi16(255, 255, 255, static_cast<short>(ta), 255, 255, 255,
                                                   static_cast<short>(ta))
                                  : _mm_setr_epi16(static_cast<short>(tr), static_cast<short>(tg),
                                                   static_cast<short>(tb), static_cast<short>(ta),
                                                   static_cast<short>(tr), static_cast<short>(tg),
                                                   static_cast<short>(tb), static_cast<short>(ta));
#endif
    for (int y = cy0; y < cy1; ++y) {
        const Tap& row = scratch.rows[static_cast<std::size_t>(y - y0)];
        const auto* top = reinterpret_cast<const uint32_t*>(src + row.first * source->pitch);
        if (!kNearest && row.weight != 0) {
            // The two source rows mixed once, then each pixel mixes two texels of the mix.
            const auto* bottom = reinterpret_cast<const uint32_t*>(src + row.second * source->pitch);
            const int count = lastColumn - firstColumn + 1;
            uint32_t* mixed = scratch.mixedRow.data();
            int k = 0;
#if TP_SOFTWARE_QUADS_SSE2
            const __m128i w = _mm_set1_epi16(static_cast<short>(row.weight));
            for (; wide && k + 4 <= count; k += 4) {
                const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + firstColumn + k));
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + firstColumn + k));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(mixed + k), lerp4(a, b, w, w));
            }
#endif
            for (; k < count; ++k)
                mixed[k] = lerpPixel(top[firstColumn + k], bottom[firstColumn + k], static_cast<uint32_t>(row.weight));
            top = mixed - firstColumn;
        }
        auto* out = reinterpret_cast<uint32_t*>(dst + y * target->pitch) + cx0;
        const Tap* col = scratch.columns.data() + (cx0 - x0);
        int x = cx0;
#if TP_SOFTWARE_QUADS_SSE2
        for (; wide && x + 4 <= cx1; x += 4, out += 4, col += 4) {
            __m128i p;
            if (col[3].first == col[0].first + 3 && (kNearest || (col[0].weight | col[1].weight | col[2].weight |
                                                                  col[3].weight) == 0)) {
                p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + col[0].first));  // texels in a row
            } else {
                p = _mm_setr_epi32(static_cast<int>(top[col[0].first]), static_cast<int>(top[col[1].first]),
                                   static_cast<int>(top[col[2].first]), static_cast<int>(top[col[3].first]));
                if (!kNearest) {
                    const __m128i q = _mm_setr_epi32(
                        static_cast<int>(top[col[0].second]), static_cast<int>(top[col[1].second]),
                        static_cast<int>(top[col[2].second]), static_cast<int>(top[col[3].second]));
                    const auto* w = reinterpret_cast<const __m128i*>(weights + 4 * (x - x0));
                    p = lerp4(p, q, _mm_loadu_si128(w), _mm_loadu_si128(w + 1));
                }
            }
            auto* d = reinterpret_cast<__m128i*>(out);
            _mm_storeu_si128(d, blend4<kBlend>(p, _mm_loadu_si128(d), tint16, untinted));
        }
#endif
        for (; x < cx1; ++x, ++out, ++col) {
            const uint32_t p = kNearest || col->weight == 0
                                   ? top[col->first]
                                   : lerpPixel(top[col->first], top[col->second], static_cast<uint32_t>(col->weight));
            if (kBlend != BlendMode::Replace && (p >> 24) == 0) continue;
            lay<kBlend>(out, tinted<kWhite>(p, tr, tg, tb, ta));
        }
    }
}

void SoftwareQuads::taps(std::vector<Tap>& out, int count, float offset, float size, float src0, float src1,
                         bool flip, bool nearest) {
    out.resize(static_cast<std::size_t>(std::max(count, 0)));
    const int first = static_cast<int>(std::floor(src0 + 1e-3f));
    const int last = std::max(first, static_cast<int>(std::ceil(src1 - 1e-3f)) - 1);
    const float scale = (src1 - src0) / size;
    for (int i = 0; i < count; ++i) {
        float along = (offset + static_cast<float>(i)) * scale;
        if (flip) along = (src1 - src0) - along;
        const float texel = src0 + along;
        Tap& tap = out[static_cast<std::size_t>(i)];
        if (nearest) {
            tap.first = tap.second = std::clamp(static_cast<int>(std::floor(texel)), first, last);
            tap.weight = 0;
            continue;
        }
        const float left = texel - 0.5f;
        const int at = static_cast<int>(std::floor(left));
        tap.first = std::clamp(at, first, last);
        tap.second = std::clamp(at + 1, first, last);
        tap.weight = static_cast<int>((left - static_cast<float>(at)) * 256.0f + 0.5f);
    }
}

SoftwareQuads::Visible SoftwareQuads::sourceTexels(const SoftwareQuad& q) {
    const int x0 = static_cast<int>(std::floor(q.srcX0 + 1e-3f));
    const int y0 = static_cast<int>(std::floor(q.srcY0 + 1e-3f));
    const int x1 = std::max(x0, static_cast<int>(std::ceil(q.srcX1 - 1e-3f)) - 1) + 1;
    const int y1 = std::max(y0, static_cast<int>(std::ceil(q.srcY1 - 1e-3f)) - 1) + 1;
    return {x0, y0, x1, y1};
}

SoftwareQuads::Visible SoftwareQuads::visibleOf(const SoftwareQuad& q) {
    const Visible all = sourceTexels(q);
    // Replace writes clear texels too; an unknown texture may be repainted under the same name.
    if (q.blend == BlendMode::Replace || q.sourceSerial == 0 || !q.source) return all;
    const SDL_Surface* s = q.source;
    if (all.x0 < 0 || all.y0 < 0 || all.x1 > s->w || all.y1 > s->h) return all;
    const VisibleKey key{q.sourceSerial, q.sourceVersion, all.x0, all.y0, all.x1, all.y1};
    if (auto found = visible_.find(key); found != visible_.end()) return found->second;
    // Pictures come and go: what is kept is bounded, and a picture forgotten is scanned again.
    constexpr std::size_t kKept = 4096;
    if (visible_.size() >= kKept) visible_.clear();
    Visible box{all.x1, all.y1, all.x0, all.y0};
    const auto* pixels = static_cast<const uint8_t*>(s->pixels);
    for (int y = all.y0; y < all.y1; ++y) {
        const uint8_t* alpha = pixels + y * s->pitch + 3;  // RGBA32: the fourth byte
        int left = all.x0, right = all.x1;
        while (left < right && alpha[4 * left] == 0) ++left;
        if (left == right) continue;
        while (alpha[4 * (right - 1)] == 0) --right;
        box = {std::min(box.x0, left), std::min(box.y0, y), std::max(box.x1, right), y + 1};
    }
    if (box.x0 >= box.x1) box = {all.x0, all.y0, all.x0, all.y0};  // all clear
    visible_[key] = box;
    return box;
}

void SoftwareQuads::draw(SDL_Surface* target, const int clip[4], const SoftwareQuad& quad) {
    flush();
    drawWith(scratch_[0], target, clip, quad, visibleOf(quad));
}

void SoftwareQuads::queue(SDL_Surface* target, const int clip[4], const SoftwareQuad& quad) {
    Queued held{target, {clip[0], clip[1], clip[2], clip[3]}, quad, visibleOf(quad)};
    queued_.push_back(held);
    queuedPixels_ += static_cast<long long>(std::max(quad.dstW, 0.0f) * std::max(quad.dstH, 0.0f));
}

void SoftwareQuads::flush() {
    if (queued_.empty()) return;
    RowBands* bands = RowBands::getInstance();
    // Below this a band's share is too small to pay for waking the helpers.
    constexpr long long kBandedPixels = 64 * 1024;
    if (bands->count() <= 1 || queuedPixels_ < kBandedPixels) {
        for (const Queued& held : queued_) drawWith(scratch_[0], held.target, held.clip, held.quad, held.visible);
    } else {
        // More bands than threads, taken as they come: a thread the system is slow to run
        // holds up one small band at most.
        const int bandCount = bands->count() * 4;
        banded_ = true;
        if (scratch_.size() < static_cast<std::size_t>(bandCount)) scratch_.resize(static_cast<std::size_t>(bandCount));
        bands->run(bandCount, [this](int band, int count) {
            Scratch& scratch = scratch_[static_cast<std::size_t>(band)];
            for (const Queued& held : queued_) {
                // This band's rows of the quad's clip: every pixel is drawn by one band only.
                const int h = held.target->h;
                const int top = h * band / count, bottom = h * (band + 1) / count;
                const int y0 = std::max(held.clip[1], top), y1 = std::min(held.clip[1] + held.clip[3], bottom);
                if (y1 <= y0) continue;
                const int clip[4] = {held.clip[0], y0, held.clip[2], y1 - y0};
                drawWith(scratch, held.target, clip, held.quad, held.visible);
            }
        });
    }
    queued_.clear();
    queuedPixels_ = 0;
}

void SoftwareQuads::drawWith(Scratch& scratch, SDL_Surface* target, const int clip[4], const SoftwareQuad& q,
                             const Visible& visible) {
    if (!target || !q.source || q.dstW <= 0 || q.dstH <= 0) return;
    if (visible.x0 >= visible.x1 || visible.y0 >= visible.y1) return;  // every texel clear: a blend changes nothing
    // Both edges on whole pixels, as the renderer's copies are placed: neighbours that meet at a
    // fraction (a scaled or sliding board) meet without a gap, and the source stretches over it.
    const int x0 = static_cast<int>(std::lround(q.dstX)), y0 = static_cast<int>(std::lround(q.dstY));
    const int w = static_cast<int>(std::lround(q.dstX + q.dstW)) - x0;
    const int h = static_cast<int>(std::lround(q.dstY + q.dstH)) - y0;
    const int cx0 = std::max({x0, clip[0], 0}), cy0 = std::max({y0, clip[1], 0});
    const int cx1 = std::min({x0 + w, clip[0] + clip[2], target->w});
    const int cy1 = std::min({y0 + h, clip[1] + clip[3], target->h});
    if (cx1 <= cx0 || cy1 <= cy0 || w <= 0 || h <= 0) return;
    // At 1:1 a copy takes texels as they are; stretched ones are smoothed unless the texture is aliased.
    const bool oneToOne = std::fabs((q.srcX1 - q.srcX0) / static_cast<float>(w) - 1) < 0.01f &&
                          std::fabs((q.srcY1 - q.srcY0) / static_cast<float>(h) - 1) < 0.01f;
    const bool nearest = q.nearest || oneToOne;
    taps(scratch.columns, w, 0.5f, static_cast<float>(w), q.srcX0, q.srcX1, q.flipX, nearest);
    const Visible texels = sourceTexels(q);
    scratch.firstColumn = texels.x0;
    scratch.lastColumn = texels.x1 - 1;
    scratch.mixedRow.resize(static_cast<std::size_t>(scratch.lastColumn - scratch.firstColumn + 1));
    if (!nearest) {
        // Each column's weight in the four lanes of its pixel, ready for two pixels at a load.
        scratch.columnWeights.resize(static_cast<std::size_t>(4 * w + 8));
        for (int i = 0; i < w; ++i)
            std::fill_n(scratch.columnWeights.begin() + 4 * i, 4, static_cast<uint16_t>(scratch.columns[static_cast<std::size_t>(i)].weight));
    }
    taps(scratch.rows, h, 0.5f, static_cast<float>(h), q.srcY0, q.srcY1, q.flipY, nearest);
    // Pixels at the edges whose taps read only clear texels are left as they are: a blend of a
    // clear texel keeps the destination to the bit. What lies between is drawn as ever.
    auto reads = [](const Tap& t, int lo, int hi) {
        return (t.first >= lo && t.first < hi) || (t.weight != 0 && t.second >= lo && t.second < hi);
    };
    const Tap* columns = scratch.columns.data() - x0;
    const Tap* rowTaps = scratch.rows.data() - y0;
    int dx0 = cx0, dx1 = cx1, dy0 = cy0, dy1 = cy1;
    while (dx0 < dx1 && !reads(columns[dx0], visible.x0, visible.x1)) ++dx0;
    while (dx1 > dx0 && !reads(columns[dx1 - 1], visible.x0, visible.x1)) --dx1;
    while (dy0 < dy1 && !reads(rowTaps[dy0], visible.y0, visible.y1)) ++dy0;
    while (dy1 > dy0 && !reads(rowTaps[dy1 - 1], visible.y0, visible.y1)) --dy1;
    if (dx1 <= dx0 || dy1 <= dy0) return;

    const bool white = q.tint.r == 255 && q.tint.g == 255 && q.tint.b == 255;
    using Rows = void (*)(Scratch&, SDL_Surface*, const SDL_Surface*, int, int, int, int, int, int, Color4B);
    // [nearest][white][blend]
    static const Rows kRows[2][2][3] = {
        {{&SoftwareQuads::rows<false, false, BlendMode::Normal>, &SoftwareQuads::rows<false, false, BlendMode::Additive>,
          &SoftwareQuads::rows<false, false, BlendMode::Replace>},
         {&SoftwareQuads::rows<false, true, BlendMode::Normal>, &SoftwareQuads::rows<false, true, BlendMode::Additive>,
          &SoftwareQuads::rows<false, true, BlendMode::Replace>}},
        {{&SoftwareQuads::rows<true, false, BlendMode::Normal>, &SoftwareQuads::rows<true, false, BlendMode::Additive>,
          &SoftwareQuads::rows<true, false, BlendMode::Replace>},
         {&SoftwareQuads::rows<true, true, BlendMode::Normal>, &SoftwareQuads::rows<true, true, BlendMode::Additive>,
          &SoftwareQuads::rows<true, true, BlendMode::Replace>}},
    };
    kRows[nearest][white][static_cast<int>(q.blend)](scratch, target, q.source, x0, y0, dx0, dy0, dx1, dy1, q.tint);
}

}  // namespace tp
