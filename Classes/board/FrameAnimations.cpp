/*
 * Looks up an animation by its format text, frame range and duration; a hit wraps the stored
 * frames in a new Animate, a miss builds them through KTHelper and keeps them until the destructor
 * releases them.
 */
#include "Classes/board/FrameAnimations.h"

#include <cstring>

#include "Classes/web/KTHelper.h"
#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"

FrameAnimations::~FrameAnimations() {
    for (Entry& entry : entries_) entry.frames->release();
}

tp::Animate* FrameAnimations::animate(const char* format, int first, int last, float seconds) {
    for (const Entry& entry : entries_) {
        if (entry.first == first && entry.last == last && entry.seconds == seconds &&
            std::strcmp(entry.format, format) == 0)
            return tp::Animate::create(entry.frames);
    }
    tp::Animate* built = KTHelper::getAnimate(format, static_cast<unsigned char>(first),
                                              static_cast<unsigned char>(last), seconds, false);
    if (!built) return nullptr;
    tp::Animation* frames = built->getAnimation();
    // The entry needs its own reference, since the Animate handed back is autoreleased and may be
    // gone before the next call.
    frames->retain();
    entries_.push_back(Entry{format, first, last, seconds, frames});
    return built;
}
