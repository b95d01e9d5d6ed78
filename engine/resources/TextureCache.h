// TextureCache: every picture file loaded once, shared by name.
//
// A picture packed onto an atlas is a region of the atlas's texture under its
// own file name, so code that names the file draws from the atlas unchanged.
#pragma once

#include <map>
#include <string>

#include "engine/base/Geometry.h"

namespace tp {

class Texture;

class TextureCache {
public:
    static TextureCache* getInstance();

    // The texture of a PNG or JPEG under the resource root, loaded on first
    // use. Null, with one logged error naming the file, when it is missing,
    // refused or not a picture.
    Texture* addImage(const std::string& path);
    // Makes `path` the region `pixels` of `atlas` (see Texture::createRegion),
    // unless a texture of that name is cached already (sprites may hold it).
    // False, with a logged error, when the region does not fit the atlas.
    bool addRegion(const std::string& path, Texture* atlas, const Rect& pixels);
    // The cached texture, or null; never loads.
    Texture* getTextureForKey(const std::string& path) const;
    // Reads every cached file again and has renderers upload it anew (the
    // drawing surface was re-created). A file that fails keeps its old pixels.
    void reloadAllTextures();
    void removeTexture(Texture* texture);
    void removeAll();
    std::size_t size() const { return textures_.size(); }

private:
    TextureCache() = default;
    ~TextureCache();
    static std::string keyFor(const std::string& path);

    std::map<std::string, Texture*> textures_;  // retained
};

}  // namespace tp
