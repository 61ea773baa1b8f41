// The face groups of a device with one channel's push flag: which bit of
// "ChnFlags" a channel owns, what a toggle writes, and that an element the
// device's array does not have is never made up.

#include "alarms/ktfacealarmconfigmodel.h"
#include "core/languagetable.h"
#include "model/ktchanneldata.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Plain ints become JSON numbers, so the result can be compared directly with the array read back
// from the model.
QJsonArray flagsOf(const QList<int> &values)
{
    QJsonArray array;
    for (int v : values)
        array.append(v);
    return array;
}

QJsonObject faceAlarm(const QJsonArray &groups)
{
    return QJsonObject{{QStringLiteral("Enable"), true}, {QStringLiteral("Group"), groups}};
}

QJsonObject group(const QString &name, const QJsonArray &flags)
{
    return QJsonObject{{QStringLiteral("Name"), name}, {QStringLiteral("ChnFlags"), flags}};
}

} // namespace

class tst_ktFaceAlarmConfigmodel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void flag_data();
    void flag();
    void rowsAreCopiesInArrayOrder();
    void withoutGroupIsEmpty();
    void otherRolesAndIndexes();
};

void tst_ktFaceAlarmConfigmodel::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // Had the language file not loaded, the header checks could compare one empty string with
    // another and prove nothing. A failure in initTestCase makes QtTest skip the remaining tests.
    QVERIFY(!LanguageTable::text(722).isEmpty());
}

// A channel's element is its number divided by 8 and its bit is the remainder. Channel 9 gives 9 /
// 8 = 1 and 9 % 8 = 1, so switching it on turns 0 into 2 in element 1, and switching it off turns
// 255 into 253.
void tst_ktFaceAlarmConfigmodel::flag_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QList<int>>("after");
    QTest::addColumn<int>("shown");
    QTest::newRow("channel 9 on: bit 1 of element 1") << 9 << QList<int>{0, 0} << 1 << true << QList<int>{0, 2} << 1;
    QTest::newRow("channel 9 off") << 9 << QList<int>{255, 255} << 0 << true << QList<int>{255, 253} << 0;
    QTest::newRow("channel 0 on: bit 0 of element 0") << 0 << QList<int>{4, 0} << 1 << true << QList<int>{5, 0}
                                                      << 1;
    // 15 / 8 = 1 and 15 % 8 = 7, so the bit is worth 128 and 3 becomes 131. The value written is
    // 3, whose lowest bit is set, so it counts as on.
    QTest::newRow("channel 15 on keeps the others") << 15 << QList<int>{1, 3} << 3 << true << QList<int>{1, 131}
                                                    << 1;
    // The lowest bit of the value decides, and 2 has it clear. The write is still accepted and
    // announced once, although the array stays as it was.
    QTest::newRow("an even value other than 0 leaves the bit") << 9 << QList<int>{0, 0} << 2 << true
                                                              << QList<int>{0, 0} << 0;
    QTest::newRow("an element beyond the device's array") << 9 << QList<int>{255} << 1 << false << QList<int>{255}
                                                          << 0;
    // 17 / 8 = 2, but the array ends at element 1. The write is refused even though switching off
    // a missing bit would change nothing a reader could see.
    QTest::newRow("an element beyond, value 0") << 17 << QList<int>{255, 255} << 0 << false
                                                << QList<int>{255, 255} << 0;
    QTest::newRow("no array at all") << 0 << QList<int>{} << 1 << false << QList<int>{} << 0;
}

void tst_ktFaceAlarmConfigmodel::flag()
{
    QFETCH(int, channel);
    QFETCH(QList<int>, before);
    QFETCH(int, value);
    QFETCH(bool, accepted);
    QFETCH(QList<int>, after);
    QFETCH(int, shown);
    ktChannelData shownChannel;
    shownChannel.m_channelNo = qulonglong(channel);
    ktFaceAlarmConfigmodel model;
    model.loadGroups(faceAlarm({group(QStringLiteral("Staff"), flagsOf(before))}), &shownChannel);
    QCOMPARE(model.rowCount(), 1);
    const QModelIndex index = model.index(0, 1);
    // The spy is attached after loadGroups(), so it counts what setData() emits and nothing from
    // the loading.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QCOMPARE(model.setData(index, value, ktFaceAlarmConfigmodel::FlagRole), accepted);
    QCOMPARE(changed.count(), accepted ? 1 : 0);
    const QJsonObject stored = model.groups().first();
    QCOMPARE(stored.value(QStringLiteral("ChnFlags")).toArray(), flagsOf(after));
    QCOMPARE(model.data(index, ktFaceAlarmConfigmodel::FlagRole), QVariant(shown));
    // The flag belongs to the row: column 0 answers FlagRole with the same value as column 1,
    // where it was written.
    QCOMPARE(model.data(model.index(0, 0), ktFaceAlarmConfigmodel::FlagRole), QVariant(shown));
}

void tst_ktFaceAlarmConfigmodel::rowsAreCopiesInArrayOrder()
{
    ktChannelData first;
    // Channel 1 owns bit 1 of element 0, which is worth 2, so the flag is on for Staff with {2}
    // and off for Visitors with {0}.
    first.m_channelNo = 1;
    ktFaceAlarmConfigmodel model;
    const QJsonObject source = faceAlarm({group(QStringLiteral("Staff"), flagsOf({2})),
                                          group(QStringLiteral("Visitors"), flagsOf({0}))});
    model.loadGroups(source, &first);
    QCOMPARE(model.columnCount(), 2);
    QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("Staff"));
    QCOMPARE(model.data(model.index(1, 0)).toString(), QStringLiteral("Visitors"));
    QCOMPARE(model.data(model.index(0, 1), ktFaceAlarmConfigmodel::FlagRole), QVariant(1));
    QVERIFY(model.setData(model.index(0, 1), 0, ktFaceAlarmConfigmodel::FlagRole));
    // The change stays in the model.
    QCOMPARE(source.value(QStringLiteral("Group")).toArray().first().toObject().value(QStringLiteral("ChnFlags")),
             QJsonValue(flagsOf({2})));

    // Without a channel the one shown stays; the rows are read anew.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // A null channel means "keep the present one". The source still holds {2}, so the flag
    // switched off above reads as 1 again: the edit is lost with the old rows, while channel 1 is
    // still the one asked about.
    model.loadGroups(source, nullptr);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(model.data(model.index(0, 1), ktFaceAlarmConfigmodel::FlagRole), QVariant(1));
}

void tst_ktFaceAlarmConfigmodel::withoutGroupIsEmpty()
{
    ktChannelData channel;
    ktFaceAlarmConfigmodel model;
    model.loadGroups(faceAlarm({group(QStringLiteral("Staff"), flagsOf({1}))}), &channel);
    QCOMPARE(model.rowCount(), 1);
    // An object without a "Group" key has to empty the model; rows kept from the load before would
    // show groups of another configuration.
    model.loadGroups(QJsonObject{{QStringLiteral("Enable"), true}}, &channel);
    QCOMPARE(model.rowCount(), 0);
}

void tst_ktFaceAlarmConfigmodel::otherRolesAndIndexes()
{
    ktChannelData channel;
    ktFaceAlarmConfigmodel model;
    model.loadGroups(faceAlarm({group(QStringLiteral("Staff"), flagsOf({0}))}), &channel);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), LanguageTable::text(722));
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), LanguageTable::text(75));
    // The model has two columns, so section 2 is the first one without a header text.
    QVERIFY(!model.headerData(2, Qt::Horizontal).isValid());
    QVERIFY(!model.headerData(0, Qt::Vertical).isValid());
    QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::TextAlignmentRole), QVariant(int(Qt::AlignCenter)));
    QCOMPARE(model.data(model.index(0, 1), Qt::TextAlignmentRole), QVariant(int(Qt::AlignCenter)));
    QVERIFY(!model.data(model.index(0, 1), Qt::DisplayRole).isValid());
    QVERIFY(!model.data(QModelIndex(), Qt::DisplayRole).isValid());
    QCOMPARE(model.flags(model.index(0, 0)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    QCOMPARE(model.flags(QModelIndex()), Qt::NoItemFlags);
    QVERIFY(!model.setData(QModelIndex(), 1, ktFaceAlarmConfigmodel::FlagRole));
    // The flag can be written through FlagRole alone. The read that follows shows that the refused
    // EditRole write left the bit untouched.
    QVERIFY(!model.setData(model.index(0, 1), 1, Qt::EditRole));
    QCOMPARE(model.data(model.index(0, 1), ktFaceAlarmConfigmodel::FlagRole), QVariant(0));
}

QTEST_MAIN(tst_ktFaceAlarmConfigmodel)
#include "tst_ktfacealarmconfigmodel.moc"
