// TextureCache: every picture file loaded once, shared by name.
#pragma once

#include <map>
#include <string>

namespace tp {

class Texture;

class TextureCache {
public:
    static TextureCache* getInstance();

    // The texture of a PNG or JPEG under the resource root, loaded on first
    // use. Null, with one logged error naming the file, when it is missing,
    // refused or not a picture.
    Texture* addImage(const std::string& path);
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
