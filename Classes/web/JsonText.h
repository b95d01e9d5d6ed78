// JsonText: how the web client writes and reads JSON texts, in one place.
// Reading never throws: a text nested past the limit is an error like any other.
#pragma once

#include <json/value.h>

#include <string>

namespace JsonText {

// Nesting allowed when reading; the game's texts are three or four deep.
constexpr int kStackLimit = 64;

// Styled text, as events and batches are queued and sent.
std::string styled(const Json::Value& value);
// False, with the reader's errors, for a text that does not parse or nests too deep.
bool read(const std::string& text, Json::Value& value, std::string& errors, int stackLimit = kStackLimit);

}  // namespace JsonText
