// PostData: one event, or one batch of events, waiting for the web service.
// A single event has number 0; a batch carries its batch number. The text is
// the styled JSON of the event or of the batch.
//
// Records are made on the sender thread as well as the main thread, so they
// are never autoreleased: `create` hands the caller its one reference, and the
// queues in PlayData retain what they hold.
#pragma once

#include <string>

#include "engine/base/Ref.h"

class PostData : public tp::Ref {
public:
    // Not autoreleased: the caller owns the returned reference.
    static PostData* create(int number, std::string text);

    int getNumber() const { return number_; }
    void setNumber(int number) { number_ = number; }
    const std::string& getText() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }

private:
    PostData(int number, std::string text) : number_(number), text_(std::move(text)) {}

    int number_;
    std::string text_;
};
