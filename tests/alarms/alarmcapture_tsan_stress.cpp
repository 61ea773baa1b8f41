// Stress of the alarm picture queue under ThreadSanitizer: the GUI thread
// queues pictures for sixteen channels of four devices and, as the alarm list
// does, clears the waiting ones, detaches channels and devices and waits for
// running ones at the end, while the disk worker takes the pictures and a
// third thread counts the jobs. A picture writes into its channel's record;
// a channel or device that the queue reports idle has that record read and
// reset at once, as a deleted channel would be freed: ThreadSanitizer reports
// a race if the worker could still be in it. Exits 0 when every round
// finished, no channel ever had two pictures running and the queue ended
// empty; TSan ends it earlier on a report.
//
// The queue's lock and wait condition are Qt's: qtlocks.cpp (tests/tsan) makes
// them visible.

#include "services/alarms/alarmcapturequeue.h"

#include "tsan/qtlocks.h"

#include <QSemaphore>
#include <QString>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

namespace {

const int channelCount = 16;
const int deviceCount = 4;

// What a picture leaves in its channel; the worker writes it without a lock.
struct ChannelRecord
{
    QString lastPicture;
    long pictures = 0;
    std::atomic<int> running{0};
};

std::array<ChannelRecord, channelCount> records;
std::atomic<bool> overlapped{false};

ktChannelData *channelKey(int index)
{
    // Keys only: the queue never reads a channel.
    return reinterpret_cast<ktChannelData *>(quintptr(0x1000 + 0x40 * index));
}

qulonglong deviceOf(int channel)
{
    return qulonglong(channel % deviceCount + 1);
}

// The GUI thread frees a channel the worker no longer touches.
void freeRecord(ChannelRecord &record)
{
    record.pictures = 0;
    record.lastPicture.clear();
}

} // namespace

int main(int argc, char **argv)
{
    TsanApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 6;
    const int stepsPerRound = 4000;
    AlarmCaptureQueue queue;
    std::atomic<long> ended{0};
    QObject::connect(&queue, &AlarmCaptureQueue::jobEnded, &queue, [&ended] { ++ended; }, Qt::DirectConnection);

    // The disk worker: runs the queue once per posted job, as postWork does.
    QSemaphore posted;
    std::atomic<bool> stopping{false};
    std::thread worker([&] {
        for (;;) {
            posted.acquire();
            if (stopping.load())
                return;
            queue.process([](const AlarmCaptureJob &job) {
                ChannelRecord &record = records[size_t(job.channelNo)];
                if (record.running.fetch_add(1) != 0)
                    overlapped = true;
                record.lastPicture = job.path;
                ++record.pictures;
                for (int spin = 0; spin < 50; ++spin)
                    std::this_thread::yield();
                record.running.fetch_sub(1);
            });
        }
    });
    // Someone reading the count, as the tests and the waiting dialog do.
    std::atomic<bool> counting{true};
    std::thread counter([&] {
        while (counting.load()) {
            if (queue.count() > channelCount)
                overlapped = true;
        }
    });

    std::mt19937 random(20240131);
    for (int round = 0; round < rounds; ++round) {
        for (int step = 0; step < stepsPerRound; ++step) {
            const int channel = int(random() % channelCount);
            switch (random() % 8) {
            case 0:
            case 1:
            case 2:
            case 3: {
                AlarmCaptureJob job;
                job.deviceId = deviceOf(channel);
                job.channelNo = channel;
                job.path = QStringLiteral("/pictures/%1_%2.jpg").arg(channel).arg(step);
                if (queue.add(channelKey(channel), job))
                    posted.release();
                break;
            }
            case 4:
                // A channel deleted: freed once its picture is not running.
                if (!queue.busyForChannel(channelKey(channel)))
                    freeRecord(records[size_t(channel)]);
                break;
            case 5: {
                // A device deleted or logged out: its channels freed once none runs.
                const qulonglong device = deviceOf(channel);
                if (!queue.busy(device, false)) {
                    for (int other = 0; other < channelCount; ++other) {
                        if (deviceOf(other) == device)
                            freeRecord(records[size_t(other)]);
                    }
                }
                break;
            }
            case 6:
                // Clear: the waiting pictures go, a running one is not waited for.
                queue.busy(0, true);
                break;
            default:
                if (queue.contains(channelKey(channel)) && step % 64 == 0)
                    queue.waitWhileRunning(60000);
                break;
            }
        }
        // The end of the program: nothing waits, nothing runs.
        queue.busy(0, true);
        if (!queue.waitWhileRunning(60000)) {
            std::fprintf(stderr, "alarmcapture_tsan_stress: a picture still ran after a minute\n");
            return 1;
        }
        for (ChannelRecord &record : records)
            freeRecord(record);
    }
    counting = false;
    stopping = true;
    posted.release();
    worker.join();
    counter.join();

    if (overlapped.load()) {
        std::fprintf(stderr, "alarmcapture_tsan_stress: two pictures of one channel ran at once, or a channel "
                             "had two jobs\n");
        return 1;
    }
    if (queue.count() != 0) {
        std::fprintf(stderr, "alarmcapture_tsan_stress: %d jobs left\n", queue.count());
        return 1;
    }
    std::printf("alarmcapture_tsan_stress: %d rounds, %ld pictures taken\n", rounds, ended.load());
    return 0;
}
