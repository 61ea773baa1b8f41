#pragma once

#include "comm/devicewatch.h"
#include "widgets/dialogs/modalwait.h"
#include "widgets/dialogs/widget_dialogbase.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QVariant>

#include <functional>

class DeviceIteminfo;
class KTSearchPicWidget;
class KtDateTimeEdit;
class QCheckBox;
class QComboBox;
class SelChannelWidget;
class QLabel;
class QLineEdit;
class QPushButton;
class SSToolButton;
class WaitingDialog;
class ktPicSelwidget;

// Picks snapped faces of one AI device: searches the snapshots of a time
// range (today by default), optionally against the checked target faces,
// shows them ten to a page and lets the operator tick pictures. OK ends the
// hosting Dialog_Base with 1, Cancel with -1; after 1 the opener reads the
// ticked records with getSelectedFaces.
class KTRepeatSelSnapedFacePicDialog : public Widget_DialogBase
{
    Q_OBJECT

public:
    static constexpr int PicturesPerPage = 10;
    static constexpr int RecordsPerRequest = 200;
    // A wait that gets neither reply nor failure ends after this.
    static constexpr int DefaultWaitMs = 15000;

    KTRepeatSelSnapedFacePicDialog(DeviceIteminfo *dev, QWidget *parent = nullptr);
    ~KTRepeatSelSnapedFacePicDialog() override;

    // 1: a single picture (a click ticks that picture alone; OK refuses more
    // than one); any other value: several. Set by the opener before showing.
    int m_selectMode = 0;

    // Shows the face the search is for, ticked, in the target strip.
    void setTargetFace(const QJsonObject &face);
    void setSelectAllVisible(bool visible);
    // Appends the ticked records of the page shown.
    void getSelectedFaces(QList<QJsonObject> &out) const;

    // In place of the modal run of the waiting dialog (tests; it may return
    // at once: the wait lasts until stopped). And the longest wait.
    void setWaitRunner(const ModalWait::Runner &runner) { m_wait.setRunner(runner); }
    void setWaitTimeoutMs(int ms) { m_wait.setTimeoutMs(ms); }

    QList<QJsonObject> records() const { return m_records; }
    QList<QJsonObject> compareFaces() const { return m_compareFaces; }
    // The request this dialog waits for (empty when none): replies of other
    // pages and of an earlier search are not ours.
    QString outstandingMsgId() const { return m_outstanding; }
    // Tests and the opener's own road: requests go here instead of to the device.
    using RequestSink = std::function<void(const QJsonObject &request)>;
    void setRequestSink(RequestSink sink) { m_sink = std::move(sink); }
    SelChannelWidget *channelPopup() const { return m_channels; }
    QComboBox *dayRangeBox() const { return m_pComBoxDaySearch; }
    KtDateTimeEdit *startEdit() const { return m_pDateStart; }
    KtDateTimeEdit *endEdit() const { return m_pDateEnd; }
    QLineEdit *pageEdit() const { return m_pLinePage; }
    QLabel *pageLabel() const { return m_pLabPage; }
    QLineEdit *similarityEdit() const { return m_pLineSimilarity; }
    SSToolButton *firstButton() const { return m_pBtnFirst; }
    SSToolButton *prevButton() const { return m_pBtnPrev; }
    SSToolButton *nextButton() const { return m_pBtnNext; }
    SSToolButton *lastButton() const { return m_pBtnLast; }
    QPushButton *okButton() const { return m_pBtnOk; }
    QPushButton *searchButton() const { return m_pBtnSearch; }
    int pageCount() const;
    int currentPage() const { return m_page; }
    bool isWaiting() const { return m_wait.isWaiting(); }

    ktPicSelwidget *targetStrip() const { return m_pHeadPic; }
    KTSearchPicWidget *resultGrid() const { return m_pWidSelPic; }

public slots:
    void OnSearchBtnClick();
    void OnPrevDayBtnClick();
    void OnNextDayBtnClick();
    void OnPageBtnClick();
    void OnDeleteBtnClick();
    void OnPicClickReq(QVariant id);
    void setSelAllChkBoxStatus(int state);
    void RepeatVisitor_rspSlot(QJsonObject obj);
    void On_Req_Failed_Slot();
    // The device went or did not answer the search's request in time.
    void replyWaitFailed(DeviceFailure failure);
    void stopWaitForDialg();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildForm();
    bool send(const QString &msgType, const QString &msgId, const QJsonObject &data);
    void requestSnapedFaces();
    void searchSnapedFaces(const QList<QJsonObject> &targets);
    void addCompareFaces(const QList<QJsonObject> &pictures);
    void updateSelectAll();
    void showPage(int page);
    void startWait();
    void accept();

    QPointer<DeviceIteminfo> m_device;
    int m_fetched = 0;
    int m_remaining = 0;
    int m_page = 1;
    QList<QJsonObject> m_records;
    QList<QJsonObject> m_compareFaces;
    QString m_outstanding;
    RequestSink m_sink;
    SelChannelWidget *m_channels = nullptr;
    ModalWait m_wait{DefaultWaitMs};
    DeviceReplyWait m_replyWait;

    KtDateTimeEdit *m_pDateStart = nullptr;
    KtDateTimeEdit *m_pDateEnd = nullptr;
    SSToolButton *m_pBtnPrevDay = nullptr;
    QComboBox *m_pComBoxDaySearch = nullptr;
    SSToolButton *m_pBtnNextDay = nullptr;
    QPushButton *m_pBtnChannels = nullptr;
    QPushButton *m_pBtnDelete = nullptr;
    QPushButton *m_pBtnSearch = nullptr;
    ktPicSelwidget *m_pHeadPic = nullptr;
    QCheckBox *m_pChkSelectAllHeadPic = nullptr;
    QLineEdit *m_pLineSimilarity = nullptr;
    KTSearchPicWidget *m_pWidSelPic = nullptr;
    QCheckBox *m_pChkSelectAll = nullptr;
    SSToolButton *m_pBtnFirst = nullptr;
    SSToolButton *m_pBtnPrev = nullptr;
    SSToolButton *m_pBtnNext = nullptr;
    SSToolButton *m_pBtnLast = nullptr;
    QLineEdit *m_pLinePage = nullptr;
    QLabel *m_pLabPage = nullptr;
    QPushButton *m_pBtnOk = nullptr;
    QPushButton *m_pBtnCancel = nullptr;
};
