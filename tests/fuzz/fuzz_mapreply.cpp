// The model's map reply (a place's title, description and tiles as JSON) read
// into a location.
#include "tests/fuzz/fuzzsupport.h"
#include "world/location.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    UseFakeWorld();
    TLocation Location;
    Location.MapWidth = 20;
    Location.MapHeight = 20;
    try {
        (void)Location.BuildMapFromJSON(FuzzText(Data, Size));
    } catch (const std::exception&) {}
    return 0;
}
