// The colour bomb's beam frames on the board sheet. The board stands the picture on the bomb by its
// bottom centre and scales it by distance / (height - 76), so the row 76 px below the top edge is the
// one that lands on the target's centre. The bolt must run unbroken up to that row and stop there, and
// above it only the burst over the target may show: anything drawn higher overshoots the piece.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "assets/AssetReaders.h"

namespace {

using namespace assetcheck;

constexpr int kTip = 76;   // rows from the top edge to the target's centre
constexpr int kSeen = 16;  // an alpha below this is lost against the board

// One frame of the run, read through its rectangle on the sheet's page (y down from the top edge).
struct BeamFrame {
  std::string name;
  const SDL_Surface* page = nullptr;
  Rect rect;

  int alpha(int x, int y) const { return pixelAt(page, rect.x + x, rect.y + y)[3]; }

  // The first and last drawn column of a row, or {-1, -1} for a clear row.
  std::pair<int, int> span(int y) const {
    int first = -1, last = -1;
    for (int x = 0; x < rect.w; ++x) {
      if (alpha(x, y) >= kSeen) {
        if (first < 0) first = x;
        last = x;
      }
    }
    return {first, last};
  }

  int topDrawnRow() const {
    for (int y = 0; y < rect.h; ++y) {
      if (span(y).first >= 0) return y;
    }
    return -1;
  }
};

class ColourBeamPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    const Sheet sheet = readSheet(kResources + "textures/game.plist");
    ASSERT_EQ(sheet.error, "");
    page_ = loadRgba(kResources + "textures/" + sheet.page);
    ASSERT_TRUE(page_) << IMG_GetError();
    for (const std::string& name : numbered("same%d.png", 1, 6)) {
      ASSERT_EQ(sheet.frames.count(name), 1u) << name;
      const Rect& r = sheet.frames.at(name);
      ASSERT_LE(r.x + r.w, page_->w) << name;
      ASSERT_LE(r.y + r.h, page_->h) << name;
      ASSERT_GT(r.h, kTip) << name;
      frames_.push_back({name, page_.get(), r});
    }
  }

  Rgba page_{nullptr, SDL_FreeSurface};
  std::vector<BeamFrame> frames_;
};

// A gap in the body shows as a beam that falls short; the bottom row stands on the bomb's centre
// and the tip row on the line from the bomb to the target, which is the picture's middle column.
TEST_F(ColourBeamPicture, BodyRunsUnbrokenFromTheBombToTheTip) {
  for (const BeamFrame& f : frames_) {
    SCOPED_TRACE(f.name);
    const double middle = (f.rect.w - 1) / 2.0;
    for (int y = kTip; y < f.rect.h; ++y) {
      ASSERT_GE(f.span(y).first, 0) << "clear row " << y << " breaks the beam";
    }
    for (int y : {f.rect.h - 1, kTip}) {
      const auto [first, last] = f.span(y);
      EXPECT_NEAR((first + last) / 2.0, middle, 2.0) << "row " << y;
    }
  }
}

// Above the tip row only the burst may show, and it must be round about the target's centre: as far
// up from the tip as it spreads to each side at the tip. A bolt or glow running on past the tip (the
// fault of a picture drawn with too short a clear top) reaches much higher than that.
TEST_F(ColourBeamPicture, AboveTheTipOnlyTheBurstCentredOnTheTarget) {
  for (const BeamFrame& f : frames_) {
    SCOPED_TRACE(f.name);
    const int top = f.topDrawnRow();
    ASSERT_GT(top, 0) << "the burst is cut by the picture's top edge";
    ASSERT_LT(top, kTip) << "no burst above the tip";
    const auto [first, last] = f.span(kTip - 1);
    ASSERT_GE(first, 0);
    const double halfWidth = (last - first + 1) / 2.0;
    EXPECT_NEAR(kTip - top, halfWidth, 3.0) << "drawn from row " << top << ", " << 2 * halfWidth
                                            << " px wide at the tip";
    EXPECT_NEAR((first + last) / 2.0, (f.rect.w - 1) / 2.0, 2.0);
  }
}

}  // namespace
