// Layout fields that stretch: nine-part pictures and wrapped bitmap-font text.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Log.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LabelBMFontWidget.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/UIHelper.h"

using namespace tp;

namespace {

// Puts the child into a Panel, so the tests get the root back and find the widget itself by name.
// Complaints about it are logged under "stretch-test".
Widget* read(const std::string& child) {
    return LayoutReader::widgetFromString(R"({"version": 1, "root": {"kind": "Panel", "children": [)" + child + "]}}",
                                          "stretch-test");
}

}  // namespace

TEST(LayoutStretch, NinePartPictureTakesTheLayoutSize) {
    Widget* root = read(R"({"kind": "ImageView", "name": "bg", "size": [540, 400], "scale9": [40, 40, 40, 40],
                            "images": {"image": {"file": "UI/dialog_bg.png"}}})");
    ASSERT_NE(root, nullptr);
    auto* bg = UIHelper::seek<ImageView>(root, "bg");
    ASSERT_NE(bg, nullptr);
    // The four numbers of "scale9" switch the stretching on, and "size" says how far to stretch.
    EXPECT_TRUE(bg->isScale9());
    EXPECT_EQ(bg->getContentSize(), Size(540, 400));
    // A new picture keeps the stretch.
    EXPECT_TRUE(bg->loadTexture("UI/dialog_inset.png"));
    // Loading another picture must not bring back that picture's own size.
    EXPECT_EQ(bg->getContentSize(), Size(540, 400));
}

TEST(LayoutStretch, ABadNinePartFieldIsLoggedAndThePictureKeepsItsSize) {
    std::string logged;
    // The sink writes into a local string by reference, so it may not stay installed longer than
    // this test runs.
    setLogSink([&](LogLevel, const std::string& line) { logged += line + "\n"; });
    struct Case { const char* field; };
    // Three ways to be wrong: two numbers instead of four, four numbers without a "size" to
    // stretch to, and a word in place of the list.
    for (const Case c : {Case{R"("scale9": [40, 40], "size": [300, 300])"}, Case{R"("scale9": [40, 40, 40, 40])"},
                         Case{R"("scale9": "wide", "size": [300, 300])"}}) {
        // Emptied for each case, as the complaint of the one before would also contain "scale9".
        logged.clear();
        Widget* root = read(std::string(R"({"kind": "ImageView", "name": "bg", "images": {"image": {"file": "UI/dialog_bg.png"}}, )") +
                            c.field + "}");
        ASSERT_NE(root, nullptr) << c.field;
        auto* bg = UIHelper::seek<ImageView>(root, "bg");
        ASSERT_NE(bg, nullptr);
        EXPECT_FALSE(bg->isScale9()) << c.field;
        EXPECT_NE(logged.find("scale9"), std::string::npos) << c.field;
    }
    setLogSink(nullptr);
}

TEST(LayoutStretch, BitmapTextWrapsToItsWidth) {
    Widget* root = read(R"({"kind": "LabelBMFont", "name": "t",
        "text": {"text": "A long question for a narrow box", "font": "UI/labelBmfontWHITE.fnt", "width": 200}})");
    ASSERT_NE(root, nullptr);
    auto* label = UIHelper::seek<LabelBMFontWidget>(root, "t");
    ASSERT_NE(label, nullptr);
    ASSERT_NE(label->getLabel(), nullptr);
    // The "width" of the layout arrives at the label as the limit where lines break.
    EXPECT_FLOAT_EQ(label->getLabel()->getWidth(), 200);
    // One unit above 200 is allowed for rounding in the measured width.
    EXPECT_LE(label->getContentSize().width, 201);
    // More than one line: taller than a single line of the font.
    Widget* single = read(R"({"kind": "LabelBMFont", "name": "t",
        "text": {"text": "A", "font": "UI/labelBmfontWHITE.fnt"}})");
    auto* one = UIHelper::seek<LabelBMFontWidget>(single, "t");
    ASSERT_NE(one, nullptr);
    // A text on one line would be about as high as the single "A", while two lines are about twice
    // that, so 1.5 tells them apart.
    EXPECT_GT(label->getContentSize().height, 1.5f * one->getContentSize().height);
}
