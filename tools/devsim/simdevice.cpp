#include "simdevice.h"

#include "onvif/onvifdevice.h"

#include "deviceinfo.h"
#include "devicemessages.h"
#include "devsimlogging.h"
#include "firmwareupgrade.h"
#include "dhvendor.h"
#include "hikvendor.h"
#include "httpsession.h"
#include "deviceusers.h"
#include "passwordapi.h"
#include "media/mediaencoder.h"
#include "sdksession.h"
#include "selfsignedcertificate.h"
#include "tlsserver.h"

#include <keyedlogin.h>
#include <messages.h>

#include <ktnet/ktnet_messages.h>

#include <QCryptographicHash>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

// Web logins of one account that are never logged out must not grow the
// table without end, nor push out the sessions of other accounts.
constexpr int kMaxWebLoginsPerUser = 16;
// How long a connection to the web port stays silent before the device
// takes it for an SDK session.
constexpr int kSdkSilenceMs = 500;
// What the device keeps of the requests it received.
constexpr int kMaxRecordedRequests = 512;

void appendBounded(QJsonArray &list, const QJsonObject &entry)
{
    list.append(entry);
    while (list.size() > kMaxRecordedRequests)
        list.removeFirst();
}

} // namespace

SimDevice::SimDevice(const SimDeviceConfig &config, QObject *parent)
    : QObject(parent)
    , m_config(config)
    , m_sdkServer(new QTcpServer(this))
    , m_channels(initialChannelStates(config))
    , m_upgrade(new FirmwareUpgrade(this, config.upgrade))
    , m_params(config)
    , m_playbackLimit(config.media.playbackLimit)
{
    QString error;
    // The configuration was checked when it was read.
    if (!m_recordings.build(m_config, error))
        qWarning("devsim: %s: %s", qPrintable(m_config.id), qPrintable(error));
    for (const SimUser &user : m_config.users) {
        if (user.locked)
            m_lockedUsers.insert(user.name);
    }
    m_passwords = new DevicePasswords(this, m_config.password);
    m_users = new DeviceUsers(this);
    if (m_config.vendor == SimVendor::Onvif)
        m_onvif = new OnvifDevice(this);
    connect(m_sdkServer, &QTcpServer::newConnection, this, &SimDevice::acceptSdkConnections);
    if (m_config.httpPort >= 0) {
        m_httpServer = new TlsServer(this);
        connect(m_httpServer, &QTcpServer::newConnection, this, &SimDevice::acceptHttpConnections);
    }
}

SimDevice::~SimDevice()
{
    delete m_onvif;
    delete m_users;
    delete m_passwords;
}

QString SimDevice::adminUser() const
{
    for (const SimUser &user : m_config.users) {
        if (user.admin)
            return user.name;
    }
    return m_config.users.isEmpty() ? QStringLiteral("admin") : m_config.users.first().name;
}

QString SimDevice::userPassword(const QString &user) const
{
    for (const SimUser &candidate : m_config.users) {
        if (candidate.name == user)
            return candidate.password;
    }
    return QString();
}

void SimDevice::setUserPassword(const QString &user, const QString &password)
{
    for (SimUser &candidate : m_config.users) {
        if (candidate.name == user) {
            candidate.password = password;
            return;
        }
    }
    SimUser added;
    added.name = user;
    added.password = password;
    added.admin = true;
    m_config.users.append(added);
}

bool SimDevice::listen(QString &error)
{
    if (!m_sdkServer->listen(QHostAddress::LocalHost, quint16(m_config.port))) {
        error = QStringLiteral("device \"%1\": SDK port %2: %3")
                    .arg(m_config.id).arg(m_config.port).arg(m_sdkServer->errorString());
        return false;
    }
    if (!m_httpServer)
        return true;
    if (m_config.https && !m_config.certificateFile.isEmpty()) {
        QSslCertificate certificate;
        QSslKey key;
        if (!keptSelfSignedCertificate(m_config.certificateFile, QStringLiteral("127.0.0.1"), certificate, key,
                                       error)) {
            error = QStringLiteral("device \"%1\": %2").arg(m_config.id, error);
            return false;
        }
        m_httpServer->setCertificate(certificate, key);
    } else if (m_config.https && !replaceCertificate(error)) {
        error = QStringLiteral("device \"%1\": %2").arg(m_config.id, error);
        return false;
    }
    if (!m_httpServer->listen(QHostAddress::LocalHost, quint16(m_config.httpPort))) {
        error = QStringLiteral("device \"%1\": HTTP port %2: %3")
                    .arg(m_config.id).arg(m_config.httpPort).arg(m_httpServer->errorString());
        return false;
    }
    return true;
}

quint16 SimDevice::sdkPort() const
{
    return m_sdkServer->serverPort();
}

quint16 SimDevice::httpPort() const
{
    return m_httpServer ? m_httpServer->serverPort() : 0;
}

bool SimDevice::setUserLocked(const QString &user, bool locked)
{
    bool known = false;
    for (const SimUser &candidate : m_config.users)
        known = known || candidate.name == user;
    if (!known)
        return false;
    if (locked)
        m_lockedUsers.insert(user);
    else
        m_lockedUsers.remove(user);
    return true;
}

void SimDevice::acceptSdkConnections()
{
    auto *server = qobject_cast<QTcpServer *>(sender());
    if (!server)
        server = m_sdkServer;
    while (QTcpSocket *socket = server->nextPendingConnection()) {
        if (!m_sdkDownUntil.hasExpired()) {
            // Restarting: nobody answers.
            socket->abort();
            socket->deleteLater();
            continue;
        }
        startSdkSession(socket);
    }
}

void SimDevice::startSdkSession(QTcpSocket *socket)
{
    m_sdkSessions.removeAll(nullptr);
    if (m_refusing || connectionCount() >= m_config.connectionLimit) {
        if (!m_refusing)
            qCDebug(lcDevsim, "devsim: %s: SDK connection refused: %d open", qPrintable(m_config.id),
                    connectionCount());
        socket->abort();
        socket->deleteLater();
        return;
    }
    m_sdkSessions.append(new SdkSession(this, socket, this));
}

void SimDevice::acceptHttpConnections()
{
    auto *server = qobject_cast<QTcpServer *>(sender());
    if (!server)
        server = m_httpServer;
    while (QTcpSocket *socket = server->nextPendingConnection()) {
        m_httpSessions.removeAll(nullptr);
        if (!m_httpDownUntil.hasExpired()) {
            // Restarting: nobody answers.
            socket->abort();
            socket->deleteLater();
            continue;
        }
        if (openHttpConnections() >= m_config.connectionLimit) {
            qCDebug(lcDevsim, "devsim: %s: HTTP connection refused: %d open", qPrintable(m_config.id),
                    openHttpConnections());
            socket->abort();
            socket->deleteLater();
            continue;
        }
        if (m_config.https || !m_config.sdkOnWebPort) {
            m_httpSessions.append(new HttpSession(this, socket, this));
            continue;
        }
        // The web port also serves the SDK session (a client that logs in
        // with the HTTP check at the web port). An HTTP client speaks first;
        // the SDK client waits for the device's challenge, so a connection
        // that stays silent is an SDK one.
        socket->setParent(this);
        auto *waiting = new QObject(socket);
        auto *silence = new QTimer(waiting);
        silence->setSingleShot(true);
        auto decided = [socket, waiting, silence] {
            silence->stop();
            socket->disconnect(waiting);
            waiting->deleteLater();
        };
        connect(silence, &QTimer::timeout, this, [this, socket, decided] {
            if (socket->state() != QAbstractSocket::ConnectedState)
                return; // its disconnection deletes it
            decided();
            startSdkSession(socket);
        });
        silence->start(kSdkSilenceMs);
        connect(socket, &QTcpSocket::disconnected, waiting, [socket] { socket->deleteLater(); });
        connect(socket, &QTcpSocket::readyRead, waiting, [this, socket, decided] {
            decided();
            m_httpSessions.removeAll(nullptr);
            m_httpSessions.append(new HttpSession(this, socket, this));
            // The session reads what already came.
            emit socket->readyRead();
        });
    }
}

int SimDevice::openHttpConnections() const
{
    int count = 0;
    for (const QPointer<HttpSession> &session : m_httpSessions)
        count += session ? 1 : 0;
    return count;
}

void SimDevice::dropConnections()
{
    const QList<QPointer<SdkSession>> sessions = m_sdkSessions;
    for (const QPointer<SdkSession> &session : sessions) {
        if (session)
            session->drop(QStringLiteral("dropped by the control port"));
    }
    m_sdkSessions.removeAll(nullptr);
}

void SimDevice::restart()
{
    qCDebug(lcDevsim, "devsim: %s: restarting", qPrintable(m_config.id));
    for (const QPointer<SdkSession> &session : qAsConst(m_sdkSessions)) {
        if (session)
            session->closeWhenSent();
    }
}

void SimDevice::rebootFromOnvif()
{
    qCDebug(lcDevsim, "devsim: %s: rebooting for %d ms", qPrintable(m_config.id), m_config.onvif.rebootMs);
    m_httpDownUntil = QDeadlineTimer(m_config.onvif.rebootMs);
    for (const QPointer<HttpSession> &session : qAsConst(m_httpSessions)) {
        if (session)
            session->closeWhenSent();
    }
    restart();
}

void SimDevice::rebootFor(int ms)
{
    qCDebug(lcDevsim, "devsim: %s: rebooting for %d ms", qPrintable(m_config.id), ms);
    m_httpDownUntil = QDeadlineTimer(ms);
    m_sdkDownUntil = QDeadlineTimer(ms);
    for (const QPointer<HttpSession> &session : qAsConst(m_httpSessions)) {
        if (session)
            session->closeWhenSent();
    }
    restart();
}

bool SimDevice::listenAlso(const QHostAddress &address, QString &error)
{
    if (address == QHostAddress(QHostAddress::LocalHost) || extraAddresses().contains(address.toString()))
        return true;
    auto *sdk = new QTcpServer(this);
    connect(sdk, &QTcpServer::newConnection, this, &SimDevice::acceptSdkConnections);
    if (!sdk->listen(address, sdkPort())) {
        error = QStringLiteral("SDK port %1 on %2: %3").arg(sdkPort()).arg(address.toString(), sdk->errorString());
        delete sdk;
        return false;
    }
    m_extraServers.append(sdk);
    if (!m_httpServer)
        return true;
    auto *http = new TlsServer(this);
    http->setCertificate(m_httpServer->certificate(), m_httpServer->key());
    connect(http, &QTcpServer::newConnection, this, &SimDevice::acceptHttpConnections);
    if (!http->listen(address, httpPort())) {
        error = QStringLiteral("HTTP port %1 on %2: %3").arg(httpPort()).arg(address.toString(), http->errorString());
        delete http;
        return false;
    }
    m_extraServers.append(http);
    return true;
}

QStringList SimDevice::extraAddresses() const
{
    QStringList addresses;
    for (const QTcpServer *server : m_extraServers) {
        if (!addresses.contains(server->serverAddress().toString()))
            addresses.append(server->serverAddress().toString());
    }
    return addresses;
}

int SimDevice::pushMessage(quint16 code, const QByteArray &bytes)
{
    int sent = 0;
    for (const QPointer<SdkSession> &session : qAsConst(m_sdkSessions)) {
        if (session && session->pushMessage(code, bytes))
            ++sent;
    }
    return sent;
}

void SimDevice::answerSimpleCommand(SdkSession *session, quint32 firstWord, quint32 command)
{
    if (firstWord == KTNET_SIMPLE_FTP_UPGRADE || firstWord == KTNET_SIMPLE_HTTP_UPGRADE) {
        m_upgrade->request(QJsonObject{{QStringLiteral("via"), QStringLiteral("sdk")},
                                       {QStringLiteral("command"), double(firstWord)}});
        return;
    }
    if (firstWord != KTNET_SIMPLE_MESSAGE_QUERY)
        return;
    switch (command) {
    case KTNET_MSG_ALL_STATUS:
        session->pushMessage(KTNET_MSG_ALL_STATUS, allStatusMessage(m_config, m_channels, m_upgrade->installedVersion(),
                                                                    m_upgrade->offeredVersion(), now()));
        break;
    case KTNET_MSG_CHANNEL_STATUS_LIST:
        session->pushMessage(KTNET_MSG_CHANNEL_STATUS_LIST, channelListMessage(m_config, m_channels));
        break;
    case KTNET_MSG_UPGRADE_INFO:
        session->pushMessage(KTNET_MSG_UPGRADE_INFO, m_upgrade->offerMessage());
        break;
    default:
        break;
    }
}

int SimDevice::setChannelState(int channel, const SimChannelState &state)
{
    if (channel < 0 || channel >= m_channels.size() || m_channels.at(channel) == state)
        return 0;
    const bool videoLost = state.videoLoss && !m_channels.at(channel).videoLoss;
    const SimChannelState before = m_channels.at(channel);
    m_channels[channel] = state;
    // A channel that loses its video ends its streams; new ones are refused
    // until the video is back.
    if (videoLost)
        endMediaSessions(channel + 1, QStringLiteral("video loss"));
    switch (m_config.vendor) {
    case SimVendor::Hikvision:
        return hikvendor::pushChannelChange(this, channel, videoLost);
    case SimVendor::Dahua:
        return dhvendor::pushChannelChange(this, channel, before);
    case SimVendor::Maker:
        break;
    case SimVendor::Onvif:
        // The camera's event subscriptions hear of it too.
        if (m_onvif)
            m_onvif->channelChanged(channel, before, state);
        break;
    }
    return pushMessage(KTNET_MSG_CHANNEL_STATE,
                       channelStateMessage(channel, state, sendsLongChannelRecords(m_config), now()));
}

void SimDevice::setChannelName(int channel, const QString &name)
{
    if (channel >= 0 && channel < m_channels.size())
        m_channels[channel].name = SimDeviceConfig::boundedChannelName(name);
}

int SimDevice::sendMalformedFrame()
{
    int sent = 0;
    for (const QPointer<SdkSession> &session : qAsConst(m_sdkSessions)) {
        if (session && session->sendMalformedFrame())
            ++sent;
    }
    return sent;
}

int SimDevice::connectionCount() const
{
    int count = 0;
    for (const QPointer<SdkSession> &session : m_sdkSessions)
        count += session && session->isOpen() ? 1 : 0;
    return count;
}

int SimDevice::floodMessage(quint16 code, const QByteArray &bytes, int count)
{
    int sent = 0;
    for (const QPointer<SdkSession> &session : qAsConst(m_sdkSessions)) {
        if (session && session->floodMessage(code, bytes, count))
            ++sent;
    }
    return sent;
}

int SimDevice::floodLeft() const
{
    int left = 0;
    for (const QPointer<SdkSession> &session : m_sdkSessions)
        left += session ? session->floodLeft() : 0;
    return left;
}

int SimDevice::loginCount() const
{
    int count = 0;
    for (const QPointer<SdkSession> &session : m_sdkSessions)
        count += session && session->isLoggedIn() && !session->isMedia() ? 1 : 0;
    return count;
}

int SimDevice::checkLogin(const QString &user, const QByteArray &challenge, const QByteArray &response) const
{
    for (const SimUser &candidate : m_config.users) {
        if (candidate.name != user)
            continue;
        const bool matches = devsim::loginResponseMatches(candidate.password.toStdString(),
                                                          challenge.toStdString(), response.toStdString());
        if (!matches)
            return devsim::LoginBadUserOrPassword;
        if (m_lockedUsers.contains(user))
            return devsim::LoginUserLocked;
        return devsim::LoginOk;
    }
    return devsim::LoginBadUserOrPassword;
}

bool SimDevice::userIsAdmin(const QString &user) const
{
    for (const SimUser &candidate : m_config.users) {
        if (candidate.name == user)
            return candidate.admin;
    }
    return false;
}

QString SimDevice::openWebSession(const QString &user, QString &cookie, bool webLogin)
{
    if (webLogin) {
        QList<QString> own;
        for (const QString &token : qAsConst(m_webSessionOrder)) {
            const WebSession session = m_webSessions.value(token);
            if (session.webLogin && session.user == user)
                own.append(token);
        }
        for (int i = 0; i + kMaxWebLoginsPerUser <= own.size(); ++i)
            closeWebSession(own.at(i));
    }
    const QString token = QString::fromStdString(devsim::toHex(devsim::randomBytes(16)));
    cookie = QString::fromStdString(devsim::toHex(devsim::randomBytes(16)));
    m_webSessions.insert(token, WebSession{user, cookie, webLogin});
    m_webSessionOrder.append(token);
    return token;
}

void SimDevice::matchWebSession(const QString &token, const QString &cookieHeader, bool &tokenMatched,
                                bool &cookieMatched) const
{
    const auto found = token.isEmpty() ? m_webSessions.constEnd() : m_webSessions.constFind(token);
    tokenMatched = found != m_webSessions.constEnd();
    cookieMatched = false;
    const QStringList cookies = cookieHeader.split(QLatin1Char(';'));
    for (const QString &cookie : cookies) {
        const QString trimmed = cookie.trimmed();
        if (!trimmed.startsWith(QLatin1String("session=")))
            continue;
        const QString value = trimmed.mid(8);
        if (tokenMatched) {
            cookieMatched = cookieMatched || value == found->cookie;
            continue;
        }
        for (const WebSession &session : m_webSessions)
            cookieMatched = cookieMatched || value == session.cookie;
    }
}

void SimDevice::closeWebSession(const QString &token)
{
    m_webSessions.remove(token);
    m_webSessionOrder.removeAll(token);
}

bool SimDevice::replaceCertificate(QString &error)
{
    if (!m_httpServer || !m_config.https) {
        error = QStringLiteral("the device has no HTTPS side");
        return false;
    }
    QSslCertificate certificate;
    QSslKey key;
    if (!makeSelfSignedCertificate(QStringLiteral("127.0.0.1"), certificate, key, error))
        return false;
    m_httpServer->setCertificate(certificate, key);
    return true;
}

QString SimDevice::certificateFingerprint() const
{
    if (!m_httpServer || m_httpServer->certificate().isNull())
        return QString();
    return QString::fromLatin1(m_httpServer->certificate().digest(QCryptographicHash::Sha256).toHex());
}

const SimDevice::HttpScript *SimDevice::httpScript(const QByteArray &path) const
{
    const auto found = m_httpScripts.constFind(path);
    return found == m_httpScripts.constEnd() ? nullptr : &found.value();
}

void SimDevice::recordHttpRequest(const QJsonObject &request)
{
    appendBounded(m_httpRequests, request);
}

void SimDevice::recordSimpleCommand(const QJsonObject &command)
{
    appendBounded(m_simpleCommands, command);
}

qint64 SimDevice::clockMicroseconds() const
{
    const QDateTime clock = now();
    return (clock.toMSecsSinceEpoch() + qint64(clock.offsetFromUtc()) * 1000) * 1000;
}

MediaSource SimDevice::mediaSource(int channel, int stream) const
{
    MediaSource source;
    source.deviceName = m_config.name;
    source.deviceIndex = m_config.index;
    source.channel = channel;
    source.stream = stream == 0 ? 0 : 1;
    source.fisheye = channelIsFisheye(m_config, channel - 1);
    source.encoding = stream == 0 ? m_config.media.main : m_config.media.sub;
    return source;
}

QList<MediaSource> SimDevice::mediaSources() const
{
    QList<MediaSource> sources;
    for (int channel = 1; channel <= m_config.channels; ++channel)
        sources << mediaSource(channel, 0) << mediaSource(channel, 1);
    return sources;
}

int SimDevice::mediaOpenStatus(int channel, int stream, QString &reason) const
{
    if (channel < 1 || channel > m_config.channels || channel > m_channels.size()) {
        reason = QStringLiteral("no such channel");
        return devsim::MediaRefused;
    }
    if (stream < 0 || stream > 2) {
        reason = QStringLiteral("no such stream");
        return devsim::MediaRefused;
    }
    if (m_channels.at(channel - 1).videoLoss) {
        reason = QStringLiteral("video loss");
        return devsim::MediaRefused;
    }
    if (!m_mediaCache || MediaEncoder::encoderName(mediaSource(channel, stream).encoding.codec).isEmpty()) {
        reason = QStringLiteral("no encoder for the stream's codec");
        return devsim::MediaRefused;
    }
    if (mediaSessionCount() >= m_config.media.previewLimit) {
        reason = QStringLiteral("preview limit reached");
        return devsim::MediaOverLimit;
    }
    return devsim::MediaAccepted;
}

int SimDevice::mediaSessionCount() const
{
    int count = 0;
    for (const QPointer<SdkSession> &session : m_sdkSessions)
        count += session && session->isStreaming() ? 1 : 0;
    return count;
}

int SimDevice::endMediaSessions(int channel, const QString &reason)
{
    int ended = 0;
    const QList<QPointer<SdkSession>> sessions = m_sdkSessions;
    for (const QPointer<SdkSession> &session : sessions) {
        if (session && session->isStreaming() && session->mediaChannel() == channel) {
            session->endMedia(devsim::MediaEndedByDevice, reason);
            ++ended;
        }
    }
    return ended;
}

QJsonArray SimDevice::recordingFilesJson(const QVector<RecordingFile> &files)
{
    QHash<int, LoopFrameSizes> sizes; // by channel: measured once per answer
    QJsonArray list;
    for (const RecordingFile &file : files) {
        const MediaSource source = mediaSource(file.channel, 0);
        auto measured = sizes.find(file.channel);
        if (measured == sizes.end())
            measured = sizes.insert(file.channel, loopFrameSizes(source));
        const RecordingFrames frames = RecordingCatalogue::framesOf(file, source.encoding.framesPerSecond);
        list.append(QJsonObject{{QStringLiteral("channel"), file.channel},
                                {QStringLiteral("begin"), RecordingCatalogue::textOfSeconds(file.begin)},
                                {QStringLiteral("end"), RecordingCatalogue::textOfSeconds(file.end)},
                                {QStringLiteral("type"), double(file.type)},
                                {QStringLiteral("size"), double(measured->bytes(frames.first, frames.end))},
                                {QStringLiteral("record id"), file.recordId},
                                {QStringLiteral("disk event id"), file.diskEventId}});
    }
    return list;
}

qint64 SimDevice::recordedBytes(const MediaSource &source, qint64 first, qint64 end)
{
    return loopFrameSizes(source).bytes(first, end);
}

LoopFrameSizes SimDevice::loopFrameSizes(const MediaSource &source)
{
    const QString key = source.key();
    const auto exact = m_exactLoopSizes.constFind(key);
    if (exact != m_exactLoopSizes.constEnd())
        return *exact;
    const LoopFrameSizes sizes = LoopFrameSizes::measure(m_mediaCache, source);
    // Once every GOP is coded the sizes never change: kept, so later
    // answers read no GOP again.
    if (sizes.isExact())
        m_exactLoopSizes.insert(key, sizes);
    return sizes;
}

void SimDevice::setSearchRefusal(bool on, const QString &text)
{
    m_searchesRefused = on;
    m_searchRefusalText = text.isEmpty() ? QStringLiteral("record search refused") : text;
}

int SimDevice::recordSessionCount(int kind) const
{
    int count = 0;
    for (const QPointer<SdkSession> &session : m_sdkSessions)
        count += session && session->isOpen() && session->recordKind() == kind ? 1 : 0;
    return count;
}

int SimDevice::dropRecordSessions(int kind, int afterFrames)
{
    int applied = 0;
    const QList<QPointer<SdkSession>> sessions = m_sdkSessions;
    for (const QPointer<SdkSession> &session : sessions) {
        if (session && session->isOpen() && session->recordKind() == kind) {
            session->dropRecord(afterFrames);
            ++applied;
        }
    }
    if (kind >= 1 && kind <= 2)
        m_armedRecordDrops[kind] = applied == 0 ? afterFrames : -1;
    return applied;
}

int SimDevice::endRecordPlays(int status, const QString &reason)
{
    int ended = 0;
    const QList<QPointer<SdkSession>> sessions = m_sdkSessions;
    for (const QPointer<SdkSession> &session : sessions)
        ended += session && session->endRecordPlay(status, reason) ? 1 : 0;
    return ended;
}

int SimDevice::takeArmedRecordDrop(int kind)
{
    if (kind < 1 || kind > 2)
        return -1;
    const int armed = m_armedRecordDrops[kind];
    m_armedRecordDrops[kind] = -1;
    return armed;
}

void SimDevice::recordRecordingRequest(const QJsonObject &request)
{
    appendBounded(m_recordingRequests, request);
}

void SimDevice::recordMediaRequest(const QJsonObject &request)
{
    appendBounded(m_mediaRequests, request);
}
