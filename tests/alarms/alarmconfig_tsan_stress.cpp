// Stress of the alarm linkage records under ThreadSanitizer: the "Alarm"
// database's worker loads every record and stores the default rows of new
// channels, other threads hand records over as the importers do, while the
// GUI thread looks the map up for every alarm type, as the alarm path does.
// The records reach the map on the GUI thread only; every lookup must find
// whole records. Exits 0 when every round finished; TSan ends it earlier on a
// report.
//
// The map's hand-over travels as queued calls and the database's worker runs
// posted jobs: qtlocks.cpp (tests/tsan) makes both visible. The toasts the
// save would show stand in below, unused.

#include "services/alarms/ktchannelalarm.h"
#include "services/alarms/ktchannelalarmconfig.h"
#include "services/alarms/ktchannelalarmconfigtable.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "widgets/dialogs/model_msghelper.h"

#include "tsan/qtlocks.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

// --- What the stress does not build in ------------------------------------------

Model_MsgHelper *Model_MsgHelper::instance() { return nullptr; }
void Model_MsgHelper::showMessage(const QString &, NoticeKind) {}

namespace {

KTChannelAlarmConfig *record(qulonglong channel, int type, int bits)
{
    auto *config = new KTChannelAlarmConfig;
    config->ChannelID = channel;
    config->AlarmType = type;
    config->TriggerCapture = true;
    config->TriggerSound = true;
    config->IntelligentBit = bits;
    return config;
}

} // namespace

int main(int argc, char **argv)
{
    TsanApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 6;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Alarm.db"));
    if (!dir.isValid()
        || !QFile::copy(qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/sqldatabase/Alarm.db"), path)) {
        std::fprintf(stderr, "alarmconfig_tsan_stress: no \"Alarm\" template (ZELVO_BIN_DIR)\n");
        return 2;
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    DataBaseWrap *alarm = DataBaseWrap::instance(QStringLiteral("Alarm"));
    if (!alarm->start(path)) {
        std::fprintf(stderr, "alarmconfig_tsan_stress: the \"Alarm\" database did not open\n");
        return 2;
    }
    ktChannelAlarm store;
    const int types[] = {0, 1, 2, 4, 5, 6, 7, 8, 10, 11, 12, 17, 3};
    long found = 0;

    for (int round = 0; round < rounds; ++round) {
        std::atomic<bool> running{true};
        std::vector<std::thread> threads;
        // Importers hand records over from threads of their own.
        for (int t = 0; t < 2; ++t) {
            threads.emplace_back([&, t, round] {
                qulonglong channel = 5000 + qulonglong(t) * 1000 + qulonglong(round) * 100;
                while (running.load()) {
                    QList<KTChannelAlarmConfig *> records;
                    for (int type : {0, 1, 2, 8, 4, 17})
                        records.append(record(channel, type, 0x3f));
                    ktChannelAlarm::enterRecords(records);
                    channel = channel % 50 == 49 ? channel - 49 : channel + 1;
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            });
        }
        // The database's worker loads everything and stores the defaults of
        // new channels, which enter the map as they are written.
        threads.emplace_back([&, round] {
            qulonglong next = 100 + qulonglong(round) * 1000;
            while (running.load()) {
                store.loadConfigs();
                QList<qulonglong> ids{next, next + 1, next + 2};
                next += 3;
                alarm->sendSql([ids](ktDataBase *db) { KTChannelAlarmConfigTable::insertDefaults(db, ids); });
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });

        QElapsedTimer elapsed;
        elapsed.start();
        while (elapsed.elapsed() < 1500) {
            for (qulonglong channel = 100 + qulonglong(round) * 1000; channel < 100 + qulonglong(round) * 1000 + 30;
                 ++channel) {
                for (int type : types) {
                    if (KTChannelAlarmConfig *config = ktChannelAlarm::linkageFor(channel, type)) {
                        if (config->ChannelID != channel)
                            return 1;
                        ++found;
                    }
                }
            }
            for (qulonglong channel = 5000; channel < 5050; ++channel) {
                if (KTChannelAlarmConfig *config = ktChannelAlarm::linkageFor(channel, 6))
                    found += config->TriggerCapture ? 1 : 0;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        }
        running.store(false);
        for (std::thread &thread : threads)
            thread.join();
        QCoreApplication::processEvents();
    }
    DataBaseWrap::closeDataBase(QStringLiteral("Alarm"));
    if (found == 0) {
        std::fprintf(stderr, "alarmconfig_tsan_stress: no lookup found a record\n");
        return 1;
    }
    std::printf("alarmconfig_tsan_stress: %d rounds, %ld records found\n", rounds, found);
    return 0;
}
