#pragma once

#include "core/noticekind.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <functional>

class DeviceIteminfo;
class KTFaceDevBtn;
class QListWidgetItem;
class QPixmap;
class QTimer;
class WaitingDialog;
struct Ui_ktSetupWidget;

// The AI set-up tab of the AI configuration window. On the left the AI
// recorders; on the right one button per AI function the chosen recorder
// lists, above a stack of eleven pages: the rule editors, the cross-count
// editor and the AI schedule. The pages never talk to the device: the tab
// sends their Range, Get and Set requests through the recorder's HTTP client,
// hands the replies to them, and plays the live pictures of the page's
// channel as their drawing background.
//
// The shell (ktsetupwidget.cpp) keeps the device list, the function buttons,
// the requests, the waiting dialog and the reply routing; the form is built
// in ktsetupwidget_form.cpp, the pages and their operations are bound in
// ktsetupwidget_pages.cpp, the live pictures run in ktsetupwidget_video.cpp
// and the copy to other devices in ktsetupwidget_copy.cpp.
//
// While requests are outstanding a window-modal waiting dialog keeps the
// operator from starting a second action; it runs no event loop of its own,
// so every request call returns at once and the replies arrive in the
// ordinary event loop.
class ktSetupWidget : public QWidget
{
    Q_OBJECT
public:
    // The AI functions of the tab, by stack index.
    enum Function {
        FuncFD = 0,
        FuncPVD = 1,
        FuncPID = 2,
        FuncLCD = 3,
        FuncCC = 4,
        FuncHM = 5,
        FuncCD = 6,
        FuncQD = 7,
        FuncLPD = 8,
        FuncRSD = 9,
        FuncSchedule = 10,
        FunctionCount = 11,
    };

    // Request indices of the tab: per function Range, Get and Set from 41 on
    // (the device session routes 41..74 back to HttpRespSlot); 74 is the
    // face-detection Get of the copy to other devices.
    enum RequestIndex {
        ReqFirst = 41,
        ReqCopyFDGet = 74,
        ReqLast = 74,
    };

    // What the tab asks of a page. An operation a page does not offer is
    // left empty: the schedule page has no channel maps and no picture, the
    // RSD page no picture.
    struct PageOps
    {
        QWidget *editor = nullptr;
        std::function<void()> clearChannelMaps;
        std::function<void(const QJsonObject &)> parseRangeReply;
        std::function<void(const QJsonObject &)> parseGetReply;
        // Shows the form for the page's own channel choice (an empty channel).
        std::function<void()> fillForm;
        std::function<QJsonObject()> buildSetBody;
        std::function<void()> showFailureHint;
        std::function<void(const QPixmap &)> setPicture;
        // The face-detection page only: hides every optional row.
        std::function<void()> hideAllOptions;
    };

    explicit ktSetupWidget(QWidget *parent = nullptr);
    ~ktSetupWidget() override;

    // --- Tables.
    // The page-list key that shows a function's button; the function of a
    // key (-1 for none).
    static QString pageKeyOf(int function);
    static int functionOfPageKey(const QString &key);
    // The function of a request index (-1 outside 41..74) and its place in
    // the function's Range, Get, Set triple (0, 1, 2).
    static int functionOfRequest(int index);
    static int requestStep(int index);
    static int rangeRequestOf(int function) { return ReqFirst + 3 * function; }
    static QString requestPath(int index);
    // The body of a Range or Get request (and of 74).
    static QJsonObject readBody(int index);
    // The path and body of a request index; false outside the table.
    bool requestFor(int index, QString *path, QJsonObject *body);
    // The toast of a refused Set: UI text 1171, or UI text 1645 followed by
    // the captions of the functions the device names as excluding.
    static QString buildSetFailureText(const QJsonObject &reply);
    // The channel number of a channel text: its first run of decimal digits;
    // -1 when it has none.
    static int channelNumberOf(const QString &text);

    // --- Steps.
    // Sends the request of the table under this index to the current device
    // and shows the waiting dialog unless it is up; returns at once. False
    // when nothing was sent.
    bool sendHttpReq(int index);
    void readSetupPages();
    void applyPageButtons(const QJsonArray &pages);
    void updateButtonStates();
    void showPageFailure();
    // What a page's save signal does: marks the save and sends its Set.
    void savePage(int function);
    void openLiveVideo(int channel);
    void closeLiveVideo();
    // A live picture from the device layer, on its thread: at most one per
    // 200 ms is copied and handed to the GUI thread.
    void onLivePicture(const uint8_t *data, int length);
    // Decodes a picture, scales it to 320 x 240 and hands it to the current
    // page (GUI thread).
    void showLivePicture(const QByteArray &picture);
    // The device layer's picture callback; context is the stream's callback
    // context, whose user pointer is the tab.
    static void livePictureCallback(const uint8_t *data, int32_t length, int64_t value, void *context);

    // --- Copy to other devices (ktsetupwidget_copy.cpp).
    // The request queue of a copy to this many targets: the source's reads,
    // then per target its face-detection Get and the eleven Sets, then -1.
    static QList<int> copyQueueFor(int targets);
    // Copies the source's AI set-up to the targets, devices named by ID (0
    // for a list row that names none).
    void startCopy(quint64 source, const QList<quint64> &targets);
    void nextQueuedRequest();
    // The target's face-detection Get: which channels it reports, and which
    // of them it can take settings on.
    void readTargetChannels(const QJsonObject &reply);
    // Keeps only these channel keys in the body's data.channel_info.
    static void restrictChannels(QJsonObject &body, const QStringList &channels);
    void finishCopy(bool ok, const QString &detail);
    const QList<quint64> &targetDevices() const { return m_targetDevices; }
    const QList<int> &requestQueue() const { return m_requestQueue; }
    const QStringList &usableChannels() const { return m_usableChannels; }
    const QStringList &reportedChannels() const { return m_reportedChannels; }
    quint64 savedDevice() const { return m_savedDevice; }

    // --- State for tests and the pages.
    const Ui_ktSetupWidget &form() const { return *ui; }
    KTFaceDevBtn *functionButton(int function) const;
    QWidget *stackPage(int function) const;
    const PageOps &pageOps(int function) const;
    DeviceIteminfo *currentDevice() const;
    int currentFunction() const { return m_currentFunction; }
    int channelIndex() const { return m_channelIndex; }
    bool isPageLoading() const { return m_pageLoading; }
    bool isSavePending() const { return m_savePending; }
    bool isCopying() const { return m_copyInProgress; }
    WaitingDialog *waitDialog() const;
    QTimer *waitTimer() const { return m_waitTimer; }
    void *streamHandle() const { return m_streamHandle; }
    DeviceIteminfo *streamDevice() const;

    // --- Seams for tests; each defaults to the real service.
    // Shows a notice (the toast service by default).
    using NoticeSink = std::function<void(const QString &text)>;
    void setNoticeSink(NoticeSink sink) { m_noticeSink = std::move(sink); }
    // Posts a request of the current device (httpObj::postJson by default).
    using RequestSender =
        std::function<void(DeviceIteminfo *dev, const QString &path, const QJsonObject &body, int index)>;
    void setRequestSender(RequestSender sender) { m_requestSender = std::move(sender); }
    // Replaces what the tab asks of a page: tests put recording operations in
    // place of an editor's.
    void setPageOps(int function, const PageOps &ops);
    // The waiting dialog's backstop (90000 ms).
    void setWaitMs(int ms);
    // The clock of the 200 ms picture pace, in milliseconds; read on the
    // device layer's thread, so set it before a stream opens.
    using Clock = std::function<qint64()>;
    void setPictureClock(Clock clock) { m_pictureClock = std::move(clock); }
    // Runs the copy dialog around its content with its title; a modal
    // Dialog_Base by default. Tests answer it themselves.
    using DialogRunner = std::function<int(QWidget *content, const QString &title)>;
    void setDialogRunner(DialogRunner runner) { m_dialogRunner = std::move(runner); }

public slots:
    void OnSingleClicked(QListWidgetItem *item);
    void btnFDetectionClicked();
    void btnPVDetectionClicked();
    void btnPIDClicked();
    void btnLCDClicked();
    void btnCCountingClick();
    void btnHMapClicked();
    void btnCDClicked();
    void btnQDClicked();
    void btnLPDClicked();
    void btnRSDClicked();
    void btnScheduleClicked();
    void channelChangeSlot(QString curChannel);
    void HttpRespSlot(int index, QJsonObject obj, int res);
    void copyDevToDevs();
    void updataDevLogin();
    void stopWaitDialog();
    void stopStream(qulonglong id);

private:
    void initView();
    void setupConnections();
    // The pages' operations and signals (ktsetupwidget_pages.cpp).
    void bindPages();
    void connectPages();

    void fillDeviceList(bool markOffline);
    // A device that offers no set-up function: no button, and a text in
    // place of the pages.
    void showNoFunctions();
    void setNoFunctionsShown(bool shown);
    void connectDevice(DeviceIteminfo *dev);
    void disconnectDevice();
    // Reads the function's page from the device. A read-back after a refused
    // Set says nothing on success: the refusal is the notice that counts.
    void openFunction(int function, bool readBack = false);
    // A request the tab did not send: the step it belonged to ends.
    void requestRefused(int index);
    void showNotice(const QString &text, NoticeKind kind);
    qint64 pictureNow() const;
    // The copy's steps of the reply routing and the sender.
    void copySetAnswered(int function, const QJsonObject &reply);
    bool chooseCopyDevices(quint64 *source, QList<quint64> *targets);
    int runDialog(QWidget *content, const QString &title);

    Ui_ktSetupWidget *ui = nullptr;
    PageOps m_pages[FunctionCount];

    int m_currentFunction = FuncFD;
    int m_channelIndex = -1;
    bool m_pageLoading = false;
    bool m_savePending = false;
    bool m_copyInProgress = false;
    // The page being read is a read-back after a refused Set.
    bool m_readBack = false;
    // State of the copy to other devices.
    QList<quint64> m_targetDevices;
    QList<int> m_requestQueue;
    QStringList m_usableChannels;
    QStringList m_reportedChannels;
    // The device current when the copy began, by ID: it may be gone by the
    // time the copy ends.
    quint64 m_savedDevice = 0;

    QPointer<DeviceIteminfo> m_curDev;
    QPointer<WaitingDialog> m_waitDialog;
    QTimer *m_waitTimer = nullptr;

    // The open live stream and the device that opened it: it is closed
    // through that device, whichever device is current by then.
    void *m_streamHandle = nullptr;
    QPointer<DeviceIteminfo> m_streamDev;
    // When the last live picture was accepted (pictureNow); written on the
    // device layer's thread.
    std::atomic<qint64> m_lastPictureTime{0};
    Clock m_pictureClock;

    NoticeSink m_noticeSink;
    RequestSender m_requestSender;
    DialogRunner m_dialogRunner;
};
