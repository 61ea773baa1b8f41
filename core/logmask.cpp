#include "core/logmask.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>

namespace {

const QRegularExpression &secretNamePattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("pass|pwd|token|cookie|secret|salt|key|csrf|session|psk|authentication|pw$"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// A member name (quoted), the colon, then the value: a string (escapes
// included, possibly cut off at the end of the text, even right after a
// backslash), or a bare word or number. The repeats are possessive: they never
// backtrack, so a long value cannot exhaust the matcher's stack and end the
// scan before the secrets that follow it.
// A member whose value is an object or array does not match, so the scan goes
// on into it and masks the secret members inside.
const QRegularExpression &memberPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("(\"((?:[^\"\\\\]++|\\\\.)*+)\"\\s*:\\s*)(\"(?:[^\"\\\\]++|\\\\.)*+(?:\"|\\\\?$)|[^,{}\\[\\]\\s\"][^,}\\]\\s]*+)"));
    return pattern;
}

// The length of the longest prefix of at most limit bytes that does not end
// inside a UTF-8 sequence.
int utf8PrefixLength(const QByteArray &text, int limit)
{
    int length = limit;
    int continuation = 0;
    while (continuation < 3 && length - continuation > 0
           && (static_cast<uchar>(text.at(length - continuation - 1)) & 0xC0) == 0x80)
        ++continuation;
    const int lead = length - continuation - 1;
    if (lead < 0)
        return length;
    const uchar first = static_cast<uchar>(text.at(lead));
    const int needed = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    return needed > continuation + 1 ? lead : length;
}

QString maskPrefix(const QString &text)
{
    QString out;
    out.reserve(text.size());
    int last = 0;
    QRegularExpressionMatchIterator it = memberPattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        if (!isSecretName(match.captured(2)))
            continue;
        out += text.midRef(last, match.capturedStart(3) - last);
        out += QStringLiteral("\"***\"");
        last = match.capturedEnd(3);
    }
    out += text.midRef(last);
    return out;
}

QString cutNote(qint64 size)
{
    return QStringLiteral(" ... [%1 bytes]").arg(size);
}

} // namespace

bool isSecretName(const QString &name)
{
    return name.contains(secretNamePattern());
}

QString maskSecretsInJson(const QString &body)
{
    if (body.size() <= LogTextLimit)
        return maskPrefix(body);
    return maskPrefix(body.left(LogTextLimit)) + cutNote(body.size());
}

QByteArray maskSecretsInJson(const QByteArray &body)
{
    // The prefix is cut before the text is widened: a reply of a gigabyte
    // would not fit as UTF-16.
    if (body.size() <= LogTextLimit)
        return maskPrefix(QString::fromUtf8(body)).toUtf8();
    const QByteArray prefix = body.left(utf8PrefixLength(body, LogTextLimit));
    return (maskPrefix(QString::fromUtf8(prefix)) + cutNote(body.size())).toUtf8();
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

namespace {

// Long enough for the message ids and result words devices answer with.
constexpr int SummaryTextLimit = 64;

QString summaryValue(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Double:
        return QString::number(value.toDouble(), 'g', 17);
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::String: {
        const QString text = value.toString();
        if (text.size() > SummaryTextLimit)
            return QStringLiteral("(text of %1 characters)").arg(text.size());
        return text.isEmpty() ? QStringLiteral("\"\"") : text;
    }
    case QJsonValue::Array:
        return QStringLiteral("(list of %1)").arg(value.toArray().size());
    case QJsonValue::Object:
        return QStringLiteral("(object)");
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("-");
}

} // namespace

QString jsonMessageSummary(const QJsonObject &message)
{
    const QJsonObject data = message.value(QLatin1String("data")).toObject();
    return QStringLiteral("MsgId %1 result %2 Result %3 %4 bytes")
        .arg(summaryValue(data.value(QLatin1String("MsgId"))), summaryValue(message.value(QLatin1String("result"))),
             summaryValue(data.value(QLatin1String("Result"))),
             QString::number(QJsonDocument(message).toJson(QJsonDocument::Compact).size()));
}
