// Text helpers of the labels: UTF-8 both ways, then greedy line breaking.
#include "engine/scene/LabelText.h"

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
    return tokens;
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
            LineBuilder builder(text, maxWidth, advance, lines);
            for (const Token& token : tokenize(text, begin, stop)) builder.add(token);
            builder.finish();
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
