/*
 * Checks how layout JSON becomes a tree of widgets, whether it is read from a file, from a string
 * or after being prepared on another thread. Tests read a layout, look up widgets by name and
 * compare what their getters return. Complaints gather in the fixture's errors list, which is
 * cleared wherever lines from an earlier read could satisfy a later check. The expected outcome
 * has two levels: a document without a usable root gives null, while an odd field costs one
 * complaint and the widget still loads with a default or a limited value.
 */
#include "engine/ui/LayoutReader.h"

#include <stdlib.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "UITest.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LabelAtlasWidget.h"
#include "engine/ui/LabelBMFontWidget.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UIHelper.h"

using namespace tp;

namespace {

class LayoutReaderTest : public UITest {};

// A root widget, the words its complaint must contain, and what must hold of the widget read.
struct FieldCase {
    const char* root;
    // Matched as a part of the logged line, so it need not be the whole message.
    const char* complaint;
    // A predicate may static_cast the widget without a check, so the "kind" written in root has to
    // fit the type it casts to.
    std::function<bool(Widget*)> holds;
};

}  // namespace

TEST_F(LayoutReaderTest, LoadsTheSampleAndFindsWidgetsAtAnyDepth) {
    Widget* root = LayoutReader::widgetFromFile("ui/sample.ExportJson");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "root");
    EXPECT_EQ(root->getContentSize(), Size(640, 960));

    auto* title = UIHelper::seek<LabelBMFontWidget>(root, "title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getText(), "Level");
    EXPECT_EQ(title->getTag(), 7);
    // The parent's name proves that the search went below the root's direct children.
    EXPECT_EQ(title->getParent()->getName(), "Panel_title");

    auto* atlas = UIHelper::seek<LabelAtlasWidget>(root, "LabelAtlas_2");
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getStringValue(), "12/20");
    // The text "12/20" has five characters in cells 8 wide and 10 high, which makes 40 by 10.
    EXPECT_EQ(atlas->getContentSize(), Size(5 * 8, 10));
    EXPECT_EQ(atlas->getParent()->getName(), "inner");

    auto* box = UIHelper::seek<CheckBox>(root, "CheckBox_2");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->getSelectedState());
    // The flag alone is not enough: the mark drawn on the box has to follow it.
    EXPECT_TRUE(box->getCross()->isVisible());

    auto* bar = UIHelper::seek<LoadingBar>(root, "LoadingBar_score");
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getPercent(), 30);
    EXPECT_EQ(bar->getDirection(), LoadingBarDirection::Right);
    // The bar is 30 percent full, yet its size is the full 100, so layout code can rely on it
    // whatever the progress.
    EXPECT_EQ(bar->getContentSize(), Size(100, 10));

    auto* button = UIHelper::seek<Button>(root, "Button_close");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getContentSize(), Size(40, 20));
    EXPECT_EQ(button->getLocalZOrder(), 3);
    EXPECT_TRUE(button->isTouchEnabled());

    auto* star = UIHelper::seek<ImageView>(root, "star1");
    ASSERT_NE(star, nullptr);
    EXPECT_FALSE(star->isVisible());
    EXPECT_EQ(star->getAnchorPoint(), Vec2(0, 0.5f));
    EXPECT_EQ(UIHelper::seekWidgetByName(root, "Panel_2")->getPosition(), Vec2(100, 400));

    // Only the unknown kind complains; it still loads, with its child.
    EXPECT_NE(dynamic_cast<Panel*>(UIHelper::seekWidgetByName(root, "mystery")), nullptr);
    // An unknown kind must not cost the widgets inside it.
    EXPECT_NE(UIHelper::seekWidgetByName(root, "inside_mystery"), nullptr);
    ASSERT_EQ(errors.size(), 1u) << allErrors();
    // As there is exactly one error, both words are known to stand in the same line.
    EXPECT_TRUE(errorsMention("sample.ExportJson") && errorsMention("Slider"));
}

TEST_F(LayoutReaderTest, TextsAndVisibilityChangeAfterLoading) {
    Widget* root = LayoutReader::widgetFromFile("ui/sample.ExportJson");
    ASSERT_NE(root, nullptr);
    auto* title = UIHelper::seek<LabelBMFontWidget>(root, "title");
    auto* atlas = UIHelper::seek<LabelAtlasWidget>(root, "LabelAtlas_2");
    ASSERT_TRUE(title && atlas);
    // Kept to show that a new text is measured again: "Level 12" has to be wider than "Level".
    const float before = title->getContentSize().width;
    title->setText("Level 12");
    EXPECT_EQ(title->getText(), "Level 12");
    EXPECT_GT(title->getContentSize().width, before);
    atlas->setStringValue("3/4");
    // Three characters of width 8 give 24, down from the 40 of the loaded text.
    EXPECT_EQ(atlas->getContentSize(), Size(3 * 8, 10));

    // The sample loads star1 hidden, so showing it is a real change.
    Widget* star = UIHelper::seekWidgetByName(root, "star1");
    star->setVisible(true);
    EXPECT_TRUE(star->isVisible());
    UIHelper::seekWidgetByName(root, "Panel_2")->setVisible(false);
    EXPECT_FALSE(UIHelper::seekWidgetByName(root, "Panel_2")->isVisible());
}

TEST_F(LayoutReaderTest, MissingAndMalformedFilesYieldNullAndNameTheFile) {
    EXPECT_EQ(LayoutReader::widgetFromFile("ui/nothere.ExportJson"), nullptr);
    EXPECT_TRUE(errorsMention("nothere.ExportJson"));
    // Without this the line about the first file would still be in the list during the checks for
    // the second.
    errors.clear();
    EXPECT_EQ(LayoutReader::widgetFromFile("ui/broken.ExportJson"), nullptr);
    EXPECT_TRUE(errorsMention("broken.ExportJson"));
    // The parser's position has to reach the log, so that whoever edits the layout can find the
    // mistake.
    EXPECT_TRUE(errorsMention("Line 4")) << allErrors();
}

// A file is parsed once, but every read builds a tree of its own, says again what is odd in
// it, and sees the file as it is on disk now.
TEST_F(LayoutReaderTest, ReadingAFileAgainBuildsAFreshTreeFromTheFileAsItIsNow) {
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/tp-layout-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    // From here on the short name hud.ExportJson is looked up in the temporary folder, where the
    // test can rewrite it.
    FileUtils::getInstance()->setResourceRoot(folder);
    auto write = [&](const std::string& text) {
        // The temporary stream closes at the end of the statement, so the next read finds the
        // complete new text.
        std::ofstream(folder + "/hud.ExportJson", std::ios::trunc) << text;
    };
    write(R"({"root": {"kind": "Panel", "name": "root", "children": [{"kind": "Slider", "name": "odd"}]}})");
    Widget* first = LayoutReader::widgetFromFile("hud.ExportJson");
    ASSERT_NE(first, nullptr);
    // The first tree is altered at the root and at a child. If a later read handed out the same
    // widgets, these changes would show up in the second tree.
    first->setName("changed");
    UIHelper::seekWidgetByName(first, "odd")->setVisible(false);
    // Cleared so that the Slider complaint found below must come from the second read, even though
    // the text did not change in between.
    errors.clear();
    Widget* second = LayoutReader::widgetFromFile("hud.ExportJson");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->getName(), "root");
    EXPECT_TRUE(UIHelper::seekWidgetByName(second, "odd")->isVisible());
    EXPECT_TRUE(errorsMention("Slider")) << allErrors();

    write(R"({"root": {"kind": "Panel", "name": "other root", "size": [5, 6]}})");
    Widget* third = LayoutReader::widgetFromFile("hud.ExportJson");
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->getName(), "other root");
    EXPECT_EQ(third->getContentSize(), Size(5, 6));
    // A file that turned bad is an error again, not the last good document.
    errors.clear();
    // The object is opened and never closed, which makes the text invalid JSON after two good
    // versions of the file.
    write("{\"root\": ");
    EXPECT_EQ(LayoutReader::widgetFromFile("hud.ExportJson"), nullptr);
    EXPECT_TRUE(errorsMention("hud.ExportJson")) << allErrors();
    std::filesystem::remove_all(folder);
}

// A layout prepared on another thread reads as the file does; one that cannot be read or
// parsed is refused there with the same error line as a read.
TEST_F(LayoutReaderTest, APreparedLayoutReadsAsTheFileAndABadOneIsRefused) {
    bool prepared = false;
    // Joining within the same statement means the thread has finished with the local variable
    // before it is read. Only whether the result was null is passed out.
    std::thread([&prepared] { prepared = LayoutReader::prepareFile("ui/sample.ExportJson") != nullptr; }).join();
    EXPECT_TRUE(prepared);
    Widget* root = LayoutReader::widgetFromFile("ui/sample.ExportJson");
    ASSERT_NE(root, nullptr);
    auto* title = UIHelper::seek<LabelBMFontWidget>(root, "title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getText(), "Level");
    errors.clear();
    EXPECT_EQ(LayoutReader::prepareFile("ui/nothere.ExportJson"), nullptr);
    EXPECT_TRUE(errorsMention("nothere.ExportJson")) << allErrors();
    EXPECT_EQ(LayoutReader::prepareFile("ui/broken.ExportJson"), nullptr);
    EXPECT_TRUE(errorsMention("Line 4")) << allErrors();
}

TEST_F(LayoutReaderTest, DocumentsWithoutARootWidgetYieldNull) {
    // In order: an array at the top, an object without "root", a root that is an array, a bare
    // string, and no text at all.
    for (const char* text : {"[1, 2]", "{\"version\": 1}", "{\"root\": []}", "\"root\"", ""}) {
        errors.clear();
        // The second argument is the name under which complaints are logged, as a string has no
        // file of its own.
        EXPECT_EQ(LayoutReader::widgetFromString(text, "inline"), nullptr) << text;
        EXPECT_TRUE(errorsMention("inline")) << text;
    }
    // Deeper than the JSON reader goes: one line, no exception.
    errors.clear();
    // The brackets match, so the text is well-formed and merely nested too deeply.
    EXPECT_EQ(LayoutReader::widgetFromString(std::string(1100, '[') + std::string(1100, ']'), "deep"), nullptr);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errorsMention("deep")) << allErrors();
}

// A field of the wrong type is logged with the file and keeps its default; a number out of
// range is logged the same way and kept in range; the widget still loads.
TEST_F(LayoutReaderTest, BadFieldsAreLoggedAndSkipped) {
    // Wrong types come first: "percent": "full" leaves the bar at its default 100. Numbers out of
    // range move to the nearest limit: a position of [1e300, -1e300] becomes (100000, -100000),
    // opacity 300 becomes 255, a font size of 1e9 becomes 512 and one of -3 becomes 1. A
    // LabelAtlas cell size is treated differently: with a width of 0 or 2000000000, outside
    // 1..4096, no label is made at all, though the widget exists.
    const FieldCase cases[] = {
        {R"({"kind": "Panel", "name": "p", "position": "left"})", "position",
         [](Widget* w) { return w->getPosition() == Vec2(0, 0); }},
        {R"({"kind": "Panel", "name": "p", "size": [10]})", "size",
         [](Widget* w) { return w->getContentSize() == Size(0, 0); }},
        {R"({"kind": "LoadingBar", "name": "p", "percent": "full", "images": {"bar": {"file": "ui/bar.png"}}})",
         "percent", [](Widget* w) { return static_cast<LoadingBar*>(w)->getPercent() == 100; }},
        {R"({"kind": "CheckBox", "name": "p", "selected": 1})", "selected",
         [](Widget* w) { return !static_cast<CheckBox*>(w)->getSelectedState(); }},
        {R"({"kind": "Panel", "name": "p", "children": {}})", "children",
         [](Widget* w) { return w->getChildrenCount() == 0; }},
        {R"({"kind": "Panel", "name": "p", "children": [3, {"kind": "Panel", "name": "q"}]})", "not an object",
         [](Widget* w) { return UIHelper::seekWidgetByName(w, "q") != nullptr; }},
        {R"({"kind": 7, "name": "p"})", "kind", [](Widget* w) { return dynamic_cast<Panel*>(w) != nullptr; }},
        {R"({"kind": "Button", "name": "p", "images": {"normal": {"file": "ui/nothere.png"}}})", "nothere.png",
         [](Widget* w) { return dynamic_cast<Button*>(w) != nullptr; }},
        {R"({"kind": "ImageView", "name": "p", "images": {"image": {"file": "a.png", "frame": "b.png"}}})",
         "image", [](Widget* w) { return w->getContentSize() == Size(0, 0); }},
        {R"({"kind": "Panel", "name": "p", "opacity": 300})", "opacity",
         [](Widget* w) { return w->getOpacity() == 255; }},
        {R"({"kind": "LabelAtlas", "name": "p", "atlas": {"file": "ui/digits.png", "cellWidth": 0, "cellHeight": 10, "startChar": "/"}})",
         "LabelAtlas", [](Widget* w) { return static_cast<LabelAtlasWidget*>(w)->getLabel() == nullptr; }},
        // Numbers outside what a widget can use take the nearest sane value.
        {R"({"kind": "Panel", "name": "p", "position": [1e300, -1e300]})", "\"position\" 1e+300 is outside",
         [](Widget* w) { return w->getPosition() == Vec2(100000, -100000); }},
        {R"({"kind": "Panel", "name": "p", "size": [1e12, 10]})", "\"size\"",
         [](Widget* w) { return w->getContentSize() == Size(100000, 10); }},
        {R"({"kind": "Panel", "name": "p", "scale": [1e9, 1]})", "\"scale\"",
         [](Widget* w) { return w->getScaleX() == 100; }},
        {R"({"kind": "Panel", "name": "p", "anchor": [0.5, -1e40]})", "\"anchor\"",
         [](Widget* w) { return w->getAnchorPoint() == Vec2(0.5f, -100); }},
        {R"({"kind": "Button", "name": "p", "text": {"fontSize": 1e9, "text": "Go"}})", "\"fontSize\"",
         [](Widget* w) { return static_cast<Button*>(w)->getTitleFontSize() == 512; }},
        {R"({"kind": "Button", "name": "p", "text": {"fontSize": -3, "text": "Go"}})", "\"fontSize\"",
         [](Widget* w) { return static_cast<Button*>(w)->getTitleFontSize() == 1; }},
        {R"({"kind": "LoadingBar", "name": "p", "percent": 250})", "\"percent\"",
         [](Widget* w) { return static_cast<LoadingBar*>(w)->getPercent() == 100; }},
        {R"({"kind": "LoadingBar", "name": "p", "percent": -1e308})", "\"percent\"",
         [](Widget* w) { return static_cast<LoadingBar*>(w)->getPercent() == 0; }},
        {R"({"kind": "LabelAtlas", "name": "p", "atlas": {"file": "ui/digits.png", "cellWidth": 2000000000, "cellHeight": 10, "startChar": "/"}})",
         "1..4096", [](Widget* w) { return static_cast<LabelAtlasWidget*>(w)->getLabel() == nullptr; }},
    };
    for (const FieldCase& c : cases) {
        errors.clear();
        // Each case supplies only the root widget, and the document around it is added here.
        Widget* widget = LayoutReader::widgetFromString(std::string("{\"root\": ") + c.root + "}", "UI/odd.ExportJson");
        // Must stop the test on null, because the predicate below uses the pointer.
        ASSERT_NE(widget, nullptr) << c.root;
        EXPECT_TRUE(errorsMention(c.complaint)) << c.root;
        // A picture that is missing is named by the texture cache, not by the layout.
        if (!std::strstr(c.complaint, ".png")) {
            EXPECT_TRUE(errorsMention("UI/odd.ExportJson")) << c.root;
        }
        EXPECT_TRUE(c.holds(widget)) << c.root;
    }
}

TEST_F(LayoutReaderTest, AComplaintNamesTheWidgetByItsNamesFromTheRoot) {
    // Three things are wrong here: a number for "visible" two levels down, a position out of range
    // one level down, and a child of the root that is the number 5.
    const char* text = R"({"root": {"kind": "Panel", "name": "hud", "children": [
        {"kind": "Panel", "name": "top", "children": [{"kind": "Panel", "name": "score", "visible": 1}]},
        {"kind": "Panel", "name": "side", "position": [1e300, 0]}, 5]}})";
    ASSERT_NE(LayoutReader::widgetFromString(text, "UI/odd.ExportJson"), nullptr);
    // The order matters. Complaints come in the order of the document, with a child's subtree
    // finished before its next sibling: first "score" inside "top", then "side", then the 5.
    const std::vector<std::string> expected = {
        "LayoutReader: UI/odd.ExportJson: widget \"hud\"/\"top\"/\"score\": \"visible\" is not true or false",
        "widget \"hud\"/\"side\" \"position\"",
        "LayoutReader: UI/odd.ExportJson: widget \"hud\": a child is not an object; skipped",
    };
    // Compared before the loop, which uses the positions of expected to index errors.
    ASSERT_EQ(errors.size(), expected.size()) << allErrors();
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NE(errors[i].find(expected[i]), std::string::npos) << errors[i];
}

TEST_F(LayoutReaderTest, LoadingBarPercentFromTheFileIsClamped) {
    // The widget has no name, which does not keep it from loading.
    Widget* widget = LayoutReader::widgetFromString(
        R"({"root": {"kind": "LoadingBar", "percent": 150, "images": {"bar": {"file": "ui/bar.png"}}}})", "inline");
    ASSERT_NE(widget, nullptr);
    EXPECT_FLOAT_EQ(static_cast<LoadingBar*>(widget)->getPercent(), 100);
}
