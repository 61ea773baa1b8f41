/*
 * Recovers the bits of a drawn code by averaging the brightness of each grid cell and passing them
 * to FacePicture::decode(). read() tries the whole image first and then centred areas with the
 * known picture shapes, each through readIn(); fromBytes() puts image decoding in front.
 */
#include "facepicturecode.h"

#include <QColor>
#include <QImage>

bool FacePictureCodeReader::readIn(const QImage &image, const QRect &rect, FacePictureCode *code)
{
    const QRect area = rect.intersected(image.rect());
    // Checked after clipping to the image, so a rectangle that lies mostly outside fails here.
    if (area.width() < FacePicture::kColumns || area.height() < 3 * FacePicture::kRows)
        return false;
    const QImage rgb = image.copy(area).convertToFormat(QImage::Format_RGB32);
    FacePicture::Bits bits{};
    for (int i = 0; i < FacePicture::kBits; ++i) {
        const QRectF cell = FacePicture::cellRect(rgb.size(), i / FacePicture::kColumns, i % FacePicture::kColumns);
        // The middle half of the cell: its edges blur into the neighbours when
        // the picture is coded and scaled.
        const QRect middle = QRectF(cell.center().x() - cell.width() / 4, cell.center().y() - cell.height() / 4,
                                    cell.width() / 2, cell.height() / 2).toRect().intersected(rgb.rect());
        // Cells of a few pixels can round to an empty middle; the single pixel at the centre
        // stands in.
        const QRect sampled = middle.isEmpty()
            ? QRect(cell.center().toPoint(), QSize(1, 1)).intersected(rgb.rect()) : middle;
        if (sampled.isEmpty())
            return false;
        qint64 sum = 0;
        for (int y = sampled.top(); y <= sampled.bottom(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
            for (int x = sampled.left(); x <= sampled.right(); ++x)
                sum += qGray(line[x]);
        }
        // Bits run row by row. The mean is cut to an integer: a sum of 1279 over 10 pixels gives
        // 127, a clear bit, and 1280 gives 128, a set one.
        bits[std::size_t(i)] = sum / (qint64(sampled.width()) * sampled.height()) >= 128;
    }
    return FacePicture::decode(bits, code);
}

bool FacePictureCodeReader::read(const QImage &image, FacePictureCode *code)
{
    if (readIn(image, image.rect(), code))
        return true;
    // Shown with its aspect kept: the largest rectangle of a devsim picture's
    // shape centred in the image.
    for (const QSize &shape : {FacePicture::faceSize(), FacePicture::sceneSize()}) {
        // For example, a 100x200 shape in a 300x200 image stays 100x200 and is centred at x = 100.
        const QSize fitted = shape.scaled(image.size(), Qt::KeepAspectRatio);
        const QRect centred(QPoint((image.width() - fitted.width()) / 2, (image.height() - fitted.height()) / 2),
                            fitted);
        if (centred != image.rect() && readIn(image, centred, code))
            return true;
    }
    return false;
}

FacePictureCode FacePictureCodeReader::fromBytes(const QByteArray &bytes, bool base64)
{
    QImage image;
    FacePictureCode code;
    if (!image.loadFromData(base64 ? QByteArray::fromBase64(bytes) : bytes) || !read(image, &code))
        return {};
    // Reached only after a successful read; failures return a fresh value above instead of this
    // one.
    return code;
}
