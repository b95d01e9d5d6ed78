// The CSV settings tables (settings/leader.csv): the parser, and every field
// read back by row and column, one past the ends included.
#include "Classes/data/CCSVParse.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::Drain drain;
    CCSVParse parser;
    parser.parse(fuzz::text(data, size));
    std::size_t seen = 0;
    for (unsigned row = 0; row <= parser.getRows(); ++row)
        for (unsigned col = 0; col <= parser.getCols(); ++col) seen += std::string(parser.getData(row, col)).size();
    return seen == 1 ? 0 : 0;
}
