// The rules of the occupancy live page without a window: which element of a
// real-time record stays in effect, which groups get a name, how a pushed
// group changes the stored one, the map scale, the counter panel's caption
// and look, and the day table's 26 columns.
#include "ai/occupancy/ktscenelive.h"
#include "core/languagetable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

namespace SceneLiveTest {

// Text that does not parse, or is not an object, gives an empty object, so a typing error in a
// test's JSON shows up as a failed comparison and not as a crash.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// Writes a record as id:available/entered/exited/stay/objType and joins records with a space, so
// that one string compares both the values and their order. Channel 1 with 5 available, 2 in, 1
// out, 1 staying and type 1 reads 1:5/2/1/1/1. No records give an empty string.
QString counts(const QList<displayNumbar> &records)
{
    QStringList parts;
    for (const displayNumbar &r : records)
        parts << QStringLiteral("%1:%2/%3/%4/%5/%6").arg(r.id).arg(r.available).arg(r.entered).arg(r.exited)
                     .arg(r.stay).arg(r.objType);
    return parts.join(QLatin1Char(' '));
}

// The numbers tell a cell's origin: with base 10, hour 23 has 33 entered, 133 exited and 233
// staying, so a value in the wrong row or column is noticed. A count of 0 gives an empty array.
QJsonArray hours(int count, int base)
{
    QJsonArray num;
    for (int h = 0; h < count; ++h)
        num.append(QJsonObject{{"EnterCnt", base + h}, {"ExitCnt", base + 100 + h}, {"StayCnt", base + 200 + h}});
    return num;
}

} // namespace SceneLiveTest

// The rules are called by qualified name, without creating a ktSceneLive. Qt Test runs
// initTestCase() first, so the texts are loaded before the other tests look them up, and runs a
// test once for each row of its _data partner.
class tst_ktSceneLive : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void realTimeRecord_data();
    void realTimeRecord();
    void pushedGroupMerge();
    void mapScale_data();
    void mapScale();
    void caption_data();
    void caption();
    void panelLook_data();
    void panelLook();
    void dayTable_data();
    void dayTable();
    void dayTableUpdate_data();
    void dayTableUpdate();
};

void tst_ktSceneLive::initTestCase()
{
    // The expected texts below come from the same table by number, so the tests do not depend on
    // its wording. The path starts at the directory named by the environment variable, which has
    // to be set for the file to be found.
    LanguageTable::load(QString::fromLocal8Bit(qgetenv("ZELVO_SOURCE_DIR")) + "/resources/Language/ENU.xml");
}

void tst_ktSceneLive::realTimeRecord_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("channels");
    QTest::addColumn<QList<qint64>>("groups");
    QTest::addColumn<QList<qint64>>("named");

    // The first element's channel 0 and group 4 must leave no trace: elements are not merged.
    // Channel 3 has nothing but a type and reads 0 for its other counts.
    QTest::newRow("last element wins")
        << QByteArray(R"({"CCScenarioRTInfo":[
               {"Channels":[{"ChnId":0,"EnterCnt":9}],"Groups":[{"GroupId":4,"ChnDetail":[{"ChnId":0}]}]},
               {"Channels":[{"ChnId":1,"AvailableCnt":5,"EnterCnt":2,"ExitCnt":1,"StayCnt":1,"ObjType":1},
                            {"ChnId":3,"ObjType":2}],
                "Groups":[{"GroupId":0,"ChnDetail":[{"ChnId":1}]}]}]})")
        << true << "1:5/2/1/1/1 3:0/0/0/0/2" << QList<qint64>{0} << QList<qint64>{0};
    // An empty ChnDetail and a missing one count the same: groups 1 and 2 are listed, but group 0
    // alone is named.
    QTest::newRow("group without ChnDetail is kept but unnamed")
        << QByteArray(R"({"CCScenarioRTInfo":[{"Groups":[
               {"GroupId":0,"ChnDetail":[{"ChnId":0}]},{"GroupId":1,"ChnDetail":[]},{"GroupId":2}]}]})")
        << true << "" << QList<qint64>{0, 1, 2} << QList<qint64>{0};
    // An empty object is dropped, while an entry with some content is kept even if its id is
    // unusable: the text x reads as id 0, and the 4 entered survive.
    QTest::newRow("empty entries skipped, missing numbers read 0")
        << QByteArray(R"({"CCScenarioRTInfo":[{"Channels":[{},{"ChnId":"x","EnterCnt":4}],"Groups":[{}]}]})")
        << true << "0:0/4/0/0/0" << QList<qint64>{} << QList<qint64>{};
    // The replacement is complete. The later entry has no ChnDetail, so the name the earlier one
    // would have had must be gone as well.
    QTest::newRow("a later duplicate group replaces the earlier")
        << QByteArray(R"({"CCScenarioRTInfo":[{"Groups":[
               {"GroupId":2,"ChnDetail":[{"ChnId":3}]},{"GroupId":2,"EnterCnt":7}]}]})")
        << true << "" << QList<qint64>{2} << QList<qint64>{};
    QTest::newRow("no elements") << QByteArray(R"({"CCScenarioRTInfo":[]})") << false << "" << QList<qint64>{}
                                 << QList<qint64>{};
}

void tst_ktSceneLive::realTimeRecord()
{
    QFETCH(QByteArray, record);
    QFETCH(bool, found);
    QFETCH(QString, channels);
    QFETCH(QList<qint64>, groups);
    QFETCH(QList<qint64>, named);

    ktSceneLive::RealTimeElement element;
    QCOMPARE(ktSceneLive::lastRealTimeElement(SceneLiveTest::json(record.constData()), &element), found);
    QCOMPARE(SceneLiveTest::counts(element.channels), channels);
    QCOMPARE(element.groups.keys(), groups);
    QCOMPARE(element.groupNames.keys(), named);
    // Ids count from 0 but names from 1, so group 0 is shown with the number 1.
    for (qint64 id : named)
        QCOMPARE(element.groupNames.value(id), LanguageTable::text(1968).arg(id + 1));
}

// Merges a pushed group into the stored one. The group's own totals come from the push, while the
// list of channels stays the stored one: a push can update a member's counts but not add a member.
void tst_ktSceneLive::pushedGroupMerge()
{
    const QJsonObject stored = SceneLiveTest::json(R"({"GroupId":2,"AvailableCnt":10,"EnterCnt":1,"ExitCnt":0,
        "StayCnt":1,"ObjType":1,"ChnDetail":[{"ChnId":3,"EnterCnt":1,"ExitCnt":0},{"ChnId":4,"EnterCnt":0,"ExitCnt":0}]})");
    const QJsonObject pushed = SceneLiveTest::json(R"({"GroupId":2,"AvailableCnt":6,"EnterCnt":5,"ExitCnt":1,
        "StayCnt":4,"ObjType":1,"ChnDetail":[{"ChnId":4,"EnterCnt":4,"ExitCnt":1},{"ChnId":9,"EnterCnt":8}]})");
    const QJsonObject merged = ktSceneLive::mergePushedGroup(stored, pushed);

    // The second argument names the field that holds the id, as groups and channels use different
    // ones.
    QCOMPARE(SceneLiveTest::counts({ktSceneLive::countersFromJson(merged, "GroupId")}), QString("2:6/5/1/4/1"));
    // Channel 3 was not pushed and keeps its counts; channel 9 is not the group's.
    QCOMPARE(SceneLiveTest::counts(ktSceneLive::groupChannelCounters(merged)),
             QString("3:0/1/0/0/0 4:0/4/1/0/0"));
}

// The scale is reference / display, 640 / 320 = 2.0. A reference of 0 or less, or a display size
// of 0, falls back to 1.0, which leaves coordinates as they are.
void tst_ktSceneLive::mapScale_data()
{
    QTest::addColumn<double>("reference");
    QTest::addColumn<double>("display");
    QTest::addColumn<double>("scale");
    QTest::newRow("reference twice the display") << 640.0 << 320.0 << 2.0;
    QTest::newRow("reference 0 counts as the display size") << 0.0 << 320.0 << 1.0;
    QTest::newRow("negative reference") << -5.0 << 180.0 << 1.0;
    QTest::newRow("no display size") << 640.0 << 0.0 << 1.0;
}

void tst_ktSceneLive::mapScale()
{
    QFETCH(double, reference);
    QFETCH(double, display);
    QFETCH(double, scale);
    const double result = ktSceneLive::mapScale(reference, display);
    // Checked before the value so that a division by zero is reported as such: 640 / 0.0 would be
    // infinite.
    QVERIFY(qIsFinite(result));
    QCOMPARE(result, scale);
}

// Id 0 with nothing available gives no caption, because a record that was never filled looks the
// same as channel 0 when full. Any other id is unmistakable, so channel 15 keeps its caption when
// full and is numbered 15 + 1 = 16. A text id of 0 in a row stands for an empty caption.
void tst_ktSceneLive::caption_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<int>("available");
    QTest::addColumn<bool>("groupMode");
    QTest::addColumn<int>("textId");
    QTest::addColumn<int>("number");
    QTest::newRow("all-zero record: empty") << qint64(0) << 0 << false << 0 << 0;
    QTest::newRow("channel 0 while full: empty") << qint64(0) << 0 << true << 0 << 0;
    QTest::newRow("channel 0 with room") << qint64(0) << 3 << false << 1573 << 1;
    QTest::newRow("channel 15 while full") << qint64(15) << 0 << false << 1573 << 16;
    QTest::newRow("group 2, in words") << qint64(2) << 7 << true << 1968 << 3;
}

void tst_ktSceneLive::caption()
{
    QFETCH(qint64, id);
    QFETCH(int, available);
    QFETCH(bool, groupMode);
    QFETCH(int, textId);
    QFETCH(int, number);
    displayNumbar record;
    record.id = id;
    record.available = available;
    // Set in each row to show that the number entered plays no part: even with 4 entered, id 0
    // with nothing available stays without a caption.
    record.entered = 4;
    // The two texts are used differently: the group text has a place for the number inside it,
    // while the channel text gets the number appended.
    const QString expected = textId == 0      ? QString()
                             : textId == 1968 ? LanguageTable::text(1968).arg(number)
                                              : LanguageTable::text(textId) + QString::number(number);
    QCOMPARE(ktSceneLive::counterCaption(record, groupMode), expected);
}

// Red needs both nothing available and something entered. With nothing entered the look is green
// people even for type 2, so a record without counts does not appear as full.
void tst_ktSceneLive::panelLook_data()
{
    QTest::addColumn<int>("objType");
    QTest::addColumn<int>("available");
    QTest::addColumn<int>("entered");
    QTest::addColumn<bool>("changes");
    QTest::addColumn<bool>("red");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<int>("prompt");
    QTest::newRow("people with room") << 1 << 4 << 2 << true << false << "faceID/human_green" << 1654;
    QTest::newRow("people at capacity") << 1 << 0 << 6 << true << true << "faceID/human_red" << 1655;
    QTest::newRow("vehicles with room") << 2 << 1 << 2 << true << false << "faceID/car_green" << 1654;
    QTest::newRow("vehicles at capacity") << 2 << 0 << 9 << true << true << "faceID/car_red" << 1655;
    QTest::newRow("nothing entered: green people, any type") << 2 << 0 << 0 << true << false << "faceID/human_green"
                                                            << 1654;
    // An unknown type with entries reports no change, and the other fields keep their empty
    // values. A caller has to look at changes before using the icon or the prompt.
    QTest::newRow("other type keeps the look") << 3 << 0 << 5 << false << false << "" << 0;
}

void tst_ktSceneLive::panelLook()
{
    QFETCH(int, objType);
    QFETCH(int, available);
    QFETCH(int, entered);
    QFETCH(bool, changes);
    QFETCH(bool, red);
    QFETCH(QString, icon);
    QFETCH(int, prompt);
    displayNumbar record;
    record.objType = objType;
    record.available = available;
    record.entered = entered;
    const ktSceneLive::CounterLook look = ktSceneLive::counterLook(record);
    QCOMPARE(look.changes, changes);
    QCOMPARE(look.red, red);
    QCOMPARE(look.icon, icon);
    QCOMPARE(look.promptId, prompt);
}

// Each entry takes three rows, entered, exited and staying, and hour h is in column h + 2. So
// 2,25=233 is the first entry's staying count at hour 23, 10 + 200 + 23, and 3,2=20 is the second
// entry's entered count at hour 0.
void tst_ktSceneLive::dayTable_data()
{
    QTest::addColumn<bool>("groupMode");
    QTest::addColumn<int>("hourCount");
    // Cells read back: (row, column) -> text.
    QTest::addColumn<QStringList>("cells");

    QTest::newRow("full day") << false << 24
                              << QStringList{"0,2=10", "1,2=110", "2,2=210", "0,25=33", "2,25=233", "3,2=20"};
    // A short day differs from an empty one: with three hours, column 4 holds the last value, 10 +
    // 2 = 12, and later cells are blank, while an empty array puts a dash in each hour.
    QTest::newRow("fewer hours leave the later cells empty")
        << true << 3 << QStringList{"0,4=12", "0,5=", "2,25=", "3,4=22"};
    QTest::newRow("empty Num puts - into every hour cell")
        << false << 0 << QStringList{"0,2=-", "1,13=-", "2,25=-", "5,25=-"};
}

void tst_ktSceneLive::dayTable()
{
    QFETCH(bool, groupMode);
    QFETCH(int, hourCount);
    QFETCH(QStringList, cells);

    // Entered ids out of order: rows follow ascending ids.
    QMap<qint64, QJsonArray> entries;
    // The ids differ from their positions, 1 and 5 for entries 0 and 1, so a name built from the
    // position would be caught: the names must carry 2 and 6.
    entries.insert(5, SceneLiveTest::hours(hourCount, 20));
    entries.insert(1, SceneLiveTest::hours(hourCount, 10));
    QObject owner;
    QStandardItemModel *model = ktSceneLive::buildStatisticsModel(entries, groupMode, &owner);

    QCOMPARE(model->columnCount(), 26);
    // Two entries of three rows each.
    QCOMPARE(model->rowCount(), 6);
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), LanguageTable::text(groupMode ? 1648 : 1647));
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), LanguageTable::text(1418));
    QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QString("0:00"));
    QCOMPARE(model->headerData(25, Qt::Horizontal).toString(), QString("23:00"));
    const auto name = [groupMode](int number) {
        return groupMode ? LanguageTable::text(1968).arg(number) : LanguageTable::text(1573) + QString::number(number);
    };
    QCOMPARE(model->item(0, 0)->text(), name(2));
    QCOMPARE(model->item(3, 0)->text(), name(6));
    QCOMPARE(model->item(0, 1)->text(), LanguageTable::text(1649));
    QCOMPARE(model->item(1, 1)->text(), LanguageTable::text(1685));
    QCOMPARE(model->item(2, 1)->text(), LanguageTable::text(1650));
    QCOMPARE(model->item(0, 0)->background().color(), QColor(151, 183, 196));
    QCOMPARE(model->item(2, 1)->background().color(), QColor(151, 183, 196));
    for (const QString &cell : cells) {
        const QStringList parts = cell.split(QLatin1Char('='));
        const QStringList at = parts.at(0).split(QLatin1Char(','));
        QStandardItem *item = model->item(at.at(0).toInt(), at.at(1).toInt());
        // A cell without a value must still have an item, with empty text. The check also protects
        // the next line, which dereferences it.
        QVERIFY2(item != nullptr, qPrintable(cell));
        QCOMPARE(item->text(), parts.at(1));
        QCOMPARE(item->textAlignment(), Qt::AlignCenter);
    }
}

// The table is built for entries 1 and 5 in channel mode. It can be updated in place only if the
// ids and the mode are the same; otherwise the update returns false and the caller needs a new
// table.
void tst_ktSceneLive::dayTableUpdate_data()
{
    QTest::addColumn<QList<qint64>>("ids");
    QTest::addColumn<bool>("groupMode");
    QTest::addColumn<bool>("updated");
    QTest::newRow("same entries") << QList<qint64>{1, 5} << false << true;
    QTest::newRow("another entry") << QList<qint64>{1, 6} << false << false;
    QTest::newRow("one entry more") << QList<qint64>{1, 5, 7} << false << false;
    QTest::newRow("group mode") << QList<qint64>{1, 5} << true << false;
}

void tst_ktSceneLive::dayTableUpdate()
{
    QFETCH(QList<qint64>, ids);
    QFETCH(bool, groupMode);
    QFETCH(bool, updated);

    QMap<qint64, QJsonArray> entries;
    entries.insert(1, SceneLiveTest::hours(24, 10));
    entries.insert(5, SceneLiveTest::hours(24, 20));
    QObject owner;
    QStandardItemModel *model = ktSceneLive::buildStatisticsModel(entries, false, &owner);
    // Kept to show later that the update changes the texts of these items and does not replace the
    // items.
    QStandardItem *firstHour = model->item(0, 2);
    QStandardItem *lastHour = model->item(3, 25);

    // A later poll: the last hour of the second entry counted more, and the
    // first entry has no hours any more.
    QMap<qint64, QJsonArray> later;
    for (qint64 id : ids)
        later.insert(id, SceneLiveTest::hours(24, 20));
    QJsonArray last = later.value(5);
    // Without id 5 the array is empty. Replacing its element 23 would be out of range, and
    // inserting 5 would change the set of ids that the row is about.
    if (!last.isEmpty()) {
        last.replace(23, QJsonObject{{"EnterCnt", 77}, {"ExitCnt", 1}, {"StayCnt", 2}});
        later.insert(5, last);
    }
    later.insert(1, QJsonArray());
    // A model reset makes attached views drop their selection and current item, so an update in
    // place must not cause one.
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    QCOMPARE(ktSceneLive::updateStatisticsModel(model, later, groupMode), updated);
    QCOMPARE(reset.count(), 0);
    if (!updated) {
        // Left as it was, for a new table.
        QCOMPARE(model->item(3, 25)->text(), QString("43"));
        // Entry 1 is in each of the refused cases and has new data, yet still shows its old 10. So
        // the ids and the mode are checked before a cell is written, and a refused update leaves
        // nothing half done.
        QCOMPARE(model->item(0, 2)->text(), QString("10"));
        return;
    }
    // The same items, with the new texts: what a new table would show.
    QCOMPARE(model->item(0, 2), firstHour);
    QCOMPARE(model->item(3, 25), lastHour);
    // A table built anew from the same data is the reference, so the two ways of filling cells
    // cannot drift apart unnoticed.
    QStandardItemModel *fresh = ktSceneLive::buildStatisticsModel(later, groupMode, &owner);
    for (int row = 0; row < fresh->rowCount(); ++row) {
        for (int column = 0; column < fresh->columnCount(); ++column)
            QCOMPARE(model->item(row, column)->text(), fresh->item(row, column)->text());
    }
    QCOMPARE(model->item(3, 25)->text(), QString("77"));
    // Entry 1 lost its hours, so the old 10 must give way to the dash and not stay behind.
    QCOMPARE(model->item(0, 2)->text(), QString("-"));
}

QTEST_MAIN(tst_ktSceneLive)
#include "tst_ktscenelive.moc"
