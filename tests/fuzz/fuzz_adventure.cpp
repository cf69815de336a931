// The adventure reader on any text (an imported or stored adventure), and the
// writer on whatever it read. The first byte chooses whether errors are fixed.
#include "tests/fuzz/fuzzsupport.h"
#include "world/adventure.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    if (Size < 1)
        return 0;
    UseFakeWorld();
    const bool FixErrors = Data[0] & 1;
    TAdventure Adventure;
    try {
        Adventure.LoadFromJSON(FuzzText(Data + 1, Size - 1), FixErrors, false);
    } catch (const std::exception&) {}
    try {
        (void)Adventure.SaveToJSON(true, false);
    } catch (const std::exception&) {}
    return 0;
}
