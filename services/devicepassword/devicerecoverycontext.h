#pragma once

#include <QJsonObject>

#include <array>
#include <string>

// What a device offers for storing the means of a password recovery: the
// questions (slot i holds the id offered at position i, 0 when empty), the
// answer length limits, which means are allowed, and the device's key for
// sealing the answers. Owned by the page that runs the recovery set-up.
class DeviceRecoveryContext
{
public:
    DeviceRecoveryContext();
    ~DeviceRecoveryContext();
    DeviceRecoveryContext(const DeviceRecoveryContext &) = delete;
    DeviceRecoveryContext &operator=(const DeviceRecoveryContext &) = delete;

    // The "data" object of the recovery range reply. A means is allowed when
    // its flag key is present, whatever its value; the answer limits are taken
    // only when the first "enc_answers" item holds both; the question slots
    // are emptied, then filled with the first 15 ids offered.
    void parseOptions(const QJsonObject &data);
    void setPeerKey(std::string key, int seq);
    // Sealed for the peer key in text form; empty on failure (no or unusable
    // peer key): the caller then sends nothing and reports the failure.
    std::string encryptText(const std::string &plain);
    // Limits and the three flags to zero; the question slots stay.
    void clear();

    std::string ownPublicKey() const { return m_ownPublicKey; }
    std::string peerKey() const { return m_peerKey; }

    static constexpr int QuestionSlots = 15;
    std::array<qint32, QuestionSlots> questionSlots{};
    qint32 answerMinLength = 0;
    qint32 answerMaxLength = 0;
    qint32 keySeq = 0;
    bool answerAllowed = false;
    bool certificateAllowed = false;
    bool superCodeAllowed = false;

private:
    void *m_context = nullptr;
    std::string m_ownPublicKey;
    std::string m_peerKey;
};
