#pragma once

#include "comm/devicewatch.h"
#include "core/noticekind.h"

#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/modalwait.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class DeviceIteminfo;
class KTEquipmentHeadView;
class KTPersonData;
class KTPersonManagementModel;
class KTPersonnelManagementDelegate;
class QComboBox;
class QPushButton;
class QTableView;

// The attendance personnel: the faces enrolled on one AI device, read from
// the device into the person model and shown with a check box per row. Each
// row can be modified or deleted on the device, and opens the person's
// manual corrections; checked rows export to a workbook.
class Attendance_PersonnelManagementWidget : public QWidget
{
    Q_OBJECT
public:
    // Replies of this page's requests come back under this index.
    static constexpr int RequestIndex = 101;
    static constexpr int WaitMs = 60000;

    explicit Attendance_PersonnelManagementWidget(QWidget *parent = nullptr);
    ~Attendance_PersonnelManagementWidget() override;

    // Shows the device and loads its faces unless the person model holds
    // them already.
    void requestDeviceFaces(DeviceIteminfo *device);
    void requestFacesById(const QJsonArray &ids);
    void requestFaceById(int faceId);
    void showWaitDialog(QWidget *parent);

    // The device the page talks to; null before one was used or once deleted.
    DeviceIteminfo *device() const { return currentDevice.data(); }
    QComboBox *deviceList() const { return comDevList; }
    QTableView *table() const { return PersonTable; }
    KTEquipmentHeadView *headerView() const { return m_headerView; }
    KTPersonnelManagementDelegate *delegate() const { return m_delegate; }
    bool isWaiting() const { return m_wait.isWaiting(); }

    // The file a workbook goes to: the chosen name cut before its first dot,
    // then ".xlsx"; the folders keep their dots.
    static QString exportPath(const QString &chosen);
    // The width of columns 3 to 8 for a table this wide.
    static int columnShare(int tableWidth, int sections);

    // In place of the operator (tests): nested dialogs, the save chooser,
    // the modal run of the wait, its longest wait, notices, and the devices
    // (by default the equipment model's).
    void setDialogRunner(const DialogRunner &runner) { m_runDialog = runner; }
    void setSavePathChooser(const std::function<QString()> &chooser) { m_savePathChooser = chooser; }
    void setWaitRunner(const ModalWait::Runner &runner) { m_wait.setRunner(runner); }
    void setWaitTimeoutMs(int ms) { m_wait.setTimeoutMs(ms); }
    void setNoticeSink(const std::function<void(const QString &)> &sink) { m_noticeSink = sink; }
    void setDeviceSource(const std::function<QList<DeviceIteminfo *>()> &source) { m_deviceSource = source; }

public slots:
    void RecvDevFaceInfo();
    void exportFaceInfo();
    void updataDevLogin();
    void OnSwitchDevslot(int index);
    void ModifyInfo(int row);
    void FillCheckSetting(int row);
    void deleteInfo(int row);
    void Personnel_rspSlot(QJsonObject obj);
    void ParsePersonnelObj_GetAddedFacesId(QJsonObject subObj);
    void ParsePersonnelObj_GetAddedFacesById(QJsonObject subObj);
    void ParsePersonnelObj_GetAddedFaceById(QJsonObject subObj);
    void ParsePersonnelObj_RemoveFace(QJsonObject subObj);
    void stopWaitForDialg();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setupUi();
    void fillDeviceList();
    QList<DeviceIteminfo *> devices() const;
    DeviceIteminfo *deviceById(quint64 id) const;
    void listenTo(DeviceIteminfo *device);
    bool sendFaceIdsRequest(DeviceIteminfo *device);
    bool sendFaceRequest(DeviceIteminfo *device, const QString &msgType, const QString &msgId,
                         const QJsonObject &data, bool versioned);
    // The row's person, only while it belongs to the device the page talks to.
    KTPersonData *personOfRow(int row) const;
    bool modelHoldsFacesOf(const DeviceIteminfo *device) const;
    void notify(const QString &text, NoticeKind kind);
    QString chooseSavePath();
    // The device went or did not answer the request the page waits for.
    void replyWaitFailed(DeviceFailure failure);

    QComboBox *comDevList = nullptr;
    QPushButton *btnObtain = nullptr;
    QPushButton *btnExport = nullptr;
    QTableView *PersonTable = nullptr;

    KTPersonManagementModel *model = nullptr;
    KTEquipmentHeadView *m_headerView = nullptr;
    KTPersonnelManagementDelegate *m_delegate = nullptr;
    QJsonArray faceIds;
    QPointer<DeviceIteminfo> currentDevice;
    ModalWait m_wait{WaitMs};
    // The device's answer to the request the dialog waits for.
    DeviceReplyWait m_replyWait;
    quint64 chosenDeviceId = 0;

    DialogRunner m_runDialog;
    std::function<QString()> m_savePathChooser;
    std::function<void(const QString &)> m_noticeSink;
    std::function<QList<DeviceIteminfo *>()> m_deviceSource;
};
