// Map text (the tiles of a place as stored and as the model writes them) read
// into a grid and written back. The first two bytes give the map's width and
// height, the rest is the text.
#include "tests/fuzz/fuzzsupport.h"
#include "world/location.h"
#include "world/outdoormap.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    if (Size < 2)
        return 0;
    UseFakeWorld();
    TLocation Location;
    // Signed, so that the sizes a broken file may hold (zero, negative) are tried too.
    Location.MapWidth = static_cast<std::int8_t>(Data[0]);
    Location.MapHeight = static_cast<std::int8_t>(Data[1]);
    Location.SetMapTiles(FuzzText(Data + 2, Size - 2));
    try {
        TOutDoorMap Map;
        Map.BuildMapFromLocation(&Location);
        (void)Map.MapToString();
    } catch (const std::exception&) {}
    return 0;
}
