/*
 * Turns the average grey of each strip cell into one bit and hands the bits to BlockStrip::decode,
 * whose verdict is the result; shownChannel reduces a good read to a device and channel pair. Cell
 * places are computed from the image's own size.
 */
#include "blockstripreader.h"

#include <QColor>
#include <QImage>

bool BlockStripReader::read(const QImage &image, BlockStripCode *code)
{
    if (image.width() < BlockStrip::kColumns || image.height() < 2 * BlockStrip::kRows)
        return false;
    // The loop below reads scan lines as QRgb, which needs 32-bit pixels.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    BlockStrip::Bits bits{};
    for (int i = 0; i < BlockStrip::kBits; ++i) {
        const QRectF cell = BlockStrip::cellRect(rgb.size(), i / BlockStrip::kColumns, i % BlockStrip::kColumns);
        // The middle half of the cell: its edges blur into the neighbours when
        // the picture is coded and scaled.
        const QRect middle = QRectF(cell.center().x() - cell.width() / 4, cell.center().y() - cell.height() / 4,
                                    cell.width() / 2, cell.height() / 2).toRect().intersected(rgb.rect());
        // A tiny cell can round to an empty rectangle; its centre pixel then stands for it.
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
        // Eight pixels summing to 1024 average 128 and give 1; a sum of 1023 divides down to 127
        // and gives 0.
        bits[std::size_t(i)] = sum / (qint64(sampled.width()) * sampled.height()) >= 128;
    }
    return BlockStrip::decode(bits, code);
}

QPair<int, int> BlockStripReader::shownChannel(const QImage &image)
{
    BlockStripCode code;
    if (!read(image, &code))
        return qMakePair(-1, -1);
    return qMakePair(code.device, code.channel);
}
