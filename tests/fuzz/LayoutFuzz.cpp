// .ExportJson layouts: the layout reader builds the whole widget tree, with
// the pictures and fonts it names looked up under Resources/.
#include "FuzzSupport.h"
#include "engine/ui/LayoutReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::Drain drain;
    tp::LayoutReader::widgetFromString(fuzz::text(data, size), "fuzz.ExportJson");
    return 0;
}
