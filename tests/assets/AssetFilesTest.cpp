// The committed assets the game loads at start-up and on the board: they exist, decode,
// have the sizes the screens are laid out for, and the sheets describe their pages truly.
//
// Sections: calm backdrops (start screen, board); sprite sheets; bitmap fonts; sounds; the
// builder's own check that Resources/ matches art/. Readers are in AssetReaders.h; the map,
// dialog and HUD pictures are checked in PictureFilesTest.cpp.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>  // decodes the MP3s to measure their length

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "assets/AssetReaders.h"

namespace {

using namespace assetcheck;

// --- Backdrops ------------------------------------------------------------------------

// Both are drawn at (320, 568) and must cover the whole design area.
TEST(Backdrops, AreJpegsOfTheDesignSize) {
  for (const char* name : {"textures/start.jpg", "textures/background1.jpg"}) {
    const PixelSize size = jpegSize(readBytes(kResources + name));
    EXPECT_EQ(size.w, 640) << name;
    EXPECT_EQ(size.h, 1136) << name;
  }
}

// Pictures that lie behind something the player must read stay calm there (little contrast),
// while each is still a real illustration (some contrast overall).
struct CalmCase {
  const char* picture;
  const char* behind;                // what sits on the calm box
  int top, bottom, left, right;      // the box, in pixels, y down
  double calmAtMost, wholeAtLeast;   // brightness spreads
};

TEST(Backdrops, StayCalmWhereTheScreenDrawsOnThem) {
  const CalmCase cases[] = {
      // 400 x 80 prompt centred on (320, 568).
      {"textures/start.jpg", "the tap prompt", 568 - 50, 568 + 50, 320 - 210, 320 + 210, 12.0, 30.0},
      // The 9 x 9 board of 70 x 76 cells, centred, with room for where levels place it.
      {"textures/background1.jpg", "the board", 220, 930, 0, 640, 16.0, 20.0},
  };
  for (const CalmCase& c : cases) {
    SCOPED_TRACE(c.picture);
    const Rgba rgba = loadRgba(kResources + c.picture);
    ASSERT_TRUE(rgba) << IMG_GetError();
    ASSERT_GE(rgba->h, c.bottom);
    ASSERT_GE(rgba->w, c.right);
    EXPECT_LT(lumaSpread(rgba.get(), c.top, c.bottom, c.left, c.right), c.calmAtMost) << "busy behind " << c.behind;
    EXPECT_GT(lumaSpread(rgba.get(), 0, rgba->h, 0, rgba->w), c.wholeAtLeast) << "the picture is nearly flat";
  }
}

// --- Standalone board pictures ------------------------------------------------------

TEST(BoardPictures, EveryPieceSheetIsAPng) {
  std::vector<std::string> names = {"textures/bomb.png", "textures/peach.png", "textures/xiandan.png",
                                    "textures/licorice.png"};
  for (const char* colour : {"purple", "green", "orange", "blue", "red", "yellow"}) {
    for (const char* suffix : {"", "_t", "_gourd"}) {
      names.push_back(std::string("textures/") + colour + suffix + ".png");
    }
  }
  for (const std::string& name : names) {
    const PixelSize size = pngSize(kResources + name);
    EXPECT_GE(size.w, 60) << name;
    EXPECT_LE(size.w, 80) << name;
    EXPECT_GE(size.h, 60) << name;
    EXPECT_LE(size.h, 80) << name;
  }
}

// The board cuts 70 x 76 tiles at origins up to (140, 228), and the hole corner at (0, 0).
TEST(BoardPictures, LatticeHoldsEveryTileTheBoardCutsOut) {
  const PixelSize size = pngSize(kResources + "textures/lattice.png");
  EXPECT_GE(size.w, 140 + 70);
  EXPECT_GE(size.h, 228 + 76);
}

// --- Sprite sheets --------------------------------------------------------------------

struct SheetCase {
  const char* plist;
  std::vector<std::string> frames;  // frames the game asks for by name
};

std::vector<SheetCase> sheetCases() {
  // The board sheet: every frame the board sprites or adds to its batch of textures/game.png.
  std::vector<std::string> game = {"cream.png", "ironnet.png", "jiantou.png", "cloud.png", "clock.png",
                                   "1line.png", "3line.png", "cool.png", "awsome.png", "amazing.png"};
  for (const auto& n : numbered("bomb%d.png", 1, 10)) game.push_back(n);
  for (const auto& n : numbered("light%d.png", 1, 6)) game.push_back(n);
  for (const auto& n : numbered("wrapper%d.png", 1, 8)) game.push_back(n);
  for (const auto& n : numbered("3plus3_%d.png", 0, 10)) game.push_back(n);
  for (const auto& n : numbered("same%d.png", 1, 6)) game.push_back(n);
  for (const auto& n : numbered("basecrush/%06d.png", 0, 12)) game.push_back(n);
  // The UI sheet: start screen, jelly and chocolate (batched on textures/ui.png), banners, HUD, map
  // and tutorial frames.
  std::vector<std::string> ui = {"taptostart.png", "jelly1.png", "jelly2.png", "chocklate.png", "hengfu.png",
                                 "wuping.png", "wuping1.png", "wuping2.png", "wuping3.png", "gourd_small.png",
                                 "star01.png", "star01_g.png", "star_small.png", "head.png", "hand.png",
                                 "jiugongge.png", "lead1.png", "lead2.png", "lead3.png"};
  for (const auto& n : numbered("guangquan/%05d.png", 0, 5)) ui.push_back(n);
  return {{"textures/ui.plist", ui}, {"textures/game.plist", game}};
}

TEST(SpriteSheets, DescribeTheirPagesTruly) {
  for (const SheetCase& c : sheetCases()) {
    SCOPED_TRACE(c.plist);
    const Sheet sheet = readSheet(kResources + c.plist);
    ASSERT_EQ(sheet.error, "");
    EXPECT_EQ(sheet.format, 2);
    const std::string plist = c.plist;
    const std::string pagePath = kResources + plist.substr(0, plist.rfind('/') + 1) + sheet.page;
    const PixelSize page = pngSize(pagePath);
    ASSERT_GT(page.w, 0) << "page missing or not a PNG: " << pagePath;
    EXPECT_EQ(sheet.declaredSize.w, page.w);
    EXPECT_EQ(sheet.declaredSize.h, page.h);
    for (const std::string& name : c.frames) EXPECT_EQ(sheet.frames.count(name), 1u) << "missing frame " << name;
    std::vector<std::pair<std::string, Rect>> all(sheet.frames.begin(), sheet.frames.end());
    for (size_t i = 0; i < all.size(); ++i) {
      const Rect& a = all[i].second;
      EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.w > 0 && a.h > 0 && a.x + a.w <= page.w && a.y + a.h <= page.h)
          << all[i].first << " lies outside its page";
      for (size_t j = i + 1; j < all.size(); ++j) {
        const Rect& b = all[j].second;
        const bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
        EXPECT_TRUE(apart) << all[i].first << " overlaps " << all[j].first;
      }
    }
  }
}

TEST(SpriteSheets, PromptFrameFitsTheStartScreen) {
  const Sheet sheet = readSheet(kResources + "textures/ui.plist");
  ASSERT_EQ(sheet.frames.count("taptostart.png"), 1u);
  const Rect r = sheet.frames.at("taptostart.png");
  EXPECT_NEAR(r.w, 400, 60);
  EXPECT_NEAR(r.h, 80, 20);
}

// --- Bitmap fonts -----------------------------------------------------------------------

// "key=value" pairs of one BMFont text line.
std::map<std::string, std::string> fntFields(const std::string& line) {
  std::map<std::string, std::string> fields;
  std::istringstream in(line);
  std::string word;
  while (in >> word) {
    const size_t eq = word.find('=');
    if (eq != std::string::npos) fields[word.substr(0, eq)] = word.substr(eq + 1);
  }
  return fields;
}

TEST(BitmapFonts, WhiteFontCoversPrintableAsciiOnItsPage) {
  std::ifstream in(kResources + "UI/labelBmfontWHITE.fnt");
  ASSERT_TRUE(in.good());
  std::string line, pageFile;
  PixelSize scale;
  std::map<int, Rect> chars;
  while (std::getline(in, line)) {
    auto f = fntFields(line);
    if (line.rfind("common ", 0) == 0) {
      scale = {std::atoi(f["scaleW"].c_str()), std::atoi(f["scaleH"].c_str())};
    } else if (line.rfind("page ", 0) == 0) {
      pageFile = f["file"];
      if (pageFile.size() >= 2 && pageFile.front() == '"') pageFile = pageFile.substr(1, pageFile.size() - 2);
    } else if (line.rfind("char ", 0) == 0) {
      chars[std::atoi(f["id"].c_str())] = {std::atoi(f["x"].c_str()), std::atoi(f["y"].c_str()),
                                           std::atoi(f["width"].c_str()), std::atoi(f["height"].c_str())};
    }
  }
  const PixelSize page = pngSize(kResources + "UI/" + pageFile);
  ASSERT_GT(page.w, 0) << "page " << pageFile;
  EXPECT_EQ(scale.w, page.w);
  EXPECT_EQ(scale.h, page.h);
  for (int code = 32; code <= 126; ++code) {
    ASSERT_EQ(chars.count(code), 1u) << "no glyph for " << code;
    const Rect& r = chars[code];
    EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= page.w && r.y + r.h <= page.h) << "glyph " << code;
  }
}

// An atlas label finds a character by its cell: 33 x 47 cells from '/' through '9'.
TEST(BitmapFonts, DigitAtlasHasOneCellPerCharacter) {
  const PixelSize size = pngSize(kResources + "UI/labelatlas1.png");
  EXPECT_EQ(size.h, 47);
  EXPECT_EQ(size.w % 33, 0);
  EXPECT_GE(size.w / 33, 11);
}

TEST(BitmapFonts, BundledSystemFontIsACollection) {
  const std::vector<unsigned char> b = readBytes(kResources + "fonts/wqy-microhei.ttc");
  ASSERT_GT(b.size(), 1024u * 1024u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "ttcf");
}

// --- Sounds --------------------------------------------------------------------------------

std::vector<std::string> effectNames() {
  std::vector<std::string> names = {"sfx/1_star.mp3", "sfx/2_star.mp3", "sfx/3_star.mp3", "sfx/button_down.mp3"};
  for (const auto& n : numbered("sfx/candy_land%d.mp3", 1, 4)) names.push_back(n);
  names.push_back("sfx/colour_bomb_created.mp3");
  names.push_back("sfx/colour_bomb1.mp3");
  for (const auto& n : numbered("sfx/combo_sound%d.mp3", 1, 12)) names.push_back(n);
  for (const char* n : {"footsteps1", "info_swoop_in1", "info_swoop_out1", "level_unlocked1", "line_blast1",
                        "negative_switch_sound1", "nut_out1", "striped_candy_created1", "super_colour_bomb1",
                        "switch_sound1", "swoosh_ut", "time_warning", "wrapped_candy_created1", "bomb_sound1",
                        "chocolate_grows", "chocolate_removed", "color_change", "hulu", "level_completed",
                        "level_failed1", "liqourice_lock_broken", "square_removed1", "button_release",
                        "level_update1"}) {
    names.push_back(std::string("sfx/") + n + ".mp3");
  }
  return names;
}

// An ID3 tag or an MPEG audio frame sync (11 set bits) at the start.
bool looksLikeMp3(const std::vector<unsigned char>& b) {
  if (b.size() >= 3 && b[0] == 'I' && b[1] == 'D' && b[2] == '3') return true;
  return b.size() >= 2 && b[0] == 0xFF && (b[1] & 0xE0) == 0xE0;
}

class Sounds : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Decoding needs no speaker: run the same way on a desk and on a build machine.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    Mix_Init(MIX_INIT_MP3);
    // A fixed output format, so a chunk's byte length gives its duration.
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
  }
  static void TearDownTestSuite() {
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
};

TEST_F(Sounds, EveryEffectIsAShortAudibleMp3) {
  int freq = 0, channels = 0;
  Uint16 format = 0;
  ASSERT_NE(Mix_QuerySpec(&freq, &format, &channels), 0);
  for (const std::string& name : effectNames()) {
    SCOPED_TRACE(name);
    const std::vector<unsigned char> bytes = readBytes(kResources + name);
    ASSERT_GT(bytes.size(), 1024u) << "missing or too small to hold a sound";
    EXPECT_TRUE(looksLikeMp3(bytes));
    Mix_Chunk* chunk = Mix_LoadWAV((kResources + name).c_str());
    ASSERT_NE(chunk, nullptr) << Mix_GetError();
    const double seconds = double(chunk->alen) / (freq * channels * (SDL_AUDIO_BITSIZE(format) / 8));
    // Peak level: a decoded chunk of silence would pass every other check.
    int peak = 0;
    const auto* samples = reinterpret_cast<const Sint16*>(chunk->abuf);
    for (Uint32 i = 0; i < chunk->alen / 2; ++i) peak = std::max(peak, std::abs(int(samples[i])));
    Mix_FreeChunk(chunk);
    EXPECT_GE(seconds, 0.1);
    EXPECT_LE(seconds, 1.6);  // 1.5 s of sound plus the encoder's padding
    EXPECT_GT(peak, 3000);
  }
}

// The pitch of a tone: the shortest lag (within 400-1400 Hz) whose autocorrelation comes close to
// the best one, so a period of two cycles never wins over one.
double pitchOf(const std::string& path) {
  Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
  if (!chunk) return 0.0;
  const auto* s = reinterpret_cast<const Sint16*>(chunk->abuf);
  const int n = std::min<int>(int(chunk->alen / 2), 44100 / 4);
  const int shortest = 44100 / 1400, longest = 44100 / 400;
  std::vector<double> r(longest + 1, 0.0);
  double best = 0;
  for (int lag = shortest; lag <= longest; ++lag) {
    for (int i = 441; i + lag < n; ++i) r[lag] += double(s[i]) * s[i + lag];
    best = std::max(best, r[lag]);
  }
  Mix_FreeChunk(chunk);
  for (int lag = shortest; lag <= longest; ++lag) {
    if (best > 0 && r[lag] >= 0.9 * best) return 44100.0 / lag;
  }
  return 0.0;
}

TEST_F(Sounds, CombosRiseInPitch) {
  double previous = 0;
  for (int i = 1; i <= 12; ++i) {
    const double pitch = pitchOf(kResources + "sfx/combo_sound" + std::to_string(i) + ".mp3");
    EXPECT_GT(pitch, previous * 1.02) << "combo_sound" << i << " is not higher than the one before";
    previous = pitch;
  }
}

// RMS of samples [begin, end) of a mono 16-bit chunk.
double rmsOf(const Mix_Chunk* chunk, size_t begin, size_t end) {
  const auto* s = reinterpret_cast<const Sint16*>(chunk->abuf);
  double sum = 0;
  for (size_t i = begin; i < end; ++i) sum += double(s[i]) * s[i];
  return end > begin ? std::sqrt(sum / double(end - begin)) : 0.0;
}

// The tunes loop for as long as a screen is shown: each lasts a minute or more, and decoded as
// the game decodes it (the encoder's padding dropped) it is as loud where it joins as a tune
// is anywhere, instead of fading to silence every time round.
TEST_F(Sounds, TunesAreSeamlessLoopsOfAMinuteOrMore) {
  for (const char* name : {"music/music.mp3", "music/music2.mp3"}) {
    SCOPED_TRACE(name);
    const std::vector<unsigned char> bytes = readBytes(kResources + name);
    ASSERT_GT(bytes.size(), 64u * 1024u);
    EXPECT_TRUE(looksLikeMp3(bytes));
    Mix_Music* music = Mix_LoadMUS((kResources + name).c_str());
    ASSERT_NE(music, nullptr) << Mix_GetError();
    const double seconds = Mix_MusicDuration(music);
    Mix_FreeMusic(music);
    EXPECT_GE(seconds, 60.0);
    EXPECT_LE(seconds, 120.0);

    Mix_Chunk* chunk = Mix_LoadWAV((kResources + name).c_str());
    ASSERT_NE(chunk, nullptr) << Mix_GetError();
    const size_t samples = chunk->alen / 2;
    // No encoder silence is left at either end: the decoded length is the tune's own.
    EXPECT_NEAR(double(samples) / 44100.0, seconds, 0.03);
    const double whole = rmsOf(chunk, 0, samples);
    const size_t quarter = 44100 / 4, tenth = 44100 / 10;
    double quietestJoinSide = 1e9;
    for (size_t begin : {size_t(0), samples - quarter}) quietestJoinSide = std::min(quietestJoinSide, rmsOf(chunk, begin, begin + quarter));
    EXPECT_GT(quietestJoinSide, 0.1 * whole) << "the loop fades or falls silent where it starts again";
    // Nor is there a gap of a tenth of a second at the very join.
    EXPECT_GT(rmsOf(chunk, 0, tenth), 0.02 * whole);
    EXPECT_GT(rmsOf(chunk, samples - tenth, samples), 0.02 * whole);
    Mix_FreeChunk(chunk);
  }
}

// --- The builder -------------------------------------------------------------------------------

// Resources/ must be what art/ builds to; otherwise an art edit was committed without its
// outputs (or the builder stopped being deterministic). Needs the art toolchain, else skipped.
TEST(AssetBuilder, CommittedAssetsMatchTheirSources) {
  for (const char* tool : {"rsvg-convert", "convert", "sox", "lame", "python3"}) {
    if (std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) != 0) {
      GTEST_SKIP() << tool << " is not installed";
    }
  }
  const std::string command = "'" + kRepo + "tools/build-assets' --check >/dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0) << "run tools/build-assets and commit Resources/";
}

}  // namespace
