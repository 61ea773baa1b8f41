/*
 * Turns each incoming HTTP request into either a snapshot answer or a SOAP answer. The HTTP device
 * hands a request to respond(), which serves GETs from the snapshot fields and parses the rest
 * into a SoapCall, checks the login, records the call and then picks the test's own answer or
 * defaultAnswer(). The free functions work on both sides of that: some build envelopes and HTTP
 * responses, others flatten a received body into lines a test can compare. Settings such as login,
 * clockAheadSeconds and answers are read while a request is being answered, so a change takes
 * effect from the next request on.
 */
#pragma once

// An ONVIF camera played on 127.0.0.1 by the scripted HTTP device: it checks
// the login (WS-Security UsernameToken digest dated by its own clock, or HTTP
// digest only), answers each operation from hand-written messages that a
// test may replace, and keeps every request it received so that tests can
// hold them against hand-written outlines of what ONVIF asks for.

#include "support/scriptedhttpdevice.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>

#include <functional>

namespace onviftest {

// Serves two directions: outline() names received elements with these prefixes, and
// defaultAnswer() picks the prefix of its generic response here. A prefix in this table must
// therefore also be declared in envelope(), or that response would not be well-formed.
inline const QHash<QString, QString> &prefixes()
{
    static const QHash<QString, QString> table = {
        {"http://www.w3.org/2003/05/soap-envelope", "env"},
        {"http://www.onvif.org/ver10/device/wsdl", "tds"},
        {"http://www.onvif.org/ver10/media/wsdl", "trt"},
        {"http://www.onvif.org/ver20/ptz/wsdl", "tptz"},
        {"http://www.onvif.org/ver20/imaging/wsdl", "timg"},
        {"http://www.onvif.org/ver10/events/wsdl", "tev"},
        {"http://docs.oasis-open.org/wsn/b-2", "wsnt"},
        {"http://www.onvif.org/ver10/schema", "tt"},
        {"http://www.w3.org/2005/08/addressing", "wsa5"},
    };
    return table;
}

// Makes names independent of the prefixes the sender chose. A name in the ONVIF schema namespace
// becomes "tt:Name", one in a namespace outside the table "{uri}Name", and one without a
// namespace, as most attributes are, stays "Name".
inline QString qualified(const QStringRef &ns, const QStringRef &name)
{
    const QString prefix = prefixes().value(ns.toString());
    if (prefix.isEmpty())
        return ns.isEmpty() ? name.toString() : "{" + ns.toString() + "}" + name.toString();
    return prefix + ":" + name.toString();
}

// The elements and attributes under the envelope's Body (or, for
// section "Header", the WS-Addressing header fields) as "path=text" and
// "path@attribute=value" lines in document order, an empty element without
// attributes as "path"; namespaces by their usual prefixes.
inline QStringList outline(const QByteArray &xml, const QString &section = "Body")
{
    // For example, a Body holding tptz:Stop with a child tptz:ProfileToken of text Main_1 gives
    // the single line "tptz:Stop/tptz:ProfileToken=Main_1". The parent gets no line of its own
    // because it has a child.
    QStringList lines;
    QXmlStreamReader reader(xml);
    // path, hadChild and hadAttribute are stacks with one entry per open element. They must be
    // pushed and popped together, since last() on each has to mean the same element.
    QStringList path;
    QList<bool> hadChild;
    QList<bool> hadAttribute;
    QString text;
    bool inside = false;
    const QString env = "http://www.w3.org/2003/05/soap-envelope";
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            // The section element itself is not pushed, so lines start below it and an empty path
            // means the reader stands directly inside the section.
            if (!inside) {
                if (reader.namespaceUri() == env && reader.name() == section)
                    inside = true;
                continue;
            }
            // A header field from another namespace, such as a security header, is dropped with
            // its whole subtree. skipCurrentElement() also consumes its end tag, so the stacks
            // stay untouched.
            if (section == "Header" && path.isEmpty() && reader.namespaceUri() != QLatin1String("http://www.w3.org/2005/08/addressing")) {
                reader.skipCurrentElement();
                continue;
            }
            // Must come before the push below: at this point last() is still the parent's entry.
            if (!hadChild.isEmpty())
                hadChild.last() = true;
            path << qualified(reader.namespaceUri(), reader.name());
            hadChild << false;
            hadAttribute << false;
            // Drops whatever text the parent had before this child, usually indentation, so that
            // it does not leak into the child's value.
            text.clear();
            for (const QXmlStreamAttribute &a : reader.attributes()) {
                // Skipped before hadAttribute is set, so an element with just this attribute
                // counts as having none.
                if (a.name() == QLatin1String("mustUnderstand"))
                    continue;
                hadAttribute.last() = true;
                lines << path.join('/') + "@" + qualified(a.namespaceUri(), a.name()) + "=" + a.value().toString();
            }
        } else if (reader.isCharacters() && inside && !path.isEmpty()) {
            // Appended, not assigned, because the reader may deliver one element's text in several
            // pieces, for instance around a CDATA section.
            text += reader.text().toString();
        } else if (reader.isEndElement() && inside) {
            // An end tag with an empty path is the section's own. Clearing inside here makes the
            // elements after the section be ignored.
            if (path.isEmpty()) {
                inside = false;
                continue;
            }
            // Writes a line for leaves. One with attributes and no text is already represented by
            // its attribute lines; with both attributes and text, it gets the "=text" line as
            // well.
            if (!hadChild.last() && !(hadAttribute.last() && text.trimmed().isEmpty()))
                lines << path.join('/') + (text.trimmed().isEmpty() ? QString() : "=" + text.trimmed());
            path.removeLast();
            hadChild.removeLast();
            hadAttribute.removeLast();
            text.clear();
        }
    }
    // atEnd() also turns true on a parse error, so malformed XML yields the lines collected up to
    // that point.
    return lines;
}

inline QByteArray md5Hex(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex();
}

// Splits an Authorization header into its fields without the quotes: Digest username="admin",
// nc=00000001 gives username as admin and nc as 00000001. The scheme word is cut off at the first
// space; with no space, indexOf() gives -1 and the whole header is searched. A repeated field
// keeps its last value.
inline QHash<QByteArray, QByteArray> digestFields(const QByteArray &header)
{
    QHash<QByteArray, QByteArray> fields;
    // Group 2 takes a quoted value, which may contain commas and spaces; group 3 takes a bare one,
    // which ends at either.
    static const QRegularExpression field("(\\w+)=(?:\"([^\"]*)\"|([^,\\s]+))");
    auto it = field.globalMatch(QString::fromLatin1(header.mid(header.indexOf(' ') + 1)));
    while (it.hasNext()) {
        const auto m = it.next();
        // isNull() and not isEmpty(): a field sent as "" did match group 2 and has to stay an
        // empty value.
        fields.insert(m.captured(1).toLatin1(), (m.captured(2).isNull() ? m.captured(3) : m.captured(2)).toLatin1());
    }
    return fields;
}

// What the camera read of one request.
struct SoapCall
{
    QString operation;   // local name of the Body's first element
    // Lets defaultAnswer() reply in the namespace of the request when it has no specific answer
    // for the operation.
    QString operationNamespace;
    QByteArray target;   // the HTTP path
    QByteArray body;
    // The result of the login check, not whether the call was answered: GetSystemDateAndTime is
    // answered even when this is false.
    bool authenticated = false;
    // The qualified name is needed because the member function hides the free function of the same
    // name.
    QStringList outline() const { return onviftest::outline(body); }
    QStringList header() const { return onviftest::outline(body, "Header"); }
};

// The body is pasted in unchanged, so it must be well-formed XML that uses just the prefixes
// declared here or declares its own. The ter prefix is used inside text, as in the fault subcode
// ter:NotAuthorized, where a receiver resolves it like an element's prefix.
inline QByteArray envelope(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\""
           " xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\""
           " xmlns:trt=\"http://www.onvif.org/ver10/media/wsdl\""
           " xmlns:tptz=\"http://www.onvif.org/ver20/ptz/wsdl\""
           " xmlns:timg=\"http://www.onvif.org/ver20/imaging/wsdl\""
           " xmlns:tev=\"http://www.onvif.org/ver10/events/wsdl\""
           " xmlns:wsnt=\"http://docs.oasis-open.org/wsn/b-2\""
           " xmlns:wsa5=\"http://www.w3.org/2005/08/addressing\""
           " xmlns:tns1=\"http://www.onvif.org/ver10/topics\""
           " xmlns:tt=\"http://www.onvif.org/ver10/schema\""
           " xmlns:ter=\"http://www.onvif.org/ver10/error\">"
           "<env:Body>" + body + "</env:Body></env:Envelope>";
}

// The length is counted in bytes from the finished body. Extra headers must each end with a line
// break of their own, because the blank line that ends the header block is added straight after
// them.
inline QByteArray httpAnswer(const QByteArray &status, const QByteArray &type, const QByteArray &body,
                             const QByteArray &extraHeaders = QByteArray())
{
    return "HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\nContent-Length: " + QByteArray::number(body.size())
            + "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body;
}

// Takes just the content of the Body element; a test's own answers can be built with it too.
inline ScriptedAnswer soapAnswer(const QByteArray &body)
{
    ScriptedAnswer answer;
    answer.raw = httpAnswer("200 OK", "application/soap+xml; charset=utf-8", envelope(body));
    return answer;
}

// The subcode goes in as a prefixed name, and its prefix must be one that envelope() declares.
inline ScriptedAnswer faultAnswer(const QByteArray &subcode)
{
    ScriptedAnswer answer;
    answer.raw = httpAnswer("400 Bad Request", "application/soap+xml; charset=utf-8",
                            envelope("<env:Fault><env:Code><env:Value>env:Sender</env:Value><env:Subcode><env:Value>"
                                     + subcode
                                     + "</env:Value></env:Subcode></env:Code><env:Reason><env:Text xml:lang=\"en\">"
                                       "refused</env:Text></env:Reason></env:Fault>"));
    return answer;
}

// Prints the fields of t as they are, without converting its time zone, so the caller shifts the
// time first. Numbers are not padded: 08:05:09 gives Hour 8, Minute 5, Second 9. The first arg()
// fills both the opening and the closing tag.
inline QByteArray dateTimeElement(const char *name, const QDateTime &t)
{
    return QString("<tt:%1><tt:Time><tt:Hour>%2</tt:Hour><tt:Minute>%3</tt:Minute><tt:Second>%4</tt:Second></tt:Time>"
                   "<tt:Date><tt:Year>%5</tt:Year><tt:Month>%6</tt:Month><tt:Day>%7</tt:Day></tt:Date></tt:%1>")
            .arg(name).arg(t.time().hour()).arg(t.time().minute()).arg(t.time().second())
            .arg(t.date().year()).arg(t.date().month()).arg(t.date().day())
            .toUtf8();
}

// A notification of the camera's pull point.
inline QByteArray notification(const QByteArray &topic, const QByteArray &utcTime, const QByteArray &operation,
                               const QByteArray &sourceName, const QByteArray &sourceValue, const QByteArray &dataName,
                               const QByteArray &dataValue)
{
    // Carries one source item and one data item. The arguments are not escaped, so they must
    // already be valid XML text, and the result belongs inside a PullMessagesResponse passed to
    // soapAnswer(), whose envelope declares the prefixes.
    return "<wsnt:NotificationMessage><wsnt:Topic Dialect=\"http://www.onvif.org/ver10/tev/topicExpression/ConcreteSet\">"
           + topic + "</wsnt:Topic><wsnt:Message><tt:Message UtcTime=\"" + utcTime + "\" PropertyOperation=\"" + operation
           + "\"><tt:Source><tt:SimpleItem Name=\"" + sourceName + "\" Value=\"" + sourceValue
           + "\"/></tt:Source><tt:Data><tt:SimpleItem Name=\"" + dataName + "\" Value=\"" + dataValue
           + "\"/></tt:Data></tt:Message></wsnt:Message></wsnt:NotificationMessage>";
}

class ScriptedOnvifCamera
{
public:
    // The mode also decides how a refusal looks: a SOAP fault with status 400 for UsernameToken, a
    // 401 with a challenge for HttpDigestOnly. In the second mode a token in the SOAP header is
    // not looked at.
    enum class Login { UsernameToken, HttpDigestOnly };

    QByteArray user = "admin";
    QByteArray password = "Cam-pa55:word";
    Login login = Login::UsernameToken;
    // Positive values put the camera ahead. With 3600, a token dated by our own clock is an hour
    // off and refused, so a client has to read the camera's time first.
    qint64 clockAheadSeconds = 0;   // the camera's clock against ours
    // Moves LocalDateTime alone, by 28800 seconds as set here. The zone text in the answer is a
    // fixed CST-8, so a test that changes the offset does not change that text.
    qint64 localOffsetSeconds = 8 * 3600;  // its time zone (CST-8)
    // When false, the Events entry is left out of the capabilities; the event operations
    // themselves would still be answered.
    bool withEvents = true;
    // When false, both the PTZ capability and the PTZ configuration of the first source's profiles
    // disappear.
    bool withPtz = true;
    // Operation -> answer; absent operations get the defaults below.
    QHash<QString, std::function<ScriptedAnswer(const SoapCall &)>> answers;
    // SOAP calls in order of arrival, refused ones included. GET requests are kept in gets
    // instead.
    QList<SoapCall> calls;

    ScriptedOnvifCamera()
    {
        // The lambda holds this, so the object must stay at its address for as long as m_http can
        // call it.
        m_http.responder = [this](const ScriptedRequest &request) { return respond(request); };
    }

    quint16 start() { return m_port = m_http.start(); }
    void close() { m_http.close(); }
    void releaseHeld() { m_http.releaseHeld(); }
    quint16 port() const { return m_port; }
    ScriptedHttpDevice &http() { return m_http; }

    // Used both for the time the camera reports and for checking a token's date, which keeps the
    // two in agreement at any clockAheadSeconds.
    QDateTime cameraUtc() const { return QDateTime::currentDateTimeUtc().addSecs(clockAheadSeconds); }

    QStringList operations() const
    {
        QStringList names;
        for (const SoapCall &c : calls)
            names << c.operation;
        return names;
    }
    // Counts refused attempts as well: a call first challenged and then repeated with a login
    // counts as 2.
    int count(const QString &operation) const { return operations().count(operation); }
    SoapCall last(const QString &operation) const
    {
        // Searched from the end, so of several calls the newest is returned. If there was none,
        // the result is an empty SoapCall, whose operation is an empty string.
        for (int i = calls.size() - 1; i >= 0; --i) {
            if (calls[i].operation == operation)
                return calls[i];
        }
        return SoapCall();
    }

    // Services at a documentation-range host: the library must reach them
    // at the address it logged in at.
    QByteArray foreign() const { return "http://192.0.2.10"; }

    // Public, so that a test's own answer function can fall back on it for the calls it does not
    // want to change.
    ScriptedAnswer defaultAnswer(const SoapCall &call) const
    {
        const QString &op = call.operation;
        if (op == "GetSystemDateAndTime") {
            // Read once, so that the UTC and local times below describe the same instant even if a
            // second passes in between.
            const QDateTime utc = cameraUtc();
            return soapAnswer("<tds:GetSystemDateAndTimeResponse><tds:SystemDateAndTime>"
                              "<tt:DateTimeType>NTP</tt:DateTimeType><tt:DaylightSavings>true</tt:DaylightSavings>"
                              "<tt:TimeZone><tt:TZ>CST-8</tt:TZ></tt:TimeZone>"
                              + dateTimeElement("UTCDateTime", utc)
                              + dateTimeElement("LocalDateTime", utc.addSecs(localOffsetSeconds))
                              + "</tds:SystemDateAndTime></tds:GetSystemDateAndTimeResponse>");
        }
        if (op == "GetDeviceInformation")
            return soapAnswer("<tds:GetDeviceInformationResponse><tds:Manufacturer>Acme Optics</tds:Manufacturer>"
                              "<tds:Model>IPC-2042</tds:Model><tds:FirmwareVersion>V5.7.3 build 260101</tds:FirmwareVersion>"
                              "<tds:SerialNumber>SN-778899</tds:SerialNumber><tds:HardwareId>HW-12</tds:HardwareId>"
                              "</tds:GetDeviceInformationResponse>");
        if (op == "GetCapabilities") {
            // The entries are put together in the order the ONVIF schema gives them: Device,
            // Events, Imaging, Media, PTZ. The optional ones have to be added at their place and
            // not at the end.
            QByteArray caps = "<tt:Device><tt:XAddr>" + foreign() + "/onvif/device_service</tt:XAddr>"
                              "<tt:System><tt:DiscoveryResolve>true</tt:DiscoveryResolve><tt:DiscoveryBye>true</tt:DiscoveryBye>"
                              "<tt:RemoteDiscovery>false</tt:RemoteDiscovery><tt:SystemBackup>false</tt:SystemBackup>"
                              "<tt:SystemLogging>false</tt:SystemLogging><tt:FirmwareUpgrade>true</tt:FirmwareUpgrade>"
                              "</tt:System></tt:Device>";
            if (withEvents)
                caps += "<tt:Events><tt:XAddr>" + foreign() + "/onvif/events</tt:XAddr>"
                        "<tt:WSSubscriptionPolicySupport>false</tt:WSSubscriptionPolicySupport>"
                        "<tt:WSPullPointSupport>true</tt:WSPullPointSupport></tt:Events>";
            caps += "<tt:Imaging><tt:XAddr>" + foreign() + "/onvif/imaging</tt:XAddr></tt:Imaging>"
                    "<tt:Media><tt:XAddr>" + foreign() + "/onvif/media</tt:XAddr><tt:StreamingCapabilities>"
                    "<tt:RTPMulticast>false</tt:RTPMulticast><tt:RTP_TCP>true</tt:RTP_TCP><tt:RTP_RTSP_TCP>true</tt:RTP_RTSP_TCP>"
                    "</tt:StreamingCapabilities></tt:Media>";
            if (withPtz)
                caps += "<tt:PTZ><tt:XAddr>" + foreign() + "/onvif/ptz</tt:XAddr></tt:PTZ>";
            return soapAnswer("<tds:GetCapabilitiesResponse><tds:Capabilities>" + caps
                              + "</tds:Capabilities></tds:GetCapabilitiesResponse>");
        }
        if (op == "GetProfiles") {
            // Both sources' main profiles first, then their sub profiles.
            auto profile = [](const QByteArray &token, const QByteArray &source, bool ptz) {
                // The configuration token takes the last character of the source token, so VS_1
                // gives VSC_1. A source token ending in a two-digit number would lose its first
                // digit.
                return "<trt:Profiles token=\"" + token + "\" fixed=\"true\"><tt:Name>" + token + "</tt:Name>"
                       "<tt:VideoSourceConfiguration token=\"VSC_" + source.right(1) + "\"><tt:Name>vsc</tt:Name>"
                       "<tt:UseCount>2</tt:UseCount><tt:SourceToken>" + source + "</tt:SourceToken>"
                       "<tt:Bounds x=\"0\" y=\"0\" width=\"1920\" height=\"1080\"/></tt:VideoSourceConfiguration>"
                       + (ptz ? QByteArray("<tt:PTZConfiguration token=\"PTZ_1\"><tt:Name>ptz</tt:Name><tt:UseCount>1</tt:UseCount>"
                                           "<tt:NodeToken>Node_1</tt:NodeToken></tt:PTZConfiguration>")
                              : QByteArray())
                       + "</trt:Profiles>";
            };
            // Position does not tell which source a profile belongs to: the second entry, Main_2,
            // is on VS_2, and VS_1 owns the first and the third. A client has to group by
            // SourceToken. PTZ is offered on the first source alone.
            return soapAnswer("<trt:GetProfilesResponse>" + profile("Main_1", "VS_1", withPtz) + profile("Main_2", "VS_2", false)
                              + profile("Sub_1", "VS_1", withPtz) + profile("Sub_2", "VS_2", false)
                              + "</trt:GetProfilesResponse>");
        }
        // The two sources differ in resolution, 1920x1080 and 1280x720, so a mix-up between
        // channels shows in the result.
        if (op == "GetVideoSources")
            return soapAnswer("<trt:GetVideoSourcesResponse>"
                              "<trt:VideoSources token=\"VS_1\"><tt:Framerate>25</tt:Framerate><tt:Resolution><tt:Width>1920</tt:Width>"
                              "<tt:Height>1080</tt:Height></tt:Resolution></trt:VideoSources>"
                              "<trt:VideoSources token=\"VS_2\"><tt:Framerate>25</tt:Framerate><tt:Resolution><tt:Width>1280</tt:Width>"
                              "<tt:Height>720</tt:Height></tt:Resolution></trt:VideoSources></trt:GetVideoSourcesResponse>");
        if (op == "GetNetworkInterfaces")
            return soapAnswer("<tds:GetNetworkInterfacesResponse><tds:NetworkInterfaces token=\"eth0\"><tt:Enabled>true</tt:Enabled>"
                              "<tt:Info><tt:Name>eth0</tt:Name><tt:HwAddress>00:1a:2b:3c:4d:5e</tt:HwAddress><tt:MTU>1500</tt:MTU></tt:Info>"
                              "<tt:IPv4><tt:Enabled>true</tt:Enabled><tt:Config><tt:Manual><tt:Address>192.0.2.64</tt:Address>"
                              "<tt:PrefixLength>22</tt:PrefixLength></tt:Manual><tt:DHCP>false</tt:DHCP></tt:Config></tt:IPv4>"
                              "</tds:NetworkInterfaces></tds:GetNetworkInterfacesResponse>");
        // The subscription has an address of its own, with a query part. Both times are constants
        // that do not follow cameraUtc(), so the lifetime of 60 seconds can be read from their
        // difference but not by comparing with a clock.
        if (op == "CreatePullPointSubscription")
            return soapAnswer("<tev:CreatePullPointSubscriptionResponse><tev:SubscriptionReference><wsa5:Address>" + foreign()
                              + "/onvif/subscription?id=7</wsa5:Address></tev:SubscriptionReference>"
                                "<wsnt:CurrentTime>2026-01-01T00:00:00Z</wsnt:CurrentTime>"
                                "<wsnt:TerminationTime>2026-01-01T00:01:00Z</wsnt:TerminationTime>"
                                "</tev:CreatePullPointSubscriptionResponse>");
        if (op == "PullMessages") {
            // Nothing happened: an empty answer after a short while.
            ScriptedAnswer quiet = soapAnswer("<tev:PullMessagesResponse><tev:CurrentTime>2026-01-01T00:00:00Z</tev:CurrentTime>"
                                              "<tev:TerminationTime>2026-01-01T00:01:00Z</tev:TerminationTime>"
                                              "</tev:PullMessagesResponse>");
            // Limits a client that pulls again right after each answer to about ten rounds a
            // second; without the pause it would loop at full speed and flood calls.
            quiet.delayMs = 100;
            return quiet;
        }
        // One minute later than the termination time given when the subscription was created.
        if (op == "Renew")
            return soapAnswer("<wsnt:RenewResponse><wsnt:TerminationTime>2026-01-01T00:02:00Z</wsnt:TerminationTime></wsnt:RenewResponse>");
        if (op == "Unsubscribe")
            return soapAnswer("<wsnt:UnsubscribeResponse/>");
        // An empty success for operations not handled above: Stop in the PTZ namespace gets
        // tptz:StopResponse. A namespace missing from the table falls back to tds.
        const QByteArray prefix = prefixes().value(call.operationNamespace, "tds").toUtf8();
        return soapAnswer("<" + prefix + ":" + op.toUtf8() + "Response/>");
    }

    // Expected WS-Security digest check, against the camera's clock (±10 s).
    bool tokenValid(const QByteArray &body) const
    {
        const QString wsse = "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd";
        const QString wsu = "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd";
        // The nonce is decoded from base64 but created stays exactly as sent, because the digest
        // covers the nonce's raw bytes and the literal text of the date.
        QByteArray username, digest, nonce, created;
        QXmlStreamReader xml(body);
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            // Matching by namespace and local name accepts whatever prefixes the client uses.
            // readElementText() moves the reader to the end tag, so the loop goes on with the next
            // element.
            if (xml.namespaceUri() == wsse && xml.name() == QLatin1String("Username"))
                username = xml.readElementText().toUtf8();
            else if (xml.namespaceUri() == wsse && xml.name() == QLatin1String("Password"))
                digest = xml.readElementText().toLatin1();
            else if (xml.namespaceUri() == wsse && xml.name() == QLatin1String("Nonce"))
                nonce = QByteArray::fromBase64(xml.readElementText().toLatin1());
            else if (xml.namespaceUri() == wsu && xml.name() == QLatin1String("Created"))
                created = xml.readElementText().toLatin1();
        }
        // A body without a token ends here, since its digest is empty.
        if (username != user || digest.isEmpty())
            return false;
        // A trailing Z makes the parsed time UTC; without it Qt would take it as local time. The
        // difference counts in both directions: 10 seconds off still passes, 11 does not.
        const QDateTime when = QDateTime::fromString(QString::fromLatin1(created), Qt::ISODate);
        if (!when.isValid() || qAbs(cameraUtc().secsTo(when)) > 10)
            return false;
        // The UsernameToken digest is Base64(SHA-1(nonce + created + password)), in that order.
        return QCryptographicHash::hash(nonce + created + password, QCryptographicHash::Sha1).toBase64() == digest;
    }

    // Recomputes the response of HTTP digest with MD5 and qop "auth" from what the client sent and
    // the password known here. A request without a Digest header is refused at once, which is how
    // a client's first attempt normally gets its challenge.
    bool httpDigestValid(const ScriptedRequest &request) const
    {
        const QByteArray header = request.headers.value("authorization");
        if (!header.startsWith("Digest "))
            return false;
        const auto f = digestFields(header);
        const QByteArray ha1 = md5Hex(user + ':' + kRealm + ':' + password);
        // The method is part of the hash, so a response computed for a GET does not fit a POST to
        // the same address.
        const QByteArray ha2 = md5Hex(request.method + ':' + f.value("uri"));
        // The nonce must be the one challenge() hands out. nc, cnonce and qop are taken as the
        // client sent them, since they enter the hash in that form.
        return f.value("username") == user && f.value("nonce") == kNonce
               && f.value("response")
                          == md5Hex(ha1 + ':' + kNonce + ':' + f.value("nc") + ':' + f.value("cnonce") + ':'
                                    + f.value("qop") + ':' + ha2);
    }

    static ScriptedAnswer challenge()
    {
        ScriptedAnswer answer;
        // The extra header ends with its own line break, as httpAnswer() requires. Realm and nonce
        // are the constants that httpDigestValid() hashes with; if the two differed, no login
        // could succeed.
        answer.raw = httpAnswer("401 Unauthorized", "text/plain", "Unauthorized",
                                "WWW-Authenticate: Digest realm=\"" + kRealm + "\", qop=\"auth\", nonce=\"" + kNonce
                                        + "\", algorithm=MD5\r\n");
        return answer;
    }

    // Snapshots: GET of this path answers the picture.
    QByteArray snapshotPath = "/snapshot/1.jpg";
    // Sent as it is with status 200; until a test sets it, the picture has no bytes.
    QByteArray snapshot;
    // Includes GETs that were challenged or answered with 404. With HttpDigestOnly, a client that
    // waits for the challenge leaves two entries for one picture.
    QList<ScriptedRequest> gets;

private:
    // static inline allows these constants to be defined inside the class in a header, and the
    // static challenge() can use them without an object.
    static inline const QByteArray kRealm = "Camera";
    static inline const QByteArray kNonce = "6e6f6e63652d6f6e766966";

    ScriptedAnswer respond(const ScriptedRequest &request)
    {
        // GET is the snapshot path; a request with another method is read as SOAP.
        if (request.method == "GET") {
            gets << request;
            // An empty snapshotPath turns snapshots off, so every GET ends in the 404 below. The
            // login is checked here in HttpDigestOnly mode; with UsernameToken the picture is
            // served without one.
            if (!snapshotPath.isEmpty() && request.target == snapshotPath) {
                if (login == Login::HttpDigestOnly && !httpDigestValid(request))
                    return challenge();
                ScriptedAnswer answer;
                answer.raw = httpAnswer("200 OK", "image/jpeg", snapshot);
                return answer;
            }
            ScriptedAnswer missing;
            missing.raw = httpAnswer("404 Not Found", "text/plain", "no");
            return missing;
        }
        SoapCall call;
        call.target = request.target;
        call.body = request.body;
        // Finds the first element inside Body and stops there. Elements before it, such as the
        // header's, are passed over, and a body that cannot be parsed that far leaves the
        // operation empty.
        QXmlStreamReader xml(request.body);
        bool inBody = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.namespaceUri() == QLatin1String("http://www.w3.org/2003/05/soap-envelope") && xml.name() == QLatin1String("Body")) {
                inBody = true;
            } else if (inBody) {
                call.operation = xml.name().toString();
                call.operationNamespace = xml.namespaceUri().toString();
                break;
            }
        }
        // The clock has to be readable without a login, because a client needs the camera's time
        // before it can date a valid token.
        const bool open = call.operation == "GetSystemDateAndTime";
        if (login == Login::HttpDigestOnly) {
            call.authenticated = httpDigestValid(request);
            // Recorded before the refusal, so a test sees the unauthenticated attempt as well as
            // the repeated call.
            calls << call;
            if (!call.authenticated && !open)
                return challenge();
        } else {
            call.authenticated = tokenValid(request.body);
            calls << call;
            if (!call.authenticated && !open)
                return faultAnswer("ter:NotAuthorized");
        }
        // value() gives an empty function for an operation the test did not set, which tests as
        // false. The lookup comes after the login check, so a test's own answer is not reached by
        // a refused call.
        const auto custom = answers.value(call.operation);
        return custom ? custom(call) : defaultAnswer(call);
    }

    // Declared after the fields respond() uses and so destroyed before them; they still exist
    // while the device shuts down.
    ScriptedHttpDevice m_http{false};
    // Stays 0 until start() has been called.
    quint16 m_port = 0;
};

} // namespace onviftest
