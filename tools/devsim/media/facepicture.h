#pragma once

#include <QByteArray>
#include <QRectF>
#include <QSize>

#include <array>

class QFont;
class QImage;
class QString;

// What a face picture drawn by devsim says: which record it belongs to and
// which of the record's pictures it is.
struct FacePictureCode
{
    enum Kind {
        Unknown = 0,
        EnrolledFace = 1, // an enrolled face's main picture ("Image1")
        ExtraFace = 2,    // one of its extra pictures ("Image")
        SnapshotFace = 3, // a snapshot's face ("FaceImage", pushed "Image2")
        SnapshotScene = 4,// a snapshot's scene ("Background")
        Object = 5,       // a human or vehicle snapshot ("ObjectImage")
        ObjectScene = 6   // its scene ("Background")
    };

    int kind = Unknown; // 0..15
    qint64 id = 0;      // the record's id, 0..2^36 - 1

    bool operator==(const FacePictureCode &other) const { return kind == other.kind && id == other.id; }
    bool operator!=(const FacePictureCode &other) const { return !(*this == other); }
};

// Every face picture devsim draws: a field of the record's colour, its id in
// large digits, and along the bottom a code of large solid blocks: three rows
// of sixteen cells across the whole width, each row 9 % of the picture's
// height, white for 1 and black for 0, most significant bit first:
//   kind (4 bits), id (36 bits), check (8 bits: CRC-8, polynomial 0x07, of the
//   five bytes kind << 4 | id >> 32 ... id, then xor 0x5a, so that an all-black
//   strip is no code).
// The cells scale with the picture, so a grab of a tile of any size down to
// about 80 x 90 pixels reads back by sampling each cell's middle.
class FacePicture
{
public:
    static constexpr int kColumns = 16;
    static constexpr int kRows = 3;
    static constexpr int kBits = kColumns * kRows;
    static constexpr double kRowHeight = 0.09; // of the picture's height
    static constexpr qint64 kMaxId = (qint64(1) << 36) - 1;

    // The sizes devsim draws: faces and objects portrait, scenes wide.
    static QSize faceSize() { return QSize(120, 150); }
    static QSize sceneSize() { return QSize(320, 180); }

    using Bits = std::array<bool, kBits>;

    static QRectF cellRect(const QSize &picture, int row, int column);
    static Bits encode(const FacePictureCode &code);
    // False when the check does not match the bits read.
    static bool decode(const Bits &bits, FacePictureCode *code);

    static QImage draw(const FacePictureCode &code, const QSize &size);
    // The picture as devsim hands it out: a JPEG of faceSize() (sceneSize()
    // for scenes).
    static QByteArray jpeg(const FacePictureCode &code);

private:
    static int check(const std::array<int, 5> &bytes);
    // The pixel size of the id's digits: the largest from `largest` down, in
    // steps of two, at which they fit the width (8 at least).
    static int digitPixels(QFont font, const QString &digits, int width, int largest);
};
