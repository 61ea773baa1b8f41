#pragma once

#include <tools/devsim/media/facepicture.h>

class QImage;

// Reads the code of a face picture that devsim drew (FacePicture) back from
// an image of it: a grab of a tile, a decoded and scaled picture. The picture
// may fill the image, or sit in its middle scaled with its aspect kept (as
// picture views show it).
class FacePictureCodeReader
{
public:
    // False when no code reads back (not a devsim picture, or too small).
    static bool read(const QImage &image, FacePictureCode *code);
    // The code of a picture that fills the given rectangle of the image.
    static bool readIn(const QImage &image, const QRect &rect, FacePictureCode *code);
    // Decodes base64 or raw picture bytes and reads them; {} (kind 0) when
    // that fails.
    static FacePictureCode fromBytes(const QByteArray &bytes, bool base64 = true);
};
