// The pictures of the board effects, banners, map, tutorials and dialogs: the frames are where the
// code looks for them and fit the way it uses them, the standalone pictures decode at the sizes the
// screens expect, and the world map's ten images join into one road that every level stands on.
//
// Sections: sheet frames (runs, fits); standalone pictures; the world map.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "assets/AssetReaders.h"

namespace {

using namespace assetcheck;

// --- Sheet frames ------------------------------------------------------------------------

struct FrameRun {
  const char* plist;
  const char* pattern;
  int first, last;
};

// A frame animation swaps frames in place: a run whose sizes differ makes the sprite jump.
TEST(SheetFrames, AnimationRunsShareOneSize) {
  const FrameRun runs[] = {
      {"textures/game.plist", "bomb%d.png", 1, 10},       {"textures/game.plist", "light%d.png", 1, 6},
      {"textures/game.plist", "wrapper%d.png", 1, 8},     {"textures/game.plist", "3plus3_%d.png", 0, 10},
      {"textures/game.plist", "same%d.png", 1, 6},        {"textures/game.plist", "basecrush/%06d.png", 0, 12},
      {"textures/ui.plist", "guangquan/%05d.png", 0, 5},
  };
  std::map<std::string, Sheet> sheets;
  for (const FrameRun& run : runs) {
    SCOPED_TRACE(run.pattern);
    if (!sheets.count(run.plist)) sheets[run.plist] = readSheet(kResources + run.plist);
    const Sheet& sheet = sheets[run.plist];
    ASSERT_EQ(sheet.error, "");
    const std::vector<std::string> names = numbered(run.pattern, run.first, run.last);
    ASSERT_EQ(sheet.frames.count(names.front()), 1u) << names.front();
    const Rect& firstFrame = sheet.frames.at(names.front());
    for (const std::string& name : names) {
      ASSERT_EQ(sheet.frames.count(name), 1u) << name;
      EXPECT_EQ(sheet.frames.at(name).w, firstFrame.w) << name;
      EXPECT_EQ(sheet.frames.at(name).h, firstFrame.h) << name;
    }
  }
}

struct FrameFit {
  const char* plist;
  const char* frame;
  int minW, maxW, minH, maxH;
  const char* why;
};

TEST(SheetFrames, FitHowTheScreensUseThem) {
  const FrameFit fits[] = {
      {"textures/game.plist", "same1.png", 20, 120, 77, 600,
       "the beam is scaled by distance / (height - 76): 76 or less divides by zero or flips it"},
      {"textures/game.plist", "1line.png", 200, 400, 20, 120,
       "a horizontal sweep, stretched twice across a row of 630 points and turned for a column"},
      {"textures/game.plist", "3line.png", 200, 400, 160, 260, "a sweep three cells (228 points) wide"},
      {"textures/game.plist", "3plus3_1.png", 180, 300, 180, 300, "a blast over 3 x 3 cells (210 x 228)"},
      {"textures/game.plist", "amazing.png", 200, 640, 60, 240, "a word shown up to full scale on a 640 screen"},
      {"textures/ui.plist", "hengfu.png", 470, 640, 130, 320,
       "the goal icon swings in at x 120 and the 260 x 130 text box is centred at x 340"},
      {"textures/ui.plist", "jiugongge.png", 9, 500, 9, 200,
       "stretched in nine parts to 500 x 200, never shrunk below its corners"},
      {"textures/ui.plist", "head.png", 40, 120, 50, 140, "the marker stands above an 80-point level button"},
  };
  std::map<std::string, Sheet> sheets;
  for (const FrameFit& f : fits) {
    SCOPED_TRACE(std::string(f.frame) + ": " + f.why);
    if (!sheets.count(f.plist)) sheets[f.plist] = readSheet(kResources + f.plist);
    const Sheet& sheet = sheets[f.plist];
    ASSERT_EQ(sheet.frames.count(f.frame), 1u);
    const Rect& r = sheet.frames.at(f.frame);
    EXPECT_GE(r.w, f.minW);
    EXPECT_LE(r.w, f.maxW);
    EXPECT_GE(r.h, f.minH);
    EXPECT_LE(r.h, f.maxH);
  }
}

// --- Standalone pictures -------------------------------------------------------------------

// The map's level buttons and sound switch, and the widget pictures the dialog and HUD layouts use.
std::vector<std::string> standalonePictures() {
  return {"level/level.png",        "level/level1.png",        "textures/music.png",
          "textures/musicoff.png",  "UI/dialog_bg.png",        "UI/dialog_inset.png",
          "UI/dialog_title.png",    "UI/btn_green.png",        "UI/btn_green_pressed.png",
          "UI/btn_green_disabled.png", "UI/btn_orange.png",    "UI/btn_orange_pressed.png",
          "UI/btn_orange_disabled.png", "UI/btn_close.png",    "UI/btn_close_pressed.png",
          "UI/btn_back.png",        "UI/btn_back_pressed.png", "UI/check_off.png",
          "UI/check_on.png",        "UI/choose.png",           "UI/quest.png",
          "UI/item_slot.png",       "UI/item_colorbomb.png",   "UI/item_stripe.png",
          "UI/item_wrapped.png",    "UI/item_hammer.png",      "UI/item_add5.png",
          "UI/bar_bg.png",          "UI/bar_fill.png",         "UI/star_big.png",
          "UI/star_big_grey.png",   "UI/hud_top.png"};
}

// Decoding, not just the header: a truncated file has a good header and no picture.
TEST(StandalonePictures, DecodeAndFitTheScreen) {
  for (const std::string& name : standalonePictures()) {
    SCOPED_TRACE(name);
    const PixelSize header = pngSize(kResources + name);
    ASSERT_GT(header.w, 0) << "missing or not a PNG";
    const Rgba rgba = loadRgba(kResources + name);
    ASSERT_TRUE(rgba) << IMG_GetError();
    EXPECT_EQ(rgba->w, header.w);
    EXPECT_EQ(rgba->h, header.h);
    EXPECT_LE(rgba->w, 640);
    EXPECT_LE(rgba->h, 1136);
  }
}

// Pictures that replace each other on one widget (normal, pressed, disabled; on and off) must
// share a size, or the widget jumps when its state changes.
TEST(StandalonePictures, StatesOfOneWidgetShareASize) {
  const std::vector<std::vector<std::string>> groups = {
      {"level/level.png", "level/level1.png"},
      {"textures/music.png", "textures/musicoff.png"},
      {"UI/btn_green.png", "UI/btn_green_pressed.png", "UI/btn_green_disabled.png"},
      {"UI/btn_orange.png", "UI/btn_orange_pressed.png", "UI/btn_orange_disabled.png"},
      {"UI/btn_close.png", "UI/btn_close_pressed.png"},
      {"UI/btn_back.png", "UI/btn_back_pressed.png"},
      {"UI/check_off.png", "UI/check_on.png"},
      {"UI/star_big.png", "UI/star_big_grey.png"},
  };
  for (const auto& group : groups) {
    const PixelSize first = pngSize(kResources + group.front());
    ASSERT_GT(first.w, 0) << group.front();
    for (const std::string& name : group) {
      const PixelSize size = pngSize(kResources + name);
      EXPECT_EQ(size.w, first.w) << name << " vs " << group.front();
      EXPECT_EQ(size.h, first.h) << name << " vs " << group.front();
    }
  }
  // The HUD's star markers swap frames on the sheet the same way.
  const Sheet ui = readSheet(kResources + "textures/ui.plist");
  ASSERT_EQ(ui.frames.count("star01.png"), 1u);
  ASSERT_EQ(ui.frames.count("star01_g.png"), 1u);
  EXPECT_EQ(ui.frames.at("star01.png").w, ui.frames.at("star01_g.png").w);
  EXPECT_EQ(ui.frames.at("star01.png").h, ui.frames.at("star01_g.png").h);
}

// --- The world map -------------------------------------------------------------------------

class WorldMap : public ::testing::Test {
 protected:
  static constexpr int kImages = 10;

  void SetUp() override {
    for (int n = 1; n <= kImages; ++n) {
      char name[64];
      std::snprintf(name, sizeof name, "textures/path/path_%02d.png", n);
      images_.push_back(loadRgba(kResources + name));
      ASSERT_TRUE(images_.back()) << name << ": " << IMG_GetError();
    }
  }

  // path_01 is the top image, path_10 the bottom one.
  const SDL_Surface* image(int n) const { return images_[n - 1].get(); }

  std::vector<Rgba> images_;
};

TEST_F(WorldMap, TenImagesOfTheScreenWidthAndOneHeight) {
  for (int n = 1; n <= kImages; ++n) {
    EXPECT_EQ(image(n)->w, 640) << "path_" << n;
    EXPECT_EQ(image(n)->h, image(1)->h) << "path_" << n;
  }
  EXPECT_GE(image(1)->h, 568) << "the map would need hundreds of images";
}

// Each image's bottom row continues the top row of the one below it. A break here (images drawn
// out of order, or cut from the wrong place) shows as a seam across the road and the scenery.
TEST_F(WorldMap, ImagesJoinWithoutASeam) {
  auto rowDifference = [](const SDL_Surface* a, int rowA, const SDL_Surface* b, int rowB) {
    double sum = 0;
    for (int x = 0; x < a->w; ++x) {
      const unsigned char* p = pixelAt(a, x, rowA);
      const unsigned char* q = pixelAt(b, x, rowB);
      for (int c = 0; c < 3; ++c) sum += std::abs(int(p[c]) - int(q[c]));
    }
    return sum / (3.0 * a->w);
  };
  for (int n = 1; n < kImages; ++n) {
    const SDL_Surface* upper = image(n);
    const SDL_Surface* lower = image(n + 1);
    EXPECT_LT(rowDifference(upper, upper->h - 1, lower, 0), 6.0) << "seam between path_" << n << " and path_" << n + 1;
  }
}

struct LevelSpot {
  int level, x, y;  // centre of the spot, map points, y up from the bottom of path_10
};

std::vector<LevelSpot> levelSpots() {
  std::ifstream in(kRepo + "art/map/levels.txt");
  std::vector<LevelSpot> spots;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    LevelSpot s;
    if (fields >> s.level >> s.x >> s.y) spots.push_back(s);
  }
  return spots;
}

// The spots listed for the level buttons lie on the road: the road's sand and its dashed middle,
// or the bridge's planks where it crosses the river. A spot off the road means the list and the drawing disagree.
TEST_F(WorldMap, EveryLevelSpotIsOnTheRoad) {
  const std::vector<LevelSpot> spots = levelSpots();
  ASSERT_EQ(spots.size(), 120u);
  const int height = image(1)->h;
  auto onRoad = [](const unsigned char* p) {
    const int sand[3] = {243, 214, 160}, dash[3] = {217, 168, 104};
    const int plank[3] = {200, 144, 74}, gap[3] = {138, 90, 42};
    for (const int* c : {sand, dash, plank, gap}) {
      if (std::abs(p[0] - c[0]) < 24 && std::abs(p[1] - c[1]) < 24 && std::abs(p[2] - c[2]) < 24) return true;
    }
    return false;
  };
  for (size_t i = 0; i < spots.size(); ++i) {
    const LevelSpot& s = spots[i];
    SCOPED_TRACE("level " + std::to_string(s.level));
    EXPECT_EQ(s.level, int(i) + 1);
    const int down = kImages * height - s.y;  // y down from the top of path_01
    ASSERT_TRUE(down >= 0 && down < kImages * height && s.x >= 40 && s.x <= 600) << "spot outside the map";
    const SDL_Surface* img = image(down / height + 1);
    int road = 0, total = 0;
    for (int dy = -6; dy <= 6; dy += 3) {
      for (int dx = -6; dx <= 6; dx += 3) {
        const int row = std::min(std::max(down % height + dy, 0), height - 1);
        road += onRoad(pixelAt(img, s.x + dx, row)) ? 1 : 0;
        ++total;
      }
    }
    EXPECT_GT(road * 4, total * 3) << "at (" << s.x << ", " << s.y << ")";
  }
}

}  // namespace
