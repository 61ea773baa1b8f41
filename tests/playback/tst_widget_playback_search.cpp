// The record searches of the remote playback page against a device object
// that answers nothing by itself: the tests post the device layer's result
// events while the page waits, and read the requests, the timeline rows, the
// calendar marks and the notices.

#include "comm/deviceiteminfo.h"
#include "comm/ktdevparamwrap.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "playback/checkcombobox.h"
#include "playback/ktrecordtypewidget.h"
#include "playback/perioddatetimeedit.h"
#include "playback/perioddatetimepopup.h"
#include "playback/recsearchcontext.h"
#include "playback/widget_playback.h"
#include "playback/widget_playback_timectrl.h"
#include "playback/widget_playback_ui.h"
#include "playback/widget_playback_video.h"
#include "storage/devtime.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/waitingdialog.h"
#include "widgets/dialogs/widget_popup.h"
#include "widgets/inputs/widget_playback_checkbox.h"
#include "widgets/inputs/ktcalendar.h"
#include "widgets/inputs/ktcalendarbutton.h"
#include "widgets/tables/kttreeview.h"

#include "../model/treefixture.h"
#include "playbacktestdevice.h"
#include "support/basequeries.h"

#include <QCheckBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Runs the page's searches from request to notice with a scripted device. A search call blocks in
// the page's own wait, so a test first queues a lambda with whileWaiting, which then posts
// QDevDataEvents to the page: type 1004 for a day search, 1005 for a month search, and a null text
// to end that search. The user pointer recorded with each request ties an answer to its channel.
// The tree, the session and the locator live for the whole run, while init and cleanup replace the
// page and the device around each test.
constexpr qulonglong kDeviceId = 7;
// The session's GroupID, the channel rows and the group row all have to carry this id, or the
// channels would not sit under the recorder in the tree.
constexpr qulonglong kDeviceGroup = 10;
// Channel ids are 100 + the channel number.
constexpr qulonglong kFirstChannelId = 100;
// Channel numbers run from 0 to 39 and names from CH1 to CH40, so number 33 is CH34 with id 133.
constexpr int kChannelCount = 40;
// This id does not follow the rule of 100 plus the number, which is why channel() treats number
// 300 as a case of its own.
constexpr qulonglong kHighChannelId = 1000;   // channel number 300

// Builds one answer as the device layer sends it: begin and end joined by " - " in a single "time"
// text, which the page has to split again. The index comes back as the span's fileIndex, so a test
// can tell records apart by it; the record id is the index plus one.
QByteArray recordText(int index, const QString &begin, const QString &end, int type)
{
    QJsonObject record;
    record.insert(QStringLiteral("index"), index);
    record.insert(QStringLiteral("time"), begin + QStringLiteral(" - ") + end);
    record.insert(QStringLiteral("size"), 1048576);
    record.insert(QStringLiteral("type"), type);
    record.insert(QStringLiteral("record id"), index + 1);
    record.insert(QStringLiteral("disk event id"), 0);
    return QJsonDocument(record).toJson(QJsonDocument::Compact);
}

// A new page has today selected in its calendar, so records must be dated today to fall inside the
// searched day.
QString dayText()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

// Holds the objects that outlive a single test next to those rebuilt for it, and the helpers that
// stand in for the user and the device. Tests share the tree, the session and the notice popup, so
// whatever a test changes there must be put back by it or by cleanup.
class tst_Widget_Playback_Search : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void recordTypeColours_data();
    void recordTypeColours();
    void clampToTheSearchedDay_data();
    void clampToTheSearchedDay();
    void dayAndMonthRequests();
    void spansLandInTheirRows();
    void notJsonEndsOnlyThatChannel();
    void refusedChannelsAreListed();
    void refusalOfAHighChannelIsIgnored();
    void tooManyChannelsStartNothing();
    void dayMarksKeptPerChannel();
    void lateAnswersOfAFinishedRunAreDropped();
    void answersOfAReplacedRunAreDropped();
    void monthSearchBesideARunKeepsItsOwnCount();
    void timeOutClosesPendingSearches();
    void pageDeletedWhileWaiting();
    void refusals_data();
    void refusals();
    void searchButtonOffWhileWaiting();
    void dropSearchesMonthThenDayAndPlays();
    void dropOfAShownChannelStartsNoDaySearch();
    void dropWithoutRecordsSaysSo();
    void channelFilter();
    void dropStopsAfterAMonthTimeOut();
    void checkedMonthSearchGoesOnBesideADaySearch();
    void deviceLoginCheckBoxes();

private:
    ktTreeModel *tree() const { return Model_ServiceLocator::getTreeModel(); }
    ktChannelData *channel(int number) const;
    void check(int number, bool on = true);
    // This is the calendar in the period field's popup; its selected date is the day searched and
    // its shown month the month searched.
    KtCalendar *dateCalendar() const { return m_page->form()->periodLineEdit->popup()->calendar(); }
    bool marked(int day) const;
    // Runs fn inside the page's wait, once the searches have gone out.
    void whileWaiting(std::function<void()> fn) { QTimer::singleShot(0, this, std::move(fn)); }
    void post(void *user, int type, const QByteArray &text = QByteArray());
    // Requests are numbered from 0 in the order they went out during this test, day and month
    // searches together. The entry exists only once the request was made, so call this inside
    // whileWaiting or after a search has started.
    void *userOf(int search) const { return m_device->searches.at(search).user; }
    QString lastNotice() const;
    void clearNotice();
    int spans(int window) const { return m_page->timeline()->recordSpanCount(window); }
    // Answers every new search, as it goes out, with the texts script gives
    // it (a null text ends the search).
    void answerEverySearch(std::function<QList<QByteArray>(const PlaybackTestDevice::Search &)> script);
    // Polls for new requests on behalf of answerEverySearch; cleanup stops it before the device it
    // reads is deleted.
    QTimer m_answerer;
    // Index of the next request to answer, which is also the number of requests answered so far.
    int m_answered = 0;

    QTemporaryDir m_dir;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    TreeFixture::Services m_services;
    QObject m_loginOwner;
    // One session serves the whole run. Its m_conn points to the current test's device and is null
    // between tests.
    DeviceIteminfo *m_session = nullptr;
    // Deleted after the page, because the page stops its open searches through this device when it
    // is destroyed.
    PlaybackTestDevice *m_device = nullptr;
    Widget_Playback *m_page = nullptr;
};

void tst_Widget_Playback_Search::initTestCase()
{
    // The notices are compared with texts from this table, so it has to be loaded before a page is
    // built or a notice read.
    LanguageTable::load(qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/Language/ENU.xml"));
    // An empty text would make a notice check meaningless, since lastNotice() gives an empty
    // string when there is no popup; the run ends here if one of these is missing.
    for (int id : {155, 156, 183, 229, 285, 825, 826, 1225, 2179})
        QVERIFY2(!LanguageTable::text(id).isEmpty(), qPrintable(QString::number(id)));
    QVERIFY(m_dir.isValid());
    // The driver has to be registered before the database is started. The database file lies in
    // the temporary directory, which Qt removes together with m_dir.
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    // tree() asks the locator for the model, so it can be used only after these calls.
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    QVERIFY(tree() != nullptr);
    // The tree places channels under the device that its services find.
    ktTreeModelServices::setServices(&m_services);
    // The ID and GroupID match those in the channel rows below, which is how a channel of the tree
    // leads back to this session and, through m_conn, to the scripted device.
    m_session = new DeviceIteminfo(false);
    m_session->ID = kDeviceId;
    m_session->GroupID = qint64(kDeviceGroup);
    m_session->Name = QStringLiteral("NVR");
    m_session->FactoryType = 0;
    m_session->m_DevKind = 3;
    m_session->m_LoginStatus = 1;
    // The device's own account rights are not what these tests are about.
    m_session->m_IsHttps = 1;
    // refusals() switches the device kind through this object, so it has to exist.
    m_session->m_ParamWrap = new KTDevParamWrap(m_session);
    // Entered before the tree is loaded, because the channels are placed under the device that the
    // lookup finds.
    TreeFixture::devices().insert(kDeviceId, m_session);
    // For n = 33 the row is id 133, name CH34 and channel number 33: the name counts from 1, the
    // number sent in requests from 0.
    QList<TreeFixture::ChannelRow> channels;
    for (int n = 0; n < kChannelCount; ++n)
        channels.append({kFirstChannelId + qulonglong(n), QStringLiteral("CH%1").arg(n + 1), kDeviceGroup, kDeviceId,
                         qulonglong(n)});
    channels.append({kHighChannelId, QStringLiteral("CH301"), kDeviceGroup, kDeviceId, 300});
    TreeFixture::load(*tree(), {{1, QStringLiteral("Devices"), 0, 1}, {2, QStringLiteral("Custom"), 0, 1}, {kDeviceGroup, QStringLiteral("NVR"), 1, 1}},
                      channels);
    QVERIFY(channel(0) != nullptr);
    // The recorder is online.
    tree()->findGroup(kDeviceGroup)->m_state = 0;
    QVERIFY(tree()->indexForItem(channel(0)).isValid());
    // Lets a channel find its session by device id. cleanupTestCase takes the function away again
    // before the devices are gone.
    ktChannelData::setDeviceLookup(&TreeFixture::findDevice);
    Model_ServiceLocator::createLoginDevices(&m_loginOwner);
    QVERIFY(Model_ServiceLocator::getLoginDevice() != nullptr);
}

void tst_Widget_Playback_Search::init()
{
    // The function gives a reference to a value shared by the whole program, so one test's change
    // would reach the next; it is set here and again in cleanup.
    getMaxPlaybackChannels() = 16;
    m_device = new PlaybackTestDevice;
    // The device is connected before the page is built, so a search started by the page finds it.
    m_session->m_conn = m_device;
    m_page = new Widget_Playback;
    // Twenty seconds keep a slow machine from ending a wait early. Tests about the time-out itself
    // set 50 ms instead.
    m_page->setSearchTimeout(20000);
    // A day search needs a day that the month search marked.
    dateCalendar()->setRecordMark(dateCalendar()->selectedDate());
    // The popup keeps its last text across tests, so a known mark replaces it; a test that expects
    // no notice looks for this mark.
    clearNotice();
}

// Takes down in the order of use: the timer that reads the device, then the page that stops
// searches on it, then the device itself. Deleting the device earlier would leave the other two
// with a dangling pointer.
void tst_Widget_Playback_Search::cleanup()
{
    m_answerer.stop();
    // answerEverySearch makes a new connection at each call. A leftover one would answer the next
    // test's searches with this test's script.
    QObject::disconnect(&m_answerer, nullptr, this, nullptr);
    m_answered = 0;
    // pageDeletedWhileWaiting has deleted the page and set the pointer to null by now; deleting
    // null does nothing.
    delete m_page;
    m_page = nullptr;
    // The tree outlives the page, so channels checked here would otherwise join the next test's
    // searches.
    tree()->clearPlaybackChecks();
    // The next test's device hands out the same handles.
    for (ktChannelData *each : tree()->channelsOfDevice(kDeviceId)) {
        each->setDaySearchHandle(nullptr);
        each->setMonthSearchHandle(nullptr);
    }
    getMaxPlaybackChannels() = 16;
    // The session lives on, so it must not keep a pointer to the device deleted next.
    m_session->m_conn = nullptr;
    delete m_device;
    m_device = nullptr;
}

// The lookup goes first, then the locator with its objects while the session still exists, then
// the fixture's table, and the session itself last.
void tst_Widget_Playback_Search::cleanupTestCase()
{
    ktChannelData::setDeviceLookup(nullptr);
    m_locator.reset();
    ktTreeModelServices::setServices(nullptr);
    TreeFixture::devices().clear();
    delete m_session;
}

ktChannelData *tst_Widget_Playback_Search::channel(int number) const
{
    // channel(33) looks for id 133, channel(300) for id 1000.
    return tree()->findChannel(number == 300 ? kHighChannelId : kFirstChannelId + qulonglong(number));
}

// Sets the tree's check values directly: 2 is checked, 0 is unchecked. A failed QVERIFY leaves
// only this helper, not the test that called it, so the test goes on after recording the failure.
void tst_Widget_Playback_Search::check(int number, bool on)
{
    // The silent role: the page's month search is not started by the check.
    const QModelIndex index = tree()->indexForItem(channel(number));
    QVERIFY(index.isValid());
    QVERIFY(tree()->setData(index, on ? 2 : 0, ktTreeModel::SilentPlaybackCheckRole));
}

// Looks through the 42 cells of the month grid, six weeks of seven days. Whole dates are compared
// because the grid can also show days of the neighbouring months: day 3 may stand there twice, and
// only the one in the shown month counts.
bool tst_Widget_Playback_Search::marked(int day) const
{
    const QDate shown = dateCalendar()->shownMonth();
    const QDate date(shown.year(), shown.month(), day);
    for (int i = 0; i < 42; ++i) {
        KtCalendarButton *button = dateCalendar()->dayButton(i);
        if (button != nullptr && button->date() == date)
            return button->recordMark();
    }
    return false;
}

// The answer is queued, not delivered: the page reads it when its wait next handles events, or
// when sendPostedEvents is called. A null QByteArray turns into a null text, the end of a search;
// the text "null" is something else. Qt takes over the event object.
void tst_Widget_Playback_Search::post(void *user, int type, const QByteArray &text)
{
    QCoreApplication::postEvent(m_page,
                                new QDevDataEvent(type, text.isNull() ? nullptr : text.constData(), user));
}

// Serves calls that send a second search after the first has ended, as a drop does: the second
// user pointer does not exist yet when a whileWaiting lambda runs. The script should finish its
// list with a null text, or the search stays open until the time-out.
void tst_Widget_Playback_Search::answerEverySearch(
    std::function<QList<QByteArray>(const PlaybackTestDevice::Search &)> script)
{
    m_answerer.setInterval(5);
    connect(&m_answerer, &QTimer::timeout, this, [this, script] {
        // Several requests can go out between two ticks, so the loop catches up with all of them.
        // For a month search whose script gives a day and a null text, two events of type 1005 are
        // posted with that search's user pointer.
        while (m_answered < m_device->searches.size()) {
            const PlaybackTestDevice::Search search = m_device->searches.at(m_answered++);
            for (const QByteArray &text : script(search))
                post(search.user, search.byDay ? 1004 : 1005, text);
        }
    });
    m_answerer.start();
}

// Reads what the popup last showed, whether or not it is still visible. The result can be an older
// notice, which is why clearNotice() has to run first.
QString tst_Widget_Playback_Search::lastNotice() const
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

void tst_Widget_Playback_Search::clearNotice()
{
    Model_MsgHelper::instance()->showMessage(QStringLiteral("-"), NoticeKind::Information);
}

// The type is matched as a whole value, not bit by bit: 3 has the bits of 1 and 2 but gets the
// colour of unlisted types. That colour equals the one for type 2, so a row with it does not show
// by itself that the type is listed.
void tst_Widget_Playback_Search::recordTypeColours_data()
{
    QTest::addColumn<uint>("type");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("normal") << 1u << QColor(0xFF008000);
    QTest::newRow("motion") << 2u << QColor(0xFF00FF00);
    QTest::newRow("alarm input") << 4u << QColor(0xFFFFFF00);
    QTest::newRow("motion and alarm") << 8u << QColor(0xFFFF3737);
    QTest::newRow("intelligent 16") << 16u << QColor(0xFF00B4FF);
    QTest::newRow("intelligent 0x4000000") << 0x4000000u << QColor(0xFF00B4FF);
    QTest::newRow("0x8000") << 0x8000u << QColor(0xFFFF7800);
    QTest::newRow("0x7FFFFFFF") << 0x7FFFFFFFu << QColor(0xFFFF7800);
    QTest::newRow("0x10000") << 0x10000u << QColor(0xFF9E33FF);
    QTest::newRow("0x40000") << 0x40000u << QColor(0xFF7AC943);
    QTest::newRow("a mix of types is no listed value") << 3u << QColor(0xFF00FF00);
    QTest::newRow("0x80000 is not listed") << 0x80000u << QColor(0xFF00FF00);
}

void tst_Widget_Playback_Search::recordTypeColours()
{
    QFETCH(uint, type);
    QFETCH(QColor, colour);
    QCOMPARE(Widget_Playback::recordTypeColour(type), colour);
}

// The start and end times narrow the searched day. A record that overlaps the range is cut to it:
// 07:30 to 08:15 in a search from 08:00 to 09:00 becomes 08:00 to 08:15. One that lies wholly on
// another day is dropped.
void tst_Widget_Playback_Search::clampToTheSearchedDay_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QString>("begins");
    QTest::addColumn<QString>("ends");
    // The searched day is 2026-03-14.
    QTest::newRow("inside") << "2026-03-14 10:00:00 - 2026-03-14 10:30:00" << "00:00:00" << "23:59:59" << true
                            << "2026-03-14 10:00:00" << "2026-03-14 10:30:00";
    QTest::newRow("from the day before") << "2026-03-13 23:50:00 - 2026-03-14 00:10:00" << "00:00:00" << "23:59:59"
                                         << true << "2026-03-14 00:00:00" << "2026-03-14 00:10:00";
    QTest::newRow("begins before the start time") << "2026-03-14 07:30:00 - 2026-03-14 08:15:00" << "08:00:00"
                                                   << "09:00:00" << true << "2026-03-14 08:00:00"
                                                   << "2026-03-14 08:15:00";
    QTest::newRow("ends after the end time") << "2026-03-14 08:50:00 - 2026-03-14 09:20:00" << "08:00:00"
                                             << "09:00:00" << true << "2026-03-14 08:50:00" << "2026-03-14 09:00:00";
    QTest::newRow("ends at the end time") << "2026-03-14 08:50:00 - 2026-03-14 09:00:00" << "08:00:00" << "09:00:00"
                                          << true << "2026-03-14 08:50:00" << "2026-03-14 09:00:00";
    // With the whole day searched, an end at 00:20 on the next day becomes 23:59:59, the last
    // second of the searched day.
    QTest::newRow("across midnight: kept to the end time")
        << "2026-03-14 23:50:00 - 2026-03-15 00:20:00" << "00:00:00" << "23:59:59" << true << "2026-03-14 23:50:00"
        << "2026-03-14 23:59:59";
    QTest::newRow("across midnight, shorter search") << "2026-03-14 23:50:00 - 2026-03-15 00:20:00" << "22:00:00"
                                                     << "23:55:00" << true << "2026-03-14 23:50:00"
                                                     << "2026-03-14 23:55:00";
    QTest::newRow("the day before only") << "2026-03-13 10:00:00 - 2026-03-13 11:00:00" << "00:00:00" << "23:59:59"
                                         << false << "" << "";
    QTest::newRow("the day after only") << "2026-03-15 00:10:00 - 2026-03-15 00:20:00" << "00:00:00" << "23:59:59"
                                        << false << "" << "";
    // From here on the text itself is unusable. The test combines reading and clamping into one
    // result, so these rows fix that the record is dropped, not which of the two steps drops it.
    QTest::newRow("empty time") << "" << "00:00:00" << "23:59:59" << false << "" << "";
    QTest::newRow("one date-time") << "2026-03-14 10:00:00" << "00:00:00" << "23:59:59" << false << "" << "";
    QTest::newRow("no date") << "garbage - garbage of the same length as a time!" << "00:00:00" << "23:59:59"
                             << false << "" << "";
    QTest::newRow("month 13") << "2026-13-14 10:00:00 - 2026-13-14 10:30:00" << "00:00:00" << "23:59:59" << false
                              << "" << "";
    QTest::newRow("hour 24") << "2026-03-14 24:00:00 - 2026-03-14 24:30:00" << "00:00:00" << "23:59:59" << false
                             << "" << "";
    QTest::newRow("other separator") << "2026-03-14 10:00:00 / 2026-03-14 10:30:00" << "00:00:00" << "23:59:59"
                                     << false << "" << "";
}

void tst_Widget_Playback_Search::clampToTheSearchedDay()
{
    QFETCH(QString, time);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(bool, kept);
    QFETCH(QString, begins);
    QFETCH(QString, ends);
    RecordFileInfo rec;
    const bool read = Widget_Playback::readRecordTime(time, rec);
    // The short circuit matters: rec is filled by readRecordTime and then changed in place by
    // clampToDay, so clamping must not run on a record that was not read.
    const bool result = read && Widget_Playback::clampToDay(rec, QDate(2026, 3, 14), start, end);
    QCOMPARE(result, kept);
    if (!kept)
        return;
    const QString pattern = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    QCOMPARE(devTimeToDateTime(rec.begin).toString(pattern), begins);
    QCOMPARE(devTimeToDateTime(rec.end).toString(pattern), ends);
}

void tst_Widget_Playback_Search::dayAndMonthRequests()
{
    check(2);
    // The month search of the date calendar.
    whileWaiting([this] { post(userOf(0), 1005); });
    // Returns only after the lambda above has ended the search; without that event it would wait
    // for the full time-out.
    m_page->searchCalendarRecFilesByMonth();
    QCOMPARE(m_device->searches.size(), 1);
    const QJsonObject month = QJsonDocument::fromJson(m_device->searches.at(0).json).object();
    QVERIFY(!m_device->searches.at(0).byDay);
    // QJsonObject gives its keys in sorted order, so the list is alphabetical and says nothing
    // about the order in the request text.
    QCOMPARE(month.keys(), QStringList({"channel", "record type", "stream type", "time"}));
    QCOMPARE(month.value("channel").toInt(), 2);
    // Checked in the raw text because 4294967295 does not fit an int, so toInt() would give its
    // default of 0 instead.
    QVERIFY(m_device->searches.at(0).json.contains("\"record type\":4294967295"));
    QCOMPARE(month.value("stream type").toString(), QStringLiteral("main stream"));
    QCOMPARE(month.value("time").toString(), dateCalendar()->shownMonth().toString("yyyy-MM"));
    QVERIFY(m_page->findChildren<WaitingDialog *>().isEmpty() || m_page->findChild<WaitingDialog *>()->isHidden());

    // The day search: every type (-1) travels as an unsigned number.
    dateCalendar()->setRecordMark(dateCalendar()->selectedDate());
    // The month search above was request 0, so the day search is request 1; the count goes on
    // through the test.
    whileWaiting([this] { post(userOf(1), 1004); });
    m_page->searchRecFilesByDay();
    QCOMPARE(m_device->searches.size(), 2);
    const auto &search = m_device->searches.at(1);
    QVERIFY(search.byDay);
    QCOMPARE(search.receiver, m_page);
    // The user pointer is the page's own context for the search. The single checked channel goes
    // to window 0, although its channel number is 2.
    QCOMPARE(static_cast<RecSearchContext *>(search.user)->windowIndex, 0);
    const QJsonObject day = QJsonDocument::fromJson(search.json).object();
    QCOMPARE(day.keys(), QStringList({"begin time", "channel", "end time", "record type", "stream type"}));
    QCOMPARE(day.value("channel").toInt(), 2);
    QVERIFY2(search.json.contains("\"record type\":4294967295"), search.json.constData());
    QVERIFY(!search.json.contains("\"record type\":-1"));
    QCOMPARE(day.value("stream type").toString(), QStringLiteral("main stream"));
    QCOMPARE(day.value("begin time").toString(), dayText() + QStringLiteral(" 00:00:00"));
    QCOMPARE(day.value("end time").toString(), dayText() + QStringLiteral(" 23:59:59"));
    // Nothing found.
    QCOMPARE(lastNotice(), LanguageTable::text(155));
    QVERIFY(m_page->form()->m_pBtnSearch->isEnabled());
}

// The answers of two channels arrive interleaved, so only the user pointer can sort them. Channel
// 0 ends with two spans in row 0, channel 5 with one in row 1: the row is the place among the
// checked channels, not the channel number.
void tst_Widget_Playback_Search::spansLandInTheirRows()
{
    check(0);
    check(5);
    const QString day = dayText();
    whileWaiting([this, day] {
        post(userOf(0), 1004, recordText(0, day + " 01:00:00", day + " 01:30:00", 1));
        post(userOf(1), 1004, recordText(0, day + " 02:00:00", day + " 02:10:00", 8));
        post(userOf(0), 1004, recordText(1, day + " 03:00:00", day + " 03:30:00", 0x10000));
        post(userOf(1), 1004, "null");   // ignored
        post(userOf(0), 1004);
        post(userOf(1), 1004);
    });
    m_page->searchRecFilesByDay();
    QCOMPARE(m_device->searches.size(), 2);
    // Checked channels fill the windows in order.
    const QList<RecordSpan *> first = m_page->timeline()->recordSpans(0);
    const QList<RecordSpan *> second = m_page->timeline()->recordSpans(1);
    QCOMPARE(first.size(), 2);
    QCOMPARE(second.size(), 1);
    QCOMPARE(first.at(0)->color, QColor(0xFF008000));
    QCOMPARE(first.at(1)->color, QColor(0xFF9E33FF));
    // Taken from the record's own "index" field, the 1 given to recordText above.
    QCOMPARE(first.at(1)->fileIndex, 1);
    QCOMPARE(first.at(1)->record.structSize, 28);
    QCOMPARE(first.at(1)->record.size, 1048576);
    QCOMPARE(second.at(0)->color, QColor(0xFFFF3737));
    QCOMPARE(m_page->timeline()->windowRow(1)->lastType, 8);
    QCOMPARE(int(second.at(0)->record.begin.hour), 2);
    QCOMPARE(int(second.at(0)->record.end.minute), 10);
    // Both found something: no notice, the windows keep their channels.
    QCOMPARE(lastNotice(), QStringLiteral("-"));
    QCOMPARE(m_page->playbackWindows().at(0)->channel(), channel(0));
    QCOMPARE(m_page->playbackWindows().at(1)->channel(), channel(5));
    QVERIFY(m_page->findChild<WaitingDialog *>() == nullptr || m_page->findChild<WaitingDialog *>()->isHidden());
}

// A text that cannot be parsed ends its channel as a null text would, but leaves the run waiting
// for the others. The record read before it stays in the row.
void tst_Widget_Playback_Search::notJsonEndsOnlyThatChannel()
{
    check(0);
    check(1);
    const QString day = dayText();
    bool stillWaiting = false;
    whileWaiting([this, day, &stillWaiting] {
        post(userOf(0), 1004, recordText(0, day + " 05:00:00", day + " 05:30:00", 2));
        post(userOf(0), 1004, "this is not JSON");
        // The nested zero timer gives the page a turn to read the two answers posted above before
        // the test looks at the waiting dialog. Only then is the second channel ended, which lets
        // the search call return.
        QTimer::singleShot(0, m_page, [this, &stillWaiting] {
            // One channel ended: the other is still waited for.
            stillWaiting = m_page->findChild<WaitingDialog *>() != nullptr
                           && m_page->findChild<WaitingDialog *>()->isVisible();
            post(userOf(1), 1004);
        });
    });
    m_page->searchRecFilesByDay();
    QVERIFY(stillWaiting);
    QCOMPARE(spans(0), 1);
    QCOMPARE(spans(1), 0);
    // One of two channels found records.
    QCOMPARE(lastNotice(), LanguageTable::text(156));
}

// A refusal does not end a search; the null text after it does. The names are gathered during the
// run and shown once, each followed by a comma: numbers 0 and 33 give "CH1,CH34," before the text.
void tst_Widget_Playback_Search::refusedChannelsAreListed()
{
    check(0);
    check(33);
    whileWaiting([this] {
        post(userOf(0), 1004, R"({"status":"no authority"})");
        post(userOf(1), 1004, R"({"status":"no authority"})");
        post(userOf(0), 1004);
        post(userOf(1), 1004);
    });
    m_page->searchRecFilesByDay();
    QCOMPARE(lastNotice(), QStringLiteral("CH1,CH34,") + LanguageTable::text(183));
}

// The request for channel number 300 goes out normally, but its refusal adds no name to a notice.
// The run then counts as one that found nothing and shows text 155.
void tst_Widget_Playback_Search::refusalOfAHighChannelIsIgnored()
{
    check(300);
    whileWaiting([this] {
        post(userOf(0), 1004, R"({"status":"no authority"})");
        post(userOf(0), 1004);
    });
    m_page->searchRecFilesByDay();
    QCOMPARE(m_device->searches.size(), 1);
    QCOMPARE(QJsonDocument::fromJson(m_device->searches.at(0).json).object().value("channel").toInt(), 300);
    QCOMPARE(lastNotice(), LanguageTable::text(155));
}

void tst_Widget_Playback_Search::tooManyChannelsStartNothing()
{
    // Raised above 17, so the refusal below does not come from this setting; cleanup puts it back
    // to 16.
    getMaxPlaybackChannels() = 32;
    for (int n = 0; n < 17; ++n)
        check(n);
    QCOMPARE(tree()->playbackChannels().size(), 17);
    m_page->searchRecFilesByDay();
    QCOMPARE(lastNotice(), LanguageTable::text(285));
    // The refusal comes before any request: a run over 17 channels is not cut down to the first
    // 16.
    QVERIFY(m_device->searches.isEmpty());
    QVERIFY(m_page->form()->m_pBtnSearch->isEnabled());
    // And the month search starts nothing either.
    m_page->searchCalendarRecFilesByMonth();
    QVERIFY(m_device->searches.isEmpty());
}

// Marks are stored per channel and the calendar shows their union. Day 5 is reported by the first
// channel, day 9 by the second and day 12 by both, so day 12 has to survive until neither is
// checked.
void tst_Widget_Playback_Search::dayMarksKeptPerChannel()
{
    check(0);
    check(1);
    whileWaiting([this] {
        post(userOf(0), 1005, R"({"day":5})");
        post(userOf(0), 1005, R"({"day":12})");
        post(userOf(1), 1005, R"({"day":9})");
        post(userOf(1), 1005, R"({"day":12})");
        // For a month search an object without a day closes the channel here, in place of a null
        // text.
        post(userOf(0), 1005, "{}");
        post(userOf(1), 1005);
    });
    m_page->searchCalendarRecFilesByMonth();
    QVERIFY(marked(5));
    QVERIFY(marked(9));
    QVERIFY(marked(12));
    QVERIFY(!marked(6));

    // Unchecking the first channel clears the days only it reported.
    check(0, false);
    // The same call serves both directions: for a channel no longer checked it takes that
    // channel's days away and sends no request, as the count of 3 further down confirms.
    m_page->searchRecFilesByMonth(channel(0));
    QVERIFY(!marked(5));
    QVERIFY(marked(9));
    QVERIFY(marked(12));
    check(1, false);
    m_page->searchRecFilesByMonth(channel(1));
    QVERIFY(!marked(9));
    QVERIFY(!marked(12));

    // Checking one channel searches its month without a wait; its marks
    // come with its end.
    check(3);
    m_page->searchRecFilesByMonth(channel(3));
    // Two requests of the first run plus this one.
    QCOMPARE(m_device->searches.size(), 3);
    QVERIFY(m_page->findChild<WaitingDialog *>() == nullptr || m_page->findChild<WaitingDialog *>()->isHidden());
    post(userOf(2), 1005, R"({"day":20})");
    post(userOf(2), 1005);
    // This search runs without a wait, so the test has to let the event loop turn until the
    // answers are read.
    QTRY_VERIFY(marked(20));
}

// The device may still hold the user pointer of a finished run. An answer that carries it must not
// add a span, end a later run or raise a notice.
void tst_Widget_Playback_Search::lateAnswersOfAFinishedRunAreDropped()
{
    check(0);
    const QString day = dayText();
    whileWaiting([this, day] {
        post(userOf(0), 1004, recordText(0, day + " 01:00:00", day + " 01:30:00", 1));
        post(userOf(0), 1004);
    });
    m_page->searchRecFilesByDay();
    QCOMPARE(spans(0), 1);
    // The device answers again after the run ended: nothing is read.
    post(userOf(0), 1004, recordText(1, day + " 02:00:00", day + " 02:30:00", 1));
    post(userOf(0), 1004);
    post(userOf(0), 1004, R"({"status":"no authority"})");
    // Forces delivery, so that the unchanged count below means the answers were dropped and not
    // merely still queued.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(m_page);
    QCOMPARE(spans(0), 1);

    // A new run reads its own answers.
    whileWaiting([this, day] {
        // The record's index 3 differs from the first run's 0. One span with fileIndex 3
        // afterwards shows that the new run emptied the row before filling it.
        post(userOf(1), 1004, recordText(3, day + " 05:00:00", day + " 05:30:00", 1));
        post(userOf(1), 1004);
    });
    m_page->searchRecFilesByDay();
    QCOMPARE(m_device->searches.size(), 2);
    QCOMPARE(spans(0), 1);
    QCOMPARE(m_page->timeline()->recordSpans(0).at(0)->fileIndex, 3);
}

void tst_Widget_Playback_Search::answersOfAReplacedRunAreDropped()
{
    // A check starts a month search that has not answered yet.
    check(1);
    m_page->searchRecFilesByMonth(channel(1));
    QCOMPARE(m_device->searches.size(), 1);
    // Kept while the request is fresh, to be used after the search it belongs to has been
    // replaced.
    void *replaced = userOf(0);
    check(0);
    // The date calendar's month search replaces it.
    whileWaiting([this, replaced] {
        // Request 0 is the replaced search; 1 and 2 are the new run's for channels 0 and 1. If the
        // old end counted, the new run would finish one answer early and might miss day 3.
        post(replaced, 1005, R"({"day":20})");
        post(replaced, 1005);
        post(userOf(1), 1005);
        post(userOf(2), 1005, R"({"day":3})");
        post(userOf(2), 1005);
    });
    m_page->searchCalendarRecFilesByMonth();
    QCOMPARE(m_device->searches.size(), 3);
    // Replacing a search also closes it on the device, by the handle it was opened with.
    QVERIFY(m_device->stoppedSearches.contains(m_device->searches.at(0).handle));
    // The old end neither finished the new run early nor brought its day.
    QVERIFY(marked(3));
    QVERIFY(!marked(20));
}

// The day run waits for two ends. The month search of channel 4 starts and ends meanwhile, and if
// its end were counted, the run would close while channel 1 was still open.
void tst_Widget_Playback_Search::monthSearchBesideARunKeepsItsOwnCount()
{
    check(0);
    check(1);
    const QString day = dayText();
    bool waitingAfterSideEnd = false;
    whileWaiting([this, day, &waitingAfterSideEnd] {
        // A channel checked while the day search waits.
        check(4);
        // Called from inside the page's wait, so it must return at once and not open a second
        // wait. It becomes request 2, after the two day searches.
        m_page->searchRecFilesByMonth(channel(4));
        QCOMPARE(m_device->searches.size(), 3);
        post(userOf(2), 1005, R"({"day":7})");
        post(userOf(2), 1005);
        post(userOf(0), 1004, recordText(0, day + " 01:00:00", day + " 01:30:00", 1));
        post(userOf(0), 1004);
        // By now the side search and channel 0 have both ended, two ends in total, yet the dialog
        // must still be up for channel 1.
        QTimer::singleShot(0, m_page, [this, day, &waitingAfterSideEnd] {
            waitingAfterSideEnd = m_page->findChild<WaitingDialog *>() != nullptr
                                  && m_page->findChild<WaitingDialog *>()->isVisible();
            post(userOf(1), 1004, recordText(0, day + " 02:00:00", day + " 02:30:00", 1));
            post(userOf(1), 1004);
        });
    });
    m_page->searchRecFilesByDay();
    QVERIFY(waitingAfterSideEnd);
    QCOMPARE(spans(0), 1);
    QCOMPARE(spans(1), 1);
    QVERIFY(marked(7));
    QCOMPARE(lastNotice(), QStringLiteral("-"));
}

void tst_Widget_Playback_Search::timeOutClosesPendingSearches()
{
    check(0);
    check(1);
    const QString day = dayText();
    // Only the first channel answers, and never ends; then the time-out,
    // shortened, comes round.
    whileWaiting([this, day] {
        post(userOf(0), 1004, recordText(0, day + " 01:00:00", day + " 01:30:00", 1));
        // Delivers the record at once, so that it is in the row before the time-out is shortened
        // to 50 ms.
        QCoreApplication::sendPostedEvents(m_page);
        // The new time-out has to take effect on the wait that is already running, otherwise the
        // call would go on for the 20 seconds set in init.
        m_page->setSearchTimeout(50);
    });
    m_page->searchRecFilesByDay();
    QCOMPARE(m_device->searches.size(), 2);
    // Both searches are closed on the device, also the one that had sent a record, since neither
    // had sent its end.
    QVERIFY(m_device->stoppedSearches.contains(m_device->searches.at(1).handle));
    QVERIFY(m_device->stoppedSearches.contains(m_device->searches.at(0).handle));
    QVERIFY(m_page->form()->m_pBtnSearch->isEnabled());
    // A time-out is judged like a normal end: one of two channels has a record, so the notice is
    // the one for partial results.
    QCOMPARE(lastNotice(), LanguageTable::text(156));
    QTRY_VERIFY(m_page->findChild<WaitingDialog *>() == nullptr);
    QCOMPARE(spans(0), 1);
    // A late answer of the stopped search is not read.
    post(userOf(1), 1004, recordText(0, day + " 02:00:00", day + " 02:30:00", 1));
    QCoreApplication::sendPostedEvents(m_page);
    QCOMPARE(spans(1), 0);
}

// The page is deleted by code running inside its own wait. When the wait returns,
// searchRecFilesByDay must notice this and leave without touching a member. The guarded pointers
// turn null with their objects, which shows that the dialog went with the page.
void tst_Widget_Playback_Search::pageDeletedWhileWaiting()
{
    check(0);
    QPointer<Widget_Playback> page(m_page);
    QPointer<WaitingDialog> dialog;
    whileWaiting([this, &dialog] {
        dialog = m_page->findChild<WaitingDialog *>();
        delete m_page;
        // Set to null so that cleanup does not delete the page a second time.
        m_page = nullptr;
    });
    page->searchRecFilesByDay();
    QVERIFY(page == nullptr);
    QVERIFY(dialog == nullptr);
    // The open search was stopped with the page.
    QCOMPARE(m_device->searches.size(), 1);
    QVERIFY(m_device->stoppedSearches.contains(m_device->searches.at(0).handle));
}

// The situation text is a key that refusals() compares to prepare the state. A new row therefore
// needs its own branch there, unless the common preparation is enough, as it is for "smart
// unsupported".
void tst_Widget_Playback_Search::refusals_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<int>("notice");
    QTest::newRow("no channel checked") << "none" << 1225;
    QTest::newRow("no day marked") << "unmarked" << 825;
    QTest::newRow("a window plays") << "playing" << 826;
    QTest::newRow("smart search over two channels") << "smart two" << 1381;
    QTest::newRow("smart search on an IP camera") << "smart ipc" << 1412;
    QTest::newRow("smart search without smart recording") << "smart unsupported" << 1437;
    QTest::newRow("no record type in the box") << "no type" << 2179;
    QTest::newRow("no record type in the detailed filter") << "no detailed type" << 2179;
}

// Each situation is prepared so that one condition stops the day search. Whatever the reason, the
// outcome is the same: the right notice, no request to the device and a search button that can be
// pressed again.
void tst_Widget_Playback_Search::refusals()
{
    QFETCH(QString, situation);
    QFETCH(int, notice);
    if (situation != QLatin1String("none"))
        check(0);
    if (situation == QLatin1String("unmarked"))
        dateCalendar()->clearRecordMarks();
    // Window 3 plays channel 7, which is not among the checked channels, so one playing window is
    // enough to refuse a new search. Playing needs a current user, a bound channel and a span in
    // the window's timeline row.
    if (situation == QLatin1String("playing")) {
        auto *user = new KTUser;
        user->ID = 1;
        user->Type = 0;
        QVERIFY(Model_ServiceLocator::setCurrentUser(user) != nullptr);
        Widget_Playback_Video *window = m_page->playbackWindows().at(3);
        window->bindChannel(channel(7));
        RecordSpan span;
        span.record.begin = dateTimeTextToDevTime(dayText() + " 01:00:00");
        span.record.end = dateTimeTextToDevTime(dayText() + " 02:00:00");
        m_page->timeline()->addRecordSpan(3, span, 1);
        window->setPlaybackSpan(dayText() + " 00:00:00", dayText() + " 23:59:59", "main stream", -1);
        const bool played = window->play();
        // Cleared before the checks, because a failed QVERIFY leaves the test at once and the user
        // would stay set for the tests after it.
        Model_ServiceLocator::setCurrentUser(nullptr);
        QVERIFY(played);
        QVERIFY(window->isPlaying());
    }
    if (situation.startsWith(QLatin1String("smart")))
        m_page->smartSearch = true;
    if (situation == QLatin1String("smart two"))
        check(1);
    if (situation == QLatin1String("no type")) {
        CheckComboBox *types = m_page->form()->combo_RecordType;
        // In a new page the box has its types ticked, so one click on "all" clears them and the
        // mask becomes 0.
        QTest::mouseClick(types->allBox()->checkBox(), Qt::LeftButton);
        QCOMPARE(types->recordTypeMask(false), 0);
    }
    if (situation == QLatin1String("no detailed type")) {
        // The detailed filter is a window of its own and not found through the page's form, so it
        // is picked from the application's top-level widgets. It has to be shown for the mouse
        // click to reach it.
        ktRecordTYpeWidget *filter = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *found = qobject_cast<ktRecordTYpeWidget *>(widget))
                filter = found;
        }
        QVERIFY(filter != nullptr);
        filter->show();
        QTest::mouseClick(filter->allBox()->checkBox(), Qt::LeftButton);
        filter->close();
        QCOMPARE(filter->recordTypeMask(false), 0);
    }
    // Kind 4 stands for the camera case, 3 for the rest. The session is shared between tests, so 3
    // is written back right after the search, ahead of the checks that could leave the test.
    m_session->m_ParamWrap->m_DeviceKind = situation == QLatin1String("smart ipc") ? 4 : 3;
    m_page->searchRecFilesByDay();
    m_page->smartSearch = false;
    m_session->m_ParamWrap->m_DeviceKind = 3;
    QCOMPARE(lastNotice(), LanguageTable::text(notice));
    QVERIFY(m_device->searches.isEmpty());
    QVERIFY(m_page->form()->m_pBtnSearch->isEnabled());
    // Playback is stopped while the page and its device both still exist.
    if (situation == QLatin1String("playing"))
        m_page->playbackWindows().at(3)->stopPlay();
}

void tst_Widget_Playback_Search::searchButtonOffWhileWaiting()
{
    check(0);
    // Both flags start with the value that fails the test, so a lambda that never ran cannot pass
    // for a good result.
    bool enabledWhileWaiting = true;
    bool dialogShown = false;
    whileWaiting([this, &enabledWhileWaiting, &dialogShown] {
        enabledWhileWaiting = m_page->form()->m_pBtnSearch->isEnabled();
        WaitingDialog *dialog = m_page->findChild<WaitingDialog *>();
        dialogShown = dialog != nullptr && dialog->isVisible() && !dialog->isStopped();
        post(userOf(0), 1004);
    });
    m_page->searchRecFilesByDay();
    QVERIFY(!enabledWhileWaiting);
    QVERIFY(dialogShown);
    QVERIFY(m_page->form()->m_pBtnSearch->isEnabled());
}

void tst_Widget_Playback_Search::dropSearchesMonthThenDayAndPlays()
{
    auto *user = new KTUser;
    user->ID = 1;
    user->Type = 0;
    QVERIFY(Model_ServiceLocator::setCurrentUser(user) != nullptr);
    check(6);
    const QString day = dayText();
    // The drop runs two searches in turn. The month search is answered with day 3 and its end, and
    // only then does the day search go out, to be answered with one record of type 4, whose colour
    // is checked below.
    answerEverySearch([day](const PlaybackTestDevice::Search &search) -> QList<QByteArray> {
        if (!search.byDay)
            return {R"({"day":3})", QByteArray()};
        return {recordText(0, day + " 06:00:00", day + " 06:30:00", 4), QByteArray()};
    });
    // The record has to land in row 2, the row of the window dropped on, although channel 6 is the
    // only one checked and would take row 0 in an ordinary search.
    Widget_Playback_Video *target = m_page->playbackWindows().at(2);
    m_page->searchResponseByDrag(channel(6), target);
    Model_ServiceLocator::setCurrentUser(nullptr);
    QCOMPARE(m_device->searches.size(), 2);
    QVERIFY(!m_device->searches.at(0).byDay);
    QVERIFY(m_device->searches.at(1).byDay);
    // The month search ran to its end before the day search began.
    QVERIFY(marked(3));
    QCOMPARE(spans(2), 1);
    QCOMPARE(m_page->timeline()->recordSpans(2).at(0)->color, QColor(0xFFFFFF00));
    QCOMPARE(target->channel(), channel(6));
    QVERIFY(target->isPlaying());
    QCOMPARE(m_device->openCount(), 1);
    QCOMPARE(lastNotice(), QStringLiteral("-"));
    target->stopPlay();
}

// Channel 6 is checked and already bound to window 0. Dropping it on window 5 refreshes its month
// marks but neither moves nor doubles the channel, so window 5 stays empty.
void tst_Widget_Playback_Search::dropOfAShownChannelStartsNoDaySearch()
{
    check(6);
    m_page->playbackWindows().at(0)->bindChannel(channel(6));
    answerEverySearch([](const PlaybackTestDevice::Search &) -> QList<QByteArray> { return {QByteArray()}; });
    m_page->searchResponseByDrag(channel(6), m_page->playbackWindows().at(5));
    // Its month search still runs.
    QCOMPARE(m_device->searches.size(), 1);
    QVERIFY(!m_device->searches.at(0).byDay);
    QVERIFY(m_page->playbackWindows().at(5)->channel() == nullptr);
}

void tst_Widget_Playback_Search::dropWithoutRecordsSaysSo()
{
    // Not checked: no month search, and no wait for one.
    answerEverySearch([](const PlaybackTestDevice::Search &) -> QList<QByteArray> { return {QByteArray()}; });
    // Channel 8 is not checked, so the drop goes straight to the day search. It ends without a
    // record: the notice says so and the window does not start to play.
    m_page->searchResponseByDrag(channel(8), m_page->playbackWindows().at(1));
    QCOMPARE(m_device->searches.size(), 1);
    QVERIFY(m_device->searches.at(0).byDay);
    QCOMPARE(spans(1), 0);
    QCOMPARE(lastNotice(), LanguageTable::text(155));
    QVERIFY(!m_page->playbackWindows().at(1)->isPlaying());
}

void tst_Widget_Playback_Search::channelFilter()
{
    // Collects the names of the filtered tree level by level: the list starts with the invisible
    // root, and each index found is added at its end to be opened later. Groups are included along
    // with channels.
    const auto shownNames = [this] {
        QStringList names;
        QAbstractItemModel *model = m_page->videoTree()->model();
        QList<QModelIndex> pending{QModelIndex()};
        while (!pending.isEmpty()) {
            const QModelIndex parent = pending.takeFirst();
            for (int row = 0; row < model->rowCount(parent); ++row) {
                const QModelIndex index = model->index(row, 0, parent);
                names << index.data().toString();
                pending << index;
            }
        }
        return names;
    };
    // The playback tree leaves out the groups of devices in HTTP mode.
    m_session->m_IsHttps = 2;
    m_page->FilterOrg();
    QVERIFY2(shownNames().contains(QStringLiteral("CH2")), qPrintable(shownNames().join(',')));
    // The question mark stands for exactly one character and upper and lower case are equal. CH30
    // and CH34 match, CH3 has no character left for the mark, and CH2 differs before it.
    m_page->form()->m_fiterChannel->setText(QStringLiteral("ch3?"));
    m_page->FilterOrg();
    const QStringList names = shownNames();
    QVERIFY2(names.contains(QStringLiteral("CH34")), qPrintable(names.join(',')));
    QVERIFY(names.contains(QStringLiteral("CH30")));
    QVERIFY(!names.contains(QStringLiteral("CH2")));
    QVERIFY(!names.contains(QStringLiteral("CH3")));
    // An empty filter brings the channels back, so filtering hides rows and does not remove them
    // from the tree.
    m_page->form()->m_fiterChannel->clear();
    m_page->FilterOrg();
    QVERIFY(shownNames().contains(QStringLiteral("CH2")));
    // The session is shared, so it gets back the value that initTestCase gave it.
    m_session->m_IsHttps = 1;
}

void tst_Widget_Playback_Search::dropStopsAfterAMonthTimeOut()
{
    check(6);
    // Nothing answers in this test, so the month search runs into these 50 ms and the drop must
    // give up instead of going on to the day search.
    m_page->setSearchTimeout(50);
    m_page->searchResponseByDrag(channel(6), m_page->playbackWindows().at(1));
    // The month search was closed and no day search followed it.
    QCOMPARE(m_device->searches.size(), 1);
    QVERIFY(!m_device->searches.at(0).byDay);
    QVERIFY(m_device->stoppedSearches.contains(m_device->searches.at(0).handle));
    QCOMPARE(lastNotice(), LanguageTable::text(155));
    QVERIFY(m_page->playbackWindows().at(1)->channel() == nullptr);
    QVERIFY(m_page->form()->m_pBtnSearch->isEnabled());
}

// A day run leaves a month search started by a check alone, unlike the calendar's month run, which
// replaces it. The month answers come after the day search's end and are still read.
void tst_Widget_Playback_Search::checkedMonthSearchGoesOnBesideADaySearch()
{
    // A check's month search has not answered when the day search starts.
    check(2);
    m_page->searchRecFilesByMonth(channel(2));
    void *monthUser = userOf(0);
    whileWaiting([this, monthUser] {
        post(userOf(1), 1004);
        post(monthUser, 1005, R"({"day":11})");
        post(monthUser, 1005);
    });
    m_page->searchRecFilesByDay();
    QCOMPARE(m_device->searches.size(), 2);
    QVERIFY(!m_device->stoppedSearches.contains(m_device->searches.at(0).handle));
    QTRY_VERIFY(marked(11));
}

void tst_Widget_Playback_Search::deviceLoginCheckBoxes()
{
    DeviceIteminfo *login = Model_ServiceLocator::getLoginDevice();
    // The locator's login device may come without this object, so one is created if needed.
    if (login->m_ParamWrap == nullptr)
        login->m_ParamWrap = new KTDevParamWrap(login);
    login->m_IsHttps = 1;
    // A second way to the test's device besides m_session. It has to be cleared at the end,
    // because cleanup deletes the device while the login device stays.
    login->m_conn = m_device;
    // Seventeen cameras, one more than the 16 channels a search accepts. Number i is named "Cam
    // i+1" and has id 5000 + i, so number, name and id cannot be mixed up unnoticed.
    for (int i = 0; i < 17; ++i) {
        auto *camera = new ktChannelData;
        camera->setName(QStringLiteral("Cam %1").arg(i + 1));
        camera->m_channelNo = qulonglong(i);
        camera->setId(qulonglong(5000 + i));
        login->m_ChnList.append(camera);
    }
    // A global switch that the page reads while it is built, to offer check boxes in place of the
    // tree. It is set back at once and turned on again below for the clicks and searches.
    deviceLoginMode = 1;
    auto page = std::make_unique<Widget_Playback>();
    page->setSearchTimeout(20000);
    deviceLoginMode = 0;
    // Sorted by camera name through a comparison of the full text, so boxes.at(i) belongs to
    // channel number i and "Cam 1" does not also catch "Cam 11".
    QList<QCheckBox *> boxes;
    for (int i = 0; i < 17; ++i) {
        for (QCheckBox *box : page->findChildren<QCheckBox *>()) {
            if (box->text() == QStringLiteral("Cam %1").arg(i + 1))
                boxes << box;
        }
    }
    QCOMPARE(boxes.size(), 17);
    KtCalendar *dates = page->form()->periodLineEdit->popup()->calendar();

    // A tick searches that channel's month; its days are keyed by channel number.
    deviceLoginMode = 1;
    boxes.at(4)->click();
    QCOMPARE(m_device->searches.size(), 1);
    QCOMPARE(QJsonDocument::fromJson(m_device->searches.at(0).json).object().value("channel").toInt(), 4);
    // The key is the channel number 4, not the id 5004.
    QCOMPARE(static_cast<RecSearchContext *>(userOf(0))->channelKey, 4ull);
    QCOMPARE(login->channelAt(4)->m_checkRemotePlayback, quint16(2));
    // Posted directly, because the helper post() sends to m_page and not to this second page.
    QCoreApplication::postEvent(page.get(), new QDevDataEvent(1005, R"({"day":8})", userOf(0)));
    QCoreApplication::postEvent(page.get(), new QDevDataEvent(1005, nullptr, userOf(0)));
    const QDate shown = dates->shownMonth();
    const QDate eighth(shown.year(), shown.month(), 8);
    QTRY_VERIFY(dates->hasRecordMarks());
    bool eighthMarked = false;
    for (int i = 0; i < 42; ++i) {
        if (dates->dayButton(i)->date() == eighth)
            eighthMarked = dates->dayButton(i)->recordMark();
    }
    QVERIFY(eighthMarked);

    // The day search reads the ticked boxes, in box order.
    boxes.at(1)->setChecked(true);
    // Makes the selected day searchable, as init does for the other page.
    dates->setRecordMark(dates->selectedDate());
    Widget_Playback *loginPage = page.get();
    whileWaiting([this, loginPage] {
        QCoreApplication::postEvent(loginPage, new QDevDataEvent(1004, nullptr, userOf(1)));
        QCoreApplication::postEvent(loginPage, new QDevDataEvent(1004, nullptr, userOf(2)));
    });
    page->searchRecFilesByDay();
    // One month search and two day searches: ticking box 1 with setChecked() started no month
    // search, as only a real click does.
    QCOMPARE(m_device->searches.size(), 3);
    QCOMPARE(QJsonDocument::fromJson(m_device->searches.at(1).json).object().value("channel").toInt(), 1);
    QCOMPARE(QJsonDocument::fromJson(m_device->searches.at(2).json).object().value("channel").toInt(), 4);
    // Box 4 was ticked first but comes second, since window places follow the order of the boxes:
    // channel 1 takes window 0 and channel 4 window 1.
    QCOMPARE(static_cast<RecSearchContext *>(userOf(2))->windowIndex, 1);

    // No more boxes than windows; in smart search one box only.
    for (int i = 0; i < 16; ++i)
        boxes.at(i)->setChecked(true);
    clearNotice();
    // With 16 boxes ticked, the click on the seventeenth is undone by the page and answered with a
    // notice.
    boxes.at(16)->click();
    QVERIFY(!boxes.at(16)->isChecked());
    QCOMPARE(lastNotice(), LanguageTable::text(285));
    // Leaves boxes 0 and 1 ticked, so in smart search a further click already goes beyond the
    // single channel allowed.
    for (int i = 2; i < 16; ++i)
        boxes.at(i)->setChecked(false);
    page->smartSearch = true;
    clearNotice();
    boxes.at(9)->click();
    QVERIFY(!boxes.at(9)->isChecked());
    QCOMPARE(lastNotice(), LanguageTable::text(1381));
    // Still the three earlier requests: a click that is undone must not search that channel's
    // month.
    QCOMPARE(m_device->searches.size(), 3);

    // The page goes first, while the device it may call and the cameras its boxes refer to still
    // exist; then the pointer to the device is cleared and the cameras are deleted.
    page.reset();
    deviceLoginMode = 0;
    login->m_conn = nullptr;
    qDeleteAll(login->m_ChnList);
    login->m_ChnList.clear();
}

QTEST_MAIN(tst_Widget_Playback_Search)
#include "tst_widget_playback_search.moc"
