#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QTimer;

class SdkSession;
class SimDevice;

// The face channels of one simulated device: the links on which it pushes
// face reports and those on which it answers face parameter messages, what
// those messages were (secrets masked) and the answer a test scripted. Lives
// as a child of its device, made on first use.
class FaceChannels : public QObject
{
public:
    static FaceChannels *of(SimDevice *device);

    void addChannel(SdkSession *session, bool reports);
    int reportChannelCount() const;
    int paramChannelCount() const;

    // Sends one face report (head and bytes) to every report channel; how
    // many took it.
    int pushReport(quint8 kind, quint8 version, const QByteArray &bytes);

    // A message of a parameter channel: logged, then answered from the
    // device's AI store (or with the scripted answer, or a scripted fault).
    void takeParamMessage(SdkSession *session, const QByteArray &text);

    // The control commands face_report, face_param_log, face_param_reply and
    // face_param.
    static QJsonObject runCommand(SimDevice *device, const QString &name, const QJsonObject &command);

    // A snapshot report (kind 0) of faces faces and objects other objects,
    // each with pictures drawn here, and a background picture when asked;
    // version 2 to 5 shapes which blocks items carry. pictures gets the
    // pictures' bytes as base64, by item: {"faces": [{"picture1", "picture2",
    // "feature"}], "objects": [{"picture1"}], "background"}.
    static QByteArray buildSnapshotReport(int faces, int objects, bool background, int version,
                                          const QString &deviceName, qint64 startSeconds, QJsonObject *pictures);

private:
    explicit FaceChannels(SimDevice *device);
    QList<SdkSession *> openChannels(bool reports) const;

    QByteArray answerParamMessage(const QByteArray &text, bool &silent);
    void sendParamAnswer(SdkSession *session, const QByteArray &answer);
    QJsonObject pushStoreRecords(const QJsonObject &request);

    // What the next parameter messages meet instead of their answer.
    enum class ParamFault { None, Drop, NonJson, Delay };

    QList<QPointer<SdkSession>> m_reportChannels;
    QList<QPointer<SdkSession>> m_paramChannels;
    QJsonArray m_paramLog;
    QByteArray m_paramReply;        // scripted: answers every message in place of the store
    bool m_paramReplyScripted = false;
    ParamFault m_paramFault = ParamFault::None;
    int m_paramFaultCount = 0;      // messages it still applies to; 0 every message
    int m_paramDelayMs = 0;
    // Delayed answers not sent yet, oldest first; each has its timer.
    struct HeldAnswer
    {
        QPointer<SdkSession> session;
        QByteArray answer;
        QTimer *timer = nullptr;
    };
    QList<HeldAnswer> m_heldAnswers;
    void sendHeldAnswer(QTimer *timer);
};
