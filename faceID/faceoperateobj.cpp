#include "faceID/faceoperateobj.h"

#include "comm/deviceiteminfo.h"
#include "comm/devopcode.h"
#include "comm/httpobj.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "widgets/model_msghelper.h"

#include <QJsonDocument>

FaceOperateObj::FaceOperateObj(QObject *parent)
    : QObject(parent)
{
}

FaceOperateObj::~FaceOperateObj() = default;

void FaceOperateObj::getGroupConfig(DeviceIteminfo *device, QString MsgId, int index)
{
    if (device == nullptr)
        return;
    const QJsonObject data{{QStringLiteral("MsgId"), MsgId},
                           {QStringLiteral("TypeFlags"), 1},
                           {QStringLiteral("DefaultVal"), 0},
                           {QStringLiteral("WithInternal"), 0},
                           {QStringLiteral("SimpleInfo"), 0}};
    const QJsonObject request{{QStringLiteral("msgType"), QStringLiteral("AI_getGroupConfig")},
                              {QStringLiteral("data"), data}};
    if (device->m_IsHttps == 2) {
        OnOperateRsp(request, device);
        return;
    }
    if (device->m_httpObj != nullptr)
        device->m_httpObj->postJson(QStringLiteral("/API/AI/FDGroup/Get"), request, index, 20, -1);
}

void FaceOperateObj::OnOperateRsp(const QJsonObject &request, DeviceIteminfo *device)
{
    if (device == nullptr)
        return;
    const QByteArray text = QJsonDocument(request).toJson(QJsonDocument::Compact);
    device->sendFaceParamData(text.constData(), text.size());
}

void FaceOperateObj::handleHttpReply(QJsonObject reply, DeviceIteminfo *device, int res, bool checkFailure)
{
    m_CurDevice = device;
    const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
    const QString msgId = data.value(QStringLiteral("MsgId")).toString();
    if (checkFailure && msgId != QLatin1String("FDGroup_getInitGroupConfig_Zelvo")
        && (res != 0 || data.value(QStringLiteral("Result")).toInt() != 0)) {
        if (Model_MsgHelper *notices = Model_MsgHelper::instance())
            notices->showResultMessage(LanguageTable::text(1312), 0);
        emit Req_Failed();
    }
    // The face pages take their replies by the page name in the MsgId.
}

void FaceOperateObj::switchBroadcastReply(QJsonObject reply, DeviceIteminfo *device, int res, int index)
{
    if (index == 145)
        emit SwitchBroadcastInfo_Req(reply, device, res);
}

void FaceOperateObj::handleFaceReport(const char *data, QString name, DeviceIteminfo *user)
{
    const QJsonObject report = QJsonDocument::fromJson(QByteArray(data != nullptr ? data : "")).object();
    if (report.isEmpty())
        return;
    emit FaceAlarmReport(report, name, user);
}

void FaceOperateObj::customEvent(QEvent *event)
{
    if (static_cast<int>(event->type()) != DevOpCode::FaceParamSession)
        return;
    auto *message = static_cast<QDevDataEvent *>(event);
    const QJsonObject root =
        QJsonDocument::fromJson(QByteArray(message->data() != nullptr ? message->data() : "")).object();
    if (!root.isEmpty())
        emit FaceChannelMessage(root);
}
