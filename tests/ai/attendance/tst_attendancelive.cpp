// The live attendance screen with a scripted device behind its request road,
// its cards, and the person model on a copy of the base template.
#include "ai/attendance/attendancepersonrecord.h"
#include "ai/attendance/ktaisceneattendance.h"
#include "ai/attendance/ktaisceneattendancecards.h"
#include "ai/attendance/ktpersonelfillchecktable.h"
#include "ai/attendance/ktpersonmanagementmodel.h"
#include "ai/attendance/ktpersonnelmanagementtable.h"
#include "ai/faces/faceoperateobj.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include <QDateTime>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "support/basequeries.h"

#include <memory>

namespace AttendanceLiveTest {

// Device seconds of a UTC wall time today.
qint64 secondsAt(const QString &hhmmss)
{
    // Joins today's date with a time taken as UTC. Tests can then name the time a card should
    // show, independent of the time zone of the machine.
    const QDateTime at(QDate::currentDate(), QTime::fromString(hhmmss, QStringLiteral("hh:mm:ss")), Qt::UTC);
    return at.toSecsSinceEpoch();
}

// An AI device as far as the screen asks it: its groups' face ids, matched
// snapshots and enrolled faces. Requests wait until the test answers them.
class ScriptedDevice
{
public:
    // Face ids by group, in the order they were added; this is also the order in which a reply
    // lists them.
    QMap<qint64, QList<qint64>> faceIdsByGroup;
    // Matched snapshots in the order added, not sorted by time. Paging counts positions in this
    // list, so a test sets the order of the records by the order of its calls.
    QList<QJsonObject> snapshots;
    QMap<qint64, QJsonObject> faces;
    QList<QJsonObject> requests;
    // Index of the oldest unanswered request: those before it have been replied to, those from it
    // on are waiting. It must not exceed the length of requests, so a test that clears the list
    // resets this too.
    int answered = 0;

    void addFace(qint64 id, qint64 group, const QString &name)
    {
        faceIdsByGroup[group].append(id);
        // The picture is just the encoded name. No test here needs an image that can be drawn,
        // only bytes that arrive with the face.
        faces.insert(id, QJsonObject{{"Id", id}, {"GrpId", group}, {"Name", name},
                                     {"Image1", QString::fromLatin1(name.toUtf8().toBase64())}});
    }
    void addSighting(qint64 faceId, const QString &time)
    {
        snapshots.append(QJsonObject{{"MatchedFaceId", faceId}, {"StartTime", secondsAt(time)}});
    }

    // The message id sits inside "data", not at the top level of a request. It tells what is
    // asked, and the reply repeats it.
    static QString msgIdOf(const QJsonObject &request)
    {
        return request.value("data").toObject().value("MsgId").toString();
    }

    QJsonObject replyTo(const QJsonObject &request) const
    {
        const QJsonObject in = request.value("data").toObject();
        const QString msgId = in.value("MsgId").toString();
        QJsonObject out{{"MsgId", msgId}};
        // The kind of request is found by a part of its id. The parts do not overlap:
        // "GetAddedFacesById" does not contain "GetAddedFacesId", so it goes on to the last
        // branch, as does "NewGetAddedFacesById".
        if (msgId.contains("GetAddedFacesId")) {
            QJsonArray ids;
            for (const QJsonValue &group : in.value("GrpId").toArray())
                for (qint64 id : faceIdsByGroup.value(group.toInt()))
                    ids.append(id);
            out.insert("FaceIds", ids);
        } else if (msgId.contains("SearchSnapedFaces")) {
            // The search returns just the number of records. With it the screen decides how many
            // pages to ask for, or none at 0.
            out.insert("Count", snapshots.size());
        } else if (msgId.contains("GetSnapedFaces")) {
            QJsonArray page;
            const int from = in.value("StartIndex").toInt();
            // Stops at the page's end or at the last record, whichever comes first. With 120
            // snapshots, a start of 100 and a count of 20 give records 100 to 119.
            for (int i = from; i < from + in.value("Count").toInt() && i < snapshots.size(); ++i)
                page.append(snapshots.at(i));
            // Here Count is the number of records on this page, unlike in the search reply, where
            // it is the total.
            out.insert("Count", page.size());
            out.insert("SnapedFaceInfo", page);
        } else {
            QJsonArray found;
            for (const QJsonValue &id : in.value("FacesId").toArray()) {
                // An id without an enrolled face is left out of the reply, so it can hold fewer
                // faces than were asked for. JSON numbers are doubles, hence the way back to a
                // 64-bit id.
                if (faces.contains(qint64(id.toDouble())))
                    found.append(faces.value(qint64(id.toDouble())));
            }
            out.insert("FaceInfo", found);
        }
        return QJsonObject{{"data", out}};
    }

    bool hasUnanswered() const { return answered < requests.size(); }
    // Answers the oldest request not answered yet.
    void answerNext(ktAISceneAttendance &screen)
    {
        // The request is copied and the counter moved on before the screen sees the reply. The
        // screen usually sends its next request from within that call, which appends to the same
        // list.
        const QJsonObject request = requests.at(answered++);
        screen.Attendance_rspSlot(replyTo(request));
    }
    // Replies lead to new requests, so the loop runs until the screen asks nothing more. When it
    // ends, a whole load has passed: the groups' faces, the search, the snapshot pages and the
    // details.
    void answerAll(ktAISceneAttendance &screen)
    {
        while (hasUnanswered())
            answerNext(screen);
    }
    QList<QJsonObject> sent(const QString &action) const
    {
        QList<QJsonObject> found;
        for (const QJsonObject &request : requests) {
            // Compares the complete id, so asking for "GetAddedFacesById" does not count the
            // requests sent as "NewGetAddedFacesById". Results are in the order of sending.
            if (msgIdOf(request) == QStringLiteral("Attendance_%1_Zelvo").arg(action))
                found.append(request.value("data").toObject());
        }
        return found;
    }
};

std::unique_ptr<DeviceIteminfo> makeDevice(const QMap<qint64, QString> &groups)
{
    auto device = std::make_unique<DeviceIteminfo>(false);
    device->ID = 77;
    device->Name = QStringLiteral("AI recorder");
    // Connection state 0 is the one in which the screen sends requests; a test that needs the
    // device offline sets 2 before handing it over. The ID above is the one the stored scenes
    // refer to.
    device->m_ConnState = 0;
    device->m_IsHttps = 0;
    device->m_FaceOperate = new FaceOperateObj(device.get(), device.get());
    // Groups come from a sorted map, so they are entered by rising id whatever order a test writes
    // them in. The name is kept beside the id, as the screen shows the first and asks with the
    // second.
    for (auto it = groups.cbegin(); it != groups.cend(); ++it)
        device->faceGroups.insert(it.key(), QJsonObject{{"Id", it.key()}, {"Name", it.value()}});
    return device;
}

// One string per card in display order, as in "Ann|On Duty: 08:01:00|Off Duty: - -". A single
// comparison thus covers texts, number and order of the cards.
QStringList cardTexts(const ktAISceneWidgetShow *tile)
{
    QStringList texts;
    for (const ktAISceneAttendanceWid *card : tile->personCards())
        texts << card->nameLabel()->text() + QLatin1Char('|') + card->onDutyLabel()->text() + QLatin1Char('|')
                     + card->offDutyLabel()->text();
    return texts;
}

QList<int> counts(const ktAIsceneAttendancedata *card)
{
    // Total, present, absent. Conversion to a number ignores blanks around the digits, so the
    // label's " 0 " reads as 0; a text that is no number would read as 0 too.
    return {card->totalLabel()->text().toInt(), card->presentLabel()->text().toInt(),
            card->absentLabel()->text().toInt()};
}

// A recognition the device reports by itself, outside the request and reply road. It has a start
// and an end time, while a stored snapshot here has just a start.
QJsonObject push(qint64 faceId, qint64 group, const QString &start, const QString &end)
{
    return QJsonObject{{"Id", faceId}, {"GrpId", group}, {"Name", "x"},
                       {"StartTime", secondsAt(start)}, {"EndTime", secondsAt(end)}};
}

} // namespace AttendanceLiveTest

using AttendanceLiveTest::ScriptedDevice;

// A test fills the scripted device, starts the screen and lets it answer. Requests arrive through
// the sender set in init() and wait in m_device; replies go to the screen's slot by hand. This
// makes the order of events exact, so a refresh or push can be placed between two replies.
class tst_AttendanceLive : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    // cards
    void groupCardSwatch_data();
    void groupCardSwatch();
    void groupCardWithoutName();
    void personCardTexts_data();
    void personCardTexts();
    void dutyColours_data();
    void dutyColours();
    void tileShowsExactlyItsRecords();

    // screen
    void snapshotAndDetailPaging_data();
    void snapshotAndDetailPaging();
    void dutyTimesWhateverTheRecordOrder_data();
    void dutyTimesWhateverTheRecordOrder();
    void walkEndsOnGroupZero();
    void sceneChoosesTheGroups_data();
    void sceneChoosesTheGroups();
    void groupPickerStoresTheScene();
    void refreshDuringChainGivesOneChain();
    void failedRequestEndsChain();
    void presentCountsOnlyCoveredGroups();
    void pushes();
    void personPaging();
    void offlineDeviceLoadsWhenItConnects();

    // person model
    void personModelMerge();
    void personModelOnlyNewestLoadMerges();
    void personModelCheckStates();

private:
    void startScreen(const QMap<qint64, QString> &groups);

    // Holds the copied base database for the whole run. Unlike the device and the screen it is not
    // renewed per test, so tests delete the rows they depend on.
    QTemporaryDir m_dir;
    QStringList m_notices;
    ScriptedDevice m_device;
    // Declared before the screen, so that even without cleanup() the screen would be destroyed
    // first and the device it shows after it.
    std::unique_ptr<DeviceIteminfo> m_info;
    std::unique_ptr<ktAISceneAttendance> m_screen;
};

void tst_AttendanceLive::initTestCase()
{
    // Far from UTC: device seconds are UTC wall time, whatever the zone.
    qputenv("TZ", "America/Los_Angeles");
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    QVERIFY(!LanguageTable::text(1846).isEmpty());
    QVERIFY(m_dir.isValid());
    // The driver must be registered before the database copy is opened. The schema is upgraded
    // last, since it needs the open base.
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    upgradeBaseSchema();
}

void tst_AttendanceLive::init()
{
    // Each device starts without a stored scene.
    QVERIFY(BaseQueries::run("DELETE FROM TAttendanceScene"));
    // A fresh device drops the faces, requests and counter of the previous test.
    m_device = ScriptedDevice();
    // Set before any screen exists, because startScreen() already causes the first request. The
    // hook is static and serves every screen; it merely records, so nothing is answered until a
    // test says so.
    ktAISceneAttendance::setRequestSender(
        [this](DeviceIteminfo *, const QJsonObject &request) { m_device.requests.append(request); });
    m_notices.clear();
    // Notices are collected as text, which lets a test compare them and keeps a message from being
    // shown.
    ktAISceneAttendance::setNoticeSink([this](const QString &text) { m_notices.append(text); });
}

void tst_AttendanceLive::cleanup()
{
    // The screen goes before the device it is showing. The hooks are cleared last; they capture
    // this object and are static, so they would otherwise stay set beyond it.
    m_screen.reset();
    m_info.reset();
    ktAISceneAttendance::setRequestSender({});
    ktAISceneAttendance::setNoticeSink({});
}

void tst_AttendanceLive::cleanupTestCase()
{
    // Closes the file before the temporary directory, a member of this object, is removed.
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
}

void tst_AttendanceLive::startScreen(const QMap<qint64, QString> &groups)
{
    m_screen = std::make_unique<ktAISceneAttendance>();
    m_screen->resize(1124, 743);
    m_info = AttendanceLiveTest::makeDevice(groups);
    // Handing over a connected device starts loading at once: on return the first request is
    // waiting to be answered. A stored scene must therefore be in the database before this call.
    m_screen->curDeviceChange(m_info.get());
}

// ---------------------------------------------------------------- cards

void tst_AttendanceLive::groupCardSwatch_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("sheet");
    QTest::newRow("first") << 0 << "background-color: rgb(0, 51, 102)";
    QTest::newRow("second") << 1 << "background-color: rgb(228, 51, 51)";
    QTest::newRow("last") << 15 << "background-color: rgb(153, 102, 153)";
    // The palette ends at index 15. Every index beyond it, and also a negative one such as -5,
    // takes the last colour.
    QTest::newRow("past the palette") << 16 << "background-color: rgb(153, 102, 153)";
    QTest::newRow("far past") << 99 << "background-color: rgb(153, 102, 153)";
    QTest::newRow("negative") << -5 << "background-color: rgb(153, 102, 153)";
    // -1 is the exception among the negative ones: it leaves the swatch's style as it was created.
    // Callers can update the numbers without touching the colour.
    QTest::newRow("unchanged") << -1 << "color:#ffffff;";
}

void tst_AttendanceLive::groupCardSwatch()
{
    QFETCH(int, index);
    ktAIsceneAttendancedata card(nullptr, QStringLiteral("Staff"));
    // The order is total, present, absent, then the colour's index. The three numbers are shown as
    // given, not worked out from one another.
    card.setData(10, 7, 3, index);
    QCOMPARE(AttendanceLiveTest::counts(&card), (QList<int>{10, 7, 3}));
    QTEST(card.swatchLabel()->styleSheet(), "sheet");
    QVERIFY(card.swatchLabel()->text().isEmpty());
}

void tst_AttendanceLive::groupCardWithoutName()
{
    ktAIsceneAttendancedata named(nullptr, QStringLiteral("Staff"));
    ktAIsceneAttendancedata all(nullptr, QString());
    // An empty name makes the narrower card of all groups: 219 instead of 303 wide, with 6 layout
    // items instead of 8.
    QCOMPARE(named.width(), 303);
    QCOMPARE(all.width(), 219);
    // A group's row names its group beside the colour; the all-groups card has neither.
    QCOMPARE(named.layout()->count(), 8);
    QVERIFY(named.nameLabel() != nullptr);
    QCOMPARE(named.nameLabel()->text(), QStringLiteral("Staff"));
    QCOMPARE(named.nameLabel()->toolTip(), QStringLiteral("Staff"));
    QCOMPARE(all.layout()->count(), 6);
    // Null, not an empty label, so code handling both kinds of card has to check before using the
    // name.
    QCOMPARE(all.nameLabel(), nullptr);
    QCOMPARE(all.totalLabel()->text(), QStringLiteral(" 0 "));
}

void tst_AttendanceLive::personCardTexts_data()
{
    QTest::addColumn<QTime>("onDuty");
    QTest::addColumn<QTime>("offDuty");
    QTest::addColumn<QString>("onText");
    QTest::addColumn<QString>("offText");
    QTest::newRow("two times") << QTime(8, 1) << QTime(17, 45) << "On Duty: 08:01:00" << "Off Duty:17:45:00";
    // Equal times mean one sighting. It counts as the arrival, and no departure is shown, since
    // 08:01 would be wrong as both.
    QTest::newRow("seen once") << QTime(8, 1) << QTime(8, 1) << "On Duty: 08:01:00" << "Off Duty: - -";
    QTest::newRow("no times") << QTime() << QTime() << "On Duty: " << "Off Duty: - -";
}

void tst_AttendanceLive::personCardTexts()
{
    QFETCH(QTime, onDuty);
    QFETCH(QTime, offDuty);
    PersonCardInfo person;
    person.name = QStringLiteral("Ann");
    person.group = QStringLiteral("Sales");
    person.onDuty = onDuty;
    person.offDuty = offDuty;
    // Bytes that are no image must not keep the card from being filled. They are held as given,
    // which the check of imageData() shows.
    person.picture = QByteArray("not a picture");
    ktAISceneAttendanceWid card;
    card.setPerson(&person);
    QCOMPARE(card.nameLabel()->text(), QStringLiteral("Ann"));
    QCOMPARE(card.groupLabel()->text(), QStringLiteral("Group:  Sales"));
    QTEST(card.onDutyLabel()->text(), "onText");
    QTEST(card.offDutyLabel()->text(), "offText");
    QCOMPARE(card.picture()->imageData(), person.picture);
    QCOMPARE(card.size(), QSize(280, 174));
}

void tst_AttendanceLive::dutyColours_data()
{
    QTest::addColumn<QTime>("onDuty");
    QTest::addColumn<QTime>("offDuty");
    QTest::addColumn<bool>("rulesSet");
    QTest::addColumn<bool>("late");
    QTest::addColumn<bool>("early");
    // The limits are 8:30 and 17:30 and belong to the permitted side: a person exactly on time is
    // neither late nor early, one second beyond is.
    QTest::newRow("on the second") << QTime(8, 30) << QTime(17, 30) << true << false << false;
    QTest::newRow("one second late") << QTime(8, 30, 1) << QTime(17, 30) << true << true << false;
    QTest::newRow("one second early") << QTime(8, 30) << QTime(17, 29, 59) << true << false << true;
    QTest::newRow("both") << QTime(9, 0) << QTime(12, 0) << true << true << true;
    // The off-duty time of 9:00 lies before 17:30, but with one sighting there is no departure to
    // judge. The arrival alone is marked.
    QTest::newRow("seen once, late") << QTime(9, 0) << QTime(9, 0) << true << true << false;
    QTest::newRow("no rules yet") << QTime(9, 0) << QTime(12, 0) << false << false << false;
}

void tst_AttendanceLive::dutyColours()
{
    QFETCH(QTime, onDuty);
    QFETCH(QTime, offDuty);
    QFETCH(bool, rulesSet);
    QFETCH(bool, late);
    QFETCH(bool, early);
    ktAISceneWidgetShow tile;
    // Without this call the tile has no limits, and no time may be coloured, however late it is.
    if (rulesSet)
        tile.setDutyTimes(QTime(8, 30), QTime(17, 30));
    PersonCardInfo person;
    person.onDuty = onDuty;
    person.offDuty = offDuty;
    tile.setPersonData({&person});
    const ktAISceneAttendanceWid *card = tile.personCards().value(0);
    QVERIFY(card != nullptr);
    const QString red = QStringLiteral("color:#e43333;");
    // Compared as truth values, so the test fails both when a red label is missing and when one is
    // red without reason.
    QCOMPARE(card->onDutyLabel()->styleSheet() == red, late);
    QCOMPARE(card->offDutyLabel()->styleSheet() == red, early);
    // Later rule times colour the cards already shown.
    tile.setDutyTimes(QTime(23, 0), QTime(1, 0));
    QVERIFY(card->onDutyLabel()->styleSheet() != red);
    QVERIFY(card->offDutyLabel()->styleSheet() != red);
}

void tst_AttendanceLive::tileShowsExactlyItsRecords()
{
    ktAISceneWidgetShow tile;
    QVector<PersonCardInfo> people(5);
    QList<PersonCardInfo *> five;
    for (int i = 0; i < people.size(); ++i) {
        people[i].name = QString::number(i);
        // Pointers into the vector's storage, so the vector must keep its size while they are in
        // use.
        five.append(&people[i]);
    }
    tile.setPersonData(five);
    QCOMPARE(tile.personCards().size(), 5);
    tile.setPersonData({&people[3], &people[1]});
    QCOMPARE(tile.personCards().size(), 2);
    // Counts the children themselves, not just the tile's list: the five old cards must be gone at
    // once, not merely hidden or waiting for deletion. The two new ones keep the order given, 3
    // before 1.
    QCOMPARE(tile.findChildren<ktAISceneAttendanceWid *>().size(), 2);
    QCOMPARE(tile.personCards().at(0)->nameLabel()->text(), QStringLiteral("3"));
    QCOMPARE(tile.personCards().at(1)->nameLabel()->text(), QStringLiteral("1"));
    GroupCountInfo group;
    // The same record twice makes two rows. Clearing must then remove group cards and person cards
    // alike.
    tile.setGroupData({&group, &group});
    tile.clearAll();
    QVERIFY(tile.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).isEmpty());
}

// ---------------------------------------------------------------- screen

void tst_AttendanceLive::snapshotAndDetailPaging_data()
{
    QTest::addColumn<int>("persons");
    QTest::addColumn<int>("snapshots");
    QTest::addColumn<QList<int>>("startIndexes");
    QTest::addColumn<QList<int>>("pageCounts");
    QTest::addColumn<QList<int>>("detailChunks");
    // 120 records at 50 a page need starts 0, 50 and 100, and the last request asks for the 20
    // left over. 120 different faces are split the same way for the details.
    QTest::newRow("120 persons seen once") << 120 << 120 << QList<int>{0, 50, 100} << QList<int>{50, 50, 20}
                                           << QList<int>{50, 50, 20};
    // As many records, so as many pages, but just three different faces. The repeated ids are
    // merged before the details are asked for, which takes one request of 3.
    QTest::newRow("3 persons seen 40 times") << 3 << 120 << QList<int>{0, 50, 100} << QList<int>{50, 50, 20}
                                             << QList<int>{3};
    // Exactly 50 must not lead to a second, empty page.
    QTest::newRow("one page exactly") << 50 << 50 << QList<int>{0} << QList<int>{50} << QList<int>{50};
    // A search result of 0 ends the load: neither pages nor details are requested.
    QTest::newRow("nobody seen") << 10 << 0 << QList<int>{} << QList<int>{} << QList<int>{};
}

void tst_AttendanceLive::snapshotAndDetailPaging()
{
    QFETCH(int, persons);
    QFETCH(int, snapshots);
    for (int i = 0; i < persons; ++i)
        m_device.addFace(1000 + i, 1, QStringLiteral("P%1").arg(i));
    for (int i = 0; i < snapshots; ++i)
        m_device.addSighting(1000 + i % persons, QTime(8, 0).addSecs(i).toString("hh:mm:ss"));
    startScreen({{1, "Staff"}});
    m_device.answerAll(*m_screen);

    QList<int> startIndexes;
    QList<int> pageCounts;
    for (const QJsonObject &page : m_device.sent("GetSnapedFaces")) {
        startIndexes << page.value("StartIndex").toInt();
        pageCounts << page.value("Count").toInt();
    }
    QList<int> detailChunks;
    for (const QJsonObject &chunk : m_device.sent("GetAddedFacesById"))
        detailChunks << chunk.value("FacesId").toArray().size();
    QTEST(startIndexes, "startIndexes");
    QTEST(pageCounts, "pageCounts");
    QTEST(detailChunks, "detailChunks");
    QCOMPARE(m_screen->cards().size(), snapshots > 0 ? persons : 0);
    // Everyone is present as soon as there are records, since each person then has at least one.
    // With none, all 10 of the last case are absent and no card is made.
    QCOMPARE(AttendanceLiveTest::counts(m_screen->summaryCard()),
             (QList<int>{persons, snapshots > 0 ? persons : 0, snapshots > 0 ? 0 : persons}));
    QVERIFY(!m_screen->chainRunning());
}

void tst_AttendanceLive::dutyTimesWhateverTheRecordOrder_data()
{
    QTest::addColumn<QStringList>("times");
    QTest::addColumn<QString>("onText");
    QTest::addColumn<QString>("offText");
    // The earliest sighting is the arrival and the latest the departure. The time in between,
    // 12:30, appears nowhere, whichever place it has in the list.
    QTest::newRow("oldest first") << QStringList{"08:01:00", "12:30:00", "17:45:00"} << "On Duty: 08:01:00"
                                  << "Off Duty:17:45:00";
    QTest::newRow("newest first") << QStringList{"17:45:00", "12:30:00", "08:01:00"} << "On Duty: 08:01:00"
                                  << "Off Duty:17:45:00";
    QTest::newRow("mixed") << QStringList{"12:30:00", "17:45:00", "08:01:00"} << "On Duty: 08:01:00"
                           << "Off Duty:17:45:00";
    QTest::newRow("once") << QStringList{"08:31:00"} << "On Duty: 08:31:00" << "Off Duty: - -";
}

void tst_AttendanceLive::dutyTimesWhateverTheRecordOrder()
{
    QFETCH(QStringList, times);
    m_device.addFace(11, 1, "Ann");
    for (const QString &time : times)
        m_device.addSighting(11, time);
    startScreen({{1, "Staff"}});
    m_device.answerAll(*m_screen);
    const QStringList texts = AttendanceLiveTest::cardTexts(m_screen->personTile());
    QCOMPARE(texts.size(), 1);
    QFETCH(QString, onText);
    QFETCH(QString, offText);
    // One face gives one card, however many records it has.
    QCOMPARE(texts.first(), QStringLiteral("Ann|%1|%2").arg(onText, offText));
}

void tst_AttendanceLive::walkEndsOnGroupZero()
{
    // Group 0 is a real group, not a sign for "none". Its face is never seen, so it counts as
    // asked but gets no card.
    m_device.addFace(1, 0, "Zed");
    m_device.addFace(2, 5, "Five");
    m_device.addSighting(2, "09:00:00");
    startScreen({{0, "Zero"}, {5, "Five"}});
    m_device.answerAll(*m_screen);
    QList<int> walked;
    // The walk asks for one group per request, so the first element of the array is the whole
    // question.
    for (const QJsonObject &ask : m_device.sent("GetAddedFacesId"))
        walked << ask.value("GrpId").toArray().at(0).toInt();
    QCOMPARE(walked, (QList<int>{0, 5}));
    // One search follows after the last group. A walk that took 0 for its end would have stopped
    // before group 5, or searched too early.
    QCOMPARE(m_device.sent("SearchSnapedFaces").size(), 1);
    QCOMPARE(m_screen->cards().size(), 1);
    QVERIFY(!m_screen->chainRunning());
}

void tst_AttendanceLive::sceneChoosesTheGroups_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("groupList");
    QTest::addColumn<QList<int>>("walked");
    // Without a stored scene the screen leaves out the group named Stranger, here 3, and the one
    // with id 4.
    QTest::newRow("no scene: neither Stranger nor group 4") << false << "" << QList<int>{0, 1, 5};
    // A stored scene with an empty list is different from no scene: it stands for every group, 3
    // and 4 included.
    QTest::newRow("scene of every group") << true << "" << QList<int>{0, 1, 3, 4, 5};
    // The ids are parted by hyphens and walked in the stored order. The second 5 is dropped, so no
    // group is asked twice.
    QTest::newRow("repeated group and group 0") << true << "5-0-5" << QList<int>{5, 0};
}

void tst_AttendanceLive::sceneChoosesTheGroups()
{
    QFETCH(bool, stored);
    QFETCH(QString, groupList);
    if (stored) {
        // 77 is the ID given in makeDevice(). The row has to be there before the screen starts,
        // because the choice of groups is made when the device is set.
        QVERIFY(BaseQueries::run(QStringLiteral("INSERT INTO TAttendanceScene(DeviceID, ThemeName, GroupIDList, "
                                                "ChannelIDList) VALUES(77, 'AI recorder', '%1', '')")
                                     .arg(groupList)));
    }
    for (int group : {0, 1, 3, 4, 5})
        m_device.addFace(100 + group, group, QStringLiteral("P%1").arg(group));
    startScreen({{0, "Zero"}, {1, "Staff"}, {3, "Stranger"}, {4, "Four"}, {5, "Five"}});
    m_device.answerAll(*m_screen);
    QList<int> walked;
    for (const QJsonObject &ask : m_device.sent("GetAddedFacesId"))
        walked << ask.value("GrpId").toArray().at(0).toInt();
    QTEST(walked, "walked");
    // However the groups were chosen, they all go into a single search.
    QCOMPARE(m_device.sent("SearchSnapedFaces").size(), 1);
    QVERIFY(!m_screen->chainRunning());
}

void tst_AttendanceLive::groupPickerStoresTheScene()
{
    m_device.addFace(1, 1, "Ann");
    m_device.addFace(2, 5, "Bob");
    startScreen({{1, "Staff"}, {3, "Stranger"}, {5, "Five"}});
    m_device.answerAll(*m_screen);
    QCOMPARE(m_screen->offeredGroups().size(), 2);
    // The picker hands over names, the scene stores ids: "Five" becomes "5". This choice is
    // applied while nothing else is running and starts a new load.
    m_screen->applyGroupPicker({"Five"});
    QCOMPARE(BaseQueries::column("SELECT GroupIDList FROM TAttendanceScene WHERE DeviceID = 77"), (QVariantList{"5"}));
    // Picking nothing stores an empty list. The load for Five has not been answered yet, so this
    // one has to wait until that is finished.
    m_screen->applyGroupPicker({});
    // One row per device, rewritten.
    QCOMPARE(BaseQueries::column("SELECT GroupIDList FROM TAttendanceScene WHERE DeviceID = 77"), (QVariantList{""}));
    m_device.answerAll(*m_screen);
    QList<int> walked;
    for (const QJsonObject &ask : m_device.sent("GetAddedFacesId"))
        walked << ask.value("GrpId").toArray().at(0).toInt();
    // First load, then Five, then every group of the device.
    QCOMPARE(walked, (QList<int>{1, 5, 5, 1, 3, 5}));
}

void tst_AttendanceLive::refreshDuringChainGivesOneChain()
{
    m_device.addFace(1, 1, "Ann");
    m_device.addFace(2, 2, "Bob");
    m_device.addSighting(1, "08:00:00");
    m_device.addSighting(2, "08:10:00");
    startScreen({{1, "Staff"}, {2, "Guests"}});
    m_device.answerNext(*m_screen); // group 1 answered, group 2 asked
    // Group 2 is still unanswered. The two clicks do not break into the running walk and are
    // remembered as a single wish for another.
    m_screen->onRefreshClicked();
    m_screen->onRefreshClicked();
    // A late duplicate of an answered reply is not taken for the walk's next step.
    m_screen->Attendance_rspSlot(m_device.replyTo(m_device.requests.first()));
    m_device.answerAll(*m_screen);

    // Two groups in two walks give 4 requests. Had each click started its own walk, there would be
    // 6.
    QCOMPARE(m_device.sent("GetAddedFacesId").size(), 4); // two walks of two groups, one after the other
    QCOMPARE(m_device.sent("SearchSnapedFaces").size(), 2);
    // Both searches name each group once, in order. The repeated reply for group 1 has neither
    // skipped a group nor entered one twice.
    for (const QJsonObject &search : m_device.sent("SearchSnapedFaces"))
        QCOMPARE(search.value("AlarmGroup").toArray(), (QJsonArray{1, 2}));
    QCOMPARE(m_screen->cards().size(), 2);
    QCOMPARE(AttendanceLiveTest::counts(m_screen->summaryCard()), (QList<int>{2, 2, 0}));
    QVERIFY(!m_screen->chainRunning());
}

void tst_AttendanceLive::failedRequestEndsChain()
{
    m_device.addFace(1, 1, "Ann");
    m_device.addSighting(1, "08:00:00");
    startScreen({{1, "Staff"}});
    QVERIFY(m_screen->chainRunning());
    // List and counter are reset together, so that the counter cannot point behind the list. The
    // request sent at the start is lost with it.
    m_device.requests.clear(); // the device never answers the walk
    m_device.answered = 0;
    // Failure is reported by the device's face object, not by a reply. If the chain did not end
    // here, the refresh below would wait for an answer that never comes.
    emit m_info->m_FaceOperate->Req_Failed();
    QVERIFY(!m_screen->chainRunning());
    m_screen->onRefreshClicked();
    m_device.answerAll(*m_screen);
    QCOMPARE(m_screen->cards().size(), 1);
}

void tst_AttendanceLive::presentCountsOnlyCoveredGroups()
{
    m_device.addFace(1, 1, "Ann");
    m_device.addFace(2, 1, "Ben");
    m_device.addFace(3, 3, "Stranger face");
    m_device.addSighting(1, "08:00:00");
    m_device.addSighting(3, "08:05:00");
    startScreen({{1, "Staff"}, {3, "Stranger"}});
    m_device.answerAll(*m_screen);
    // Group 3 is not covered: its face has a card but counts nowhere.
    QCOMPARE(m_screen->cards().size(), 2);
    // Staff has Ann and Ben, of whom Ann was seen: 2, 1, 1. Counting the face of group 3 would
    // give 2 present, and no one absent.
    QCOMPARE(AttendanceLiveTest::counts(m_screen->summaryCard()), (QList<int>{2, 1, 1}));
    QCOMPARE(m_screen->groupTile()->groupCards().size(), 1);
    QCOMPARE(AttendanceLiveTest::counts(m_screen->groupTile()->groupCards().first()), (QList<int>{2, 1, 1}));
    // The row carries the device's name of its group.
    QCOMPARE(m_screen->groupTile()->groupCards().first()->nameLabel()->text(), QStringLiteral("Staff"));
}

void tst_AttendanceLive::pushes()
{
    m_device.addFace(1, 1, "Ann");
    m_device.addFace(2, 1, "Ann"); // same name, same group
    m_device.addFace(3, 1, "Cy");
    // Faces 1 and 2 share name and group. Whatever looks a person up by name would mix them, so
    // the id has to be the key.
    m_device.addSighting(1, "08:00:00");
    m_device.addSighting(2, "08:20:00");
    startScreen({{1, "Staff"}});
    m_device.answerAll(*m_screen);
    QCOMPARE(AttendanceLiveTest::counts(m_screen->summaryCard()), (QList<int>{3, 2, 1}));

    // A push moves the off-duty time of the card of its face id only, and only later.
    m_screen->curDeviceattendanceChange(AttendanceLiveTest::push(2, 1, "12:00:00", "12:00:05"));
    m_screen->curDeviceattendanceChange(AttendanceLiveTest::push(2, 1, "11:00:00", "11:00:05"));
    // The second Ann now stands first, as cards are sorted by their latest time. Face 1 keeps its
    // single sighting.
    QCOMPARE(AttendanceLiveTest::cardTexts(m_screen->personTile()),
             (QStringList{"Ann|On Duty: 08:20:00|Off Duty:12:00:05", "Ann|On Duty: 08:00:00|Off Duty: - -"}));
    QCOMPARE(AttendanceLiveTest::counts(m_screen->summaryCard()), (QList<int>{3, 2, 1}));
    // A push for a person already on a card is handled with the data at hand, without asking the
    // device.
    QVERIFY(!m_device.hasUnanswered());

    // Unmatched faces are ignored; a person without a card waits for the tick.
    m_screen->curDeviceattendanceChange(AttendanceLiveTest::push(-1, 1, "12:10:00", "12:10:01"));
    m_screen->curDeviceattendanceChange(AttendanceLiveTest::push(3, 1, "12:30:00", "12:30:02"));
    m_screen->curDeviceattendanceChange(AttendanceLiveTest::push(3, 1, "12:31:00", "12:31:02"));
    // Two pushes for the same face give one waiting id. The unmatched one, with id -1, is not in
    // the list.
    QCOMPARE(m_screen->pendingFaceIds(), (QList<qint64>{3}));
    QVERIFY(m_screen->detailsTimer()->isActive());
    QVERIFY(!m_device.hasUnanswered());
    // Shortens the running timer so that the test need not wait for its usual interval.
    m_screen->detailsTimer()->setInterval(1);
    QTRY_COMPARE(m_device.sent("NewGetAddedFacesById").size(), 1);
    QCOMPARE(m_device.sent("NewGetAddedFacesById").first().value("FacesId").toArray(), (QJsonArray{3}));
    // The waiting list is emptied when the request is sent, not when the reply comes, so the next
    // tick does not ask for the same face again.
    QVERIFY(m_screen->pendingFaceIds().isEmpty());
    m_device.answerAll(*m_screen);
    QCOMPARE(m_screen->cards().size(), 3);
    // Cy has moved from absent to present; the total stays at 3.
    QCOMPARE(AttendanceLiveTest::counts(m_screen->summaryCard()), (QList<int>{3, 3, 0}));
    // The earlier push survives the rebuild.
    QVERIFY(AttendanceLiveTest::cardTexts(m_screen->personTile())
                .contains("Ann|On Duty: 08:20:00|Off Duty:12:00:05"));
    // For a person without a card the times are built from the starts of the pushes: 12:30:00 from
    // the first and 12:31:00 from the second, not its end of 12:31:02.
    QVERIFY(AttendanceLiveTest::cardTexts(m_screen->personTile()).contains("Cy|On Duty: 12:30:00|Off Duty:12:31:00"));
}

void tst_AttendanceLive::personPaging()
{
    for (int i = 0; i < 13; ++i) {
        m_device.addFace(100 + i, 1, QStringLiteral("P%1").arg(i));
        m_device.addSighting(100 + i, QTime(8, 0).addSecs(60 * i).toString("hh:mm:ss"));
    }
    startScreen({{1, "Staff"}});
    m_screen->resize(900, 743);
    m_screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
    // Up to a tile width of 620 a page holds 6 cards. The narrow layout has to be in place before
    // the replies arrive, as the page count follows from it.
    QTRY_VERIFY(m_screen->personTile()->width() <= 620);
    m_device.answerAll(*m_screen);
    // 13 persons at 6 a page make pages of 6, 6 and 1.
    QCOMPARE(m_screen->personPageCount(), 3);
    QCOMPARE(m_screen->pageLabel()->text(), QStringLiteral("/3"));

    QLineEdit *edit = m_screen->pageEdit();
    const auto shown = [this] { return m_screen->personTile()->personCards().size(); };
    QCOMPARE(shown(), 6);
    m_screen->onNextClicked();
    QCOMPARE(edit->text(), QStringLiteral("2"));
    m_screen->onNextClicked();
    QCOMPARE(edit->text(), QStringLiteral("3"));
    QCOMPARE(shown(), 1);
    // On the last page the button does nothing; the number stays at 3.
    m_screen->onNextClicked();
    QCOMPARE(edit->text(), QStringLiteral("3"));

    // Each row types a number, then triggers one action, and names the page that must result. The
    // rows build on each other, as the page reached stays in force for the next.
    const struct {
        const char *typed;
        std::function<void()> press;
        const char *page;
    } moves[] = {
        {"9", [edit] { QTest::keyClick(edit, Qt::Key_Return); }, "3"},
        {"9", [this] { m_screen->onNextClicked(); }, "3"},
        {"9", [this] { m_screen->onPrveClicked(); }, "3"},
        {"x", [edit] { QTest::keyClick(edit, Qt::Key_Enter); }, "1"},
        {"2", [this] { m_screen->onPrveClicked(); }, "1"},
    };
    for (const auto &move : moves) {
        edit->setText(QString::fromLatin1(move.typed));
        move.press();
        QCOMPARE(edit->text(), QString::fromLatin1(move.page));
    }

    // Cards are ordered by off-duty, latest first.
    QCOMPARE(m_screen->personTile()->personCards().first()->nameLabel()->text(), QStringLiteral("P12"));

    m_screen->resize(1800, 743);
    QTRY_VERIFY(m_screen->personTile()->width() > 620);
    // Beyond a width of 620 a page holds 12 cards, so the 13 persons now fill two pages. The
    // change follows from resizing alone, without a new load.
    QTRY_COMPARE(m_screen->cardsPerPage(), 12);
    QCOMPARE(m_screen->groupsPerPage(), 9);
    QCOMPARE(edit->text(), QStringLiteral("1"));
    QCOMPARE(m_screen->pageLabel()->text(), QStringLiteral("/2"));
    QCOMPARE(shown(), 12);
}

void tst_AttendanceLive::offlineDeviceLoadsWhenItConnects()
{
    m_device.addFace(1, 1, "Ann");
    // Built by hand instead of with startScreen(), since the connection state has to be changed
    // before the screen gets the device.
    m_screen = std::make_unique<ktAISceneAttendance>();
    m_info = AttendanceLiveTest::makeDevice({{1, "Staff"}});
    m_info->m_ConnState = 2;
    m_screen->curDeviceChange(m_info.get());
    QVERIFY(m_device.requests.isEmpty());
    QCOMPARE(m_screen->statusLabel()->text(), LanguageTable::text(1111));
    QSignalSpy toSearch(m_screen.get(), &ktAISceneAttendance::toSearchWidget);
    QSignalSpy toSetup(m_screen.get(), &ktAISceneAttendance::toSetupWidget);
    m_screen->onSearchClicked();
    m_screen->onSetupClicked();
    // While the device is offline both buttons give a notice and neither page is opened, which the
    // signal count below confirms.
    QCOMPARE(m_notices, (QStringList{LanguageTable::text(1310), LanguageTable::text(1310)}));
    QCOMPARE(toSearch.count() + toSetup.count(), 0);
    m_info->m_ConnState = 0;
    // The screen does not notice the changed field by itself; this call makes it compare. Since
    // nothing was loaded so far, it starts the load now.
    m_screen->setCurDeviceStatus();
    QCOMPARE(m_device.sent("GetAddedFacesId").size(), 1);
    QCOMPARE(m_screen->statusLabel()->text(), LanguageTable::text(1840));
    m_device.answerAll(*m_screen);
    // Dropped: asked nothing, and no chain waits for an answer that cannot come.
    m_info->m_ConnState = 2;
    m_screen->setCurDeviceStatus();
    m_screen->onRefreshClicked();
    // The count is still that of the first load: a refresh without a connection sends nothing and
    // leaves no chain open that would block a later one.
    QCOMPARE(m_device.sent("GetAddedFacesId").size(), 1);
    QVERIFY(!m_screen->chainRunning());
    m_info->m_ConnState = 0;
    m_screen->onRefreshClicked();
    QCOMPARE(m_device.sent("GetAddedFacesId").size(), 2);
    m_screen->onSearchClicked();
    QCOMPARE(toSearch.count(), 1);
    // Deleting the device leaves the screen with none.
    m_info.reset();
    QVERIFY(m_screen->currentDevice() == nullptr);
    QVERIFY(m_screen->cards().isEmpty());
    QVERIFY(m_screen->groupTile()->groupCards().isEmpty());
    QCOMPARE(m_screen->statusLabel()->text(), LanguageTable::text(1111));
    // The outstanding reply now reaches a screen without a device. It must be dropped: the number
    // of requests stays at 2 afterwards.
    m_device.answerAll(*m_screen);
    m_screen->onRefreshClicked();
    QCOMPARE(m_device.sent("GetAddedFacesId").size(), 2);
    m_notices.clear();
    m_screen->onSearchClicked();
    m_screen->onSetupClicked();
    // No device at all gives another notice, text 1846, than a device that is offline, text 1310.
    QCOMPARE(m_notices, (QStringList{LanguageTable::text(1846), LanguageTable::text(1846)}));
    QCOMPARE(toSearch.count() + toSetup.count(), 1);
}

// ---------------------------------------------------------------- person model

namespace AttendanceLiveTest {

// A face as the device reports it, before it has a database row. Two calls with one id give two
// objects that differ in name only.
QJsonObject face(int id, const QString &name)
{
    return QJsonObject{{"Id", id}, {"Name", name}, {"GrpId", 1}, {"Sex", 1}, {"Age", 30}};
}

// The face ids stored for one device, sorted, so that the comparison does not depend on the order
// of inserting.
QVariantList faceIdsStored(int deviceId)
{
    return BaseQueries::column(
        QStringLiteral("SELECT FACEID FROM TPersonnelManagement WHERE DeviceID = %1 ORDER BY FACEID").arg(deviceId));
}

} // namespace AttendanceLiveTest

void tst_AttendanceLive::personModelMerge()
{
    QVERIFY(BaseQueries::run("DELETE FROM TPersonnelManagement"));
    QVERIFY(BaseQueries::run("DELETE FROM TAttendanceFillCheck"));
    // Device 5 starts with two stored faces: 9, which it no longer reports, and 2, which it still
    // does. Each gets a correction, to show what a merge does to them.
    QVERIFY(BaseQueries::run("INSERT INTO TPersonnelManagement(FACENAME, GRPID, DeviceID, FACEID) VALUES('Old', 1, 5, 9)"));
    QVERIFY(BaseQueries::run("INSERT INTO TPersonnelManagement(FACENAME, GRPID, DeviceID, FACEID) VALUES('Kept', 1, 5, 2)"));
    const int keptId = BaseQueries::column("SELECT ID FROM TPersonnelManagement WHERE FACEID = 2").value(0).toInt();
    QVERIFY(keptId > 0);
    const int goneId = BaseQueries::column("SELECT ID FROM TPersonnelManagement WHERE FACEID = 9").value(0).toInt();
    QVERIFY(BaseQueries::run(QStringLiteral("INSERT INTO TAttendanceFillCheck(personID, MainType) VALUES(%1, 'Leave')").arg(keptId)));
    QVERIFY(BaseQueries::run(QStringLiteral("INSERT INTO TAttendanceFillCheck(personID, MainType) VALUES(%1, 'Trip')").arg(goneId)));

    KTPersonManagementModel model;
    QSignalSpy finished(&model, &KTPersonManagementModel::SaveFaceInfoFinished);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.setDeviceFaces({AttendanceLiveTest::face(2, "Kept"), AttendanceLiveTest::face(3, "First"),
                          AttendanceLiveTest::face(3, "Second")},
                         5);
    // setDeviceFaces() returns before the merge is done. The model is not reset yet; the finished
    // signal marks the moment from which its rows can be read.
    QCOMPARE(reset.count(), 0);
    QTRY_COMPARE(finished.count(), 1);

    // Both faces of the repeated id are rows; the later one is the person.
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.data(model.index(2, 2)).toString(), QStringLiteral("Second"));
    QCOMPARE(model.personByFaceId(3)->name, QStringLiteral("Second"));
    QVERIFY(model.personByFaceId(3)->id > 0);
    // The earlier of the two rows with face id 3 has no database id, since one person is stored
    // per face. An id of 0 marks such a row.
    QCOMPARE(model.personAt(1)->id, 0);
    // The stored row is kept and not written anew. Its id must not change, as the corrections
    // refer to it and would otherwise lose their person.
    QCOMPARE(model.personByFaceId(2)->id, keptId);
    QCOMPARE(model.personByFaceId(2)->fillChecks.size(), 1);
    QCOMPARE(model.personByFaceId(2)->fillChecks.first()->mainType, QStringLiteral("Leave"));
    // The face gone from the device loses its row, not its corrections.
    QCOMPARE(AttendanceLiveTest::faceIdsStored(5), (QVariantList{2, 3}));
    QCOMPARE(BaseQueries::column(QStringLiteral("SELECT COUNT(*) FROM TAttendanceFillCheck WHERE personID = %1").arg(goneId)),
             (QVariantList{1}));

    // An empty name finds everyone, keyed by face id, so the repeated 3 appears once. A name given
    // must match exactly, including letter case.
    QCOMPARE(model.findByName(QString()).keys(), (QList<int>{2, 3}));
    QCOMPARE(model.findByName("Kept").keys(), (QList<int>{2}));
    QVERIFY(model.findByName("kept").isEmpty());
    QCOMPARE(model.faceJson(3).value("Name").toString(), QStringLiteral("Second"));
    QVERIFY(model.faceJson(42).isEmpty());

    // A merge the database refuses leaves no persons and changes no row.
    QVERIFY(BaseQueries::run("CREATE TRIGGER refuse_insert BEFORE INSERT ON TPersonnelManagement "
                             "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    model.setDeviceFaces({AttendanceLiveTest::face(2, "Kept"), AttendanceLiveTest::face(4, "New")}, 5);
    // The signal comes after a failed merge too, so whoever waits for it is not left hanging; the
    // empty model tells that it failed.
    QTRY_COMPARE(finished.count(), 2);
    // Removed at once, as the database is shared and later tests insert into the same table.
    QVERIFY(BaseQueries::run("DROP TRIGGER refuse_insert"));
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(model.personByFaceId(2) == nullptr);
    QCOMPARE(AttendanceLiveTest::faceIdsStored(5), (QVariantList{2, 3}));
}

void tst_AttendanceLive::personModelOnlyNewestLoadMerges()
{
    QVERIFY(BaseQueries::run("DELETE FROM TPersonnelManagement"));
    KTPersonManagementModel model;
    QSignalSpy finished(&model, &KTPersonManagementModel::SaveFaceInfoFinished);
    // Two pages load in turn before the first read completes.
    model.setDeviceFaces({AttendanceLiveTest::face(1, "A"), AttendanceLiveTest::face(2, "B")}, 6);
    // The second call overtakes the first, whose read is still under way. One finished signal must
    // come, for device 8, and nothing may be written for device 6.
    model.setDeviceFaces({AttendanceLiveTest::face(7, "C")}, 8);
    QTRY_COMPARE(finished.count(), 1);
    // An empty job goes to the same database and events are processed before counting again, so
    // that a late signal of the first load would show up here.
    BaseQueries::base()->sendSql([](ktDataBase *) {});
    QCoreApplication::processEvents();
    QCOMPARE(finished.count(), 1);
    QCOMPARE(model.rowCount(), 1);
    QVERIFY(model.personByFaceId(7)->id > 0);
    QVERIFY(AttendanceLiveTest::faceIdsStored(6).isEmpty());
    QCOMPARE(AttendanceLiveTest::faceIdsStored(8), (QVariantList{7}));

    // Cleared before its read completes: nothing of the device is touched.
    model.setDeviceFaces({AttendanceLiveTest::face(9, "D")}, 8);
    // Clearing also cancels the load under way: face 9 is not stored, and face 7, which this load
    // would have removed, stays.
    model.clearPersons();
    BaseQueries::base()->sendSql([](ktDataBase *) {});
    QCoreApplication::processEvents();
    QCOMPARE(finished.count(), 1);
    QCOMPARE(AttendanceLiveTest::faceIdsStored(8), (QVariantList{7}));
}

void tst_AttendanceLive::personModelCheckStates()
{
    QVERIFY(BaseQueries::run("DELETE FROM TPersonnelManagement"));
    KTPersonManagementModel model;
    QSignalSpy finished(&model, &KTPersonManagementModel::SaveFaceInfoFinished);
    QSignalSpy header(&model, &KTPersonManagementModel::checkstatetoheadview);
    model.setDeviceFaces({AttendanceLiveTest::face(1, "A"), AttendanceLiveTest::face(2, "B"),
                          AttendanceLiveTest::face(3, "C")},
                         4);
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(model.columnCount(), 9);
    // 49 is selectable 1, checkable 16 and enabled 32. The other columns have 33, the same without
    // the check box.
    QCOMPARE(int(model.flags(model.index(0, 0))), 49);
    QCOMPARE(int(model.flags(model.index(0, 3))), 33);
    // 132 is Qt::AlignCenter, 4 for the horizontal and 128 for the vertical centre.
    QCOMPARE(model.data(model.index(0, 5), Qt::TextAlignmentRole).toInt(), 132);
    QCOMPARE(model.data(model.index(1, 1)).toInt(), 2);

    // 2 is Qt::Checked, as the header view sends it: every row is checked in one go.
    model.oncheckstatechange(2);
    QCOMPARE(model.checkedPersons().size(), 3);
    header.clear();
    // One of three is unchecked, so the header is told 1, partly checked. The two calls after it
    // are refused, for the wrong role and a row that does not exist, and send nothing.
    QVERIFY(model.setData(model.index(1, 0), 0, Qt::CheckStateRole));
    QVERIFY(!model.setData(model.index(1, 0), 2, Qt::DisplayRole));
    QVERIFY(!model.setData(model.index(7, 0), 2, Qt::CheckStateRole));
    QVERIFY(model.setData(model.index(0, 0), 0, Qt::CheckStateRole));
    QVERIFY(model.setData(model.index(2, 0), 0, Qt::CheckStateRole));
    // Three accepted changes, three signals. The marks left fall from 2 to 1 to 0, so the last
    // value is 0, unchecked.
    QCOMPARE(header.count(), 3);
    QCOMPARE(header.at(0).at(0).toInt(), 1);
    QCOMPARE(header.at(2).at(0).toInt(), 0);
    QVERIFY(model.setData(model.index(0, 0), 2, Qt::CheckStateRole));
    // The checked persons are the model's own objects, compared here by pointer, and not copies.
    QCOMPARE(model.checkedPersons(), (QList<KTPersonData *>{model.personAt(0)}));
}

QTEST_MAIN(tst_AttendanceLive)
#include "tst_attendancelive.moc"
