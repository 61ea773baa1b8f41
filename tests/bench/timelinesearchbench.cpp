/*
 * Measures how long the playback page takes to digest day-search results, against merely parsing
 * the same JSON. A fake device session and up to 16 channels are set up, then the page's own day
 * search is started; a zero-delay timer plays the device and feeds synthetic record texts to the
 * page while that call is still running. A round's two times are kept only if the span count is
 * right, and the medians and their ratio are returned. On failure the error field is set and the
 * times stay zero.
 */
#include "timelinesearchbench.h"

#include "comm/deviceiteminfo.h"
#include "comm/ktdevparamwrap.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "playback/perioddatetimeedit.h"
#include "playback/perioddatetimepopup.h"
#include "playback/widget_playback.h"
#include "playback/widget_playback_timectrl.h"
#include "playback/widget_playback_ui.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/inputs/ktcalendar.h"

#include "../model/treefixture.h"
#include "../playback/playbacktestdevice.h"
#include "support/basequeries.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTime>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

namespace TimelineSearchBench {

namespace {

constexpr qulonglong kDeviceId = 1;
constexpr qulonglong kFirstChannelId = 100;

// Hands out the static pointer by reference, so run can assign through the call while findSession,
// a plain function without captures, reads the same variable. It does not own the session.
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

// Sorts its own copy. With an even count it takes the upper of the two middle values: 4, 1, 3, 2
// gives element 2 of 1, 2, 3, 4, which is 3.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One day of 30-second files; every 40th overlaps its neighbour with another type.
QList<QByteArray> dayOfRecords(int count)
{
    QList<QByteArray> texts;
    const QString day = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    for (int i = 0; i < count; ++i) {
        // Start times wrap at midnight after 2880 records, and ends are held at 23:59:59. Record
        // 39 runs from second 1170 to 1215, 00:19:30 to 00:20:15, and so overlaps record 40, which
        // starts at 00:20:00.
        const int begin = i * 30 % 86400;
        const int end = std::min(begin + (i % 40 == 39 ? 45 : 30), 86399);
        const QString time = day + QTime(0, 0).addSecs(begin).toString(QStringLiteral(" hh:mm:ss")) + QStringLiteral(" - ")
                             + day + QTime(0, 0).addSecs(end).toString(QStringLiteral(" hh:mm:ss"));
        QJsonObject record;
        record.insert(QStringLiteral("index"), i);
        record.insert(QStringLiteral("time"), time);
        record.insert(QStringLiteral("size"), 4 * 1048576);
        record.insert(QStringLiteral("type"), i % 40 == 39 ? 2 : 1);
        record.insert(QStringLiteral("record id"), i + 1);
        record.insert(QStringLiteral("disk event id"), 0);
        texts.append(QJsonDocument(record).toJson(QJsonDocument::Compact));
    }
    return texts;
}

// What a reader of the same texts does at least: parse and read the fields.
double bareParse(const QList<QByteArray> &texts, int windows, qint64 *checksum)
{
    QElapsedTimer clock;
    clock.start();
    for (int w = 0; w < windows; ++w) {
        for (const QByteArray &text : texts) {
            const QJsonObject object = QJsonDocument::fromJson(text).object();
            *checksum += object.value(QLatin1String("index")).toInt() + object.value(QLatin1String("type")).toInt()
                         + object.value(QLatin1String("size")).toInt()
                         + object.value(QLatin1String("time")).toString().size();
        }
    }
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

Figures run(int windows, int spansPerWindow, int rounds)
{
    Figures f;
    f.windows = windows;
    f.spansPerWindow = spansPerWindow;
    if (windows < 1 || windows > 16 || spansPerWindow < 1 || rounds < 1) {
        f.error = QStringLiteral("1 to 16 windows, at least one span and one round");
        return f;
    }
    QTemporaryDir dir;
    registerSqlCipherDriver();
    deviceLoginMode = 0;
    getMaxPlaybackChannels() = 16;
    if (!qEnvironmentVariableIsEmpty("ZELVO_SOURCE_DIR"))
        LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    if (!BaseQueries::startFromTemplate(QStringLiteral("base"), dir.filePath(QStringLiteral("base.db")))) {
        f.error = QStringLiteral("the database template did not open");
        return f;
    }
    auto locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(locator.get());
    Model_ServiceLocator::createObjects(locator.get());
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    if (tree == nullptr) {
        f.error = QStringLiteral("no device tree");
        return f;
    }
    // Ids follow the window number, so window 2 gets id 102 and the name CH3; the loop that checks
    // the channels below relies on this to find them again.
    QList<TreeFixture::ChannelRow> rows;
    for (int n = 0; n < windows; ++n)
        rows.append({kFirstChannelId + qulonglong(n), QStringLiteral("CH%1").arg(n + 1), 10, kDeviceId, qulonglong(n)});
    TreeFixture::load(*tree, {{1, QStringLiteral("Devices"), 0, 1}, {2, QStringLiteral("Custom"), 0, 1}, {10, QStringLiteral("NVR"), 1, 1}}, rows);

    PlaybackTestDevice device;
    auto session = std::make_unique<DeviceIteminfo>(false);
    session->ID = kDeviceId;
    session->FactoryType = 0;
    session->m_DevKind = 3;
    session->m_LoginStatus = 1;
    session->m_conn = &device;
    session->m_ParamWrap = new KTDevParamWrap(session.get());
    benchSession() = session.get();
    ktChannelData::setDeviceLookup(&findSession);

    std::vector<double> pageTimes;
    std::vector<double> bareTimes;
    {
        // The page lives in an inner block so that it is destroyed while the session and the
        // lookup are still in place. Failing rounds leave by break, not return, so that the reset
        // after the block still runs.
        Widget_Playback page;
        for (int n = 0; n < windows; ++n) {
            ktChannelData *channel = tree->findChannel(kFirstChannelId + qulonglong(n));
            tree->setData(tree->indexForItem(channel), 2, ktTreeModel::SilentPlaybackCheckRole);
        }
        KtCalendar *calendar = page.form()->periodLineEdit->popup()->calendar();
        const QList<QByteArray> texts = dayOfRecords(spansPerWindow);
        qint64 checksum = 0;
        for (int round = 0; round < rounds; ++round) {
            calendar->setRecordMark(calendar->selectedDate());
            // Searches of earlier rounds stay in the list, so this round's begin at its current
            // size: with 4 windows, the second round reads entries 4 to 7.
            const int first = device.searches.size();
            double elapsed = -1;
            // Queued before the search starts, so it has to run from events processed inside that
            // call. If it does not run, or finds other than one search per window, elapsed stays
            // at -1 and the round fails. That also ends the loop, so the locals captured by
            // reference are not used after their round.
            QTimer::singleShot(0, &page, [&] {
                if (device.searches.size() - first != windows)
                    return;
                // The device layer builds its events on its own threads: made
                // before the clock starts.
                std::vector<std::unique_ptr<QDevDataEvent>> events;
                events.reserve(size_t(windows) * size_t(texts.size()));
                for (int w = 0; w < windows; ++w) {
                    void *user = device.searches.at(first + w).user;
                    for (const QByteArray &text : texts)
                        events.push_back(std::make_unique<QDevDataEvent>(1004, text.constData(), user));
                }
                QElapsedTimer clock;
                clock.start();
                for (auto &event : events)
                    QCoreApplication::sendEvent(&page, event.get());
                elapsed = double(clock.nsecsElapsed()) / 1e6;
                // The closing events carry no text and are posted, so they are handled after this
                // lambda returns and outside the measured time. Qt deletes posted events itself,
                // while the sent ones are freed by the vector.
                for (int w = 0; w < windows; ++w)
                    QCoreApplication::postEvent(&page, new QDevDataEvent(1004, nullptr, device.searches.at(first + w).user));
            });
            page.searchRecFilesByDay();
            if (elapsed < 0) {
                f.error = QStringLiteral("the page did not search every window");
                break;
            }
            int spans = 0;
            for (int w = 0; w < windows; ++w)
                spans += page.timeline()->recordSpanCount(w);
            // A time only counts if no record was lost: 16 windows of 2880 records must give 46080
            // spans.
            if (spans != windows * spansPerWindow) {
                f.error = QStringLiteral("%1 spans instead of %2").arg(spans).arg(windows * spansPerWindow);
                break;
            }
            pageTimes.push_back(elapsed);
            bareTimes.push_back(bareParse(texts, windows, &checksum));
        }
        if (checksum == 42)
            f.error = QStringLiteral("-");   // keeps the bare loop's reads alive
    }
    benchSession() = nullptr;
    ktChannelData::setDeviceLookup(nullptr);
    session->m_conn = nullptr;
    if (!f.error.isEmpty())
        return f;
    f.pageMs = median(pageTimes);
    f.bareMs = median(bareTimes);
    f.ratio = f.bareMs > 0 ? f.pageMs / f.bareMs : 0;
    return f;
}

} // namespace TimelineSearchBench
