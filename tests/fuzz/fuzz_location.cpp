// The location reader on any text (one place of an adventure), and its writer on
// whatever it read. The first byte chooses whether errors are fixed.
#include "platform/jsontokens.h"
#include "platform/jsonwriter.h"
#include "tests/fuzz/fuzzsupport.h"
#include "world/location.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    if (Size < 1)
        return 0;
    UseFakeWorld();
    const bool FixErrors = Data[0] & 1;
    TLocation Location;
    try {
        TJsonTokenReader Reader(FuzzBytes(Data + 1, Size - 1));
        Location.LoadFromJSON(Reader, FixErrors);
    } catch (const std::exception&) {}
    try {
        TJsonTextWriter Writer;
        Location.SaveToJSON(Writer, true, false);
    } catch (const std::exception&) {}
    return 0;
}
