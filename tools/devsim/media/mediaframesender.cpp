/*
 * Wraps one coded picture or audio block twice, in a media frame header and then in a protocol
 * frame, and hands the bytes to the link's send function.
 */
#include "mediaframesender.h"

#include <frame.h>
#include <mediaframe.h>
#include <messages.h>

MediaFrameSender::MediaFrameSender(const MediaSource &source, const Link &link)
    : m_source(source)
    , m_link(link)
{
}

void MediaFrameSender::send(int codec, int kind, qint64 timestampUs, const QByteArray &payload)
{
    devsim::MediaFrameHeader header;
    header.codec = std::uint8_t(codec);
    header.kind = std::uint8_t(kind);
    header.timestampUs = timestampUs;
    if (kind == devsim::MediaKey || kind == devsim::MediaDelta) {
        header.width = std::uint16_t(m_source.encoding.width);
        header.height = std::uint16_t(m_source.encoding.height);
        if (m_source.fisheye)
            header.flags |= devsim::MediaFisheye;
    }
    // Pictures and audio share this one counter. It moves on before the encoding, so a payload
    // that yields an empty media frame leaves a gap in the numbers.
    header.sequence = m_sequence++;
    header.stream = std::uint8_t(m_source.stream);
    header.channel = std::uint16_t(m_source.channel);
    const std::string media = devsim::encodeMediaFrame(header, payload.constData(), std::size_t(payload.size()));
    if (media.empty())
        return;
    m_link.send(QByteArray::fromStdString(devsim::encodeFrame(devsim::MsgMediaFrame, 0, 0, media)));
}
