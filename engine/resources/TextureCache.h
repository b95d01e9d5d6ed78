// TextureCache: every picture file loaded once, shared by name.
//
// A picture packed onto an atlas is a region of the atlas's texture under its
// own file name, so code that names the file draws from the atlas unchanged.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/PackedPixels.h"
#include "engine/render/Texture.h"
#include "engine/resources/DecodeJobs.h"

struct SDL_Surface;

namespace tp {

class TextureCache {
public:
    static TextureCache* getInstance();

    // The texture of a PNG or JPEG under the resource root, loaded on first
    // use. Null, with one logged error naming the file, when it is missing,
    // refused or not a picture.
    Texture* addImage(const std::string& path);
    // How long pictures decoded ahead are likely to wait for the screen that draws them.
    // Long: their pixels wait packed (a fraction of their size), unless a frame asks for
    // them before the decode is over. Short (the first screen's): kept as decoded, since
    // packing would only delay that frame.
    enum class Wait { Long, Short };
    // Hands the decoding of these picture files to DecodeJobs, so it overlaps
    // whatever the caller does next (opening the window);
    // addImage of one of them takes its pixels, waiting for them if need be.
    // Files cached or already on their way, and names that are no file, are
    // skipped. Main thread only.
    void preload(const std::vector<std::string>& paths, Wait wait = Wait::Long);
    // Whether a preload of `path` is still waiting for its addImage.
    bool isDecodingAhead(const std::string& path) const { return preloads_.count(keyFor(path)) != 0; }
    // Makes `path` the region `pixels` of `atlas` (see Texture::createRegion), with
    // `visible` its visible part (region pixels; see Texture::getVisibleRect; empty
    // for the whole), unless a texture of that name is cached already (sprites may
    // hold it). False, with a logged error, when the region does not fit the atlas.
    bool addRegion(const std::string& path, Texture* atlas, const Rect& pixels, const Rect& visible = Rect());
    // The cached texture, or null; never loads.
    Texture* getTextureForKey(const std::string& path) const;
    // Reads every cached file again and has renderers upload it anew (the
    // drawing surface was re-created). A file that fails keeps its old pixels.
    void reloadAllTextures();
    // Lets go of pictures a screen no longer shows: a preload of one of them that
    // nobody took is dropped, and a cached texture that only the cache holds goes
    // (with it, renderers free its upload). Textures still in use, and regions of
    // an atlas, stay. Answers how
    // many it let go. Main thread only.
    int release(const std::vector<std::string>& paths);
    // The size in pixels a PNG's header gives, without decoding it; false for a
    // file that is missing, refused or no PNG.
    bool peekSize(const std::string& path, int& width, int& height) const;
    void removeTexture(Texture* texture);
    void removeAll();
    std::size_t size() const { return textures_.size(); }

private:
    TextureCache() = default;
    ~TextureCache();
    static std::string keyFor(const std::string& path);
    Texture* addImageByKey(const std::string& key, const std::string& path);
    struct Decoded {
        Texture::DecodedPixels pixels;  // RGBA32, packed or not, owned by whoever takes it
        std::string error;
    };
    // With `pack`, packs the pixels unless `wanted` is set by then: pixels a frame waits for go
    // as they are.
    static Decoded decodeFile(const std::string& fullPath, bool pack, const std::atomic<bool>& wanted);
    // Caches the texture of a decode begun by preload; null (and the logged error) if it failed.
    Texture* takePreloaded(const std::string& key, const std::string& path);
    void dropPreloads();

    std::map<std::string, Texture*> textures_;  // retained
    // Sprites name their pictures on every create: the name as given, to its texture,
    // spares resolving the path each time. Dropped when a texture goes or the lookups change.
    std::unordered_map<std::string, Texture*> named_;
    unsigned long namedGeneration_ = 0;
    struct Preload {
        ~Preload();
        DecodeJobs::Ticket job;
        std::atomic<bool> wanted{false};  // a texture waits for the pixels
        Decoded result{{}, "its decoding was dropped before it began"};  // the job's, until it is over
    };
    std::map<std::string, std::shared_ptr<Preload>> preloads_;  // by key, until addImage takes them
};

}  // namespace tp
