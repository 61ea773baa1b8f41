#pragma once

#include "ai/visitors/repeatvisitorrecord.h"
#include "comm/devicewatch.h"
#include "widgets/dialogs/modalwait.h"
#include "widgets/dialogs/widget_dialogbase.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>

#include <functional>

class DeviceIteminfo;
class KTFaceDevBtn;
class KTFacePicWidget;
class KTFileDialog;
class KTXPComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class ktChannelData;
class ktPicSelwidget;

// The details of one repeat visitor: the representative snapshot and, for a
// visitor tied to an enrolled face, that person's record, head picture and
// extra pictures, with an edit page that modifies the person on the device. A
// stranger is enrolled into a chosen face group from here.
class KTRepeatVisitorsDetailInfomation : public Widget_DialogBase
{
    Q_OBJECT

public:
    static constexpr int WaitTimeoutMs = 60000;

    explicit KTRepeatVisitorsDetailInfomation(QWidget *parent = nullptr);
    ~KTRepeatVisitorsDetailInfomation() override;

    bool m_bMatched = false;

    // The dialog shares the visitor with the page's results, so the record
    // outlives a new search that starts meanwhile.
    void setVisitorInfo(const KTRepeatVisitorsPtr &visitor, DeviceIteminfo *device, bool matched);

    // Tests: in place of the operator for the nested dialogs (content, title
    // -> result), the file chooser, and the modal run of the waiting dialog.
    using DialogRunner = std::function<int(QWidget *content, const QString &title)>;
    void setDialogRunner(DialogRunner runner) { m_dialogRunner = std::move(runner); }
    void setFileChooser(std::function<void(KTFileDialog &)> chooser) { m_fileChooser = std::move(chooser); }
    void setWaitRunner(const ModalWait::Runner &runner) { m_wait.setRunner(runner); }
    void setWaitTimeoutMs(int ms) { m_wait.setTimeoutMs(ms); }
    bool isWaiting() const { return m_wait.isWaiting(); }
    const ModalWait &modalWait() const { return m_wait; }

    KTRepeatVisitorsObj *visitor() const { return m_visitor.data(); }
    QJsonObject faceInfo() const { return m_faceInfo; }
    QList<QJsonObject> extraFaces() const { return m_extraFaces; }
    int mode() const { return m_mode; }
    qint64 groupId() const { return m_GrpId; }
    QLineEdit *lineEdit(const QString &objectName) const;
    KTXPComboBox *sexCombo() const { return m_pComboSexEditPage; }
    KTFacePicWidget *editHeadPicture() const { return m_PicWidEditPage; }
    KTFacePicWidget *matchedPicture() const { return m_PicMatched; }
    QPushButton *saveButton() const { return m_pBtnSaveEditPage; }
    QPushButton *changeHeadButton() const { return m_pBtnChangeHead; }
    QPushButton *enrolButton() const { return m_pBtnModifyStrangerPage; }
    QStackedWidget *pages() const { return m_StackDetailAndEdit; }
    QStackedWidget *matchedOrStranger() const { return m_StackMatchedAndSnaped; }
    KTFaceDevBtn *detailTab() const { return m_DetailPage; }
    KTFaceDevBtn *editTab() const { return m_EditPage; }
    ktPicSelwidget *extraStrip() const { return m_AddPic; }
    ktPicSelwidget *extraEditStrip() const { return m_pAddPicEditPage; }

public slots:
    void closeDialogSlot();
    void stopWaitForDialg();
    void OnBtnSaveClick();
    void OnDetailPageClick();
    void OnEditPageClick();
    void OnBtnChangeHeadClick();
    void OnAddPinFinish();
    void OnDelPicFinish();
    void OnBtnModifyStrangerClick();
    void On_Req_Failed_Slot();
    // The device went or did not answer the add or modify in time.
    void replyWaitFailed(DeviceFailure failure);
    void RepeatVisitor_rspSlot(QJsonObject obj);

signals:
    void SaveFinshed(KTRepeatVisitorsObj *obj);

private:
    void buildForm();
    void initUi();
    void showSnapInfo(const QJsonObject &snap);
    void showPersonInfo(const QJsonObject &face);
    ktChannelData *findSnapChannel(const QJsonObject &snap) const;
    void requestExtraFaces(KTRepeatVisitorsObj *visitor);
    void addStrangerFace();
    void onAddFacesReply(const QJsonObject &data);
    void onModifyFacesReply(const QJsonObject &data);
    void onExtraFacesReply(const QJsonObject &data);
    bool pickHeadFromLocalFile(QList<QJsonObject> &out);
    bool pickHeadFromSnapedFaces(QList<QJsonObject> &out);
    void startWaitForDialg(QWidget *parent);
    bool send(const QString &msgType, const QString &msgId, const QJsonObject &data);
    int runDialog(QWidget *content, const QString &title);
    void showExtraStrips();

    qint64 m_GrpId = -1;
    int m_mode = -1;
    ModalWait m_wait{WaitTimeoutMs};
    DeviceReplyWait m_replyWait;
    // The one add or modify waiting for its reply.
    QString m_outstanding;
    QJsonObject m_faceInfo;
    QJsonObject m_snapInfo;
    // The head picture chosen and not yet saved.
    QString m_newHead;
    QList<QJsonObject> m_extraFaces;
    QPointer<DeviceIteminfo> m_device;
    QPointer<QObject> m_hub;
    KTRepeatVisitorsPtr m_visitor;
    DialogRunner m_dialogRunner;
    std::function<void(KTFileDialog &)> m_fileChooser;

    KTFaceDevBtn *m_DetailPage = nullptr;
    KTFaceDevBtn *m_EditPage = nullptr;
    QStackedWidget *m_StackDetailAndEdit = nullptr;
    QStackedWidget *m_StackMatchedAndSnaped = nullptr;
    KTFacePicWidget *m_PicSnaped = nullptr;
    KTFacePicWidget *m_PicSnapedBody = nullptr;
    KTFacePicWidget *m_PicMatched = nullptr;
    KTFacePicWidget *m_PicSnapedStrangerPage = nullptr;
    KTFacePicWidget *m_PicSnapedBodyStrangerPage = nullptr;
    KTFacePicWidget *m_PicWidEditPage = nullptr;
    ktPicSelwidget *m_AddPic = nullptr;
    ktPicSelwidget *m_pAddPicEditPage = nullptr;
    QPushButton *m_pBtnModifyStrangerPage = nullptr;
    QPushButton *m_pBtnChangeHead = nullptr;
    QPushButton *m_pBtnSaveEditPage = nullptr;
    KTXPComboBox *m_pComboSexEditPage = nullptr;
    QLineEdit *m_pLineAgeEditPage = nullptr;
    QLineEdit *m_pLineSex = nullptr;
};
