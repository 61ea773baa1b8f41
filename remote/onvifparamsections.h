#pragma once

#include "remote/onvifparamrecords.h"

#include <QByteArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QString>

// Debug lines of the ONVIF parameter window ("zelvo.remote.onvifdialog"),
// off unless switched on in the logging rules.
Q_DECLARE_LOGGING_CATEGORY(lcOnvifDialog)

// The JSON texts the ONVIF parameter window exchanges with the device layer:
// a section read is {"type": section, "flag": n} and answers with the
// section's keys under "data"; a write is one flat object, "type" plus the
// section's keys. Kept apart from the window so the rules are tested without
// a device.
namespace onvifsections {

// The reply a device call left in a buffer of the given size: the bytes up to
// the first zero, or all of them when the buffer is full without one (the
// device layer does not terminate a reply that fills the buffer).
QByteArray replyText(const char *buffer, int size);

// {"type": section, "flag": flag}, compact.
QByteArray readRequest(const QString &section, int flag);

// {"type": section} plus, for "LiveParam" with a record, the nine OSD keys;
// compact. Every other section is written with "type" alone.
QByteArray writeRequest(const QString &section, const OnvifLiveParam *live = nullptr);

// The two capability flags from {"FirmwareUpgrade": bool, "SupportOSD": bool};
// false when the text is not a JSON object, leaving out untouched.
bool parseCapabilities(const QByteArray &text, OnvifCapabilities *out);

// The "data" member of a read reply; false when the reply is not a JSON object.
bool replyData(const QByteArray &reply, QJsonObject *data);

// The section records from a reply's "data"; a missing key, or a value of
// another type, reads as an empty string or 0 (a number written as a string
// of digits is taken as that number).
OnvifBaseParam baseParamFrom(const QJsonObject &data);
OnvifLiveParam liveParamFrom(const QJsonObject &data);
OnvifNetworkParam networkParamFrom(const QJsonObject &data);
// "url" of the "Upgrade" section.
QString upgradeUrlFrom(const QJsonObject &data);

} // namespace onvifsections
