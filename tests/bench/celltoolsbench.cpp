#include "celltoolsbench.h"

#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "localrecord/recording/ktlocalmanualrecordfileinfotable.h"
#include "model/iconhelper.h"
#include "model/ktchanneldata.h"
#include "preview/previewvideo/previewvideo.h"
#include "settings/widget_config_general.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include <support/basequeries.h>
#include <support/devsimprocess.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace CellToolsBench {

namespace {

const char kPassword[] = "bench-pass";

DeviceIteminfo *&benchSession()
{
    static DeviceIteminfo *session = nullptr;
    return session;
}

DeviceIteminfo *findSession(qulonglong deviceId)
{
    DeviceIteminfo *session = benchSession();
    return session != nullptr && session->ID == deviceId ? session : nullptr;
}

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Runs the event loop until done() or the limit; false at the limit.
bool runUntil(const std::function<bool()> &done, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Runs work on the GUI thread from the event loop while a 1 ms timer
// records its longest gap, then lets the loop run on for settleMs.
double longestGapAround(const std::function<void()> &work, int settleMs)
{
    QEventLoop loop;
    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 longest = 0;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(1);
    QObject::connect(&ticks, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - lastTick);
        lastTick = now;
    });
    clock.start();
    ticks.start();
    QTimer::singleShot(5, &loop, work);
    QTimer::singleShot(5 + settleMs, &loop, &QEventLoop::quit);
    loop.exec();
    return double(longest) / 1e6;
}

// The process CPU time of seconds of event loop.
double cpuOver(int seconds)
{
    const double before = processCpuSeconds();
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    return processCpuSeconds() - before;
}

int manualRows()
{
    int rows = 0;
    DataBaseWrap::instance(QStringLiteral("Local"))->sendSql([&](ktDataBase *db) {
        QSqlQuery query(db->db);
        if (query.exec(QStringLiteral("SELECT COUNT(*) FROM TLocalManualRecordFileInfo")) && query.next())
            rows = query.value(0).toInt();
    });
    return rows;
}

int filesUnder(const QString &folder)
{
    int files = 0;
    const QDir root(folder);
    for (const QString &day : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        files += QDir(root.filePath(day)).entryList(QDir::Files).size();
    return files;
}

} // namespace

Figures run(int cells, int seconds, bool smoke)
{
    Figures figures;
    figures.cells = cells;
    figures.seconds = seconds;
    QTemporaryDir dir;
    registerSqlCipherDriver();
    deviceLoginMode = 0;
    if (!qEnvironmentVariableIsEmpty("ZELVO_SOURCE_DIR"))
        LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    for (const char *name : {"base", "Alarm", "Local"}) {
        if (!BaseQueries::startFromTemplate(QString::fromLatin1(name), dir.filePath(QString::fromLatin1(name) + ".db"))) {
            figures.error = QStringLiteral("the templates did not open");
            return figures;
        }
    }
    // The session outlives the locator, whose objects hang on its login.
    std::unique_ptr<DeviceIteminfo> session;
    auto locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(locator.get());
    Model_ServiceLocator::createObjects(locator.get());
    ktChannelData::setDeviceLookup(&findSession);
    // Every cell keeps its main stream: the budget of 8 applies only without
    // a large graphics adapter.
    Widget_Config_General::setVideoMemoryProbe([] { return true; });
    createMapIconsAndImages();

    const QJsonObject encoding{{"codec", "h264"},
                               {"width", smoke ? 320 : 1920},
                               {"height", smoke ? 180 : 1080},
                               {"bitrate", smoke ? 256000 : 4000000}};
    const QJsonObject media{{"main", encoding},
                            {"sub", QJsonObject{{"codec", "h264"}, {"width", 320}, {"height", 180}, {"bitrate", 256000}}},
                            {"fps", 25},
                            {"loop_seconds", 2},
                            {"preview_limit", 64}};
    DevsimProcess devsim;
    devsim.setExtraArguments({QStringLiteral("--preencode")});
    if (!devsim.start(QJsonObject{{"devices", QJsonArray{QJsonObject{
                                      {"id", "rec"}, {"class", "nvr"}, {"channels", cells}, {"media", media},
                                      {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}}}}},
                      600000)) {
        figures.error = QStringLiteral("devsim did not start: ") + devsim.errorText();
        return figures;
    }

    session = std::make_unique<DeviceIteminfo>(true);
    session->ID = 1;
    session->Name = QStringLiteral("rec");
    session->Address = QStringLiteral("127.0.0.1");
    session->Port = quint16(devsim.devicePort(QStringLiteral("rec")));
    session->User = QStringLiteral("admin");
    session->Password = QString::fromLatin1(kPassword);
    session->FactoryType = 0;
    session->ChannelNum = cells;
    benchSession() = session.get();
    session->login(0, 1, QString());
    if (!runUntil([&] { return session->m_LoginStatus == 1 && session->m_httpObj != nullptr; }, 60000)) {
        figures.error = QStringLiteral("the recorder did not log in");
        benchSession() = nullptr;
        return figures;
    }

    const int columns = cells > 4 ? 4 : cells;
    const int rows = (cells + columns - 1) / columns;
    QWidget window;
    window.resize(columns * 480, rows * 270);
    std::vector<std::unique_ptr<ktChannelData>> channels;
    std::vector<PreviewVideo *> videos;
    for (int n = 0; n < cells; ++n) {
        auto channel = std::make_unique<ktChannelData>();
        channel->setId(qulonglong(100 + n));
        channel->setName(QStringLiteral("CH%1").arg(n + 1));
        channel->m_deviceId = session->ID;
        channel->m_channelNo = qulonglong(n);
        channel->m_streamType = 0;
        channel->m_previewStatus = 1;
        auto *cell = new PreviewVideo(nullptr, &window);
        cell->setGeometry((n % columns) * 480, (n / columns) * 270, 480, 270);
        videos.push_back(cell);
        channels.push_back(std::move(channel));
    }
    window.show();
    runUntil([&] { return window.isVisible(); }, 5000);
    for (int n = 0; n < cells; ++n) {
        videos[n]->attachChannel(channels[n].get());
        videos[n]->startStream();
    }
    const bool allPlay = runUntil(
        [&] {
            return std::all_of(videos.begin(), videos.end(),
                               [](const PreviewVideo *cell) { return cell->isFirstFrameArrived(); });
        },
        60000);
    if (!allPlay) {
        figures.error = QStringLiteral("not every cell played");
    } else {
        // Playing alone, then playing and recording for as long.
        cpuOver(1);
        figures.playCpuSeconds = cpuOver(seconds);
        // The gap of playing alone over as long: what the machine's load
        // gives without any tool.
        figures.idleGapMs = longestGapAround([] {}, 1000);
        figures.startGapMs = longestGapAround(
            [&] {
                for (PreviewVideo *cell : videos) {
                    cell->toggleManualRecord();
                    cell->capture();
                }
            },
            1000);
        figures.recording = int(std::count_if(videos.begin(), videos.end(),
                                               [](const PreviewVideo *cell) { return cell->isRecording(); }));
        figures.recordCpuSeconds = cpuOver(seconds);
        figures.stopGapMs = longestGapAround(
            [&] {
                for (PreviewVideo *cell : videos)
                    cell->toggleManualRecord();
            },
            1000);
        runUntil([&] { return manualRows() >= figures.recording; }, 60000);
        figures.rows = manualRows();
        figures.snapshots = filesUnder(LocalConfig::instance()->picturePath() + QStringLiteral("/Manual Capture"));
    }
    for (PreviewVideo *cell : videos)
        cell->endPreview(false);
    session->logout(true);
    benchSession() = nullptr;
    return figures;
}

QJsonObject toJson(const Figures &f)
{
    return QJsonObject{{"cells", f.cells},
                       {"recording", f.recording},
                       {"snapshots", f.snapshots},
                       {"rows", f.rows},
                       {"seconds", f.seconds},
                       {"play_cpu_s", f.playCpuSeconds},
                       {"play_and_record_cpu_s", f.recordCpuSeconds},
                       {"ratio", f.playCpuSeconds > 0 ? f.recordCpuSeconds / f.playCpuSeconds : 0.0},
                       {"longest_gap_playing_ms", f.idleGapMs},
                       {"longest_gap_start_ms", f.startGapMs},
                       {"longest_gap_stop_ms", f.stopGapMs}};
}

} // namespace CellToolsBench
