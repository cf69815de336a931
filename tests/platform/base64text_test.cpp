/*
 * Checks that the encoder and decoder agree on line-broken Base64 in both line-ending styles, and
 * that bad text raises.
 */
#include "platform/base64text.h"

#include <QStringList>
#include <gtest/gtest.h>

TEST(Base64Text, BreaksLinesAt76WithCrLfAndRoundTrips) {
    QByteArray bytes;
    // 300 bytes make 400 characters: five lines of 76 and a last one of 20, which the width loop
    // leaves out.
    for (int i = 0; i < 300; ++i)
        bytes += static_cast<char>(i % 256);
    QString text = EncodeBase64Lines(bytes);
    const QStringList lines = text.split("\r\n");
    ASSERT_GT(lines.size(), 1);
    for (int i = 0; i + 1 < lines.size(); ++i)
        EXPECT_EQ(lines[i].size(), 76);
    EXPECT_FALSE(text.endsWith("\r\n"));
    EXPECT_EQ(DecodeBase64Lines(text), bytes);
    QString lfOnly = text;
    lfOnly.replace("\r\n", "\n");
    EXPECT_EQ(DecodeBase64Lines(lfOnly), bytes);
}

TEST(Base64Text, RejectsBadText) {
    EXPECT_THROW(DecodeBase64Lines("ab$c"), EBase64Error);
    // Padding may not be followed by more data.
    EXPECT_THROW(DecodeBase64Lines("ab=cdefg"), EBase64Error);
    EXPECT_TRUE(DecodeBase64Lines("").isEmpty());
}
