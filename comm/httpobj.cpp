#include "comm/httpobj.h"

#include <QAuthenticator>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

httpObj::httpObj(QObject *parent, DeviceIteminfo *device)
    : QObject(parent), m_Device(device), m_Manager(new QNetworkAccessManager(this)),
      m_Timer(new QTimer(this))
{
    m_Timer->setInterval(1000);
    connect(m_Timer, &QTimer::timeout, this, &httpObj::httpTimeout);
    connect(m_Manager, &QNetworkAccessManager::finished, this, &httpObj::networkResp);
    connect(m_Manager, &QNetworkAccessManager::authenticationRequired, this,
            &httpObj::authenticationReq);
}

httpObj::~httpObj() = default;

void httpObj::postJson(const QString &, const QJsonObject &, int, int, int) {}
void httpObj::postJsonWithParam(const QString &, const QJsonObject &, int, qlonglong, int, int) {}
void httpObj::postData(const QString &, const QByteArray &, int, int) {}
void httpObj::uploadFile(const QString &, const QByteArray &, const QString &, int, int) {}
void httpObj::setClock(const std::function<QDateTime()> &clock) { m_Clock = clock; }
void httpObj::networkResp(QNetworkReply *) {}
void httpObj::authenticationReq(QNetworkReply *, QAuthenticator *) {}
void httpObj::httpTimeout() {}
void httpObj::post(const QString &, const QByteArray &, int, int, int, qlonglong, int, const QString &) {}
void httpObj::watchCertificate(QNetworkReply *) {}
void httpObj::checkCertificate(QNetworkReply *) {}
void httpObj::acceptSelfSigned(QNetworkReply *, const QList<QSslError> &) {}
QDateTime httpObj::now() const { return QDateTime::currentDateTime(); }
