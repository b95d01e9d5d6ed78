// The fall law of falling pieces as frame tables: drop times of heights, the
// accelerated drop move, the landing hop, the shifted texture window of the
// appear slide (read back as pixels too), and copies of both actions.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Classes/board/KTDropAppear.h"
#include "Classes/board/KTDropMoveTo.h"
#include "Classes/board/KTDropTime.h"
#include "engine/actions/Sequence.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/DrawList.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"
#include "support/RunProgram.h"

namespace {

// One fixed step for every test, so frame n in the tables means n/60 s after the action began:
// frame 6 is 0.1 s, frame 24 is 0.4 s.
constexpr float kFrame = 1.0f / 60;

class DropActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        tp::Director::getInstance()->reset();
        // The sink captures this fixture, so TearDown has to take it off before the fixture is
        // destroyed.
        tp::setLogSink([this](tp::LogLevel level, const std::string& line) {
            if (level == tp::LogLevel::Error) errors.push_back(line);
        });
    }
    // Undoes running() node by node, then clears the director and the autorelease pool. The sink
    // goes last, so an error logged during this clean-up still lands in a live vector.
    void TearDown() override {
        for (tp::Node* node : nodes_) {
            node->onExit();
            node->cleanup();
            node->release();
        }
        tp::Director::getInstance()->reset();
        tp::AutoreleasePool::current().drain();
        tp::setLogSink(nullptr);
    }
    // A node whose actions run (a node that is not running starts them paused).
    template <typename T>
    T* running(T* node) {
        // These nodes get no parent to hold them; this reference keeps them alive between frames,
        // and TearDown gives it back.
        node->retain();
        node->onEnter();
        nodes_.push_back(node);
        return node;
    }
    // Callers pass the difference between two frame numbers, so a count of 0 simply runs nothing.
    void frames(int count) {
        for (int i = 0; i < count; ++i) tp::Director::getInstance()->mainLoop(kFrame);
    }
    // A 70 x 76 picture: the top half of its rows red, the bottom half blue.
    static tp::Texture* pieceTexture() {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 70, 76, 32, SDL_PIXELFORMAT_RGBA32);
        // Two bands of 38 rows make up the 76 without a gap or overlap. Row 0 of a surface is its
        // top row, so red ends up above blue.
        SDL_Rect top{0, 0, 70, 38}, bottom{0, 38, 70, 38};
        SDL_FillRect(s, &top, SDL_MapRGBA(s->format, 255, 0, 0, 255));
        SDL_FillRect(s, &bottom, SDL_MapRGBA(s->format, 0, 0, 255, 255));
        tp::Texture* texture = tp::Texture::createWithSurface(s);
        // A null texture is handed on as it is; the tests assert on it before using it.
        if (texture) texture->setAliased(true);
        return texture;
    }

    // Holds error-level lines only; lower levels are dropped. Tests check the exact count, so an
    // unexpected error fails them as surely as a missing one.
    std::vector<std::string> errors;

private:
    std::vector<tp::Node*> nodes_;
};

TEST_F(DropActionsTest, DropTimeOfAHeightFollowsGravityFromTheStartSpeed) {
    struct Case {
        float speed, height, seconds;
    };
    // Height and speed count downwards. From h = v t + 500 t^2 follows t = (sqrt(v^2 + 2000 h) -
    // v) / 1000: for v = 0 and h = 76 that is sqrt(152000) / 1000 = 0.38987. The start speeds of
    // rows three and four are the speeds reached after one and two cells, so 0.38987 + 0.16149
    // gives the 0.55136 of the two-cell row.
    const Case cases[] = {
        {0, 76, 0.38987f},        // one cell from rest
        {0, 152, 0.55136f},       // two cells from rest
        {389.87f, 76, 0.16149f},  // the second cell of a fall
        {551.36f, 76, 0.12392f},  // the third
        {0, 0, 0},
        {-100, 0, 0.2f},          // thrown up at 100 points/s, back where it started
        {200, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(getDropTimeOfHeight(c.speed, c.height), c.seconds, 2e-5f) << c.speed << " " << c.height;
    }
    // A height of zero is an ordinary answer of 0 s, not an error, and so is a throw that comes
    // back to its start.
    EXPECT_TRUE(errors.empty());
}

TEST_F(DropActionsTest, AHeightThatIsNeverReachedIsLoggedAndTakesNoTime) {
    // Up at 100 points/s a body rises only 5 points.
    EXPECT_EQ(getDropTimeOfHeight(-100, -6), 0.0f);
    // From rest a body cannot get above its start: 0^2 + 2000 * -1 is negative and has no root.
    // The -6 above fails the same way, with 10000 - 12000.
    EXPECT_EQ(getDropTimeOfHeight(0, -1), 0.0f);
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(DropActionsTest, ADropMoveFallsAlongTheCurveAndLandsOnItsLastFrame) {
    struct Sample {
        int frame;
        float y;
    };
    struct Case {
        const char* what;
        float speed;
        tp::Vec2 from;
        float height;
        // Used only in the failure message. The check after the loop relies on the last sample
        // standing on this very frame.
        int lastFrame;
        std::vector<Sample> samples;
    };
    const Case cases[] = {
        // y = 500 - 500 t^2; 0.38987 s is 23.4 frames, so it lands on frame 24.
        {"one cell from rest", 0, {100, 500}, 76, 24, {{6, 495}, {12, 480}, {18, 455}, {23, 426.528f}, {24, 424}}},
        // y = 424 - (389.87 t + 500 t^2); 0.16149 s ends on frame 10.
        {"the next cell, already at speed", 389.87f, {100, 424}, 76, 10, {{5, 388.039f}, {10, 348}}},
        {"two cells from rest", 0, {35, 300}, 152, 34, {{30, 175}, {34, 148}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tp::Node* piece = running(tp::Node::create());
        piece->setPosition(c.from);
        // y points up, so falling means subtracting the height; x stays the same, which the
        // samples then check exactly.
        const tp::Vec2 to(c.from.x, c.from.y - c.height);
        piece->runAction(KTDropMoveTo::create(getDropTimeOfHeight(c.speed, c.height), c.speed, c.from, to));
        int frame = 0;
        for (const Sample& s : c.samples) {
            // Runs only the frames since the previous sample, so the samples of a case must be in
            // ascending order.
            frames(s.frame - frame);
            frame = s.frame;
            EXPECT_NEAR(piece->getPositionY(), s.y, 0.01f) << "frame " << s.frame;
            EXPECT_EQ(piece->getPositionX(), c.from.x) << "frame " << s.frame;
        }
        EXPECT_EQ(piece->getNumberOfRunningActions(), 0u) << "done on frame " << c.lastFrame;
        EXPECT_NEAR(piece->getPositionY(), to.y, 0.01f);
    }
    // And not a frame earlier.
    tp::Node* piece = running(tp::Node::create());
    // 23 frames are 0.3833 s, just short of 0.38987 s. The piece has fallen 73.47 of its 76 points
    // by then, so it is still about 2.5 above the end.
    piece->runAction(KTDropMoveTo::create(getDropTimeOfHeight(0, 76), 0, {0, 76}, {0, 0}));
    frames(23);
    EXPECT_EQ(piece->getNumberOfRunningActions(), 1u);
    EXPECT_GT(piece->getPositionY(), 1.0f);
}

TEST_F(DropActionsTest, TheLandingHopRisesFivePointsAndComesBackWithoutGoingBelow) {
    const tp::Vec2 p(210, 340);
    tp::Node* piece = running(tp::Node::create());
    piece->setPosition(p);
    // Start and end are the same point, so all movement comes from the upward start speed: the
    // height is 100 t - 500 t^2, which is 10 - 5 = 5 at 0.1 s and 20 - 20 = 0 at 0.2 s, frame 12.
    piece->runAction(KTDropMoveTo::create(0.2f, -100, p, p));
    float highest = p.y;
    for (int frame = 1; frame <= 12; ++frame) {
        frames(1);
        // Checked on every frame, the last included, so stepping past the landing time must not
        // push the piece under its cell. The margin only absorbs float rounding.
        EXPECT_GE(piece->getPositionY(), p.y - 1e-3f) << "frame " << frame;
        highest = std::max(highest, piece->getPositionY());
        if (frame == 6) {
            EXPECT_NEAR(piece->getPositionY(), p.y + 5, 1e-3f) << "the top at 0.1 s";
        }
    }
    EXPECT_NEAR(highest, p.y + 5, 1e-3f);
    EXPECT_NEAR(piece->getPositionY(), p.y, 1e-3f);
    EXPECT_EQ(piece->getPositionX(), p.x);
    EXPECT_EQ(piece->getNumberOfRunningActions(), 0u);
}

TEST_F(DropActionsTest, AnAppearLastsOneCellOfFallAndShiftsTheTextureWindow) {
    struct Sample {
        int frame;
        float windowY;  // origin.y of the texture rectangle
    };
    struct Case {
        const char* what;
        bool entering;
        float speed;
        float duration;
        std::vector<Sample> samples;
    };
    // The window starts at 76 - fallen when entering and at -fallen when leaving. At frame 5 and
    // 389.87 points/s the fall is 32.489 + 3.472 = 35.961, which gives 40.039 entering and -35.961
    // leaving. The first frame already counts as a full step: 76 - 500/3600 = 75.861.
    const Case cases[] = {
        {"entering from rest", true, 0, 0.38987f, {{1, 75.861f}, {6, 71}, {12, 56}, {18, 31}, {23, 2.528f}, {24, 0}}},
        {"entering at speed", true, 389.87f, 0.16149f, {{5, 40.039f}, {10, 0}}},
        {"entering two cells down", true, 551.36f, 0.12392f, {{8, 0}}},
        {"leaving from rest", false, 0, 0.38987f, {{6, -5}, {12, -20}, {24, -76}}},
        {"leaving at speed", false, 389.87f, 0.16149f, {{5, -35.961f}, {10, -76}}},
    };
    tp::Texture* texture = pieceTexture();
    ASSERT_NE(texture, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KTDropAppear* appear = KTDropAppear::create(c.entering, c.speed);
        EXPECT_NEAR(appear->getDuration(), c.duration, 2e-5f);
        // The board plans a new piece's path with appearTime: it must end with the action.
        EXPECT_EQ(appearTime(c.speed), appear->getDuration());
        tp::Sprite* piece = running(tp::Sprite::createWithTexture(texture));
        piece->setPosition(300, 600);
        piece->runAction(appear);
        int frame = 0;
        for (const Sample& s : c.samples) {
            frames(s.frame - frame);
            frame = s.frame;
            const tp::Rect rect = piece->getTextureRect();
            EXPECT_EQ(rect.origin.x, 0) << "frame " << s.frame;
            EXPECT_NEAR(rect.origin.y, s.windowY, 0.01f) << "frame " << s.frame;
            // The window keeps its full size even where it reaches past the picture; shrinking it
            // would change the size of the sprite.
            EXPECT_EQ(rect.size, tp::Size(70, 76)) << "frame " << s.frame;
            EXPECT_EQ(piece->getPosition(), tp::Vec2(300, 600)) << "the sprite itself never moves";
        }
        EXPECT_EQ(piece->getNumberOfRunningActions(), 0u);
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(DropActionsTest, ActionsWithoutATargetChangeNothing) {
    tp::Node* node = running(tp::Node::create());
    node->setPosition(50, 50);
    KTDropMoveTo* move = KTDropMoveTo::create(1, 0, {50, 50}, {50, 0});
    // This move is driven by hand and never given to a node to run, so the test holds its own
    // reference until the release below.
    move->retain();
    move->startWithTarget(node);
    // update takes the fraction of the duration; with a duration of 1 s, 0.5 is also 0.5 s, a fall
    // of 125. That lies beyond the end point at y = 0, so before its last step the move follows
    // the curve and not the end point.
    move->update(0.5f);
    EXPECT_NEAR(node->getPositionY(), 50 - 125, 1e-3f);
    move->stop();
    // Put back on purpose: if the stopped move still had its target, 0.8 would drop the node by
    // 320 points and the next check would see it.
    node->setPosition(50, 50);
    move->update(0.8f);
    EXPECT_EQ(node->getPosition(), tp::Vec2(50, 50));
    move->release();

    KTDropAppear* appear = KTDropAppear::create(true, 0);
    appear->update(0.5f);  // never started: no target at all
    // A plain node has no picture to slide: said once, then left alone.
    tp::Node* plain = running(tp::Node::create());
    plain->runAction(KTDropAppear::create(true, 0));
    // 30 frames outlast the 24 of the appear, so a message logged per frame would show up in the
    // count, and the action must have ended despite having nothing to slide.
    frames(30);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
}

TEST_F(DropActionsTest, CopiesRecomputeTheAppearDurationAndKeepTheDropParameters) {
    for (float speed : {0.0f, 389.87f, 551.36f}) {
        for (bool entering : {true, false}) {
            KTDropAppear* original = KTDropAppear::create(entering, speed);
            const float duration = original->getDuration();
            // A changed duration is not carried over: the copy derives its own from the speed.
            original->setDuration(3);
            KTDropAppear* copy = original->clone();
            ASSERT_NE(copy, nullptr);
            EXPECT_NE(copy, original);
            // Compared with the duration read before it was set to 3, so a copy that took over the
            // changed value fails here.
            EXPECT_FLOAT_EQ(copy->getDuration(), duration) << speed;
            EXPECT_EQ(copy->isEntering(), entering);
            EXPECT_EQ(copy->getStartSpeed(), speed);
        }
    }

    // Unlike the appear, this duration is a given parameter and is kept as it is. At 120 points/s,
    // 0.3 s covers only 81 of the 100 points, so the curve is sampled halfway, at frame 9, rather
    // than at the end.
    KTDropMoveTo* move = KTDropMoveTo::create(0.3f, 120, {10, 400}, {10, 300});
    KTDropMoveTo* copy = move->clone();
    EXPECT_FLOAT_EQ(copy->getDuration(), 0.3f);
    EXPECT_EQ(copy->getStartSpeed(), 120);
    EXPECT_EQ(copy->getStartPoint(), tp::Vec2(10, 400));
    EXPECT_EQ(copy->getEndPoint(), tp::Vec2(10, 300));
    // The copy drives another node along the same curve.
    tp::Node* first = running(tp::Node::create());
    tp::Node* second = running(tp::Node::create());
    first->runAction(move);
    second->runAction(copy);
    frames(9);
    EXPECT_NEAR(first->getPositionY(), 400 - (120 * 0.15f + 500 * 0.15f * 0.15f), 0.01f);
    EXPECT_EQ(second->getPosition(), first->getPosition());

    // Copies made through a sequence, as the refill's chains are copied.
    tp::Sequence* chain = tp::Sequence::create(KTDropAppear::create(true, 0), KTDropMoveTo::create(0.2f, -100, {}, {}));
    ASSERT_NE(chain, nullptr);
    // The sequence's copy has to add up the durations of its copied parts, the derived one of the
    // appear and the given one of the hop.
    EXPECT_NEAR(chain->clone()->getDuration(), 0.38987f + 0.2f, 2e-5f);
}

// --- the slide as drawn ----------------------------------------------------------------

struct Rgba {
    int r, g, b;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b; }
};
// Lets a failed colour comparison print the channels instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Rgba& c) {
    return out << "(" << c.r << "," << c.g << "," << c.b << ")";
}

class DropAppearPixelTest : public DropActionsTest {
protected:
    // Leaves a border round the 70 x 76 sprite centred at (40, 40): 5 pixels at each side, 2 above
    // and below.
    static constexpr int kSize = 80;
    void SetUp() override {
        DropActionsTest::SetUp();
        folder_ = makeTempFolder("drop");
        renderer_ = tp::SdlRenderer::createOffscreen(kSize, kSize);
        // A failure here skips the test body but not TearDown, which therefore copes with an empty
        // renderer and with no picture.
        ASSERT_TRUE(renderer_);
        // Design point (x, y up) is pixel (x, 80 - y).
        renderer_->setViewTransform(tp::AffineTransform{1, 0, 0, -1, 0, kSize});
    }
    void TearDown() override {
        if (picture_) SDL_FreeSurface(picture_);
        renderer_.reset();
        std::filesystem::remove_all(folder_);
        DropActionsTest::TearDown();
    }
    void draw(tp::Node* node) {
        tp::DrawList list;
        // Visits the node directly, with no parent transform, full opacity and no tint, so the
        // pixels depend on the sprite alone.
        node->visit(list, tp::AffineTransform::identity(), 255, tp::Color3B::white());
        renderer_->beginFrame(tp::Color4B(0, 0, 0, 255));
        renderer_->submit(list);
        // The counter gives every drawn frame of a test its own file.
        const std::string path = folder_ + "/frame" + std::to_string(saved_++) + ".png";
        ASSERT_TRUE(renderer_->savePng(path));
        renderer_->endFrame();
        if (picture_) SDL_FreeSurface(picture_);
        SDL_Surface* loaded = IMG_Load(path.c_str());
        ASSERT_NE(loaded, nullptr);
        // A fixed format lets at() rely on four bytes per pixel in the order red, green, blue,
        // alpha, whatever layout the PNG was loaded in.
        picture_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
    }
    Rgba at(int x, int y) const {
        // Point (40, 70) is read from row 80 - 70 = 10, byte 160 of that row. y must lie in 1 to
        // 80, as 0 would point past the last row. Rows are stepped by pitch because they may be
        // padded.
        const auto* p = static_cast<const uint8_t*>(picture_->pixels) + (kSize - y) * picture_->pitch + x * 4;
        return {p[0], p[1], p[2]};
    }

private:
    std::unique_ptr<tp::SdlRenderer> renderer_;
    std::string folder_;
    SDL_Surface* picture_ = nullptr;
    int saved_ = 0;
};

// kNothing is the colour draw() clears the frame to, so it means that no part of the sprite covers
// the pixel.
constexpr Rgba kRed{255, 0, 0}, kBlue{0, 0, 255}, kNothing{0, 0, 0};

TEST_F(DropAppearPixelTest, OnlyThePartOfThePictureInsideTheCellShows) {
    // The sprite covers x 5-75, y 2-78: its top 20 points are y 58-78.
    struct Sample {
        int frame;
        Rgba top, middle, bottom;  // at y 70, 45 and 10
    };
    struct Case {
        const char* what;
        bool entering;
        std::vector<Sample> samples;
    };
    // The three points lie 8, 33 and 68 rows below the top of the cell. Entering at frame 12 the
    // window starts at row 56, so they read rows 64 (blue), 89 and 124 (both past the picture).
    // Leaving, it starts at -20 and they read -12 (nothing), 13 (red) and 48 (blue).
    const Case cases[] = {
        // At frame 12 (20 points fallen) the picture's bottom 20 rows, blue, sit at the top of the cell.
        {"entering", true, {{1, kNothing, kNothing, kNothing}, {12, kBlue, kNothing, kNothing}, {24, kRed, kRed, kBlue}}},
        // Leaving, the picture has sunk 20 points: its top edge is at y 58.
        {"leaving", false, {{12, kNothing, kRed, kBlue}, {24, kNothing, kNothing, kNothing}}},
    };
    tp::Texture* texture = pieceTexture();
    ASSERT_NE(texture, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tp::Sprite* piece = running(tp::Sprite::createWithTexture(texture));
        piece->setPosition(40, 40);
        piece->runAction(KTDropAppear::create(c.entering, 0));
        int frame = 0;
        for (const Sample& s : c.samples) {
            frames(s.frame - frame);
            frame = s.frame;
            draw(piece);
            EXPECT_EQ(at(40, 70), s.top) << "frame " << s.frame;
            EXPECT_EQ(at(40, 45), s.middle) << "frame " << s.frame;
            EXPECT_EQ(at(40, 10), s.bottom) << "frame " << s.frame;
            // One point above the sprite's top edge at 78: a picture that was moved as a whole
            // instead of cut off at the cell would show here while entering.
            EXPECT_EQ(at(40, 79), kNothing) << "nothing above the cell, frame " << s.frame;
        }
    }
}

}  // namespace
