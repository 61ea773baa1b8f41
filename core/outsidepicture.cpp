#include "core/outsidepicture.h"

#include "core/languagetable.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QLoggingCategory>

namespace OutsidePicture {
namespace {

Q_LOGGING_CATEGORY(lcOutsidePicture, "zelvo.picture", QtWarningMsg)

// Base64 takes 4 characters for 3 bytes; line breaks and padding are allowed
// a little room on top.
qint64 base64Bound(qint64 bytes)
{
    return bytes / 3 * 4 + bytes / 48 + 8;
}

// The format an outside picture's first bytes name, of those read at all.
QByteArray formatOfContent(const QByteArray &head)
{
    if (head.startsWith("\x89PNG\r\n\x1a\n"))
        return QByteArrayLiteral("png");
    if (head.startsWith("\xff\xd8\xff"))
        return QByteArrayLiteral("jpeg");
    if (head.startsWith("BM"))
        return QByteArrayLiteral("bmp");
    return QByteArray();
}

void warnRefused(qint64 bytes, const QSize &declared, const Limits &limits)
{
    if (declared.isValid()) {
        qCWarning(lcOutsidePicture).nospace()
            << "a picture of " << declared.width() << " x " << declared.height() << " pixels, " << bytes
            << " bytes, was not decoded (bound " << limits.maxPixels << " pixels, " << limits.maxBytes << " bytes)";
    } else {
        qCWarning(lcOutsidePicture).nospace()
            << "a picture of " << bytes << " bytes was not decoded (bound " << limits.maxBytes << " bytes)";
    }
}

// Reads the header through reader, which reads device; device holds byteCount bytes.
Verdict readHeader(QImageReader &reader, QIODevice *device, qint64 byteCount, const Limits &limits,
                   QSize *declared)
{
    if (byteCount > limits.maxBytes) {
        warnRefused(byteCount, QSize(), limits);
        return Verdict::TooLarge;
    }
    // The first bytes name the format, never the file name: a renamed file
    // is read as what it is. Only that format's decoder sees the picture;
    // Qt's own probing would hand it to every installed decoder in turn.
    const QByteArray format = formatOfContent(device->peek(8));
    if (format.isEmpty())
        return Verdict::NotAPicture;
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(false);
    reader.setDevice(device);
    reader.setFormat(format);
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    // Qt 6 also refuses, in the decoder, an allocation beyond the bound (in MiB).
    reader.setAllocationLimit(int(limits.maxPixels * 4 / (1024 * 1024)) + 1);
#endif
    if (!reader.canRead())
        return Verdict::NotAPicture;
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return Verdict::NotAPicture;
    if (declared != nullptr)
        *declared = size;
    if (qint64(size.width()) * qint64(size.height()) > limits.maxPixels) {
        warnRefused(byteCount, size, limits);
        return Verdict::TooLarge;
    }
    return Verdict::Fits;
}

QImage readImage(QImageReader &reader, QIODevice *device, qint64 byteCount, const Limits &limits,
                 const QSize &shown, Verdict *verdict)
{
    QSize size;
    Verdict result = readHeader(reader, device, byteCount, limits, &size);
    QImage image;
    if (result == Verdict::Fits) {
        if (shown.isValid() && !shown.isEmpty() && size.width() > shown.width() && size.height() > shown.height()) {
            // JPEG decodes at a reduced scale for this; other formats are
            // scaled by the reader once decoded.
            reader.setScaledSize(size.scaled(shown, Qt::KeepAspectRatioByExpanding).boundedTo(size));
        }
        image = reader.read();
        if (image.isNull())
            result = Verdict::NotAPicture;
    }
    if (verdict != nullptr)
        *verdict = result;
    return image;
}

// The file opened for reading; false for what is not a plain file: a pipe or
// a device would make the reader wait on it, or read without end.
bool openPlainFile(QFile &file)
{
    return file.open(QIODevice::ReadOnly) && !file.isSequential();
}

} // namespace

QString tooLargeText(const Limits &limits)
{
    return LanguageTable::text(TooLargeTextId)
        .arg(limits.maxPixels / (1000 * 1000))
        .arg(limits.maxBytes / (1024 * 1024));
}

Verdict inspect(const QByteArray &bytes, const Limits &limits, QSize *declared)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader;
    return readHeader(reader, &buffer, bytes.size(), limits, declared);
}

Verdict inspectFile(const QString &path, const Limits &limits, QSize *declared)
{
    QFile file(path);
    if (!openPlainFile(file))
        return Verdict::NotAPicture;
    QImageReader reader;
    return readHeader(reader, &file, file.size(), limits, declared);
}

QImage decode(const QByteArray &bytes, const Limits &limits, const QSize &shown, Verdict *verdict)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader;
    return readImage(reader, &buffer, bytes.size(), limits, shown, verdict);
}

QImage decodeFile(const QString &path, const Limits &limits, const QSize &shown, Verdict *verdict)
{
    QFile file(path);
    if (!openPlainFile(file)) {
        if (verdict != nullptr)
            *verdict = Verdict::NotAPicture;
        return QImage();
    }
    QImageReader reader;
    return readImage(reader, &file, file.size(), limits, shown, verdict);
}

QImage decodeBase64(const QByteArray &base64, const Limits &limits, const QSize &shown, Verdict *verdict)
{
    if (base64.size() > base64Bound(limits.maxBytes)) {
        warnRefused(base64.size(), QSize(), limits);
        if (verdict != nullptr)
            *verdict = Verdict::TooLarge;
        return QImage();
    }
    return decode(QByteArray::fromBase64(base64), limits, shown, verdict);
}

} // namespace OutsidePicture
