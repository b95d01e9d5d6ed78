// What nodes put in the draw list: batches, geometry and colours.
#include "engine/render/DrawList.h"

#include <gtest/gtest.h>

#include "engine/render/RenderTest.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/scene/SpriteBatchNode.h"

using namespace tp;

namespace {

// Starts with the identity transform, full opacity and white, so the vertices show the node's own
// values unaltered. It appends to the list, so a test that reuses one clears it in between.
void emit(Node* node, DrawList& list) { node->visit(list, AffineTransform::identity(), 255, Color3B::white()); }

class DrawListTest : public ::testing::Test {
protected:
    void SetUp() override {
        white_ = makeStripedTexture(4, 4, [](int) { return Rgba{255, 255, 255, 255}; });
        other_ = makeStripedTexture(2, 2, [](int) { return Rgba{255, 0, 0, 255}; });
        // The fixture holds a reference of its own to both textures until TearDown, however the
        // nodes using them come and go.
        white_->retain();
        other_->retain();
        setLogSink([this](LogLevel level, const std::string& line) {
            if (level == LogLevel::Error) errors_.push_back(line);
        });
    }
    void TearDown() override {
        // The sink captures this, so it is removed before the fixture goes away.
        setLogSink(nullptr);
        // The pool is drained while the fixture still holds the textures; its own references are
        // given up last.
        AutoreleasePool::current().drain();
        white_->release();
        other_->release();
    }
    Texture* white_ = nullptr;
    Texture* other_ = nullptr;
    std::vector<std::string> errors_;
};

TEST_F(DrawListTest, RunsOfOneTextureAndBlendShareABatch) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, BlendMode>> sprites;  // texture 0 = white, 1 = other
        std::size_t batches;
    };
    // Only neighbours can share a batch, since the drawing order must be kept: white, other, white
    // makes 3 batches although two sprites use the same texture.
    const Case cases[] = {
        {"three of one texture", {{0, BlendMode::Normal}, {0, BlendMode::Normal}, {0, BlendMode::Normal}}, 1},
        {"a texture change splits", {{0, BlendMode::Normal}, {1, BlendMode::Normal}, {0, BlendMode::Normal}}, 3},
        {"a blend change splits", {{0, BlendMode::Normal}, {0, BlendMode::Additive}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* root = Node::create();
        for (const auto& [which, blend] : c.sprites) {
            Sprite* sprite = Sprite::createWithTexture(which == 0 ? white_ : other_);
            sprite->setBlendMode(blend);
            root->addChild(sprite);
        }
        DrawList list;
        emit(root, list);
        ASSERT_EQ(list.commands().size(), c.batches);
        std::size_t indices = 0;
        for (const DrawCommand& command : list.commands()) indices += command.indexCount;
        // A sprite is two triangles, 6 indices over 4 vertices, however the batches are cut. Three
        // sprites make 18 indices and 12 vertices in all.
        EXPECT_EQ(indices, 6 * c.sprites.size());
        EXPECT_EQ(list.vertices().size(), 4 * c.sprites.size());
    }
}

TEST_F(DrawListTest, ASpriteQuadFollowsPositionAnchorScaleAndTint) {
    // The 4 by 2 rectangle scaled by 2 covers 8 by 4 around (100, 50): x runs from 100 - 4 = 96 to
    // 104 and y from 50 - 2 = 48 to 52.
    Sprite* sprite = Sprite::createWithTexture(white_, Rect(0, 0, 4, 2));
    sprite->setPosition(100, 50);
    sprite->setScale(2);
    sprite->setColor(Color3B(10, 20, 30));
    sprite->setOpacity(40);
    DrawList list;
    emit(sprite, list);
    ASSERT_EQ(list.vertices().size(), 4u);
    const Vertex* v = list.vertices().data();
    // Bottom-left, bottom-right, top-right, top-left around the centre (100, 50).
    EXPECT_EQ(v[0].position, Vec2(96, 48));
    EXPECT_EQ(v[2].position, Vec2(104, 52));
    // Texture rows count down: the bottom edge samples v = 0.5 of a 4-row texture.
    EXPECT_EQ(v[0].texCoord, Vec2(0, 0.5f));
    EXPECT_EQ(v[2].texCoord, Vec2(1, 0));
    // Tint and opacity travel in the vertex colour, with the opacity as alpha.
    EXPECT_EQ(v[1].color, Color4B(10, 20, 30, 40));
}

TEST_F(DrawListTest, SpritesWithNothingToShowEmitNothing) {
    // Four ways to show nothing: no texture, a rectangle starting at row 4 of a 4-row texture, a
    // rectangle of zero width, and a hidden sprite.
    Sprite* bare = Sprite::create();
    Sprite* outside = Sprite::createWithTexture(white_, Rect(0, 4, 4, 4));
    Sprite* empty = Sprite::createWithTexture(white_, Rect(0, 0, 0, 4));
    Sprite* hidden = Sprite::createWithTexture(white_);
    hidden->setVisible(false);
    DrawList list;
    for (Sprite* sprite : {bare, outside, empty, hidden}) emit(sprite, list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(bare->getContentSize(), Size(0, 0));
    // Once given a texture the bare sprite shows all of it.
    bare->setTexture(white_);
    EXPECT_EQ(bare->getContentSize(), Size(4, 4));
    emit(bare, list);
    EXPECT_EQ(list.vertices().size(), 4u);
}

TEST_F(DrawListTest, ALayerColourFillsItsBoxFromItsOriginWithItsColourAndOpacity) {
    LayerColor* layer = LayerColor::create(Color4B(0, 0, 0, 191), 1920, 1136);
    layer->setPosition(-700, 0);
    Node* parent = Node::create();
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    parent->addChild(layer);
    DrawList list;
    emit(parent, list);
    ASSERT_EQ(list.vertices().size(), 4u);
    EXPECT_EQ(list.vertices()[0].position, Vec2(-700, 0));
    // The box grows from the layer's position, not around it: -700 + 1920 = 1220.
    EXPECT_EQ(list.vertices()[2].position, Vec2(1220, 1136));
    // The parent's opacity scales the layer's own in whole numbers: 191 * 128 / 255 = 95.
    EXPECT_EQ(list.vertices()[0].color, Color4B(0, 0, 0, 191 * 128 / 255));
    // A solid fill has no texture, so the command carries null.
    EXPECT_EQ(list.commands()[0].texture, nullptr);

    layer->setColor(Color3B(240, 236, 225));
    layer->setOpacity(255);
    list.clear();
    // This visit starts at the layer with opacity 255, not at the parent, yet the alpha is 128.
    // The layer therefore keeps its parent's share itself: 255 * 128 / 255.
    emit(layer, list);
    EXPECT_EQ(list.vertices()[0].color, Color4B(240, 236, 225, 128));
}

TEST_F(DrawListTest, ADrawNodeFillsPolygonsAndDotsUntilCleared) {
    DrawNode* node = DrawNode::create();
    const Vec2 square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // With a border width of 0 only the fill is made: four corners give two triangles, 6 indices.
    node->drawPolygon(square, 4, Color4F(0, 1, 0, 1), 0, Color4F(0, 0, 0, 0));
    DrawList list;
    emit(node, list);
    ASSERT_EQ(list.commands().size(), 1u);
    EXPECT_EQ(list.commands()[0].indexCount, 6u);
    EXPECT_EQ(list.vertices()[0].color, Color4B(0, 255, 0, 255));

    // A border adds a band on each of the four edges; a dot is a fan of triangles.
    node->clear();
    node->drawPolygon(square, 4, Color4B(255, 0, 0, 255), 2, Color4F(0, 0, 1, 1));
    node->drawDot(Vec2(5, 5), 3, Color4F(1, 1, 1, 1));
    list.clear();
    emit(node, list);
    const std::size_t indices = list.commands()[0].indexCount;
    // The fill takes 6 indices and four border bands 4 * 6 = 24, so anything above 30 belongs to
    // the dot.
    EXPECT_GT(indices, 6u + 4 * 6u);
    // Looks for a vertex at distance 3 from the dot's centre. The square's corners are about 7.07
    // away and cannot be mistaken for it.
    bool dotReachesItsRadius = false;
    for (const Vertex& v : list.vertices())
        if (std::fabs(v.position.distance(Vec2(5, 5)) - 3) < 1e-4f) dotReachesItsRadius = true;
    EXPECT_TRUE(dotReachesItsRadius);

    // The opacity has to act on shapes drawn before it was set.
    node->setOpacity(0);
    list.clear();
    emit(node, list);
    for (const Vertex& v : list.vertices()) EXPECT_EQ(v.color.a, 0);

    node->clear();
    list.clear();
    emit(node, list);
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(node->isEmpty());

    node->drawPolygon(square, 2, Color4F(), 0, Color4F());
    EXPECT_TRUE(node->isEmpty());
    // Two points make no polygon: the call adds nothing and logs one error. The count also shows
    // that the valid calls above logged none.
    EXPECT_EQ(errors_.size(), 1u);
}

TEST_F(DrawListTest, BadTrianglesAndUnmatchedGroupsAreRefusedAndLogged) {
    DrawList list;
    const Vertex v[3] = {};
    // Index 3 is one past the last of the three vertices.
    const uint32_t outOfRange[3] = {0, 1, 3};
    // Four indices are not a whole number of triangles; the call is refused outright, including
    // the complete triangle at its start.
    const uint32_t partial[4] = {0, 1, 2, 0};
    list.addTriangles(nullptr, v, 3, outOfRange, 3);
    list.addTriangles(nullptr, v, 3, partial, 4);
    list.popTarget();
    list.popClip();
    EXPECT_TRUE(list.empty());
    // One error for each of the two bad triangle calls and the two pops without a push.
    EXPECT_EQ(errors_.size(), 4u);
}

TEST_F(DrawListTest, PunchOutCopiesTheShapesAsTransparentReplacements) {
    DrawList shapes;
    addSolidQuad(shapes, Rect(1, 2, 3, 4), Color4B(0, 255, 0, 255));
    DrawList list;
    list.pushTarget();
    list.punchOut(shapes);
    list.popTarget(0.25f);
    // Push, punched shape, pop.
    ASSERT_EQ(list.commands().size(), 3u);
    // Replace writes the transparent colour over what is there. Blended normally, a colour with
    // alpha 0 would change nothing, so both the mode and the zeroed vertices matter.
    EXPECT_EQ(list.commands()[1].blend, BlendMode::Replace);
    EXPECT_EQ(list.commands()[1].indexCount, 6u);
    EXPECT_EQ(list.commands()[2].kind, DrawCommand::Kind::PopTarget);
    EXPECT_FLOAT_EQ(list.commands()[2].alpha, 0.25f);
    for (const Vertex& vertex : list.vertices()) EXPECT_EQ(vertex.color, Color4B(0, 0, 0, 0));
    EXPECT_EQ(list.openTargets(), 0);
}

TEST_F(DrawListTest, ABatchNodeDrawsItsSpritesInOneRunAndFlagsAStranger) {
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(white_, 81);
    ASSERT_NE(batch, nullptr);
    for (int i = 0; i < 3; ++i) batch->addChild(Sprite::createWithTexture(batch->getTexture(), Rect(0, 0, 2, 2)), i);
    DrawList list;
    emit(batch, list);
    EXPECT_EQ(list.commands().size(), 1u);
    EXPECT_TRUE(errors_.empty());

    // This sprite's texture differs from the batch's, which costs one logged error, but it stays a
    // child.
    batch->addChild(Sprite::createWithTexture(other_), 5, 77);
    EXPECT_EQ(errors_.size(), 1u);
    EXPECT_NE(batch->getChildByTag(77), nullptr) << "still drawn, only logged";
    EXPECT_EQ(SpriteBatchNode::createWithTexture(nullptr), nullptr);
}

TEST_F(DrawListTest, ASpriteFrameSetsTextureRectangleAndSizeAndAPlainRectangleDropsIt) {
    SpriteFrame* frame = SpriteFrame::create(other_, Rect(0, 0, 1, 2), true, Vec2(1, 0), Size(3, 3));
    Sprite* sprite = Sprite::createWithTexture(white_);
    sprite->setDisplayFrame(frame);
    EXPECT_EQ(sprite->getTexture(), other_);
    EXPECT_TRUE(sprite->isTextureRectRotated());
    // The size is the frame's full 3 by 3, not the 1 by 2 rectangle cut from the texture.
    EXPECT_EQ(sprite->getContentSize(), Size(3, 3));
    EXPECT_TRUE(sprite->isFrameDisplayed(frame));
    // Letting go of the old frame before holding the new one could destroy it here, since both are
    // the same object.
    sprite->setDisplayFrame(frame);  // the same frame again keeps it alive
    EXPECT_TRUE(sprite->isFrameDisplayed(frame));

    // A plain rectangle ends the link to the frame, so its rotation goes and the size becomes the
    // rectangle's own 2 by 1.
    sprite->setTextureRect(Rect(0, 1, 2, 1));
    EXPECT_FALSE(sprite->isFrameDisplayed(frame));
    EXPECT_FALSE(sprite->isTextureRectRotated());
    EXPECT_EQ(sprite->getContentSize(), Size(2, 1));
}

}  // namespace
