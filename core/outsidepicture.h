#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QtGlobal>

// Every picture that comes from outside the client (a device's snapshot, face,
// heat-map background or alarm picture, a map picture the operator chose, a
// picture file on disk) is decoded here and nowhere else. The picture's
// declared size is read from its header first: a picture beyond the bound of
// its kind is refused before its pixels take any memory, and one larger than
// it is shown is decoded at the size shown where its format allows.
namespace OutsidePicture {

// What one picture of a kind may be: its encoded bytes and its declared
// width × height. A decoded picture takes 4 bytes a pixel, so the pixel bound
// is also the bound of its memory.
struct Limits
{
    qint64 maxBytes;
    qint64 maxPixels;
};

// A map picture: a floor plan of up to 32 megapixels (8000 × 4000 and the
// like; 128 MiB decoded), a file of up to 64 MiB. The map view keeps the
// whole picture to zoom into it, so it is never decoded smaller.
constexpr Limits MapPicture{qint64(64) * 1024 * 1024, qint64(32) * 1000 * 1000};

// A device's picture: up to 36 megapixels (a 7680 × 4320 frame; 144 MiB
// decoded), up to 16 MiB encoded; the largest snapshot a camera sends is a few MiB.
constexpr Limits DevicePicture{qint64(16) * 1024 * 1024, qint64(36) * 1000 * 1000};

enum class Verdict {
    Fits,        // decodable as far as its header tells, within the bounds
    TooLarge,    // more bytes or more declared pixels than the bounds
    NotAPicture, // not PNG, JPEG or BMP by its first bytes, no size in its header, or broken
};

// Reads only the header: the verdict, and the declared size in declared when
// the header tells it.
Verdict inspect(const QByteArray &bytes, const Limits &limits, QSize *declared = nullptr);
Verdict inspectFile(const QString &path, const Limits &limits, QSize *declared = nullptr);

// Decodes the picture when it fits the bounds, a null image otherwise (verdict
// says why). With shown valid, a picture larger than shown is decoded at the
// smallest size that still covers shown with its own aspect ratio; a smaller
// one is decoded as it is. A picture its decoder gives up on (a PNG whose
// data ends early or breaks off) gives a null image and NotAPicture.
QImage decode(const QByteArray &bytes, const Limits &limits, const QSize &shown = QSize(),
              Verdict *verdict = nullptr);
QImage decodeFile(const QString &path, const Limits &limits, const QSize &shown = QSize(),
                  Verdict *verdict = nullptr);

// Base64 text of a picture (a device's JSON field) decoded as above; text
// longer than the picture's bytes could be is refused before it is expanded.
QImage decodeBase64(const QByteArray &base64, const Limits &limits, const QSize &shown = QSize(),
                    Verdict *verdict = nullptr);

// The failure notice for a picture the operator chose that is beyond limits:
// "The picture is too large…" with the bounds in megapixels and MB.
constexpr int TooLargeTextId = 2189;
QString tooLargeText(const Limits &limits);

} // namespace OutsidePicture
