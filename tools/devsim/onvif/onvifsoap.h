#pragma once

#include "onvifdevice.h"

#include <QDateTime>
#include <QString>

// What the services of devsim's ONVIF side share: whole answers (an
// envelope or a SOAP fault), the boolean, time and duration texts of the
// schema, and the tokens that name channels.
namespace onvifsoap {

OnvifDevice::Answer soapAnswer(const QString &body);
// Faults of the sender's making are answered 400, the device's own 500.
OnvifDevice::Answer faultAnswer(const QString &code, const QString &subcode, const QString &reason);
OnvifDevice::Answer notAuthorized();
OnvifDevice::Answer invalidArgument(const QString &subcode, const QString &reason);
OnvifDevice::Answer notSupported();

QString boolText(bool value);
bool boolOf(const QString &text, bool fallback);
// An xs:dateTime in UTC ("2026-05-01T08:00:00Z").
QString dateTimeText(const QDateTime &at);
// An xs:duration ("PT10S", "PT1M30.5S", "P1DT2H") in milliseconds; -1 when
// the text is no duration, or a negative or calendar (year, month) one.
qint64 durationMs(const QString &text);
// A number of the schema's float type; false when the text is none.
bool floatOf(const QString &text, double &value);
QString floatText(double value);

// Profiles are "ch<N>_main" and "ch<N>_sub", video sources and their
// configurations "source<N>": the channel (from 1), 0 when the token names
// none of the device's channels.
int channelOfProfile(const QString &token, int channels, int *stream = nullptr);
int channelOfSource(const QString &token, int channels);
QString sourceToken(int channel);

} // namespace onvifsoap
