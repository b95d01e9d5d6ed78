// The headless driver's commands; see ScriptDriver.h.
#include "host/headless/ScriptDriver.h"

#include <json/json.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "Classes/board/GridObjectArray.h"
#include "Classes/data/PlayData.h"
#include "Classes/game/GameScene.h"
#include "Classes/shell/StateReport.h"
#include "engine/director/Director.h"
#include "engine/input/KeyDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Scene.h"

namespace {

std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line.substr(0, line.find('#')));
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

bool parseNumber(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end && *end == '\0' && !text.empty() && std::isfinite(value);
}

bool parseCount(const std::string& text, long& value) {
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return end && *end == '\0' && !text.empty() && value >= 0;
}

}  // namespace

ScriptDriver::ScriptDriver(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

ScriptDriver::~ScriptDriver() {
    if (startedScene_) startedScene_->release();
}

int ScriptDriver::run(std::istream& in) {
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        const std::vector<std::string> words = splitWords(line);
        if (words.empty()) continue;
        if (!execute(words, lineNumber)) return quit_ ? 0 : 2;
    }
    return 0;
}

void ScriptDriver::advance(int frames) {
    tp::Director* director = tp::Director::getInstance();
    for (int i = 0; i < frames && !director->isEnded(); ++i) director->mainLoop(kFrame);
}

bool ScriptDriver::fail(int lineNumber, const std::string& message) {
    err_ << "script line " << lineNumber << ": " << message << std::endl;
    return false;
}

bool ScriptDriver::execute(const std::vector<std::string>& words, int lineNumber) {
    const std::string& command = words[0];
    const std::size_t args = words.size() - 1;
    auto usage = [&](const char* form) { return fail(lineNumber, std::string("usage: ") + form); };

    if (command == "frames") {
        long n = 0;
        if (args != 1 || !parseCount(words[1], n) || n > 3600 * 60) return usage("frames N");
        advance(static_cast<int>(n));
    } else if (command == "wait") {
        double seconds = 0;
        if (args != 1 || !parseNumber(words[1], seconds) || seconds < 0 || seconds > 3600) return usage("wait SECONDS");
        advance(static_cast<int>(std::lround(seconds * 60)));
    } else if (command == "down" || command == "move" || command == "up" || command == "tap") {
        double x = 0, y = 0;
        if (args != 2 || !parseNumber(words[1], x) || !parseNumber(words[2], y))
            return usage((command + " X Y").c_str());
        const tp::Vec2 point(static_cast<float>(x), static_cast<float>(y));
        if (command == "tap") {
            touch("down", point);
            advance(1);
            touch("up", point);
        } else {
            touch(command, point);
        }
    } else if (command == "level" || command == "load") {
        return startLevel(words, lineNumber);
    } else if (command == "swap") {
        return swap(words, lineNumber);
    } else if (command == "idle") {
        if (args != 0) return usage("idle");
        idle();
    } else if (command == "key") {
        if (args != 1 || words[1] != "back") return usage("key back");
        tp::Director::getInstance()->getKeyDispatcher()->backClicked();
    } else if (command == "state") {
        if (args != 0) return usage("state");
        printState();
    } else if (command == "screenshot") {
        if (args != 1) return usage("screenshot FILE.png");
        return screenshot(words[1], lineNumber);
    } else if (command == "quit") {
        quit_ = true;
        return false;
    } else {
        return fail(lineNumber, "unknown command \"" + command + "\"");
    }
    return true;
}

bool ScriptDriver::startLevel(const std::vector<std::string>& words, int lineNumber) {
    const bool byNumber = words[0] == "level";
    const char* form = byNumber ? "usage: level N [seed S]" : "usage: load PATH [seed S]";
    long seed = 0;
    if (words.size() != 2 && !(words.size() == 4 && words[2] == "seed" && parseCount(words[3], seed) && seed > 0))
        return fail(lineNumber, form);
    tp::Scene* scene = nullptr;
    if (byNumber) {
        long level = 0;
        if (!parseCount(words[1], level) || level < 1 || level > 120) return fail(lineNumber, form);
        scene = GameScene::createLevel(static_cast<int>(level), seed);
    } else {
        // A file stands for no level of the map: level 0 has no lesson and saves nothing,
        // whatever level an earlier command played.
        PlayData::data()->level = 0;
        scene = GameScene::createFromFile(words[1], seed);
    }
    if (!scene) return fail(lineNumber, "cannot build a board from " + words[1]);
    tp::Director* director = tp::Director::getInstance();
    if (director->getRunningScene()) {
        director->replaceScene(scene);
    } else {
        director->runWithScene(scene);
    }
    scene->retain();
    if (startedScene_) startedScene_->release();
    startedScene_ = scene;
    return true;
}

// Drags from the cell's centre 40 points one way: down, one frame, the move, one frame, up.
bool ScriptDriver::swap(const std::vector<std::string>& words, int lineNumber) {
    static const char* const kForm = "usage: swap ROW COL left|right|up|down";
    long row = 0, column = 0;
    if (words.size() != 4 || !parseCount(words[1], row) || !parseCount(words[2], column) || row > 8 || column > 8)
        return fail(lineNumber, kForm);
    tp::Vec2 drag;
    if (words[3] == "left") {
        drag = tp::Vec2(-40, 0);
    } else if (words[3] == "right") {
        drag = tp::Vec2(40, 0);
    } else if (words[3] == "up") {
        drag = tp::Vec2(0, 40);
    } else if (words[3] == "down") {
        drag = tp::Vec2(0, -40);
    } else {
        return fail(lineNumber, kForm);
    }
    const GridObjectArray* board = GameScene::boardOf(tp::Director::getInstance()->getRunningScene());
    if (!board) return fail(lineNumber, "swap needs a board on screen");
    const tp::Vec2 centre = board->getCellPosition(static_cast<int>(row), static_cast<int>(column));
    touch("down", centre);
    advance(1);
    touch("move", centre + drag);
    advance(1);
    touch("up", centre + drag);
    return true;
}

void ScriptDriver::idle() {
    tp::Director* director = tp::Director::getInstance();
    for (int frame = 0; frame < kIdleLimitFrames && !director->isEnded(); ++frame) {
        tp::Scene* running = director->getRunningScene();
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

void ScriptDriver::touch(const std::string& phase, tp::Vec2 point) {
    tp::Director* director = tp::Director::getInstance();
    if (!director->areTouchesEnabled()) return;
    tp::TouchDispatcher* touches = director->getTouchDispatcher();
    const std::vector<int> ids{0};
    const std::vector<tp::Vec2> points{point};
    if (phase == "down") {
        if (touching_) touches->touchesEnded(ids, points);
        touches->touchesBegan(ids, points);
        touching_ = true;
    } else if (phase == "move") {
        if (touching_) touches->touchesMoved(ids, points);
    } else if (touching_) {
        touches->touchesEnded(ids, points);
        touching_ = false;
    }
}

void ScriptDriver::printState() {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    out_ << Json::writeString(builder, StateReport::describe()) << std::endl;
}

bool ScriptDriver::screenshot(const std::string& path, int lineNumber) {
    tp::Director* director = tp::Director::getInstance();
    const tp::Size frame = director->getFrameSize();
    // Made on first use: a script that takes no screenshot renders nothing.
    if (!renderer_)
        renderer_ = tp::SdlRenderer::createOffscreen(static_cast<int>(frame.width), static_cast<int>(frame.height));
    if (!renderer_) return fail(lineNumber, "no renderer for screenshots");
    director->drawScene(*renderer_);
    if (!renderer_->savePng(path)) return fail(lineNumber, "cannot write " + path);
    return true;
}
