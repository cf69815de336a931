// UTF-8 text widened to UTF-16 on its ASCII fast path.
#include "platform/asciitext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every length around the sixteen-byte steps, plain and with one character
// beyond ASCII at the start, in a step and in the tail: the text must be what
// decoding UTF-8 gives.
TEST(AsciiTextTest, TextIsWhatUtf8DecodingGives) {
    for (int length = 0; length <= 40; ++length) {
        std::string plain;
        for (int i = 0; i < length; ++i)
            plain += static_cast<char>('!' + i % 90);
        std::vector<std::string> texts{plain};
        for (int at : {0, length / 2, length - 1})
            if (at >= 0 && at < length)
                texts.push_back(plain.substr(0, at) + "\xc3\xa9" + plain.substr(at + 1));
        for (const std::string& text : texts)
            EXPECT_EQ(TextFromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                      QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())))
                << text;
    }
}

} // namespace
