// KTHelper's frame-animation builder, used by every screen that animates sprite frames.
#include "Classes/web/KTHelper.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/resources/SpriteFrameCache.h"

namespace {

std::string frameName(const char* format, int number) {
    char name[256];
    std::snprintf(name, sizeof name, format, number);
    return name;
}

}  // namespace

tp::Animate* KTHelper::getAnimate(const char* format, unsigned char first, unsigned char last, float duration,
                                  bool backToFirst) {
    const int count = std::abs(last - first) + 1;
    const int step = first <= last ? 1 : -1;
    std::vector<int> numbers;
    for (int i = 0, number = first; i < count; ++i, number += step) numbers.push_back(number);
    if (backToFirst) numbers.push_back(first);

    // A frame missing from the cache (the cache logs it) shows the frame before it,
    // so the animation keeps its length; frames missing at the start take the first one found.
    std::vector<tp::SpriteFrame*> frames;
    std::size_t missingAtStart = 0;
    for (int number : numbers) {
        tp::SpriteFrame* frame = tp::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName(format, number));
        if (!frame && !frames.empty()) frame = frames.back();
        if (frame) {
            frames.push_back(frame);
        } else {
            ++missingAtStart;
        }
    }
    if (!frames.empty()) frames.insert(frames.begin(), missingAtStart, frames.front());

    tp::Animation* animation = tp::Animation::create(frames, duration / static_cast<float>(count), false);
    return tp::Animate::create(animation);
}
