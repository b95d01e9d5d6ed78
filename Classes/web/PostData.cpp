/*
 * A batch takes one reference on each event added to it and releases them all when destroyed.
 */
#include "Classes/web/PostData.h"

PostData* PostData::create(int number, std::string text) { return new PostData(number, std::move(text)); }

PostData::~PostData() {
    for (PostData* event : events_) event->release();
}

void PostData::addEvent(PostData* event) {
    if (!event) return;
    event->retain();
    events_.push_back(event);
}
