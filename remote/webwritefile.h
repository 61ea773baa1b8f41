#pragma once

#include <json/value.h>

#include <QMetaType>
#include <QObject>
#include <QPointer>

#include <functional>

class devBase;
class ktDiskWorkThreadWrap;

Q_DECLARE_METATYPE(Json::Value)

// The file side of the built-in pages' IP-camera parameter management: exports
// the parameters of a recorder's camera channels into files of a folder the
// user chose, and imports such a file into chosen channels. The results go to
// the page host as sendResultSig (140 export, 141 import).
//
// Threads: every member is used on the GUI thread only. File reads and writes
// run on a worker thread of the bridge's own, on copies of their inputs, and
// come back through queued signals and calls. An export reads each channel
// through the device layer's request thread, whose answers are posted events
// and which a device's teardown waits for; the device's reply to an import
// arrives on an SDK thread, which finds the bridge through a registry under
// its own lock and hands the outcome over queued. One operation at a time: a
// second one while one runs gets the failure result.
class webWriteFile : public QObject
{
    Q_OBJECT
public:
    // Queues a parameter read of the connection whose answer is posted to the
    // receiver as a QDevDataEvent 1027 (message, result code, reply text).
    using ParamRequest = std::function<void(void *connection, int message, const QString &request, QObject *receiver)>;

    // Files above this size are not imported, nor written by an export.
    static constexpr qint64 MaxFileBytes = 4 * 1024 * 1024;

    explicit webWriteFile(QObject *parent = nullptr);
    ~webWriteFile() override;

    // request: the "Data" object of the page's message ({"data": {"Channel",
    // "filePath", "fileName"}}); connection: the device object's SDK handle.
    void exportIpcParam(const Json::Value &request, int msgID, int message, void *connection);
    // request: {"data": {"filePath", "fileName", "ChArr"}}.
    void importIpcParam(const Json::Value &request, int msgID, int message, devBase *device, bool base64);
    // Ends a running import as failed for every channel: its device went, or
    // did not answer in time. A reply after that reaches nothing.
    void failImport();

    // Ends the worker thread, the export's reads and the running import's
    // device request, and waits for them: afterwards nothing reaches this
    // object from another thread. Later requests get the failure result at once.
    void stopWorker();

    // Replaces the parameter reads of exports (by default the device layer's
    // request thread, for the maker's devices).
    void setParamRequest(ParamRequest request);

    bool isBusy() const { return m_running != Operation::None; }

signals:
    void sendResultSig(int, Json::Value);
    void chFileFishSig(int);
    void fileFishSig(int);

public slots:
    void chFileFishSlot(int ch);
    void fileFishSlot(int msgID);

protected:
    void customEvent(QEvent *event) override;

private:
    enum class Operation { None, Export, Import };

    // One channel of an export: its file, or refused when its name would
    // leave the chosen folder.
    struct ExportChannel
    {
        int channel = 0;
        bool async = false;
        bool refused = false;
        QString path;
    };

    void exportNext();
    void exportWritten(int ch, bool written);
    static void onImportReply(const char *json, void *user);
    void startImportRequest(quint64 serial, const QByteArray &text);
    void importReplied(quint64 serial, const Json::Value &status);
    void forgetImport();
    // While the bridge is stopped or another file operation runs, answers the
    // request with its failure result and returns true.
    bool refusedWhileBusy(int msgID, const Json::Value &request, bool exporting);
    void refuse(int msgID, const Json::Value &request, bool exporting);

    Json::Value m_request;
    Json::Value m_exportResult;
    Json::Value m_importStatus;
    ktDiskWorkThreadWrap *m_worker = nullptr;
    ParamRequest m_paramRequest;

    QList<ExportChannel> m_exportChannels;
    QList<int> m_exportFailed;
    QList<int> m_exportWritten;
    int m_exportNext = 0;
    bool m_exportWaiting = false;
    bool m_exportToFolder = false;
    void *m_connection = nullptr;
    int m_message = 0;
    int m_exportMsgID = 0;

    QPointer<devBase> m_device;
    QMetaObject::Connection m_deviceGone;
    int m_handle = 0;
    int m_importMsgID = 0;
    quint64 m_importSerial = 0;

    Operation m_running = Operation::None;
    bool m_stopped = false;
};
