#pragma once

// The parameter request thread's front: pages hand device parameter reads and
// writes and short device commands to the one process-wide ktDevWrap, which
// notes who asked and for which connection and hands the request to its
// worker ktMsgWrap on the request thread. Requests run one at a time in send
// order, whatever the device; answers are posted back as QDevDataEvent 1027
// (get), 1028 (set) or 1029 (simple command) while the requester is still
// registered. Requests of a destroyed device are skipped.

#include <QMap>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>

class QEvent;
class QThread;
class ktMsgWrap;

class ktDevWrap : public QObject
{
    Q_OBJECT
public:
    // Created on first use; null once destroyed at program exit.
    static ktDevWrap *instance();
    // The object when it exists, without creating it.
    static ktDevWrap *existingInstance();
    ~ktDevWrap() override;

    void sendMsg(int vendorType, void *connection, int msgId, QString request, QObject *receiver);
    void sendSetMsg(int vendorType, void *connection, int msgId, QString header, QString data,
                    QObject *receiver);
    void sendSimpleMsg(int vendorType, void *connection, int command, int value, QObject *receiver);
    // The data is copied at the call; the caller keeps its buffer.
    void sendSetSimpleMsg(int vendorType, void *connection, int command, int value, void *data,
                          int length, QObject *receiver);

    // Answers for the receiver are dropped from now on.
    void unregisterReceiver(QObject *receiver);
    // Queued requests of the connection are skipped; returns once a request of
    // the connection that is running has finished, so the connection may go.
    void unregisterDevice(void *connection);
    // 1 while a request of the connection runs, else 0.
    int isDeviceBusy(void *connection);

signals:
    void postMsg(int, void *, int, QString, QObject *);
    void postSetMsg(int, void *, int, QString, QString, QObject *);
    void postSimpleMsg(int, void *, int, int, QObject *);
    void postSetSimpleMsg(int, void *, int, int, void *, int, QObject *);
    // After each request, outside device-login mode, while the device model
    // exists; the device model forwards it as its CompleteQueryDevInfo.
    void CompleteQueryDevInfo();

private:
    friend class ktMsgWrap;

    struct PendingRequest
    {
        void *connection = nullptr;
        bool running = false;
        bool skipped = false;
    };

    ktDevWrap();
    void addRequest(void *connection, QObject *receiver);
    // Request thread: takes the oldest request; false when it is to be skipped.
    bool beginRequest(void *connection);
    // Request thread: posts the answer under the mutex when the receiver is
    // still registered (takes the event), then finishes the request.
    void finishRequest(QObject *receiver, QEvent *answer);
    void clearReceiver(QObject *receiver);

    QThread *m_thread = nullptr;
    ktMsgWrap *m_worker = nullptr;
    QMap<QObject *, bool> m_receivers;
    std::deque<PendingRequest> m_pending;
    std::mutex m_mutex;
    std::condition_variable m_finished;
};
