#pragma once

#include "comm/devicewatch.h"
#include "widgets/dialogs/modalwait.h"
#include "widgets/dialogs/waitingdialog.h"
#include "widgets/dialogs/widget_dialogbase.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QModelIndex>
#include <QPair>
#include <QPointer>
#include <QVariant>

class DeviceIteminfo;
class FaceOperateObj;
class QDateTime;
class KTSearchPicWidget;
class KTXPComboBox;
class KtDateTimeEdit;
class KtTreeView;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class SSToolButton;
class SelChannelWidget;
class ktChannelData;
class ktPicSelwidget;
class ktTreeModelProxy;

// The picker's page and day arithmetic, apart from its widgets.
namespace FacePickerPaging {
// Pages of pageSize records that hold total records; 0 for none.
int pageCount(qint64 total, int pageSize);
// The page number typed into the page edit (from 1), or 0 when the text is
// empty, not a decimal number or outside 1..maxPage.
qint64 typedPage(const QString &text, qint64 maxPage);
// The first record index of a 0-based page, in 64 bits: no page number
// wraps into the records.
qint64 firstIndexOf(qint64 page, int pageSize);
// The positions [first, first + pageSize) that lie inside a list of size
// records, as a first position and a count; count 0 beyond the last.
QPair<int, int> pageSlice(qint64 first, int pageSize, int size);
// The range one step of days later (forward) or earlier than start..end:
// later starts a second after the old end and ends days after it; earlier
// ends a second before the old start and starts days before it.
QPair<QDateTime, QDateTime> dayStep(const QDateTime &start, const QDateTime &end, int days, bool forward);
} // namespace FacePickerPaging

// Picks face pictures a device holds: its snapshots of a day or the faces of
// one of its groups, a page of 30 at a time. Hosted modally by a Dialog_Base;
// ends with 1 when the operator confirms a selection.
class SelDevFacePicDialog : public Widget_DialogBase
{
    Q_OBJECT

public:
    // Records per page, in requests and in page arithmetic.
    static constexpr int PageSize = 30;
    // The page edit takes page numbers up to this.
    static constexpr int MaxPageNumber = 666666666;
    // A request not answered within this closes the waiting dialog.
    static constexpr int WaitGuardMs = 15000;

    explicit SelDevFacePicDialog(DeviceIteminfo *device, QWidget *parent = nullptr);
    ~SelDevFacePicDialog() override;

    // Appends the records of the checked pictures, in display order.
    void selectedPictures(QList<QJsonObject> &pictures);

    // Sends the page request of the current item for that first record
    // index; false without a current item or its device. An index beyond
    // the last record asks for an empty page.
    bool requestPage(qint64 startIndex);

    // State for the owner and for checks.
    DeviceIteminfo *device() const;
    ktChannelData *currentItem() const;
    int pageCount() const { return m_pageCount; }
    int currentPage() const { return m_curPage; }
    bool isWaiting() const { return m_wait.isWaiting(); }
    WaitingDialog *waitingDialog() const { return m_wait.dialog(); }
    KTSearchPicWidget *searchPicWidget() const { return m_pSearchPic; }
    ktPicSelwidget *picSelWidget() const { return facePicWidget; }
    SelChannelWidget *channelPopup() const { return m_pChannelPopup; }
    KtTreeView *tree() const { return faceTree; }
    ktTreeModelProxy *treeProxy() const { return m_pProxy; }
    QList<QJsonObject> snapshotPageRecords() const { return m_snapPageRecords; }
    QList<QJsonObject> groupPageRecords() const { return m_grpPageRecords; }
    // The guard of the waiting dialog; WaitGuardMs unless changed.
    void setWaitGuardMs(int ms) { m_wait.setTimeoutMs(ms); }

public slots:
    void OnSearchBtnClick();
    void updatePageCountRsp(int total);
    void updatePicForPageRsp();
    void startWaitForDialg(QWidget *parent = nullptr);
    void stopWaitForDialg();
    void OnPageBtnClick();
    void setSelAllChkBoxStatus(int state);
    void updateGrpFacePicForPageRsp();
    void OnPrevDayBtnClick();
    void OnNextDayBtnClick();
    void OnNameEditTextChange(const QString &text);
    void doTreeItemClicked(const QModelIndex &index);
    void selPicObjSlot(int status, QJsonObject obj);
    void On_Req_Failed_Slot();
    // The device went or did not answer a request in time.
    void replyWaitFailed(DeviceFailure failure);
    void On_SelDevPicDialog_Req_Slot(QJsonObject obj);

    void parseObj_SearchSnapedFaces(QJsonObject obj);
    void parseObj_GetSnapedFaces(QJsonObject obj);
    void parseObj_GetSnapedFacesById(QJsonObject obj);
    void parseObj_SearchAddedFaces(QJsonObject obj);
    void parseObj_GetAddedFaces(QJsonObject obj);
    void parseObj_GetAddedFacesById(QJsonObject obj);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildLayout();
    void initWidgets();
    void wireSignals();
    void selectOpeningItem();
    void onTreeClicked(const QModelIndex &proxyIndex);
    void bindDevice(DeviceIteminfo *device);
    void showChannelPopup();
    void onSelectAllPageClicked();
    void onCancelClicked();
    void onOkClicked();
    void pageJumpTo(qint64 page);

    // The requests of the picker, each sent through the face route.
    bool send(const QString &msgType, const QString &action, const QJsonObject &data);
    void searchSnapedFaces();
    void searchAddedFaces(qint64 groupId);
    void getSnapedFaces(int total);
    void getAddedFaces(int total);
    void getSnapedFacesById(qint64 startIndex);
    void getAddedFacesById(qint64 startIndex);
    // The reply being handled comes from the current device's hub.
    bool replyFromCurrentDevice() const;

    QPointer<DeviceIteminfo> m_device;
    QPointer<ktChannelData> m_curItem;
    QPointer<FaceOperateObj> m_hub;
    // Sender of the reply being handled.
    QPointer<QObject> m_replyHub;
    // Requests sent and not answered yet, by MsgId.
    QHash<QString, int> m_outstanding;
    QList<qint64> m_addedFaceIds;
    QList<QVariant> m_snapUUIds;
    QList<QJsonObject> m_snapPageRecords;
    QList<QJsonObject> m_grpPageRecords;
    int m_pageCount = 0;
    int m_curPage = 0;
    ModalWait m_wait{WaitGuardMs};
    DeviceReplyWait m_replyWait;
    SelChannelWidget *m_pChannelPopup = nullptr;
    ktTreeModelProxy *m_pProxy = nullptr;

    KtTreeView *faceTree = nullptr;
    QStackedWidget *m_pRightStack = nullptr;
    QWidget *m_pGrpFacePage = nullptr;
    QLabel *m_pLabName = nullptr;
    QLineEdit *m_pEditName = nullptr;
    QWidget *m_pCaptureFacePage = nullptr;
    QLabel *m_pLabStartTime = nullptr;
    KtDateTimeEdit *m_pDateStart = nullptr;
    QLabel *m_pLabEndTime = nullptr;
    KtDateTimeEdit *m_pDateEnd = nullptr;
    QPushButton *m_pBtnSearch = nullptr;
    SSToolButton *m_pBtnPrevDay = nullptr;
    KTXPComboBox *m_pComDay = nullptr;
    SSToolButton *m_pBtnNextDay = nullptr;
    QPushButton *m_pBtnChannels = nullptr;
    KTSearchPicWidget *m_pSearchPic = nullptr;
    QFrame *m_pPageBtnFrame = nullptr;
    QCheckBox *m_pChkAllEx = nullptr;
    QCheckBox *m_pChkAll = nullptr;
    SSToolButton *m_pBtnFirst = nullptr;
    SSToolButton *m_pBtnPrev = nullptr;
    QLineEdit *m_pEditPage = nullptr;
    QLabel *m_pLabPage = nullptr;
    SSToolButton *m_pBtnNext = nullptr;
    SSToolButton *m_pBtnLast = nullptr;
    QFrame *m_pFrameBottom = nullptr;
    QLabel *m_pLabSelPic = nullptr;
    QCheckBox *m_pChkSelAll = nullptr;
    QPushButton *m_pBtnCancel = nullptr;
    QPushButton *m_pBtnOK = nullptr;
    ktPicSelwidget *facePicWidget = nullptr;
};
