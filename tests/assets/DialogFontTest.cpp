// The dialog bitmap font ("UI/labelBmfontWHITE.fnt") against the texts it has to draw: every
// character of both string files has a glyph, every glyph lies on a page that exists, Latin and
// Chinese glyphs share one baseline, and no glyph's ink was cut at its cell's edge.
//
// The .fnt is read here by its own small reader, not the engine's, so a fault in one shows in
// the other; the engine's reader is then asked for the same characters.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/shell/Localized.h"
#include "assets/AssetReaders.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/resources/BMFontConfiguration.h"
#include "engine/scene/LabelText.h"

namespace {

using namespace assetcheck;

const char* const kFont = "UI/labelBmfontWHITE.fnt";

struct FntGlyph {
  int x = 0, y = 0, w = 0, h = 0, xoffset = 0, yoffset = 0, xadvance = 0, page = 0;
};

struct Fnt {
  std::string text;
  int lineHeight = 0, base = 0, scaleW = 0, scaleH = 0, pages = 0, declaredCount = -1;
  std::map<int, std::string> pageFiles;
  std::map<uint32_t, FntGlyph> glyphs;
  std::vector<std::string> problems;  // duplicate ids, unreadable lines
};

// key=value pairs after a line's tag; quoted values keep what is inside the quotes.
std::map<std::string, std::string> lineFields(const std::string& line) {
  std::map<std::string, std::string> fields;
  std::istringstream in(line.substr(line.find(' ') + 1));
  std::string word;
  while (in >> word) {
    const size_t eq = word.find('=');
    if (eq == std::string::npos) continue;
    std::string value = word.substr(eq + 1);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    fields[word.substr(0, eq)] = value;
  }
  return fields;
}

Fnt readFnt(const std::string& path) {
  Fnt fnt;
  const std::vector<unsigned char> bytes = readBytes(path);
  fnt.text.assign(bytes.begin(), bytes.end());
  std::istringstream in(fnt.text);
  std::string line;
  while (std::getline(in, line)) {
    auto f = lineFields(line);
    auto num = [&](const char* key) { return std::atoi(f[key].c_str()); };
    if (line.rfind("common ", 0) == 0) {
      fnt.lineHeight = num("lineHeight");
      fnt.base = num("base");
      fnt.scaleW = num("scaleW");
      fnt.scaleH = num("scaleH");
      fnt.pages = num("pages");
    } else if (line.rfind("page ", 0) == 0) {
      fnt.pageFiles[num("id")] = f["file"];
    } else if (line.rfind("chars ", 0) == 0) {
      fnt.declaredCount = num("count");
    } else if (line.rfind("char ", 0) == 0) {
      if (f.count("id") == 0 || f.count("page") == 0) {
        fnt.problems.push_back("char line without id or page: " + line);
        continue;
      }
      const FntGlyph g{num("x"), num("y"), num("width"), num("height"), num("xoffset"), num("yoffset"),
                       num("xadvance"), num("page")};
      if (!fnt.glyphs.emplace(static_cast<uint32_t>(num("id")), g).second) {
        fnt.problems.push_back("character " + f["id"] + " listed twice");
      }
    }
  }
  return fnt;
}

std::string describe(uint32_t code) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "U+%04X '%s'", code, tp::labeltext::encodeUtf8({code}).c_str());
  return buf;
}

class DialogFont : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { fnt_ = new Fnt(readFnt(kResources + kFont)); }
  static void TearDownTestSuite() {
    delete fnt_;
    fnt_ = nullptr;
  }
  static const Fnt& fnt() { return *fnt_; }
  static Fnt* fnt_;
};
Fnt* DialogFont::fnt_ = nullptr;

// Each text a player can be shown, read with the game's own string-file rules.
TEST_F(DialogFont, HasAGlyphForEveryCharacterOfBothStringFiles) {
  for (const char* file : {"Localized_en.xml", "Localized_zh.xml"}) {
    SCOPED_TRACE(file);
    const std::vector<unsigned char> bytes = readBytes(kResources + file);
    const auto texts = parseLocalizedStrings(std::string(bytes.begin(), bytes.end()));
    ASSERT_GT(texts.size(), 20u) << "the string file did not read";
    for (const auto& [key, text] : texts) {
      for (uint32_t code : tp::labeltext::decodeUtf8(text)) {
        // A line feed breaks the label; U+FFFD here means broken UTF-8, which no glyph can mend.
        if (code == '\n') continue;
        EXPECT_EQ(fnt().glyphs.count(code), 1u) << "key \"" << key << "\" uses " << describe(code);
      }
    }
  }
}

// Printable ASCII (the %d numbers, English texts) and the Chinese punctuation texts may take up.
TEST_F(DialogFont, HasAsciiAndChinesePunctuation) {
  std::vector<uint32_t> wanted = tp::labeltext::decodeUtf8("，。！？：；、“”（）…—·");
  for (uint32_t c = 32; c <= 126; ++c) wanted.push_back(c);
  for (uint32_t code : wanted) EXPECT_EQ(fnt().glyphs.count(code), 1u) << describe(code);
}

TEST_F(DialogFont, GlyphsLieInsideTheirPages) {
  const Fnt& f = fnt();
  EXPECT_TRUE(f.problems.empty()) << f.problems.front();
  EXPECT_EQ(f.declaredCount, static_cast<int>(f.glyphs.size()));
  ASSERT_GE(f.pages, 1);
  EXPECT_EQ(static_cast<int>(f.pageFiles.size()), f.pages);
  EXPECT_LE(f.scaleW, 2048);
  EXPECT_LE(f.scaleH, 2048);
  for (const auto& [id, file] : f.pageFiles) {
    const PixelSize size = pngSize(kResources + "UI/" + file);
    EXPECT_EQ(size.w, f.scaleW) << "page " << id << " " << file;
    EXPECT_EQ(size.h, f.scaleH) << "page " << id << " " << file;
  }
  for (const auto& [code, g] : f.glyphs) {
    EXPECT_EQ(f.pageFiles.count(g.page), 1u) << describe(code) << " on undeclared page " << g.page;
    EXPECT_TRUE(g.x >= 0 && g.y >= 0 && g.w >= 0 && g.h >= 0 && g.x + g.w <= f.scaleW && g.y + g.h <= f.scaleH)
        << describe(code) << " at " << g.x << "," << g.y << " " << g.w << "x" << g.h;
  }
}

// The ink rows of one glyph's cell, from its page (alpha above half).
struct Ink {
  int top = -1, bottom = -1;  // rows within the cell, y down; -1 when the cell is empty
  bool leftEdge = false, rightEdge = false;
};

Ink inkOf(const SDL_Surface* page, const FntGlyph& g) {
  Ink ink;
  for (int y = 0; y < g.h; ++y) {
    for (int x = 0; x < g.w; ++x) {
      if (pixelAt(page, g.x + x, g.y + y)[3] <= 128) continue;
      if (ink.top < 0) ink.top = y;
      ink.bottom = y;
      ink.leftEdge |= x == 0;
      ink.rightEdge |= x == g.w - 1;
    }
  }
  return ink;
}

class DialogFontPages : public DialogFont {
 protected:
  void SetUp() override {
    for (const auto& [id, file] : fnt().pageFiles) {
      pages_.emplace(id, loadRgba(kResources + "UI/" + file));
      ASSERT_TRUE(pages_.at(id)) << file << ": " << IMG_GetError();
    }
  }
  Ink ink(uint32_t code) {
    const FntGlyph& g = fnt().glyphs.at(code);
    // Rows measured from the line's top, as a label places the cell.
    Ink i = inkOf(pages_.at(g.page).get(), g);
    if (i.top >= 0) {
      i.top += g.yoffset;
      i.bottom += g.yoffset;
    }
    return i;
  }
  std::map<int, Rgba> pages_;
};

// Both scripts stand on `base`: a flat-bottomed Latin capital ends on it, a Chinese character
// ends on it or just below, and neither reaches past the line.
TEST_F(DialogFontPages, LatinAndChineseShareTheBaseline) {
  const Fnt& f = fnt();
  ASSERT_GT(f.base, 0);
  ASSERT_LT(f.base, f.lineHeight);
  struct Case {
    const char* text;
    int belowBaseAtMost;  // ink rows allowed under the baseline
  } const cases[] = {{"HEL", 0}, {"确定关", 4}, {"gjy", f.lineHeight - f.base - 1}};
  for (const Case& c : cases) {
    for (uint32_t code : tp::labeltext::decodeUtf8(c.text)) {
      SCOPED_TRACE(describe(code));
      ASSERT_EQ(f.glyphs.count(code), 1u);
      const Ink i = ink(code);
      ASSERT_GE(i.top, 0) << "the glyph is blank";
      EXPECT_GE(i.bottom, f.base - 1) << "ink ends above the baseline";
      EXPECT_LE(i.bottom, f.base - 1 + c.belowBaseAtMost);
      EXPECT_LT(i.bottom, f.lineHeight);
    }
  }
  // Chinese characters fill most of the em: drawn from a font whose size differs they would not.
  const Ink zhong = ink(tp::labeltext::decodeUtf8("中")[0]);
  const Ink h = ink('H');
  EXPECT_GT(zhong.bottom - zhong.top, h.bottom - h.top) << "the Chinese glyph is smaller than a capital";
}

// One pixel of margin each side of a glyph: solid ink on a cell's first or last column means the
// drawing ran past the cell and was cut off.
TEST_F(DialogFontPages, NoGlyphIsCutAtItsSides) {
  for (const auto& [code, g] : fnt().glyphs) {
    const Ink i = ink(code);
    EXPECT_FALSE(i.leftEdge) << describe(code) << " touches its cell's left edge";
    EXPECT_FALSE(i.rightEdge) << describe(code) << " touches its cell's right edge";
  }
}

// What the labels will see: the engine reads the same file into the same glyphs.
TEST_F(DialogFont, EngineReaderAgrees) {
  tp::BMFontConfiguration* config = tp::BMFontConfiguration::createWithString(fnt().text, kFont);
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(config->getLineHeight(), fnt().lineHeight);
  EXPECT_EQ(config->getBase(), fnt().base);
  EXPECT_EQ(config->glyphCount(), fnt().glyphs.size());
  EXPECT_EQ(static_cast<int>(config->getPageFiles().size()), fnt().pages);
  for (const auto& [code, g] : fnt().glyphs) {
    const tp::BMFontConfiguration::Glyph* read = config->glyph(code);
    ASSERT_NE(read, nullptr) << describe(code);
    EXPECT_EQ(read->page, g.page) << describe(code);
    EXPECT_EQ(read->xAdvance, g.xadvance) << describe(code);
  }
  tp::AutoreleasePool::current().drain();
}

}  // namespace
