// Shared set-up of the board tests: a player record of their own, the sprite
// sheets, captured error lines, and levels written as nine rows of letters.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Classes/board/GridObjectArray.h"
#include "Classes/data/PlayData.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TmxMap.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/KeyValueStore.h"
#include "support/RunProgram.h"

namespace boardtest {

using Properties = std::vector<std::pair<std::string, int>>;

// A level from nine rows of nine letters:
//   '.' playing cell   '#' hole      'p' create point   'k' candy (no random piece)
//   'c' cream          'l' iron net  'h' chocolate      'j' single jelly   'J' double jelly
//   'g' gourd start    'q' licorice  'x' countdown piece  'e' exit (endPoint) and create point
// `extraObjects` is raw <object> text added to "coverLayer".
inline std::string levelXml(const Properties& properties, const std::vector<std::string>& rows,
                            const std::string& extraObjects = "") {
    std::string xml = "<?xml version=\"1.0\"?>\n<map width=\"9\" height=\"9\" tilewidth=\"70\" tileheight=\"76\">\n"
                      "<properties>\n";
    for (const auto& [name, value] : properties) {
        xml += "<property name=\"" + name + "\" type=\"int\" value=\"" + std::to_string(value) + "\"/>\n";
    }
    xml += "</properties>\n";
    std::string grid, points, jelly, cover;
    auto object = [](const char* name, std::size_t row, std::size_t column) {
        return "<object name=\"" + std::string(name) + "\" x=\"" + std::to_string(column * 70) + "\" y=\"" +
               std::to_string(row * 76) + "\" width=\"70\" height=\"76\"/>\n";
    };
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const char ch = rows[r][c];
            if (ch == '#') continue;
            grid += object("grid", r, c);
            switch (ch) {
                case 'p': points += object("createPoint", r, c); break;
                case 'e': points += object("createPoint", r, c) + object("endPoint", r, c); break;
                case 'k': cover += object("candy", r, c); break;
                case 'c': cover += object("cream", r, c); break;
                case 'l': cover += object("ironNet", r, c); break;
                case 'h': cover += object("chocklate", r, c); break;
                case 'j': jelly += object("jelly1", r, c); break;
                case 'J': jelly += object("jelly2", r, c); break;
                case 'g': cover += object("calabashs", r, c); break;
                case 'q': cover += object("licorice", r, c); break;
                case 'x': cover += object("pepper", r, c); break;
                default: break;
            }
        }
    }
    xml += "<objectgroup name=\"gridLayer\">\n" + grid + "</objectgroup>\n";
    xml += "<objectgroup name=\"pointSetLayer\">\n" + points + "</objectgroup>\n";
    xml += "<objectgroup name=\"jellyLayer\">\n" + jelly + "</objectgroup>\n";
    xml += "<objectgroup name=\"coverLayer\">\n" + cover + extraObjects + "</objectgroup>\n</map>\n";
    return xml;
}

inline const std::vector<std::string>& fullBoard() {
    static const std::vector<std::string> rows = {"ppppppppp", ".........", ".........", ".........", ".........",
                                                  ".........", ".........", ".........", "........."};
    return rows;
}

// Piece letters for paint(): r red, b blue, g green, o orange, u purple, y yellow,
// R red row stripe, C red column stripe, W red wrapped, G red gourd, * colour bomb,
// i peach, q licorice, '-' no piece.
inline int codeOf(char letter) {
    switch (letter) {
        case 'r': return COLOR_RED;
        case 'b': return COLOR_BLUE;
        case 'g': return COLOR_GREEN;
        case 'o': return COLOR_ORANGE;
        case 'u': return COLOR_PURPLE;
        case 'y': return COLOR_YELLOW;
        case 'R': return COLOR_RED + 1;
        case 'C': return COLOR_RED + 2;
        case 'W': return COLOR_RED + 3;
        case 'G': return COLOR_RED + 4;
        case '*': return COLOR_BOMB;
        case 'i': return COLOR_PEACH;
        case 'q': return COLOR_LICORICE;
        default: return COLOR_NONE;
    }
}

class BoardFixture : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = makeTempFolder("board");
        store_ = std::make_unique<tp::KeyValueStore>(folder_);
        data = new PlayData(*store_);
        data->getCsvData();
        data->loadFromStore();
        data->level = 20;  // no tutorial unless a test picks a tutorial level
        tp::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("textures/ui.plist");
        tp::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("textures/game.plist");
        tp::setLogSink([this](tp::LogLevel level, const std::string& line) {
            if (level == tp::LogLevel::Error) errors.push_back(line);
        });
    }
    void TearDown() override {
        tp::AutoreleasePool::current().drain();
        tp::setLogSink(nullptr);
        data->release();
        store_.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    GridObjectArray* build(const std::string& xml) {
        GridObjectArray* board = GridObjectArray::createWithPlayData(data);
        tp::TmxMap* map = tp::TmxMap::createWithXml(xml, "test level");
        EXPECT_NE(map, nullptr);
        board->initWithtmx(map);
        return board;
    }
    GridObjectArray* build(const Properties& properties, const std::vector<std::string>& rows = fullBoard()) {
        return build(levelXml(properties, rows));
    }

    // Overwrites the pieces of a built board; the pictures stay, '-' removes one.
    static void paint(GridObjectArray* board, const std::vector<std::string>& rows) {
        for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
            for (int c = 0; c < static_cast<int>(rows[r].size()); ++c) {
                GridObject* cell = board->grid[r][c];
                const char letter = rows[r][c];
                if (letter == ' ') continue;
                if (letter == '-') {
                    if (cell->objectImage) cell->objectImage->removeFromParent();
                    cell->objectImage = nullptr;
                    continue;
                }
                if (!cell->objectImage) {
                    cell->objectImage = tp::Sprite::create();
                    board->gridLayer->addChild(cell->objectImage, 5);
                }
                cell->color = codeOf(letter);
            }
        }
    }

    // Piece codes row by row; -1 where a cell shows no piece.
    static std::vector<int> pieces(const GridObjectArray* board) {
        std::vector<int> out;
        for (const auto& row : board->grid) {
            for (const GridObject* cell : row) out.push_back(cell->objectImage ? cell->color : -1);
        }
        return out;
    }

    bool loggedContaining(const std::string& text) const {
        for (const std::string& line : errors) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

    PlayData* data = nullptr;
    std::vector<std::string> errors;

private:
    std::string folder_;
    std::unique_ptr<tp::KeyValueStore> store_;
};

inline const Properties& plainRules() {
    static const Properties rules = {{"numberOfColours", 5}, {"moveLimit", 20}, {"randomSeed", 7}};
    return rules;
}

}  // namespace boardtest
