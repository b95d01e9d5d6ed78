// Cut-out clipping: the stencil's pixels keep what was below, every other
// pixel gets the content; the stencil follows both nodes' transforms.
#include "engine/scene/ClippingNode.h"

#include <cmath>
#include <functional>

#include "engine/render/RenderTest.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LayerColor.h"

using namespace tp;

namespace {

// What a hole keeps of the background. Elsewhere black with alpha 191 leaves 255 - 191 = 64 of the
// green, the value of the next constant.
constexpr Rgba kGreen{0, 255, 0, 255};
// (0, 0, 0, 191) laid over green.
constexpr Rgba kDarkened{0, 64, 0, 255};
constexpr Color4F kStencilColour(0, 1, 0, 1);

// Visits the node as a root: no transform, full opacity and white tint, so that only the node's
// own settings shape the result.
void emit(Node* node, DrawList& list) { node->visit(list, AffineTransform::identity(), 255, Color3B::white()); }

void drawRect(DrawNode* stencil, Rect r) {
    const Vec2 corners[4] = {{r.minX(), r.minY()}, {r.maxX(), r.minY()}, {r.maxX(), r.maxY()}, {r.minX(), r.maxY()}};
    stencil->drawPolygon(corners, 4, kStencilColour, 0, kStencilColour);
}

// Inside 1, outside 0, too close to a slanted edge to say -1.
using Region = std::function<int(Vec2)>;

Region rects(std::vector<Rect> holes) {
    // The list is captured by copy, because the returned function is called after the argument is
    // gone. An empty list gives 0 everywhere, which the tests use for a picture without holes.
    return [holes](Vec2 p) {
        for (const Rect& r : holes)
            if (r.containsPoint(p)) return 1;
        return 0;
    };
}

// Draws a clipping node over a green screen and compares the picture with a region function that
// says, for a point, whether it should be a hole.
class ClippingNodeTest : public RenderTest {
protected:
    // The darkened screen of the tutorials over a green background.
    ClippingNode* overlay(DrawNode* stencil) {
        // The stencil may be null; the test of plain drawing relies on that.
        ClippingNode* clip = ClippingNode::create(stencil);
        clip->addChild(LayerColor::create(Color4B(0, 0, 0, 191), kSize, kSize));
        return clip;
    }
    void render(Node* clip) {
        DrawList list;
        // The background goes into the same list ahead of the node, since the holes are meant to
        // show what was drawn before.
        emit(LayerColor::create(Color4B(0, 255, 0, 255), kSize, kSize), list);
        emit(clip, list);
        drawAndSave(list);
    }
    // Every pixel: green where the region says hole, darkened elsewhere.
    void expectPicture(const Region& hole) {
        int wrong = 0;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const Vec2 centre(x + 0.5f, y + 0.5f);
                const int inside = hole(centre);
                // Points the region will not judge are skipped, as edge pixels there may be partly
                // covered.
                if (inside < 0) continue;
                const auto check = near(at(centre.x, centre.y), inside ? kGreen : kDarkened);
                // Only the first five wrong pixels are reported in full, to keep the log readable,
                // but wrong goes on counting all of them.
                if (!check && ++wrong <= 5) ADD_FAILURE() << "at (" << centre.x << ", " << centre.y << "): " << check.message();
            }
        }
        EXPECT_EQ(wrong, 0);
    }
};

TEST_F(ClippingNodeTest, TheStencilsPixelsAreLeftExactlyAsTheyWere) {
    struct Case {
        const char* what;
        std::function<void(DrawNode*)> shapes;
        Vec2 clipPosition, stencilPosition;
        Region hole;
    };
    // In the moved case the positions add up: 4 + 10 = 14 and 2 + 6 = 8 give the corner of the
    // expected hole. Taking only one of the two positions would put it elsewhere.
    const Case cases[] = {
        {"one rectangle", [](DrawNode* s) { drawRect(s, Rect(8, 8, 16, 32)); }, {}, {},
         rects({Rect(8, 8, 16, 32)})},
        {"two rectangles", [](DrawNode* s) { drawRect(s, Rect(8, 8, 16, 32)); drawRect(s, Rect(40, 44, 16, 12)); },
         {}, {}, rects({Rect(8, 8, 16, 32), Rect(40, 44, 16, 12)})},
        {"moved node and stencil", [](DrawNode* s) { drawRect(s, Rect(0, 0, 12, 12)); }, {4, 2}, {10, 6},
         rects({Rect(14, 8, 12, 12)})},
        {"circle of 100 points at the stencil's place",
         [](DrawNode* s) {
             std::vector<Vec2> points;
             // The step of 0.06283186 is a hundredth of a full turn, so the points close the
             // circle of radius 12 without repeating the first.
             for (int j = 0; j < 100; ++j)
                 points.emplace_back(12 * std::cos(j * 0.06283186f), 12 * std::sin(j * 0.06283186f));
             s->drawPolygon(points.data(), 100, kStencilColour, 0, kStencilColour);
         },
         {}, {32, 32},
         [](Vec2 p) {
             // The radius is 12; a band of one point to either side of it is left unjudged, since
             // a polygon's slanted edge covers pixels there in part.
             const float d = p.distance(Vec2(32, 32));
             return d < 11 ? 1 : d > 13 ? 0 : -1;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawNode* stencil = DrawNode::create();
        c.shapes(stencil);
        stencil->setPosition(c.stencilPosition);
        ClippingNode* clip = overlay(stencil);
        clip->setPosition(c.clipPosition);
        // The content layer moves with the node; keep it covering the picture.
        clip->getChildren()[0]->setPosition(Vec2() - c.clipPosition);
        render(clip);
        expectPicture(c.hole);
    }
}

TEST_F(ClippingNodeTest, EveryChildIsCutWhateverItsDepth) {
    DrawNode* stencil = DrawNode::create();
    drawRect(stencil, Rect(16, 16, 32, 32));
    ClippingNode* clip = overlay(stencil);
    // The depth of -1 puts the blue layer beneath the dark one, on the other side of the node
    // itself in drawing order.
    clip->addChild(LayerColor::create(Color4B(0, 0, 255, 255), kSize, kSize), -1);
    render(clip);
    EXPECT_TRUE(near(at(32, 32), kGreen)) << "the child below the node's own depth is cut too";
    // Black with alpha 191 leaves 64 of the blue and hides the green entirely, because the blue
    // layer is opaque.
    EXPECT_TRUE(near(at(4, 4), Rgba{0, 0, 64, 255})) << "outside, the dark layer over the blue child";
}

TEST_F(ClippingNodeTest, WithoutStencilShapesTheContentDrawsPlainly) {
    struct Case {
        const char* what;
        bool stencil, visibleStencil;
    };
    // The hidden stencil does have a shape, so this case shows that visibility alone is enough to
    // switch the cutting off.
    const Case cases[] = {{"no stencil", false, true}, {"empty stencil", true, true}, {"hidden stencil", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawNode* stencil = c.stencil ? DrawNode::create() : nullptr;
        if (stencil && !c.visibleStencil) {
            drawRect(stencil, Rect(8, 8, 16, 16));
            stencil->setVisible(false);
        }
        ClippingNode* clip = overlay(stencil);
        DrawList list;
        emit(clip, list);
        // The commands are checked on a list holding the clipping node alone; render below builds
        // its own list with the background.
        for (const DrawCommand& command : list.commands())
            EXPECT_EQ(command.kind, DrawCommand::Kind::Triangles) << "no offscreen group is needed";
        render(clip);
        expectPicture(rects({}));
    }
}

TEST_F(ClippingNodeTest, HolesAddedLaterAndAClearedStencilShowOnTheNextFrame) {
    DrawNode* stencil = DrawNode::create();
    drawRect(stencil, Rect(4, 4, 8, 8));
    ClippingNode* clip = overlay(stencil);
    render(clip);
    expectPicture(rects({Rect(4, 4, 8, 8)}));
    // The shape is added to a stencil that has already been drawn, and the same nodes are rendered
    // again, so nothing kept from the earlier frame may hide the new hole.
    drawRect(stencil, Rect(40, 40, 8, 8));
    render(clip);
    expectPicture(rects({Rect(4, 4, 8, 8), Rect(40, 40, 8, 8)}));
    stencil->clear();
    render(clip);
    expectPicture(rects({}));
}

TEST_F(ClippingNodeTest, TheStencilEntersAndLeavesWithTheNode) {
    DrawNode* first = DrawNode::create();
    DrawNode* second = DrawNode::create();
    ClippingNode* clip = ClippingNode::create(first);
    EXPECT_FALSE(first->isRunning());
    clip->onEnter();
    EXPECT_TRUE(first->isRunning());
    // The swap happens while the node is running, so it must take the old stencil out and bring
    // the new one in at once, with no further onEnter.
    clip->setStencil(second);
    EXPECT_FALSE(first->isRunning()) << "a replaced stencil leaves";
    EXPECT_TRUE(second->isRunning());
    clip->onExit();
    EXPECT_FALSE(second->isRunning());
    clip->setStencil(nullptr);
    EXPECT_EQ(clip->getStencil(), nullptr);
}

}  // namespace
