#pragma once

#include <mediaframe.h>

#include <QCryptographicHash>
#include <QString>

// How one stream of a simulated channel is coded.
struct MediaEncoding
{
    QString codec = QStringLiteral("h264"); // "h264", "h265" or "jpeg"
    int width = 1920;
    int height = 1080;
    int bitRate = 4000000; // bits per second (H.264/H.265)
    int framesPerSecond = 25;
    int loopSeconds = 60;  // an even divisor of 60: the loop repeats every minute

    // The codec as media frames name it.
    int codecId() const
    {
        return codec == QLatin1String("h265") ? devsim::CodecH265
            : codec == QLatin1String("jpeg")  ? devsim::CodecJpeg
                                              : devsim::CodecH264;
    }
    int framesPerGop() const { return 2 * framesPerSecond; }
    int gopCount() const { return loopSeconds / 2; }
    int loopFrames() const { return loopSeconds * framesPerSecond; }
};

// One stream of one channel of one device: everything that changes its
// pictures, so that its key names the stream's coded GOPs in the cache.
struct MediaSource
{
    QString deviceName;
    int deviceIndex = 0; // place in the configuration
    int channel = 1;     // from 1
    int stream = 0;      // the coding served: 0 main, 1 sub
    bool fisheye = false; // the picture a fisheye lens sees (MediaPicture)
    MediaEncoding encoding;

    QString key() const
    {
        // Bump the first field when the pictures or their coding change.
        QString text = QStringLiteral("4|%1|%2|%3|%4|%5|%6x%7|%8|%9|%10")
                           .arg(deviceName).arg(deviceIndex).arg(channel).arg(stream)
                           .arg(encoding.codec).arg(encoding.width).arg(encoding.height)
                           .arg(encoding.bitRate).arg(encoding.framesPerSecond).arg(encoding.loopSeconds);
        // Other channels keep the keys, and so the cached GOPs, they had.
        if (fisheye)
            text += QStringLiteral("|fisheye 1");
        return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex());
    }
};
