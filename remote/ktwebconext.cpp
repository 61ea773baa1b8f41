#include "remote/ktwebconext.h"

#include "params/paramjson.h"
#include "remote/base64decodetostring.h"

#include <QJsonDocument>
#include <QMetaType>

#include <json/value.h>

ktWebConext::ktWebConext(QObject *parent)
    : QObject(parent)
{
    // Page messages travel to the host in queued signals too.
    qRegisterMetaType<QJsonObject>("QJsonObject");
}

void ktWebConext::sendToWeb(const Json::Value &value)
{
    const std::string text = paramjson::write(value);
    if (text.empty())
        return;
    m_lastSent = QString::fromStdString(text);
    emit sendToWebData(m_lastSent);
}

void ktWebConext::sendJson(const QJsonObject &object)
{
    m_lastSentObject = object;
    m_lastSent = QString::fromUtf8(QJsonDocument(object).toJson());
    emit sendJsonToWeb(m_lastSent);
}

void ktWebConext::recvJsonData(const QString &val)
{
    // Anything but a JSON object reaches the view as an empty object, which
    // carries no message number and is dropped there.
    const QJsonDocument document = QJsonDocument::fromJson(val.toUtf8());
    emit recvMsgJson(document.isObject() ? document.object() : QJsonObject());
}

void ktWebConext::recvMsgFromWeb(const QString &msg)
{
    m_lastReceived = msg;
    emit recvMsg(msg);
}

void ktWebConext::recvFromWebEncode(const QString &msg)
{
    // The text's length in characters never exceeds its UTF-8 bytes, so the
    // decoder stays inside them; characters outside the alphabet are skipped.
    const QByteArray bytes = msg.toUtf8();
    const std::string decoded = base64DecodeToString(bytes.constData(), msg.length());
    m_lastReceived = QString::fromUtf8(decoded.data(), static_cast<int>(decoded.size()));
    emit recvMsg(m_lastReceived);
}
