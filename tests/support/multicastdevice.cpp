/*
 * Plays the device's side of an encrypted discovery exchange, so tests can answer a client and
 * read what it sent. The answer builders each fill a DecReply and pass it to replyDatagram, which
 * encrypts it for the client's key and frames it; openRequest runs the opposite way, from frame to
 * parsed request. Both directions use the one curvebox context that lives as long as the object.
 */
#include "multicastdevice.h"

#include "curvebox/curvebox.h"
#include "devices/multicast.pb.h"
#include "devices/multicastdatagram.h"

MulticastTestDevice::MulticastTestDevice(const std::string &devId)
    : m_devId(devId), m_context(createCurvebox())
{
    if (m_context)
        m_publicKey = getPublicKey(m_context, true);
}

MulticastTestDevice::~MulticastTestDevice()
{
    if (m_context)
        destroyCurvebox(m_context);
}

QByteArray MulticastTestDevice::replyDatagram(const multicast::DecReply &answer, const std::string &clientKey) const
{
    // Works on a copy because the id may have to be filled in; an id already set is kept, so a
    // reply can name another device.
    multicast::DecReply plain(answer);
    if (plain.dev_id().empty())
        plain.set_dev_id(m_devId);
    std::string sealed;
    if (!encrypt(m_context, clientKey, plain.SerializeAsString(), sealed, true))
        return QByteArray();
    multicast::Multicast message;
    message.add_vias(MulticastDatagram::newVia().toStdString());
    // The key travels outside the encrypted part, as openRequest also expects of a client's
    // message.
    message.set_key(m_publicKey);
    message.mutable_reply()->set_enc_reply(sealed);
    return MulticastDatagram::frame(message);
}

QByteArray MulticastTestDevice::searchAnswer(const multicast::DeviceInfo &info, const std::string &clientKey) const
{
    multicast::DecReply answer;
    auto *search = answer.mutable_search_device();
    *search->mutable_device_info() = info;
    auto *rule = search->mutable_device_info_limit()->mutable_password_rule();
    rule->set_min_length(8);
    rule->set_max_length(16);
    rule->set_character_combinations_num(2);
    rule->add_character_combinations(multicast::CHARACTER_CLASS_DIGIT);
    rule->add_character_combinations(multicast::CHARACTER_CLASS_LOWER);
    rule->add_character_combinations(multicast::CHARACTER_CLASS_UPPER);
    return replyDatagram(answer, clientKey);
}

QByteArray MulticastTestDevice::setPasswordAnswer(int result, const std::string &clientKey) const
{
    multicast::DecReply answer;
    answer.mutable_set_password()->set_result(
        static_cast<multicast::DecReply_SetPassword_SetPasswordResult>(result));
    return replyDatagram(answer, clientKey);
}

QByteArray MulticastTestDevice::updateAnswer(int result, const QByteArray &nonce, const std::string &clientKey) const
{
    multicast::DecReply answer;
    answer.mutable_update_info()->set_result(static_cast<multicast::DecReply_UpdateInfo_UpdateInfoResult>(result));
    // Copied by length, so zero bytes inside the nonce survive.
    answer.mutable_update_info()->set_nonce(nonce.toStdString());
    return replyDatagram(answer, clientKey);
}

bool MulticastTestDevice::openRequest(const QByteArray &datagram, multicast::DecRequest &request, bool alone) const
{
    multicast::Multicast message;
    if (!MulticastDatagram::unframe(datagram, message) || !message.has_request())
        return false;
    // Two packs with one for this id: refused with alone, opened without it.
    if (alone && message.request().pack_requests_size() != 1)
        return false;
    for (const auto &pack : message.request().pack_requests()) {
        if (pack.dev_id() != m_devId)
            continue;
        std::string plain;
        // The first pack with this id decides: if it fails to decrypt, later ones are not tried
        // and request stays untouched.
        if (!decrypt(m_context, message.key(), pack.enc_request(), plain))
            return false;
        return request.ParseFromString(plain);
    }
    return false;
}
