#pragma once

#include <QJsonObject>
#include <QString>

// The first picture of a remote playback: the maker's recorder on devsim,
// once coded in H.264 and once in H.265, each recording opened through the
// wrapper's remote playback into a tile, from the open until the tile's first
// paint. Beside it, in the same run and on the same device: the live stream
// of the same channel opened through the wrapper's preview (the time the
// operator compares with), and a bare client that opens the same record play
// through the network library and decodes its first key frame with
// libavcodec.
namespace FirstPictureBench {

struct Line
{
    QString codec;
    int opens = 0;
    double playbackMedianMs = 0;
    double playbackMaximumMs = 0;
    int playbackFailures = 0;
    double liveMedianMs = 0;
    double liveMaximumMs = 0;
    int liveFailures = 0;
    double bareMedianMs = 0;
    double bareMaximumMs = 0;
    int bareFailures = 0;
};

QJsonObject toJson(const Line &line);
int runMain(bool smoke, const QString &json);

} // namespace FirstPictureBench
