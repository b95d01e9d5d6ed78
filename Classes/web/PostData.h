// PostData: one event, or one batch of events, waiting for the web service.
// A single event has number 0; a batch carries its batch number. The text is
// the styled JSON of the event or of the batch.
//
// A batch also holds its events (retained) and its batch id, so a failed batch
// can hand its events back one by one and a batch sent again keeps its id.
// An event remembers its row in the player's outbox file (0: none) and, while
// the service may already hold it, the id of the batch it went out in.
//
// Records are made on the sender thread as well as the main thread, so they
// are never autoreleased: `create` hands the caller its one reference, and the
// queues in PlayData retain what they hold.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

class PostData : public tp::Ref {
public:
    // Not autoreleased: the caller owns the returned reference.
    static PostData* create(int number, std::string text);
    ~PostData() override;

    int getNumber() const { return number_; }
    void setNumber(int number) { number_ = number; }
    const std::string& getText() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }

    const std::string& getBatchId() const { return batchId_; }
    void setBatchId(std::string id) { batchId_ = std::move(id); }
    std::int64_t getOutboxId() const { return outboxId_; }
    void setOutboxId(std::int64_t id) { outboxId_ = id; }
    // Place in the pending queue, oldest lowest; set when the event is queued.
    std::int64_t getQueueOrder() const { return queueOrder_; }
    void setQueueOrder(std::int64_t order) { queueOrder_ = order; }

    // A batch's events, newest first; the batch retains them.
    void addEvent(PostData* event);
    const std::vector<PostData*>& getEvents() const { return events_; }

private:
    PostData(int number, std::string text) : number_(number), text_(std::move(text)) {}

    int number_;
    std::string text_;
    std::string batchId_;
    std::int64_t outboxId_ = 0;
    std::int64_t queueOrder_ = 0;
    std::vector<PostData*> events_;
};
