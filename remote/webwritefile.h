#pragma once

#include <json/value.h>

#include <QMetaType>
#include <QMutex>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>

class devBase;
class ktDiskWorkThreadWrap;

Q_DECLARE_METATYPE(Json::Value)

// The file side of the built-in pages' IP-camera parameter management: exports
// the parameters of a recorder's camera channels into files of a folder the
// user chose, and imports such a file into chosen channels. Disk work and the
// blocking parameter reads run on a worker thread of its own; the results go to
// the page host as sendResultSig (140 export, 141 import).
//
// Threads: the GUI thread calls the entry points and runs the slots; the
// worker thread runs the tasks on copies of their inputs and hands back only
// through queued signals, the export result under m_resultLock; the device's
// reply to an import arrives on an SDK thread, which finds the bridge through
// a registry under its own lock and hands the outcome over queued. One
// operation at a time: a second one while one runs gets the failure result.
class webWriteFile : public QObject
{
    Q_OBJECT
public:
    // The device's parameter read: (connection, request, reply buffer, its
    // size) -> 0 on success, -6 when the reply does not fit the buffer.
    using ParamQuery = std::function<int(void *connection, const char *request, char *out, int size)>;

    // Files above this size are not imported, nor written by an export.
    static constexpr qint64 MaxFileBytes = 4 * 1024 * 1024;

    explicit webWriteFile(QObject *parent = nullptr);
    ~webWriteFile() override;

    // request: the "Data" object of the page's message ({"data": {"Channel",
    // "filePath", "fileName"}}); connection: the device object's SDK handle.
    void exportIpcParam(const Json::Value &request, int msgID, int message, void *connection);
    // request: {"data": {"filePath", "fileName", "ChArr"}}.
    void importIpcParam(const Json::Value &request, int msgID, int message, devBase *device, bool base64);

    // Ends the worker thread and the running import's device request, and
    // waits for both: afterwards nothing reaches this object from another
    // thread. Later requests get the failure result at once.
    void stopWorker();

    // Replaces the parameter read of exports (by default the device layer's
    // read of the maker's devices).
    void setParamQuery(ParamQuery query);

    bool isBusy() const { return m_running != Operation::None; }

signals:
    void sendResultSig(int, Json::Value);
    void chFileFishSig(int);
    void fileFishSig(int);

public slots:
    void chFileFishSlot(int ch);
    void fileFishSlot(int msgID);

private:
    enum class Operation { None, Export, Import };

    static void onImportReply(const char *json, void *user);
    void startImportRequest(quint64 serial, const QByteArray &text);
    void importReplied(quint64 serial, const Json::Value &status);
    void forgetImport();
    void refuse(int msgID, const Json::Value &request, bool exporting);

    Json::Value m_request;
    Json::Value m_exportResult;
    Json::Value m_importStatus;
    QMutex m_resultLock;
    ktDiskWorkThreadWrap *m_worker = nullptr;
    QPointer<devBase> m_device;
    int m_handle = 0;
    int m_importMsgID = 0;
    quint64 m_importSerial = 0;
    Operation m_running = Operation::None;
    std::atomic<bool> m_stopping{false};
    bool m_stopped = false;
    ParamQuery m_query;
};
