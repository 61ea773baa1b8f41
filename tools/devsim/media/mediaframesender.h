#pragma once

#include "mediasource.h"

#include <QByteArray>

#include <functional>

// Sends one source's media frames on a link as protocol frames, numbered in
// the order they are made; pictures carry the source's size.
class MediaFrameSender
{
public:
    // Where a stream's frames go.
    struct Link
    {
        std::function<void(const QByteArray &)> send; // one whole protocol frame
        std::function<qint64()> backlog;              // bytes not yet sent
    };

    MediaFrameSender(const MediaSource &source, const Link &link);

    // Bytes the link has not sent yet.
    qint64 backlog() const { return m_link.backlog(); }
    // One media frame of the kind (devsim::MediaKind). A picture beyond the
    // protocol's limit is never sent, though it uses up its number.
    void send(int codec, int kind, qint64 timestampUs, const QByteArray &payload);

private:
    MediaSource m_source;
    Link m_link;
    quint32 m_sequence = 0;
};
