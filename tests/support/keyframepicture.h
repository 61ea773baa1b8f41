#pragma once

#include <QByteArray>
#include <QImage>

namespace TestMedia {

// One coded key frame of a devsim media codec (H.264, H.265 or JPEG) decoded
// on its own to an RGB picture of its size; null when it does not decode.
QImage keyFramePicture(int codec, const QByteArray &bytes);

} // namespace TestMedia
