// The headless driver's commands; see ScriptDriver.h.
#include "host/headless/ScriptDriver.h"

#include <json/json.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "Classes/board/GridObjectArray.h"
#include "Classes/board/LevelRandom.h"
#include "Classes/data/LevelCatalog.h"
#include "Classes/data/PlayData.h"
#include "Classes/game/GameScene.h"
#include "Classes/shell/StateReport.h"
#include "engine/director/Director.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Scene.h"
#include "host/common/HostLoop.h"

namespace {

// Everything from the first `#` on is dropped, even in the middle of a word: `load a#b.tmx` gives
// `load` and `a`. Without a `#`, find returns npos and substr keeps the whole line. Words split on
// white space and there is no quoting, so a path with a space in it arrives as two words.
std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line.substr(0, line.find('#')));
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The whole text must be a number: strtod stops at the `x` of `12x`, so the end check refuses it.
// strtod also reads `inf` and `nan`, which isfinite turns away. `value` is written even when the
// result is false.
bool parseNumber(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end && *end == '\0' && !text.empty() && std::isfinite(value);
}

// Base 10 is fixed, so `010` is ten and not octal eight. strtol clamps a number too large for a
// long instead of failing, so a caller that narrows the result must check its own upper limit
// first.
bool parseCount(const std::string& text, long& value) {
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return end && *end == '\0' && !text.empty() && value >= 0;
}

}  // namespace

// The default step holds `loop` by reference, as loop_ does, so the loop must outlive the driver.
ScriptDriver::ScriptDriver(HostLoop& loop, std::ostream& out, std::ostream& err)
    : loop_(loop), out_(out), err_(err), step_([&loop] {
          loop.frame(kFrame);
          // There is no window to close here, so the default step does not end a script early.
          return true;
      }) {}

// Replaces the default step entirely, so the new one has to run the loop's frame itself. It must
// be set before run(), whose commands call it through advance().
void ScriptDriver::setFrameStep(std::function<bool()> step) { step_ = std::move(step); }

// A script may end before `idle` has seen its last level running; the reference taken in
// startLevel() is then still held and is given back here.
ScriptDriver::~ScriptDriver() {
    if (startedScene_) startedScene_->release();
}

int ScriptDriver::run(std::istream& in) {
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        // Blank and comment lines count too, so the number in an error message matches the
        // script's own line.
        ++lineNumber;
        const std::vector<std::string> words = splitWords(line);
        if (words.empty()) continue;
        // A handler returns false both for a bad line and for `quit`; quit_ tells the two apart
        // and picks the exit code.
        if (!execute(words, lineNumber)) return quit_ ? 0 : 2;
        // The player closed the window the script plays in.
        if (closed_) return 0;
    }
    return 0;
}

// closed_ stays set once a step returns false, so the rest of a command that was under way runs no
// more frames, and run() stops after that command. An ended director stops the frames as well, but
// the script's later lines are still read.
void ScriptDriver::advance(int frames) {
    tp::Director* director = tp::Director::getInstance();
    for (int i = 0; i < frames && !director->isEnded() && !closed_; ++i) closed_ = !step_();
}

// The result is false so that a handler can report and stop in one statement, `return fail(...)`.
bool ScriptDriver::fail(int lineNumber, const std::string& message) {
    err_ << "script line " << lineNumber << ": " << message << std::endl;
    return false;
}

// The commands, in the order the README lists them; --help-commands prints this table.
const std::vector<ScriptDriver::Command>& ScriptDriver::commands() {
    // Built on the first call and constant from then on, so the pointer execute() keeps in
    // current_ stays valid.
    static const std::vector<Command> table{
        {"frames", "N", &ScriptDriver::runFrames, "advance the clock N frames of 1/60 s"},
        {"wait", "SECONDS", &ScriptDriver::runWait, "advance the clock SECONDS, in whole frames"},
        {"idle", "", &ScriptDriver::runIdle, "advance until the board is still and takes input (60 s at most)"},
        {"level", "N [seed S]", &ScriptDriver::startLevel,
         "build level N's game scene from `level/N.tmx` as the level detail dialog does; `seed` replaces the file's"},
        {"load", "PATH [seed S]", &ScriptDriver::startLevel,
         "the same from the TMX file at PATH (absolute or relative to the working folder: a file you chose, "
         "read where it stands, while asset names never leave `Resources/`; a loaded file is level 0: no lesson, "
         "nothing saved, and playing it again reads the file again)"},
        {"seeds", "S", &ScriptDriver::runSeeds,
         "boards the game builds itself from now on take seeds S, S+1, ... (0: the clock again); recordings use it"},
        {"down", "X Y", &ScriptDriver::runTouch, "the finger touches (X, Y) in design points (640 × 1136, y up)"},
        {"move", "X Y", &ScriptDriver::runTouch, "the finger moves to (X, Y)"},
        {"up", "X Y", &ScriptDriver::runTouch, "the finger lifts at (X, Y)"},
        {"tap", "X Y", &ScriptDriver::runTouch, "down, one frame, up"},
        {"swap", "ROW COL left|right|up|down", &ScriptDriver::swap, "drag 40 points from that cell's centre"},
        {"key", "back", &ScriptDriver::runKey, "the phone's back key"},
        {"state", "", &ScriptDriver::runState,
         "one JSON line: the screen, the text language (`language`), the open dialogs, the lesson step and the swap "
         "its hand shows (`teach`) or unlock guide (`guide`) on screen, the named widgets a finger can press "
         "(`buttons`, with their centres), on the map its open level buttons (`levels`, with their centres and "
         "stars), the sounds since the last `state`, and on a board its counters, all 81 cells and where they stand "
         "(`cellGeometry`)"},
        {"screenshot", "FILE.png", &ScriptDriver::runScreenshot, "render the running scene to a PNG"},
        {"quit", "", &ScriptDriver::runQuit, "exit 0"},
    };
    return table;
}

void ScriptDriver::printCommands(std::ostream& out) {
    out << "| command | effect |\n|---|---|\n";
    for (const Command& c : commands()) {
        std::string form = c.name;
        if (*c.arguments) form += std::string(" ") + c.arguments;
        // A bar inside a table cell must be escaped.
        for (std::size_t at = 0; (at = form.find('|', at)) != std::string::npos; at += 2) form.insert(at, "\\");
        out << "| `" << form << "` | " << c.help << " |\n";
    }
}

// `words` must hold at least one word; run() skips empty lines before it calls this.
bool ScriptDriver::execute(const std::vector<std::string>& words, int lineNumber) {
    for (const Command& c : commands()) {
        if (words[0] != c.name) continue;
        // Set before the handler runs, because usage() builds its message from it.
        current_ = &c;
        return (this->*c.handler)(words, lineNumber);
    }
    return fail(lineNumber, "unknown command \"" + words[0] + "\"");
}

// Only for handlers that execute() has called: before the first command current_ is null.
bool ScriptDriver::usage(int lineNumber) {
    std::string form = current_->name;
    if (*current_->arguments) form += std::string(" ") + current_->arguments;
    return fail(lineNumber, "usage: " + form);
}

bool ScriptDriver::runFrames(const std::vector<std::string>& words, int lineNumber) {
    long n = 0;
    // The limit is one hour, 3600 × 60 = 216000 frames, which also keeps the cast to int below in
    // range.
    if (words.size() != 2 || !parseCount(words[1], n) || n > 3600 * 60) return usage(lineNumber);
    advance(static_cast<int>(n));
    return true;
}

bool ScriptDriver::runWait(const std::vector<std::string>& words, int lineNumber) {
    double seconds = 0;
    if (words.size() != 2 || !parseNumber(words[1], seconds) || seconds < 0 || seconds > 3600)
        return usage(lineNumber);
    // Rounds to the nearest frame: 0.5 s is 30 frames, 0.01 s is 0.6 and becomes one frame, 0.008
    // s is 0.48 and becomes none.
    advance(static_cast<int>(std::lround(seconds * 60)));
    return true;
}

bool ScriptDriver::runIdle(const std::vector<std::string>& words, int lineNumber) {
    if (words.size() != 1) return usage(lineNumber);
    idle();
    return true;
}

bool ScriptDriver::runSeeds(const std::vector<std::string>& words, int lineNumber) {
    long first = 0;
    if (words.size() != 2 || !parseCount(words[1], first)) return usage(lineNumber);
    // Zero is a valid argument here, unlike the seed of `level` and `load`, which must be above
    // zero.
    LevelRandom::pinClockSeeds(first);
    return true;
}

bool ScriptDriver::runTouch(const std::vector<std::string>& words, int lineNumber) {
    double x = 0, y = 0;
    if (words.size() != 3 || !parseNumber(words[1], x) || !parseNumber(words[2], y)) return usage(lineNumber);
    const tp::Vec2 point(static_cast<float>(x), static_cast<float>(y));
    SingleFinger::Phase phase = SingleFinger::Phase::Down;
    // Any name that parse() does not know is played as a tap, so a new command given this handler
    // needs a case of its own.
    if (SingleFinger::parse(words[0], phase)) {
        loop_.touch(phase, point);
        return true;
    }
    // tap
    loop_.touch(SingleFinger::Phase::Down, point);
    // The game runs one frame with the finger down. No frame follows the lift; the script has to
    // ask for it.
    advance(1);
    loop_.touch(SingleFinger::Phase::Up, point);
    return true;
}

bool ScriptDriver::runKey(const std::vector<std::string>& words, int lineNumber) {
    if (words.size() != 2 || words[1] != "back") return usage(lineNumber);
    loop_.backKey();
    return true;
}

bool ScriptDriver::runState(const std::vector<std::string>& words, int lineNumber) {
    if (words.size() != 1) return usage(lineNumber);
    printState();
    return true;
}

bool ScriptDriver::runScreenshot(const std::vector<std::string>& words, int lineNumber) {
    if (words.size() != 2) return usage(lineNumber);
    return screenshot(words[1], lineNumber);
}

bool ScriptDriver::runQuit(const std::vector<std::string>&, int) {
    // Set before returning false, or run() would take it for a bad line and return 2.
    quit_ = true;
    return false;
}

bool ScriptDriver::startLevel(const std::vector<std::string>& words, int lineNumber) {
    const bool byNumber = words[0] == "level";
    const char* form = byNumber ? "usage: level N [seed S]" : "usage: load PATH [seed S]";
    long seed = 0;
    // Either two words or exactly four: `level 5` and `level 5 seed 7` pass, `level 5 seed` does
    // not. A seed of 0 stands for none given, so it cannot be asked for by name.
    if (words.size() != 2 && !(words.size() == 4 && words[2] == "seed" && parseCount(words[3], seed) && seed > 0))
        return fail(lineNumber, form);
    tp::Scene* scene = nullptr;
    if (byNumber) {
        long level = 0;
        if (!parseCount(words[1], level) || !LevelCatalog::isLevel(level)) return fail(lineNumber, form);
        scene = GameScene::createLevel(static_cast<int>(level), seed);
    } else {
        // A file stands for no level of the map: level 0 has no lesson and saves nothing,
        // whatever level an earlier command played.
        PlayData::data()->level = 0;
        // Both fields are written before the scene is built and are not put back here if the build
        // fails.
        PlayData::data()->levelFile = words[1];
        scene = GameScene::createFromFile(words[1], seed);
    }
    if (!scene) return fail(lineNumber, "cannot build a board from " + words[1]);
    tp::Director* director = tp::Director::getInstance();
    // The first level of a run may find no scene to replace, so it has to start the director
    // instead.
    if (director->getRunningScene()) {
        director->replaceScene(scene);
    } else {
        director->runWithScene(scene);
    }
    // Our own reference keeps the pointer valid for idle() to compare with the running scene,
    // whatever the director does with its own.
    scene->retain();
    // Two levels started with no `idle` between them: the earlier scene was still held and is let
    // go here.
    if (startedScene_) startedScene_->release();
    startedScene_ = scene;
    return true;
}

// Drags from the cell's centre 40 points one way: down, one frame, the move, one frame, up.
bool ScriptDriver::swap(const std::vector<std::string>& words, int lineNumber) {
    static const char* const kForm = "usage: swap ROW COL left|right|up|down";
    long row = 0, column = 0;
    // Rows and columns count from 0 to 8, the 9 × 9 = 81 cells of the board.
    if (words.size() != 4 || !parseCount(words[1], row) || !parseCount(words[2], column) || row > 8 || column > 8)
        return fail(lineNumber, kForm);
    tp::Vec2 drag;
    if (words[3] == "left") {
        drag = tp::Vec2(-40, 0);
    } else if (words[3] == "right") {
        drag = tp::Vec2(40, 0);
    } else if (words[3] == "up") {
        // Design points have y pointing up, so `up` adds to y.
        drag = tp::Vec2(0, 40);
    } else if (words[3] == "down") {
        drag = tp::Vec2(0, -40);
    } else {
        return fail(lineNumber, kForm);
    }
    // This is the scene running now. Straight after `level` or `load` that is not yet the new
    // board, so a script should `idle` first.
    const GridObjectArray* board = GameScene::boardOf(tp::Director::getInstance()->getRunningScene());
    if (!board) return fail(lineNumber, "swap needs a board on screen");
    // The centre is copied before any frame runs, so the later touches do not depend on the board
    // still being there.
    const tp::Vec2 centre = board->getCellPosition(static_cast<int>(row), static_cast<int>(column));
    loop_.touch(SingleFinger::Phase::Down, centre);
    advance(1);
    loop_.touch(SingleFinger::Phase::Move, centre + drag);
    advance(1);
    loop_.touch(SingleFinger::Phase::Up, centre + drag);
    return true;
}

void ScriptDriver::idle() {
    tp::Director* director = tp::Director::getInstance();
    // The board is looked at before each frame, so one that is already still costs no frame.
    // Reaching the limit is not an error: the script goes on with its next line.
    for (int frame = 0; frame < kIdleLimitFrames && !director->isEnded(); ++frame) {
        tp::Scene* running = director->getRunningScene();
        // The new scene is running now, so the extra reference has done its work, and from here on
        // its board may be examined.
        if (startedScene_ && running == startedScene_) {
            startedScene_->release();
            startedScene_ = nullptr;
        }
        // The board of a level just started, not the one it replaces.
        const GridObjectArray* board = startedScene_ ? nullptr : GameScene::boardOf(running);
        // A finished level never takes input again, so there is nothing to wait for.
        if (board && (board->isStill() || board->levelFinished)) return;
        advance(1);
    }
}

void ScriptDriver::printState() {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    // endl flushes, so a tool that reads through a pipe gets each state line at once.
    out_ << Json::writeString(builder, StateReport::describe()) << std::endl;
}

bool ScriptDriver::screenshot(const std::string& path, int lineNumber) {
    tp::Director* director = tp::Director::getInstance();
    // The size counts only for the first screenshot; later ones reuse the renderer made then.
    const tp::Size frame = director->getFrameSize();
    // Made on first use: a script that takes no screenshot renders nothing.
    if (!renderer_)
        renderer_ = tp::SdlRenderer::createOffscreen(static_cast<int>(frame.width), static_cast<int>(frame.height));
    if (!renderer_) return fail(lineNumber, "no renderer for screenshots");
    // Draws into the offscreen renderer without going through step_, so a screenshot does not use
    // up one of the script's frames.
    director->drawScene(*renderer_);
    if (!renderer_->savePng(path)) return fail(lineNumber, "cannot write " + path);
    return true;
}
