// Text helpers shared by the labels: UTF-8 decoding and line breaking.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tp {
namespace labeltext {

// Code points of UTF-8 text; a broken byte sequence becomes U+FFFD, so bad
// text still lays out instead of stopping the label.
std::vector<uint32_t> decodeUtf8(const std::string& text);
std::string encodeUtf8(const std::vector<uint32_t>& codePoints);

// Chinese, Japanese and Korean characters, between which a line may break.
bool breaksAnywhere(uint32_t codePoint);

// The width a character adds after `previous` (0 at the start of a line).
using Advance = std::function<float(uint32_t previous, uint32_t codePoint)>;

// Splits at "\n" and, when maxWidth > 0, before a word (or a Chinese
// character) that would pass maxWidth; spaces at a wrap are dropped. A word
// wider than maxWidth alone is cut between characters. Chinese punctuation
// stays with its character, and a paragraph whose last line would hold a
// single word (or two Chinese characters) is broken a little narrower when
// that ends it on a fuller line in the same number of lines.
std::vector<std::vector<uint32_t>> breakLines(const std::vector<uint32_t>& text, float maxWidth,
                                              const Advance& advance);

}  // namespace labeltext
}  // namespace tp
