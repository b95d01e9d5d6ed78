// LayoutReader: reading the file, the fields every widget has, then one
// builder per kind.
#include "engine/ui/LayoutReader.h"

#include <json/json.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "engine/base/CheckedNumber.h"
#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LabelAtlasWidget.h"
#include "engine/ui/LabelBMFontWidget.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Panel.h"
#include "engine/ui/TextWidget.h"
#include "engine/ui/detail/LayoutValue.h"

namespace tp {

namespace {

// Design points far beyond any screen; sizes and positions stay within them.
constexpr double kFar = 100000;
constexpr double kMaxFontSize = 512;
// Bounds each component of "scale" and "anchor" on both sides, from -100 to 100, so a negative
// scale is accepted.
constexpr double kMaxScale = 100;
constexpr int kMaxAtlasCell = 4096;

using detail::LayoutValue;

// A widget's place in the file, the names from the root down, for the log lines: made
// into text only when there is something to log.
struct WidgetPath {
    // Both members only refer to data held elsewhere, so a path is valid just while the build()
    // call that owns the name is running. Children are built inside that call, which keeps their
    // parent links good.
    const WidgetPath* parent;
    const std::string& name;

    // Recurses up to the root first, so a widget named score under one named hud gives
    // "hud"/"score", with the quotes.
    std::string text() const { return (parent ? parent->text() + "/" : std::string()) + "\"" + name + "\""; }
};

// The text of `path`; "" above the root.
std::string textOf(const WidgetPath* path) { return path ? path->text() : std::string(); }

// One reading: knows the file, so every complaint names it and the widget.
class Reading {
public:
    explicit Reading(const std::string& label) : label_(label) {}

    // Gives null when the entry is not an object or its kind's builder gives null; the parent then
    // skips that child and goes on with the rest.
    Widget* build(const LayoutValue& entry, const WidgetPath* path);

private:
    void complain(const WidgetPath* path, const std::string& what) const {
        logError("LayoutReader: %s: widget %s: %s", label_.c_str(), textOf(path).c_str(), what.c_str());
    }

    // --- typed fields: a wrong type is logged and the default kept ------------
    // Numbers are kept within [min, max] (logged when not), so no file can ask for a glyph
    // atlas of a million points or a widget at 1e300.
    bool number(const LayoutValue& entry, const char* key, float& out, const WidgetPath* path, double min = -kFar,
                double max = kFar) const;
    bool integer(const LayoutValue& entry, const char* key, int& out, const WidgetPath* path) const;
    bool flag(const LayoutValue& entry, const char* key, bool& out, const WidgetPath* path) const;
    bool text(const LayoutValue& entry, const char* key, std::string& out, const WidgetPath* path) const;
    bool pair(const LayoutValue& entry, const char* key, float& a, float& b, const WidgetPath* path,
              double min = -kFar, double max = kFar) const;
    float inRange(double value, const char* key, const WidgetPath* path, double min, double max, float fallback) const;
    bool colour(const LayoutValue& entry, const char* key, Color4B& out, const WidgetPath* path) const;
    // An image state: {"file": name} or {"frame": name}.
    bool image(const LayoutValue& entry, const char* state, std::string& name, TextureSource& source,
               const WidgetPath* path) const;
    bool hAlign(const LayoutValue& entry, const char* key, TextHAlignment& out, const WidgetPath* path) const;

    Widget* make(const std::string& kind, const LayoutValue& entry, const WidgetPath* path);
    void applyCommon(Widget* widget, const LayoutValue& entry, const WidgetPath* path);
    void applySize(Widget* widget, const LayoutValue& entry, const WidgetPath* path);

    Widget* makeButton(const LayoutValue& entry, const WidgetPath* path);
    Widget* makeImageView(const LayoutValue& entry, const WidgetPath* path);
    Widget* makeLabelBMFont(const LayoutValue& entry, const WidgetPath* path);
    Widget* makeLabelAtlas(const LayoutValue& entry, const WidgetPath* path);
    Widget* makeText(const LayoutValue& entry, const WidgetPath* path);
    Widget* makeLoadingBar(const LayoutValue& entry, const WidgetPath* path);
    Widget* makeCheckBox(const LayoutValue& entry, const WidgetPath* path);
    Widget* makePanel(const LayoutValue& entry, const WidgetPath* path);

    std::string label_;
};

const LayoutValue& field(const LayoutValue& entry, const char* key) { return entry.member(key); }

// An absent key gives false in silence, a wrong type gives false with a log line, and both leave
// `out` alone; integer, flag, text and pair follow the same pattern. A number out of range still
// returns true, since inRange supplies the value to use.
bool Reading::number(const LayoutValue& entry, const char* key, float& out, const WidgetPath* path, double min,
                     double max) const {
    const LayoutValue& v = field(entry, key);
    if (v.isNull()) return false;
    if (!v.isNumeric()) {
        complain(path, std::string("\"") + key + "\" is not a number");
        return false;
    }
    out = inRange(v.asDouble(), key, path, min, max, out);
    return true;
}

// NaN and the infinities fail isfinite and take the logged path together with out-of-range values.
// The test comes before the narrowing because a double such as 1e300 does not fit in a float.
float Reading::inRange(double value, const char* key, const WidgetPath* path, double min, double max,
                       float fallback) const {
    // The names for the log line are built only when there is something to log.
    if (std::isfinite(value) && value >= min && value <= max) return static_cast<float>(value);
    return static_cast<float>(checkedNumber("LayoutReader: " + label_, "widget " + textOf(path) + " \"" + key + "\"", value,
                                            min, max, fallback));
}

bool Reading::integer(const LayoutValue& entry, const char* key, int& out, const WidgetPath* path) const {
    const LayoutValue& v = field(entry, key);
    if (v.isNull()) return false;
    if (!v.isInt()) {
        complain(path, std::string("\"") + key + "\" is not a whole number");
        return false;
    }
    out = v.asInt();
    return true;
}

bool Reading::flag(const LayoutValue& entry, const char* key, bool& out, const WidgetPath* path) const {
    const LayoutValue& v = field(entry, key);
    if (v.isNull()) return false;
    if (!v.isBool()) {
        complain(path, std::string("\"") + key + "\" is not true or false");
        return false;
    }
    out = v.asBool();
    return true;
}

bool Reading::text(const LayoutValue& entry, const char* key, std::string& out, const WidgetPath* path) const {
    const LayoutValue& v = field(entry, key);
    if (v.isNull()) return false;
    if (!v.isString()) {
        complain(path, std::string("\"") + key + "\" is not a string");
        return false;
    }
    out = v.asString();
    return true;
}

bool Reading::pair(const LayoutValue& entry, const char* key, float& a, float& b, const WidgetPath* path,
                   double min, double max) const {
    const LayoutValue& v = field(entry, key);
    if (v.isNull()) return false;
    // Both elements are checked before either output is written, so [10, "x"] changes neither a
    // nor b. The range is then judged for each element by itself.
    if (!v.isArray() || v.size() != 2 || !v[0].isNumeric() || !v[1].isNumeric()) {
        complain(path, std::string("\"") + key + "\" is not a pair of numbers");
        return false;
    }
    a = inRange(v[0].asDouble(), key, path, min, max, a);
    b = inRange(v[1].asDouble(), key, path, min, max, b);
    return true;
}

bool Reading::colour(const LayoutValue& entry, const char* key, Color4B& out, const WidgetPath* path) const {
    const LayoutValue& v = field(entry, key);
    if (v.isNull()) return false;
    bool ok = v.isArray() && (v.size() == 3 || v.size() == 4);
    // `ok` starts false for anything but a list of 3 or 4, so the loop indexes only real elements,
    // and it stops at the first bad one. The range check must precede the uint8_t casts below,
    // where 256 would wrap to 0.
    for (std::size_t i = 0; ok && i < v.size(); ++i) ok = v[i].isInt() && v[i].asInt() >= 0 && v[i].asInt() <= 255;
    if (!ok) {
        complain(path, std::string("\"") + key + "\" is not a colour [r, g, b] or [r, g, b, a] of 0..255");
        return false;
    }
    // Without a fourth element the colour is opaque: [255, 128, 0] becomes 255, 128, 0, 255.
    out = Color4B(uint8_t(v[0].asInt()), uint8_t(v[1].asInt()), uint8_t(v[2].asInt()),
                  uint8_t(v.size() == 4 ? v[3].asInt() : 255));
    return true;
}

bool Reading::image(const LayoutValue& entry, const char* state, std::string& name, TextureSource& source,
                    const WidgetPath* path) const {
    const LayoutValue& v = field(field(entry, "images"), state);
    if (v.isNull()) return false;
    const bool file = field(v, "file").isString(), frame = field(v, "frame").isString();
    // Equal means that both strings are there or neither is, and in both cases no single source
    // can be chosen. A "file" that is not a string counts as missing, so {"file": 3, "frame": "a"}
    // is read as a frame.
    if (file == frame) {
        complain(path, std::string("image \"") + state + "\" needs one string \"file\" or \"frame\"");
        return false;
    }
    name = file ? field(v, "file").asString() : field(v, "frame").asString();
    source = file ? TextureSource::File : TextureSource::Frame;
    return true;
}

// Goes through text(), so a missing word is silent and a non-string is logged there. An unknown
// word leaves `out` as the caller set it; matching is exact, so "Left" is refused.
bool Reading::hAlign(const LayoutValue& entry, const char* key, TextHAlignment& out, const WidgetPath* path) const {
    std::string word;
    if (!text(entry, key, word, path)) return false;
    if (word == "left") out = TextHAlignment::Left;
    else if (word == "center") out = TextHAlignment::Center;
    else if (word == "right") out = TextHAlignment::Right;
    else {
        complain(path, "\"" + std::string(key) + "\" is not left, center or right");
        return false;
    }
    return true;
}

// --- the tree --------------------------------------------------------------------

Widget* Reading::build(const LayoutValue& entry, const WidgetPath* parentPath) {
    if (!entry.isObject()) {
        complain(parentPath, "a child is not an object; skipped");
        return nullptr;
    }
    std::string name;
    // Read with the parent's path because this widget's own path needs the name first. A missing
    // name stays empty and shows as "" in log lines.
    text(entry, "name", name, parentPath);
    const WidgetPath here{parentPath, name};
    const WidgetPath* path = &here;

    std::string kind;
    if (!text(entry, "kind", kind, path)) complain(path, "has no \"kind\"; read as a Panel");
    // The kind comes first, the common fields next and the children last, so each child's own tree
    // is complete before it is attached to this widget.
    Widget* widget = make(kind, entry, path);
    if (!widget) return nullptr;
    widget->setName(name);
    applyCommon(widget, entry, path);

    const LayoutValue& children = field(entry, "children");
    if (!children.isNull() && !children.isArray()) complain(path, "\"children\" is not a list");
    if (children.isArray()) {
        for (const LayoutValue& childSpec : children.elements()) {
            if (Widget* child = build(childSpec, path)) widget->addChild(child, child->getLocalZOrder(), child->getTag());
        }
    }
    return widget;
}

// An empty kind passes without a complaint here, as build() has already logged a missing key. An
// unknown kind becomes a Panel, so its common fields and children are still read.
Widget* Reading::make(const std::string& kind, const LayoutValue& entry, const WidgetPath* path) {
    if (kind == "Button") return makeButton(entry, path);
    if (kind == "ImageView") return makeImageView(entry, path);
    if (kind == "LabelBMFont") return makeLabelBMFont(entry, path);
    if (kind == "LabelAtlas") return makeLabelAtlas(entry, path);
    if (kind == "Text") return makeText(entry, path);
    if (kind == "LoadingBar") return makeLoadingBar(entry, path);
    if (kind == "CheckBox") return makeCheckBox(entry, path);
    if (kind != "Panel" && !kind.empty()) complain(path, "unknown kind \"" + kind + "\"; read as a Panel");
    return makePanel(entry, path);
}

// The lower bound is -kFar rather than 0 so that a negative side reaches the test below and drops
// the whole size, as with [100, -5]. Zero sides are accepted.
void Reading::applySize(Widget* widget, const LayoutValue& entry, const WidgetPath* path) {
    float w = 0, h = 0;
    if (pair(entry, "size", w, h, path, -kFar, kFar)) {
        if (w < 0 || h < 0) {
            complain(path, "\"size\" is negative");
            return;
        }
        widget->setContentSize(Size(w, h));
    }
}

// Sets only the fields the entry names, so what the kind's builder or the widget's defaults gave
// stays for the rest. It runs after the builder and so has the last word on the fields it does
// set.
void Reading::applyCommon(Widget* widget, const LayoutValue& entry, const WidgetPath* path) {
    float x = 0, y = 0;
    if (pair(entry, "position", x, y, path)) widget->setPosition(Vec2(x, y));
    if (pair(entry, "anchor", x, y, path, -kMaxScale, kMaxScale)) widget->setAnchorPoint(Vec2(x, y));
    if (pair(entry, "scale", x, y, path, -kMaxScale, kMaxScale)) {
        widget->setScaleX(x);
        widget->setScaleY(y);
    }
    float rotation = 0;
    if (number(entry, "rotation", rotation, path)) widget->setRotation(rotation);
    bool on = true;
    if (flag(entry, "visible", on, path)) widget->setVisible(on);
    if (flag(entry, "touchEnabled", on, path)) widget->setTouchEnabled(on);
    if (flag(entry, "enabled", on, path)) widget->setEnabled(on);
    if (flag(entry, "bright", on, path)) widget->setBright(on);
    int value = 0;
    if (integer(entry, "zOrder", value, path)) widget->setLocalZOrder(value);
    if (integer(entry, "tag", value, path)) widget->setTag(value);
    if (integer(entry, "opacity", value, path)) {
        // Checked while still an int, because the cast would turn 256 into 0 and hide the mistake.
        if (value < 0 || value > 255) complain(path, "\"opacity\" is outside 0..255");
        else widget->setOpacity(uint8_t(value));
    }
}

// --- kinds -------------------------------------------------------------------------

Widget* Reading::makePanel(const LayoutValue& entry, const WidgetPath* path) {
    Panel* panel = Panel::create();
    applySize(panel, entry, path);
    Color4B color;
    if (colour(entry, "backgroundColor", color, path)) panel->setBackgroundColor(color);
    std::string name;
    // Has no value until image() returns true, so it may be used only inside such a branch; the
    // same holds in the other builders.
    TextureSource source;
    if (image(entry, "background", name, source, path)) panel->setBackgroundImage(name, source);
    return panel;
}

Widget* Reading::makeButton(const LayoutValue& entry, const WidgetPath* path) {
    Button* button = Button::create();
    applySize(button, entry, path);  // kept only if no normal picture loads
    std::string name;
    TextureSource source;
    if (image(entry, "normal", name, source, path)) button->loadTextureNormal(name, source);
    if (image(entry, "pressed", name, source, path)) button->loadTexturePressed(name, source);
    if (image(entry, "disabled", name, source, path)) button->loadTextureDisabled(name, source);
    const LayoutValue& title = field(entry, "text");
    std::string words;
    float size = 0;
    Color4B color;
    if (text(title, "font", words, path)) button->setTitleFontName(words);
    if (number(title, "fontSize", size, path, 1, kMaxFontSize)) button->setTitleFontSize(size);
    // The title takes three channels, so an alpha given in the file is read and dropped.
    if (colour(title, "color", color, path)) button->setTitleColor(Color3B(color.r, color.g, color.b));
    if (text(title, "text", words, path)) button->setTitleText(words);
    return button;
}

Widget* Reading::makeImageView(const LayoutValue& entry, const WidgetPath* path) {
    ImageView* view = ImageView::create();
    // Lasts only when no picture loads, since loadTexture sets the content size to the picture's
    // own. A picture is stretched to "size" only with "scale9".
    applySize(view, entry, path);
    std::string name;
    TextureSource source;
    if (image(entry, "image", name, source, path)) view->loadTexture(name, source);
    // Comes after loadTexture because setScale9 builds its sprite from the name and source stored
    // there.
    const LayoutValue& centre = field(entry, "scale9");
    if (!centre.isNull()) {
        float w = 0, h = 0;
        // Read again because the view's content size may by now be the picture's. With "scale9"
        // [10, 10, 20, 20] and "size" [200, 60], the 20 by 20 centre part starting at (10, 10) is
        // stretched and the view becomes 200 by 60.
        const bool sized = pair(entry, "size", w, h, path);
        if (!centre.isArray() || centre.size() != 4 || !centre[0].isNumeric() || !centre[1].isNumeric() ||
            !centre[2].isNumeric() || !centre[3].isNumeric() || !sized)
            complain(path, "\"scale9\" takes [x, y, w, h] of the centre part, with a \"size\"");
        else
            view->setScale9(Rect(inRange(centre[0].asDouble(), "scale9", path, 0, kFar, 0),
                                 inRange(centre[1].asDouble(), "scale9", path, 0, kFar, 0),
                                 inRange(centre[2].asDouble(), "scale9", path, 0, kFar, 0),
                                 inRange(centre[3].asDouble(), "scale9", path, 0, kFar, 0)),
                            Size(w, h));
    }
    return view;
}

Widget* Reading::makeLabelBMFont(const LayoutValue& entry, const WidgetPath* path) {
    // Text, alignment, width and colour are stored first and the font comes last, because the
    // first font creates the label from the stored values. With the font earlier, each setter
    // would have to update a live label.
    LabelBMFontWidget* label = LabelBMFontWidget::create();
    const LayoutValue& words = field(entry, "text");
    std::string value;
    if (text(words, "text", value, path)) label->setText(value);
    TextHAlignment align = TextHAlignment::Left;
    if (hAlign(words, "align", align, path)) label->setAlignment(align);
    float width = 0;
    if (number(words, "width", width, path, 0, kFar)) label->setWidth(width);
    Color4B color;
    if (colour(words, "color", color, path)) label->setTextColor(Color3B(color.r, color.g, color.b));
    if (text(words, "font", value, path)) label->setFntFile(value);
    else complain(path, "a LabelBMFont needs a \"font\" file");
    return label;
}

Widget* Reading::makeLabelAtlas(const LayoutValue& entry, const WidgetPath* path) {
    LabelAtlasWidget* label = LabelAtlasWidget::create();
    std::string value;
    text(field(entry, "text"), "text", value, path);
    label->setStringValue(value);
    const LayoutValue& atlas = field(entry, "atlas");
    std::string file, start;
    int width = 0, height = 0;
    // A single & evaluates all four calls where && would stop at the first false, so two mistyped
    // fields give two log lines. Their order does not matter, as each call writes its own
    // variable.
    const bool ok = text(atlas, "file", file, path) & integer(atlas, "cellWidth", width, path) &
                    integer(atlas, "cellHeight", height, path) & text(atlas, "startChar", start, path);
    // size() counts bytes, so a start character that takes two or more bytes in UTF-8 is refused.
    if (!ok || start.size() != 1 || width <= 0 || height <= 0 || width > kMaxAtlasCell || height > kMaxAtlasCell) {
        complain(path, "a LabelAtlas needs \"atlas\": file, cellWidth, cellHeight in 1..4096 and one startChar");
        return label;
    }
    // The cast keeps a byte above 127 positive where char is signed: 0xE9 goes in as 233, not -23.
    label->setProperty(value, file, width, height, static_cast<unsigned char>(start[0]));
    return label;
}

Widget* Reading::makeText(const LayoutValue& entry, const WidgetPath* path) {
    TextWidget* label = TextWidget::create();
    if (!label) return nullptr;
    const LayoutValue& words = field(entry, "text");
    std::string value;
    float size = 0, w = 0, h = 0;
    Color4B color;
    if (text(words, "font", value, path)) label->setFontName(value);
    if (number(words, "fontSize", size, path, 1, kMaxFontSize)) label->setFontSize(size);
    if (colour(words, "color", color, path)) label->setTextColor(Color3B(color.r, color.g, color.b));
    TextHAlignment align = TextHAlignment::Left;
    if (hAlign(words, "align", align, path)) label->setTextHorizontalAlignment(align);
    if (text(words, "verticalAlign", value, path)) {
        if (value == "top") label->setTextVerticalAlignment(TextVAlignment::Top);
        else if (value == "center") label->setTextVerticalAlignment(TextVAlignment::Center);
        else if (value == "bottom") label->setTextVerticalAlignment(TextVAlignment::Bottom);
        else complain(path, "\"verticalAlign\" is not top, center or bottom");
    }
    // For text the size is the box the words wrap and align in.
    if (pair(entry, "size", w, h, path) && w >= 0 && h >= 0) label->setTextAreaSize(Size(w, h));
    if (text(words, "text", value, path)) label->setText(value);
    return label;
}

Widget* Reading::makeLoadingBar(const LayoutValue& entry, const WidgetPath* path) {
    LoadingBar* bar = LoadingBar::create();
    applySize(bar, entry, path);
    std::string name, direction;
    TextureSource source;
    if (image(entry, "bar", name, source, path)) bar->loadTexture(name, source);
    // Only the starting value for the read: setPercent is not called unless the file gives a
    // percent, so otherwise the bar keeps its own default.
    float percent = 100;
    if (number(entry, "percent", percent, path, 0, 100)) bar->setPercent(percent);
    if (text(entry, "direction", direction, path)) {
        if (direction == "left") bar->setDirection(LoadingBarDirection::Left);
        else if (direction == "right") bar->setDirection(LoadingBarDirection::Right);
        else complain(path, "\"direction\" is not left or right");
    }
    return bar;
}

Widget* Reading::makeCheckBox(const LayoutValue& entry, const WidgetPath* path) {
    CheckBox* box = CheckBox::create();
    applySize(box, entry, path);
    static const char* const kStates[] = {"background", "backgroundSelected", "cross", "backgroundDisabled",
                                          "crossDisabled"};
    // States not named in the file stay empty strings and are passed on as such, in the order of
    // kStates, by the one loadTextures call.
    std::string names[5];
    // One source for the set: the last state named decides, as sheets hold all or none.
    TextureSource source = TextureSource::File;
    for (int i = 0; i < 5; ++i) {
        TextureSource each;
        if (image(entry, kStates[i], names[i], each, path)) source = each;
    }
    box->loadTextures(names[0], names[1], names[2], names[3], names[4], source);
    bool selected = false;
    if (flag(entry, "selected", selected, path)) box->setSelectedState(selected);
    return box;
}

// --- the parsed files ------------------------------------------------------------------

// A document, and its root widget in the form the reader reads.
struct Parsed {
    // Both are null after a failure and both are set after a success, so testing either is enough.
    // Copies share the const data, so the kept entry and several readers can hold it at once
    // without copying the tree.
    std::shared_ptr<const Json::Value> document;
    std::shared_ptr<const LayoutValue> root;
};

// Layouts are assets read again on every screen that shows them (the HUD on each level),
// so each file is parsed once: a later read that finds the file unchanged on disk (same
// size and time of change) takes the parsed document. A file that fails is never kept.
struct ParsedFile {
    FileStamp stamp;
    Parsed parsed;
};

// Built on first use. Both places that touch the map do so under the mutex in documentOfFile, and
// a new caller would have to share that mutex.
std::unordered_map<std::string, ParsedFile>& parsedFiles() {
    static std::unordered_map<std::string, ParsedFile> files;
    return files;
}

// The document of `text`, or nulls with the reason logged.
Parsed parseDocument(const std::string& text, const std::string& label) {
    Json::CharReaderBuilder builder;
    // By jsoncpp's defaults comments in a layout are still allowed; this only stops them from
    // being stored with the values.
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    auto document = std::make_shared<Json::Value>();
    std::string errors;
    // Stays false when parse() throws, so a thrown error and an ordinary parse failure share the
    // one report below.
    bool parsed = false;
    try {
        parsed = reader->parse(text.data(), text.data() + text.size(), document.get(), &errors);
    } catch (const Json::Exception& e) {
        // Nesting deeper than jsoncpp's limit throws rather than failing.
        errors = e.what();
    }
    if (!parsed) {
        // jsoncpp writes "* Line 3, Column 7\n  Missing ...": one line reads better in a log.
        for (char& c : errors)
            if (c == '\n') c = ' ';
        logError("LayoutReader: %s is not valid JSON: %s", label.c_str(), errors.c_str());
        return {};
    }
    // The document itself is tested first, as jsoncpp throws when an array or a plain value is
    // indexed by a name, and this line is outside the try above. A missing "root" reads as null
    // and fails the second test.
    if (!document->isObject() || !(*document)["root"].isObject()) {
        logError("LayoutReader: %s has no \"root\" widget object", label.c_str());
        return {};
    }
    auto root = std::make_shared<const LayoutValue>((*document)["root"]);
    return {std::move(document), std::move(root)};
}

}  // namespace

// --- entry points ----------------------------------------------------------------------

namespace {

// The parsed document of a file, from the kept ones while the file is unchanged.
Parsed documentOfFile(const std::string& path) {
    static std::mutex guard;  // a screen may prepare its layout away from the main thread
    std::string full, error;
    ParsedFile seen;
    // The stamp is taken before the file is read. If the file changes in between, the new contents
    // are kept under the old stamp, so the next call sees a difference and parses again; taken
    // afterwards, a new stamp could cover old contents. Without a stamp the file is still read,
    // but not kept.
    const bool known = FileUtils::getInstance()->stamp(path, full, seen.stamp);
    if (known) {
        // Held only for the lookup, not for the read and parse below, so a large layout does not
        // block other threads. Two threads may then parse the same file at once; each gets a
        // complete result and the later store replaces the earlier.
        const std::lock_guard<std::mutex> lock(guard);
        auto cached = parsedFiles().find(full);
        if (cached != parsedFiles().end() && cached->second.stamp == seen.stamp) return cached->second.parsed;
    }
    std::vector<uint8_t> bytes;
    if (!FileUtils::getInstance()->readFile(path, bytes, error)) {
        logError("LayoutReader: cannot read the layout %s (%s)", path.c_str(), error.c_str());
        return {};
    }
    seen.parsed = parseDocument(std::string(bytes.begin(), bytes.end()), path);
    // As a failure leaves no entry, each later call for a broken file reads it and logs the error
    // again.
    if (seen.parsed.document && known) {
        const std::lock_guard<std::mutex> lock(guard);
        parsedFiles()[full] = seen;
    }
    return seen.parsed;
}

}  // namespace

Widget* LayoutReader::widgetFromFile(const std::string& path) {
    // The local keeps the document alive for the whole build, even if another thread replaces the
    // kept entry meanwhile. The null path marks the root, so names in log lines start there.
    const Parsed parsed = documentOfFile(path);
    return parsed.root ? Reading(path).build(*parsed.root, nullptr) : nullptr;
}

// Does the same read and parse but builds no widget; a later widgetFromFile then finds the kept
// document if the file has not changed. Null on failure, with the reason already logged.
std::shared_ptr<const Json::Value> LayoutReader::prepareFile(const std::string& path) {
    return documentOfFile(path).document;
}

// Nothing is kept here, so the text is parsed on every call. `label` only names the source in log
// lines.
Widget* LayoutReader::widgetFromString(const std::string& text, const std::string& label) {
    const Parsed parsed = parseDocument(text, label);
    return parsed.root ? Reading(label).build(*parsed.root, nullptr) : nullptr;
}

}  // namespace tp
