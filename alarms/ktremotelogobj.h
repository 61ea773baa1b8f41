#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class DeviceIteminfo;
class KTLogBaseClass;

// Fetches the log a device keeps and hands it to the log page as one
// QlogEvent of records.
//
// Three roads, chosen per device: the device's HTTP API ("/API/Maintenance/
// Log/Search"), the SDK's asynchronous JSON query "LOG_getlogInfo" (answered
// in chunks on a thread of the device library), or the parameter request
// 160608 through the device request thread. Every search has a serial; a
// reply of an earlier search is dropped. Library threads only parse their
// chunk into plain rows and queue them to this object; the records and the
// row list are touched on the GUI thread only.
class KTRemoteLogObj : public QObject
{
    Q_OBJECT
public:
    // One device log row as the parsers read it. Texts of the UI text table
    // are kept as numbers (-1 none) and looked up on the GUI thread.
    struct Row
    {
        QString happenTime;
        int typeTextId = -1;
        QString channelName;
        int contentTextId = -1;
        QString content; // the content itself, when contentTextId is -1
    };

    // A reply chunk of the SDK road longer than this is dropped.
    static constexpr int MaxChunkBytes = 4 * 1024 * 1024;

    // page is the parent and the receiver of the results.
    explicit KTRemoteLogObj(QObject *page);
    ~KTRemoteLogObj() override;

    // Asks the device for its log between start and end. mainTypeCode is the
    // device's main-type code (255 all), mainTypeIndex the position of that
    // type in the page's list. True when a request was sent; the page then
    // gets one result event, unless another search replaces this one first.
    bool search(const QDateTime &start, const QDateTime &end, int mainTypeCode, DeviceIteminfo *device,
                int mainTypeIndex);
    // Ends the running search: whatever the device still sends for it goes
    // nowhere, and no result comes.
    void cancel();

    // Seconds the HTTP road waits for the device (20); tests shorten it.
    static void setHttpTimeoutSeconds(int seconds);
    static int httpTimeoutSeconds();

    // "All", "System", "Operate", "Alarm", "Account", "Record", "Storage", "AI".
    static const QStringList &mainTypeWords();

    // The parsers. They keep no state and may run on any thread; rows come
    // out in reply order (the delivered result is in the reverse order).
    // HTTP reply: every element of "data"."log".
    static QList<Row> parseHttpReply(const QJsonObject &reply);
    // An SDK chunk of length bytes: false when it is dropped (length negative
    // or above MaxChunkBytes, no JSON object); else its rows and whether it is
    // the last ("data"."SendOver" 1).
    static bool parseSdkReply(const char *data, int length, QList<Row> &rows, bool &last);
    // False when the row is left out (no type text).
    static bool parseSdkRow(const QJsonObject &row, Row &out);
    static void parseIntelligentInfo(const QJsonObject &subInfo, Row &out);
    // Parameter reply text: false when it is no JSON object or an empty one.
    static bool parseParamReply(const QByteArray &text, QList<Row> &rows);
    static bool parseParamRow(const QJsonObject &row, Row &out);
    // Type text id and channel of a numeric main type; infoKey names the
    // object holding "ChnID" ("SubInfo" or "LogInfo").
    static void typeTextAndChannel(const QJsonObject &row, const QString &infoKey, Row &out);
    // UI text of an AI row's "IntelligentType"; -1 for none.
    static int intelligentTypeText(int type);
    // UI text of an HTTP main-type word; -1 for none.
    static int mainTypeText(const QString &word);

    // The record the page shows for a row of that device name.
    static KTLogBaseClass *toRecord(const Row &row, const QString &deviceName);

public slots:
    // The HTTP reply of the current search (request index 132). A request
    // that timed out (res 2) or came back unusable (res 1) gives no result but
    // searchFailed: an empty list would read as a device without log rows.
    void ParseRomoteObj(int index, QJsonObject obj, int res);

signals:
    // The current search ended without rows to show; noAnswer: the device
    // did not answer in time, else its answer was an error.
    void searchFailed(bool noAnswer);

private slots:
    // An HTTP reply of the session with the serial of the search it answers.
    void takeHttpReply(int index, QJsonObject obj, int res, qlonglong serial);

protected:
    // The parameter road's reply (1027), passed on by the receiver of the
    // current search's request.
    void customEvent(QEvent *event) override;

private:
    enum class Road { None, Http, Sdk, Param };

    bool searchBySdk(const QDateTime &start, const QDateTime &end, int mainTypeCode);
    bool searchByParam(const QDateTime &start, const QDateTime &end, int mainTypeCode);
    // The asynchronous query's callback, on a thread of the device library.
    static void onSdkReply(const char *json, void *user);
    // A parsed chunk of the query of that serial, on the GUI thread; the
    // last one ends the query and delivers the result.
    void takeSdkChunk(quint64 serial, const QList<Row> &rows, bool last);
    // Stops a running SDK query; when this returns its callback no longer runs.
    void stopSdkQuery();
    // The current parameter request's receiver takes no further reply.
    void retireParamReceiver();
    void appendRows(const QList<Row> &rows);
    // Hands the rows gathered to the receiver and ends the search.
    void deliver();

    QPointer<DeviceIteminfo> m_device;
    // The device object the running query was started on.
    void *m_queryDevice = nullptr;
    int m_queryHandle = 0;
    QObject *m_receiver = nullptr;
    QList<KTLogBaseClass *> m_rows;
    quint64 m_serial = 0;
    Road m_road = Road::None;
    // The receiver of the current search's parameter request.
    class ParamReceiver;
    ParamReceiver *m_paramReceiver = nullptr;
};
