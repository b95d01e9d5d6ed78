// LoseReason: what a failed level was missing, in the player's words, one line
// for each part of the goal left undone: the jellies left, the ingredients or
// gourds still to bring, and the points short of the first score target.
#pragma once

#include <string>

class GridObjectArray;

class LoseReason {
public:
    // The lines joined by line feeds; empty when nothing is missing (a level given
    // up with its goal met, or ended by a countdown piece after reaching it).
    static std::string describe(const GridObjectArray& board);
};
