#pragma once

#include "core/noticekind.h"

#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/modalwait.h"
#include "widgets/dialogs/widget_dialogbase.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>

#include <functional>

class DeviceIteminfo;
class KTApplyToDeviceDelegate;
class KTApplyToDeviceModel;
class KTFacePicWidget;
class KTFileDialog;
class KTXPComboBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class WaitingDialog;
class ktPicSelwidget;

// The form in which the operator enrols one person in a device's face
// library or edits an enrolled person: group, personal details, head picture,
// extra pictures and the devices the face is also written to. Hosted in a
// Dialog_Base; in attendance mode it ends itself after the device answered.
//
// Saving walks the ticked online devices of the shared apply-to-device list:
// the dialog's own device gets a modify in modify mode, every other device an
// add; a device without the chosen group gets that group created first and
// the face under the group's new id.
class KTFaceConfigAddFaceDialog : public Widget_DialogBase
{
    Q_OBJECT

public:
    static constexpr int DefaultWaitMs = 60000;
    // Replies of the face requests come back under this index.
    static constexpr int RequestIndex = 106;

    KTFaceConfigAddFaceDialog(QWidget *parent, DeviceIteminfo *device);
    ~KTFaceConfigAddFaceDialog() override;

    // -1 after construction, 0 add, 1 modify; set by the opener.
    int mode = -1;

    void setAttendanceMode();
    bool isAttendanceMode() const { return m_attendance; }
    // Fills the form from an enrolled face and asks its device for the
    // person's extra pictures.
    void loadFaceRecord(const QJsonObject &face);
    // The last face record sent to a device; empty before.
    QJsonObject faceInfo() const { return m_faceInfo; }

    // The online devices named by the ticked online rows, in ascending id
    // order, one per name (the lowest id of a name).
    QList<DeviceIteminfo *> selectedDevices() const;
    // Id of the first group of device (ascending Id) of that name; -1 when none.
    static qint64 findGroupIdByName(const DeviceIteminfo *device, const QString &name);
    void sendFaceToDevice(DeviceIteminfo *device, qint64 groupId);
    void sendAddGroup(DeviceIteminfo *device);

    // In place of the operator and the wall clock (tests): nested choosers,
    // the local file dialog, the modal run of the waiting dialog (it may
    // return at once: the wait lasts until stopped), its longest wait, and
    // the configured devices (by default the equipment model's).
    void setDialogRunner(const DialogRunner &runner) { m_runDialog = runner; }
    void setFileChooser(const std::function<void(KTFileDialog &)> &chooser) { m_fileChooser = chooser; }
    void setWaitRunner(const ModalWait::Runner &runner) { m_wait.setRunner(runner); }
    void setWaitTimeoutMs(int ms) { m_wait.setTimeoutMs(ms); }
    void setDeviceSource(const std::function<QList<DeviceIteminfo *>()> &source) { m_deviceSource = source; }

    bool isWaiting() const { return m_wait.isWaiting(); }
    QList<QJsonObject> extraFaces() const { return m_extraFaces; }
    ktPicSelwidget *pictureStrip() const { return m_pAddPicEditPage; }
    KTFacePicWidget *headPicture() const { return m_PicWidEditPage; }
    QCheckBox *headerCheckBox() const { return m_headerBox; }

signals:
    void headerViewStateChange(int state);

public slots:
    void OnSearchFail();
    void OnAddPinFinish();
    void OnDelPicFinish();
    void OngetExtraFinish(QJsonObject obj);
    void OnBtnSaveClick();
    void stopWaitForDialg();
    void headerCheckBoxRsp();
    void OnBtnChangeHeadClick();
    void OnAddFaceFinish(int ret, DeviceIteminfo *dev);
    void OnAddGroupFinish(QJsonObject subObj, DeviceIteminfo *curDev);
    void tableItemChangedRsp(int state);
    void OnFaceConfigFaceReq(QJsonObject rootObj, QObject *object);
    void FaceConfigAddFaceDialogSlot(QJsonObject obj, DeviceIteminfo *dev);

private:
    void setupUi();
    void initDialog();
    void listenTo(DeviceIteminfo *device);
    void send(DeviceIteminfo *device, const QString &msgType, const QString &msgId, const QJsonObject &data);
    void startWait();
    void faceReply(const QJsonObject &data, DeviceIteminfo *dev);
    int runNested(QWidget *content, const QString &title, const std::function<void(int)> &whileAlive = {});
    QJsonObject getLocalImage();
    bool getCaptureImage(QJsonObject &picture);
    void notify(int textId, NoticeKind kind);

    bool m_attendance = false;
    QJsonObject m_faceInfo;
    QCheckBox *m_headerBox = nullptr;
    QJsonObject m_loadedFace;
    QJsonObject m_newPicture;
    ModalWait m_wait{DefaultWaitMs};
    QPointer<DeviceIteminfo> m_device;
    QList<QJsonObject> m_extraFaces;
    KTApplyToDeviceModel *m_applyModel = nullptr;
    KTApplyToDeviceDelegate *m_applyDelegate = nullptr;

    DialogRunner m_runDialog;
    std::function<void(KTFileDialog &)> m_fileChooser;
    std::function<QList<DeviceIteminfo *>()> m_deviceSource;

    // The form.
    QLabel *m_pLabAddGroup = nullptr;
    KTXPComboBox *m_pComboxGroup = nullptr;
    QWidget *m_EditPageWidget = nullptr;
    QLineEdit *m_pLineNameEditPage = nullptr;
    KTXPComboBox *m_pComboSexEditPage = nullptr;
    QLineEdit *m_pLineAgeEditPage = nullptr;
    QLineEdit *m_pLineCountryEditPage = nullptr;
    QLineEdit *m_pLineNationalityEditPage = nullptr;
    QLineEdit *m_pLineNativePlaceEditPage = nullptr;
    QLineEdit *m_pLineIdCodeEditPage = nullptr;
    QLineEdit *m_pLineOccupationEditPage = nullptr;
    QLineEdit *m_pLinePhoneNumEditPage = nullptr;
    QLineEdit *m_pLineEmailEditPage = nullptr;
    QLineEdit *m_pLineResidenceEditPage = nullptr;
    QLineEdit *m_pLineRemarkEditPage = nullptr;
    KTFacePicWidget *m_PicWidEditPage = nullptr;
    QPushButton *m_pBtnChangeHead = nullptr;
    QLabel *m_pLabAdditionalEditPage = nullptr;
    ktPicSelwidget *m_pAddPicEditPage = nullptr;
    QLabel *m_pLabApply = nullptr;
    QTableView *m_pTableDev = nullptr;
    QPushButton *m_pBtnSaveEditPage = nullptr;
};
