#include "core/logmask.h"

#include <QRegularExpression>

namespace {

const QRegularExpression &secretNamePattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("pass|pwd|token|cookie|secret|salt|key|csrf|session"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// A member name (quoted), the colon, then the value: a string (escapes
// included, possibly cut off at the end of the text), or a bare word or number.
// A member whose value is an object or array does not match, so the scan goes
// on into it and masks the secret members inside.
const QRegularExpression &memberPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("(\"((?:[^\"\\\\]|\\\\.)*)\"\\s*:\\s*)(\"(?:[^\"\\\\]|\\\\.)*(?:\"|$)|[^,{}\\[\\]\\s\"][^,}\\]\\s]*)"));
    return pattern;
}

} // namespace

bool isSecretName(const QString &name)
{
    return name.contains(secretNamePattern());
}

QString maskSecretsInJson(const QString &body)
{
    QString out;
    out.reserve(body.size());
    int last = 0;
    QRegularExpressionMatchIterator it = memberPattern().globalMatch(body);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        if (!isSecretName(match.captured(2)))
            continue;
        out += body.midRef(last, match.capturedStart(3) - last);
        out += QStringLiteral("\"***\"");
        last = match.capturedEnd(3);
    }
    out += body.midRef(last);
    return out;
}

QByteArray maskSecretsInJson(const QByteArray &body)
{
    return maskSecretsInJson(QString::fromUtf8(body)).toUtf8();
}

QString maskedSecret(const QString &secret)
{
    return secret.isEmpty() ? QString() : QStringLiteral("***");
}

QString maskedSecret(const QByteArray &secret)
{
    return secret.isEmpty() ? QString() : QStringLiteral("***");
}

QString headerForLog(const QByteArray &name, const QByteArray &value)
{
    const QString text = QString::fromLatin1(name);
    return text + QStringLiteral(": ")
        + (isSecretName(text) ? maskedSecret(value) : QString::fromLatin1(value));
}
