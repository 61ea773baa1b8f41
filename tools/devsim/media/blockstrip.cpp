/*
 * Turns a device, channel, stream and second into black and white cells along the bottom of a
 * picture, and bits sampled from such cells back into those values. encode() packs the values and
 * appends the check byte, paint() fills one cell per bit, and decode() accepts bits only if the
 * check agrees. No state is kept; painting takes its geometry from cellRect(), which a reader can
 * use to find the same cells.
 */
#include "blockstrip.h"

#include <QPainter>

QRectF BlockStrip::cellRect(const QSize &picture, int row, int column)
{
    const double width = double(picture.width()) / kColumns;
    const double height = picture.height() * kRowHeight;
    // Rows are counted up from the bottom edge: at 640x360 a row is 32.4 high, so row 0 starts at
    // 295.2 and row 1 at 327.6.
    const double top = picture.height() - (kRows - row) * height;
    return QRectF(column * width, top, width, height);
}

QRectF BlockStrip::stripRect(const QSize &picture)
{
    return cellRect(picture, 0, 0).united(cellRect(picture, kRows - 1, kColumns - 1));
}

int BlockStrip::check(int device, int channel, int streamAndSecond)
{
    int crc = 0;
    for (const int byte : {device, channel, streamAndSecond}) {
        crc ^= byte & 0xff;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80) ? ((crc << 1) ^ 0x07) & 0xff : (crc << 1) & 0xff;
    }
    return crc;
}

BlockStrip::Bits BlockStrip::encode(const BlockStripCode &code)
{
    // Stream 1 at second 5 gives 64 | 5 = 69. Values out of range are cut, not refused: second 64
    // would read back as 0.
    const int streamAndSecond = ((code.stream & 0x3) << 6) | (code.second & 0x3f);
    const int bytes[4] = {code.device & 0xff, code.channel & 0xff, streamAndSecond,
                          check(code.device, code.channel, streamAndSecond)};
    Bits bits{};
    for (int i = 0; i < kBits; ++i)
        bits[std::size_t(i)] = (bytes[i / 8] >> (7 - i % 8)) & 1;
    return bits;
}

bool BlockStrip::decode(const Bits &bits, BlockStripCode *code)
{
    int bytes[4] = {0, 0, 0, 0};
    for (int i = 0; i < kBits; ++i)
        bytes[i / 8] = (bytes[i / 8] << 1) | (bits[std::size_t(i)] ? 1 : 0);
    // Channels count from 1: an all-black strip is no code.
    if (check(bytes[0], bytes[1], bytes[2]) != bytes[3] || bytes[1] == 0)
        return false;
    // A null code only asks whether the bits are valid; on failure the caller's struct is left
    // untouched.
    if (code) {
        code->device = bytes[0];
        code->channel = bytes[1];
        code->stream = bytes[2] >> 6;
        code->second = bytes[2] & 0x3f;
    }
    return true;
}

void BlockStrip::paint(QPainter &painter, const QSize &picture, const BlockStripCode &code)
{
    const Bits bits = encode(code);
    painter.save();
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < kBits; ++i) {
        // Whole pixels, so neighbouring cells neither overlap nor leave seams.
        const QRect cell = cellRect(picture, i / kColumns, i % kColumns).toAlignedRect();
        painter.fillRect(cell, bits[std::size_t(i)] ? Qt::white : Qt::black);
    }
    painter.restore();
}
