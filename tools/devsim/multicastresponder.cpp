/*
 * Answers discovery for several simulated devices through one UDP socket, telling them apart by
 * the device id in a request and by the key pair each Responder holds. The constructor makes the
 * key pairs and listen() opens the socket; after that the event loop drives readDatagrams(), then
 * handle(), which unframes a message and passes it to answerSearch() or answerRequest(). Both fill
 * a DecReply and leave sealing, scripted faults and the delay to send(). Each Responder's faults
 * and request log are shared with control(), which works between datagrams. An address update
 * spans two datagrams, tied together by the nonce in the Responder.
 */
#include "multicastresponder.h"

#include "devsimlogging.h"
#include "passwordapi.h"
#include "simdevice.h"

#include "devices/multicast.pb.h"
#include "devices/multicastdatagram.h"

#include <curvebox/curvebox.h>

#include <QCryptographicHash>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QTimer>
#include <QUdpSocket>
#include <QUuid>

namespace {

// Read limit of 65536 bytes, more than the 65507 bytes a UDP datagram over IPv4 can carry, so the
// limit itself cuts nothing off.
constexpr int kMcMaxDatagram = 64 * 1024;
constexpr int kMcNonceBytes = 16;
constexpr int kMcListedRequests = 256;
const char *const kMcGroup = "239.255.255.250";

QJsonObject mcError(const QString &reason)
{
    return QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), reason}};
}

// Empty text, a host name or an IPv6 address all fail here. Only the form is tested: any dotted
// address passes as a netmask, and nothing compares address, mask and gateway with each other.
bool mcIpv4(const std::string &text)
{
    const QHostAddress address(QString::fromStdString(text));
    return address.protocol() == QAbstractSocket::IPv4Protocol;
}

// The device class of the messages: 0 camera, 1 recorder, 2 switch.
multicast::DeviceClass mcDeviceClass(int deviceClass)
{
    // The configuration and the messages number the classes differently, so 4 becomes IPC and 7
    // becomes SWITCH. Every other number ends up as RECORDER, so a further class needs a line of
    // its own here.
    if (deviceClass == 4)
        return multicast::DEVICE_CLASS_IPC;
    if (deviceClass == 7)
        return multicast::DEVICE_CLASS_SWITCH;
    return multicast::DEVICE_CLASS_RECORDER;
}

} // namespace

// A device without lan.multicast gets no Responder, so it neither answers searches nor can be
// reached through control(). A key pair that could not be made is only noticed here as an empty
// publicKey; listen() reports it, because a constructor has no result to return.
MulticastResponder::MulticastResponder(const QList<SimDevice *> &devices, QObject *parent)
    : QObject(parent)
    , m_socket(new QUdpSocket(this))
{
    for (SimDevice *device : devices) {
        if (!device->config().lan.multicast)
            continue;
        Responder responder;
        responder.device = device;
        responder.context = createCurvebox();
        responder.publicKey = getPublicKey(responder.context, true);
        m_responders.append(responder);
    }
    connect(m_socket, &QUdpSocket::readyRead, this, &MulticastResponder::readDatagrams);
}

MulticastResponder::~MulticastResponder()
{
    // A Responder is copied when it is appended to the list, and the copies share the context
    // pointer. That is why the context is released here, once for each list entry, and not in a
    // destructor of Responder.
    for (const Responder &responder : qAsConst(m_responders))
        destroyCurvebox(responder.context);
}

bool MulticastResponder::listen(QString &error)
{
    // The keys are looked at before the socket is touched, so this failure leaves the port
    // unbound.
    for (const Responder &responder : qAsConst(m_responders)) {
        if (responder.publicKey.empty()) {
            error = QStringLiteral("multicast: no key pair for device \"%1\"").arg(responder.device->config().id);
            return false;
        }
    }
    // The bind has to come before joinMulticastGroup(), which needs a bound socket, and it uses
    // AnyIPv4 because Qt does not join an IPv4 group on a dual-mode socket. The sharing flags let
    // other programs on this host bind the same port.
    if (!m_socket->bind(QHostAddress::AnyIPv4, kPort, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
        error = QStringLiteral("multicast port %1: %2").arg(kPort).arg(m_socket->errorString());
        return false;
    }
    const QHostAddress group(QString::fromLatin1(kMcGroup));
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        if (!(interface.flags() & QNetworkInterface::IsUp))
            continue;
        bool usable = false;
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            const QHostAddress address = entry.ip();
            usable = usable
                || (address.protocol() == QAbstractSocket::IPv4Protocol && address != QHostAddress::LocalHost);
        }
        if (!usable)
            continue;
        if (m_socket->joinMulticastGroup(group, interface))
            ++m_joined;
        else
            qCDebug(lcDevsim, "devsim: multicast: joining on %s failed: %s", qPrintable(interface.name()),
                    qPrintable(m_socket->errorString()));
    }
    qCDebug(lcDevsim, "devsim: multicast discovery on port %d, %d interfaces joined", int(kPort), m_joined);
    return true;
}

void MulticastResponder::readDatagrams()
{
    // Qt does not announce further datagrams while earlier ones stay unread, so the loop must
    // empty the queue. Receiving takes a datagram off the queue even when a check below then drops
    // it.
    while (m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket->receiveDatagram(kMcMaxDatagram);
        if (!datagram.isValid() || datagram.senderAddress().isNull())
            continue;
        // Only searchers on this host (or in this namespace) are answered:
        // the simulator never talks to a real network around it.
        if (!QNetworkInterface::allAddresses().contains(datagram.senderAddress())) {
            qCDebug(lcDevsim, "devsim: multicast: datagram from another host ignored");
            continue;
        }
        handle(datagram.data(), datagram.senderAddress(), quint16(datagram.senderPort()));
    }
}

// Datagrams that cannot be unframed are dropped without an entry in any device's log, since no
// device can be named for them. The key in the message serves both to open its requests and to
// seal the answers.
void MulticastResponder::handle(const QByteArray &datagram, const QHostAddress &sender, quint16 senderPort)
{
    multicast::Multicast message;
    if (!MulticastDatagram::unframe(datagram, message))
        return;
    const std::string peerKey = message.key();
    if (message.body_case() == multicast::Multicast::kSearchDeviceRequest) {
        for (Responder &responder : m_responders) {
            // The search is logged before the fault is looked at, so a device told not to answer
            // still shows that it was asked. The "answers" fault silences searches only; requests
            // addressed to the device are still answered.
            record(responder, QJsonObject{{QStringLiteral("kind"), QStringLiteral("search")}}, sender, senderPort);
            if (responder.faults.answers)
                answerSearch(responder, peerKey, sender, senderPort);
        }
        return;
    }
    if (message.body_case() != multicast::Multicast::kRequest)
        return; // answers of other devices, our own answers
    // One message may carry packs for several devices. Each pack is matched by its plain dev_id
    // first, and only the device named tries to open it with its own key pair.
    for (const multicast::Multicast_Request_PackRequest &pack : message.request().pack_requests()) {
        for (Responder &responder : m_responders) {
            if (pack.dev_id() != responder.device->lan().devId.toStdString())
                continue;
            std::string plain;
            multicast::DecRequest request;
            // Parsing is tried only after decryption succeeded. Either failure is logged as
            // "unreadable" and gets no reply, so the asker sees silence, not an error code.
            if (!decrypt(responder.context, peerKey, pack.enc_request(), plain)
                || !request.ParseFromString(plain)) {
                record(responder, QJsonObject{{QStringLiteral("kind"), QStringLiteral("unreadable")}}, sender,
                       senderPort);
                continue;
            }
            answerRequest(responder, peerKey, request, sender, senderPort);
        }
    }
}

// Everything is read from the device at the time of the search. A password or wired address
// accepted by answerRequest() therefore shows in the next search answer without any further step.
void MulticastResponder::answerSearch(Responder &responder, const std::string &peerKey, const QHostAddress &sender,
                                      quint16 port)
{
    SimDevice *device = responder.device;
    const SimDeviceConfig &config = device->config();
    const SimPasswordConfig &rules = device->passwords()->config();
    multicast::DecReply reply;
    reply.set_dev_id(device->lan().devId.toStdString());
    multicast::DecReply_SearchDevice *search = reply.mutable_search_device();
    multicast::DeviceInfo *info = search->mutable_device_info();
    info->set_dev_type(config.model.toStdString());
    info->set_software_version(config.firmware.toStdString());
    info->set_dev_name(config.name.toStdString());
    info->set_mac(config.mac.toStdString());
    info->set_manufacture("quillon");
    info->set_p2pid(config.p2pId.toStdString());
    info->set_channel_number(quint32(config.channels));
    info->set_analogy_channel_number(quint32(config.analogChannels));
    info->set_dev_class(mcDeviceClass(config.deviceClass));
    info->set_activated(device->passwords()->activated());
    info->set_wired_ip(device->lan().ip.toStdString());
    info->set_wired_mask(device->lan().netmask.toStdString());
    info->set_wired_gw(device->lan().gateway.toStdString());
    info->set_web_port(device->httpPort());
    info->set_support_modify_net(device->lan().supportModifyNet);
    info->set_media_port(device->sdkPort());
    multicast::DeviceInfoLimit_StringRule *rule = search->mutable_device_info_limit()->mutable_password_rule();
    rule->set_min_length(quint32(rules.minLength));
    rule->set_max_length(quint32(rules.maxLength));
    rule->set_character_combinations_num(quint32(rules.classesRequired));
    // The position of a name is its CharacterClass value: "digit" at index 3 is sent as
    // CharacterClass(3). The order must follow the enum, and the loop bound 5 must follow the
    // length of the array. A configured name that is not listed adds nothing to the rule.
    static const char *const kClassNames[] = {"ALPHA", "alpha", "ALLAlpha", "digit", "special"};
    for (const QString &name : rules.classes) {
        for (int value = 0; value < 5; ++value) {
            if (name == QLatin1String(kClassNames[value]))
                rule->add_character_combinations(multicast::CharacterClass(value));
        }
    }
    rule->set_special_character_set(rules.special.toStdString());
    send(responder, reply, peerKey, sender, port);
}

void MulticastResponder::answerRequest(Responder &responder, const std::string &peerKey,
                                       const multicast::DecRequest &request, const QHostAddress &sender, quint16 port)
{
    SimDevice *device = responder.device;
    DevicePasswords *passwords = device->passwords();
    multicast::DecReply reply;
    reply.set_dev_id(device->lan().devId.toStdString());
    if (request.operation_case() == multicast::DecRequest::kSetPassword) {
        const QString password = QString::fromStdString(request.set_password().password());
        QString reason;
        int result = multicast::DecReply_SetPassword::SUCCESS;
        // The first matching case decides. An activated device refuses before the password is
        // looked at, so this path can only set a first password. A password that breaks the rules
        // is then reported as a dictionary word if it is on the deny list, otherwise as a rule
        // violation.
        if (passwords->activated())
            result = multicast::DecReply_SetPassword::ACTIVATED;
        else if (password.isEmpty())
            result = multicast::DecReply_SetPassword::CHECK_ERROR;
        else if (!passwords->meetsRules(password, device->adminUser(), reason))
            result = passwords->config().deny.contains(password) ? multicast::DecReply_SetPassword::WEAK_PWD_DICT
                                                                 : multicast::DecReply_SetPassword::RULE_NOT_MET;
        // A scripted result replaces the one sent, but the password is stored only if both are 0.
        // With a good password and a scripted 3, the asker is told 3 and the device stays as it
        // was; with a bad password and a scripted 0, success is reported and nothing is stored.
        const int answered = responder.faults.setPasswordResult >= 0 ? responder.faults.setPasswordResult : result;
        if (result == 0 && answered == 0)
            passwords->setPassword(password);
        reply.mutable_set_password()->set_result(multicast::DecReply_SetPassword_SetPasswordResult(answered));
        // The mask still tells an empty password from a given one, and "result" is the value sent,
        // scripted or not.
        record(responder,
               QJsonObject{{QStringLiteral("kind"), QStringLiteral("set_password")},
                           {QStringLiteral("password"), password.isEmpty() ? QString() : QStringLiteral("***")},
                           {QStringLiteral("result"), answered}},
               sender, port);
        send(responder, reply, peerKey, sender, port);
        return;
    }
    if (request.operation_case() != multicast::DecRequest::kUpdateInfo)
        return;
    const multicast::DecRequest_UpdateInfo &update = request.update_info();
    const QString user = QString::fromStdString(update.username());
    multicast::DecReply_UpdateInfo *answer = reply.mutable_update_info();
    QJsonObject entry{{QStringLiteral("kind"), QStringLiteral("update_info")}, {QStringLiteral("username"), user}};
    // The step is read from the request alone: with both fields empty it is the first, with either
    // one filled it is the second. A nonce without a hash is thus judged as a failed second step.
    if (update.password_hash().empty() && update.nonce().empty()) {
        // First step: a fresh nonce for this searcher's key.
        int result = multicast::DecReply_UpdateInfo::SUCCESS;
        if (!device->lan().supportModifyNet) {
            result = multicast::DecReply_UpdateInfo::NO_SUPPORT;
        } else {
            static_assert(kMcNonceBytes == 16, "a UUID's bytes are the nonce");
            const QByteArray random = QUuid::createUuid().toRfc4122();
            const std::string nonce(random.constData(), size_t(random.size()));
            // There is one slot per device. If searcher A asks and then searcher B does, B's nonce
            // replaces A's, and A's second step ends in AUTH_FAILED.
            responder.nonce = QByteArray::fromStdString(nonce);
            responder.nonceKey = peerKey;
            answer->set_nonce(nonce);
        }
        // The scripted updateResult is not applied to this step. A test that scripts a failure
        // still gets its nonce and meets the failure in the second step.
        answer->set_result(multicast::DecReply_UpdateInfo_UpdateInfoResult(result));
        entry.insert(QStringLiteral("step"), 1);
        entry.insert(QStringLiteral("result"), result);
        record(responder, entry, sender, port);
        send(responder, reply, peerKey, sender, port);
        return;
    }
    // Second step: the nonce is used once, by the key that got it.
    const QByteArray nonce = responder.nonce;
    // The test for an empty nonce is needed: with no first step before it, the stored nonce and
    // key are both empty and would equal empty fields of a request.
    const bool sameAsker = !nonce.isEmpty() && responder.nonceKey == peerKey
        && QByteArray::fromStdString(update.nonce()) == nonce;
    // Cleared before the checks, so a failed attempt uses the nonce up as well and a retry must
    // begin with the first step. The local copy is what the hash below still needs.
    responder.nonce.clear();
    responder.nonceKey.clear();
    // The hash covers the password in UTF-8 followed directly by the 16 nonce bytes. It is
    // compared as the raw 32-byte digest, so a hexadecimal text of the same hash does not match.
    const QByteArray expected = QCryptographicHash::hash(device->userPassword(device->adminUser()).toUtf8() + nonce,
                                                         QCryptographicHash::Sha256);
    const multicast::DeviceInfo &wanted = update.device_info();
    int result = multicast::DecReply_UpdateInfo::SUCCESS;
    // The order decides what an asker learns: the addresses are judged only after the nonce, the
    // user name and the hash have passed.
    if (!device->lan().supportModifyNet)
        result = multicast::DecReply_UpdateInfo::NO_SUPPORT;
    else if (!sameAsker || !passwords->activated() || user != device->adminUser()
             || QByteArray::fromStdString(update.password_hash()) != expected)
        result = multicast::DecReply_UpdateInfo::AUTH_FAILED;
    else if (!mcIpv4(wanted.wired_ip()) || !mcIpv4(wanted.wired_mask()) || !mcIpv4(wanted.wired_gw()))
        result = multicast::DecReply_UpdateInfo::CHECK_ERROR;
    const int answered = responder.faults.updateResult >= 0 ? responder.faults.updateResult : result;
    // As with the password, a scripted result never causes a change: the addresses are taken over
    // only if the real checks passed and success is also what is sent.
    if (result == 0 && answered == 0) {
        // Reported from now on; the device goes on listening where it listens.
        device->lan().ip = QHostAddress(QString::fromStdString(wanted.wired_ip())).toString();
        device->lan().netmask = QHostAddress(QString::fromStdString(wanted.wired_mask())).toString();
        device->lan().gateway = QHostAddress(QString::fromStdString(wanted.wired_gw())).toString();
    }
    answer->set_result(multicast::DecReply_UpdateInfo_UpdateInfoResult(answered));
    entry.insert(QStringLiteral("step"), 2);
    entry.insert(QStringLiteral("password_hash"), update.password_hash().empty() ? QString() : QStringLiteral("***"));
    // Kept apart from the result so that a test can tell an AUTH_FAILED due to the nonce or key
    // from one due to the user name or password.
    entry.insert(QStringLiteral("nonce_matched"), sameAsker);
    entry.insert(QStringLiteral("wired_ip"), QString::fromStdString(wanted.wired_ip()));
    entry.insert(QStringLiteral("wired_mask"), QString::fromStdString(wanted.wired_mask()));
    entry.insert(QStringLiteral("wired_gw"), QString::fromStdString(wanted.wired_gw()));
    entry.insert(QStringLiteral("result"), answered);
    record(responder, entry, sender, port);
    send(responder, reply, peerKey, sender, port);
}

// Applies the faults in a fixed order: the key first, then the damage to the sealed text, then the
// delay. If sealing fails, nothing is sent and the asker has to run into its own timeout.
void MulticastResponder::send(Responder &responder, const multicast::DecReply &reply, const std::string &peerKey,
                              const QHostAddress &sender, quint16 port)
{
    std::string sealedFor = peerKey;
    void *stranger = nullptr;
    if (responder.faults.foreignKey) {
        // Sealed for a key nobody holds: the searcher cannot open it.
        stranger = createCurvebox();
        sealedFor = getPublicKey(stranger, true);
    }
    std::string sealed;
    const bool ok = encrypt(responder.context, sealedFor, reply.SerializeAsString(), sealed, true);
    destroyCurvebox(stranger);
    if (!ok) {
        qCDebug(lcDevsim, "devsim: %s: multicast answer not sealed (unusable key of the asker)",
                qPrintable(responder.device->config().id));
        return;
    }
    // Four characters from the middle on are swapped, for 100 characters those at 50 to 53. An 'A'
    // becomes 'B' and anything else 'A', so each one really changes. Nine characters, the shortest
    // text touched, give 4 to 7, still inside it.
    if (responder.faults.garbled && sealed.size() > 8) {
        for (size_t i = sealed.size() / 2; i < sealed.size() / 2 + 4; ++i)
            sealed[i] = sealed[i] == 'A' ? 'B' : 'A';
    }
    multicast::Multicast message;
    message.add_vias(MulticastDatagram::newVia().toStdString());
    // The device's own key is named even when the answer was sealed for the foreign one, so only
    // opening the answer fails, not recognising the device.
    message.set_key(responder.publicKey);
    message.mutable_reply()->set_enc_reply(sealed);
    const QByteArray datagram = MulticastDatagram::frame(message);
    const int delayMs = responder.faults.delayMs;
    if (delayMs <= 0) {
        m_socket->writeDatagram(datagram, sender, port);
        return;
    }
    // The datagram and the address are captured by value because the caller's are gone by then.
    // With this as context, the timer's call is dropped if the responder is destroyed first.
    // Answers with different delays may leave in another order than their requests came.
    QTimer::singleShot(delayMs, this, [this, datagram, sender, port] { m_socket->writeDatagram(datagram, sender, port); });
}

void MulticastResponder::record(Responder &responder, QJsonObject entry, const QHostAddress &sender, quint16 port)
{
    entry.insert(QStringLiteral("from"), QStringLiteral("%1:%2").arg(sender.toString()).arg(port));
    entry.insert(QStringLiteral("dev_id"), responder.device->lan().devId);
    responder.requests.append(entry);
    // The oldest entries go first: entry 257 pushes out entry 1.
    while (responder.requests.size() > kMcListedRequests)
        responder.requests.removeFirst();
    qCDebug(lcDevsim, "devsim: %s: multicast %s from %s", qPrintable(responder.device->config().id),
            qPrintable(entry.value(QLatin1String("kind")).toString()), qPrintable(sender.toString()));
}

// The pointer leads into m_responders, so it holds only as long as the list is not changed;
// entries are added in the constructor alone.
MulticastResponder::Responder *MulticastResponder::responderOf(SimDevice *device)
{
    for (Responder &responder : m_responders) {
        if (responder.device == device)
            return &responder;
    }
    return nullptr;
}

// Every name other than "lan_requests" is handled as the fault command. Without fault fields that
// command changes nothing and just reports the current settings.
QJsonObject MulticastResponder::control(MulticastResponder *responder, SimDevice *device, const QString &name,
                                        const QJsonObject &command)
{
    Responder *target = responder ? responder->responderOf(device) : nullptr;
    if (!target)
        return mcError(QStringLiteral("the device does not answer multicast searches (\"multicast\")"));
    if (name == QLatin1String("lan_requests")) {
        // The reply takes its copy of the log before "clear" empties it, so reading and clearing
        // in one command loses no entry.
        const QJsonObject reply{{QStringLiteral("ok"), true}, {QStringLiteral("requests"), target->requests}};
        if (command.value(QLatin1String("clear")).toBool())
            target->requests = QJsonArray();
        return reply;
    }
    // The fields are parsed into a copy that is stored only after all of them passed. A command
    // with one bad field therefore leaves the other settings alone too.
    Faults faults = target->faults;
    const auto flag = [&command](const char *key, bool &field) {
        const QJsonValue value = command.value(QLatin1String(key));
        if (value.isUndefined())
            return true;
        field = value.toBool();
        return value.isBool();
    };
    // An absent key keeps the setting and null returns to the device's own result. Otherwise only
    // whole numbers 0..255 pass: 3.5 is cut to 3 and fails the comparison, and a text reads as -1
    // and fails the lower bound.
    const auto result = [&command](const char *key, int &field) {
        const QJsonValue value = command.value(QLatin1String(key));
        if (value.isUndefined())
            return true;
        if (value.isNull()) {
            field = -1;
            return true;
        }
        const double number = value.toDouble(-1);
        field = int(number);
        return number >= 0 && number <= 255 && number == double(field);
    };
    bool ok = flag("answers", faults.answers) && flag("garbled", faults.garbled)
        && flag("foreign_key", faults.foreignKey) && result("set_password_result", faults.setPasswordResult)
        && result("update_result", faults.updateResult);
    const QJsonValue delay = command.value(QLatin1String("delay_ms"));
    if (!delay.isUndefined()) {
        faults.delayMs = delay.toInt(-1);
        ok = ok && faults.delayMs >= 0 && faults.delayMs <= 600000;
    }
    if (!ok)
        return mcError(QStringLiteral("\"answers\", \"garbled\", \"foreign_key\" take true or false, the results "
                                      "0..255 or null, \"delay_ms\" 0..600000"));
    target->faults = faults;
    // Turns the internal -1 back into null, the same form in which the command accepts it.
    const auto resultValue = [](int value) { return value < 0 ? QJsonValue() : QJsonValue(value); };
    return QJsonObject{{QStringLiteral("ok"), true},
                       {QStringLiteral("dev_id"), device->lan().devId},
                       {QStringLiteral("answers"), faults.answers},
                       {QStringLiteral("delay_ms"), faults.delayMs},
                       {QStringLiteral("set_password_result"), resultValue(faults.setPasswordResult)},
                       {QStringLiteral("update_result"), resultValue(faults.updateResult)},
                       {QStringLiteral("garbled"), faults.garbled},
                       {QStringLiteral("foreign_key"), faults.foreignKey},
                       {QStringLiteral("ip"), device->lan().ip},
                       {QStringLiteral("netmask"), device->lan().netmask},
                       {QStringLiteral("gateway"), device->lan().gateway}};
}
