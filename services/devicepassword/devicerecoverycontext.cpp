#include "services/devicepassword/devicerecoverycontext.h"

#include "curvebox/curvebox.h"

#include <QJsonArray>
#include <QJsonValue>

namespace {

QJsonArray recoveryItems(const QJsonObject &data, const QString &member)
{
    return data.value(member).toObject().value(QStringLiteral("items")).toArray();
}

bool recoveryIsInteger(const QJsonValue &value)
{
    return value.isDouble() && value.toDouble() == double(value.toInt());
}

} // namespace

DeviceRecoveryContext::DeviceRecoveryContext()
    : m_context(createCurvebox())
{
    if (m_context)
        m_ownPublicKey = getPublicKey(m_context, true);
}

DeviceRecoveryContext::~DeviceRecoveryContext()
{
    if (m_context)
        destroyCurvebox(m_context);
}

void DeviceRecoveryContext::parseOptions(const QJsonObject &data)
{
    // Presence allows a means: a device may send "answer_flag": false and
    // still take security questions.
    if (data.contains(QStringLiteral("answer_flag")))
        answerAllowed = true;
    if (data.contains(QStringLiteral("certificate_flag")))
        certificateAllowed = true;
    if (data.contains(QStringLiteral("super_pwd_flag")))
        superCodeAllowed = true;

    const QJsonArray answers = recoveryItems(data, QStringLiteral("enc_answers"));
    if (!answers.isEmpty()) {
        const QJsonObject first = answers.at(0).toObject();
        const QJsonValue maxLength = first.value(QStringLiteral("max_len"));
        const QJsonValue minLength = first.value(QStringLiteral("min_len"));
        if (recoveryIsInteger(maxLength) && recoveryIsInteger(minLength)) {
            answerMaxLength = qMax(0, maxLength.toInt());
            answerMinLength = qMax(0, minLength.toInt());
        }
    }

    // Ids of an earlier device never stay offered for this one.
    questionSlots.fill(0);
    const QJsonArray questions = recoveryItems(data, QStringLiteral("questions"));
    if (!questions.isEmpty()) {
        const QJsonArray ids = questions.at(0).toObject().value(QStringLiteral("items")).toArray();
        int slot = 0;
        for (const QJsonValue &id : ids) {
            if (slot >= QuestionSlots)
                break;
            if (recoveryIsInteger(id))
                questionSlots[size_t(slot++)] = id.toInt();
        }
    }
}

void DeviceRecoveryContext::setPeerKey(std::string key, int seq)
{
    m_peerKey = std::move(key);
    keySeq = seq;
}

std::string DeviceRecoveryContext::encryptText(const std::string &plain)
{
    std::string sealed;
    if (!m_context || m_peerKey.empty() || !encrypt(m_context, m_peerKey, plain, sealed, true))
        return std::string();
    return sealed;
}

void DeviceRecoveryContext::clear()
{
    answerMinLength = 0;
    answerMaxLength = 0;
    answerAllowed = false;
    certificateAllowed = false;
    superCodeAllowed = false;
}
