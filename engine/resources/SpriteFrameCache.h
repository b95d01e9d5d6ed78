// SpriteFrameCache: the named frames of every sprite sheet loaded.
//
// Sheets are plist frame dictionaries (format 2 of the sprite packers):
// frames -> name -> {frame, offset, rotated, sourceSize, sourceColorRect,
// visibleRect}, and metadata.textureFileName, relative to the plist's own
// folder. visibleRect is our packer's: the part of the frame outside which it
// is fully transparent, which sprites drawn 1:1 fill alone. A frame whose trim
// (offset, sourceSize) or visibleRect is unreadable or does not fit is logged
// and drawn untrimmed or whole; one without a readable rectangle spoils its
// sheet. A frame
// named as a file in that folder ("textures/blue.png" in "textures/game.plist")
// is the packed copy of that picture: the TextureCache hands it out for the
// file's name, so sprites made from the file draw from the sheet's page.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/resources/TextureCache.h"

namespace tp {

class SpriteFrame;
struct PlistValue;
class Texture;

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // Adds every frame of the sheet; a sheet already loaded is skipped. A
    // missing or broken sheet or picture logs an error and adds nothing.
    bool addSpriteFramesWithFile(const std::string& plistPath);
    // Starts decoding the pictures of these sheets on worker threads (see
    // TextureCache::preload), for addSpriteFramesWithFile to take later. A sheet
    // that cannot be read is left for that call to report.
    void preloadSheetPictures(const std::vector<std::string>& plistPaths,
                              TextureCache::Wait wait = TextureCache::Wait::Long);
    // Adds (or replaces) one frame under `name`.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null, and a logged error naming it, when there is no such frame.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    // Asks without logging.
    bool hasSpriteFrame(const std::string& name) const { return frames_.count(name) != 0; }
    void removeSpriteFrames();
    std::size_t size() const { return frames_.size(); }

private:
    SpriteFrameCache() = default;
    ~SpriteFrameCache();
    // The sheet's property list; false with `error` set when it cannot be read.
    static bool readSheet(const std::string& plistPath, PlistValue& root, std::string& error);
    static std::string texturePathFor(const std::string& plistPath, const PlistValue& root, std::string& error);
    static bool readFrames(const std::string& plistPath, const PlistValue& framesDict, Texture* texture,
                           std::map<std::string, SpriteFrame*>& out, std::string& error);

    std::map<std::string, SpriteFrame*> frames_;  // retained
    std::set<std::string> loadedSheets_;
};

}  // namespace tp
