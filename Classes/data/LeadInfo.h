// LeadInfo: one tutorial step of "settings/leader.csv" (one data row).
// Columns by position: 0 step number, 1 group, 2 kind (1 = the step opens its
// group on a level), 3 the level the group is taught on, 4 read but unused,
// 5 the text of the step's box (empty: no box).
#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Ref.h"

class LeadInfo : public tp::Ref {
public:
    // Autoreleased; the lead table retains what it keeps.
    static LeadInfo* create(uint8_t seq, uint8_t group, uint8_t kind, uint8_t level, uint8_t extra,
                            std::string text);
    // From the six column texts: numbers by their leading decimal digits, kept in 8 bits.
    static LeadInfo* createFromColumns(const char* seq, const char* group, const char* kind, const char* level,
                                       const char* extra, const char* text);
    // The C library's decimal conversion, wrapped into 8 bits (300 reads as 44, "x" as 0).
    static uint8_t toByte(const char* field);

    uint8_t getSeq() const { return seq_; }
    uint8_t getGroup() const { return group_; }
    uint8_t getKind() const { return kind_; }
    uint8_t getLevel() const { return level_; }
    uint8_t getExtra() const { return extra_; }
    const std::string& getText() const { return text_; }

private:
    LeadInfo() = default;

    uint8_t seq_ = 0;
    uint8_t group_ = 0;
    uint8_t kind_ = 0;
    uint8_t level_ = 0;
    uint8_t extra_ = 0;
    std::string text_;
};
