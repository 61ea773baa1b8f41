/*
 * Draws the pictures that stand for faces, objects and their scenes, each carrying its record's id
 * both as digits and as a strip of cells that a program can read back. jpeg() picks the size from
 * the kind, draw() paints field, digits and strip, and encode() supplies the strip's bits;
 * decode() reverses encode(). The only state kept between calls is the table of digit sizes in
 * digitPixels(), guarded by a mutex so that pictures can be drawn on several threads.
 */
#include "facepicture.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPainter>

QRectF FacePicture::cellRect(const QSize &picture, int row, int column)
{
    const double width = double(picture.width()) / kColumns;
    const double height = picture.height() * kRowHeight;
    const double top = picture.height() - (kRows - row) * height;
    return QRectF(column * width, top, width, height);
}

int FacePicture::check(const std::array<int, 5> &bytes)
{
    int crc = 0;
    for (const int byte : bytes) {
        crc ^= byte & 0xff;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80) ? ((crc << 1) ^ 0x07) & 0xff : (crc << 1) & 0xff;
    }
    return crc ^ 0x5a;
}

FacePicture::Bits FacePicture::encode(const FacePictureCode &code)
{
    // The id's top four bits share the first byte with the kind: kind 3 with id 1000 gives the
    // bytes 0x30, 0, 0, 0x03, 0xe8. A larger id loses its bits above the 36th.
    const quint64 id = quint64(code.id) & quint64(kMaxId);
    const std::array<int, 5> bytes{int(((code.kind & 0xf) << 4) | int(id >> 32)), int((id >> 24) & 0xff),
                                   int((id >> 16) & 0xff), int((id >> 8) & 0xff), int(id & 0xff)};
    std::array<int, 6> all{};
    for (int i = 0; i < 5; ++i)
        all[std::size_t(i)] = bytes[std::size_t(i)];
    all[5] = check(bytes);
    Bits bits{};
    for (int i = 0; i < kBits; ++i)
        bits[std::size_t(i)] = (all[std::size_t(i / 8)] >> (7 - i % 8)) & 1;
    return bits;
}

bool FacePicture::decode(const Bits &bits, FacePictureCode *code)
{
    std::array<int, 6> all{};
    for (int i = 0; i < kBits; ++i)
        all[std::size_t(i / 8)] = (all[std::size_t(i / 8)] << 1) | (bits[std::size_t(i)] ? 1 : 0);
    const std::array<int, 5> bytes{all[0], all[1], all[2], all[3], all[4]};
    if (check(bytes) != all[5])
        return false;
    if (code) {
        code->kind = all[0] >> 4;
        // Each part is widened before its shift, since the upper ones would not fit in an int.
        code->id = (qint64(all[0] & 0xf) << 32) | (qint64(all[1]) << 24) | (qint64(all[2]) << 16)
            | (qint64(all[3]) << 8) | qint64(all[4]);
    }
    return true;
}

int FacePicture::digitPixels(QFont font, const QString &digits, int width, int largest)
{
    // The font is digitPixels()'s own copy, so trying sizes on it leaves the caller's font as it
    // was.
    auto fits = [&font, &digits, width](int pixels) {
        font.setPixelSize(pixels);
        return QFontMetrics(font).horizontalAdvance(digits) <= width;
    };
    // As large as the space above the strip allows, in steps of two pixels
    // down from the largest. Ids of one length come out the same size nearly
    // always: the size found for the last of that length is tried first,
    // which spares the pages of a large store a search per picture.
    static QMutex mutex;
    static QHash<quint64, int> lastFound;
    // Digit count, width and largest size each have their own bits. The digits themselves are not
    // part of the key, so a size found for "1111" may be too large for "8888" and has to be tested
    // again.
    const quint64 key = (quint64(digits.size()) << 40) | (quint64(width & 0xfffff) << 20) | quint64(largest & 0xfffff);
    int pixels = 0;
    {
        const QMutexLocker locker(&mutex);
        pixels = lastFound.value(key, 0);
    }
    // A remembered size is taken only if the search would end there too: 41 must fit and 43 must
    // not. The key holds the largest size, so both count down through the same steps. 8 is taken
    // without fitting, as the search stops there as well.
    if (pixels > 0 && (pixels == 8 || fits(pixels)) && (pixels == largest || !fits(pixels + 2)))
        return pixels;
    pixels = largest;
    while (pixels > 8 && !fits(pixels))
        pixels -= 2;
    const QMutexLocker locker(&mutex);
    lastFound.insert(key, pixels);
    return pixels;
}

QImage FacePicture::draw(const FacePictureCode &code, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    // Mid-dark colours: the white digits stay legible and the strip's black
    // and white cells never blend with the field.
    image.fill(QColor::fromHsv(int((code.id * 47 + code.kind * 89) % 360), 150, 110));
    QPainter painter(&image);
    const int stripTop = int(cellRect(size, 0, 0).top());
    QFont font = painter.font();
    font.setBold(true);
    const QString digits = QString::number(code.id);
    // For a 120x150 face the strip starts at 109, so the search begins at 109 * 2 / 3 = 72 pixels,
    // within a width of 116.
    font.setPixelSize(digitPixels(font, digits, size.width() - 4, qMax(8, stripTop * 2 / 3)));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, size.width(), stripTop), Qt::AlignCenter, digits);
    painter.setPen(Qt::NoPen);
    const Bits bits = encode(code);
    for (int i = 0; i < kBits; ++i) {
        // Whole pixels, so neighbouring cells neither overlap nor leave seams.
        const QRect cell = cellRect(size, i / kColumns, i % kColumns).toAlignedRect();
        painter.fillRect(cell, bits[std::size_t(i)] ? Qt::white : Qt::black);
    }
    // Ends the painting before the image is returned; the painter's destructor would do so only
    // after the return value is made.
    painter.end();
    return image;
}

QByteArray FacePicture::jpeg(const FacePictureCode &code)
{
    const bool scene = code.kind == FacePictureCode::SnapshotScene || code.kind == FacePictureCode::ObjectScene;
    const QImage image = draw(code, scene ? sceneSize() : faceSize());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}
