/*
 * Loads sprite sheets into one map from frame name to retained frame. addSpriteFramesWithFile
 * parses the plist, works out the picture's path, gets the texture from TextureCache and builds
 * the frames in a local map before publishing them. preloadSheetPictures, called earlier, derives
 * the same path, so the later load finds the decode already started. loadedSheets_ lets a repeated
 * load return at once, and is emptied together with the frames.
 */
#include "engine/resources/SpriteFrameCache.h"

#include <cmath>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/PlistReader.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/resources/TextureCache.h"

namespace tp {

namespace {

// Gives back one reference per entry. It serves both frames_ and the local map of a sheet that
// failed halfway, as each holds one reference to its frames.
void releaseAll(std::map<std::string, SpriteFrame*>& frames) {
    for (auto& entry : frames) entry.second->release();
    frames.clear();
}

// A frame named as a file in the sheet's own folder ("textures/blue.png" in
// "textures/game.plist") is that picture file, packed; others ("jelly1.png",
// "basecrush/000001.png") are frames only.
bool namesAFileBeside(const std::string& name, const std::string& plistPath) {
    const std::size_t slash = plistPath.rfind('/');
    // For "textures/game.plist" the slash is at 8, so the first 9 characters, "textures/", must
    // match and something must follow them. A plist path without a folder matches no name.
    return slash != std::string::npos && name.size() > slash + 1 && name.compare(0, slash + 1, plistPath, 0, slash + 1) == 0;
}

// Leaves `text` untouched when the key is missing or its value is of another type, such as a
// number.
bool stringEntry(const PlistValue& dict, const char* key, std::string& text) {
    const PlistValue* value = dict.find(key);
    if (!value || value->type != PlistValue::Type::String) return false;
    text = value->text;
    return true;
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache* cache = new SpriteFrameCache;  // outlives the nodes freed at exit
    return cache;
}

SpriteFrameCache::~SpriteFrameCache() { removeSpriteFrames(); }

std::string SpriteFrameCache::texturePathFor(const std::string& plistPath, const PlistValue& root,
                                             std::string& error) {
    const std::size_t slash = plistPath.rfind('/');
    // Keeps the trailing slash, so the file name can be appended directly; empty when the path has
    // no folder.
    const std::string folder = slash == std::string::npos ? "" : plistPath.substr(0, slash + 1);
    std::string name;
    const PlistValue* metadata = root.find("metadata");
    if (!metadata || !stringEntry(*metadata, "textureFileName", name)) {
        // Without metadata the picture carries the sheet's name.
        const std::size_t dot = plistPath.rfind('.');
        // A dot before the last slash belongs to a folder: "v1.2/sheet" has no extension and
        // becomes "v1.2/sheet.png".
        const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
        return (hasExtension ? plistPath.substr(0, dot) : plistPath) + ".png";
    }
    if (name.empty() || name.front() == '/') {
        // The sheet names a file beside itself, never one elsewhere on the disk.
        error = "textureFileName \"" + name + "\" is not a relative file name";
        // The empty string is the failure signal callers test for; the other returns contain at
        // least a file name or ".png".
        return {};
    }
    return folder + name;
}

namespace {

// A frame's trim as the sheet gives it: the size of the picture it was cut from, and how far
// the cut part sits from that picture's centre. Left untrimmed (the frame is the whole
// picture) when the entries are unreadable or put the cut part outside the picture.
void readTrim(const PlistValue& item, const Rect& rect, const std::string& where, Vec2& offset, Size& original) {
    std::string text;
    offset = Vec2();
    original = rect.size;
    const bool hasOffset = stringEntry(item, "offset", text);
    if (hasOffset && !PlistReader::parsePoint(text, offset)) {
        logError("SpriteFrameCache: %s has an unreadable offset \"%s\"; it is drawn untrimmed", where.c_str(), text.c_str());
        offset = Vec2();
        return;
    }
    // Without a sourceSize the original stays the rect's size, and an offset already read is kept.
    if (!stringEntry(item, "sourceSize", text)) return;
    // The cut part may move by half the spare room each way: 60 pixels cut from 100 leave 20 on
    // either side, so an offset of 20 fits and 21 does not. The 1e-3 allows for float rounding. A
    // good trim returns; both bad cases fall through to the reset.
    if (!PlistReader::parseSize(text, original)) {
        logError("SpriteFrameCache: %s has an unreadable sourceSize \"%s\"; it is drawn untrimmed", where.c_str(), text.c_str());
    } else if (original.width < rect.size.width || original.height < rect.size.height ||
               std::fabs(offset.x) > (original.width - rect.size.width) / 2 + 1e-3f ||
               std::fabs(offset.y) > (original.height - rect.size.height) / 2 + 1e-3f) {
        logError("SpriteFrameCache: %s is offset outside the picture it was cut from; it is drawn untrimmed",
                 where.c_str());
    } else {
        return;
    }
    // Offset and size are reset together, since one without the other would place the picture
    // wrongly.
    offset = Vec2();
    original = rect.size;
}

// The frame's visible part, where the sheet gives one (our packer does); false when it is
// unreadable or outside the frame, and then the frame is drawn whole.
void readVisible(const PlistValue& item, SpriteFrame& frame, const std::string& where) {
    std::string text;
    if (!stringEntry(item, "visibleRect", text)) return;
    Rect visible;
    // The order matters: `visible` holds the sheet's values only once parseRect succeeds. On
    // refusal the frame keeps the whole rect that init gave it.
    if (!PlistReader::parseRect(text, visible) || !frame.setVisibleRect(visible))
        logError("SpriteFrameCache: %s has an unreadable visibleRect or one outside it (\"%s\"); it is drawn whole", where.c_str(), text.c_str());
}

}  // namespace

bool SpriteFrameCache::readFrames(const std::string& plistPath, const PlistValue& framesDict, Texture* texture,
                                  std::map<std::string, SpriteFrame*>& out, std::string& error) {
    for (const auto& entry : framesDict.dict) {
        const PlistValue& item = entry.second;
        std::string text;
        Rect rect;
        // A zero width or height is accepted, a negative one is not. Returning false here rejects
        // the whole sheet, unlike a bad trim or visible part, which is only logged.
        if (!item.isDict() || !stringEntry(item, "frame", text) || !PlistReader::parseRect(text, rect) ||
            rect.size.width < 0 || rect.size.height < 0) {
            error = "frame \"" + entry.first + "\" has no readable rectangle";
            return false;
        }
        const std::string where = "the sheet \"" + plistPath + "\": frame \"" + entry.first + "\"";
        Vec2 offset;
        Size original;
        readTrim(item, rect, where, offset, original);
        const PlistValue* rotated = item.find("rotated");
        // Only a <true/> element counts; a string "true" or an integer 1 leaves the frame upright.
        const bool isRotated = rotated && rotated->type == PlistValue::Type::Boolean && rotated->boolean;
        // Relies on the caller having checked `texture`, because init refuses null and the frame
        // is dereferenced right after.
        SpriteFrame* frame = SpriteFrame::create(texture, rect, isRotated, offset, original);
        readVisible(item, *frame, where);
        // This reference belongs to `out`. The caller must give it back, also when a later entry
        // fails and `out` is only partly filled.
        frame->retain();
        out[entry.first] = frame;
    }
    return true;
}

bool SpriteFrameCache::readSheet(const std::string& plistPath, PlistValue& root, std::string& error) {
    std::vector<uint8_t> bytes;
    return FileUtils::getInstance()->readFile(plistPath, bytes, error) &&
           PlistReader::parse(std::string(bytes.begin(), bytes.end()), root, error);
}

void SpriteFrameCache::preloadSheetPictures(const std::vector<std::string>& plistPaths, TextureCache::Wait wait) {
    std::vector<std::string> pictures;
    for (const std::string& plistPath : plistPaths) {
        PlistValue root;
        std::string error;
        // The error is dropped here because the sheet is read again, and reported on, when it is
        // really added. Nothing is entered in loadedSheets_, so that later call still does its
        // full work.
        if (loadedSheets_.count(plistPath) || !readSheet(plistPath, root, error)) continue;
        const std::string picture = texturePathFor(plistPath, root, error);
        if (!picture.empty()) pictures.push_back(picture);
    }
    TextureCache::getInstance()->preload(pictures, wait);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistPath) {
    if (loadedSheets_.count(plistPath)) return true;
    std::string error;
    PlistValue root;
    if (!readSheet(plistPath, root, error)) {
        logError("SpriteFrameCache: cannot read the sheet \"%s\": %s", plistPath.c_str(), error.c_str());
        return false;
    }
    const PlistValue* framesDict = root.find("frames");
    if (!root.isDict() || !framesDict || !framesDict->isDict()) {
        logError("SpriteFrameCache: the sheet \"%s\" has no frames dictionary", plistPath.c_str());
        return false;
    }
    const std::string texturePath = texturePathFor(plistPath, root, error);
    if (texturePath.empty()) {
        logError("SpriteFrameCache: the sheet \"%s\": %s", plistPath.c_str(), error.c_str());
        return false;
    }
    // Takes over the preloaded decode when one was started for this path, and otherwise reads the
    // file now.
    Texture* texture = TextureCache::getInstance()->addImage(texturePath);
    if (!texture) {
        logError("SpriteFrameCache: the sheet \"%s\" has no picture", plistPath.c_str());
        return false;
    }
    // Read everything first, so a bad entry leaves the cache as it was.
    std::map<std::string, SpriteFrame*> loaded;
    if (!readFrames(plistPath, *framesDict, texture, loaded, error)) {
        logError("SpriteFrameCache: the sheet \"%s\": %s", plistPath.c_str(), error.c_str());
        releaseAll(loaded);
        return false;
    }
    for (auto& entry : loaded) {
        // Makes the file's name lead to this part of the sheet. addRegion leaves a texture already
        // cached under that name in place and still returns true. A refusal is only logged, and
        // the frame is added under its name all the same.
        if (namesAFileBeside(entry.first, plistPath)) {
            const SpriteFrame* frame = entry.second;
            if (frame->isRotated() ||
                !TextureCache::getInstance()->addRegion(entry.first, texture, frame->getRect(), frame->getVisibleRect()))
                logError("SpriteFrameCache: the sheet \"%s\" cannot stand in for \"%s\" (a rotated or bad frame)",
                         plistPath.c_str(), entry.first.c_str());
        }
        // frames_ takes its own reference before the one from readFrames is released; the other
        // way round, the frame could be freed in between.
        addSpriteFrame(entry.second, entry.first);
        entry.second->release();
    }
    // Recorded only after success, so a sheet that failed can be tried again.
    loadedSheets_.insert(plistPath);
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    // The null check comes first because frames_[name] creates an empty slot, and releaseAll calls
    // release on each entry without testing it.
    if (frame) assignRetained(frames_[name], frame);
}

// The pointer is borrowed: a caller that keeps it beyond removeSpriteFrames or a replacement under
// the same name must retain it.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto found = frames_.find(name);
    if (found == frames_.end()) {
        logError("SpriteFrameCache: no sprite frame named \"%s\"", name.c_str());
        return nullptr;
    }
    return found->second;
}

void SpriteFrameCache::removeSpriteFrames() {
    releaseAll(frames_);
    // Without this, adding a sheet again would return true at once and leave its frames missing.
    // Regions registered with TextureCache are not touched here.
    loadedSheets_.clear();
}

}  // namespace tp
