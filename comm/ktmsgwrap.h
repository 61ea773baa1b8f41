#pragma once

#include <QObject>
#include <QString>

class ktDevWrap;

// The worker of the parameter request thread: runs each request's vendor call
// (a get with a 4 MiB reply buffer) and hands the answer back to ktDevWrap.
class ktMsgWrap : public QObject
{
    Q_OBJECT
public:
    explicit ktMsgWrap(ktDevWrap *wrap);

public slots:
    void recvMsg(int vendorType, void *connection, int msgId, QString request, QObject *receiver);
    void recvSetMsg(int vendorType, void *connection, int msgId, QString header, QString data,
                    QObject *receiver);
    void recvSimpleMsg(int vendorType, void *connection, int command, int value, QObject *receiver);
    void recvSetSimpleMsg(int vendorType, void *connection, int command, int value, void *data,
                          int length, QObject *receiver);

private:
    ktDevWrap *m_wrap;
};
