#pragma once

#include "comm/devicewatch.h"
#include "core/noticekind.h"

#include "widgets/dialogs/modalwait.h"
#include "widgets/dialogs/widget_dialogbase.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

class DeviceIteminfo;
class KTApplyToDeviceDelegate;
class KTApplyToDeviceModel;
class QCheckBox;
class QHBoxLayout;
class QPushButton;
class QTableView;
class QVBoxLayout;
class WaitingDialog;

// Removes a set of faces from several AI devices at once. The shared
// apply-to-device list shows the face-capable devices, the opener's device
// ticked; OK sends one "AI_deleteFaces" to every ticked device that is
// logged in, marks its row, and waits behind a waiting dialog until every
// device answered, went away or let its time-out pass. The opener runs it in
// a Dialog_Base and fills faces before. Once every device took the deletion
// the dialog says so once and ends itself with 1; after a failure it stays
// open with each row's outcome, and OK asks again only the devices that have
// not deleted the faces yet.
class KTFaceConfigDeviceDialog : public Widget_DialogBase
{
    Q_OBJECT
public:
    static constexpr int DefaultWaitMs = 60000;
    static constexpr int RequestIndex = 105;
    // Each device's answer is waited for as long as its request may take.
    static constexpr int ReplyTimeoutMs = 20000;

    KTFaceConfigDeviceDialog(QWidget *parent, DeviceIteminfo *device);
    ~KTFaceConfigDeviceDialog() override;

    // The records to delete, as the opener's face table holds them; passed
    // on unchanged.
    QList<QJsonObject> faces;

    // The MsgId of this dialog's requests.
    static QString msgId();
    // The removal body for these records.
    static QJsonObject deleteBody(const QList<QJsonObject> &records);

    // The ticked rows' devices that can take the request: online rows whose
    // name a logged-in configured device has, walked in ascending device ID.
    QList<DeviceIteminfo *> checkedDevices() const;

    QTableView *tableView() const { return m_pViewDev; }
    QPushButton *okButton() const { return m_pBtnOk; }
    QCheckBox *headerCheckBox() const { return m_HeaderCheck; }
    WaitingDialog *waitDialog() const { return m_Wait.dialog(); }
    // Whether a device's answer is still awaited.
    bool awaitingAnswers() const;
    const QTimer *waitTimer() const { return m_Wait.timer(); }

    // --- Seams for tests; each defaults to the real service.
    void setWaitMs(int ms) { m_Wait.setTimeoutMs(ms); }
    // Runs the waiting dialog; the default runs it modally.
    using WaitRunner = ModalWait::Runner;
    void setWaitRunner(WaitRunner runner) { m_Wait.setRunner(std::move(runner)); }
    // The configured devices the dialog picks from (the equipment model's by
    // default); the list is refreshed from them.
    using DeviceSource = std::function<QList<DeviceIteminfo *>()>;
    void setDeviceSource(DeviceSource source);
    // Shows a notice by its UI text id (the toast service by default).
    using NoticeSink = std::function<void(int textId)>;
    void setNoticeSink(NoticeSink sink) { m_NoticeSink = std::move(sink); }

    // Row texts of the fixed wording.
    static QString deviceNotSupportedText() { return QStringLiteral("Device not supported"); }
    // The text of a ticked row that is not online: "Device offline" for a
    // face-capable device that is away, otherwise deviceNotSupportedText().
    QString offlineRowText(const QString &name) const;
    static QString deleteCompleteText() { return QStringLiteral("Delete complete"); }
    static QString deleteFailedText() { return QStringLiteral("Delete failed"); }

signals:
    // The state every row is to take: 0 unticked, 2 ticked.
    void headerViewStateChange(int state);

public slots:
    void OnBtnOkClick();
    void OnFaceConfigFaceReq(QJsonObject rootObj, QObject *object);
    void OnDeleteFaceFinish(int ret, DeviceIteminfo *dev);
    void headerCheckBoxRsp();
    void tableItemChangedRsp(int state);
    void stopWaitForDialg();

private:
    void setupUi();
    void refreshList();
    QList<DeviceIteminfo *> configuredDevices() const;
    void onHubRequestFailed();
    void onReplyWaitFailed(qulonglong deviceId, DeviceFailure failure);
    // Marks the rows still waiting on that device; false when none waited.
    bool markRows(const QString &deviceName, const QString &status);
    DeviceReplyWait *replyWaitFor(DeviceIteminfo *device);
    // Once no answer is awaited: the wait ends, and a deletion every device
    // took ends the dialog.
    void finishWhenAnswered();
    void showNotice(int textId, NoticeKind kind);
    void showNoticeText(int textId, const QString &text, NoticeKind kind);

    DeviceIteminfo *m_Device = nullptr;
    KTApplyToDeviceModel *m_Model = nullptr;
    KTApplyToDeviceDelegate *m_Delegate = nullptr;
    QCheckBox *m_HeaderCheck = nullptr;
    ModalWait m_Wait{DefaultWaitMs};
    DeviceSource m_DeviceSource;
    NoticeSink m_NoticeSink;
    // By device ID: the wait on each device's answer, the devices that have
    // deleted the faces, and those that failed since the last OK.
    QHash<qulonglong, DeviceReplyWait *> m_ReplyWaits;
    QSet<qulonglong> m_Deleted;
    QSet<qulonglong> m_Failed;

    QVBoxLayout *verticalLayout = nullptr;
    QTableView *m_pViewDev = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QPushButton *m_pBtnOk = nullptr;
};
