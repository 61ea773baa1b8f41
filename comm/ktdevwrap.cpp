#include "comm/ktdevwrap.h"

#include "comm/devregistry.h"
#include "comm/ktmsgwrap.h"
#include "core/model_servicelocator.h"
#include "storage/localconfig.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <atomic>
#include <cstring>

namespace ktdevwrapstate {

std::atomic<ktDevWrap *> alive{nullptr};
std::atomic<bool> destroyed{false};

} // namespace ktdevwrapstate

ktDevWrap *ktDevWrap::instance()
{
    if (ktdevwrapstate::destroyed.load())
        return nullptr;
    static ktDevWrap *wrap = [] {
        auto *created = new ktDevWrap;
        ktdevwrapstate::alive.store(created);
        // Stopped and freed at exit; callers then skip their request step.
        qAddPostRoutine([] {
            ktDevWrap *object = ktdevwrapstate::alive.exchange(nullptr);
            ktdevwrapstate::destroyed.store(true);
            delete object;
        });
        return created;
    }();
    return ktdevwrapstate::alive.load() ? wrap : nullptr;
}

ktDevWrap *ktDevWrap::existingInstance()
{
    return ktdevwrapstate::alive.load();
}

ktDevWrap::ktDevWrap()
{
    m_thread = new QThread(this);
    m_thread->setObjectName(QStringLiteral("ktDevWrap"));
    m_worker = new ktMsgWrap(this);
    connect(this, SIGNAL(postMsg(int, void *, int, QString, QObject *)), m_worker,
            SLOT(recvMsg(int, void *, int, QString, QObject *)));
    connect(this, SIGNAL(postSetMsg(int, void *, int, QString, QString, QObject *)), m_worker,
            SLOT(recvSetMsg(int, void *, int, QString, QString, QObject *)));
    connect(this, SIGNAL(postSimpleMsg(int, void *, int, int, QObject *)), m_worker,
            SLOT(recvSimpleMsg(int, void *, int, int, QObject *)));
    connect(this, SIGNAL(postSetSimpleMsg(int, void *, int, int, void *, int, QObject *)), m_worker,
            SLOT(recvSetSimpleMsg(int, void *, int, int, void *, int, QObject *)));
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->start(QThread::InheritPriority);
}

ktDevWrap::~ktDevWrap()
{
    m_thread->exit(0);
    m_thread->wait();
    // Requests that never ran keep their copied data in the dropped events;
    // the worker's deferred delete ran with the thread's last events.
}

void ktDevWrap::addRequest(void *connection, QObject *receiver)
{
    m_receivers.insert(receiver, true);
    PendingRequest request;
    request.connection = connection;
    m_pending.push_back(request);
}

void ktDevWrap::sendMsg(int vendorType, void *connection, int msgId, QString request, QObject *receiver)
{
    watchReceiver(receiver);
    std::unique_lock<std::mutex> lock(m_mutex);
    addRequest(connection, receiver);
    // Emitted under the mutex, so the queue of pending entries is in the order
    // in which the worker takes the requests.
    emit postMsg(vendorType, connection, msgId, request, receiver);
}

void ktDevWrap::sendSetMsg(int vendorType, void *connection, int msgId, QString header, QString data,
                           QObject *receiver)
{
    watchReceiver(receiver);
    std::unique_lock<std::mutex> lock(m_mutex);
    addRequest(connection, receiver);
    emit postSetMsg(vendorType, connection, msgId, header, data, receiver);
}

void ktDevWrap::sendSimpleMsg(int vendorType, void *connection, int command, int value, QObject *receiver)
{
    watchReceiver(receiver);
    std::unique_lock<std::mutex> lock(m_mutex);
    addRequest(connection, receiver);
    emit postSimpleMsg(vendorType, connection, command, value, receiver);
}

void ktDevWrap::sendSetSimpleMsg(int vendorType, void *connection, int command, int value, void *data,
                                 int length, QObject *receiver)
{
    // The request thread owns its own copy and frees it once the request ran
    // or was skipped; the caller's buffer may go at once.
    char *copy = nullptr;
    if (data && length > 0) {
        copy = new char[size_t(length) + 1]();
        std::memcpy(copy, data, size_t(length));
    }
    watchReceiver(receiver);
    std::unique_lock<std::mutex> lock(m_mutex);
    addRequest(connection, receiver);
    emit postSetSimpleMsg(vendorType, connection, command, value, copy, copy ? length : 0, receiver);
}

void ktDevWrap::unregisterReceiver(QObject *receiver)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_receivers.remove(receiver);
}

void ktDevWrap::unregisterDevice(void *connection)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (PendingRequest &request : m_pending) {
        if (request.connection == connection && !request.running)
            request.skipped = true;
    }
    // Vendor calls are bounded: the running request ends, then the connection may go.
    for (;;) {
        bool running = false;
        for (const PendingRequest &request : m_pending) {
            if (request.connection == connection && request.running)
                running = true;
        }
        if (!running)
            break;
        m_finished.wait(lock);
    }
}

int ktDevWrap::isDeviceBusy(void *connection)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (const PendingRequest &request : m_pending) {
        if (request.connection == connection && request.running)
            return 1;
    }
    return 0;
}

bool ktDevWrap::beginRequest(void *connection)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_pending.empty())
        return false;
    PendingRequest &request = m_pending.front();
    if (request.skipped || request.connection != connection) {
        m_pending.pop_front();
        return false;
    }
    request.running = true;
    return true;
}

void ktDevWrap::finishRequest(QObject *receiver, QEvent *answer)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (answer) {
        if (receiver && m_receivers.contains(receiver))
            QCoreApplication::postEvent(receiver, answer);
        else
            delete answer;
    }
    if (!m_pending.empty() && m_pending.front().running)
        m_pending.pop_front();
    m_finished.notify_all();
    const bool report = deviceLoginMode == 0 && Model_ServiceLocator::getEquipmentModel();
    lock.unlock();
    // After the lock: a directly connected slot may ask isDeviceBusy.
    if (report)
        emit CompleteQueryDevInfo();
}
