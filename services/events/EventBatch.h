// EventBatch: reads the body of a POST /events and checks that it is what the game
// sends: a JSON array of events. An older game sent a failed batch again nested in
// the next one, so elements that are arrays are read as batches of their own.
//
// The body as a whole is refused (too large, nested too deep, not JSON, not an
// array, too many events); otherwise every element is judged alone: the valid
// events are kept and each refused element is reported with its reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Event {
    std::string type;
    std::string value;  // the "value" object as compact JSON
    std::int64_t time = 0;  // seconds since 1970, as the game stamped it
};

class EventBatch {
public:
    // Bytes; a batch of the game's largest size is far below (500 events, about 40 KB).
    static constexpr std::size_t kMaxBodyBytes = 4 * 1024 * 1024;
    // Arrays and objects inside each other; a game event is three deep, a batch four.
    static constexpr int kMaxDepth = 32;
    static constexpr std::size_t kMaxEvents = 20000;
    static constexpr std::size_t kMaxTypeBytes = 64;

    struct Refusal {
        std::size_t index = 0;  // the element's place among all elements, nested ones counted in order
        std::string at;         // where it sits, "body[1][0]"
        std::string reason;
    };
    struct Result {
        bool ok = false;     // false: the whole body is refused, for `reason`
        std::string reason;
        std::vector<Event> events;      // the valid events, in order of the text
        std::vector<Refusal> refused;   // the elements refused, in order of the text
    };

    // Never throws, whatever the bytes.
    static Result validate(const std::string& body);
    // Well-formed UTF-8 (what a text column of either store takes).
    static bool isUtf8(const std::string& text);
};
