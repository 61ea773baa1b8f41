/*
 * Times the face search page by clicking its real buttons and compares each wait with the same
 * requests sent by hand. run builds the whole setting first (databases, services, device tree,
 * simulated recorder, logged-in session), then the page, and takes it down again after the page is
 * gone. A warm-up search done bare yields the short records, from which the expected ids of every
 * later page are cut, so a page counts as shown only when its grid holds exactly those ids. The
 * first error text stops the measuring, and runMain then prints it instead of figures.
 */
#include "facesearchbench.h"

#include "benchheartbeat.h"
#include "benchspread.h"

#include "ai/faces/faceoperateobj.h"
#include "ai/faces/ktfaceid.h"
#include "ai/faces/ktfaceimagewidget.h"
#include "ai/faces/ktsearchpicwidget.h"
#include "app/devicesessionservices.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "storage/databasewrap.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/inputs/ktdatetimeedit.h"
#include "widgets/inputs/ktxpcombobox.h"

#include "../model/treefixture.h"
#include "support/basequeries.h"
#include "support/devsimprocess.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace FaceSearchBench {

namespace {

// Also the amount taken off the measured gap: a longest gap of 12 ms between beats is reported as
// 7 ms of lateness.
constexpr int kHeartbeatMs = 5;
constexpr qulonglong kDeviceId = 31;
constexpr qulonglong kGroupId = 41;
// Channel ids in the tree run from 500 to 503, for the device's channel numbers 0 to 3.
constexpr qulonglong kFirstChannelId = 500;
constexpr int kChannels = 4;
// Bounds the login, each bare POST and each wait for the grid, every one on its own; a whole
// search done bare may therefore take up to three times this.
constexpr int kWaitMs = 60000;
// Shared by the simulated recorder's user and the session that logs in; the two must stay equal or
// the login fails.
const char kPassword[] = "Faces#2051";
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// Configuration of the one simulated device. Its id "ai" is the name under which run asks for the
// port, and its user must match the session's credentials.
QJsonObject recorder(int faces)
{
    // Channels are numbered from 1 here, but from 0 in the search request and in the tree rows.
    // The objects are a fifth of the faces, at most 2000: 10000 faces give 2000, the 200 of a
    // smoke run give 40.
    const QJsonObject snapshots{
        {"channels", QJsonArray{1, 2, 3, 4}},
        {"store", QJsonObject{{"faces", faces}, {"objects", std::min(2000, faces / 5)}}},
    };
    return QJsonObject{
        {"id", "ai"},
        {"name", "AI recorder"},
        {"class", "nvr"},
        {"channels", kChannels},
        {"ai", QJsonObject{{"groups", QJsonArray{QJsonObject{{"Id", 1}, {"Name", "Staff"}, {"Policy", 0}}}},
                           {"faces_per_group", 20},
                           {"snapshots", snapshots}}},
        {"device_info", QJsonObject{{"support_face_config", true}}},
        {"users", QJsonArray{DevsimProcess::user("admin", QString::fromLatin1(kPassword))}},
    };
}

// The same requests as the page's, through a bare QNetworkAccessManager on
// the session's HTTP side (its token and cookie).
class BareClient
{
public:
    // Port, token and cookie are copied once, so the session must already be logged in, and a
    // client made before a new login would go on sending the old values.
    explicit BareClient(const DeviceIteminfo &session)
        : m_base(QStringLiteral("http://127.0.0.1:%1").arg(session.m_HttpPort))
        , m_token(session.m_Httptoken.toLatin1())
        , m_cookie(session.m_HttpCookie.toLatin1())
    {
    }

    // The two times do not overlap: netMs ends once the body is read, parseMs covers only turning
    // it into JSON.
    struct Reply
    {
        QJsonObject data;
        double netMs = 0;
        double parseMs = 0;
        bool ok = false;
    };

    // Blocks the caller but not the thread: a local event loop runs until the reply finishes or
    // kWaitMs is over, so the page's own events are still handled meanwhile. Failure is told only
    // through ok.
    Reply post(const QString &msgType, const QString &msgId, const QJsonObject &data)
    {
        Reply out;
        // The body is encoded before the clock starts, so this work is missing from netMs but is
        // part of the caller's total.
        const QByteArray body =
            QJsonDocument(FaceOperateObj::makeEnvelope(msgType, msgId, data)).toJson(QJsonDocument::Compact);
        QNetworkRequest request(QUrl(m_base + FaceOperateObj::pathOfMsgType(msgType)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        request.setRawHeader("X-csrftoken", m_token);
        request.setRawHeader("Cookie", m_cookie);
        QElapsedTimer clock;
        clock.start();
        QNetworkReply *reply = m_network.post(request, body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // The loop is the timer's context object, so a timer still pending when this method
        // returns goes away with the loop and cannot fire into a dead object.
        QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
        loop.exec();
        // After a timeout the reply is not finished; the text stays empty, parses to an empty
        // object and leaves ok false.
        const QByteArray text = reply->isFinished() ? reply->readAll() : QByteArray();
        const bool finished = reply->isFinished() && reply->error() == QNetworkReply::NoError;
        reply->deleteLater();
        out.netMs = clock.nsecsElapsed() / 1e6;
        clock.restart();
        out.data = QJsonDocument::fromJson(text).object().value(QLatin1String("data")).toObject();
        out.parseMs = clock.nsecsElapsed() / 1e6;
        // A reply without a filled "data" object counts as failed even when HTTP reported no
        // error.
        out.ok = finished && !out.data.isEmpty();
        return out;
    }

private:
    // One manager for all requests, so that a kept-alive connection can be used again instead of
    // connecting for every POST.
    QNetworkAccessManager m_network;
    QString m_base;
    QByteArray m_token;
    QByteArray m_cookie;
};

// The page's pictures decoded, as the tiles need them; the milliseconds.
double decodeFaces(const QJsonArray &records, int *decoded)
{
    QElapsedTimer clock;
    clock.start();
    int count = 0;
    // A missing or unreadable picture is skipped, not reported; callers notice it because the
    // count falls short of the number they expect.
    for (const QJsonValue &value : records) {
        const QByteArray bytes =
            QByteArray::fromBase64(value.toObject().value(QLatin1String("FaceImage")).toString().toLatin1());
        QImage image;
        if (image.loadFromData(bytes) && !image.isNull())
            ++count;
    }
    if (decoded)
        *decoded = count;
    // Reading the records, base64 and image decoding are all inside this time.
    return clock.nsecsElapsed() / 1e6;
}

// Both sides must search the same span with the same filters, or the ids expected from the bare
// search would not match the page's grid.
QJsonObject searchData(const QDateTime &start, const QDateTime &end)
{
    // What the page sends with no attribute chosen and every channel checked.
    return QJsonObject{
        {QStringLiteral("StartTime"), start.toString(kTimeFormat)},
        {QStringLiteral("EndTime"), end.toString(kTimeFormat)},
        {QStringLiteral("Chn"), QJsonArray{0, 1, 2, 3}},
        {QStringLiteral("Similarity"), -1},
        {QStringLiteral("WithRecord"), 0},
        {QStringLiteral("Engine"), 0},
        {QStringLiteral("count"), 0},
        {QStringLiteral("Gender"), QJsonArray()},
        {QStringLiteral("fAttrAge"), QJsonArray()},
        {QStringLiteral("GlassesType"), QJsonArray()},
        {QStringLiteral("Expression"), QJsonArray()},
        {QStringLiteral("MouthMask"), QJsonArray()},
        {QStringLiteral("AlarmGroup"), QJsonArray()},
    };
}

// The face picture has to be asked for, since decodeFaces reads it from every record and the
// success checks count the decoded ones.
QJsonObject pageData(const QJsonArray &ids)
{
    return QJsonObject{
        {QStringLiteral("Engine"), 0},
        {QStringLiteral("UUIds"), ids},
        {QStringLiteral("WithFaceImage"), 1},
        {QStringLiteral("WithBodyImage"), 0},
        {QStringLiteral("WithBackgroud"), 1},
        {QStringLiteral("WithFeature"), 1},
    };
}

// The "UUId"s of a page (1-based) of the short records, as the page slices them.
QJsonArray idsOfPage(const QJsonArray &shortRecords, int page, int sortIndex)
{
    // The range is half open, first included and last not. With the page size of 30, page 3 passes
    // the offset 60; the sort index goes along so that the slice follows the order chosen on the
    // page.
    qint64 first = 0;
    qint64 last = 0;
    KTFaceID::pageSlice(shortRecords.size(), qint64(page - 1) * KTFaceID::PageSize, sortIndex, first, last);
    QJsonArray ids;
    for (qint64 i = first; i < last; ++i)
        ids.append(shortRecords.at(int(i)).toObject().value(QLatin1String("UUId")));
    return ids;
}

// The order is that of text, so "100" comes before "99". That does no harm, as the lists are only
// compared with others sorted the same way.
QStringList sortedIds(const QJsonArray &ids)
{
    QStringList out;
    for (const QJsonValue &id : ids)
        out << QString::number(id.toVariant().toULongLong());
    out.sort();
    return out;
}

// Must turn ids into text exactly as sortedIds does, because waitForPage compares the two lists
// for equality. Sorting makes the order of the tiles irrelevant.
QStringList sortedIdsOfGrid(KTSearchPicWidget &grid)
{
    QStringList out;
    for (KTFaceImageWidget *tile : grid.tiles())
        out << QString::number(grid.recordOf(tile).value(QLatin1String("UUId")).toVariant().toULongLong());
    out.sort();
    return out;
}

// ms is the wall time of the whole sequence and is a little more than the sum of the three parts,
// since building requests and slicing ids belong to none of them. For a search, netMs and parseMs
// add up all three requests.
struct Bare
{
    double ms = 0;
    double netMs = 0;
    double parseMs = 0;
    double decodeMs = 0;
    // Filled by bareSearch only; barePage leaves it empty.
    QJsonArray shortRecords; // of a search
    bool ok = false;
};

// Repeats the three steps of a search in a chain: the count from the first reply sizes the second
// request, and the ids in the second reply form the third. A step that fails does not stop the
// later ones, it only makes ok false at the end.
Bare bareSearch(BareClient &client, const QDateTime &start, const QDateTime &end, int sortIndex)
{
    Bare b;
    QElapsedTimer clock;
    clock.start();
    const BareClient::Reply search = client.post(QStringLiteral("AI_searchSnapedFaces"),
                                                 QStringLiteral("FaceID_searchSnapedFaces_Zelvo"), searchData(start, end));
    // A missing count reads as 0, which the final check rejects.
    const int count = search.data.value(QLatin1String("Count")).toInt();
    const BareClient::Reply list = client.post(
        QStringLiteral("AI_getSnapedFaces"), QStringLiteral("FaceID_getSnapedFaces_Zelvo"),
        QJsonObject{{QStringLiteral("Engine"), 0}, {QStringLiteral("StartIndex"), 0}, {QStringLiteral("Count"), count},
                    {QStringLiteral("SimpleInfo"), 1}});
    b.shortRecords = list.data.value(QLatin1String("SnapedFaceInfo")).toArray();
    const BareClient::Reply page = client.post(QStringLiteral("AI_getSnapedFacesById"),
                                               QStringLiteral("FaceID_getSnapedFacesById_Zelvo"),
                                               pageData(idsOfPage(b.shortRecords, 1, sortIndex)));
    int decoded = 0;
    b.decodeMs = decodeFaces(page.data.value(QLatin1String("SnapedFaceInfo")).toArray(), &decoded);
    b.ms = clock.nsecsElapsed() / 1e6;
    b.netMs = search.netMs + list.netMs + page.netMs;
    b.parseMs = search.parseMs + list.parseMs + page.parseMs;
    // The short list must be complete and every face of the first page decoded: 200 results need
    // 30 decoded pictures, 12 results need 12. A partial fetch would look faster than it is.
    b.ok = search.ok && list.ok && page.ok && count > 0 && b.shortRecords.size() == count
           && decoded == std::min(count, int(KTFaceID::PageSize));
    return b;
}

// The last step of bareSearch alone, for ids the caller has already cut from the short records.
Bare barePage(BareClient &client, const QJsonArray &ids)
{
    Bare b;
    QElapsedTimer clock;
    clock.start();
    const BareClient::Reply page =
        client.post(QStringLiteral("AI_getSnapedFacesById"), QStringLiteral("FaceID_getSnapedFacesById_Zelvo"), pageData(ids));
    int decoded = 0;
    b.decodeMs = decodeFaces(page.data.value(QLatin1String("SnapedFaceInfo")).toArray(), &decoded);
    b.ms = clock.nsecsElapsed() / 1e6;
    b.netMs = page.netMs;
    b.parseMs = page.parseMs;
    b.ok = page.ok && decoded == ids.size();
    return b;
}

// Runs until the grid shows exactly the expected records (or the wait ends);
// the milliseconds since start, -1 when it never did.
double waitForPage(KTSearchPicWidget &grid, const QStringList &expected, const QElapsedTimer &since)
{
    double shownAt = -1;
    QEventLoop loop;
    // Only signals sent after this connect are seen, so the caller clicks and then calls this
    // without running events in between. A signal that comes while the grid holds other records is
    // ignored and the wait goes on; the sizes are compared first to spare building the id list.
    const QMetaObject::Connection done = QObject::connect(&grid, &KTSearchPicWidget::addPicFinish, &loop, [&] {
        if (grid.tiles().size() == expected.size() && sortedIdsOfGrid(grid) == expected) {
            // Taken inside the handler, so that leaving the event loop is not counted.
            shownAt = since.nsecsElapsed() / 1e6;
            loop.quit();
        }
    });
    QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(done);
    return shownAt;
}

} // namespace

// Returns early with only the error set while the setting is being built. Once the page exists,
// errors skip the remaining measurements but still pass through the teardown at the end.
Figures run(const Options &options)
{
    Figures f;
    // Holds the three database files, so the databases are closed at the end of this function,
    // before the directory is removed on return.
    QTemporaryDir dir;
    // The driver has to be registered before the first database is opened.
    registerSqlCipherDriver();
    for (const char *name : {"base", "Local", "Alarm"}) {
        if (!BaseQueries::startFromTemplate(QLatin1String(name), dir.filePath(QLatin1String(name) + QStringLiteral(".db")))) {
            f.error = QStringLiteral("the database templates did not open");
            return f;
        }
    }
    QDir().mkpath(LocalConfig::instance()->faceCacheDir);
    deviceLoginMode = 0;
    // Owned by this function and declared before the page, so the tree fetched from it stays valid
    // until after the page and the teardown.
    auto locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(locator.get());
    Model_ServiceLocator::createObjects(locator.get());
    DeviceSessionServices::install();
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    if (tree == nullptr) {
        f.error = QStringLiteral("no device tree");
        return f;
    }

    DevsimProcess devsim;
    if (!devsim.start(QJsonObject{{"devices", QJsonArray{recorder(options.faces)}}}, 120000)) {
        f.error = QStringLiteral("devsim: ") + devsim.errorText();
        return f;
    }
    // Owned here through a plain pointer: the failed login below and the teardown each delete it.
    auto *session = new DeviceIteminfo(true, nullptr);
    // The channel rows and the device lookup refer to the session by this id, so it must be set
    // before the session goes into the fixture's map.
    session->ID = kDeviceId;
    session->GroupID = qint64(kGroupId);
    session->Name = QStringLiteral("AI recorder");
    session->ChannelNum = kChannels;
    session->Address = QStringLiteral("127.0.0.1");
    // The simulator decides the port, so it can be asked for only after the start has succeeded.
    session->Port = static_cast<quint16>(devsim.devicePort(QStringLiteral("ai")));
    session->User = QStringLiteral("admin");
    session->Password = QString::fromLatin1(kPassword);
    session->login(0, 1, QString());
    // Events run while this waits, which the login needs to make progress. An HTTPS session is
    // refused because BareClient builds plain http addresses, and the face operations object must
    // exist for the page to have something to work through.
    if (!QTest::qWaitFor([session] { return session->m_LoginStatus == 1; }, kWaitMs) || session->m_IsHttps != 0
        || session->m_FaceOperate == nullptr) {
        f.error = QStringLiteral("the recorder's login (HTTP side) did not come up");
        delete session;
        return f;
    }

    // A local object handed over by address, so the pointer is set back to null before this
    // function returns.
    TreeFixture::Services services;
    ktTreeModelServices::setServices(&services);
    TreeFixture::devices().insert(session->ID, session);
    ktChannelData::setDeviceLookup(&TreeFixture::findDevice);
    QList<TreeFixture::ChannelRow> rows;
    // Row n gets id 500 + n, the name "AI n+1" and the device channel n; the third channel is thus
    // 502, "AI 3", channel 2.
    for (int n = 0; n < kChannels; ++n)
        rows.append({kFirstChannelId + qulonglong(n), QStringLiteral("AI %1").arg(n + 1), kGroupId, kDeviceId, qulonglong(n)});
    TreeFixture::load(*tree, {{1, QStringLiteral("Devices"), 0, 1}, {2, QStringLiteral("Custom"), 0, 1},
                              {kGroupId, QStringLiteral("AI recorder"), 1, 1}},
                      rows);
    if (ktGroupData *group = tree->findGroup(kGroupId))
        group->m_state = 0;

    {
        // Lives in its own block so that it is destroyed before the session, the lookup and the
        // services it works with are taken away.
        KTFaceID page(true);
        // A notice becomes the run's error text, which the checks below look at before going on.
        page.setNoticeSink([&f](int id) { f.error = QStringLiteral("the page showed notice %1").arg(id); });
        // Does nothing in place of running the waiting dialog; the events are run by waitForPage
        // instead.
        page.setWaitRunner([](WaitingDialog *) {});
        // Twice the benchmark's own limit, so that waitForPage gives up first and its error names
        // the step that failed.
        page.setWaitMs(kWaitMs * 2);
        page.resize(1600, 1000);
        page.show();
        // The value 2 is Qt::Checked. With all four channels checked the page searches the same
        // channels as searchData lists.
        for (int n = 0; n < kChannels; ++n)
            tree->setData(tree->indexForItem(tree->findChannel(kFirstChannelId + qulonglong(n))), 2,
                          ktTreeModel::FaceDeviceCheckRole);
        QCoreApplication::processEvents();
        // Checking channels need not make the recorder the current device, so its tab is pressed
        // when it is not.
        if (page.curDev() != session && !page.devTabButtons().isEmpty())
            page.onSwitchDevBtn(page.devTabButtons().first());
        QCoreApplication::processEvents();
        if (page.curDev() != session) {
            f.error = QStringLiteral("the page has no tab for the recorder");
        }
        const QDateTime now = QDateTime::currentDateTime();
        // From yesterday's midnight to the end of tomorrow, so a run that passes midnight still
        // covers the same snapshots. Both sides use these two values.
        const QDateTime start(now.date().addDays(-1), QTime(0, 0));
        const QDateTime end(now.date().addDays(1), QTime(23, 59, 59));
        page.m_pDateStart->setDateTime(start);
        page.m_pDateEnd->setDateTime(end);
        // Read once and used for every slice; the expected ids hold only while the sorting stays
        // unchanged.
        const int sortIndex = page.m_pSortComboBox->currentIndex();

        BareClient bare(*session);
        std::vector<double> searchMs, bareSearchMs, turnMs, bareTurnMs, bareNet, bareParse, bareDecode;

        // Warm up: the store's snapshots are generated and the first page's
        // pictures drawn; the style, fonts and picture plugins load.
        const Bare warm = bareSearch(bare, start, end, sortIndex);
        // An error already set by a notice is kept, being nearer to the cause.
        if (f.error.isEmpty() && !warm.ok)
            f.error = QStringLiteral("the bare search failed (%1 records)").arg(warm.shortRecords.size());
        const QJsonArray all = warm.shortRecords;
        f.results = all.size();
        const QStringList firstPage = sortedIds(idsOfPage(all, 1, sortIndex));
        // One round more than asked for, since round 0 is thrown away: 5 timed searches take 6
        // rounds. After an error there are none.
        const int rounds = f.error.isEmpty() ? options.searchRounds + 1 : 0;
        for (int round = 0; round < rounds; ++round) {
            // Empties the grid first. The tiles of the round before carry the same ids, so a
            // signal could otherwise end the wait before the new result is there.
            page.m_pSearchPic->showSnapedFacePics(QList<QJsonObject>());
            QCoreApplication::processEvents();
            QElapsedTimer clock;
            clock.start();
            page.m_pBtnSearch->click();
            const double ms = waitForPage(*page.m_pSearchPic, firstPage, clock);
            if (ms < 0) {
                f.error = QStringLiteral("the search's first page did not show");
                break;
            }
            const Bare b = bareSearch(bare, start, end, sortIndex);
            if (!b.ok) {
                f.error = QStringLiteral("a bare search failed");
                break;
            }
            if (round == 0)
                continue; // the warm-up round
            // Both times are stored only after both sides succeeded, so the two lists keep the
            // same length.
            searchMs.push_back(ms);
            bareSearchMs.push_back(b.ms);
        }
        // The bare searches came last: the page's own search is the device's
        // session again before the pager turns.
        if (f.error.isEmpty()) {
            QElapsedTimer clock;
            clock.start();
            page.m_pBtnSearch->click();
            if (waitForPage(*page.m_pSearchPic, firstPage, clock) < 0)
                f.error = QStringLiteral("the search's first page did not show");
        }

        const int pages = int(KTFaceID::pageCountFor(all.size()));
        // The first page is already shown, so 7 pages allow at most 6 turns, however many were
        // asked for.
        const int turns = std::min(options.turns, pages - 1);
        if (f.error.isEmpty() && turns < 1)
            f.error = QStringLiteral("too few results to turn a page");
        bench::Heartbeat heartbeat(kHeartbeatMs);
        for (int turn = 0; turn < turns && f.error.isEmpty(); ++turn) {
            // Turn 0 goes from page 1 to page 2, hence the 2.
            const QJsonArray ids = idsOfPage(all, turn + 2, sortIndex);
            // The page's pictures drawn before either side asks for them.
            if (!barePage(bare, ids).ok) {
                f.error = QStringLiteral("a bare page failed");
                break;
            }
            // Started after the untimed fetch and stopped as soon as the page is shown, so that
            // neither of the bare fetches counts as a stall.
            heartbeat.start();
            QElapsedTimer clock;
            clock.start();
            page.m_pBtnNext->click();
            const double ms = waitForPage(*page.m_pSearchPic, sortedIds(ids), clock);
            const double stall = heartbeat.stop();
            if (ms < 0) {
                f.error = QStringLiteral("page %1 did not show").arg(turn + 2);
                break;
            }
            const Bare b = barePage(bare, ids);
            if (!b.ok) {
                f.error = QStringLiteral("a bare page failed");
                break;
            }
            turnMs.push_back(ms);
            bareTurnMs.push_back(b.ms);
            bareNet.push_back(b.netMs);
            bareParse.push_back(b.parseMs);
            bareDecode.push_back(b.decodeMs);
            // The period is taken off because even a punctual beat leaves a gap of that length.
            // The figure starts at 0, so a shorter gap never makes it negative.
            f.worstStallMs = std::max(f.worstStallMs, stall - kHeartbeatMs);
        }
        // After an error the medians and ratios stay at 0 and only the error text matters.
        if (f.error.isEmpty()) {
            const BenchSpread search = BenchSpread::of(searchMs);
            const BenchSpread bareSearchSpread = BenchSpread::of(bareSearchMs);
            f.searchMedianMs = search.median;
            f.searchMaxMs = search.maximum;
            f.bareSearchMedianMs = bareSearchSpread.median;
            f.searchRatio = BenchSpread::ratio(f.searchMedianMs, f.bareSearchMedianMs);
            const BenchSpread turn = BenchSpread::of(turnMs);
            const BenchSpread bareTurn = BenchSpread::of(bareTurnMs);
            f.turnMedianMs = turn.median;
            f.turnMaxMs = turn.maximum;
            f.bareTurnMedianMs = bareTurn.median;
            f.bareTurnMaxMs = bareTurn.maximum;
            f.turnRatio = BenchSpread::ratio(f.turnMedianMs, f.bareTurnMedianMs);
            // Sets the slowest of each side against each other; the two need not come from the
            // same turn.
            f.turnMaxRatio = BenchSpread::ratio(f.turnMaxMs, f.bareTurnMaxMs);
            f.bareTurnNetMs = BenchSpread::of(bareNet).median;
            f.bareTurnParseMs = BenchSpread::of(bareParse).median;
            f.bareTurnDecodeMs = BenchSpread::of(bareDecode).median;
        }
    }
    // The page is gone by now, so clearing the checks in the shared tree no longer reaches it.
    tree->clearFaceDeviceChecks(true);
    session->logout(false);
    // The map, the lookup and the services are cleared before the delete, so that nothing can
    // still find the session once it is freed.
    TreeFixture::devices().clear();
    ktChannelData::setDeviceLookup(nullptr);
    ktTreeModelServices::setServices(nullptr);
    delete session;
    for (const char *name : {"Alarm", "Local", "base"})
        DataBaseWrap::closeDataBase(QLatin1String(name));
    return f;
}

// Takes the options too, so that the saved figures tell the size of the run they belong to.
QJsonObject toJson(const Options &options, const Figures &f)
{
    return QJsonObject{
        {QStringLiteral("faces"), options.faces},
        {QStringLiteral("results"), f.results},
        {QStringLiteral("turns"), options.turns},
        {QStringLiteral("search_rounds"), options.searchRounds},
        {QStringLiteral("search_median_ms"), f.searchMedianMs},
        {QStringLiteral("search_max_ms"), f.searchMaxMs},
        {QStringLiteral("bare_search_median_ms"), f.bareSearchMedianMs},
        {QStringLiteral("search_ratio"), f.searchRatio},
        {QStringLiteral("turn_median_ms"), f.turnMedianMs},
        {QStringLiteral("turn_max_ms"), f.turnMaxMs},
        {QStringLiteral("bare_turn_median_ms"), f.bareTurnMedianMs},
        {QStringLiteral("bare_turn_max_ms"), f.bareTurnMaxMs},
        {QStringLiteral("turn_ratio"), f.turnRatio},
        {QStringLiteral("turn_max_ratio"), f.turnMaxRatio},
        {QStringLiteral("bare_turn_net_ms"), f.bareTurnNetMs},
        {QStringLiteral("bare_turn_parse_ms"), f.bareTurnParseMs},
        {QStringLiteral("bare_turn_decode_ms"), f.bareTurnDecodeMs},
        {QStringLiteral("worst_stall_ms"), f.worstStallMs},
    };
}

int runMain(bool smoke, const QString &json)
{
    // Needs the source directory in the environment, as the language file is read from there and
    // not from the resources.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    QFile style(QStringLiteral(":/qss/res/darkgreen/Quillon_gray1.qss"));
    // Styling is part of what drawing the page costs. If the resource does not open, the run goes
    // on unstyled.
    if (style.open(QIODevice::ReadOnly))
        qApp->setStyleSheet(QString::fromUtf8(style.readAll()));
    // Registered before any session exists, so that the pointer type can travel through queued
    // signals.
    qRegisterMetaType<DeviceIteminfo *>();

    Options options;
    // 200 faces at 30 to a page leave enough pages for the two turns.
    if (smoke) {
        options.faces = 200;
        options.turns = 2;
        options.searchRounds = 1;
    }
    const Figures f = run(options);
    if (!f.error.isEmpty()) {
        std::fprintf(stderr, "bench: %s\n", qPrintable(f.error));
        return 1;
    }
    std::printf("(h) face search: the face search page against a devsim recorder of %d face snapshots (HTTP side), "
                "against the same requests through a bare QNetworkAccessManager, QJsonDocument and QImage decoding "
                "of the page's faces; every page asked for once untimed before both sides fetch it (goals: ratio "
                "at most 1.5; no heartbeat late over 50 ms in a page turn)\n",
                options.faces);
    std::printf("  Search to the first page (%d results, median of %d): %.1f ms (slowest %.1f), bare %.1f ms -> "
                "ratio %.2f\n",
                f.results, options.searchRounds, f.searchMedianMs, f.searchMaxMs, f.bareSearchMedianMs, f.searchRatio);
    std::printf("  page turn (%d turns): median %.1f ms, slowest %.1f ms; bare median %.1f ms (POST %.1f, parse %.1f, "
                "decode %.1f), slowest %.1f ms -> ratio %.2f (slowest %.2f)\n",
                options.turns, f.turnMedianMs, f.turnMaxMs, f.bareTurnMedianMs, f.bareTurnNetMs, f.bareTurnParseMs,
                f.bareTurnDecodeMs, f.bareTurnMaxMs, f.turnRatio, f.turnMaxRatio);
    std::printf("  worst lateness of a %d ms heartbeat within a page turn %.1f ms\n", kHeartbeatMs, f.worstStallMs);
    if (json.isEmpty())
        return 0;
    QFile out(json);
    // Failing to open or to write gives exit code 1, though the figures have been printed by then.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || out.write(QJsonDocument(QJsonObject{{"face_search", toJson(options, f)}}).toJson()) < 0) {
        std::fprintf(stderr, "bench: cannot write %s\n", qPrintable(json));
        return 1;
    }
    return 0;
}

} // namespace FaceSearchBench
