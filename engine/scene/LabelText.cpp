// Text helpers of the labels: UTF-8 both ways, then greedy line breaking.
#include "engine/scene/LabelText.h"

#include <algorithm>

namespace tp {
namespace labeltext {

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

bool isSpace(uint32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

// One token: a run of spaces, a word, or a single character that breaks anywhere.
struct Token {
    std::size_t begin, end;
    bool space;
};

// Chinese punctuation that never starts a line, and the opening marks that never end one.
bool closesText(uint32_t c) {
    switch (c) {
        case 0x3001: case 0x3002: case 0xFF0C: case 0xFF0E: case 0xFF01: case 0xFF1F: case 0xFF1B: case 0xFF1A:
        case 0xFF09: case 0x300D: case 0x300F: case 0x300B: case 0x3009: case 0x201D: case 0x2019: case 0x2026:
        case '!': case '?': case ',': case '.': case ';': case ':': case ')':
            return true;
        default:
            return false;
    }
}
bool opensText(uint32_t c) {
    return c == 0xFF08 || c == 0x300C || c == 0x300E || c == 0x300A || c == 0x3008 || c == 0x201C || c == 0x2018;
}

// Glues a closing mark to the word before it and an opening mark to the word after it,
// so a wrap never strands "，" at the start of a line or "“" at the end of one.
std::vector<Token> keepPunctuationAttached(const std::vector<uint32_t>& text, const std::vector<Token>& tokens) {
    std::vector<Token> out;
    bool glueNext = false;
    for (const Token& token : tokens) {
        const bool canJoin = !out.empty() && !out.back().space && !token.space;
        if (canJoin && (glueNext || closesText(text[token.begin]))) {
            out.back().end = token.end;
        } else {
            out.push_back(token);
        }
        glueNext = !token.space && token.end - token.begin == 1 && opensText(text[token.begin]);
    }
    return out;
}

// A last line this light reads as a stray: one Latin word, or two Chinese characters at most.
bool isRunt(const std::vector<uint32_t>& line) {
    int weight = 0;
    bool inWord = false;
    for (uint32_t c : line) {
        const bool ideograph = breaksAnywhere(c) && !closesText(c) && !opensText(c) && !(c >= 0x3000 && c <= 0x303F);
        if (ideograph) {
            weight += 1;
            inWord = false;
        } else if (isSpace(c) || breaksAnywhere(c)) {
            inWord = false;
        } else if (!inWord) {
            weight += 2;
            inWord = true;
        }
    }
    return weight > 0 && weight < 3;
}

std::vector<Token> tokenize(const std::vector<uint32_t>& text, std::size_t begin, std::size_t end) {
    std::vector<Token> tokens;
    std::size_t i = begin;
    while (i < end) {
        std::size_t j = i + 1;
        if (isSpace(text[i])) {
            while (j < end && isSpace(text[j])) ++j;
            tokens.push_back({i, j, true});
        } else if (breaksAnywhere(text[i])) {
            tokens.push_back({i, j, false});
        } else {
            while (j < end && !isSpace(text[j]) && !breaksAnywhere(text[j])) ++j;
            tokens.push_back({i, j, false});
        }
        i = j;
    }
    return keepPunctuationAttached(text, tokens);
}

class LineBuilder {
public:
    LineBuilder(const std::vector<uint32_t>& text, float maxWidth, const Advance& advance,
                std::vector<std::vector<uint32_t>>& out)
        : text_(text), maxWidth_(maxWidth), advance_(advance), out_(out) {}

    void add(const Token& token) {
        if (token.space) {
            if (line_.empty() && wrapped_) return;  // a wrap swallows the spaces after it
            if (width_ + widthOf(token) > maxWidth_ && !line_.empty()) {
                wrap();
                return;
            }
            append(token.begin, token.end);
            return;
        }
        if (!line_.empty() && width_ + widthOf(token) > maxWidth_) wrap();
        if (line_.empty() && widthOf(token) > maxWidth_) {
            addByCharacters(token);
            return;
        }
        append(token.begin, token.end);
    }
    void finish() {
        out_.push_back(line_);
        line_.clear();
        width_ = 0;
        wrapped_ = false;
    }

private:
    float widthOf(const Token& token) const {
        float w = 0;
        uint32_t previous = line_.empty() ? 0 : line_.back();
        for (std::size_t i = token.begin; i < token.end; ++i) {
            w += advance_(previous, text_[i]);
            previous = text_[i];
        }
        return w;
    }
    void append(std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            width_ += advance_(line_.empty() ? 0 : line_.back(), text_[i]);
            line_.push_back(text_[i]);
        }
    }
    void addByCharacters(const Token& token) {
        for (std::size_t i = token.begin; i < token.end; ++i) {
            const float w = advance_(line_.empty() ? 0 : line_.back(), text_[i]);
            if (!line_.empty() && width_ + w > maxWidth_) wrap();
            append(i, i + 1);
        }
    }
    void wrap() {
        while (!line_.empty() && isSpace(line_.back())) line_.pop_back();
        out_.push_back(line_);
        line_.clear();
        width_ = 0;
        wrapped_ = true;
    }

    const std::vector<uint32_t>& text_;
    float maxWidth_;
    const Advance& advance_;
    std::vector<std::vector<uint32_t>>& out_;
    std::vector<uint32_t> line_;
    float width_ = 0;
    bool wrapped_ = false;
};

using Lines = std::vector<std::vector<uint32_t>>;

Lines greedyLines(const std::vector<uint32_t>& text, const std::vector<Token>& tokens, float maxWidth,
                  const Advance& advance) {
    Lines lines;
    LineBuilder builder(text, maxWidth, advance, lines);
    for (const Token& token : tokens) builder.add(token);
    builder.finish();
    return lines;
}

// Greedy breaking, then, when that leaves a stray last line, the same breaking in a
// slightly narrower box: the first width that keeps the line count and ends on a
// fuller line wins, so the paragraph looks balanced instead of ending on one word.
Lines breakParagraph(const std::vector<uint32_t>& text, const std::vector<Token>& tokens, float maxWidth,
                     const Advance& advance) {
    Lines lines = greedyLines(text, tokens, maxWidth, advance);
    if (lines.size() < 2 || !isRunt(lines.back())) return lines;
    // Never so narrow that a word would be cut between its letters.
    float widestWord = 0;
    for (const Token& token : tokens) {
        float w = 0;
        for (std::size_t i = token.begin; i < token.end; ++i) w += advance(i == token.begin ? 0 : text[i - 1], text[i]);
        if (!token.space) widestWord = std::max(widestWord, w);
    }
    constexpr int kTrials = 10;          // down to 60 % of the box
    constexpr float kTrialStep = 0.04f;  // of the box's width
    for (int trial = 1; trial <= kTrials; ++trial) {
        const float width = maxWidth * (1.0f - kTrialStep * static_cast<float>(trial));
        if (width < widestWord) break;
        Lines narrower = greedyLines(text, tokens, width, advance);
        if (narrower.size() > lines.size()) break;
        if (!isRunt(narrower.back())) return narrower;
    }
    return lines;
}

}  // namespace

std::vector<uint32_t> decodeUtf8(const std::string& text) {
    std::vector<uint32_t> out;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char lead = s[i];
        int extra = 0;
        uint32_t c = 0;
        if (lead < 0x80) {
            c = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            c = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            c = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            c = lead & 0x07;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        std::size_t k = 1;
        for (; k <= static_cast<std::size_t>(extra) && i + k < n && (s[i + k] & 0xC0) == 0x80; ++k)
            c = (c << 6) | (s[i + k] & 0x3F);
        if (k != static_cast<std::size_t>(extra) + 1) {
            out.push_back(kReplacement);
            i += k;
            continue;
        }
        out.push_back(c > 0x10FFFF ? kReplacement : c);
        i += k;
    }
    return out;
}

std::string encodeUtf8(const std::vector<uint32_t>& codePoints) {
    std::string out;
    for (uint32_t c : codePoints) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool breaksAnywhere(uint32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) ||   // radicals, punctuation, kana, CJK ideographs
           (c >= 0xAC00 && c <= 0xD7AF) ||   // Hangul syllables
           (c >= 0xF900 && c <= 0xFAFF) ||   // compatibility ideographs
           (c >= 0xFF00 && c <= 0xFFEF) ||   // full-width forms
           (c >= 0x20000 && c <= 0x3FFFF);   // supplementary ideographs
}

std::vector<std::vector<uint32_t>> breakLines(const std::vector<uint32_t>& text, float maxWidth,
                                              const Advance& advance) {
    std::vector<std::vector<uint32_t>> lines;
    std::size_t begin = 0;
    while (true) {
        std::size_t end = begin;
        while (end < text.size() && text[end] != '\n') ++end;
        // Texts written on Windows end their lines with "\r\n"; the "\r" is part of the break.
        const std::size_t stop = end > begin && end < text.size() && text[end - 1] == '\r' ? end - 1 : end;
        if (maxWidth > 0) {
            const auto paragraph = breakParagraph(text, tokenize(text, begin, stop), maxWidth, advance);
            lines.insert(lines.end(), paragraph.begin(), paragraph.end());
        } else {
            lines.emplace_back(text.begin() + static_cast<std::ptrdiff_t>(begin),
                               text.begin() + static_cast<std::ptrdiff_t>(stop));
        }
        if (end >= text.size()) break;
        begin = end + 1;
    }
    return lines;
}

}  // namespace labeltext
}  // namespace tp
