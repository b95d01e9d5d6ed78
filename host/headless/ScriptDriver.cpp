// The headless driver's commands; see ScriptDriver.h.
#include "host/headless/ScriptDriver.h"

#include <json/json.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "Classes/shell/StateReport.h"
#include "engine/director/Director.h"
#include "engine/input/KeyDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/SdlRenderer.h"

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
