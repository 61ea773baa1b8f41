#include "preview/ptz/ptzcommandqueue.h"

#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

// The live page's queue of ONVIF PTZ commands: they run off the GUI thread
// one at a time in the order given, their results come back on the GUI
// thread, a device's commands go when it logs out, and nothing comes back
// once the queue is gone.

namespace {

// Holds a command until the test lets it go.
class Gate
{
public:
    void open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    void pass()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_reached = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
    }
    bool reached()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_reached;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
    bool m_reached = false;
};

} // namespace

class tst_PtzCommandQueue : public QObject
{
    Q_OBJECT

private slots:
    void commandsRunInOrderOffTheGuiThread();
    void logoutDropsTheDevicesWaitingCommands();
    void staleCommandsBeyondTheBoundAreDropped();
    void nothingComesBackOnceTheQueueIsGone();
};

void tst_PtzCommandQueue::commandsRunInOrderOffTheGuiThread()
{
    PtzCommandQueue queue;
    const std::thread::id gui = std::this_thread::get_id();
    std::vector<int> ran;
    std::mutex ranLock;
    std::atomic<bool> onGui{false};
    QList<int> results;
    bool doneOffGui = false;
    for (int i = 0; i < 5; ++i) {
        queue.post(&queue,
                   [&, i] {
                       onGui = onGui || std::this_thread::get_id() == gui;
                       std::lock_guard<std::mutex> lock(ranLock);
                       ran.push_back(i);
                       return i * 10;
                   },
                   [&](int result) {
                       doneOffGui = doneOffGui || std::this_thread::get_id() != gui;
                       results << result;
                   });
    }
    QTRY_COMPARE(results, (QList<int>{0, 10, 20, 30, 40}));
    QCOMPARE(ran, (std::vector<int>{0, 1, 2, 3, 4}));
    QVERIFY(!onGui);
    QVERIFY(!doneOffGui);
    QTRY_VERIFY(queue.isIdle());
}

// A logout drops the device's waiting commands at once, without waiting for
// its running one; another device's commands still run.
void tst_PtzCommandQueue::logoutDropsTheDevicesWaitingCommands()
{
    PtzCommandQueue queue;
    int camera = 0;
    int other = 0;
    Gate gate;
    std::atomic<int> cameraRan{0};
    std::atomic<bool> otherRan{false};
    queue.post(&camera, [&] { gate.pass(); ++cameraRan; return 0; }, nullptr);
    queue.post(&camera, [&] { ++cameraRan; return 0; }, nullptr);
    queue.post(&other, [&] { otherRan = true; return 0; }, nullptr);
    QTRY_VERIFY(gate.reached());
    queue.dropWaiting(&camera);
    QCOMPARE(queue.waiting(), 1);
    QCOMPARE(cameraRan.load(), 0);
    gate.open();
    QTRY_VERIFY(otherRan);
    QTRY_VERIFY(queue.isIdle());
    QCOMPARE(cameraRan.load(), 1);
}

void tst_PtzCommandQueue::staleCommandsBeyondTheBoundAreDropped()
{
    PtzCommandQueue queue;
    Gate gate;
    QList<int> done;
    queue.post(&queue, [&] { gate.pass(); return -1; }, [&](int result) { done << result; });
    QTRY_VERIFY(gate.reached());
    for (int i = 0; i < PtzCommandQueue::MaxWaiting + 4; ++i)
        queue.post(&queue, [i] { return i; }, [&](int result) { done << result; });
    gate.open();
    QList<int> expected{-1};
    for (int i = 4; i < PtzCommandQueue::MaxWaiting + 4; ++i)
        expected << i;
    QTRY_COMPARE(done, expected);
}

void tst_PtzCommandQueue::nothingComesBackOnceTheQueueIsGone()
{
    bool doneRan = false;
    std::atomic<bool> ran{false};
    {
        PtzCommandQueue queue;
        queue.post(&queue, [&] { ran = true; return 0; }, [&](int) { doneRan = true; });
        // No events handled meanwhile: the result is posted, not yet delivered.
        while (!ran)
            std::this_thread::yield();
    }
    QCoreApplication::processEvents();
    QVERIFY(!doneRan);
}

QTEST_GUILESS_MAIN(tst_PtzCommandQueue)
#include "tst_ptzcommandqueue.moc"
