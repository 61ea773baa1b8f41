#pragma once

// Hand-written SOAP requests to devsim's ONVIF camera and readers of its
// answers, shared by the ONVIF tests of devsim: the envelope (with the
// prefixes of every service), the UsernameToken, the fault's subcode.
#include <QByteArray>
#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

inline constexpr char kPassword[] = "Onvif-2024!";

inline constexpr char kRequest[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<s:Envelope xmlns:s="http://www.w3.org/2003/05/soap-envelope" xmlns:tds="http://www.onvif.org/ver10/device/wsdl" xmlns:trt="http://www.onvif.org/ver10/media/wsdl" xmlns:tt="http://www.onvif.org/ver10/schema" xmlns:tptz="http://www.onvif.org/ver20/ptz/wsdl" xmlns:timg="http://www.onvif.org/ver20/imaging/wsdl" xmlns:tev="http://www.onvif.org/ver10/events/wsdl" xmlns:wsnt="http://docs.oasis-open.org/wsn/b-2" xmlns:wsa="http://www.w3.org/2005/08/addressing">
<s:Header>%1</s:Header>
<s:Body>%2</s:Body>
</s:Envelope>)";

inline constexpr char kSecurity[] = R"(<wsse:Security s:mustUnderstand="1" xmlns:wsse="http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd" xmlns:wsu="http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd">
<wsse:UsernameToken>
<wsse:Username>%1</wsse:Username>
<wsse:Password Type="http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-username-token-profile-1.0#%2">%3</wsse:Password>
<wsse:Nonce EncodingType="http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-soap-message-security-1.0#Base64Binary">%4</wsse:Nonce>
<wsu:Created>%5</wsu:Created>
</wsse:UsernameToken>
</wsse:Security>)";

inline constexpr char kDeviceNs[] = "http://www.onvif.org/ver10/device/wsdl";

struct Token
{
    QString user = QStringLiteral("admin");
    QString password = QString::fromLatin1(kPassword);
    QDateTime created = QDateTime::currentDateTimeUtc();
    QByteArray nonce;          // empty: a fresh one
    bool plainText = false;    // PasswordText instead of the digest
};

inline QByteArray freshNonce()
{
    static quint32 counter = 0;
    return QCryptographicHash::hash(QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + '/'
                                        + QByteArray::number(++counter),
                                    QCryptographicHash::Sha1)
        .left(16);
}

inline QString security(Token token)
{
    if (token.nonce.isEmpty())
        token.nonce = freshNonce();
    const QString created = token.created.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
    const QString password = token.plainText
        ? token.password
        : QString::fromLatin1(QCryptographicHash::hash(token.nonce + created.toUtf8() + token.password.toUtf8(),
                                                       QCryptographicHash::Sha1)
                                  .toBase64());
    return QString::fromLatin1(kSecurity)
        .arg(token.user.toHtmlEscaped(), token.plainText ? QStringLiteral("PasswordText") : QStringLiteral("PasswordDigest"),
             password.toHtmlEscaped(), QString::fromLatin1(token.nonce.toBase64()), created);
}

inline QByteArray request(const QString &body, const QString &header = QString())
{
    return QString::fromLatin1(kRequest).arg(header, body).toUtf8();
}

inline QByteArray soapPost(const QByteArray &path, const QByteArray &body, const QByteArray &extraHeaders = {})
{
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/soap+xml; charset=utf-8\r\n"
        + "Content-Length: " + QByteArray::number(body.size()) + "\r\n" + extraHeaders + "\r\n" + body;
}

// Every text of the elements with that local name (and namespace, when given).
inline QStringList valuesOf(const QByteArray &xml, const QString &name, const QString &ns = QString())
{
    QStringList values;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == name && (ns.isEmpty() || reader.namespaceUri() == ns))
            values.append(reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed());
    }
    return values;
}

inline QString valueOf(const QByteArray &xml, const QString &name)
{
    return valuesOf(xml, name).value(0);
}

// The fault's subcode ("ter:NotAuthorized"), empty when the answer is no fault.
inline QString faultSubcode(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    bool inSubcode = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("Subcode"))
            inSubcode = true;
        else if (inSubcode && reader.isStartElement() && reader.name() == QLatin1String("Value"))
            return reader.readElementText().trimmed();
    }
    return QString();
}

inline QDateTime utcOf(const QByteArray &dateTimeAnswer)
{
    QXmlStreamReader reader(dateTimeAnswer);
    while (!reader.atEnd() && !(reader.readNext() == QXmlStreamReader::StartElement
                                && reader.name() == QLatin1String("UTCDateTime"))) {
    }
    int fields[6] = {-1, -1, -1, -1, -1, -1};
    const QStringList names{"Year", "Month", "Day", "Hour", "Minute", "Second"};
    while (!reader.atEnd() && !(reader.readNext() == QXmlStreamReader::EndElement
                                && reader.name() == QLatin1String("UTCDateTime"))) {
        const int index = reader.isStartElement() ? names.indexOf(reader.name().toString()) : -1;
        if (index >= 0)
            fields[index] = reader.readElementText().toInt();
    }
    return QDateTime(QDate(fields[0], fields[1], fields[2]), QTime(fields[3], fields[4], fields[5]), Qt::UTC);
}

