// GridObjectArray: the floating score label, the combo pictures, the line
// effect's sprite and the sounds that must not overlap (line blast, jelly).
#include "Classes/board/BoardSprites.h"
#include "Classes/board/GridObjectArray.h"
#include "Classes/data/PlayData.h"
#include "Classes/shell/DesignSize.h"
#include "Classes/shell/KTSound.h"
#include "Classes/shell/Localized.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/Sprite.h"

namespace {

// The row is a piece code divided by 100, so code 203 takes row 2, {242, 80, 0}. showScoreLabel
// reads the table without a range check, so a new colour needs its row here.
const tp::Color3B kScoreColors[kColorCount] = {
    {204, 69, 212}, {148, 229, 77}, {242, 80, 0}, {91, 200, 252}, {254, 81, 63}, {230, 216, 25},
};
// The index is combo - 4: a combo of 4 shows the first picture and 6 the last.
const char* const kComboFrames[3] = {"cool.png", "awsome.png", "amazing.png"};

}  // namespace

void GridObjectArray::playSound(const std::string& file) const {
    KTSound::playEffect(playData, file);
}

// The points reach the score at once; only the label can wait. With a score frame open they are
// gathered there and endScoreFrame shows the sum, otherwise each gain gets its own label.
void GridObjectArray::addScore(int code, int points, tp::Vec2 point) {
    if (points < 0) {
        tp::logError("GridObjectArray: %d points would lower the score; none added", points);
        return;
    }
    score += points;
    // Nothing gained shows no label; the digit atlas has no sign either.
    if (points == 0) return;
    // Blockers and bombs take a colour at random, drawn even for a gathered label so the
    // level's generator gives the same pieces whether labels gather or not.
    int index = code / 100;
    if (index < 0 || index >= kColorCount) index = static_cast<int>(random_.next() % kColorCount);
    if (!scoreFrames_.empty()) {
        ScoreFrame& frame = scoreFrames_.back();
        frame.points += points;
        // The first gain in a frame fixes the label's colour and later ones only add points: 60
        // and then 40 end as a single 100 in the colour of the 60.
        if (frame.colorIndex < 0) frame.colorIndex = index;
    } else {
        showScoreLabel(index, points, point);
    }
    hudShowScore();
}

// colorIndex must lie from 0 to kColorCount - 1, which addScore ensures before it calls here or
// stores the index in a frame. Without a grid layer only the label is lost, as the score has
// already been counted.
void GridObjectArray::showScoreLabel(int colorIndex, int points, tp::Vec2 point) {
    if (!gridLayer) return;
    tp::LabelAtlas* label = tp::LabelAtlas::create(std::to_string(points), "UI/labelatlas1.png", 33, 47, 47);
    if (!label) return;
    label->setScale(0.5f);
    label->setAnchorPoint(tp::Vec2(0.5f, 0.5f));
    label->setPosition(point);
    label->setColor(kScoreColors[colorIndex]);
    gridLayer->addChild(label, 99);
    // The spawn lasts as long as its longer part, the 0.8 s rise, so with the fade the label lives
    // 1.0 s and then removes itself.
    label->runAction(tp::Sequence::create(
        tp::Spawn::create(tp::ScaleTo::create(0.2f, 0.8f), tp::MoveBy::create(0.8f, tp::Vec2(0, 40))),
        tp::FadeOut::create(0.2f), tp::RemoveSelf::create()));
}

// Frames nest, and addScore feeds the innermost one only. Each begin needs its own endScoreFrame,
// or later gains stay gathered and no label appears.
void GridObjectArray::beginScoreFrame(tp::Vec2 at) {
    ScoreFrame frame;
    frame.at = at;
    scoreFrames_.push_back(frame);
}

// Opens a frame only when none is open, so an effect inside a larger one adds to that sum. Only a
// caller that got true may call endScoreFrame; after false it would close the outer frame.
bool GridObjectArray::beginEffectScore(tp::Vec2 at) {
    if (!scoreFrames_.empty()) return false;
    beginScoreFrame(at);
    return true;
}

void GridObjectArray::endScoreFrame() {
    if (scoreFrames_.empty()) return;
    // Copied, not referenced, because the pop destroys the element. Points above 0 also mean that
    // addScore has set a colour, so the index is valid.
    const ScoreFrame frame = scoreFrames_.back();
    scoreFrames_.pop_back();
    if (frame.points > 0) showScoreLabel(frame.colorIndex, frame.points, frame.at);
}

void GridObjectArray::addCombo() {
    ++combo;
    if (combo < 4 || combo > 6 || levelFinished || reducedMotion()) return;
    // Praise waits for earlier praise still on the layer: with the pictures for 4 and 5 both
    // there, the one for 6 starts after 0.8 + 0.5 = 1.3 s.
    float delay = 0;
    if (gridLayer->getChildByTag(kComboTags[0])) delay += 0.8f;
    if (gridLayer->getChildByTag(kComboTags[1])) delay += 0.5f;
    tp::Sprite* praise = BoardSprites::fromFrame(localizedFrameName(kComboFrames[combo - 4]));
    praise->setPosition(kDesignCentreX, 610);
    praise->setScale(0.4f);
    // Hidden until the delay is over, or it would stand at its small starting scale over the
    // earlier picture.
    praise->setVisible(false);
    gridLayer->addChild(praise, 9999, kComboTags[combo - 4]);
    // Both inner sequences last 0.92 s (0.12 + 0.6 + 0.2 and 0.16 + 0.56 + 0.2); keep them equal
    // when retiming, so that fade and growth end together.
    praise->runAction(tp::Sequence::create(
        tp::DelayTime::create(delay), tp::Show::create(),
        tp::Spawn::create(tp::Sequence::create(tp::FadeIn::create(0.12f), tp::DelayTime::create(0.6f),
                                               tp::FadeOut::create(0.2f)),
                          tp::Sequence::create(tp::ScaleTo::create(0.16f, 0.83f), tp::ScaleTo::create(0.56f, 0.85f),
                                               tp::ScaleTo::create(0.2f, 1.0f))),
        tp::RemoveSelf::create()));
}

void GridObjectArray::playOneLineSfx(bool row, GridObject* cell) {
    if (!cell) return;
    tp::Sprite* line = BoardSprites::fromFrame("1line.png");
    line->setPosition(cell->tilePosition());
    line->setScale(0);
    if (!row) line->setRotation(90);
    gridLayer->addChild(line, 7);  // over the pieces (5), with the other effects
    line->runAction(tp::Sequence::create(
        tp::Spawn::create(tp::ScaleTo::create(0.3f, 2.0f, 1.0f),
                          tp::Sequence::create(tp::FadeIn::create(0.21f), tp::FadeOut::create(0.09f))),
        tp::RemoveSelf::create()));
}

// Several lines blasting together sound once: while the flag is set, further calls return
// silently.
void GridObjectArray::playOneLineSound() {
    if (isPlayingLineSfx) return;
    isPlayingLineSfx = true;
    playSound("sfx/line_blast1.mp3");
    scheduleOnce([this](float) { recoverOneLineSfx(); }, 0.8f, "recoverOneLineSfx");
}

void GridObjectArray::recoverOneLineSfx() { isPlayingLineSfx = false; }

void GridObjectArray::recoverJellySfx() { isPlayingJellySfx = false; }

void GridObjectArray::objectLandSound() {
    // This draws from the same generator as the random label colours in addScore, so an added or
    // dropped call shifts every later draw. A draw of 14 gives 14 % 4 + 1 = 3, candy_land3.mp3.
    playSound("sfx/candy_land" + std::to_string(random_.next() % 4 + 1) + ".mp3");
}
