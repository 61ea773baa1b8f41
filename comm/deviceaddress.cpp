// Device addresses: the IPv4 test, the rewriting without leading zeros and
// the address order of the device table.

#include "comm/deviceaddress.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>

namespace DeviceAddress {

namespace {

const QRegularExpression &ipv4Pattern()
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral(
        "\\b(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.){3}(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\b")));
    return pattern;
}

// The octets of a dotted IPv4 address as numbers; the text must be one.
QList<int> octetsOf(const QString &text)
{
    QList<int> octets;
    for (const QString &octet : text.split(QLatin1Char('.')))
        octets.append(octet.toInt());
    return octets;
}

} // namespace

bool isIpv4(const QString &text)
{
    return ipv4Pattern().match(text).hasMatch();
}

QString normalized(const QString &text)
{
    if (!isIpv4(text))
        return text;
    QStringList octets;
    for (int octet : octetsOf(text))
        octets.append(QString::number(octet));
    const QString rewritten = octets.join(QLatin1Char('.'));
    return rewritten.isEmpty() ? text : rewritten;
}

int compare(const QString &a, const QString &b)
{
    const bool aIpv4 = isIpv4(a);
    const bool bIpv4 = isIpv4(b);
    if (aIpv4 && bIpv4) {
        const QList<int> left = octetsOf(a);
        const QList<int> right = octetsOf(b);
        for (int i = 0; i < 4; ++i) {
            if (left.at(i) != right.at(i))
                return left.at(i) < right.at(i) ? -1 : 1;
        }
        return 0;
    }
    if (aIpv4 != bIpv4)
        return aIpv4 ? -1 : 1;
    return QString::compare(a, b);
}

} // namespace DeviceAddress
