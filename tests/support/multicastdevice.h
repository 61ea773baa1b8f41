#pragma once

#include <QByteArray>
#include <QString>

#include <string>

namespace multicast {
class DeviceInfo;
class DecReply;
class DecRequest;
} // namespace multicast

// A maker's device on the LAN discovery exchange, in process: its own key
// pair and id; builds answers sealed for a client's public key text and
// opens the requests a client sealed for it. For tests and the benchmark.
class MulticastTestDevice
{
public:
    explicit MulticastTestDevice(const std::string &devId);
    ~MulticastTestDevice();
    MulticastTestDevice(const MulticastTestDevice &) = delete;
    MulticastTestDevice &operator=(const MulticastTestDevice &) = delete;

    const std::string &publicKey() const { return m_publicKey; }
    const std::string &devId() const { return m_devId; }

    // A reply datagram (framed) carrying the answer sealed for clientKey and
    // this device's key; empty when sealing fails. The answer's dev_id is
    // set to this device's id unless it holds one.
    QByteArray replyDatagram(const multicast::DecReply &answer, const std::string &clientKey) const;
    // The search answer of a device with these values (rule: 8 to 16
    // characters, two classes of digit/alpha/ALPHA).
    QByteArray searchAnswer(const multicast::DeviceInfo &info, const std::string &clientKey) const;
    QByteArray setPasswordAnswer(int result, const std::string &clientKey) const;
    QByteArray updateAnswer(int result, const QByteArray &nonce, const std::string &clientKey) const;
    // Opens the request of a client datagram addressed to this device; false
    // when it is not a request for this id or does not open. With alone, a
    // datagram that also carries requests for other devices is refused too.
    bool openRequest(const QByteArray &datagram, multicast::DecRequest &request, bool alone = false) const;

private:
    std::string m_devId;
    std::string m_publicKey;
    void *m_context = nullptr;
};
