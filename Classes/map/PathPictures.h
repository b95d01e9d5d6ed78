// PathPictures: the ten road pictures of the map, holding pixels only near the
// part of the road in view. Each picture is a sprite sized from its file's
// header; its texture is decoded ahead (DecodeJobs) once the picture comes
// within kLoadMargin of the view, and let go (the cache frees it and the
// renderer its upload) once it is farther than kKeepMargin. A picture drawn
// before its decode is over waits for it, so the road never shows a gap.
//
// Map points: y up from the bottom of the lowest picture (path_10), as in PathLayer.
#pragma once

#include <string>
#include <vector>

namespace tp {
class Node;
class Sprite;
}  // namespace tp

class PathPictures {
public:
    static constexpr int kCount = 10;
    static constexpr float kLoadMargin = 600;   // points beyond the view where decoding starts
    static constexpr float kKeepMargin = 1400;  // points beyond the view where a picture is let go

    // "textures/path/path_%02d.png" of n, 1 (the top of the road) to kCount.
    static std::string fileName(int n);
    // Every picture's file, for whoever lets them all go.
    static std::vector<std::string> fileNames();

    // Lays the pictures edge to edge, path_10 lowest, into `content`, holding no
    // pixels yet; a missing picture is logged and left out. Answers the road's height.
    float build(tp::Node* content);
    // The road's points from `bottom` to `top` are in view: loads the pictures near
    // them and lets go of the far ones.
    void keepNear(float bottom, float top);
    // Lets go of every picture (the map is going; a newer map keeps what it shows).
    void releaseAll();
    // Decodes ahead the pictures a map about to be built shows first, its view
    // spanning `bottom` to `top`; keepNear takes them, or lets them go.
    static void prepare(float bottom, float top);
    // The road's height from the files' headers alone.
    static float roadHeight();

    // What tests look at: the sprites, bottom first, and which hold a texture.
    const std::vector<tp::Sprite*>& sprites() const { return sprites_; }
    int loadedCount() const;

private:
    struct Slot {
        std::string file;
        float bottom = 0, top = 0;  // map points
    };
    // Each picture's place, from the files' headers; a picture whose header cannot be
    // read (missing, or no PNG) has height 0 and `readable` false.
    static std::vector<Slot> layout(std::vector<bool>* readable = nullptr);
    void load(std::size_t index);
    void letGo(std::size_t index);

    std::vector<Slot> slots_;
    std::vector<tp::Sprite*> sprites_;  // children of the content; the map holds them
    std::vector<bool> loaded_;
    bool settled_ = false;  // the first keepNear dropped the preloads it does not show
};
