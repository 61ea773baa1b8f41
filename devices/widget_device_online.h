#pragma once

#include "services/devicepassword/devicepasswordsecurity.h"
#include "services/lansearchpage.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QString>

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct DEV_INFO_S;
class Httparam;
class KTEquipment;
class KTEquipmentHeadView;
class KTOnlineDevicesDelegate;
class KTOnlineDevicesModel;
class KTXPComboBox;
class KtTableView;
class recoverPswUsePage;
class PlainHttpPoster;
class QLabel;
class QPushButton;
class QThread;
class QTimer;
class ktMulticastSearch;

namespace multicast {
class DecReply_SearchDevice;
class DecReply_SetPassword;
class DecReply_UpdateInfo;
} // namespace multicast

// The LAN search page of device management. One search runs the device SDK's
// LAN search of the chosen protocol and, for the maker's devices, the
// multicast search, whose answers come sealed for the page's own key. Found
// devices are admitted by duplicate rules, the maker's are probed over HTTP,
// and all are listed in the found-device model. From a row the user adds
// devices, gives a new device its first password, changes a device's
// network settings, resets a forgotten password or shows the P2P id.
// The page owns every found record until clearResults.
class Widget_Device_Online : public LanSearchPage
{
    Q_OBJECT
public:
    explicit Widget_Device_Online(QWidget *parent = nullptr);
    ~Widget_Device_Online() override;

    // True while no search runs (the searching timer is stopped).
    bool isSearchIdle() const override;
    QList<KTEquipment *> rowsToAdd() const { return m_addList; }
    QPoint tableCenter() const;
    void markRowsAdded();

    // Read and cleared by the device management page.
    bool firstShow = true;

    // Runs a dialog content in a counted, modal frame with the title; returns
    // the frame's result and hands out its result object. Tests replace it.
    using DialogRunner = std::function<int(QWidget *content, const QString &title, QObject **result)>;
    void setDialogRunner(const DialogRunner &runner) { m_runDialog = runner; }
    // Interval of the reply wait of multicast changes (30000 ms); tests shorten it.
    void setReplyWaitInterval(int ms);
    // The search time-outs (10000 ms, 30000 ms for ONVIF); tests shorten them.
    void setSearchTimeouts(int ms, int onvifMs);
    // The multicast window (5000 ms) during which search answers are taken.
    void setMulticastWindowInterval(int ms);
    bool multicastWindowActive() const;
    // Received datagrams, the SDK search's results and the checks of found
    // devices wait in the page's inbox and are handled in slices of a few
    // milliseconds each, so that a burst of answers never freezes the window.
    // True when nothing waits.
    bool intakeIdle() const { return m_inbox.empty() && m_checkQueue.empty(); }
    // The clock (nanoseconds) that measures a slice; tests step it by hand.
    void setIntakeClock(const std::function<qint64()> &clock) { m_intakeClock = clock; }
    static constexpr qint64 IntakeSliceNs = 4000000;
    // Datagrams and results beyond this many waiting are dropped.
    static constexpr int InboxLimit = 4096;
    // The devices one search lists: an installation's LAN holds hundreds.
    // Answers of further devices are dropped and the operator is told once.
    static constexpr int RowLimit = 1000;
    // Checks of found devices under way at once; the rest wait their turn,
    // at most RowLimit of them.
    static constexpr int ChecksInFlight = 8;
    // Found devices reach the table together, once per this many ms.
    static constexpr int RowBatchMs = 50;
    int checksInFlight() const;
    // Whether this search dropped answers beyond RowLimit devices.
    bool rowLimitReached() const { return m_rowLimitReached; }

    // The multicast exchange (messages and sealing in the page's own key).
    void sendSearchRequest();
    // The search datagram sendSearchRequest sends (a fresh id each time);
    // empty when the message does not serialise.
    QByteArray searchDatagram() const;
    void sendSetPassword(DEV_INFO_S *record, const QString &password);
    void sendUpdateStep2();
    void analysis_devInfo(const std::string &devId, const multicast::DecReply_SearchDevice &answer,
                          const std::string &deviceKey);
    void hasSetPwd(const multicast::DecReply_SetPassword &answer);
    void hasUdpInfo(const multicast::DecReply_UpdateInfo &answer);
    static QString normalizeIpv4Text(const QString &text);

    // Search steps (also driven by tests).
    void startSearch();
    void clearResults();
    // Admission into the found list; false for a duplicate or a P2P conflict.
    bool createDevInfoList(DEV_INFO_S *record);
    void sendLoginRange(DEV_INFO_S *record);
    void recvLoginRange(const QString &url, int res, DEV_INFO_S *record, const QJsonObject &reply);
    void finishSearch();
    void showSearchFinished();
    void searchByRange(const QString &start, const QString &stop);

    std::string ownPublicKey() const { return m_ownPublicKey; }
    const std::vector<DEV_INFO_S *> &foundList() const { return m_foundList; }
    KTOnlineDevicesModel *model() const { return m_model; }
    KtTableView *tableView() const { return m_tableView; }
    KTXPComboBox *protocolBox() const { return m_pComDevType; }
    QPushButton *refreshButton() const { return m_pBtnRefresh; }
    QPushButton *filterButton() const { return m_pBtnFlilterSearch; }
    QPushButton *addButton() const { return m_pBtnAddDevice; }
    QLabel *searchingLabel() const { return m_searchingLabel; }
    QLabel *totalLabel() const { return m_pTotalNumLab; }
    ktMulticastSearch *multicastWorker() const { return m_multicast; }
    Httparam *httpPoster() const { return m_http; }
    // Checks and other HTTP requests sent and not yet answered, timed out or
    // aborted.
    int pendingCount() const;
    // Checks on plain HTTP written whole to their connections since the page
    // was made.
    int probesSent() const;
    QTimer *replyWaitTimer() const { return m_replyWait; }

public slots:
    void refresh();
    void SearchTimeout();
    // One datagram of the multicast worker, into the inbox.
    void recv_search(QByteArray data);
    void dispatchHttpResp(QString url, int res, void *requester, int index, QJsonObject reply);
    void OnBtnAddDeviceClicked();
    void OnBtnFilterSearchClicked();
    void AddDeviceRespone(int row);
    void sortByColumnRes(int column);
    // Changes of one found device.
    void EidtedDevInfoRespone(int row);
    void GetP2PIDInfoRespone(int row);
    void ModifyOnlineDevRespone(DEV_INFO_S *record);
    void encodeModify_net(std::string id, QString usr, QString pwd, DEV_INFO_S *dev);
    void timeOut();
    void onRecoverPwdClicked(int row);

signals:
    void AddOnlineDeviceRequest();
    void StopWaitForDialgRequest();
    void StartWaitForDialgRequest(int x, int y);

protected:
    void customEvent(QEvent *event) override;

private:
    void buildForm();
    void fitColumns();
    int runDialog(QWidget *content, const QString &title, QObject **result = nullptr);
    void multicastWindowOver();
    void searchingTick();
    // Ends the search once the SDK search ended, the multicast window is over
    // and every check has been answered.
    void endWhenAllAnswered();
    bool isMulticastRecord(const DEV_INFO_S *record) const;
    // One slice of the inbox; starts the next slice while anything waits.
    void takeInbox();
    void handleDatagram(const QByteArray &data);
    void handleSdkResult(const QByteArray &text, int protocol);
    void inboxAdd(int kind, QByteArray bytes, int protocol);
    // Starts waiting checks while fewer than ChecksInFlight are under way.
    void startChecks();
    // Rows for the table, handed over in one batch per RowBatchMs.
    void queueRow(DEV_INFO_S *record);
    void flushRows();
    // False, and the operator told once per search, when RowLimit records
    // of this search exist already (told only for a device not listed yet).
    bool roomForRecord(bool repeat);
    bool searchFull() const;
    bool isDuplicate(const DEV_INFO_S *record) const;
    void postLoginRange(DEV_INFO_S *record);
    static bool goesPlain(const DEV_INFO_S *record);
    void sendProbeBatch();
    void probeReplied(quint64 ticket, QString url, int res, int index, QJsonObject reply);
    // Drops the checks still waiting on plain HTTP: their replies are never read.
    void abortProbes();
    qint64 intakeNow() const;

    // Changes of one found device: the row's own record (by MAC and device
    // id), the one sealed multicast request path, and the replies.
    DEV_INFO_S *recordOfRow(int row) const;
    bool sendDeviceRequest(const std::string &devId, const std::string &deviceKey, const QByteArray &plain);
    void stopWaiting();
    void handleRecoveryReply(int index, int res, DEV_INFO_S *record, const QJsonObject &reply);
    void sendRecoverPswAuthSet(DEV_INFO_S *record);
    void recvRecoverPswAuthSet(int res, const QJsonObject &reply);

    // Form
    QLabel *m_pLabProtocol = nullptr;
    KTXPComboBox *m_pComDevType = nullptr;
    QPushButton *m_pBtnRefresh = nullptr;
    QPushButton *m_pBtnFlilterSearch = nullptr;
    QLabel *m_pTotalLab = nullptr;
    QLabel *m_pTotalNumLab = nullptr;
    QLabel *m_pSelectLab = nullptr;
    QLabel *m_pSelectNumLab = nullptr;
    KtTableView *m_tableView = nullptr;
    KTEquipmentHeadView *m_headView = nullptr;
    KTOnlineDevicesDelegate *m_delegate = nullptr;
    KTOnlineDevicesModel *m_model = nullptr;
    QLabel *m_searchingLabel = nullptr;
    QPushButton *m_pBtnAddDevice = nullptr;
    QPushButton *m_pBtnCancel = nullptr;

    // Search state
    std::vector<DEV_INFO_S *> m_foundList;
    // Every record the page made in this search, admitted or not; freed by
    // clearResults. The found and multicast-found lists borrow from it.
    std::vector<DEV_INFO_S *> m_ownedRecords;
    QList<DEV_INFO_S *> m_multicastFound;
    QList<KTEquipment *> m_addList;
    QString m_oemType;
    void *m_sdkSearch = nullptr;
    ktMulticastSearch *m_multicast = nullptr;
    Httparam *m_http = nullptr;
    // Checks of devices on plain HTTP leave from a poster on a thread of its
    // own, so that a burst of found devices costs this thread no network
    // set-up. Each waits under a ticket that names its record here only.
    QThread *m_probeThread = nullptr;
    PlainHttpPoster *m_probes = nullptr;
    QHash<quint64, DEV_INFO_S *> m_probeTickets;
    std::vector<std::pair<quint64, QString>> m_probeBatch;
    quint64 m_lastProbeTicket = 0;
    void *m_keyContext = nullptr;
    std::string m_ownPublicKey;
    int m_httpChecksSent = 0;
    int m_multicastFoundCount = 0;
    int m_multicastAnswered = 0;
    bool m_searchFinished = false;
    bool m_multicastWindowOver = false;
    int m_dotCounter = 0;

    QTimer *m_searchingTimer = nullptr;
    QTimer *m_searchTimeout = nullptr;
    QTimer *m_multicastWindow = nullptr;
    QTimer *m_replyWait = nullptr;
    QTimer *m_httpCleanup = nullptr;
    // Inbox: datagrams and results not yet read, and records whose check
    // has not left.
    struct InboxItem
    {
        int kind;
        QByteArray bytes;
        int protocol; // of the protocol list when the result arrived
    };
    std::deque<InboxItem> m_inbox;
    std::deque<DEV_INFO_S *> m_checkQueue;
    // Checks on HTTPS under way (Httparam), by record.
    QSet<DEV_INFO_S *> m_secureChecks;
    std::vector<DEV_INFO_S *> m_pendingRows;
    QTimer *m_rowBatch = nullptr;
    bool m_rowLimitReached = false;
    bool m_timeoutAfterInbox = false;
    QTimer *m_intakeTimer = nullptr;
    QElapsedTimer m_intakeElapsed;
    std::function<qint64()> m_intakeClock;
    int m_searchTimeoutMs = 10000;
    int m_onvifTimeoutMs = 30000;
    DialogRunner m_runDialog;

    // Change state
    KTEquipment *m_currentRow = nullptr;
    DEV_INFO_S *m_currentRecord = nullptr;
    DEV_INFO_S *m_changeRecord = nullptr;
    std::string m_changeDevId;
    std::string m_changeDevKey;
    QString m_changeUser;
    QString m_changePassword;
    bool m_changeNetwork = false;
    QByteArray m_nonce;
    bool awaitingNonce = false;
    bool updatePending = false;
    bool setPasswordPending = false;
    int recoveryReplyCount = 0;
    DevicePasswordSecurity m_security;
    // The reset page while it waits for the device's answer to its reset.
    QPointer<recoverPswUsePage> m_resetPage;
    bool m_resetDone = false;
    // The record the running recovery is for; a failed reply stops it.
    DEV_INFO_S *m_recoveryRecord = nullptr;
    bool m_recoveryStopped = false;
    // Whether a borrowed record or row still belongs to this search.
    bool ownsRecord(const DEV_INFO_S *record) const;
    bool ownsRow(const KTEquipment *row) const;
};
