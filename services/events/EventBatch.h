// EventBatch: reads the body of a POST /events and checks that it is what the game sends:
// a JSON array whose elements are events or, for a batch sent again, arrays of the same.
#pragma once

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
    // True and the events in order of the text; false and a reason naming the bad element.
    static bool parse(const std::string& body, std::vector<Event>& events, std::string& reason);
};
