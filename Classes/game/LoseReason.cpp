// LoseReason: the missing parts of a level's goal, each from its pair of texts.
#include "Classes/game/LoseReason.h"

#include <vector>

#include "Classes/board/GridObjectArray.h"
#include "Classes/shell/Localized.h"

namespace {

// "1 peach to go" but "2 peaches to go": the first key of the pair is for exactly one.
void addCount(std::vector<std::string>& lines, int count, const char* one, const char* many) {
    if (count > 0) lines.push_back(localizedWith(count == 1 ? one : many, {count}));
}

}  // namespace

std::string LoseReason::describe(const GridObjectArray& board) {
    std::vector<std::string> lines;
    switch (board.targetMode) {
        case 1:
            addCount(lines, board.jellyLeft, "missJelly", "missJellies");
            break;
        case 2: {
            const GridObjectArray::IngredientKind& peach = board.ingredientKinds[0];
            const GridObjectArray::IngredientKind& xiandan = board.ingredientKinds[1];
            addCount(lines, peach.needed - peach.arrived, "missPeach", "missPeaches");
            addCount(lines, xiandan.needed - xiandan.arrived, "missXiandan", "missXiandans");
            break;
        }
        case 3:
            addCount(lines, board.getNeedGourd() - board.gourdCount, "missGourd", "missGourds");
            break;
        default: break;
    }
    addCount(lines, board.scoreTarget[0] - board.score, "missPoint", "missPoints");
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
    return text;
}
