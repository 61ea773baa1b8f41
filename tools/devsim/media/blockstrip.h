#pragma once

#include <QRectF>
#include <QSize>

#include <array>

class QPainter;

// What the block strip of a simulated picture says: which device, channel and
// stream it comes from and the second it shows.
struct BlockStripCode
{
    int device = 0;  // the device's place in the configuration, from 0 (0..255)
    int channel = 0; // from 1 (1..255)
    int stream = 0;  // 0 main, 1 sub (0..3)
    int second = 0;  // the picture's counter (0..59)

    bool operator==(const BlockStripCode &other) const
    {
        return device == other.device && channel == other.channel && stream == other.stream
            && second == other.second;
    }
    bool operator!=(const BlockStripCode &other) const { return !(*this == other); }
};

// The strip of large solid blocks along the bottom of every simulated picture:
// two rows of sixteen cells across the whole width, each row 9 % of the
// picture's height, white for 1 and black for 0, most significant bit first.
//   row 0: device (8 bits), channel (8 bits)
//   row 1: stream (2 bits), second (6 bits), check (8 bits: CRC-8, polynomial
//          0x07, of the bytes device, channel, stream << 6 | second)
// The cells scale with the picture, so a grab of any size down to a small tile
// reads back by sampling each cell's middle.
class BlockStrip
{
public:
    static constexpr int kColumns = 16;
    static constexpr int kRows = 2;
    static constexpr int kBits = kColumns * kRows;
    static constexpr double kRowHeight = 0.09; // of the picture's height

    using Bits = std::array<bool, kBits>;

    // A cell of a picture of the given size, in that picture's pixels.
    static QRectF cellRect(const QSize &picture, int row, int column);
    // The whole strip.
    static QRectF stripRect(const QSize &picture);

    static Bits encode(const BlockStripCode &code);
    // False when the check does not match the bits read, or channel is 0.
    static bool decode(const Bits &bits, BlockStripCode *code);

    static void paint(QPainter &painter, const QSize &picture, const BlockStripCode &code);

private:
    static int check(int device, int channel, int streamAndSecond);
};
