#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

class DeviceIteminfo;

// Sends the AI JSON operations to devices and routes their replies and pushed reports.
class FaceOperateObj : public QObject
{
    Q_OBJECT
public:
    explicit FaceOperateObj(QObject *parent = nullptr);
    ~FaceOperateObj() override;

    // Reads the device's face-group configuration: over its HTTP API with
    // the given reply index, else over the device object's face channel.
    void getGroupConfig(DeviceIteminfo *device, QString MsgId, int index);
    // Sends a face request over the device's face channel.
    void OnOperateRsp(const QJsonObject &request, DeviceIteminfo *device);
    // A reply of a face request; with checkFailure a failed reply is shown
    // and reported as Req_Failed.
    void handleHttpReply(QJsonObject reply, DeviceIteminfo *device, int res, bool checkFailure);
    void switchBroadcastReply(QJsonObject reply, DeviceIteminfo *device, int res, int index);
    // A face alarm report of a device (JSON text); name is the report's name.
    void handleFaceReport(const char *data, QString name, DeviceIteminfo *user);

    DeviceIteminfo *currentDevice() const { return m_CurDevice; }

signals:
    void Req_Failed();
    void FaceAlarmReport(QJsonObject report, QString name, DeviceIteminfo *device);
    // A face-channel message a session delivered to this object.
    void FaceChannelMessage(QJsonObject message);
    void SwitchBroadcastInfo_Req(QJsonObject obj, DeviceIteminfo *dev, int res);

protected:
    // Face-channel messages (event 1034) that sessions deliver at once.
    void customEvent(QEvent *event) override;

private:
    DeviceIteminfo *m_CurDevice = nullptr;
};
