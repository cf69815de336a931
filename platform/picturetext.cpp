#include "platform/picturetext.h"

#include "platform/base64text.h"

#include <QBuffer>

namespace {
QString PictureToText(const QImage& Picture, const char* Format) {
    // An empty frame (a character may hold one) has no file form; empty text is what
    // every reader takes as "no picture", so saving it must not fail.
    if (Picture.isNull())
        return QString();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!Picture.save(&buffer, Format))
        throw EBase64Error(std::string("The picture could not be written as ") + Format + ".");
    return EncodeBase64Lines(bytes);
}

QImage TextToPicture(const QString& Text, const char* Format) {
    QImage picture;
    if (!picture.loadFromData(DecodeBase64Lines(Text), Format))
        throw EBase64Error(std::string("The picture text is not a ") + Format + " picture.");
    return picture;
}
} // namespace

QString BitmapToBase64(const QImage& Bitmap) { return PictureToText(Bitmap, "BMP"); }
QString PNGToBase64(const QImage& Image) { return PictureToText(Image, "PNG"); }
QImage Base64ToBitmap(const QString& Text) { return TextToPicture(Text, "BMP"); }
QImage Base64ToPNG(const QString& Text) { return TextToPicture(Text, "PNG"); }
