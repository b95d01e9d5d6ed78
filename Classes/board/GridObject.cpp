#include "Classes/board/GridObject.h"

GridObject* GridObject::create() {
    auto* cell = new GridObject;
    return tp::createWith(cell, cell->init());
}

const char* GridObject::colorStringOf(int code) {
    static const char* const kWords[kColorCount] = {"purple", "green", "orange", "blue", "red", "yellow"};
    if (code < 1 || code > kLastColoredCode || code % 100 != KIND_NORMAL || code / 100 >= kColorCount) return nullptr;
    return kWords[code / 100];
}

const char* GridObject::getColorString() const { return colorStringOf(color); }

bool GridObject::isSpecialObject() const {
    if (color == COLOR_BOMB) return true;
    if (color < 1 || color > kLastColoredCode) return false;
    const int kind = color % 100;
    return kind == KIND_ROW_STRIPE || kind == KIND_COL_STRIPE || kind == KIND_WRAPPER;
}
