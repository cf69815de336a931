// The JSON token reader on any text: every token's value read as its type says,
// and Skip taken on every other container or property.
#include "platform/jsontokens.h"
#include "tests/fuzz/fuzzsupport.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    try {
        TJsonTokenReader Reader(FuzzBytes(Data, Size));
        int Count = 0;
        while (Reader.Read()) {
            switch (Reader.TokenType()) {
            case TJsonToken::PropertyName:
            case TJsonToken::String:
                (void)Reader.StringValue();
                (void)Reader.LowerName();
                break;
            case TJsonToken::Integer: (void)Reader.IntegerValue(); break;
            case TJsonToken::Float: (void)Reader.FloatValue(); break;
            case TJsonToken::Boolean: (void)Reader.BooleanValue(); break;
            default: break;
            }
            (void)Reader.Depth();
            if (++Count % 7 == 0)
                Reader.Skip();
        }
    } catch (const std::exception&) {}
    return 0;
}
