/*
 * Writes and reads JSON through jsoncpp's builders, and turns an exception from the parser into
 * the same false result and error text as a plain syntax error.
 */
#include "Classes/web/JsonText.h"

#include <json/json.h>

#include <exception>
#include <memory>

namespace JsonText {

std::string styled(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    return Json::writeString(builder, value);
}

// Use value only when this returns true; a failed parse may leave it partly filled.
bool read(const std::string& text, Json::Value& value, std::string& errors, int stackLimit) {
    Json::CharReaderBuilder builder;
    // jsoncpp throws, rather than fails, past its stack limit.
    builder["stackLimit"] = stackLimit;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    try {
        return reader->parse(text.data(), text.data() + text.size(), &value, &errors);
    } catch (const std::exception& error) {
        errors = error.what();
        return false;
    }
}

}  // namespace JsonText
