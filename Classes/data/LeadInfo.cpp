/*
 * Builds one tutorial step from numbers or from raw column texts, the latter going through a
 * lenient conversion that reports no errors.
 */
#include "Classes/data/LeadInfo.h"

#include <cstdlib>

LeadInfo* LeadInfo::create(uint8_t seq, uint8_t group, uint8_t kind, uint8_t level, uint8_t extra,
                           std::string text) {
    auto* info = new LeadInfo;
    info->seq_ = seq;
    info->group_ = group;
    info->kind_ = kind;
    info->level_ = level;
    info->extra_ = extra;
    info->text_ = std::move(text);
    return tp::createWith(info, true);
}

LeadInfo* LeadInfo::createFromColumns(const char* seq, const char* group, const char* kind, const char* level,
                                      const char* extra, const char* text) {
    // Missing texts are accepted: null numbers become 0 and null text becomes empty.
    return create(toByte(seq), toByte(group), toByte(kind), toByte(level), toByte(extra), text ? text : "");
}

uint8_t LeadInfo::toByte(const char* field) {
    // strtol rather than atoi: an overlong number saturates instead of being undefined.
    long value = field ? std::strtol(field, nullptr, 10) : 0;
    // Keeps the low 8 bits, so -1 becomes 255; callers that need a range must check it beforehand.
    return static_cast<uint8_t>(static_cast<unsigned long>(value) & 0xffu);
}
