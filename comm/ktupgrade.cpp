/*
 * Asks a device whether it has a firmware upgrade, over HTTP or by an FTP remote test, and turns
 * the FTP result into the message kept for later. queryUpgradeInfo chooses the way and records it
 * with the vendor type and session; requestOnlineUpgrade relies on that record and does nothing
 * until a query has set the session. Offers do not come back as return values: they go to the
 * session object as receiver. Only the FTP way yields a context, which releaseContext gives back
 * to the device.
 */
#include "comm/ktupgrade.h"

#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "comm/devregistry.h"
#include "comm/devrequests.h"
#include "comm/ktdevparamwrap.h"
#include "comm/ktdevwrap.h"

#include <QJsonDocument>
#include <QJsonValue>

ktUpgrade::ktUpgrade(QObject *parent)
    : QObject(parent)
{
}

namespace KtUpgrade {

// The remote test of the FTP way: command 626 with an empty request.
RemoteTestContext *startFtpQuery(devBase *device, QObject *receiver)
{
    RemoteTestRequest request;
    request.command = 626;
    request.requestJson = QStringLiteral("{}");
    request.receiver = receiver;
    return device->remoteTest(&request);
}

// The simple request 890/615: the device answers with its upgrade offer.
void askForOffer(int vendorType, devBase *device, QObject *receiver)
{
    // instance() is null during program exit; the question is then dropped without an answer.
    if (ktDevWrap *wrap = ktDevWrap::instance())
        wrap->sendSimpleMsg(vendorType, device->connection(), 0, 615, receiver);
}

} // namespace KtUpgrade

void *ktUpgrade::queryUpgradeInfo(DeviceIteminfo *device)
{
    if (device == nullptr || device->m_ParamWrap == nullptr)
        return nullptr;
    // Recorded before the connection is checked, so requestOnlineUpgrade can work later even when
    // this call finds no device object and asks nothing.
    m_bAutoQuery = true;
    m_VendorType = device->FactoryType;
    m_Device = device;
    // Both ways need the device object, which a session only has once logged in.
    if (device->m_conn == nullptr)
        return nullptr;
    // HTTP wins when the device supports both ways. Null is returned although a question was sent,
    // so a caller can't read null as "not asked".
    if (device->m_ParamWrap->supportHttpUpgrade()) {
        m_bFtpWay = false;
        KtUpgrade::askForOffer(m_VendorType, device->m_conn, device);
        return nullptr;
    }
    if (device->m_ParamWrap->supportFtpUpgrade()) {
        m_bFtpWay = true;
        return KtUpgrade::startFtpQuery(device->m_conn, device);
    }
    // With neither way supported, m_bFtpWay keeps its earlier value.
    return nullptr;
}

void ktUpgrade::requestOnlineUpgrade(devBase *device, void **context)
{
    // The answer goes to the session of the last query.
    if (device == nullptr || m_Device == nullptr)
        return;
    QObject *receiver = m_Device;
    if (!m_bFtpWay) {
        KtUpgrade::askForOffer(m_VendorType, device, receiver);
        return;
    }
    // The old test is released before the new one starts and its pointer overwritten. It is
    // released through the device given here, so that has to be the one that started it.
    releaseContext(device, context);
    RemoteTestContext *started = KtUpgrade::startFtpQuery(device, receiver);
    if (context != nullptr)
        *context = started;
}

// *context is cleared after the release, so a second call does nothing.
void ktUpgrade::releaseContext(devBase *device, void **context)
{
    if (context == nullptr || *context == nullptr)
        return;
    if (device != nullptr)
        device->releaseRemoteTest(static_cast<RemoteTestContext *>(*context));
    *context = nullptr;
}

// For example {"status":1} becomes {"msgType":"getFtpUpgradeInfo","data":{"NewFtpUpgradeFile":1}}.
// A missing or non-numeric status counts as 0. When the text can't be parsed, m_LastFtpInfo keeps
// the previous message.
QJsonObject ktUpgrade::parseUpgradeInfo(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return QJsonObject();
    const QJsonValue status = document.object().value(QStringLiteral("status"));
    QJsonObject data;
    data.insert(QStringLiteral("NewFtpUpgradeFile"), status.isDouble() ? status.toInt() : 0);
    QJsonObject message;
    message.insert(QStringLiteral("msgType"), QStringLiteral("getFtpUpgradeInfo"));
    message.insert(QStringLiteral("data"), data);
    m_LastFtpInfo = message;
    return message;
}

// Reads what parseUpgradeInfo builds. An upgrade message without the number gives 0, which differs
// from the -1 of a foreign message.
int ktUpgrade::ftpUpgradeReason(const QJsonObject &message)
{
    if (message.value(QStringLiteral("msgType")).toString() != QLatin1String("getFtpUpgradeInfo"))
        return -1;
    return message.value(QStringLiteral("data")).toObject().value(QStringLiteral("NewFtpUpgradeFile")).toInt();
}
