/*
 * Serves one client connection of a simulated device, from the challenge to the close. Socket
 * bytes pass through a frame decoder; the first frame must be a login, and later ones go by type
 * to a handler that answers under the request's id. A login for media makes the connection a media
 * link, which carries one live, record or download stream at a time. Output passes through one
 * queue that can delay writes but keeps their order, and its unsent bytes hold back reading,
 * device messages and streams. close() clears the socket pointer first, so callbacks that run
 * later find it null and do nothing.
 */
#include "sdksession.h"

#include "devicealarms.h"
#include "deviceclock.h"
#include "deviceinfo.h"
#include "devicelights.h"
#include "pushsubscription.h"
#include "deviceptzlens.h" // auto-focus JSON pages
#include "devicewebconfig.h" // IP-camera parameters, cloud certificate
#include "deviceusers.h"
#include "devsimlogging.h"
#include "factoryrecords.h"
#include "dhvendor.h"
#include "hikvendor.h"
#include "media/mediagopcache.h"
#include "media/mediasession.h"
#include "recordings/motioncells.h"
#include "parambackup.h"
#include "passwordapi.h"
#include "simdevice.h"
#include "snapshot.h"

#include <keyedlogin.h>
#include <mediaframe.h>
#include <messages.h>
#include <paramwire.h>

#include <QDateTime>
#include <QFutureWatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTimer>
#include <QtConcurrent>

#include <algorithm>

namespace {

// A client that says nothing for this long is gone; the library pings far
// more often than this.
constexpr int kSdkIdleTimeoutMs = 60000;
// The fixed part of the record, 4 + 4 + 8 + 4 + 4 bytes; a data block starts right behind it.
constexpr int kSimpleCommandSize = 24;
// A login is a short JSON text (user name, 64 hex digits, purpose).
constexpr std::uint32_t kMaxLoginFrame = 4096;
// Bytes taken from the socket at a time, and what the socket itself buffers.
constexpr qint64 kReadChunk = 64 * 1024;
// Pictures of one connection drawn at the same time.
constexpr int kMaxCapturesInFlight = 2;
// Replies waiting to be sent before the connection stops reading requests.
constexpr qint64 kMaxOutputBacklog = 1024 * 1024;
// Beyond this much unsent output device messages are dropped: a client that
// reads nothing cannot make the device hoard them.
constexpr qint64 kMaxMessageBacklog = 4 * 1024 * 1024;

// Does not test the length: the caller must know that four bytes follow at. The bytes are read as
// unsigned, since a plain char of 0x80 or more could spread its sign over the higher bytes.
quint32 le32(const std::string &bytes, int at)
{
    const auto *u = reinterpret_cast<const unsigned char *>(bytes.data() + at);
    return quint32(u[0]) | (quint32(u[1]) << 8) | (quint32(u[2]) << 16) | (quint32(u[3]) << 24);
}

} // namespace

// Takes over the socket, arms the timers and sends the challenge. Until the login succeeds, frames
// are held to kMaxLoginFrame and the login timer runs; handleLogin() lifts both. The idle timer
// starts here too and is restarted by readFrames().
SdkSession::SdkSession(SimDevice *device, QTcpSocket *socket, QObject *parent)
    : QObject(parent)
    , m_device(device)
    , m_socket(socket)
    , m_decoder(kMaxLoginFrame)
    , m_idleTimer(new QTimer(this))
    , m_loginTimer(new QTimer(this))
    , m_writeTimer(new QTimer(this))
{
    m_socket->setParent(this);
    // With a bounded buffer Qt stops taking bytes from the network once it is full, so when
    // readFrames() pauses, the client is slowed down by TCP itself.
    m_socket->setReadBufferSize(kReadChunk);
    // A short answer behind a media frame the client has not acknowledged
    // yet would otherwise wait for the client's delayed acknowledgement.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // Must run before the first queueWrite(), which takes its due times from this clock; the
    // greeting below is already one.
    m_clock.start();
    m_idleTimer->setSingleShot(true);
    m_idleTimer->start(kSdkIdleTimeoutMs);
    connect(m_idleTimer, &QTimer::timeout, this, [this] { close(QStringLiteral("idle time-out")); });
    m_loginTimer->setSingleShot(true);
    m_loginTimer->start(m_device->config().loginTimeoutMs);
    connect(m_loginTimer, &QTimer::timeout, this, [this] {
        close(QStringLiteral("no login within %1 ms").arg(m_device->config().loginTimeoutMs));
    });
    // Started by flushDue() when the oldest queued write is not due yet.
    m_writeTimer->setSingleShot(true);
    connect(m_writeTimer, &QTimer::timeout, this, &SdkSession::flushDue);
    connect(m_socket, &QTcpSocket::readyRead, this, &SdkSession::readFrames);
    // Replies leaving may end a backlog: take the next requests then.
    connect(m_socket, &QTcpSocket::bytesWritten, this, &SdkSession::readFrames);
    // ... and lets a record play or download send on.
    connect(m_socket, &QTcpSocket::bytesWritten, this, [this] {
        if (m_recordStream)
            m_recordStream->resume();
    });
    connect(m_socket, &QTcpSocket::bytesWritten, this, &SdkSession::floodOn);
    // Also the end of a close that began in flushDue(): once the socket has sent its last bytes,
    // this signal leads to close(), which does the clearing up.
    connect(m_socket, &QTcpSocket::disconnected, this, [this] {
        if (m_decoder.finish() == devsim::FrameDecoder::Failed)
            qWarning("devsim: %s: %s", qPrintable(m_device->config().id), m_decoder.error().c_str());
        close(QString());
    });

    // Kept as raw bytes for handleLogin() to check the response against; the client gets it as
    // hex.
    m_challenge = QByteArray::fromStdString(devsim::randomBytes(devsim::kChallengeBytes));
    QJsonObject hello;
    hello.insert(QStringLiteral("challenge"), QString::fromStdString(devsim::toHex(m_challenge.toStdString())));
    hello.insert(QStringLiteral("device"), m_device->config().name);
    sendJson(devsim::MsgChallenge, 0, hello);
}

SdkSession::~SdkSession() = default;

// Ends the connection at once and discards queued output, where closeWhenSent() lets it go out
// first.
void SdkSession::drop(const QString &reason)
{
    close(reason);
}

// An empty write that carries the close mark lines up behind all that is queued, delays included,
// so a status or refusal sent just before still reaches the socket.
void SdkSession::closeWhenSent()
{
    if (m_socket)
        queueWrite(QByteArray(), true);
}

// A device message frame: the code, little-endian, then the message's bytes;
// empty when it does not fit a frame.
QByteArray SdkSession::deviceMessageFrame(quint16 code, const QByteArray &bytes)
{
    // The code takes the first two bytes, low byte first: 0x1234 goes out as 34 12.
    QByteArray payload(int(devsim::kDeviceMessageCodeSize), '\0');
    payload[0] = char(code & 0xff);
    payload[1] = char(code >> 8);
    payload += bytes;
    return QByteArray::fromStdString(devsim::encodeFrame(devsim::MsgDeviceMessage, 0, 0, payload.toStdString()));
}

// Returns false when the message is not queued: no login yet, a media link, too much unsent
// output, or a message too large for one frame.
bool SdkSession::pushMessage(quint16 code, const QByteArray &bytes)
{
    if (!m_socket || !m_loggedIn || m_media)
        return false;
    // Unsent output is what the socket still holds plus what waits in m_pending; with a reply
    // delay set, the socket's own count would miss the second part.
    if (m_socket->bytesToWrite() + m_pendingBytes > kMaxMessageBacklog) {
        // Logged once per spell of dropping; the flag falls when a message finds room again.
        if (!m_droppingMessages)
            qCDebug(lcDevsim, "devsim: %s: the client reads nothing; device messages are dropped",
                    qPrintable(m_device->config().id));
        m_droppingMessages = true;
        return false;
    }
    m_droppingMessages = false;
    const QByteArray frame = deviceMessageFrame(code, bytes);
    if (frame.isEmpty())
        return false;
    queueWrite(frame);
    return true;
}

// Codes the frame once and lets floodOn() repeat it. A second call replaces what is left of the
// first. The result says whether this connection takes device messages, not that all of them have
// gone.
bool SdkSession::floodMessage(quint16 code, const QByteArray &bytes, int count)
{
    if (!m_socket || !m_loggedIn || m_media)
        return false;
    m_floodFrame = deviceMessageFrame(code, bytes);
    m_floodLeft = m_floodFrame.isEmpty() ? 0 : count;
    floodOn();
    return true;
}

void SdkSession::floodOn()
{
    // A little ahead of the client: as fast as it reads, never a backlog in here.
    constexpr qint64 floodAhead = 256 * 1024;
    // The limit is tested before each frame, so the last may pass it: frames of 1000 bytes stop
    // after 263, at 263000 of 262144 bytes. The rest go when bytesWritten calls here again. The
    // socket is tested on every pass because a write can end the connection.
    while (m_socket && m_floodLeft > 0 && m_socket->bytesToWrite() + m_pendingBytes < floodAhead) {
        queueWrite(m_floodFrame);
        --m_floodLeft;
    }
}

// Needs just an open socket, so it works before the login too. The length 16 is given because the
// bytes contain NULs, at which a plain C string would end.
bool SdkSession::sendMalformedFrame()
{
    if (!m_socket)
        return false;
    // A header with a wrong magic and an absurd length: the client must give
    // up on the connection rather than wait for 4 GiB.
    QByteArray garbage("XXXX\x01\x00\x00\x00\x00\x00\x00\x00\xff\xff\xff\xff", 16);
    queueWrite(garbage);
    return true;
}

// Three things stop the reading of requests: pictures in flight, unsent output and a held firmware
// upload. Whatever ends such a stop has to call readFrames() again, as bytesWritten and a finished
// picture do, for bytes already received raise no new readyRead.
bool SdkSession::backlogged() const
{
    return m_capturesInFlight >= kMaxCapturesInFlight
        || (m_socket && m_socket->bytesToWrite() + m_pendingBytes > kMaxOutputBacklog)
        || firmwareUploadHeld();
}

// Uses up the frames the decoder already holds before it reads more from the socket. Socket and
// backlog are tested before each frame, as the handler of the last one may have closed the
// connection or filled the output.
void SdkSession::readFrames()
{
    devsim::Frame frame;
    while (m_socket && !backlogged()) {
        const devsim::FrameDecoder::Result result = m_decoder.next(frame);
        if (result == devsim::FrameDecoder::Failed) {
            close(QString::fromStdString(m_decoder.error()));
            return;
        }
        if (result == devsim::FrameDecoder::FrameReady) {
            // Only whole frames prove the client alive, not a byte now and then.
            m_idleTimer->start(kSdkIdleTimeoutMs);
            // The idle timer is restarted before the handler runs, so a handler that stops it, as
            // opening a stream does, has the last word.
            handleFrame(frame);
            continue;
        }
        // The decoder holds at most one frame in the making plus one chunk.
        const QByteArray bytes = m_socket->read(kReadChunk);
        // Nothing more has arrived; the next readyRead carries on with the partial frame kept in
        // the decoder.
        if (bytes.isEmpty())
            return;
        m_decoder.feed(bytes.constData(), size_t(bytes.size()));
    }
}

// Dispatches one whole frame. Most handlers answer at once; captures, delayed JSON sets and
// downloads answer later under the same request id.
void SdkSession::handleFrame(const devsim::Frame &frame)
{
    if (!m_loggedIn) {
        // Any other message before the login ends the connection, and so does a login once the
        // challenge is spent.
        if (frame.type != devsim::MsgLogin || !m_challenge.size()) {
            close(QStringLiteral("message %1 before login").arg(frame.type));
            return;
        }
        handleLogin(frame);
        return;
    }
    switch (frame.type) {
    case devsim::MsgPing:
        sendBytes(devsim::MsgPong, frame.requestId, QByteArray());
        break;
    case devsim::MsgLogout:
        close(QString());
        break;
    case devsim::MsgDeviceInfo: {
        QJsonObject fields = deviceInfoFields(m_device->config(), m_device->userIsAdmin(m_user));
        // A system information set may have renamed the device.
        fields.insert(QStringLiteral("DeviceName"), factoryrecords::deviceName(m_device->config(), m_device->params()));
        sendJson(devsim::MsgDeviceInfoReply, frame.requestId, fields);
        break;
    }
    case devsim::MsgSimpleCommand:
        handleSimpleCommand(frame);
        break;
    case devsim::MsgCapture:
        handleCapture(frame);
        break;
    case devsim::MsgParamQuery:
        handleParamQuery(frame);
        break;
    case devsim::MsgParamSet:
        handleParamSet(frame);
        break;
    case devsim::MsgJsonQuery:
    case devsim::MsgJsonSet:
        handleJsonParam(frame);
        break;
    case devsim::MsgBackupExport:
    case devsim::MsgBackupImport:
        handleParamBackup(frame);
        break;
    case devsim::MsgLogQuery: {
        QByteArray block;
        if (m_device->params().logSearch(QByteArray::fromStdString(frame.payload), block) != devsim::ParamDone)
            sendError(devsim::MsgLogQueryReply, frame.requestId, 1, QStringLiteral("log search refused"));
        else
            sendBytes(devsim::MsgLogQueryReply, frame.requestId, block);
        break;
    }
    case devsim::MsgMediaOpen:
        if (m_media)
            handleMediaOpen(frame);
        else
            sendError(devsim::MsgMediaOpenReply, frame.requestId, 2, QStringLiteral("streams open on media links"));
        break;
    case devsim::MsgMediaClose:
        // A media link exists for its stream, so closing the stream closes the link. On other
        // connections the message has no effect and gets no answer.
        if (m_media)
            close(QString());
        break;
    case devsim::MsgRecordSearchDay:
        handleRecordSearchDay(frame);
        break;
    case devsim::MsgRecordSearchMonth:
        handleRecordSearchMonth(frame);
        break;
    case devsim::MsgRecordPlayOpen:
    case devsim::MsgDownloadOpen:
        // The order of these tests matters: first the kind of link, then play over play, which
        // replaces, then any other open stream, which is error 4. A play asked for during a
        // download or a live stream is therefore refused, and the open stream goes on.
        if (!m_media)
            sendError(devsim::replyTypeOf(frame.type), frame.requestId, 2,
                      QStringLiteral("record plays and downloads open on media links"));
        else if (frame.type == devsim::MsgRecordPlayOpen && !m_mediaSession && !m_mediaChannel
                 && m_recordKind == RecordPlaySession) {
            // A new record play on the link of one still open replaces it:
            // the old one sends nothing after this, and the new one's frames
            // follow its answer.
            replaceRecordPlay();
            handleRecordPlayOpen(frame);
        } else if (m_mediaSession || m_mediaChannel || m_recordKind != NoRecord)
            sendError(devsim::replyTypeOf(frame.type), frame.requestId, 4, QStringLiteral("a stream is open already"));
        else if (frame.type == devsim::MsgRecordPlayOpen)
            handleRecordPlayOpen(frame);
        else
            handleDownloadOpen(frame);
        break;
    // This message gets no answer; its effect is the frames that follow.
    case devsim::MsgRecordDataRequest:
        handleRecordData(frame);
        break;
    // PTZ, HTTP client and asynchronous JSON parameters
    case devsim::MsgPtzControl:
        handlePtzControl(frame);
        break;

    // Two-way talk
    case devsim::MsgTalkOpen:
        handleTalkOpen(frame);
        break;
    case devsim::MsgTalkAudio:
        handleTalkAudio(frame);
        break;

    // Firmware from a file and record file conversion
    case devsim::MsgUpgradeOpen:
        handleUpgradeOpen(frame);
        break;
    case devsim::MsgUpgradeData:
        handleUpgradeData(frame);
        break;
    case devsim::MsgUpgradeEnd:
        handleUpgradeEnd(frame);
        break;

    // Face alarm reports and face parameters
    case devsim::MsgFaceReportOpen:
    case devsim::MsgFaceParamOpen:
        handleFaceChannelOpen(frame);
        break;
    case devsim::MsgFaceParamJson:
        handleFaceParamJson(frame);
        break;

    // Remote tests
    case devsim::MsgRemoteTest:
        handleRemoteTest(frame);
        break;

    // LAN search, network change and tunnels

    default:
        // Types not listed above may belong to the device's vendor; if its handler does not take
        // the frame either, the client gets an error reply.
        if (!handleVendorRequest(frame))
            sendError(devsim::errorReplyTypeOf(frame.type), frame.requestId, 2, QStringLiteral("unknown message"));
        break;
    }
}

// Returns whether the vendor's handler took the frame. The two functions it is given answer
// through this session, one with a body and one with an error.
bool SdkSession::handleVendorRequest(const devsim::Frame &frame)
{
    // Copied so that the functions below hold the id itself and no reference to the frame.
    const quint32 requestId = frame.requestId;
    switch (m_device->config().vendor) {
    case SimVendor::Hikvision:
        return hikvendor::handleRequest(
            m_device, frame, [this, requestId](quint16 type, const QByteArray &body) { sendBytes(type, requestId, body); },
            [this, requestId](quint16 type, const QString &reason) { sendError(type, requestId, 1, reason); });
    case SimVendor::Dahua:
        return dhvendor::handleRequest(
            m_device, frame, [this, requestId](quint16 type, const QByteArray &body) { sendBytes(type, requestId, body); },
            [this, requestId](quint16 type, const QString &reason) { sendError(type, requestId, 1, reason); });
    case SimVendor::Maker:
    case SimVendor::Onvif:
        break;
    }
    return false;
}

// Opens the live stream of a media link. A second open gets an error and leaves the running stream
// alone, while a stream the device refuses closes the link after the answer.
void SdkSession::handleMediaOpen(const devsim::Frame &frame)
{
    if (m_mediaSession || m_mediaChannel || m_recordKind != NoRecord) {
        sendError(devsim::MsgMediaOpenReply, frame.requestId, 4, QStringLiteral("a stream is open already"));
        return;
    }
    const QJsonObject request = QJsonDocument::fromJson(QByteArray::fromStdString(frame.payload)).object();
    const int channel = request.value(QLatin1String("channel")).toInt(-1);
    const int stream = request.value(QLatin1String("stream")).toInt(0);
    QString reason;
    const int status = m_device->mediaOpenStatus(channel, stream, reason);
    // Noted before the outcome is acted on, so refused requests are listed as well.
    m_device->recordMediaRequest(QJsonObject{{QStringLiteral("channel"), channel},
                                             {QStringLiteral("stream"), stream},
                                             {QStringLiteral("accepted"), status == devsim::MediaAccepted}});
    if (status != devsim::MediaAccepted) {
        qCDebug(lcDevsim, "devsim: %s: media of channel %d stream %d refused with %d: %s",
                qPrintable(m_device->config().id), channel, stream, status, qPrintable(reason));
        sendJson(devsim::MsgMediaOpenReply, frame.requestId,
                 QJsonObject{{QStringLiteral("status"), status}, {QStringLiteral("reason"), reason}});
        closeWhenSent();
        return;
    }
    const MediaSource source = m_device->mediaSource(channel, stream);
    sendJson(devsim::MsgMediaOpenReply, frame.requestId,
             QJsonObject{{QStringLiteral("status"), status},
                         {QStringLiteral("codec"), source.encoding.codecId()},
                         {QStringLiteral("width"), source.encoding.width},
                         {QStringLiteral("height"), source.encoding.height}});
    // A stream runs for as long as the client keeps the connection; it owes
    // the device no requests meanwhile.
    m_idleTimer->stop();
    // Stays set when endMedia() drops the session, so a link on its way to closing takes no second
    // stream.
    m_mediaChannel = channel;
    // Created after the answer was queued: the queue keeps its order, so the client reads codec
    // and picture size before the first frame.
    m_mediaSession = new MediaSession(m_device->mediaCache(), source, m_device->config().media.audioCodec,
                                      m_device->clockMicroseconds(), mediaLink(), this);
    connect(m_mediaSession, &MediaSession::failed, this,
            [this](const QString &why) { endMedia(devsim::MediaEndedByDevice, why); });
}

// The two functions a frame sender needs: one hands over bytes, the other tells how much is still
// unsent. After close() the first drops its bytes and the second gives 0.
MediaFrameSender::Link SdkSession::mediaLink()
{
    MediaFrameSender::Link link;
    link.send = [this](const QByteArray &bytes) { queueWrite(bytes); };
    link.backlog = [this] { return m_socket ? m_socket->bytesToWrite() + m_pendingBytes : 0; };
    return link;
}

// Ends a live stream with a status frame and then the connection; a second call finds no session
// and does nothing.
void SdkSession::endMedia(int status, const QString &reason)
{
    if (!m_mediaSession)
        return;
    // Deleted later, since the call can come from the session's own failed signal, whose code is
    // still running.
    m_mediaSession->deleteLater();
    m_mediaSession = nullptr;
    if (!m_socket)
        return;
    sendJson(devsim::MsgMediaStatus, 0,
             QJsonObject{{QStringLiteral("status"), status}, {QStringLiteral("reason"), reason}});
    closeWhenSent();
}

namespace {

// Reads the request and adds "message", which names its kind in the device's list of recording
// requests. A payload that is no JSON object leaves an object with that one field, and the
// handlers then see their defaults.
QJsonObject recordRequestOf(const devsim::Frame &frame, const char *message)
{
    QJsonObject request = QJsonDocument::fromJson(QByteArray::fromStdString(frame.payload)).object();
    request.insert(QStringLiteral("message"), QLatin1String(message));
    return request;
}

// A record-type mask: 4294967295 (or -1) for every type; absent: every type.
quint32 recordTypeMask(const QJsonValue &value)
{
    if (!value.isDouble())
        return 0xffffffffu;
    const double number = value.toDouble();
    if (number < -2147483648.0 || number > 4294967295.0)
        return 0xffffffffu;
    // Goes through qint64 because converting a negative double straight to an unsigned type is
    // undefined: -1 becomes 4294967295, all bits set.
    return quint32(qint64(number));
}

// The "begin" and "end" of a recording request, in seconds; false unless
// both read as recordRangeError() asks.
bool recordRangeOf(const QJsonObject &request, qint64 &begin, qint64 &end)
{
    // When the first text does not read, the second is not looked at, so begin and end are to be
    // used only after true.
    return RecordingCatalogue::secondsOfText(request.value(QLatin1String("begin")).toString(), begin)
           && RecordingCatalogue::secondsOfText(request.value(QLatin1String("end")).toString(), end);
}

QString recordRangeError()
{
    return QStringLiteral("\"begin\" and \"end\" must be \"yyyy-MM-dd hh:mm:ss\"");
}

// A day search whose answer would not fit one frame.
const QString tooManyFiles = QStringLiteral("too many files: search a shorter range");

// Searches report through "result", 0 or -1, where record plays and downloads use "status". A
// refused search leaves the connection open.
QJsonObject searchRefusal(const QString &text)
{
    return QJsonObject{{QStringLiteral("result"), -1}, {QStringLiteral("error"), text}};
}

// The fewest bytes a file entry of a search answer takes, with its comma:
// the entry given, its numbers all of one digit (the texts of its times are
// of one length).
qint64 shortestFileEntryBytes(QJsonObject entry)
{
    // The entry is a copy, so shrinking its numbers leaves the caller's object alone: a size of
    // 1048576 counts as one digit here, not seven.
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        if (it.value().isDouble())
            it.value() = 0;
    }
    return QJsonDocument(entry).toJson(QJsonDocument::Compact).size() + 1;
}

} // namespace

// Sends the reply, at once or after the device's recording delay, and then runs then, so whatever
// has to follow the reply belongs in there. If the connection closes while the reply waits,
// neither happens.
void SdkSession::answerRecording(quint16 type, quint32 requestId, const QJsonObject &reply,
                                 const std::function<void()> &then)
{
    // Holds copies of all it needs, because it may run after the caller has returned.
    auto answer = [this, type, requestId, reply, then] {
        if (!m_socket)
            return;
        sendJson(type, requestId, reply);
        if (then)
            then();
    };
    const int delayMs = m_device->recordReplyDelayMs();
    // Without a delay, then has already run when this method returns, and may have closed the
    // connection or sent the first frames.
    if (delayMs <= 0)
        answer();
    else
        QTimer::singleShot(delayMs, this, answer);
}

// Finds a channel's files in a time range. The request is recorded first, so the refused ones are
// listed too; each failed test then answers and returns. Size is tested twice, first with a cheap
// lower bound, then on the finished answer.
void SdkSession::handleRecordSearchDay(const devsim::Frame &frame)
{
    const QJsonObject request = recordRequestOf(frame, "search day");
    m_device->recordRecordingRequest(request);
    if (m_device->searchesRefused()) {
        answerRecording(devsim::MsgRecordSearchDayReply, frame.requestId, searchRefusal(m_device->searchRefusalText()));
        return;
    }
    const int channel = request.value(QLatin1String("channel")).toInt(-1);
    qint64 begin = 0;
    qint64 end = 0;
    // Recording channels count from 1, while handleCapture() takes them from 0.
    if (channel < 1 || channel > m_device->config().channels) {
        answerRecording(devsim::MsgRecordSearchDayReply, frame.requestId, searchRefusal(QStringLiteral("no such channel")));
        return;
    }
    if (!recordRangeOf(request, begin, end)) {
        answerRecording(devsim::MsgRecordSearchDayReply, frame.requestId, searchRefusal(recordRangeError()));
        return;
    }
    QVector<RecordingFile> files =
        m_device->recordings().search(channel, recordTypeMask(request.value(QLatin1String("type"))), begin, end);
    QVector<quint32> motionRegion;
    // Files are thinned out only when the request names a motion region; without one the search
    // result stands.
    if (motioncells::regionOfSearch(request, motionRegion))
        files.erase(std::remove_if(files.begin(), files.end(),
                                   [&motionRegion](const RecordingFile &file) {
                                       return !motioncells::meets(file.motionCells, motionRegion);
                                   }),
                    files.end());
    // A range of many days of short files would not fit one answer. Where not
    // even the shortest entries would, the answer is not built: tens of
    // thousands of entries cost seconds to build and code.
    if (!files.isEmpty()
        && files.size() * shortestFileEntryBytes(m_device->recordingFilesJson({files.first()}).first().toObject())
               > qint64(devsim::kMaxPayload)) {
        answerRecording(devsim::MsgRecordSearchDayReply, frame.requestId,
                        searchRefusal(tooManyFiles));
        return;
    }
    const QJsonObject reply{{QStringLiteral("result"), 0},
                            {QStringLiteral("files"), m_device->recordingFilesJson(files)}};
    // The bound above rests on the shortest possible entries, so an answer that passed it can
    // still be too long; here its real length is measured.
    if (QJsonDocument(reply).toJson(QJsonDocument::Compact).size() > int(devsim::kMaxPayload)) {
        answerRecording(devsim::MsgRecordSearchDayReply, frame.requestId,
                        searchRefusal(tooManyFiles));
        return;
    }
    answerRecording(devsim::MsgRecordSearchDayReply, frame.requestId, reply);
}

// Lists the days of a month that have recordings, for the channels asked.
void SdkSession::handleRecordSearchMonth(const devsim::Frame &frame)
{
    const QJsonObject request = recordRequestOf(frame, "search month");
    m_device->recordRecordingRequest(request);
    if (m_device->searchesRefused()) {
        answerRecording(devsim::MsgRecordSearchMonthReply, frame.requestId,
                        searchRefusal(m_device->searchRefusalText()));
        return;
    }
    const int year = request.value(QLatin1String("year")).toInt(-1);
    const int month = request.value(QLatin1String("month")).toInt(-1);
    if (year < 1 || year > 9999 || month < 1 || month > 12) {
        answerRecording(devsim::MsgRecordSearchMonthReply, frame.requestId,
                        searchRefusal(QStringLiteral("\"year\" and \"month\" must name a month")));
        return;
    }
    QList<int> channels;
    const QJsonValue listed = request.value(QLatin1String("channels"));
    // Leaving out "channels" means all of the device's channels, but an empty list means none. The
    // loop after this adds nothing when the field is missing, as toArray() is then empty.
    if (listed.isUndefined()) {
        for (int channel = 1; channel <= m_device->config().channels; ++channel)
            channels.append(channel);
    }
    // An entry that is no number becomes -1 and stays in the list.
    for (const QJsonValue &channel : listed.toArray())
        channels.append(channel.toInt(-1));
    QJsonArray days;
    for (const int day : m_device->recordings().monthDays(year, month, channels))
        days.append(day);
    answerRecording(devsim::MsgRecordSearchMonthReply, frame.requestId,
                    QJsonObject{{QStringLiteral("result"), 0}, {QStringLiteral("days"), days}});
}

// Answers with a status and a reason, then closes the link. The close hangs on the answer, so a
// delayed refusal is still sent before the link goes.
void SdkSession::refuseRecordSession(quint16 type, quint32 requestId, int status, const QString &reason)
{
    qCDebug(lcDevsim, "devsim: %s: %s refused with %d: %s", qPrintable(m_device->config().id),
            type == devsim::MsgRecordPlayOpenReply ? "record play" : "download", status, qPrintable(reason));
    answerRecording(type, requestId, QJsonObject{{QStringLiteral("status"), status}, {QStringLiteral("reason"), reason}},
                    [this] { closeWhenSent(); });
}

// Returns true when it has refused, and the caller must then return without answering again.
// Channels run from 1 to the device's count, streams are 0 and 1.
bool SdkSession::refuseRecordChannel(quint16 type, quint32 requestId, int channel, int stream)
{
    if (channel >= 1 && channel <= m_device->config().channels && stream >= 0 && stream <= 1)
        return false;
    refuseRecordSession(type, requestId, devsim::RecordFailed, QStringLiteral("no such channel or stream"));
    return true;
}

// True means refused, as above. Recorded frames are replayed from coded GOPs, so without a cache
// or an encoder for the codec there would be nothing to send.
bool SdkSession::refuseUncodedRecord(quint16 type, quint32 requestId, const MediaSource &source)
{
    if (m_device->mediaCache() && !MediaEncoder::encoderName(source.encoding.codec).isEmpty())
        return false;
    refuseRecordSession(type, requestId, devsim::RecordFailed, QStringLiteral("no encoder for the stream's codec"));
    return true;
}

// Creates the stream but does not start it: the caller answers first and startRecordStream()
// follows, so no frame overtakes the answer. On false the refusal has already been sent.
bool SdkSession::openRecordSession(quint16 type, quint32 requestId, RecordKind kind, const MediaSource &source,
                                   const QVector<RecordStream::Segment> &segments)
{
    if (segments.isEmpty()) {
        refuseRecordSession(type, requestId, devsim::RecordNoData, QStringLiteral("no data"));
        return false;
    }
    // A record session runs while the client keeps the connection, a record
    // play paused or not.
    m_idleTimer->stop();
    // From here on the link counts as taken: a further open is refused or, play over play,
    // replaces this one.
    m_recordKind = kind;
    // Only a play waits for the client's allowance; a download is held back by the link's backlog
    // alone.
    auto *stream =
        new RecordStream(m_device->mediaCache(), source, segments, kind == RecordPlaySession, mediaLink(), this);
    // Coding can fail after the open was answered, so the failure travels as a media status frame,
    // and the link closes behind it.
    connect(stream, &RecordStream::failed, this, [this](const QString &reason) {
        if (!m_socket)
            return;
        sendJson(devsim::MsgMediaStatus, 0,
                 QJsonObject{{QStringLiteral("status"), devsim::RecordFailed}, {QStringLiteral("reason"), reason}});
        closeWhenSent();
    });
    // The two ways to cut a stream: now throws queued frames away, otherwise they go out before
    // the close.
    connect(stream, &RecordStream::dropDue, this, [this](bool now) {
        if (now)
            drop(QStringLiteral("record session dropped by the control port"));
        else
            closeWhenSent();
    });
    m_recordStream = stream;
    return true;
}

// Starts the stream behind its answer. An armedDrop of 0 or more arms a drop first, counted in
// frames; a negative value means none.
void SdkSession::startRecordStream(int armedDrop)
{
    if (!m_recordStream)
        return;
    if (armedDrop >= 0)
        m_recordStream->dropAfter(armedDrop);
    // Tested again because dropAfter(0) asks for the drop at once, and close() then clears the
    // pointer.
    if (m_recordStream)
        m_recordStream->start();
}

// Asks an existing stream to drop after so many frames. A record session whose stream has already
// ended has no frames to count, so its connection is cut at once.
void SdkSession::dropRecord(int frames)
{
    if (m_recordStream)
        m_recordStream->dropAfter(frames);
    else if (m_recordKind != NoRecord)
        drop(QStringLiteral("record session dropped by the control port"));
}

// Returns false when this connection has no record play, and true once the status is queued.
// Clearing the pointer first keeps resume() and allow() from reaching the old stream.
bool SdkSession::endRecordPlay(int status, const QString &reason)
{
    if (!m_socket || m_recordKind != RecordPlaySession)
        return false;
    if (m_recordStream) {
        m_recordStream->deleteLater();
        m_recordStream = nullptr;
    }
    sendJson(devsim::MsgMediaStatus, 0,
             QJsonObject{{QStringLiteral("status"), status}, {QStringLiteral("reason"), reason}});
    closeWhenSent();
    return true;
}

void SdkSession::replaceRecordPlay()
{
    // Deleted at once, not later: a frame it still queued would follow the
    // new play's answer.
    delete m_recordStream;
    m_recordStream = nullptr;
    // Cleared along with the stream, so that when the new play is refused the link does not still
    // count as a play.
    m_recordKind = NoRecord;
}

// Checks channel, time range, encoder and playback limit, then picks the frames; a failed check
// answers and closes the link. An accepted play is answered with the stream's format, and its
// frames start only as the client allows them.
void SdkSession::handleRecordPlayOpen(const devsim::Frame &frame)
{
    const QJsonObject request = recordRequestOf(frame, "play");
    m_device->recordRecordingRequest(request);
    const quint16 replyType = devsim::MsgRecordPlayOpenReply;
    const int channel = request.value(QLatin1String("channel")).toInt(-1);
    const int stream = request.value(QLatin1String("stream")).toInt(0);
    const int streamClass = request.value(QLatin1String("class")).toInt(0);
    qint64 begin = 0;
    qint64 end = 0;
    if (refuseRecordChannel(replyType, frame.requestId, channel, stream))
        return;
    if (!recordRangeOf(request, begin, end)) {
        refuseRecordSession(replyType, frame.requestId, devsim::RecordFailed, recordRangeError());
        return;
    }
    const MediaSource source = m_device->mediaSource(channel, stream);
    if (refuseUncodedRecord(replyType, frame.requestId, source))
        return;
    // Compared with >=, so a limit of 0 refuses every play.
    if (m_device->recordSessionCount(RecordPlaySession) >= m_device->playbackLimit()) {
        refuseRecordSession(replyType, frame.requestId, devsim::RecordOverLimit, QStringLiteral("playback limit reached"));
        return;
    }
    // The frame rate ties seconds to frame numbers, so the recorded runs and the coding must use
    // the same one; both come from source here.
    const QVector<RecordStream::Segment> segments = RecordStream::playSegments(
        m_device->recordings().frames(channel, recordTypeMask(request.value(QLatin1String("type"))),
                                      source.encoding.framesPerSecond),
        begin, end, streamClass, source.encoding);
    if (!openRecordSession(replyType, frame.requestId, RecordPlaySession, source, segments))
        return;
    // An armed drop is taken only now, so a play refused above does not use it up.
    const int armedDrop = m_device->takeArmedRecordDrop(RecordPlaySession);
    // An answer held back past a play that replaced this one starts nothing.
    const quint64 play = ++m_recordPlays;
    answerRecording(replyType, frame.requestId,
                    QJsonObject{{QStringLiteral("status"), devsim::RecordOpened},
                                {QStringLiteral("codec"), source.encoding.codecId()},
                                {QStringLiteral("width"), source.encoding.width},
                                {QStringLiteral("height"), source.encoding.height}},
                    [this, armedDrop, play] {
                        // With delayed answers, play 1 may be replaced by play 2 while its answer
                        // waits. The counter is then 2, so the answer to play 1 starts nothing;
                        // without the test it would start the stream of play 2 ahead of that
                        // play's own answer.
                        if (play == m_recordPlays)
                            startRecordStream(armedDrop);
                    });
}

// Adds to the frames a record play may send. Values below 1 are ignored, a fraction is cut off
// (2.7 allows 2), and without an open play the request is just recorded.
void SdkSession::handleRecordData(const devsim::Frame &frame)
{
    const QJsonObject request = recordRequestOf(frame, "data");
    m_device->recordRecordingRequest(request);
    const double frames = request.value(QLatin1String("frames")).toDouble(0);
    // Capped because converting a double beyond the range of qint64 is undefined.
    if (m_recordKind == RecordPlaySession && m_recordStream && frames >= 1)
        m_recordStream->allow(frames > 1e12 ? qint64(1e12) : qint64(frames));
}

// Opens a download of one file, by its id, or of a channel's recordings in a time range. With an
// id, channel and times come from the file and those in the request are ignored. The answer states
// the size, so it may have to wait for the coding of the pictures.
void SdkSession::handleDownloadOpen(const devsim::Frame &frame)
{
    const QJsonObject request = recordRequestOf(frame, "download");
    m_device->recordRecordingRequest(request);
    const quint16 replyType = devsim::MsgDownloadOpenReply;
    const int recordId = request.value(QLatin1String("record id")).toInt(0);
    const int stream = request.value(QLatin1String("stream")).toInt(0);
    int channel = request.value(QLatin1String("channel")).toInt(-1);
    qint64 begin = 0;
    qint64 end = 0;
    QVector<RecordingFrames> runs;
    if (recordId != 0) {
        const RecordingFile *file = m_device->recordings().file(recordId);
        if (!file) {
            refuseRecordSession(replyType, frame.requestId, devsim::RecordNoData, QStringLiteral("no such file"));
            return;
        }
        channel = file->channel;
        begin = file->begin;
        end = file->end;
    } else if (!recordRangeOf(request, begin, end)) {
        refuseRecordSession(replyType, frame.requestId, devsim::RecordFailed, recordRangeError());
        return;
    }
    if (refuseRecordChannel(replyType, frame.requestId, channel, stream))
        return;
    const MediaSource source = m_device->mediaSource(channel, stream);
    if (refuseUncodedRecord(replyType, frame.requestId, source))
        return;
    const int fps = source.encoding.framesPerSecond;
    // By id just that file's frames count; by range, those of every file of the channel that
    // matches the type.
    if (recordId != 0)
        runs.append(RecordingCatalogue::framesOf(*m_device->recordings().file(recordId), fps));
    else
        runs = m_device->recordings().frames(channel, recordTypeMask(request.value(QLatin1String("type"))), fps);
    const QVector<RecordStream::Segment> segments = RecordStream::allFrames(runs, begin, end, source.encoding);
    if (!openRecordSession(replyType, frame.requestId, DownloadSession, source, segments))
        return;
    // The answer carries the exact bytes to come: it waits until every GOP
    // of the range is coded.
    auto *wait = new QObject(this);
    // Marks the download as waiting. Both cache connections below have wait as their context, so
    // deleting it ends them, and comparing it with this member tells whether the wait is still on.
    m_downloadWait = wait;
    const QSet<int> gops = RecordStream::gopsOf(segments, source.encoding);
    const quint32 requestId = frame.requestId;
    // Runs once below and again after each GOP coded for this stream. A pass asks for all GOPs
    // still missing; the one that finds none missing measures the size and answers.
    auto check = [this, wait, source, segments, gops, requestId] {
        // The wait has ended, by an answer, a failure or a close, but its object is deleted later,
        // so a signal can still get here.
        if (m_downloadWait != wait)
            return;
        bool complete = true;
        for (const int gop : gops) {
            if (!m_device->mediaCache()->gop(source, gop)) {
                complete = false;
                m_device->mediaCache()->request(source, gop, true);
            }
        }
        if (!complete)
            return;
        // Cleared before the answer, so a failure signal that comes afterwards cannot refuse a
        // download already accepted.
        m_downloadWait = nullptr;
        // Deleted later because this code may be running in a slot connected to wait.
        wait->deleteLater();
        qint64 size = 0;
        // Adds up the coded bytes of each range of frames. The sum goes out as a double, exact up
        // to 2^53 bytes.
        for (const RecordStream::Segment &segment : segments)
            size += m_device->recordedBytes(source, segment.from, segment.to);
        const int armedDrop = m_device->takeArmedRecordDrop(DownloadSession);
        answerRecording(devsim::MsgDownloadOpenReply, requestId,
                        QJsonObject{{QStringLiteral("status"), devsim::RecordOpened},
                                    {QStringLiteral("size"), double(size)}},
                        [this, armedDrop] { startRecordStream(armedDrop); });
    };
    const QString key = source.key();
    // The cache names the stream by its key, and only GOPs of this download's stream are worth
    // another look.
    connect(m_device->mediaCache(), &MediaGopCache::gopReady, wait, [key, check](const QString &readyKey, int) {
        if (readyKey == key)
            check();
    });
    // One GOP that cannot be coded refuses the whole download, as no exact size could be stated.
    connect(m_device->mediaCache(), &MediaGopCache::gopFailed, wait,
            [this, wait, key, requestId](const QString &failedKey, int, const QString &error) {
                if (failedKey != key || m_downloadWait != wait)
                    return;
                m_downloadWait = nullptr;
                wait->deleteLater();
                refuseRecordSession(devsim::MsgDownloadOpenReply, requestId, devsim::RecordFailed, error);
            });
    // Called after the signals are connected, so no GOP finished in between is missed. When all of
    // them are in the cache already, the answer needs no signal.
    check();
}

// Checks the one login a connection may try. The password gives a first status, which a block, a
// lock or a full device can override. A refusal is sent with the close mark; success opens the
// session to all other messages.
void SdkSession::handleLogin(const devsim::Frame &frame)
{
    const QJsonObject request = QJsonDocument::fromJson(QByteArray::fromStdString(frame.payload)).object();
    const QString user = request.value(QLatin1String("user")).toString();
    const QByteArray response = request.value(QLatin1String("response")).toString().toLatin1();
    const bool media = request.value(QLatin1String("purpose")).toString() == QLatin1String("media");
    // A challenge answers one login only.
    const QByteArray challenge = m_challenge;
    // Cleared before the check, so a failed login spends the challenge as well.
    m_challenge.clear();

    m_device->countLoginAttempt();
    DevicePasswords *passwords = m_device->passwords();
    int status = m_device->checkLogin(user, challenge, response);
    // A running lock refuses every login, right or wrong; a wrong password
    // counts toward the next one.
    const int lockedFor = media ? 0 : passwords->lockSecondsLeft();
    // The lock was read before this result is noted, so the wrong password that sets off a lock is
    // still answered with its own status, and the next login meets the lock.
    if (!media && lockedFor == 0)
        passwords->noteLoginResult(status);
    // A block outranks a lock, and a lock outranks the password check. The busy test concerns only
    // right passwords on command connections, so media links open even when maxConnections is
    // reached.
    if (m_device->blocked())
        status = devsim::LoginBlocked;
    else if (lockedFor > 0)
        status = devsim::LoginForbiddenIp;
    else if (status == devsim::LoginOk && !media
        && (m_device->busy() || m_device->loginCount() >= m_device->config().maxConnections))
        status = devsim::LoginDeviceBusy;

    QJsonObject reply{{QStringLiteral("status"), status}};
    const bool webSide = m_device->httpPort() != 0 && m_device->config().httpApi;
    // The device's password state travels with every answer of a device
    // with a web side, so that a client can offer recovery after a refusal.
    if (!media && webSide)
        reply.insert(QStringLiteral("login_range"),
                     QJsonObject{{QStringLiteral("port"), int(m_device->httpPort())},
                                 {QStringLiteral("https"), m_device->config().https},
                                 {QStringLiteral("data"), passwords->loginRange()}});
    if (status == devsim::LoginForbiddenIp) {
        // The refusal names the lock's limit and the seconds left, so the client can tell how long
        // to wait.
        reply.insert(QStringLiteral("loginlimitcount"), passwords->lockLimit());
        reply.insert(QStringLiteral("times"), passwords->lockSecondsLeft());
    }
    if (status != devsim::LoginOk) {
        qCDebug(lcDevsim, "devsim: %s: login refused with status %d", qPrintable(m_device->config().id), status);
        // The close mark sits on the reply itself: the client gets its status, then the connection
        // ends.
        queueWrite(QByteArray::fromStdString(devsim::encodeFrame(
                       devsim::MsgLoginResult, devsim::FrameJson, frame.requestId,
                       QJsonDocument(reply).toJson(QJsonDocument::Compact).toStdString())),
                   true);
        return;
    }
    m_loggedIn = true;
    m_media = media;
    m_user = user;
    m_loginTimer->stop();
    // Larger frames are accepted from here on; before the login kMaxLoginFrame is the limit.
    m_decoder.setMaxPayload(devsim::kMaxPayload);
    if (!media && webSide) {
        QString cookie;
        const QString token = m_device->openWebSession(user, cookie, false);
        // Kept for close(), which ends the web session together with this connection.
        m_webToken = token;
        reply.insert(QStringLiteral("http"), QJsonObject{{QStringLiteral("port"), int(m_device->httpPort())},
                                                         {QStringLiteral("https"), m_device->config().https},
                                                         {QStringLiteral("token"), token},
                                                         {QStringLiteral("cookie"), QStringLiteral("session=") + cookie},
                                                         {QStringLiteral("username"), user},
                                                         {QStringLiteral("password_enc"),
                                                          m_device->passwords()->config().passwordEnc},
                                                         {QStringLiteral("support_recover_password"),
                                                          m_device->passwords()->config().supportRecover},
                                                         {QStringLiteral("use_recover_password"),
                                                          m_device->passwords()->recoveryHeld()}});
        reply.insert(QStringLiteral("device_info"), QString::fromUtf8(loginDeviceInfoText(m_device->config())));
        reply.insert(QStringLiteral("channel_info"), QString::fromUtf8(loginChannelInfoText(m_device->config(), m_device->channelStates())));
    }
    // A scripted device claims any status it likes and goes on serving.
    const QJsonValue scripted = m_device->scriptedLoginStatus();
    // The script changes what the reply says, not the session: the login has already taken effect.
    // It also goes before the first-password status.
    if (!media && !scripted.isUndefined())
        reply.insert(QStringLiteral("status"), scripted);
    else if (!media && webSide && m_device->passwords()->firstLogin())
        reply.insert(QStringLiteral("status"), int(devsim::LoginFirstPassword));
    // Without a web side there is no first-login answer: the administrator
    // gets in with the factory password and sets a new one through 505.
    sendJson(devsim::MsgLoginResult, frame.requestId, reply);
}

// Draws a picture on the thread pool and answers when it is done. Channels count from 0 here.
void SdkSession::handleCapture(const devsim::Frame &frame)
{
    const QJsonObject request = QJsonDocument::fromJson(QByteArray::fromStdString(frame.payload)).object();
    const int channel = request.value(QLatin1String("channel")).toInt(-1);
    if (channel < 0 || channel >= m_device->config().channels) {
        sendError(devsim::MsgCaptureReply, frame.requestId, 3, QStringLiteral("no such channel"));
        return;
    }
    int holdMs = 0;
    // When the capture is not made to fail, holdMs is how long the finished picture is held before
    // it is sent.
    if (DeviceAlarms::captureFails(m_device, holdMs)) {
        sendError(devsim::MsgCaptureReply, frame.requestId, 4, QStringLiteral("capture failed"));
        return;
    }
    // Drawn on the pool, so a flood of pictures stalls no other device; the
    // watcher dies with this connection, and a late picture goes nowhere.
    auto *watcher = new QFutureWatcher<QByteArray>(this);
    const quint32 requestId = frame.requestId;
    // Counted up before the work starts and down when the held picture is released, so with two
    // captures in flight backlogged() stops the reading.
    ++m_capturesInFlight;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, requestId, holdMs] {
        const QByteArray jpeg = watcher->result();
        watcher->deleteLater();
        // A held picture keeps its place among the captures in flight.
        QTimer::singleShot(holdMs, Qt::PreciseTimer, this, [this, requestId, jpeg] {
            --m_capturesInFlight;
            // The connection may have closed while the picture was drawn or held.
            if (!m_socket)
                return;
            sendBytes(devsim::MsgCaptureReply, requestId, jpeg);
            // Reading may have stopped at the capture limit with requests already received, and
            // nothing else would wake it.
            readFrames();
        });
    });
    // The future is set after the signal is connected, so a quick picture cannot finish unnoticed.
    // The time passed on is that of the request, not the moment a pool thread gets to it.
    watcher->setFuture(QtConcurrent::run(renderSnapshotJpeg, m_device->config().name, channel,
                                         QDateTime::currentDateTime()));
}

void SdkSession::handleSimpleCommand(const devsim::Frame &frame)
{
    // The 24-byte record: first word, command, 64-bit parameter, parameter,
    // reserved; a command with a data block carries the block after it, as
    // long as the parameter says.
    const int dataBytes = int(frame.payload.size()) - kSimpleCommandSize;
    // The word at 16 is a free parameter in a plain command but must equal the block's length when
    // one follows: a payload of 40 bytes has a 16-byte block, so the word must be 16. The length
    // test comes first because le32() does not check it.
    if (dataBytes < 0 || (dataBytes > 0 && quint32(dataBytes) != le32(frame.payload, 16))) {
        sendError(devsim::MsgSimpleCommandReply, frame.requestId, 1, QStringLiteral("simple command of a wrong size"));
        return;
    }
    const quint32 firstWord = le32(frame.payload, 0);
    const quint32 command = le32(frame.payload, 4);
    // Low word first: the words 1 and 2 give 1 + 2 * 2^32 = 8589934593.
    const quint64 param64 = quint64(le32(frame.payload, 8)) | (quint64(le32(frame.payload, 12)) << 32);
    // The 64-bit value is listed as text, since a JSON number is a double and exact only up to
    // 2^53; the 32-bit words fit.
    QJsonObject listed{{QStringLiteral("first_word"), double(firstWord)},
                       {QStringLiteral("command"), double(command)},
                       {QStringLiteral("value"), double(le32(frame.payload, 16))},
                       {QStringLiteral("param64"), QString::number(param64)}};
    if (dataBytes > 0)
        listed.insert(QStringLiteral("data_bytes"), dataBytes);
    m_device->recordSimpleCommand(listed);
    // A command without a block always counts as taken; with one, result 1 tells the client that
    // the block was not.
    const bool taken = dataBytes == 0
        || DeviceWebConfig::receiveDataCommand(
            m_device, firstWord, command,
            QByteArray::fromStdString(frame.payload.substr(std::size_t(kSimpleCommandSize))));
    sendJson(devsim::MsgSimpleCommandReply, frame.requestId, QJsonObject{{QStringLiteral("result"), taken ? 0 : 1}});
    // The messages a command asks for follow its reply.
    m_device->answerSimpleCommand(this, firstWord, command);
}

// Answers a query for a parameter page. The users page goes to its own store along with the name
// of the user logged in, other pages to the general one.
void SdkSession::handleParamQuery(const devsim::Frame &frame)
{
    devsim::ParamQueryMessage query;
    if (!devsim::decodeParamQuery(frame.payload, query)) {
        sendError(devsim::MsgParamQueryReply, frame.requestId, 1, QStringLiteral("parameter query of a wrong size"));
        return;
    }
    devsim::ParamRecordsMessage reply;
    if (query.paramId == DeviceUsers::kParamId)
        m_device->users()->query(m_user, query, reply);
    else
        m_device->params().query(query, reply);
    // The stored clock page would be out of date, so the device's present time is written into the
    // record just before it goes out.
    if (query.paramId == DeviceClock::kParamId && reply.head == devsim::ParamDone)
        DeviceClock::stamp(reply.deviceRecord, m_device->now());
    std::string payload = devsim::encodeParamRecords(reply);
    // Records that could not be coded are replaced by an empty message, so the client gets a reply
    // it can decode and not an empty body.
    if (payload.empty())
        payload = devsim::encodeParamRecords(devsim::ParamRecordsMessage());
    sendBytes(devsim::MsgParamQueryReply, frame.requestId, QByteArray::fromStdString(payload));
}

// Stores the records of a page and answers with the store's result; only a payload that cannot be
// decoded gets an error frame.
void SdkSession::handleParamSet(const devsim::Frame &frame)
{
    devsim::ParamRecordsMessage set;
    if (!devsim::decodeParamRecords(frame.payload, set)) {
        sendError(devsim::MsgParamSetReply, frame.requestId, 1, QStringLiteral("parameter records that do not read"));
        return;
    }
    // In a set, head carries the page id, where in a query's reply it carries the result. The cast
    // to a signed type gives negative ids back.
    const std::uint32_t result = int(std::int32_t(set.head)) == DeviceUsers::kParamId
        ? m_device->users()->set(m_user, set)
        : m_device->params().set(set);
    if (result != devsim::ParamDone)
        qCDebug(lcDevsim, "devsim: %s: set of page %d answered %u", qPrintable(m_device->config().id),
                int(std::int32_t(set.head)), unsigned(result));
    sendBytes(devsim::MsgParamSetReply, frame.requestId, QByteArray::fromStdString(devsim::encodeParamResult(result)));
}

// Exports all parameters as one record or restores them from one. The two directions have separate
// scripted failures, each looked up before anything else is done.
void SdkSession::handleParamBackup(const devsim::Frame &frame)
{
    if (frame.type == devsim::MsgBackupExport) {
        devsim::ParamRecordsMessage reply;
        reply.head = m_device->params().takeQueryFailure(ParamBackup::kParamId);
        if (reply.head == devsim::ParamDone)
            reply.deviceRecord = ParamBackup::payloadOf(m_device->params()).toStdString();
        std::string payload = devsim::encodeParamRecords(reply);
        // A backup that could not be coded is replaced by an empty message, as for a parameter
        // query.
        if (payload.empty()) {
            reply = devsim::ParamRecordsMessage();
            payload = devsim::encodeParamRecords(reply);
        }
        qCDebug(lcDevsim, "devsim: %s: backup export of %zu bytes", qPrintable(m_device->config().id),
                reply.deviceRecord.size());
        sendBytes(devsim::MsgBackupExportReply, frame.requestId, QByteArray::fromStdString(payload));
        return;
    }
    devsim::ParamRecordsMessage import;
    const std::uint32_t failure = m_device->params().takeSetFailure(ParamBackup::kParamId);
    // Evaluated from left to right: the restore, which changes the parameters, runs only when no
    // failure is scripted and the payload decodes.
    const bool done = failure == devsim::ParamDone && devsim::decodeParamRecords(frame.payload, import)
        && ParamBackup::restore(m_device->params(), QByteArray::fromStdString(import.deviceRecord));
    qCDebug(lcDevsim, "devsim: %s: backup import of %zu bytes %s", qPrintable(m_device->config().id),
            import.deviceRecord.size(), done ? "restored" : "refused");
    // A scripted failure goes back with its own code; a payload that does not read or cannot be
    // restored gives ParamFailed.
    const std::uint32_t result = done ? devsim::ParamDone : failure != devsim::ParamDone ? failure : devsim::ParamFailed;
    sendBytes(devsim::MsgBackupImportReply, frame.requestId,
              QByteArray::fromStdString(devsim::encodeParamResult(result)));
}

// Answers a JSON page, query or set. The special pages are tried in turn and the first that knows
// the text fills the reply; what none takes goes to the general parameters under the number in
// head.
void SdkSession::handleJsonParam(const devsim::Frame &frame)
{
    const quint16 replyType = devsim::replyTypeOf(frame.type);
    devsim::JsonParamMessage request;
    if (!devsim::decodeJsonParam(frame.payload, request)) {
        sendError(replyType, frame.requestId, 1, QStringLiteral("JSON page request that does not read"));
        return;
    }
    // Log queries leave here because they are answered in several frames, while the rest of this
    // method sends one.
    if (frame.type == devsim::MsgJsonQuery && DeviceLog::isLogQuery(QByteArray::fromStdString(request.text))) {
        answerLogQuery(frame.requestId, QByteArray::fromStdString(request.text));
        return;
    }
    devsim::JsonParamMessage reply;
    // The lens's auto-focus pages answer after the asynchronous delay, both ways.
    const bool afocus = DevicePtzLens::handleAfocusJson(m_device, request.text, reply.text);
    const bool jsonSet = frame.type == devsim::MsgJsonSet;
    if (afocus || DeviceLights::answerJsonParam(m_device, request.text, jsonSet, reply.text)
        || PushSubscription::answerJsonParam(m_device, request.text, jsonSet, reply.text)
        || DeviceWebConfig::answerJsonParam(m_device, request.text, reply.text))
        reply.head = devsim::ParamDone;
    else if (frame.type == devsim::MsgJsonQuery)
        reply.head = m_device->params().jsonQuery(std::int32_t(request.head), reply.text);
    else
        reply.head = m_device->params().jsonSet(std::int32_t(request.head), request.text, reply.text);
    const QByteArray payload = QByteArray::fromStdString(devsim::encodeJsonParam(reply));
    // Auto-focus pages wait on queries and sets alike, other pages only on a set flagged
    // asynchronous; everything else is answered at once.
    const int delayMs = afocus || (frame.type == devsim::MsgJsonSet && (request.flags & devsim::JsonSetAsync))
        ? m_device->params().jsonAsyncDelayMs()
        : 0;
    if (delayMs == 0) {
        sendBytes(replyType, frame.requestId, payload);
        return;
    }
    // An asynchronous set is answered once the device has applied it; a
    // connection gone by then takes nothing.
    const quint32 requestId = frame.requestId;
    // Just the answer waits: the page was handled above, so another request sent meanwhile already
    // meets the changed state.
    QTimer::singleShot(delayMs, this, [this, replyType, requestId, payload] {
        if (m_socket)
            sendBytes(replyType, requestId, payload);
    });
}

void SdkSession::answerLogQuery(quint32 requestId, const QByteArray &queryText)
{
    // The device log goes out in parts, each its own reply to the query;
    // all but the last say that more follow (the last too, when the device
    // is told never to end its reply).
    const DeviceLog &log = m_device->params().deviceLog();
    const QList<QByteArray> parts = log.queryParts(queryText);
    for (int i = 0; i < parts.size(); ++i) {
        devsim::JsonParamMessage reply;
        reply.head = devsim::ParamDone;
        // Three parts carry the flag on the first two and 0 on the third, which tells the client
        // to stop waiting; with noEnd() the third has it too.
        reply.flags = i + 1 < parts.size() || log.noEnd() ? std::uint32_t(devsim::JsonReplyMore) : 0u;
        reply.text = parts.at(i).toStdString();
        sendBytes(devsim::MsgJsonQueryReply, requestId, QByteArray::fromStdString(devsim::encodeJsonParam(reply)));
    }
}

// An error is a JSON body with a code and a reason in a frame marked as an error. It leaves the
// connection open.
void SdkSession::sendError(quint16 type, quint32 requestId, int code, const QString &reason)
{
    sendJson(type, requestId, QJsonObject{{QStringLiteral("error"), code}, {QStringLiteral("reason"), reason}}, true);
}

void SdkSession::sendJson(quint16 type, quint32 requestId, const QJsonObject &body, bool error)
{
    const quint16 flags = devsim::FrameJson | (error ? devsim::FrameError : 0);
    queueWrite(QByteArray::fromStdString(devsim::encodeFrame(
        type, flags, requestId, QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString())));
}

// For bodies that are no plain JSON text, so the JSON flag stays off; parameter records, JSON
// pages with their wire header and pictures go this way.
void SdkSession::sendBytes(quint16 type, quint32 requestId, const QByteArray &body)
{
    queueWrite(QByteArray::fromStdString(devsim::encodeFrame(type, 0, requestId, body.toStdString())));
}

// The way out for every frame. Bytes get a due time from the device's reply delay and are written
// at once when it has come. With closeAfter the connection ends behind them. Since that can happen
// inside this call, callers test m_socket before they go on using it.
void SdkSession::queueWrite(const QByteArray &bytes, bool closeAfter)
{
    if (!m_socket)
        return;
    // Replies keep their order when the delay changes: none is due before the
    // one queued ahead of it.
    qint64 due = m_clock.elapsed() + m_device->replyDelayMs();
    // Written at 1000 ms with a delay of 500, a reply is due at 1500. If the delay then falls to
    // 0, a reply queued at 1100 is moved to 1500 too, so it cannot overtake the first.
    if (!m_pending.isEmpty() && m_pending.last().dueMs > due)
        due = m_pending.last().dueMs;
    m_pending.enqueue(PendingWrite{due, bytes, closeAfter});
    m_pendingBytes += bytes.size();
    flushDue();
}

// Writes what is due, oldest first. Due times never fall along the queue, so when the head has to
// wait, so does everything behind it, and one timer is enough.
void SdkSession::flushDue()
{
    while (m_socket && !m_pending.isEmpty()) {
        const qint64 wait = m_pending.head().dueMs - m_clock.elapsed();
        if (wait > 0) {
            m_writeTimer->start(int(wait));
            return;
        }
        // Taken off the queue and out of the count before it is written, so a nested call begins
        // with the next write and does not send this one twice.
        const PendingWrite write = m_pending.dequeue();
        m_pendingBytes -= write.bytes.size();
        m_socket->write(write.bytes);
        if (write.closeAfter) {
            // Writes queued behind the closing one are dropped. disconnectFromHost() still lets
            // the socket send what it has taken, and its disconnected signal then leads to
            // close().
            m_socket->flush();
            m_socket->disconnectFromHost();
            m_pending.clear();
            m_pendingBytes = 0;
            return;
        }
    }
}

// Every end of a connection comes through here, and a second call returns at the top. It gives
// back what the session holds: the web session, queued writes, streams, a waiting download and the
// timers.
void SdkSession::close(const QString &reason)
{
    if (!m_socket)
        return;
    if (!reason.isEmpty())
        qCDebug(lcDevsim, "devsim: %s: closing a connection: %s", qPrintable(m_device->config().id),
                qPrintable(reason));
    QTcpSocket *socket = m_socket;
    // Cleared first: from here on queueWrite(), readFrames() and late callbacks see no connection,
    // even if something below calls back into this object.
    m_socket = nullptr;
    m_loggedIn = false;
    if (!m_webToken.isEmpty())
        m_device->closeWebSession(m_webToken);
    m_pending.clear();
    m_pendingBytes = 0;
    m_floodLeft = 0;
    if (m_mediaSession) {
        m_mediaSession->deleteLater();
        m_mediaSession = nullptr;
    }
    // Deleted later because the call may come from the stream's own dropDue signal.
    if (m_recordStream) {
        m_recordStream->deleteLater();
        m_recordStream = nullptr;
    }
    if (m_downloadWait) {
        m_downloadWait->deleteLater();
        m_downloadWait = nullptr;
    }
    m_writeTimer->stop();
    m_idleTimer->stop();
    m_loginTimer->stop();
    // The signals are cut before abort(), which would otherwise report the disconnect to this
    // object.
    socket->disconnect(this);
    socket->abort();
    // The object lasts until control is back in the event loop, so handlers still on the stack can
    // finish with its members.
    deleteLater();
}
