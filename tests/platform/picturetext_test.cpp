#include "platform/base64text.h"
#include "platform/picturetext.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// A 32 by 32 picture whose every pixel differs, so a shifted or flipped copy shows.
QImage Pattern(QImage::Format Format) {
    QImage picture(32, 32, Format);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            picture.setPixel(x, y,
                             qRgba(x * 8, y * 8, (x ^ y) * 8, Format == QImage::Format_ARGB32 ? 40 + x * 6 : 255));
    return picture;
}

bool SamePixels(const QImage& A, const QImage& B, bool WithAlpha) {
    if (A.size() != B.size())
        return false;
    for (int y = 0; y < A.height(); ++y)
        for (int x = 0; x < A.width(); ++x) {
            QRgb a = A.pixel(x, y), b = B.pixel(x, y);
            if (!WithAlpha) {
                a |= 0xFF000000u;
                b |= 0xFF000000u;
            }
            if (a != b)
                return false;
        }
    return true;
}

QString WithoutLineBreaks(QString Text) { return Text.remove(QLatin1Char('\r')).remove(QLatin1Char('\n')); }

} // namespace

TEST(PictureText, BitmapRoundTripKeepsPixelsInShortCrLfLines) {
    const QImage frame = Pattern(QImage::Format_RGB32);
    const QString text = BitmapToBase64(frame);
    EXPECT_TRUE(text.startsWith("Qk")) << "bitmap files start with BM";
    const QStringList lines = text.split("\r\n");
    ASSERT_GT(lines.size(), 1);
    for (const QString& line : lines) {
        EXPECT_LE(line.size(), 76);
        EXPECT_FALSE(line.contains('\n') || line.contains('\r'));
    }
    EXPECT_EQ(lines.first().size(), 76);

    EXPECT_TRUE(SamePixels(Base64ToBitmap(text), frame, false));
    EXPECT_TRUE(SamePixels(Base64ToBitmap(WithoutLineBreaks(text)), frame, false));
}

TEST(PictureText, PngRoundTripKeepsPixelsAndTransparency) {
    const QImage portrait = Pattern(QImage::Format_ARGB32);
    const QString text = PNGToBase64(portrait);
    EXPECT_TRUE(text.startsWith("iVBORw0KGgo")) << "PNG signature";
    EXPECT_TRUE(SamePixels(Base64ToPNG(text), portrait, true));
    // The model's picture service sends one long line.
    EXPECT_TRUE(SamePixels(Base64ToPNG(WithoutLineBreaks(text)), portrait, true));
}

TEST(PictureText, NullPictureGivesEmptyText) {
    EXPECT_TRUE(BitmapToBase64(QImage()).isEmpty());
    EXPECT_TRUE(PNGToBase64(QImage()).isEmpty());
}

TEST(PictureText, BadTextRaisesAndReturnsNothing) {
    const QImage picture = Pattern(QImage::Format_RGB32);
    const QString bitmapText = BitmapToBase64(picture);
    const QString pngText = PNGToBase64(picture);
    // Not Base64 at all.
    EXPECT_THROW(Base64ToBitmap("this is *not* picture text"), EBase64Error);
    EXPECT_THROW(Base64ToPNG("iVBOR\xC3\xA9"), EBase64Error);
    // Base64, but of bytes that are no picture, or of nothing.
    const QString notAPicture = EncodeBase64Lines(QByteArray("just some words, no picture here"));
    EXPECT_THROW(Base64ToBitmap(notAPicture), EBase64Error);
    EXPECT_THROW(Base64ToPNG(notAPicture), EBase64Error);
    EXPECT_THROW(Base64ToBitmap(QString()), EBase64Error);
    EXPECT_THROW(Base64ToPNG(QString()), EBase64Error);
    // The other file format is refused, and so is a cut-off file.
    EXPECT_THROW(Base64ToBitmap(pngText), EBase64Error);
    EXPECT_THROW(Base64ToPNG(bitmapText), EBase64Error);
    EXPECT_THROW(Base64ToPNG(EncodeBase64Lines(DecodeBase64Lines(pngText).left(60))), EBase64Error);
}
