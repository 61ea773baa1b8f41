#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

namespace Json {
class Value;
}

// The bridge object the built-in device pages see on the web channel under
// the name "ktWebConext": JSON texts from the pages to the program through
// its slots, and from the program to the pages through its signals.
class ktWebConext : public QObject
{
    Q_OBJECT
public:
    explicit ktWebConext(QObject *parent = nullptr);

    // A message for the page's main handler: the value as one line of JSON.
    void sendToWeb(const Json::Value &value);
    // An event for the page's event handler, as indented JSON text.
    void sendJson(const QJsonObject &object);

    QString lastSentText() const { return m_lastSent; }
    QString lastReceivedText() const { return m_lastReceived; }
    QJsonObject lastSentObject() const { return m_lastSentObject; }

public slots:
    void recvJsonData(const QString &val);
    void recvMsgFromWeb(const QString &msg);
    void recvFromWebEncode(const QString &msg);

signals:
    void sendToWebData(const QString &msg);
    void sendJsonToWeb(const QString &val);
    // The pages connect to it; the program has nothing to send through it.
    void sendToWebDataEncode(const QString &msg);
    void recvMsg(const QString &msg);
    void recvMsgJson(const QJsonObject &val);

private:
    QString m_lastSent;
    QString m_lastReceived;
    QJsonObject m_lastSentObject;
};
