/*
 * Answers the ONVIF requests of a simulated device: SOAP services, snapshots and firmware uploads.
 * handle sends the two plain HTTP paths to their own methods; for SOAP it parses the body, checks
 * the caller, records the request, applies any scripted failure and lets dispatch choose the
 * service by namespace. Network settings live in m_network, which the Get operations report and
 * the Set operations replace only after full validation. Nonces, recorded requests and scripted
 * failures are shared by all requests, and controlCommand reads or sets the last two from outside.
 */
#include "onvifdevice.h"

#include "onvifdeferredanswer.h"
#include "onvifevents.h"
#include "onvifnames.h"
#include "onvifosd.h"
#include "onvifptz.h"
#include "onvifservicetemplates.h"
#include "onvifsoap.h"
#include "onvifrtsp.h"
#include "onviftemplates.h"
#include "soapmessage.h"

#include "../devsimlogging.h"
#include "../media/mediapicture.h"
#include "../simdevice.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFutureWatcher>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrlQuery>
#include <QtConcurrent>

#include <algorithm>

using onviftemplates::fill;
using onviftemplates::xml;

namespace {

// When the list is full the oldest entry goes first, so a test that needs every request must fetch
// and clear in time.
constexpr int kMaxRecordedRequests = 512;
constexpr int kMaxRecordedBody = 64 * 1024;
// UsernameToken: how far Created may stray from the device's clock, and how
// many used nonces are remembered (more than fit in that window at any
// rate a test or client reaches).
constexpr qint64 kCreatedToleranceMs = 5000;
constexpr int kMaxUsedNonces = 8192;
// A client holding a nonce that has been pushed out is refused and has to start again from a new
// challenge.
constexpr int kMaxDigestNonces = 64;
// Ten minutes. The error text in controlCommand spells the number out, so the two must be changed
// together.
constexpr int kMaxFailureDelayMs = 600000;
// The realm goes into the challenge and into the hash that checks the reply, so both must use this
// one value.
constexpr char kDigestRealm[] = "devsim-onvif";

// The path only decides whether a request is served at all. dispatch goes by the namespace of the
// operation, so a media request posted to the device address is answered just the same. Paths of
// event subscriptions are not in this list; handle asks OnvifEvents about them.
const QStringList &servicePaths()
{
    static const QStringList paths{QStringLiteral("/onvif/device_service"), QStringLiteral("/onvif/media_service"),
                                   QStringLiteral("/onvif/ptz_service"), QStringLiteral("/onvif/event_service"),
                                   QStringLiteral("/onvif/imaging_service")};
    return paths;
}

using onvifsoap::boolOf;
using onvifsoap::boolText;
using onvifsoap::faultAnswer;
using onvifsoap::invalidArgument;
using onvifsoap::notAuthorized;
using onvifsoap::soapAnswer;

bool isIpv4(const QString &text)
{
    QHostAddress address;
    // setAddress also takes IPv6 text, hence the second test.
    return address.setAddress(text) && address.protocol() == QAbstractSocket::IPv4Protocol;
}

int prefixOfNetmask(const QString &netmask)
{
    QHostAddress address(netmask);
    quint32 bits = address.toIPv4Address();
    int prefix = 0;
    while (bits & 0x80000000u) {
        ++prefix;
        bits <<= 1;
    }
    return prefix;
}

// The local offset as a POSIX TZ text (whose sign is west of UTC).
QString posixZone(const QDateTime &local)
{
    // This is the offset in force at the given moment, so daylight saving is already in it and no
    // rule for the change is written.
    const int offset = local.offsetFromUtc();
    if (offset == 0)
        return QStringLiteral("UTC0");
    // East of UTC gets a minus sign: +05:30 is 19800 seconds, so 330 minutes, and becomes
    // UTC-05:30. Five hours west becomes UTC+05:00.
    const int minutes = qAbs(offset) / 60;
    return QStringLiteral("UTC%1%2:%3")
        .arg(offset > 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// Adds the six parts of a moment under the names the template uses. With the prefix utc and
// capital set the year goes in as utcYear, with neither as plain year, so one set of values can
// hold both times.
void putDate(onviftemplates::Values &values, const QString &prefix, const QDateTime &at, bool capital)
{
    auto key = [&](const char *name) {
        QString field = QString::fromLatin1(name);
        if (capital)
            field[0] = field.at(0).toUpper();
        return prefix + field;
    };
    values.insert(key("year"), QString::number(at.date().year()));
    values.insert(key("month"), QString::number(at.date().month()));
    values.insert(key("day"), QString::number(at.date().day()));
    values.insert(key("hour"), QString::number(at.time().hour()));
    values.insert(key("minute"), QString::number(at.time().minute()));
    values.insert(key("second"), QString::number(at.time().second()));
}

// "Digest a=b, c="d, e"" into its parameters; false when it is no digest.
bool parseDigestHeader(const QByteArray &header, QHash<QByteArray, QByteArray> &parameters)
{
    // The scheme name must be spelled exactly like this; another scheme or an empty header is no
    // digest.
    if (!header.startsWith("Digest "))
        return false;
    const QByteArray text = header.mid(7);
    int at = 0;
    while (at < text.size()) {
        while (at < text.size() && (text.at(at) == ' ' || text.at(at) == ','))
            ++at;
        // Text left over without an equals sign ends the parse, and the parameters found before it
        // are kept.
        const int equals = text.indexOf('=', at);
        if (equals < 0)
            break;
        // Names are lower-cased so that lookups need only one spelling. Values keep their case.
        const QByteArray name = text.mid(at, equals - at).trimmed().toLower();
        at = equals + 1;
        QByteArray value;
        if (at < text.size() && text.at(at) == '"') {
            ++at;
            // Inside quotes a comma belongs to the value, and a backslash makes the next character
            // count as it stands, so c="d, e" yields d, e in one piece.
            while (at < text.size() && text.at(at) != '"') {
                if (text.at(at) == '\\' && at + 1 < text.size())
                    ++at;
                value.append(text.at(at++));
            }
            // Steps over the closing quote. If the quote was never closed, at ends up past the
            // text and the outer loop simply stops.
            ++at;
        } else {
            const int comma = text.indexOf(',', at);
            value = text.mid(at, comma < 0 ? -1 : comma - at).trimmed();
            at = comma < 0 ? text.size() : comma;
        }
        // A parameter given twice keeps its later value.
        parameters.insert(name, value);
    }
    return !parameters.isEmpty();
}

// Lower-case hex, the form in which HTTP digest feeds one hash into the next. Upper-case digits
// would change the result of the outer hash.
QByteArray md5Hex(const QByteArray &text)
{
    return QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex();
}

// Goes through all bytes instead of stopping at the first difference, so the time taken does not
// tell how much of a password or hash matched. Only a difference in length returns early.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    char difference = 0;
    for (int i = 0; i < a.size(); ++i)
        difference |= char(a.at(i) ^ b.at(i));
    return difference == 0;
}

} // namespace

// Only the RTSP server is made at once. The PTZ, OSD and event parts come with their first use,
// and m_network waits for the first SOAP request because the HTTP port goes into it.
OnvifDevice::OnvifDevice(SimDevice *device)
    : m_device(device)
    , m_rtsp(new OnvifRtspServer(device, device))
{
}

// Made on first use and then kept, so its state and log last from one request to the next. ptzLog
// and clearPtzLog test the pointer instead of calling this, so looking at the log creates nothing.
OnvifPtz *OnvifDevice::ptz()
{
    if (!m_ptz)
        m_ptz = new OnvifPtz(m_device);
    return m_ptz;
}

OnvifOsd *OnvifDevice::osd()
{
    if (!m_osd)
        m_osd = new OnvifOsd(m_device);
    return m_osd;
}

// Code that merely reports or ends something tests m_events directly. Only an event operation or a
// subscription request should bring the object into being.
OnvifEvents *OnvifDevice::events()
{
    if (!m_events)
        m_events = new OnvifEvents(m_device);
    return m_events;
}

QJsonArray OnvifDevice::ptzLog() const
{
    return m_ptz ? m_ptz->log() : QJsonArray();
}

void OnvifDevice::clearPtzLog()
{
    if (m_ptz)
        m_ptz->clearLog();
}

// Only a change of the motion state is passed on; other changes to the channel do not reach the
// events. While m_events is null no event request has been served, so there is no one to tell.
void OnvifDevice::channelChanged(int channel, const SimChannelState &before, const SimChannelState &after)
{
    if (m_events && before.motion != after.motion)
        m_events->motionChanged(channel, after.motion);
}

// Shared by GetServices and the GetServiceCapabilities of the device and media services, so both
// ways of asking give the same answer. A namespace that is not listed gives an empty text.
QString OnvifDevice::serviceCapabilities(const char *ns) const
{
    const SimDeviceConfig &config = m_device->config();
    const QLatin1String name(ns);
    if (name == QLatin1String(onvifns::kDevice))
        return fill(onviftemplates::kDeviceServiceCapabilities,
                    {{QStringLiteral("httpDigest"), boolText(config.onvif.httpDigest)},
                     {QStringLiteral("firmwareUpgrade"), boolText(config.onvif.firmwareUpgrade)}});
    if (name == QLatin1String(onvifns::kMedia))
        return fill(onviftemplates::kMediaServiceCapabilities,
                    {{QStringLiteral("osd"), boolText(config.onvif.osd)},
                     {QStringLiteral("profiles"), QString::number(2 * config.channels)}});
    if (name == QLatin1String(onvifns::kPtz))
        return QString::fromUtf8(onviftemplates::kPtzServiceCapabilities);
    if (name == QLatin1String(onvifns::kEvents))
        return fill(onviftemplates::kEventsServiceCapabilities,
                    {{QStringLiteral("maxPullPoints"), QString::number(OnvifEvents::kMaxSubscriptions)}});
    if (name == QLatin1String(onvifns::kImaging))
        return QString::fromUtf8(onviftemplates::kImagingServiceCapabilities);
    return QString();
}

// Claims everything below /onvif/, including paths nothing is served at. Those get their 404 from
// handle.
bool OnvifDevice::servesPath(const QByteArray &path)
{
    return path.startsWith("/onvif/");
}

// Builds the starting settings from the configuration and leaves m_network alone; the caller
// decides what to take over. handle uses it once at the start and SetSystemFactoryDefault uses it
// again for a reset.
OnvifDevice::Network OnvifDevice::factoryNetwork() const
{
    const SimDeviceConfig &config = m_device->config();
    Network network;
    network.interface.manual.append({config.lan.ip, prefixOfNetmask(config.lan.netmask)});
    network.gateways.append(config.lan.gateway);
    network.dnsServers.append(QStringLiteral("127.0.0.1"));
    // The HTTP and RTSP ports are asked of the running device rather than taken as constants,
    // which is why this must not run before the HTTP port is known.
    network.protocols.append({QStringLiteral("HTTP"), true, {m_device->httpPort()}});
    network.protocols.append({QStringLiteral("HTTPS"), config.https, {443}});
    network.protocols.append({QStringLiteral("RTSP"), true, {rtspPort()}});
    return network;
}

// Start of every address the device hands out, apart from stream addresses. It follows the port
// the device really has, not the ports a client has stored with SetNetworkProtocols.
QString OnvifDevice::serviceBase() const
{
    return QStringLiteral("%1://127.0.0.1:%2")
        .arg(m_device->config().https ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(m_device->httpPort());
}

// None means there is no such user. A user whose level is neither admin nor operator counts as an
// ordinary User. Names are compared with case, and the first match decides.
OnvifDevice::Level OnvifDevice::levelOf(const QString &user) const
{
    for (const SimUser &candidate : m_device->config().users) {
        if (candidate.name != user)
            continue;
        if (candidate.level == QLatin1String("admin"))
            return Level::Admin;
        if (candidate.level == QLatin1String("operator"))
            return Level::Operator;
        return Level::User;
    }
    return Level::None;
}

// Checks the WS-Security digest of a SOAP header and gives the caller's level, or None on any
// doubt. user is filled in before the checks are through, so it means something only when the
// result is not None.
OnvifDevice::Level OnvifDevice::checkUsernameToken(const SoapMessage &message, QString &user)
{
    const int token = message.at(message.child(message.header(), QStringLiteral("Security"), QLatin1String(onvifns::kWsse)),
                                 QStringLiteral("UsernameToken"));
    if (token < 0)
        return Level::None;
    const int passwordNode = message.child(token, QStringLiteral("Password"));
    const QString type = message.attribute(passwordNode, QStringLiteral("Type"));
    // Only digests are taken. A Password without a Type is treated as a digest too, so a
    // plain-text password sent that way fails at the comparison.
    if (!type.isEmpty() && !type.endsWith(QLatin1String("#PasswordDigest")))
        return Level::None;
    user = message.textAt(token, QStringLiteral("Username"));
    const QByteArray nonceText = message.textAt(token, QStringLiteral("Nonce")).toLatin1();
    const QString createdText = message.text(message.child(token, QStringLiteral("Created"), QLatin1String(onvifns::kWsu)));
    const QByteArray nonce = QByteArray::fromBase64(nonceText);
    const QDateTime created = QDateTime::fromString(createdText, Qt::ISODateWithMs);
    const Level level = levelOf(user);
    // A Created without Z or an offset is read as local time and refused, because it would not
    // name one definite moment.
    if (level == Level::None || nonce.isEmpty() || !created.isValid() || created.timeSpec() == Qt::LocalTime)
        return Level::None;
    // The distance counts in both directions: a Created exactly 5000 ms early or late still
    // passes, 5001 ms does not. The device's own simulated clock is the measure, so a client has
    // to follow that clock and not the computer's.
    const qint64 strayMs = qAbs(created.toMSecsSinceEpoch() - m_device->now().toMSecsSinceEpoch());
    if (strayMs > kCreatedToleranceMs || m_usedNonceSet.contains(nonce))
        return Level::None;
    // The digest is the Base64 of SHA-1 over the decoded nonce, Created and the password. Created
    // goes in exactly as it was sent; writing the parsed time out again could change its fraction
    // or zone and with it the hash.
    const QByteArray expected = QCryptographicHash::hash(nonce + createdText.toUtf8()
                                                             + m_device->userPassword(user).toUtf8(),
                                                         QCryptographicHash::Sha1)
                                    .toBase64();
    if (!sameBytes(expected, message.text(passwordNode).toLatin1()))
        return Level::None;
    // A nonce is used up only by a request that passed, so failed attempts do not push good ones
    // out. The list keeps the order of age and the set answers the lookup; every change must be
    // made to both.
    m_usedNonces.append(nonce);
    m_usedNonceSet.insert(nonce);
    while (m_usedNonces.size() > kMaxUsedNonces)
        m_usedNonceSet.remove(m_usedNonces.takeFirst());
    return level;
}

// Checks an Authorization header against the nonces handed out by digestChallenge. target must be
// the full request target with its query, since the client hashed that. As with the other checks,
// user counts only when a level is returned.
OnvifDevice::Level OnvifDevice::checkHttpDigest(const QByteArray &method, const QByteArray &target,
                                                const QByteArray &authorization, QString &user)
{
    QHash<QByteArray, QByteArray> parameters;
    if (!parseDigestHeader(authorization, parameters))
        return Level::None;
    user = QString::fromUtf8(parameters.value("username"));
    const QByteArray nonce = parameters.value("nonce");
    const QByteArray nc = parameters.value("nc");
    const QByteArray cnonce = parameters.value("cnonce");
    bool countOk = false;
    // The count is written in hex, so 0000000a is 10.
    const quint32 count = nc.toUInt(&countOk, 16);
    const Level level = levelOf(user);
    // Each new nonce starts with a count of 0, so the first request may carry 00000001. Sending
    // 00000001 again is refused, while leaping ahead to 00000005 is fine. A nonce that was never
    // issued or has been dropped fails here as well. A missing algorithm stands for MD5.
    if (level == Level::None || parameters.value("realm") != kDigestRealm || parameters.value("qop") != "auth"
        || parameters.value("uri") != target || !m_digestNonces.contains(nonce) || !countOk || cnonce.isEmpty()
        || count <= m_digestNonces.value(nonce)
        || (parameters.contains("algorithm") && parameters.value("algorithm").toUpper() != "MD5"))
        return Level::None;
    const QByteArray ha1 = md5Hex(user.toUtf8() + ':' + kDigestRealm + ':' + m_device->userPassword(user).toUtf8());
    const QByteArray ha2 = md5Hex(method + ':' + target);
    // nc is hashed as the text that was sent, leading zeros included, and not as the number parsed
    // from it.
    const QByteArray expected = md5Hex(ha1 + ':' + nonce + ':' + nc + ':' + cnonce + ":auth:" + ha2);
    if (!sameBytes(expected, parameters.value("response").toLower()))
        return Level::None;
    // The count moves forward only after the response was right, so a failed attempt cannot block
    // the client's next proper one.
    m_digestNonces.insert(nonce, count);
    return level;
}

// Makes a challenge and remembers its nonce, so each call changes state and belongs only in an
// answer that really goes out with a 401.
QByteArray OnvifDevice::digestChallenge()
{
    QByteArray nonce(16, Qt::Uninitialized);
    for (char &byte : nonce)
        byte = char(QRandomGenerator::system()->bounded(256));
    // 16 random bytes become 32 hex digits, which need no escaping inside the quoted header value.
    nonce = nonce.toHex();
    m_digestNonces.insert(nonce, 0);
    // The hash holds the last count for each nonce and the list their age. The 65th challenge
    // makes the oldest nonce invalid.
    m_digestNonceOrder.append(nonce);
    while (m_digestNonceOrder.size() > kMaxDigestNonces)
        m_digestNonces.remove(m_digestNonceOrder.takeFirst());
    return QByteArray("Digest realm=\"") + kDigestRealm + "\", qop=\"auth\", algorithm=MD5, nonce=\"" + nonce + '"';
}

// Keeps a request for the onvif_requests command. Credentials do not go in as sent: the
// Authorization header is reduced to a mark that one was present, and the body passes through
// SoapMessage::masked. Callers hand over an empty user when the check failed, so a claimed name is
// not recorded as a real one.
void OnvifDevice::record(const QString &path, const QString &operation, bool authenticated, const QString &user,
                         const QByteArray &authorization, const QByteArray &body)
{
    QJsonObject entry{{QStringLiteral("path"), path},
                      {QStringLiteral("operation"), operation},
                      {QStringLiteral("authenticated"), authenticated},
                      {QStringLiteral("user"), user},
                      {QStringLiteral("body"), QString::fromUtf8(SoapMessage::masked(body.left(kMaxRecordedBody)))}};
    if (!authorization.isEmpty())
        entry.insert(QStringLiteral("authorization"), QStringLiteral("***"));
    m_requests.append(entry);
    while (m_requests.size() > kMaxRecordedRequests)
        m_requests.removeFirst();
}

// Entry point for everything below /onvif/. The order of the steps is visible to clients: path,
// method, well-formed XML, scripted failure, authentication, operation.
OnvifDevice::Answer OnvifDevice::handle(const QByteArray &method, const QByteArray &target,
                                        const QByteArray &authorization, const QByteArray &body)
{
    // The path is cut at the question mark for choosing the service only. The digest checks still
    // get the whole target, because the client signed the query along with it.
    QByteArray path = target;
    const int queryAt = path.indexOf('?');
    if (queryAt >= 0)
        path.truncate(queryAt);
    // Snapshots and uploads carry no SOAP message and have their own rules for method and
    // authentication, so they branch off before the POST and XML checks.
    if (path == "/onvif/snapshot")
        return snapshot(method, target, authorization);
    if (path == "/onvif/upgrade")
        return firmwareUpload(method, target, authorization, body);
    if (!servicePaths().contains(QString::fromLatin1(path)) && !OnvifEvents::isSubscriptionPath(path)) {
        Answer answer;
        answer.status = 404;
        answer.body = "unknown path";
        return answer;
    }
    if (method != "POST") {
        Answer answer;
        answer.status = 405;
        answer.body = "only POST is served";
        return answer;
    }
    SoapMessage message;
    QString error;
    if (!message.parse(body, error)) {
        // A body that cannot be parsed has no operation to name, but it is recorded all the same
        // so that a test can see what arrived.
        record(QString::fromLatin1(path), QString(), false, QString(), authorization, body);
        qCDebug(lcDevsim, "devsim: %s: ONVIF request refused: %s", qPrintable(m_device->config().id),
                qPrintable(error));
        return faultAnswer(QStringLiteral("Sender"), QStringLiteral("ter:WellFormed"), error);
    }
    const QString operation = message.operationName();
    const QString ns = message.operationNamespace();
    // Read once the HTTP port is known.
    if (!m_networkRead) {
        m_network = factoryNetwork();
        m_networkRead = true;
    }

    QString user;
    Level level = Level::None;
    const bool httpDigest = m_device->config().onvif.httpDigest;
    // The configuration picks exactly one way to sign in. With HTTP digest a UsernameToken in the
    // message is not looked at, and without it the Authorization header is not.
    if (httpDigest)
        level = authorization.isEmpty() ? Level::None : checkHttpDigest(method, target, authorization, user);
    else
        level = checkUsernameToken(message, user);
    // Recorded before any failure or refusal is decided, so requests that are turned away show up
    // too.
    record(QString::fromLatin1(path), operation, level != Level::None, level != Level::None ? user : QString(),
           authorization, body);
    qCDebug(lcDevsim, "devsim: %s: ONVIF %s%s", qPrintable(m_device->config().id), qPrintable(operation),
            level != Level::None ? " (signed)" : "");

    // An operation without a script yields an empty Failure, which has no effect. The copy is kept
    // because its delay is needed at the end.
    const Failure failure = m_failures.value(operation);
    Answer scripted;
    // Comes before the sign-in result is used, so a scripted fault or status also answers requests
    // that are not signed.
    if (scriptedFailure(operation, scripted))
        return scripted;

    // The clock can be read without signing in, as a client needs the device's time to build a
    // Created that falls inside the tolerance. The namespace is compared too, so the same name in
    // another service does not get through.
    const bool open = operation == QLatin1String("GetSystemDateAndTime") && ns == QLatin1String(onvifns::kDevice);
    Answer answer;
    if (level == Level::None && !open) {
        if (httpDigest) {
            answer.status = 401;
            answer.body = "authentication required";
            // A challenge is issued only on this branch. A device that uses UsernameToken answers
            // with a SOAP fault instead.
            answer.headers.append({"WWW-Authenticate", digestChallenge()});
        } else {
            answer = notAuthorized();
        }
    } else {
        answer = dispatch(message, operation, ns, level, path);
    }
    // The delay applies to the regular answer, and to a refusal just as well.
    answer.delayMs = failure.delayMs;
    return answer;
}

// Fills answer and returns true when a test has asked for this operation to fail. A status goes
// out as bare HTTP without a SOAP body, a fault as a SOAP fault. A script with only a delay
// returns false, and the operation goes ahead. The script stays in place until controlCommand
// changes it.
bool OnvifDevice::scriptedFailure(const QString &operation, Answer &answer) const
{
    const Failure failure = m_failures.value(operation);
    if (failure.httpStatus > 0) {
        answer = Answer();
        answer.status = failure.httpStatus;
        return true;
    }
    if (!failure.fault.isEmpty()) {
        answer = faultAnswer(QStringLiteral("Sender"), failure.fault, QStringLiteral("scripted failure"));
        return true;
    }
    return false;
}

// Checks HTTP Basic credentials. No nonce is involved, so nothing has to be remembered and the
// method can be const.
OnvifDevice::Level OnvifDevice::checkBasic(const QByteArray &authorization, QString &user) const
{
    if (!authorization.startsWith("Basic "))
        return Level::None;
    const QByteArray decoded = QByteArray::fromBase64(authorization.mid(6).trimmed());
    // The first colon ends the name, so a password may contain colons itself: user:a:b is the user
    // named user with the password a:b. A missing colon or an empty name is refused.
    const int colon = decoded.indexOf(':');
    if (colon <= 0)
        return Level::None;
    user = QString::fromUtf8(decoded.left(colon));
    const Level level = levelOf(user);
    if (level == Level::None || !sameBytes(decoded.mid(colon + 1), m_device->userPassword(user).toUtf8()))
        return Level::None;
    return level;
}

OnvifDevice::Answer OnvifDevice::snapshot(const QByteArray &method, const QByteArray &target,
                                          const QByteArray &authorization)
{
    const QString operation = QStringLiteral("snapshot");
    if (method != "GET") {
        Answer answer;
        answer.status = 405;
        answer.body = "only GET is served";
        return answer;
    }
    // Snapshots take HTTP authentication whatever the SOAP side asks for.
    QString user;
    // Digest is tried first, then Basic. A header of the other scheme fails on its prefix, so at
    // most one of the two gets as far as comparing a password.
    Level level = checkHttpDigest(method, target, authorization, user);
    if (level == Level::None)
        level = checkBasic(authorization, user);
    record(QStringLiteral("/onvif/snapshot"), operation, level != Level::None, level != Level::None ? user : QString(),
           authorization, QByteArray());
    Answer scripted;
    // Scripts for this request go by the operation name snapshot, and here too they win over the
    // sign-in.
    if (scriptedFailure(operation, scripted))
        return scripted;
    if (level == Level::None) {
        Answer answer;
        answer.status = 401;
        answer.body = "authentication required";
        answer.headers.append({"WWW-Authenticate", digestChallenge()});
        // Both schemes are offered as separate headers, and the client uses the one it knows.
        answer.headers.append({"WWW-Authenticate", QByteArray("Basic realm=\"") + kDigestRealm + '"'});
        return answer;
    }
    const int queryAt = target.indexOf('?');
    const QUrlQuery query(QString::fromLatin1(queryAt < 0 ? QByteArray() : target.mid(queryAt + 1)));
    bool ok = false;
    // Channels count from 1. A missing or non-numeric channel leaves ok false and ends in the same
    // 404 as a number out of range.
    const int channel = query.queryItemValue(QStringLiteral("channel")).toInt(&ok);
    if (!ok || channel < 1 || channel > m_device->config().channels) {
        Answer answer;
        answer.status = 404;
        answer.body = "no such channel";
        return answer;
    }
    // The main stream's picture of this second, strip code included, drawn on
    // the pool so that the device's other requests go on meanwhile.
    const MediaSource source = m_device->mediaSource(channel, 0);
    // The second of the minute is folded into the length of the picture loop: second 47 with a
    // loop of 10 gives 7, which at 25 frames per second is frame 175. qMax prevents a division by
    // zero when the loop length is 0.
    const int second = m_device->now().time().second() % qMax(1, source.encoding.loopSeconds);
    // Has no parent yet. Whoever sends the answer takes it over through answer.deferred, so every
    // path after this point must return it.
    auto *deferred = new OnvifDeferredAnswer;
    // As a child of the deferred answer the watcher goes away with it. If the connection closes
    // early, the finished handler no longer runs, though the drawing itself still runs to its end
    // on the pool.
    auto *watcher = new QFutureWatcher<QByteArray>(deferred);
    // Connected before setFuture, so that a job which finishes very quickly is not missed.
    QObject::connect(watcher, &QFutureWatcherBase::finished, deferred, [deferred, watcher] {
        Answer answer;
        answer.body = watcher->result();
        answer.contentType = "image/jpeg";
        deferred->finish(answer);
    });
    // Runs on a pool thread, so it captures the source and the second by value and does not
    // capture this. The JPEG is returned through the future and picked up by the watcher on the
    // event loop.
    watcher->setFuture(QtConcurrent::run([source, second] {
        const QImage image = MediaPicture(source).frame(second * source.encoding.framesPerSecond);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 85);
        return jpeg;
    }));
    Answer answer;
    answer.deferred = deferred;
    return answer;
}

// Takes the file a client sends to the address given out by StartFirmwareUpgrade. Nothing is
// installed: the request is recorded, and the firmware version the device reports stays the same.
OnvifDevice::Answer OnvifDevice::firmwareUpload(const QByteArray &method, const QByteArray &target,
                                                const QByteArray &authorization, const QByteArray &body)
{
    const QString operation = QStringLiteral("upload");
    Answer answer;
    if (method != "POST") {
        answer.status = 405;
        answer.body = "only POST is served";
        return answer;
    }
    // HTTP digest only, whatever "auth" says, as a camera's upload address
    // takes it; Basic would carry the password in clear.
    QString user;
    const Level level = checkHttpDigest(method, target, authorization, user);
    // Only the size and a hash are kept: the bytes are the client's firmware file.
    QJsonObject entry{{QStringLiteral("path"), QStringLiteral("/onvif/upgrade")},
                      {QStringLiteral("operation"), operation},
                      {QStringLiteral("authenticated"), level != Level::None},
                      {QStringLiteral("user"), level != Level::None ? user : QString()},
                      {QStringLiteral("bytes"), body.size()},
                      {QStringLiteral("sha256"),
                       QString::fromLatin1(QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex())},
                      {QStringLiteral("body"), QString()}};
    if (!authorization.isEmpty())
        entry.insert(QStringLiteral("authorization"), QStringLiteral("***"));
    m_requests.append(entry);
    while (m_requests.size() > kMaxRecordedRequests)
        m_requests.removeFirst();
    // Scripts for uploads go by the operation name upload.
    if (scriptedFailure(operation, answer))
        return answer;
    // Comes before the sign-in check, so a device without the feature answers 404 to everyone and
    // issues no challenge.
    if (!m_device->config().onvif.firmwareUpgrade) {
        answer.status = 404;
        answer.body = "no firmware upgrade";
        return answer;
    }
    if (level == Level::None) {
        answer.status = 401;
        answer.body = "authentication required";
        answer.headers.append({"WWW-Authenticate", digestChallenge()});
        return answer;
    }
    // A firmware upgrade is the administrator's, as StartFirmwareUpgrade is.
    if (level != Level::Admin) {
        // 403 and not 401: the user is known, and signing in again with the same account would not
        // help.
        answer.status = 403;
        answer.body = "not allowed";
        return answer;
    }
    qCDebug(lcDevsim, "devsim: %s: firmware of %d bytes received", qPrintable(m_device->config().id), int(body.size()));
    answer.body = "firmware received";
    return answer;
}

// Chooses the service by the namespace of the operation. handle calls it only for a signed-in
// user, or with Level::None for the one open operation, which goes to the device service.
OnvifDevice::Answer OnvifDevice::dispatch(const SoapMessage &message, const QString &operation, const QString &ns,
                                          Level level, const QByteArray &path)
{
    if (ns == QLatin1String(onvifns::kDevice))
        return deviceOperation(message, operation, level);
    if (ns == QLatin1String(onvifns::kMedia)) {
        // Changes of the media settings are the administrator's.
        if (operation.startsWith(QLatin1String("Set")) && level != Level::Admin)
            return notAuthorized();
        // OSD operations share the media namespace and have to be picked out before
        // mediaOperation, which does not know them. When the device is configured without OSD they
        // are answered as not supported.
        if (osd()->handles(operation))
            return m_device->config().onvif.osd ? osd()->operation(message, operation) : onvifsoap::notSupported();
        return mediaOperation(message, operation);
    }
    if (ns == QLatin1String(onvifns::kPtz))
        return ptz()->ptzOperation(message, operation);
    if (ns == QLatin1String(onvifns::kImaging))
        return ptz()->imagingOperation(message, operation);
    // Event operations come from two namespaces, ONVIF's own and that of WS-Notification. The path
    // goes along because a subscription is addressed by its own path.
    if (ns == QLatin1String(onvifns::kEvents) || ns == QLatin1String(onvifns::kNotification))
        return events()->operation(message, operation, path);
    return faultAnswer(QStringLiteral("Receiver"), QStringLiteral("ter:ActionNotSupported"),
                       QStringLiteral("Optional Action Not Implemented"));
}

// Answers the device service. The read operations build their reply from the configuration and
// m_network, so a successful Set shows up in the next Get. GetSystemDateAndTime may arrive here
// with Level::None and must not depend on a user.
OnvifDevice::Answer OnvifDevice::deviceOperation(const SoapMessage &message, const QString &operation, Level level)
{
    const SimDeviceConfig &config = m_device->config();
    // Changes of the system are the administrator's.
    const bool changes = operation.startsWith(QLatin1String("Set")) || operation == QLatin1String("SystemReboot")
        || operation == QLatin1String("StartFirmwareUpgrade");
    // One test at the top covers all changing operations. A new one whose name does not begin with
    // Set has to be added to the condition above, or an ordinary user could call it.
    if (changes && level != Level::Admin)
        return notAuthorized();

    if (operation == QLatin1String("GetSystemDateAndTime")) {
        // Both times come from a single reading of the clock, so UTC and local time describe the
        // same moment even when a second passes meanwhile.
        const QDateTime local = m_device->now();
        onviftemplates::Values values{{QStringLiteral("tz"), xml(posixZone(local))}};
        putDate(values, QStringLiteral("utc"), local.toUTC(), true);
        putDate(values, QString(), local, false);
        return soapAnswer(fill(onviftemplates::kSystemDateAndTime, values));
    }
    if (operation == QLatin1String("GetDeviceInformation")) {
        return soapAnswer(fill(onviftemplates::kDeviceInformation,
                               {{QStringLiteral("manufacturer"), xml(config.onvif.manufacturer)},
                                {QStringLiteral("model"), xml(config.model)},
                                {QStringLiteral("firmware"), xml(config.firmware)},
                                {QStringLiteral("serial"), xml(config.serial)},
                                {QStringLiteral("hardwareId"), xml(config.onvif.hardwareId)}}));
    }
    if (operation == QLatin1String("GetCapabilities"))
        return soapAnswer(fill(onviftemplates::kCapabilities,
                               {{QStringLiteral("base"), xml(serviceBase())},
                                {QStringLiteral("firmwareUpgrade"), boolText(config.onvif.firmwareUpgrade)}}));
    if (operation == QLatin1String("GetServiceCapabilities"))
        return soapAnswer(fill(onviftemplates::kServiceCapabilitiesResponse,
                               {{QStringLiteral("prefix"), QStringLiteral("tds")},
                                {QStringLiteral("capabilities"), serviceCapabilities(onvifns::kDevice)}}));
    if (operation == QLatin1String("StartFirmwareUpgrade")) {
        // The administrator check has already been made above. This refuses when the configuration
        // has the feature off, in line with the capabilities and with firmwareUpload.
        if (!config.onvif.firmwareUpgrade)
            return onvifsoap::notSupported();
        return soapAnswer(fill(onviftemplates::kFirmwareUpgrade,
                               {{QStringLiteral("uri"), xml(serviceBase() + QStringLiteral("/onvif/upgrade"))}}));
    }
    if (operation == QLatin1String("GetServices")) {
        // These paths must also appear in servicePaths, otherwise a client would be sent to an
        // address that answers 404.
        const struct
        {
            const char *ns;
            const char *path;
            int major;
            int minor;
        } services[] = {{onvifns::kDevice, "/onvif/device_service", 2, 60},
                        {onvifns::kMedia, "/onvif/media_service", 2, 60},
                        {onvifns::kPtz, "/onvif/ptz_service", 2, 60},
                        {onvifns::kEvents, "/onvif/event_service", 2, 60},
                        {onvifns::kImaging, "/onvif/imaging_service", 2, 60}};
        // Capabilities are included only on request; a missing IncludeCapability counts as false.
        const bool withCapabilities =
            boolOf(message.textAt(message.operation(), QStringLiteral("IncludeCapability")), false);
        QString items;
        for (const auto &service : services)
            items += fill(onviftemplates::kService,
                          {{QStringLiteral("namespace"), QLatin1String(service.ns)},
                           {QStringLiteral("capabilities"),
                            withCapabilities ? QStringLiteral("<tds:Capabilities>%1</tds:Capabilities>\n")
                                                   .arg(serviceCapabilities(service.ns))
                                             : QString()},
                           {QStringLiteral("address"), xml(serviceBase() + QLatin1String(service.path))},
                           {QStringLiteral("major"), QString::number(service.major)},
                           {QStringLiteral("minor"), QString::number(service.minor)}});
        return soapAnswer(fill(onviftemplates::kServices, {{QStringLiteral("services"), items}}));
    }
    if (operation == QLatin1String("GetNetworkInterfaces")) {
        // There is a single interface, always called eth0, and setNetworkInterfaces accepts only
        // that token.
        const Interface &interface = m_network.interface;
        QString manual;
        for (const auto &address : interface.manual)
            manual += fill(onviftemplates::kManualAddress, {{QStringLiteral("address"), xml(address.first)},
                                                            {QStringLiteral("prefix"), QString::number(address.second)}});
        const QString item = fill(onviftemplates::kNetworkInterface,
                                  {{QStringLiteral("token"), QStringLiteral("eth0")},
                                   {QStringLiteral("enabled"), boolText(interface.enabled)},
                                   {QStringLiteral("mac"), xml(config.mac.isEmpty() ? QStringLiteral("00:00:00:00:00:00")
                                                                                    : config.mac)},
                                   {QStringLiteral("mtu"), QString::number(interface.mtu)},
                                   {QStringLiteral("ipv4Enabled"), boolText(interface.ipv4Enabled)},
                                   {QStringLiteral("manual"), manual},
                                   {QStringLiteral("dhcp"), boolText(interface.dhcp)}});
        return soapAnswer(fill(onviftemplates::kNetworkInterfaces, {{QStringLiteral("interfaces"), item}}));
    }
    if (operation == QLatin1String("GetNetworkDefaultGateway")) {
        QString addresses;
        for (const QString &address : qAsConst(m_network.gateways))
            addresses += fill(onviftemplates::kIpv4Address, {{QStringLiteral("address"), xml(address)}});
        return soapAnswer(fill(onviftemplates::kDefaultGateway, {{QStringLiteral("addresses"), addresses}}));
    }
    if (operation == QLatin1String("GetDNS")) {
        QString domains;
        for (const QString &domain : qAsConst(m_network.searchDomains))
            domains += fill(onviftemplates::kSearchDomain, {{QStringLiteral("domain"), xml(domain)}});
        QString servers;
        for (const QString &server : qAsConst(m_network.dnsServers))
            servers += fill(onviftemplates::kDnsEntry, {{QStringLiteral("address"), xml(server)}});
        return soapAnswer(fill(onviftemplates::kDns, {{QStringLiteral("fromDhcp"), boolText(m_network.dnsFromDhcp)},
                                                      {QStringLiteral("domains"), domains},
                                                      {QStringLiteral("servers"), servers}}));
    }
    if (operation == QLatin1String("GetNetworkProtocols")) {
        QString protocols;
        // The ports listed are the stored settings. After a SetNetworkProtocols they can differ
        // from the ports the device is really listening on.
        for (const Protocol &protocol : qAsConst(m_network.protocols)) {
            QString ports;
            for (int port : protocol.ports)
                ports += fill(onviftemplates::kProtocolPort, {{QStringLiteral("port"), QString::number(port)}});
            protocols += fill(onviftemplates::kProtocol, {{QStringLiteral("name"), protocol.name},
                                                          {QStringLiteral("enabled"), boolText(protocol.enabled)},
                                                          {QStringLiteral("ports"), ports}});
        }
        return soapAnswer(fill(onviftemplates::kNetworkProtocols, {{QStringLiteral("protocols"), protocols}}));
    }
    if (operation == QLatin1String("SetNetworkInterfaces"))
        return setNetworkInterfaces(message);
    if (operation == QLatin1String("SetNetworkDefaultGateway"))
        return setGateway(message);
    if (operation == QLatin1String("SetDNS"))
        return setDns(message);
    if (operation == QLatin1String("SetNetworkProtocols"))
        return setProtocols(message);
    if (operation == QLatin1String("SetSystemFactoryDefault")) {
        // The two words are compared exactly, with case, and anything else, including a missing
        // element, is refused before a setting is touched.
        const QString kind = message.textAt(message.operation(), QStringLiteral("FactoryDefault"));
        if (kind != QLatin1String("Hard") && kind != QLatin1String("Soft"))
            return invalidArgument(QStringLiteral("InvalidArgVal"), QStringLiteral("FactoryDefault must be Hard or Soft"));
        // A soft reset keeps the addresses the device is reached at.
        const Interface interface = m_network.interface;
        const QStringList gateways = m_network.gateways;
        // Both kinds put DNS servers, search domains and protocols back. The copies taken above
        // let a soft reset restore the interface and the gateways afterwards.
        m_network = factoryNetwork();
        if (kind == QLatin1String("Soft")) {
            m_network.interface = interface;
            m_network.gateways = gateways;
        }
        return soapAnswer(QStringLiteral("<tds:SetSystemFactoryDefaultResponse/>"));
    }
    // Only the subscriptions are ended and the RTSP server is told of the restart. m_network is
    // left alone, so settings made by a client survive a reboot.
    if (operation == QLatin1String("SystemReboot")) {
        // Subscriptions do not outlive the restart.
        if (m_events)
            m_events->endAll();
        Answer answer = soapAnswer(QStringLiteral("<tds:SystemRebootResponse><tds:Message>Rebooting in %1 ms</tds:Message>"
                                                  "</tds:SystemRebootResponse>")
                                       .arg(config.onvif.rebootMs));
        // Tells the receiver of the answer that a reboot has been asked for; the reply itself
        // still has to reach the client.
        answer.reboot = true;
        m_rtsp->reboot(config.onvif.rebootMs);
        return answer;
    }
    return faultAnswer(QStringLiteral("Receiver"), QStringLiteral("ter:ActionNotSupported"),
                       QStringLiteral("Optional Action Not Implemented"));
}

// Works on a copy of the interface and stores it at the very end, so a bad MTU or address in the
// middle of the request changes nothing.
OnvifDevice::Answer OnvifDevice::setNetworkInterfaces(const SoapMessage &message)
{
    const int request = message.operation();
    if (message.textAt(request, QStringLiteral("InterfaceToken")) != QLatin1String("eth0"))
        return invalidArgument(QStringLiteral("InvalidNetworkInterface"), QStringLiteral("no such interface"));
    const int settings = message.child(request, QStringLiteral("NetworkInterface"));
    Interface interface = m_network.interface;
    // The current value serves as the fallback, so an element the client leaves out keeps its
    // setting.
    interface.enabled = boolOf(message.textAt(settings, QStringLiteral("Enabled")), interface.enabled);
    const QString mtuText = message.textAt(settings, QStringLiteral("MTU"));
    if (!mtuText.isEmpty()) {
        bool ok = false;
        const int mtu = mtuText.toInt(&ok);
        // 576 to 9000 are accepted, both included. An absent or empty MTU never gets here and
        // keeps the old value.
        if (!ok || mtu < 576 || mtu > 9000)
            return invalidArgument(QStringLiteral("InvalidMtuValue"), QStringLiteral("MTU out of range"));
        interface.mtu = mtu;
    }
    const int ipv4 = message.child(settings, QStringLiteral("IPv4"));
    if (ipv4 >= 0) {
        interface.ipv4Enabled = boolOf(message.textAt(ipv4, QStringLiteral("Enabled")), interface.ipv4Enabled);
        interface.dhcp = boolOf(message.textAt(ipv4, QStringLiteral("DHCP")), interface.dhcp);
        const QVector<int> manual = message.children(ipv4, QStringLiteral("Manual"));
        // A request with manual addresses replaces the whole list, and one without keeps it.
        // Sending a single address to a device with two therefore leaves one.
        if (!manual.isEmpty()) {
            interface.manual.clear();
            for (int entry : manual) {
                const QString address = message.textAt(entry, QStringLiteral("Address"));
                bool ok = false;
                const int prefix = message.textAt(entry, QStringLiteral("PrefixLength")).toInt(&ok);
                // The prefix length is a plain number from 1 to 32. A netmask in dotted form fails
                // toInt and is refused with the same fault as a bad address.
                if (!isIpv4(address) || !ok || prefix < 1 || prefix > 32)
                    return invalidArgument(QStringLiteral("InvalidIPv4Address"), QStringLiteral("bad IPv4 address"));
                interface.manual.append({address, prefix});
            }
        }
    }
    m_network.interface = interface;
    // No restart is needed because the settings are only stored and reported. The address the
    // device is reached at does not change.
    return soapAnswer(QStringLiteral("<tds:SetNetworkInterfacesResponse><tds:RebootNeeded>false</tds:RebootNeeded>"
                                     "</tds:SetNetworkInterfacesResponse>"));
}

// Replaces the whole list of gateways. One bad address refuses the request and keeps the old list;
// a request without any address empties it.
OnvifDevice::Answer OnvifDevice::setGateway(const SoapMessage &message)
{
    QStringList gateways;
    for (int entry : message.children(message.operation(), QStringLiteral("IPv4Address"))) {
        const QString address = message.text(entry);
        if (!isIpv4(address))
            return invalidArgument(QStringLiteral("InvalidGatewayAddress"), QStringLiteral("bad gateway address"));
        gateways.append(address);
    }
    m_network.gateways = gateways;
    return soapAnswer(QStringLiteral("<tds:SetNetworkDefaultGatewayResponse/>"));
}

// Replaces servers, search domains and the DHCP flag together, after all server addresses have
// been checked. What the request leaves out is emptied and not kept, which is different from
// setNetworkInterfaces.
OnvifDevice::Answer OnvifDevice::setDns(const SoapMessage &message)
{
    const int request = message.operation();
    QStringList servers;
    for (int entry : message.children(request, QStringLiteral("DNSManual"))) {
        const QString address = message.textAt(entry, QStringLiteral("IPv4Address"));
        if (!isIpv4(address))
            return invalidArgument(QStringLiteral("InvalidIPv4Address"), QStringLiteral("bad DNS address"));
        servers.append(address);
    }
    QStringList domains;
    // Search domains are not checked, only cut to 255 characters, so a long one is shortened and
    // not refused.
    for (int entry : message.children(request, QStringLiteral("SearchDomain")))
        domains.append(message.text(entry).left(255));
    // A missing FromDHCP means false here, whatever was set before.
    m_network.dnsFromDhcp = boolOf(message.textAt(request, QStringLiteral("FromDHCP")), false);
    m_network.dnsServers = servers;
    m_network.searchDomains = domains;
    return soapAnswer(QStringLiteral("<tds:SetDNSResponse/>"));
}

// Edits a copy of the protocol list, so an unknown name or bad port in a later entry also undoes
// the earlier ones. Protocols the request does not name stay as they are, and none can be added.
OnvifDevice::Answer OnvifDevice::setProtocols(const SoapMessage &message)
{
    QList<Protocol> protocols = m_network.protocols;
    for (int entry : message.children(message.operation(), QStringLiteral("NetworkProtocols"))) {
        const QString name = message.textAt(entry, QStringLiteral("Name"));
        // Names are compared with case, so http does not match HTTP.
        auto found = std::find_if(protocols.begin(), protocols.end(),
                                  [&](const Protocol &protocol) { return protocol.name == name; });
        if (found == protocols.end())
            return invalidArgument(QStringLiteral("ServiceNotSupported"), QStringLiteral("unknown protocol"));
        found->enabled = boolOf(message.textAt(entry, QStringLiteral("Enabled")), found->enabled);
        const QVector<int> ports = message.children(entry, QStringLiteral("Port"));
        // Given ports replace the old ones; without a Port element the old ones stay, so a client
        // can switch a protocol on or off by itself.
        if (!ports.isEmpty()) {
            found->ports.clear();
            for (int portNode : ports) {
                bool ok = false;
                const int port = message.text(portNode).toInt(&ok);
                if (!ok || port < 1 || port > 65535)
                    return invalidArgument(QStringLiteral("InvalidArgVal"), QStringLiteral("bad port"));
                found->ports.append(port);
            }
        }
    }
    // Stored for reporting only. No server is moved to another port, and serviceBase and rtspPort
    // go on giving the real ones.
    m_network.protocols = protocols;
    return soapAnswer(QStringLiteral("<tds:SetNetworkProtocolsResponse/>"));
}

// Answers the media service from the configuration alone. The tokens given out by GetProfiles are
// the ones GetStreamUri and GetSnapshotUri take apart again, so both sides must follow the same
// pattern.
OnvifDevice::Answer OnvifDevice::mediaOperation(const SoapMessage &message, const QString &operation)
{
    const SimDeviceConfig &config = m_device->config();
    // Profiles: a main and a sub stream per channel, "ch<N>_main" / "ch<N>_sub".
    auto channelOfProfile = [&](const QString &token, int &stream) {
        // ch2_sub gives channel 2 and stream 1. A token of another form, ch0_main, or a channel
        // beyond the configured number gives 0, which the caller reads as no such profile. A
        // number too large for an int also becomes 0.
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("^ch(\\d+)_(main|sub)$")).match(token);
        const int channel = match.hasMatch() ? match.captured(1).toInt() : 0;
        stream = match.captured(2) == QLatin1String("sub") ? 1 : 0;
        return channel >= 1 && channel <= config.channels ? channel : 0;
    };
    if (operation == QLatin1String("GetProfiles")) {
        QString profiles;
        for (int channel = 1; channel <= config.channels; ++channel) {
            for (int stream = 0; stream < 2; ++stream) {
                // The two profiles of a channel share one video source, so both report the main
                // stream's size as the source size and differ only in the encoded one. A codec
                // that is neither h265 nor jpeg is reported as H264.
                const MediaEncoding &encoding = stream == 0 ? config.media.main : config.media.sub;
                const QString token = QStringLiteral("ch%1_%2").arg(channel).arg(stream == 0 ? "main" : "sub");
                profiles += fill(onviftemplates::kProfile,
                                 {{QStringLiteral("token"), token},
                                  {QStringLiteral("name"), token},
                                  {QStringLiteral("sourceToken"), QStringLiteral("source%1").arg(channel)},
                                  {QStringLiteral("sourceWidth"), QString::number(config.media.main.width)},
                                  {QStringLiteral("sourceHeight"), QString::number(config.media.main.height)},
                                  {QStringLiteral("encoding"), encoding.codec == QLatin1String("h265") ? QStringLiteral("H265")
                                                               : encoding.codec == QLatin1String("jpeg") ? QStringLiteral("JPEG")
                                                                                                          : QStringLiteral("H264")},
                                  {QStringLiteral("width"), QString::number(encoding.width)},
                                  {QStringLiteral("height"), QString::number(encoding.height)},
                                  {QStringLiteral("fps"), QString::number(encoding.framesPerSecond)},
                                  {QStringLiteral("kbps"), QString::number(encoding.bitRate / 1000)},
                                  {QStringLiteral("ptz"),
                                   fill(onviftemplates::kPtzConfiguration,
                                        {{QStringLiteral("element"), QStringLiteral("tt:PTZConfiguration")},
                                         {QStringLiteral("channel"), QString::number(channel)}})}});
            }
        }
        return soapAnswer(fill(onviftemplates::kProfiles, {{QStringLiteral("profiles"), profiles}}));
    }
    if (operation == QLatin1String("GetServiceCapabilities"))
        return soapAnswer(fill(onviftemplates::kServiceCapabilitiesResponse,
                               {{QStringLiteral("prefix"), QStringLiteral("trt")},
                                {QStringLiteral("capabilities"), serviceCapabilities(onvifns::kMedia)}}));
    if (operation == QLatin1String("GetVideoSources")) {
        QString sources;
        // One source per channel, named as in the profiles, so a client can match sourceToken with
        // this list.
        for (int channel = 1; channel <= config.channels; ++channel)
            sources += fill(onviftemplates::kVideoSource,
                            {{QStringLiteral("token"), QStringLiteral("source%1").arg(channel)},
                             {QStringLiteral("fps"), QString::number(config.media.main.framesPerSecond)},
                             {QStringLiteral("width"), QString::number(config.media.main.width)},
                             {QStringLiteral("height"), QString::number(config.media.main.height)}});
        return soapAnswer(fill(onviftemplates::kVideoSources, {{QStringLiteral("sources"), sources}}));
    }
    if (operation == QLatin1String("GetStreamUri") || operation == QLatin1String("GetSnapshotUri")) {
        int stream = 0;
        const int channel = channelOfProfile(message.textAt(message.operation(), QStringLiteral("ProfileToken")), stream);
        if (channel == 0)
            return invalidArgument(QStringLiteral("NoProfile"), QStringLiteral("no such profile"));
        // Stream addresses follow the pattern ch1/main on the RTSP port. The snapshot address
        // carries only the channel, so a channel's main and sub profiles lead to the same picture.
        const QString uri = operation == QLatin1String("GetStreamUri")
            ? QStringLiteral("rtsp://127.0.0.1:%1/ch%2/%3").arg(rtspPort()).arg(channel).arg(stream == 0 ? "main" : "sub")
            : serviceBase() + QStringLiteral("/onvif/snapshot?channel=%1").arg(channel);
        return soapAnswer(fill(onviftemplates::kMediaUri,
                               {{QStringLiteral("operation"), operation}, {QStringLiteral("uri"), xml(uri)}}));
    }
    return faultAnswer(QStringLiteral("Receiver"), QStringLiteral("ter:ActionNotSupported"),
                       QStringLiteral("Optional Action Not Implemented"));
}

// Handles the two test commands of this class. The result says whether the command was one of
// them, not whether it worked: true with an error in reply is a handled failure, and false leaves
// reply untouched for others to try. On success reply keeps what the caller put in.
bool OnvifDevice::controlCommand(SimDevice *device, const QString &name, const QJsonObject &command, QJsonObject &reply)
{
    if (name != QLatin1String("onvif_requests") && name != QLatin1String("onvif-fail"))
        return false;
    OnvifDevice *onvif = device->onvif();
    if (!onvif) {
        reply = QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), QStringLiteral("not an ONVIF device")}};
        return true;
    }
    if (name == QLatin1String("onvif_requests")) {
        // The list is copied into the reply before it is cleared, so fetching and clearing in one
        // command loses no request.
        reply.insert(QStringLiteral("requests"), onvif->m_requests);
        if (command.value(QLatin1String("clear")).toBool())
            onvif->m_requests = QJsonArray();
        return true;
    }
    // The name is not checked against the known operations. Besides SOAP names, snapshot and
    // upload are the ones used by the plain HTTP paths.
    const QString operation = command.value(QLatin1String("operation")).toString();
    if (operation.isEmpty() || operation.size() > 128) {
        reply = QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), QStringLiteral("\"operation\" is required")}};
        return true;
    }
    Failure failure;
    const QJsonValue status = command.value(QLatin1String("http_status"));
    const QJsonValue delay = command.value(QLatin1String("delay_ms"));
    // Only the first of fault, http_status and delay_ms that is present counts, so one script
    // never holds two of them.
    if (command.contains(QLatin1String("fault"))) {
        failure.fault = command.value(QLatin1String("fault")).toString();
        if (failure.fault.isEmpty() || failure.fault.size() > 128) {
            reply = QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), QStringLiteral("\"fault\" must be a subcode such as ter:InvalidArgVal")}};
            return true;
        }
    } else if (!status.isUndefined()) {
        // A value that is no number becomes -1 and is caught by the range check, together with
        // numbers outside 100 to 599.
        failure.httpStatus = status.toInt(-1);
        if (failure.httpStatus < 100 || failure.httpStatus > 599) {
            reply = QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), QStringLiteral("\"http_status\" must be 100 to 599")}};
            return true;
        }
    } else if (!delay.isUndefined()) {
        // Here 0 is allowed and has the same effect as none, because an empty Failure is removed
        // below.
        failure.delayMs = delay.toInt(-1);
        if (failure.delayMs < 0 || failure.delayMs > kMaxFailureDelayMs) {
            reply = QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), QStringLiteral("\"delay_ms\" must be 0 to 600000")}};
            return true;
        }
    } else if (!command.value(QLatin1String("none")).toBool()) {
        reply = QJsonObject{{QStringLiteral("ok"), false},
                            {QStringLiteral("error"), QStringLiteral("one of \"fault\", \"http_status\", \"delay_ms\" or \"none\"")}};
        return true;
    }
    // Storing a script replaces the earlier one for that operation. An empty one is taken out of
    // the map, which is how none and a delay of 0 bring back normal behaviour.
    if (failure.fault.isEmpty() && failure.httpStatus == 0 && failure.delayMs == 0)
        onvif->m_failures.remove(operation);
    else
        onvif->m_failures.insert(operation, failure);
    return true;
}

// The port the server is really on wins. The configured one is used only as long as the server
// reports none.
int OnvifDevice::rtspPort() const
{
    return m_rtsp->port() > 0 ? m_rtsp->port() : m_device->config().onvif.rtspPort;
}
