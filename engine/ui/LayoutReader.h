// LayoutReader: builds a widget tree from a layout file (".ExportJson").
//
// The format is described in this folder's README. A missing file yields null
// and a logged error; so does text that is not JSON (the error names the file
// and the line). Inside a readable file, problems are logged and skipped so
// the tree still loads: an unknown kind becomes a Panel, a field of the wrong
// type keeps its default, a picture that cannot be found is left out.
// A file is parsed once a process (again when its size or time of change
// differs); each call still builds a new tree and logs what is odd in it.
#pragma once

#include <memory>
#include <string>

namespace Json {
class Value;
}

namespace tp {

class Widget;

class LayoutReader {
public:
    // A file under Resources (or an absolute path); the tree comes autoreleased.
    static Widget* widgetFromFile(const std::string& path);
    // Parses the file and keeps it for the next widgetFromFile, building no widget (safe
    // on any thread, so a screen can prepare the next one's layout). The parsed document,
    // for a caller that reads more from it; null when the file cannot be read or parsed,
    // which is logged.
    static std::shared_ptr<const Json::Value> prepareFile(const std::string& path);
    // The same from text; `label` names it in error lines.
    static Widget* widgetFromString(const std::string& text, const std::string& label);
};

}  // namespace tp
