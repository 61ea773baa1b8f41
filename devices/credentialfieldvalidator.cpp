#include "devices/credentialfieldvalidator.h"

CredentialFieldValidator::CredentialFieldValidator(int maxBytes, QObject *parent)
    : QValidator(parent)
    , m_maxBytes(maxBytes)
{
}

QValidator::State CredentialFieldValidator::validate(QString &input, int &position) const
{
    Q_UNUSED(position)
    return fits(input) ? Acceptable : Invalid;
}

bool CredentialFieldValidator::fits(const QString &text) const
{
    return text.toUtf8().size() <= m_maxBytes;
}
