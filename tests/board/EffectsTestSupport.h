// Shared set-up of the special-piece tests: a quiet board in play with a few
// pieces painted over it, and probes for what an effect left behind.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "TurnTestSupport.h"
#include "engine/resources/SpriteFrameCache.h"

namespace boardtest {

class SpecialsFixture : public TurnFixture {
protected:
    // The quiet pattern with `lines` painted over it ('.' and ' ' keep the quiet
    // piece); nothing is marked as moved and no sound is pending.
    GridObjectArray* quietBoard(const std::vector<std::string>& lines,
                                const std::vector<std::string>& level = fullBoard(),
                                const Properties& rules = plainRules()) {
        GridObjectArray* board = play(rules, level);
        paintQuiet(board);
        std::vector<std::string> overlay = lines;
        for (std::string& row : overlay)
            for (char& ch : row)
                if (ch == '.') ch = ' ';
        paint(board, overlay);
        for (auto& row : board->grid)
            for (GridObject* cell : row) cell->moved = false;
        takeSounds();
        return board;
    }

    // One row string per board row: 'x' a playing cell without a piece, '.' one
    // with a piece, '#' a hole.
    static std::vector<std::string> emptied(const GridObjectArray* board) {
        std::vector<std::string> out;
        for (const auto& row : board->grid) {
            std::string line;
            for (const GridObject* cell : row) line += !cell->gridImage ? '#' : cell->objectImage ? '.' : 'x';
            out.push_back(line);
        }
        return out;
    }

    // The effect sprites on the picture layer that show the frame `name`, or one
    // of the frames `format` % 1 ... `last` that its animation moves on to.
    static int shown(const GridObjectArray* board, const std::string& name, const char* format = nullptr,
                     int last = 0) {
        std::vector<const tp::SpriteFrame*> frames{tp::SpriteFrameCache::getInstance()->getSpriteFrameByName(name)};
        for (int i = 1; format && i <= last; ++i) {
            char frameName[64];
            std::snprintf(frameName, sizeof frameName, format, i);
            frames.push_back(tp::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName));
        }
        int n = 0;
        for (const tp::Node* child : board->gridLayer->getChildren()) {
            const auto* sprite = dynamic_cast<const tp::Sprite*>(child);
            if (!sprite) continue;
            for (const tp::SpriteFrame* frame : frames) {
                if (sprite->isFrameDisplayed(frame)) {
                    ++n;
                    break;
                }
            }
        }
        return n;
    }

    // The swap as a finger makes it, and the match check 0.2 s later.
    static void swapAndCheck(GridObjectArray* board, int row, int column, int direction) {
        ASSERT_TRUE(board->changePosition(row, column, direction)) << row << "," << column;
        frames(13);
    }

    // What is wrong with a board that should be still and full; empty when nothing is.
    static std::string restFaults(GridObjectArray* board) {
        std::string out;
        if (!board->isStill()) out += "not still\n";
        for (int r = board->minRow; r <= board->maxRow; ++r) {
            for (int c = board->minCol; c <= board->maxCol; ++c) {
                const GridObject* cell = board->grid[r][c];
                const std::string at = std::to_string(r) + "," + std::to_string(c);
                if (!cell->gridImage) continue;
                if (!cell->objectImage && !cell->creamImage && !cell->chocolateImage) out += "empty " + at + "\n";
                if (cell->pendingBomb != BOMB_NONE) out += "blast still owed at " + at + "\n";
                if (cell->objectImage && cell->needFill) out += "filled but marked " + at + "\n";
                if (cell->objectImage && !cell->objectImage->isVisible()) out += "hidden " + at + "\n";
            }
        }
        if (board->changedObjects) out += "changed pieces left\n";
        int jellies = 0;
        for (const auto& row : board->grid)
            for (const GridObject* cell : row) jellies += cell->hasJellyImage() ? 1 : 0;
        if (jellies != board->jellyLeft) out += "jellyLeft " + std::to_string(board->jellyLeft) + " but " + std::to_string(jellies) + " shown\n";
        return out;
    }
};

}  // namespace boardtest
