/*
 * Turns the results of the ONVIF services into whole answers and converts between the schema's
 * texts and C++ values. Both kinds of answer take their body from onviftemplates, and the named
 * faults go through faultAnswer(), which also picks the HTTP status. The parsers report bad input
 * through their return value, so a caller can choose the fault to send. Nothing is kept between
 * calls except the compiled patterns.
 */
#include "onvifsoap.h"

#include "onviftemplates.h"

#include <QRegularExpression>

#include <cmath>

namespace onvifsoap {

OnvifDevice::Answer soapAnswer(const QString &body)
{
    OnvifDevice::Answer answer;
    answer.body = onviftemplates::envelope(body);
    return answer;
}

OnvifDevice::Answer faultAnswer(const QString &code, const QString &subcode, const QString &reason)
{
    OnvifDevice::Answer answer;
    // Any code other than exactly "Sender" becomes 500.
    answer.status = code == QLatin1String("Sender") ? 400 : 500;
    answer.body = onviftemplates::fault(code, subcode, reason);
    return answer;
}

OnvifDevice::Answer notAuthorized()
{
    return faultAnswer(QStringLiteral("Sender"), QStringLiteral("ter:NotAuthorized"),
                       QStringLiteral("Sender not authorized"));
}

OnvifDevice::Answer invalidArgument(const QString &subcode, const QString &reason)
{
    return faultAnswer(QStringLiteral("Sender"), QStringLiteral("ter:") + subcode, reason);
}

OnvifDevice::Answer notSupported()
{
    return faultAnswer(QStringLiteral("Receiver"), QStringLiteral("ter:ActionNotSupported"),
                       QStringLiteral("Optional Action Not Implemented"));
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

bool boolOf(const QString &text, bool fallback)
{
    // The comparison is exact: "TRUE" or " true" gives the fallback.
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("0"))
        return false;
    return fallback;
}

QString dateTimeText(const QDateTime &at)
{
    return at.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
}

qint64 durationMs(const QString &text)
{
    // Days, hours, minutes and seconds only: a year or a month has no fixed length.
    static const QRegularExpression pattern(QStringLiteral(
        "^P(?:(\\d{1,6})D)?(?:T(?:(\\d{1,6})H)?(?:(\\d{1,6})M)?(?:(\\d{1,9})(?:\\.(\\d{1,9}))?S)?)?$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    // Every part of the pattern is optional, so "P", "PT" and "P1DT" match it and are turned away
    // here.
    if (!match.hasMatch() || text.trimmed() == QLatin1String("P") || text.trimmed().endsWith(QLatin1Char('T')))
        return -1;
    const qint64 days = match.captured(1).toLongLong();
    const qint64 hours = match.captured(2).toLongLong();
    const qint64 minutes = match.captured(3).toLongLong();
    const qint64 seconds = match.captured(4).toLongLong();
    // Padding before cutting gives milliseconds: "5" becomes "500", "1234" becomes "123".
    const QString fraction = (match.captured(5) + QStringLiteral("000")).left(3);
    // For "P1DT2H" this is 26 hours, 93600000 ms. The digit limits in the pattern keep the largest
    // result far inside qint64.
    return (((days * 24 + hours) * 60 + minutes) * 60 + seconds) * 1000 + fraction.toLongLong();
}

bool floatOf(const QString &text, double &value)
{
    bool ok = false;
    value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value);
}

QString floatText(double value)
{
    return QString::number(value, 'g', 6);
}

int channelOfProfile(const QString &token, int channels, int *stream)
{
    static const QRegularExpression pattern(QStringLiteral("^ch(\\d{1,3})_(main|sub)$"));
    const QRegularExpressionMatch match = pattern.match(token);
    // Without a match the channel is 0, which fails the range test below just as "ch0_main" does.
    const int channel = match.hasMatch() ? match.captured(1).toInt() : 0;
    if (stream)
        *stream = match.captured(2) == QLatin1String("sub") ? 1 : 0;
    return channel >= 1 && channel <= channels ? channel : 0;
}

int channelOfSource(const QString &token, int channels)
{
    static const QRegularExpression pattern(QStringLiteral("^source(\\d{1,3})$"));
    const QRegularExpressionMatch match = pattern.match(token);
    const int channel = match.hasMatch() ? match.captured(1).toInt() : 0;
    return channel >= 1 && channel <= channels ? channel : 0;
}

QString sourceToken(int channel)
{
    return QStringLiteral("source%1").arg(channel);
}

} // namespace onvifsoap
