// KeyValueStore: values survive reopening and a killed writer, broken or
// unusable files are never overwritten, keys are data and never SQL.
#include "engine/storage/KeyValueStore.h"

#include <gtest/gtest.h>

#include "support/FolderFixture.h"
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include <sqlite3.h>

namespace fs = std::filesystem;
using tp::KeyValueStore;

namespace {

// Both folder_ and errors_ are inherited: stores are opened in the first, and the second collects
// the error lines that the tests count and search.
class KeyValueStoreTest : public FolderFixture {
protected:
    // With the default name this is the path a persistent store reports through path(), which the
    // tests compare against.
    std::string file(const std::string& name = KeyValueStore::kDefaultFileName) const {
        return (fs::path(folder_) / name).string();
    }
    // The stream is a temporary, so it is flushed and closed when the statement ends and a store
    // opened next sees all the bytes. Whatever the file held before is replaced.
    static void writeBytes(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // A file that cannot be opened yields an empty string instead of an error, so a lost file
    // shows up as a failed comparison of contents.
    static std::string readBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    bool loggedErrorContaining(const std::string& part) const {
        for (const auto& line : errors_) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }

};

TEST_F(KeyValueStoreTest, ValuesRoundTripAcrossReopen) {
    struct IntCase { const char* key; int value; };
    // Zero must come back as 0 although the read below passes 42 as the default, which tells a
    // stored zero from a missing key. The two limits cover the whole range of int.
    const IntCase ints[] = {{"zero", 0}, {"min", INT_MIN}, {"max", INT_MAX}, {"neg", -7}, {"lut3", 1}};
    struct StringCase { const char* key; std::string value; };
    // The empty string has to win over the default "absent". The "nul" value is built with an
    // explicit length of 3, since a plain literal would end at the zero byte and store just "a".
    const StringCase strings[] = {
        {"empty", ""},
        {"device", "3f2a-uuid"},
        {"utf8", "\xe5\x94\x90\xe5\x83\xa7 pilgrim"},
        {"nul", std::string("a\0b", 3)},
        {"quote", "it's \"quoted\"; DROP"},
    };
    {
        // The inner block destroys this store before the next one opens, so the values checked
        // afterwards come from the file and not from this object's memory.
        KeyValueStore store(folder_);
        ASSERT_TRUE(store.isPersistent());
        for (const auto& c : ints) store.setIntegerForKey(c.key, c.value);
        for (const auto& c : strings) store.setStringForKey(c.key, c.value);
        // The last write of a key wins, whatever its type was.
        store.setIntegerForKey("changes", 5);
        store.setStringForKey("changes", "now text");
        store.flush();
    }
    KeyValueStore reopened(folder_);
    EXPECT_EQ(reopened.path(), file());
    for (const auto& c : ints) EXPECT_EQ(reopened.getIntegerForKey(c.key, 42), c.value) << c.key;
    for (const auto& c : strings) EXPECT_EQ(reopened.getStringForKey(c.key, "absent"), c.value) << c.key;
    EXPECT_EQ(reopened.getStringForKey("changes"), "now text");
    EXPECT_EQ(reopened.getIntegerForKey("never-set", 42), 42);
    EXPECT_EQ(reopened.getStringForKey("never-set", "dflt"), "dflt");
    EXPECT_TRUE(errors_.empty());
}

TEST_F(KeyValueStoreTest, WriteSurvivesAKilledWriter) {
    // The child inherits folder_ through fork, so it writes to the same file the parent opens
    // later.
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // No destructor, no flush, no close: the process dies right after the sets return.
        KeyValueStore* store = new KeyValueStore(folder_);
        store->setIntegerForKey("lut5", 1);
        store->setStringForKey("device", "child-wrote-this");
        // SIGKILL cannot be caught or delayed, so no clean-up code of the process gets a chance to
        // write anything.
        kill(getpid(), SIGKILL);
        // Reached only if the kill failed. The child must not return into the test runner, and a
        // normal exit makes the WIFSIGNALED check in the parent fail.
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Unless the child really died from a signal, the reads below would prove nothing about a
    // killed writer.
    ASSERT_TRUE(WIFSIGNALED(status));

    KeyValueStore store(folder_);
    ASSERT_TRUE(store.isPersistent());
    EXPECT_EQ(store.getIntegerForKey("lut5", 0), 1);
    EXPECT_EQ(store.getStringForKey("device"), "child-wrote-this");
}

TEST_F(KeyValueStoreTest, BrokenFileIsMovedAsideAndAFreshStoreStarts) {
    // The first text lacks the SQLite header, the second has the right 16-byte header string
    // followed by junk, and the third is 4096 bytes of junk. The length of 16 keeps the closing
    // zero byte, which is part of the header string.
    const std::string brokenContents[] = {
        "this is not a database at all\n",
        std::string("SQLite format 3\0", 16) + std::string(200, '\x7f'),
        std::string(4096, '\xff'),
    };
    int n = 0;
    for (const auto& bytes : brokenContents) {
        ++n;
        // From the second round on this replaces the healthy database of the round before, so
        // every round starts with a broken file under the default name.
        writeBytes(file(), bytes);
        errors_.clear();
        {
            KeyValueStore store(folder_);
            EXPECT_TRUE(store.isPersistent()) << "case " << n;
            // The round before stored lut0 = 1, so reading -1 shows that the store really starts
            // empty.
            EXPECT_EQ(store.getIntegerForKey("lut0", -1), -1);
            store.setIntegerForKey("lut0", 1);
        }
        // Files moved aside in earlier rounds stay in the folder, so round 1 expects the suffix
        // .broken-1, round 2 .broken-2 and round 3 .broken-3.
        std::string aside = file() + ".broken-" + std::to_string(n);
        // Each broken file gets its own free number; none is overwritten.
        ASSERT_TRUE(fs::exists(aside)) << aside;
        // Moving aside must keep the content byte for byte, so that nothing of the player's old
        // file is lost.
        EXPECT_EQ(readBytes(aside), bytes);
        EXPECT_TRUE(loggedErrorContaining(aside)) << "case " << n;
        // A second opening must find the replacement healthy, with the value saved in it, and not
        // set it aside in turn.
        KeyValueStore again(folder_);
        EXPECT_EQ(again.getIntegerForKey("lut0", -1), 1);
    }
}

// Here the file still begins like a proper database, so looking at the header alone would not
// reveal the damage.
TEST_F(KeyValueStoreTest, DamagedPagesOfARealDatabaseCountAsBroken) {
    {
        KeyValueStore store(folder_);
        // 2000 values of 40 bytes are at least 80000 bytes, far more than the three blocks of 4096
        // the check below asks for.
        for (int i = 0; i < 2000; ++i) store.setStringForKey("key" + std::to_string(i), std::string(40, 'v'));
        store.flush();
    }
    std::error_code ec;
    // A write-ahead log left behind could hold intact copies of pages and hide the damage. The
    // error_code overload reports a failure through ec instead of throwing.
    fs::remove(file() + "-wal", ec);
    fs::remove(file() + "-shm", ec);
    std::string bytes = readBytes(file());
    // Also protects the loop below: for a file under 4096 bytes the unsigned bytes.size() - 4096
    // would wrap round to a huge number.
    ASSERT_GT(bytes.size(), 3u * 4096u);
    // Scribble over the second page onward, keeping the header readable.
    for (size_t i = 4096; i < bytes.size() - 4096; ++i) bytes[i] = static_cast<char>(i * 31);
    writeBytes(file(), bytes);

    KeyValueStore store(folder_);
    EXPECT_TRUE(fs::exists(file() + ".broken-1"));
    EXPECT_TRUE(store.isPersistent());
    // The damaged file held 40 times 'v' under key5, so getting the default shows that nothing was
    // carried over from it.
    EXPECT_EQ(store.getStringForKey("key5", "fresh"), "fresh");
}

TEST_F(KeyValueStoreTest, UnusableLocationKeepsDataInMemoryAndTouchesNothing) {
    // Each makeFolder receives the fixture's folder, puts an obstacle into it and returns the path
    // to hand to the store. In the first case the folder itself is a plain file, in the second a
    // folder occupies the database's name.
    struct Case { const char* name; std::function<std::string(const std::string&)> makeFolder; };
    const Case cases[] = {
        {"data folder is a file",
         [](const std::string& root) {
             std::string f = root + "/plainfile";
             writeBytes(f, "keep me");
             return f;
         }},
        {"player.db is a folder",
         [](const std::string& root) {
             fs::create_directories(root + "/d/player.db/inner");
             return root + "/d";
         }},
    };
    for (const auto& c : cases) {
        errors_.clear();
        std::string folder = c.makeFolder(folder_);
        KeyValueStore store(folder);
        EXPECT_FALSE(store.isPersistent()) << c.name;
        // An empty path is how the store says that no file stands behind it.
        EXPECT_TRUE(store.path().empty()) << c.name;
        EXPECT_FALSE(errors_.empty()) << c.name;
        // The game goes on: values live for the run.
        store.setIntegerForKey("st", 0);
        store.setStringForKey("device", "x");
        // The default is 1 and the stored value 0, so a store that dropped the write would be
        // noticed.
        EXPECT_EQ(store.getIntegerForKey("st", 1), 0) << c.name;
        EXPECT_EQ(store.getStringForKey("device"), "x") << c.name;
    }
    // Both obstacles must be exactly as they were made, the file with its content and the folder
    // with its inner folder.
    EXPECT_EQ(readBytes(folder_ + "/plainfile"), "keep me");
    EXPECT_TRUE(fs::is_directory(folder_ + "/d/player.db/inner"));
}

TEST_F(KeyValueStoreTest, MissingDataFolderIsCreated) {
    // None of the three levels exists yet, so creating just the last one would not be enough.
    std::string nested = folder_ + "/a/b/c";
    KeyValueStore store(nested);
    EXPECT_TRUE(store.isPersistent());
    EXPECT_TRUE(fs::exists(nested + "/player.db"));
}

TEST_F(KeyValueStoreTest, HostileKeysAreJustKeys) {
    // Besides pieces of SQL the list has the LIKE wildcards % and _, a printf pattern, the empty
    // key, a very long key and bytes that are not valid UTF-8. The key with the zero byte is given
    // its length of 8, and its neighbour "lut" is what it would shrink to if it were cut at that
    // byte.
    const std::vector<std::string> keys = {
        "'; DROP TABLE kv; --",
        "\" OR 1=1 --",
        "key) VALUES('x', 1); --",
        "%",
        "_",
        "lut%d",
        "",
        std::string("lut\0evil", 8),
        "lut",
        std::string(5000, 'k'),
        "\xff\xfe not utf8",
        "line\nbreak",
    };
    {
        KeyValueStore store(folder_);
        store.setIntegerForKey("lut0", 77);
        // Values run from 100 to 111, one per key. If "lut\0evil" (107) were cut to "lut", the
        // later write of 108 would replace it and the read below would show that.
        for (size_t i = 0; i < keys.size(); ++i) store.setIntegerForKey(keys[i], static_cast<int>(i) + 100);
    }
    KeyValueStore store(folder_);
    // Each key reads back its own value: no two collided, none was taken as a pattern.
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(store.getIntegerForKey(keys[i], -1), static_cast<int>(i) + 100) << "key #" << i;
    }
    // The value 77 lies outside 100 to 111, so a write through "%" or "lut%d" that reached lut0
    // would be seen.
    EXPECT_EQ(store.getIntegerForKey("lut0", -1), 77);
    EXPECT_EQ(store.getIntegerForKey("lutX", -1), -1);
    EXPECT_TRUE(errors_.empty());
}

TEST_F(KeyValueStoreTest, WritesFromSeveralThreadsAllLand) {
    KeyValueStore store(folder_);
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value because the loop goes on changing its own t. The
        // store is captured by reference and outlives the threads, which are joined below.
        writers.emplace_back([&store, t] {
            for (int i = 0; i < 100; ++i) store.setIntegerForKey("t" + std::to_string(t) + "_" + std::to_string(i), i);
        });
    }
    // Joining first guarantees that all 400 sets have returned before anything is read.
    for (auto& w : writers) w.join();
    // A second store with its own view of the file is used while the first is still open and
    // unflushed, so values held only in the first one's memory would be missed.
    KeyValueStore reader(folder_);
    for (int t = 0; t < 4; ++t) {
        for (int i = 0; i < 100; ++i) {
            ASSERT_EQ(reader.getIntegerForKey("t" + std::to_string(t) + "_" + std::to_string(i), -1), i);
        }
    }
}

TEST_F(KeyValueStoreTest, SharedStoreIsInMemoryUntilOpenedThenStaysTheSameObject) {
    KeyValueStore& before = KeyValueStore::shared();
    // This holds only while nothing earlier in the process has left the shared store open on a
    // file.
    EXPECT_FALSE(before.isPersistent());
    before.setIntegerForKey("early", 3);
    KeyValueStore& opened = KeyValueStore::openShared(folder_);
    // Because the address stays the same, references taken before the opening remain usable
    // afterwards.
    EXPECT_EQ(&opened, &before);
    EXPECT_TRUE(opened.isPersistent());
    EXPECT_EQ(opened.path(), file());
    opened.setIntegerForKey("hc3", 9);
    KeyValueStore other(folder_);
    EXPECT_EQ(other.getIntegerForKey("hc3", 0), 9);
}


// Another process (here: another connection) holds the write lock for a while: the
// store keeps what it could not write, reads it back at once, logs one line, and
// writes everything as soon as the lock is gone. It never stops saving.
TEST_F(KeyValueStoreTest, ABusyFileKeepsTheWritesAndSavesThemOnceTheLockIsGone) {
    KeyValueStore store(folder_);
    // This write succeeds before the lock is taken, so lut0 is not among the unwritten values
    // counted below.
    store.setIntegerForKey("lut0", 1);
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &holder), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without changing a row, and keeps it
    // until the transaction ends.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    store.setIntegerForKey("lut1", 1);       // waits out the busy time-out, then is kept
    store.setStringForKey("device", "kept");  // a retry that waits only briefly
    store.setIntegers({{"hc3", 3}, {"lpl", 2}});
    EXPECT_TRUE(store.isPersistent()) << "a busy file is no reason to give up on it";
    // Keys are counted, not calls: lut1, device, hc3 and lpl make four, although they came from
    // three calls.
    EXPECT_EQ(store.unwrittenCount(), 4u);
    EXPECT_EQ(store.getIntegerForKey("lut1", 0), 1) << "kept values read back at once";
    EXPECT_EQ(store.getStringForKey("device"), "kept");
    EXPECT_EQ(errors_.size(), 1u) << "one line for the whole outage";
    EXPECT_TRUE(loggedErrorContaining(file()));

    ASSERT_EQ(sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(holder);
    store.setIntegerForKey("mls0", 900);  // the next write takes every kept value with it
    EXPECT_EQ(store.unwrittenCount(), 0u);
    KeyValueStore fresh(folder_);
    // The five keys were all set to something other than 0, so a missing one is betrayed by the
    // default 0.
    for (const char* key : {"lut0", "lut1", "hc3", "lpl", "mls0"}) EXPECT_NE(fresh.getIntegerForKey(key, 0), 0) << key;
    EXPECT_EQ(fresh.getStringForKey("device"), "kept");
    // Still the one line from the outage: catching up afterwards logs no further error.
    EXPECT_EQ(errors_.size(), 1u);
}

TEST_F(KeyValueStoreTest, FlushWritesKeptValuesWhenNothingElseIsSet) {
    KeyValueStore store(folder_);
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store.setIntegerForKey("st", 0);
    // A flush that cannot get the lock must keep the value for later, so the count stays at 1.
    store.flush();
    EXPECT_EQ(store.unwrittenCount(), 1u) << "still locked";
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    store.flush();
    EXPECT_EQ(store.unwrittenCount(), 0u);
    // The temporary store reads the file, and the default 1 tells a missing key from the stored 0.
    EXPECT_EQ(KeyValueStore(folder_).getIntegerForKey("st", 1), 0);
}

// The browser host copies the folder to persistent storage from the listener:
// by then the value is in the file, and the store takes calls again.
TEST_F(KeyValueStoreTest, TheFlushListenerRunsAfterTheValuesAreInTheFile) {
    KeyValueStore store(folder_);
    int calls = 0;
    int seenInFile = -1;
    std::string seenInStore;
    // The lambda refers to locals declared after the store, which are destroyed before it. The
    // listener is therefore taken off again further down, while they still exist.
    store.setFlushListener([&] {
        ++calls;
        // Opening another store on the folder looks at the file itself, so 7 can be seen here only
        // if it has already been written.
        seenInFile = KeyValueStore(folder_).getIntegerForKey("lpl", -1);
        seenInStore = store.getStringForKey("device");  // no lock held: this would hang otherwise
    });
    store.setIntegerForKey("lpl", 7);
    store.setStringForKey("device", "d1");
    EXPECT_EQ(calls, 0) << "a set is no flush";
    store.flush();
    // One flush means one call, however many values were set before it.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seenInFile, 7);
    EXPECT_EQ(seenInStore, "d1");
    store.setFlushListener(nullptr);
    store.flush();
    EXPECT_EQ(calls, 1);
}

// Several keys set together are all in the file after a kill, or none of them is.
TEST_F(KeyValueStoreTest, SetIntegersIsOneTransaction) {
    // Opening this store first creates the kv table that the trigger below is attached to.
    KeyValueStore store(folder_);
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &holder), SQLITE_OK);
    // A row the upsert cannot replace would fail the second key: nothing of the set may land.
    ASSERT_EQ(sqlite3_exec(holder, "CREATE TRIGGER refuse BEFORE INSERT ON kv WHEN NEW.key = 'b' "
                                   "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The trigger is part of the database and not of this connection, so it still refuses 'b' when
    // the writer opens the file.
    sqlite3_close(holder);
    KeyValueStore writer(folder_);
    // The insert of "a" is accepted before "b" is refused. Written one by one, "a" would stay in
    // the file.
    writer.setIntegers({{"a", 1}, {"b", 2}, {"c", 3}});
    EXPECT_EQ(KeyValueStore(folder_).getIntegerForKey("a", -1), -1) << "the first key was rolled back";
    EXPECT_EQ(writer.getIntegerForKey("a", -1), 1) << "kept for a later write";
}

}  // namespace
