// PersistentQueue: items outlive a killed process, keep their order and tags,
// and an unusable place leaves the queue working in memory.
#include "engine/storage/PersistentQueue.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "support/FolderFixture.h"

namespace {

using tp::PersistentQueue;

class PersistentQueueTest : public FolderFixture {
protected:
    // Puts texts, order and tags into one string, so a single comparison covers them all. An item
    // "A" tagged "batch-1" gives "A@batch-1 ", an untagged one has nothing after the @.
    static std::string describe(const std::vector<PersistentQueue::Item>& items) {
        std::string out;
        for (const auto& item : items) out += item.text + "@" + item.tag + " ";
        return out;
    }
};

TEST_F(PersistentQueueTest, ItemsSurviveAKilledWriterInOrderWithTheirTags) {
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        auto* queue = new PersistentQueue;
        queue->open(folder_);
        std::int64_t a = queue->push("A");
        std::int64_t b = queue->push("B");
        // The explicit length carries the zero byte into the queue, and this item stays untagged.
        queue->push(std::string("C\0c", 3));
        queue->setTag({a, b}, "batch-1");
        std::int64_t d = queue->push("D");
        // A removal has to outlive the kill just as a push does: D must not come back.
        queue->remove({d});
        kill(getpid(), SIGKILL);
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    PersistentQueue queue;
    ASSERT_TRUE(queue.open(folder_));
    EXPECT_EQ(describe(queue.items()), "A@batch-1 B@batch-1 " + std::string("C\0c", 3) + "@ ");
    EXPECT_EQ(queue.size(), 3u);
    EXPECT_TRUE(errors_.empty());
}

TEST_F(PersistentQueueTest, AnUnusablePlaceKeepsTheQueueInMemory) {
    // A plain file stands where the queue expects its folder.
    std::ofstream(folder_ + "/file") << "not a folder";
    PersistentQueue queue;
    EXPECT_FALSE(queue.open(folder_ + "/file"));
    EXPECT_FALSE(queue.isPersistent());
    EXPECT_EQ(errors_.size(), 1u);
    std::int64_t id = queue.push("kept for the run");
    // Ids are handed out in memory too, and the remove below depends on getting a usable one.
    EXPECT_NE(id, 0);
    EXPECT_EQ(describe(queue.items()), "kept for the run@ ");
    queue.remove({id});
    EXPECT_EQ(queue.size(), 0u);
}

}  // namespace
