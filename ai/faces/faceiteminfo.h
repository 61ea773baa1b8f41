#pragma once

#include "core/noticekind.h"

#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/widget_dialogbase.h"

#include <QElapsedTimer>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPointer>

#include <functional>

class DeviceIteminfo;
class FaceOperateObj;
class KTComparePicWidget;
class KTFacePicWidget;
class KTFileDialog;
class KTXPComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTimer;
class QWidget;

// One face or object snapshot with the person the device matched it to, and
// the editor of such a person. Hosted modally by a Dialog_Base; ends with 1
// after a successful add or modify, -1 from the exit buttons.
//
// Every request carries a MsgId whose page tag is unique to this dialog
// ("FaceItemInfo<n>"), and the dialog acts only on replies to requests it
// still has outstanding: a nested add or modify dialog of the same device
// never ends or refills the dialog it was opened from.
class FaceItemInfo : public Widget_DialogBase
{
    Q_OBJECT

public:
    enum Mode { ModifyMode = 0, AddMode = 1, ShowFaceMode = 2, ShowObjectMode = 3 };
    // Extra pictures taken from local files at once.
    static constexpr int MaxLocalPictures = 30;

    FaceItemInfo(int mode, DeviceIteminfo *device, QJsonObject snapshot, QWidget *parent = nullptr);
    ~FaceItemInfo() override;

    // Exactly one of these follows construction, by mode.
    void initShowInfo(bool matched);
    void initModifyInfo();
    void initAddInfo(int groupId);

    // Texts of the code tables; "Unknown" where the device could not tell.
    static QString captureTypeText(int type);
    static QString genderText(int gender);
    // Mask ("MouthMask") and glasses ("GlassesType") share one table.
    static QString wearText(int value);
    static QString expressionText(int expression);
    static QString policyText(int policy);
    static QString ageText(int age);
    // The age editor's pattern: two or three digits from 00 to 255.
    static QString agePattern();

    // Answers the nested dialogs (picture source, device picker, group
    // chooser, nested add or modify) in place of the operator; handed on to
    // nested FaceItemInfo dialogs. The content is alive while it runs.
    void setDialogRunner(const DialogRunner &runner) { m_runDialog = runner; }
    // Answers the local file dialog in place of the operator.
    void setFileChooser(const std::function<void(KTFileDialog &)> &chooser) { m_fileChooser = chooser; }

    int mode() const { return m_mode; }
    // This dialog's page tag: what its MsgIds carry before the first underscore.
    QString pageTag() const { return m_pageTag; }
    // Requests sent and not answered yet.
    int outstandingRequests() const;
    // How long a request over the face parameter session is waited for
    // (the HTTP route has its client's own time-out); 20 s by default.
    void setReplyGuardMs(int ms) { m_replyGuardMs = ms; }
    // The notices this dialog showed, oldest first.
    QStringList notices() const { return m_notices; }
    QString lastNotice() const { return m_notices.isEmpty() ? QString() : m_notices.last(); }
    QList<QJsonObject> extraFaces() const { return m_extraFaces; }
    QList<QJsonObject> faceRecords() const { return m_faceRecords; }
    KTComparePicWidget *pictureStrip() const { return m_WidgetImage; }
    KTFacePicWidget *matchedPicture() const { return m_LabMatchedPic; }
    KTFacePicWidget *snapPicture() const { return m_LabSnapPic; }
    KTFacePicWidget *backPicture() const { return m_LabBackPic; }
    // A widget of the form by its form name ("m_BtnOK", "m_LabGroup", ...);
    // the buttons, whose object name is the style sheet's "tablebtn", too.
    QWidget *formWidget(const QString &name) const;

public slots:
    void OnBtnOKClicked();
    void OnBtnModifyClicked();
    void OnBtnExitClicked();
    void OnBtnAddToClicked();
    void OnBtnRemoveClicked();
    void OnBtnAddImgClicked();
    void OnBtnBrowserClicked();
    void FaceItemInfoDialogSlot(QJsonObject reply, DeviceIteminfo *device);

private:
    void buildForm();
    void setTexts();
    QPushButton *makeButton(const char *name, QWidget *parent);
    QLabel *makeLabel(const char *name, QWidget *parent);
    QLineEdit *makeEdit(const char *name, QWidget *parent);

    void sendRequest(const QString &msgType, const QString &action, QJsonObject data, int index);
    void requestExtraFaces();
    void requestPersonRecord();
    void onRequestFailed();
    // Forgets one outstanding request of msgId; false when there was none.
    bool takeOutstanding(const QString &msgId);
    void onReplyGuard();
    void notify(const QString &text, NoticeKind kind);
    void fillPerson(const QJsonObject &record);
    void onExtraFacesAdded(const QJsonObject &data);
    void onExtraFacesRemoved();
    void showExtraFaces(const QJsonObject &data);
    void updateRemoveButton();

    // Runs content modally (or through the runner); whileAlive sees the
    // result while the content still lives; the content is freed after.
    int runNested(QWidget *content, const QString &title, const std::function<void(int)> &whileAlive = {});
    // Fills target (cleared first) from the picture source chooser; several:
    // the file dialog takes up to MaxLocalPictures files (the main picture
    // takes one).
    void choosePictures(QList<QJsonObject> &target, bool several);
    void chooseLocalPictures(QList<QJsonObject> &target, bool several);

    QJsonObject m_snapInfo;
    QPointer<DeviceIteminfo> m_device;
    QPointer<FaceOperateObj> m_hub;
    int m_mode = ShowFaceMode;
    QString m_pageTag;
    // MsgId -> requests of that MsgId still unanswered.
    QHash<QString, int> m_outstanding;
    bool m_nestedRunning = false;
    // Requests over the face parameter session: a dropped session answers
    // nothing and tells nobody, so they are given up after m_replyGuardMs.
    struct GuardedRequest {
        QString msgId;
        qint64 sentMs;
    };
    QList<GuardedRequest> m_guarded;
    QElapsedTimer m_clock;
    QTimer *m_replyGuard = nullptr;
    int m_replyGuardMs = 20000;
    QStringList m_notices;
    DialogRunner m_runDialog;
    std::function<void(KTFileDialog &)> m_fileChooser;

    QList<QJsonObject> m_extraFaces;
    QList<QJsonObject> m_mainPics;
    QList<QJsonObject> m_addPics;
    QList<QJsonObject> m_removePics;
    QList<QJsonObject> m_faceRecords;
    // Ids of the extra pictures in the removal request still unanswered.
    QList<qint64> m_removingIds;

    // Left panel: the snapshot.
    QWidget *m_LeftWidget = nullptr;
    QLabel *m_pSnapInfoLab = nullptr;
    QLabel *m_pSnapDevLab = nullptr;
    QLabel *m_LabSnapDev = nullptr;
    QLabel *m_pSnapChLab = nullptr;
    QLabel *m_LabSnapCh = nullptr;
    QLabel *m_pStartTimeLab = nullptr;
    QLabel *m_LabSnapStartTime = nullptr;
    QLabel *m_pEndTimeLab = nullptr;
    QLabel *m_LabSnapEndTime = nullptr;
    QLabel *m_pCapType = nullptr;
    QLabel *m_LabCapType = nullptr;
    QLabel *m_LabGender = nullptr;
    QLabel *m_LabSnapGender = nullptr;
    QLabel *m_AlarmPolicyLab = nullptr;
    QLabel *m_LabAlarmPolicy = nullptr;
    QLabel *m_LabAge = nullptr;
    QLabel *m_LabSnapAge = nullptr;
    QLabel *m_SimilarityLab = nullptr;
    QLabel *m_LabSimilarity = nullptr;
    QLabel *m_LabGlasses = nullptr;
    QLabel *m_LabSnapGlasses = nullptr;
    QLabel *m_LabMask = nullptr;
    QLabel *m_LabSnapMask = nullptr;
    QLabel *m_LabExpression = nullptr;
    QLabel *m_LabSnapExpression = nullptr;
    KTFacePicWidget *m_LabSnapPic = nullptr;
    KTFacePicWidget *m_LabBackPic = nullptr;
    QPushButton *m_BtnAddTo = nullptr;
    QPushButton *m_BtnExitAdd = nullptr;

    // Right panel: the person.
    QWidget *m_RightWidget = nullptr;
    QLabel *m_LabTitleTip = nullptr;
    QLabel *m_Labgrp = nullptr;
    QLabel *m_LabGroup = nullptr;
    QLabel *m_pNameLab = nullptr;
    QLineEdit *m_EdtName = nullptr;
    QLabel *m_pSexLab = nullptr;
    KTXPComboBox *m_ComSex = nullptr;
    QLabel *m_pAgeLab = nullptr;
    QLineEdit *m_EdtAge = nullptr;
    QLabel *m_pCountryLab = nullptr;
    QLineEdit *m_EdtCountry = nullptr;
    QLabel *m_pNationLab = nullptr;
    QLineEdit *m_EdtNation = nullptr;
    QLabel *m_pNativeLab = nullptr;
    QLineEdit *m_EdtNativePlace = nullptr;
    QLabel *m_pPhoneLab = nullptr;
    QLineEdit *m_EdtPhoneNum = nullptr;
    QLabel *m_pEmailLab = nullptr;
    QLineEdit *m_EdtEmail = nullptr;
    QLabel *m_pIDCodeLab = nullptr;
    QLineEdit *m_EdtIdCode = nullptr;
    QLabel *m_pOccuLab = nullptr;
    QLineEdit *m_EdtOccupation = nullptr;
    QLabel *m_pDomiLab = nullptr;
    QLineEdit *m_EdtDomicile = nullptr;
    QLabel *m_pRemarkLab = nullptr;
    QLineEdit *m_EdtRemark = nullptr;
    KTFacePicWidget *m_LabMatchedPic = nullptr;
    QPushButton *m_BtnBroswer = nullptr;
    QLabel *m_AddImgLab = nullptr;
    QPushButton *m_BtnAddImg = nullptr;
    QScrollArea *scrollArea = nullptr;
    KTComparePicWidget *m_WidgetImage = nullptr;
    QPushButton *m_BtnRemove = nullptr;
    QPushButton *m_BtnOK = nullptr;
    QPushButton *m_BtnModify = nullptr;
    QPushButton *m_BtnExitModify = nullptr;
};
