#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// The hand-written SOAP answers of devsim's ONVIF side: texts with
// {{name}} placeholders, filled by fill(). Values go in as they stand, so a
// value from the configuration or a request is passed through xml() first;
// list items are filled item by item and joined into one placeholder.
namespace onviftemplates {

using Values = QHash<QString, QString>;

// The template with each {{name}} replaced (in one pass: a value's own
// braces stay as they are); an unknown name becomes empty.
QString fill(const char *text, const Values &values);
// Text escaped for element content and attribute values.
QString xml(const QString &text);
// A whole answer: the envelope around a body.
QByteArray envelope(const QString &body);
// A SOAP 1.2 fault: code "Sender" or "Receiver", subcode a ter: name.
QByteArray fault(const QString &code, const QString &subcode, const QString &reason);

extern const char kSystemDateAndTime[];
extern const char kDeviceInformation[];
extern const char kCapabilities[];
extern const char kService[];
extern const char kServices[];
extern const char kNetworkInterface[];
extern const char kManualAddress[];
extern const char kNetworkInterfaces[];
extern const char kIpv4Address[];
extern const char kDefaultGateway[];
extern const char kDnsEntry[];
extern const char kSearchDomain[];
extern const char kDns[];
extern const char kProtocol[];
extern const char kProtocolPort[];
extern const char kNetworkProtocols[];
extern const char kProfile[];
extern const char kProfiles[];
extern const char kMediaUri[];
extern const char kVideoSource[];
extern const char kVideoSources[];

} // namespace onviftemplates
