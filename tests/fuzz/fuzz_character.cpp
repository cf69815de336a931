// The character readers on any text: the first byte chooses a character or a
// monster character, in the instance or the template form. The writer then
// writes whatever was read.
#include "platform/jsontokens.h"
#include "platform/jsonwriter.h"
#include "tests/fuzz/fuzzsupport.h"
#include "world/basecharacter.h"
#include "world/monstercharacter.h"

#include <exception>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    if (Size < 1)
        return 0;
    UseFakeWorld();
    std::unique_ptr<TBaseCharacter> Character;
    if (Data[0] & 2)
        Character = std::make_unique<TMonsterCharacter>();
    else
        Character = std::make_unique<TBaseCharacter>(true);
    try {
        TJsonTokenReader Reader(FuzzBytes(Data + 1, Size - 1));
        if (Data[0] & 1)
            Character->LoadTemplateFromJSON(Reader);
        else
            Character->LoadFromJSON(Reader);
    } catch (const std::exception&) {}
    try {
        TJsonTextWriter Writer;
        Character->SaveToJSON(Writer, true, false);
    } catch (const std::exception&) {}
    return 0;
}
