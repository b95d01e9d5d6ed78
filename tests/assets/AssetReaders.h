// Readers for the committed assets, shared by the asset tests: paths, PNG and JPEG headers, decoded
// pixels, sprite-sheet property lists and numbered frame names.
#pragma once

#include <SDL.h>
#include <SDL_image.h>  // decodes PNG and JPEG pictures to look at their pixels
#include <tinyxml2.h>   // the sprite sheets are XML property lists

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace assetcheck {

// The repository root, found textually: tests/fixtures need not exist for these tests.
inline std::string repoRoot() {
  std::string fixtures = TUMBLEPLUM_TEST_FIXTURES;
  return fixtures.substr(0, fixtures.rfind("tests/fixtures"));
}
inline const std::string kRepo = repoRoot();
inline const std::string kResources = kRepo + "Resources/";

inline std::vector<unsigned char> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct PixelSize {
  int w = 0;
  int h = 0;
};

// Width and height from the IHDR chunk; {0, 0} when the file is not a PNG.
inline PixelSize pngSize(const std::string& path) {
  const std::vector<unsigned char> b = readBytes(path);
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (b.size() < 24 || !std::equal(kSignature, kSignature + 8, b.begin()) ||
      std::string(b.begin() + 12, b.begin() + 16) != "IHDR") {
    return {};
  }
  auto be32 = [&](size_t at) { return int(b[at]) << 24 | int(b[at + 1]) << 16 | int(b[at + 2]) << 8 | int(b[at + 3]); };
  return {be32(16), be32(20)};
}

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

// "{{x,y},{w,h}}" as sprite packers write a frame.
inline bool parseRect(const char* text, Rect* out) {
  return text && std::sscanf(text, "{{%d,%d},{%d,%d}}", &out->x, &out->y, &out->w, &out->h) == 4;
}

// The value element that follows <key>name</key> in a plist dict, or null.
inline const tinyxml2::XMLElement* dictValue(const tinyxml2::XMLElement* dict, const std::string& name) {
  for (const tinyxml2::XMLElement* key = dict ? dict->FirstChildElement("key") : nullptr; key;
       key = key->NextSiblingElement("key")) {
    if (key->GetText() && name == key->GetText()) return key->NextSiblingElement();
  }
  return nullptr;
}

struct Sheet {
  std::string error;  // empty when the sheet read cleanly
  std::string page;
  PixelSize declaredSize;
  int format = 0;
  std::map<std::string, Rect> frames;
};

inline Sheet readSheet(const std::string& plistPath) {
  Sheet sheet;
  tinyxml2::XMLDocument doc;
  if (doc.LoadFile(plistPath.c_str()) != tinyxml2::XML_SUCCESS) {
    sheet.error = "not XML: " + std::string(doc.ErrorStr());
    return sheet;
  }
  const tinyxml2::XMLElement* plist = doc.FirstChildElement("plist");
  const tinyxml2::XMLElement* root = plist ? plist->FirstChildElement("dict") : nullptr;
  const tinyxml2::XMLElement* frames = dictValue(root, "frames");
  const tinyxml2::XMLElement* meta = dictValue(root, "metadata");
  if (!frames || !meta) {
    sheet.error = "no frames or metadata dict";
    return sheet;
  }
  for (const tinyxml2::XMLElement* key = frames->FirstChildElement("key"); key; key = key->NextSiblingElement("key")) {
    const tinyxml2::XMLElement* frame = key->NextSiblingElement("dict");
    Rect r;
    const tinyxml2::XMLElement* rect = dictValue(frame, "frame");
    if (!rect || !parseRect(rect->GetText(), &r)) {
      sheet.error = std::string("frame without a rectangle: ") + key->GetText();
      return sheet;
    }
    sheet.frames[key->GetText()] = r;
  }
  if (const tinyxml2::XMLElement* f = dictValue(meta, "format")) f->QueryIntText(&sheet.format);
  if (const tinyxml2::XMLElement* t = dictValue(meta, "textureFileName")) sheet.page = t->GetText() ? t->GetText() : "";
  if (const tinyxml2::XMLElement* s = dictValue(meta, "size")) {
    if (!s->GetText() || std::sscanf(s->GetText(), "{%d,%d}", &sheet.declaredSize.w, &sheet.declaredSize.h) != 2) {
      sheet.error = "metadata size is not {W,H}";
    }
  }
  return sheet;
}

inline std::vector<std::string> numbered(const std::string& pattern, int first, int last) {
  std::vector<std::string> names;
  for (int i = first; i <= last; ++i) {
    char buf[128];
    std::snprintf(buf, sizeof buf, pattern.c_str(), i);
    names.push_back(buf);
  }
  return names;
}

// JPEG frame size from the first start-of-frame marker (baseline or progressive).
inline PixelSize jpegSize(const std::vector<unsigned char>& b) {
  if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return {};
  size_t at = 2;
  while (at + 9 < b.size() && b[at] == 0xFF) {
    const unsigned char marker = b[at + 1];
    const size_t length = size_t(b[at + 2]) << 8 | b[at + 3];
    if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
      return {int(b[at + 7]) << 8 | b[at + 8], int(b[at + 5]) << 8 | b[at + 6]};
    }
    at += 2 + length;
  }
  return {};
}

// A decoded picture as RGBA bytes, or null when it cannot be read.
using Rgba = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;

inline Rgba loadRgba(const std::string& path) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  SDL_Surface* rgba = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
  if (loaded) SDL_FreeSurface(loaded);
  return Rgba(rgba, SDL_FreeSurface);
}

inline const unsigned char* pixelAt(const SDL_Surface* s, int x, int y) {
  return static_cast<const unsigned char*>(s->pixels) + y * s->pitch + 4 * x;
}

// Standard deviation of the brightness over a box (rows top..bottom, columns left..right, y down).
inline double lumaSpread(const SDL_Surface* s, int top, int bottom, int left, int right) {
  double sum = 0, sumSq = 0;
  int n = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      const unsigned char* p = pixelAt(s, x, y);
      const double luma = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
      sum += luma;
      sumSq += luma * luma;
      ++n;
    }
  }
  const double mean = sum / n;
  return std::sqrt(std::max(0.0, sumSq / n - mean * mean));
}

}  // namespace assetcheck
