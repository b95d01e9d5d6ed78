#include "engine/resources/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>  // IMG_Init, so the decoders are ready before worker threads use them

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/resources/DecodeJobs.h"
#include "engine/resources/FileUtils.h"

namespace tp {

namespace {

// Reads a picture file again for a texture whose pixels a renderer dropped.
SDL_Surface* readPixels(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!FileUtils::getInstance()->readFile(path, bytes, error)) {
        logError("TextureCache: cannot read \"%s\" again: %s", path.c_str(), error.c_str());
        return nullptr;
    }
    return Texture::decode(bytes.data(), bytes.size(), path);
}

}  // namespace

TextureCache* TextureCache::getInstance() {
    static TextureCache* cache = [] {
        Texture::setPixelReader(readPixels);
        return new TextureCache;  // outlives the nodes freed at exit
    }();
    return cache;
}

TextureCache::~TextureCache() { removeAll(); }

TextureCache::Preload::~Preload() {
    // Pixels nobody took: the preload was dropped, or its texture went before it drew.
    if (result.pixels.surface) SDL_FreeSurface(result.pixels.surface);
}

TextureCache::Decoded TextureCache::decodeFile(const std::string& fullPath, bool pack, const std::atomic<bool>& wanted) {
    // Runs as a decode job: it reads the file by its resolved path (FileUtils may change under it)
    // and decodes, and leaves logging to the main thread.
    Decoded out;
    std::ifstream file(fullPath, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!file && !file.eof()) {
        out.error = "cannot read the file";
        return out;
    }
    SDL_RWops* stream = bytes.empty() ? nullptr : SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* surface = stream ? IMG_Load_RW(stream, 1) : nullptr;
    if (surface && surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        surface = rgba;
    }
    if (!surface) {
        out.error = std::string("not a readable PNG or JPEG picture (") + IMG_GetError() + ")";
        return out;
    }
    // Nobody waits for it yet, and it may wait seconds for the screen that draws it: packed, it
    // costs a fraction. Pixels a frame waits for are not held up by the packing.
    if (pack && !wanted.load()) out.pixels.packed = PackedPixels::pack(surface);
    if (out.pixels.packed) {
        SDL_FreeSurface(surface);
    } else {
        out.pixels.surface = surface;
    }
    return out;
}

void TextureCache::preload(const std::vector<std::string>& paths, Wait wait) {
    static const bool decoders = (IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG), true);
    (void)decoders;
    for (const std::string& path : paths) {
        const std::string key = keyFor(path);
        // Names that are no file (a sheet's frame) are left to whoever asks for them.
        std::error_code missing;
        if (textures_.count(key) || preloads_.count(key) || !std::filesystem::is_regular_file(key, missing)) continue;
        auto preload = std::make_shared<Preload>();
        const bool pack = wait == Wait::Long;
        preload->job = DecodeJobs::getInstance()->post(
            [preload, key, pack] { preload->result = decodeFile(key, pack, preload->wanted); });
        preloads_[key] = preload;
    }
}

namespace {

// The size a PNG's header gives, so a texture can exist before its pixels; false for anything else.
bool pngSize(const std::string& fullPath, int& width, int& height) {
    std::ifstream file(fullPath, std::ios::binary);
    unsigned char head[24] = {};
    if (!file.read(reinterpret_cast<char*>(head), sizeof head)) return false;
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) return false;
    auto be32 = [&](int at) { return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3]; };
    width = be32(16);
    height = be32(20);
    return width > 0 && height > 0;
}

}  // namespace

Texture* TextureCache::takePreloaded(const std::string& key, const std::string& path) {
    auto found = preloads_.find(key);
    std::shared_ptr<Preload> preload = found->second;
    preloads_.erase(found);
    auto take = [preload, path](bool wanted) -> Texture::DecodedPixels {
        // A texture that goes before it is drawn takes its decode off the queue.
        if (!wanted) DecodeJobs::getInstance()->cancel(preload->job);
        preload->wanted = wanted;
        DecodeJobs::getInstance()->wait(preload->job);
        Texture::DecodedPixels pixels = std::move(preload->result.pixels);  // the texture owns them now
        preload->result.pixels = Texture::DecodedPixels();
        if (!pixels.surface && !pixels.packed && wanted)
            logError("TextureCache: cannot load \"%s\": %s", path.c_str(), preload->result.error.c_str());
        return pixels;
    };
    // A PNG's texture exists at once and waits for its pixels only when something needs them.
    Texture* texture = nullptr;
    int width = 0, height = 0;
    if (pngSize(key, width, height)) {
        texture = Texture::createPending(width, height, take);
    } else {
        texture = Texture::createWithPixels(take(true));
    }
    if (!texture) return nullptr;
    texture->retain();
    texture->setPath(path);
    textures_[key] = texture;
    return texture;
}

void TextureCache::dropPreloads() {
    DecodeJobs* jobs = DecodeJobs::getInstance();
    for (auto& entry : preloads_) {
        jobs->cancel(entry.second->job);
        jobs->wait(entry.second->job);
    }
    preloads_.clear();
}

std::string TextureCache::keyFor(const std::string& path) {
    std::string full, error;
    return FileUtils::getInstance()->resolve(path, full, error) ? full : path;
}

Texture* TextureCache::addImage(const std::string& path) {
    const unsigned long generation = FileUtils::getInstance()->getLookupGeneration();
    if (namedGeneration_ != generation) {
        named_.clear();
        namedGeneration_ = generation;
    }
    auto named = named_.find(path);
    if (named != named_.end()) return named->second;
    Texture* texture = addImageByKey(keyFor(path), path);
    if (texture) named_.emplace(path, texture);
    return texture;
}

Texture* TextureCache::addImageByKey(const std::string& key, const std::string& path) {
    auto found = textures_.find(key);
    if (found != textures_.end()) return found->second;
    if (preloads_.count(key)) return takePreloaded(key, path);

    std::vector<uint8_t> bytes;
    std::string error;
    if (!FileUtils::getInstance()->readFile(path, bytes, error)) {
        logError("TextureCache: cannot load \"%s\": %s", path.c_str(), error.c_str());
        return nullptr;
    }
    Texture* texture = Texture::createWithImageData(bytes.data(), bytes.size(), path);
    if (!texture) return nullptr;  // the decoder logged the file's name
    texture->retain();
    texture->setPath(path);
    textures_[key] = texture;
    return texture;
}

bool TextureCache::addRegion(const std::string& path, Texture* atlas, const Rect& pixels, const Rect& visible) {
    const std::string key = keyFor(path);
    if (textures_.count(key)) return true;
    Texture* region = Texture::createRegion(atlas, pixels);
    if (!region) return false;
    if (visible.size.width > 0 && visible.size.height > 0 && !region->setVisibleRect(visible))
        logError("TextureCache: the visible part of %s lies outside it; it is drawn whole", path.c_str());
    region->retain();
    region->setPath(path);
    textures_[key] = region;
    return true;
}

Texture* TextureCache::getTextureForKey(const std::string& path) const {
    auto found = textures_.find(keyFor(path));
    return found == textures_.end() ? nullptr : found->second;
}

void TextureCache::reloadAllTextures() {
    for (auto& entry : textures_) {
        Texture* texture = entry.second;
        if (texture->isRegion()) continue;  // its atlas is reloaded
        std::vector<uint8_t> bytes;
        std::string error;
        SDL_Surface* fresh = nullptr;
        if (FileUtils::getInstance()->readFile(texture->getPath(), bytes, error)) {
            fresh = Texture::decode(bytes.data(), bytes.size(), texture->getPath());
        } else {
            logError("TextureCache: cannot reload \"%s\": %s", texture->getPath().c_str(), error.c_str());
        }
        // Sprites hold the old object, so it keeps its identity and takes the new pixels.
        if (!fresh || !texture->replaceSurface(fresh)) {
            texture->invalidate();
        }
    }
}

bool TextureCache::peekSize(const std::string& path, int& width, int& height) const {
    std::string full, error;
    return FileUtils::getInstance()->resolve(path, full, error) && pngSize(full, width, height);
}

int TextureCache::release(const std::vector<std::string>& paths) {
    int released = 0;
    DecodeJobs* jobs = DecodeJobs::getInstance();
    for (const std::string& path : paths) {
        const std::string key = keyFor(path);
        auto preload = preloads_.find(key);
        if (preload != preloads_.end()) {
            jobs->cancel(preload->second->job);
            jobs->wait(preload->second->job);
            preloads_.erase(preload);
            ++released;
        }
        auto found = textures_.find(key);
        // Anything else holding it still shows it; it stays cached, found by name. A region
        // costs nothing of its own, and its name may have no file to load it from again.
        if (found == textures_.end() || found->second->referenceCount() > 1 || found->second->isRegion()) continue;
        removeTexture(found->second);
        ++released;
    }
    return released;
}

void TextureCache::removeTexture(Texture* texture) {
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second == texture) {
            named_.clear();
            it->second->release();
            textures_.erase(it);
            return;
        }
    }
}

void TextureCache::removeAll() {
    dropPreloads();
    named_.clear();
    for (auto& entry : textures_) entry.second->release();
    textures_.clear();
}

}  // namespace tp
