// The occupancy set-up's channel and group tables and the alarm pop-up:
// outputs and object types shown in the operator's language and sent back as
// the device's own strings whatever the language texts are, the header's
// all-on that leaves grouped channels alone, edits that add the missing entry,
// group membership from the camera pop-up, and the pop-up's value forms.
#include "ai/occupancy/ktscenealarmwidget.h"
#include "ai/occupancy/ktscenechannelmodel.h"
#include "ai/occupancy/ktscenegroupmodel.h"
#include "ai/occupancy/ktscenepopupwidget.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using SceneTexts = QMap<int, QString>;
// Needed for addColumn and QFETCH, which carry the value in a QVariant. The alias matters: written
// out, the comma in QMap<int, QString> would split the macro's argument in two.
Q_DECLARE_METATYPE(SceneTexts)

namespace SceneTablesTest {

// The texts these tables use, in English, with the row's own texts over them.
void loadTexts(const QTemporaryDir &dir, const SceneTexts &own)
{
    // Texts the tests compare against. The rest become "t" plus their id in the loop below, so a
    // lookup under a wrong id shows up as, say, "t1659".
    SceneTexts texts{{70, QStringLiteral("Off")},       {146, QStringLiteral("Motion")},
                     {1573, QStringLiteral("CH")},      {1587, QStringLiteral("s")},
                     {1627, QStringLiteral("Vehicle")}, {1648, QStringLiteral("Group")}, {1968, QStringLiteral("Group %1")},
                     {1660, QStringLiteral("Local")},   {1661, QStringLiteral("Person")}};
    // insert replaces the standard text, also with an empty one; that is how the rows with empty
    // texts are made.
    for (auto it = own.begin(); it != own.end(); ++it)
        texts.insert(it.key(), it.value());
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<resources>\n");
    // The id goes in first and the text last, so the %1 in "Group %1" reaches the file as it
    // stands; another arg() after these would fill it. Texts are not escaped, so rows must avoid
    // characters with a meaning in XML.
    for (int id = 0; id < 2000; ++id)
        xml += QStringLiteral("<string id=\"%1\">%2</string>\n").arg(id).arg(texts.value(id, QStringLiteral("t%1").arg(id)));
    xml += QStringLiteral("</resources>\n");
    QFile file(dir.filePath(QStringLiteral("lang.xml")));
    // A failure returns from this helper only; the calling test goes on, already marked as failed.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(xml.toUtf8());
    // Closed before loading, so that the buffered text is on disk when the table reads the file.
    file.close();
    LanguageTable::load(file.fileName());
}

// The range maps hold QVariant values. This wrapper lets a test write the JSON object as a braced
// list at the call.
QVariant descriptor(const QJsonObject &object)
{
    return QVariant(object);
}

QJsonArray array(const QStringList &strings)
{
    return QJsonArray::fromStringList(strings);
}

// The reverse of array() for a stored configuration value; a missing entry gives an empty list.
QStringList strings(const QVariant &value)
{
    QStringList list;
    for (const QJsonValue &item : value.toJsonArray())
        list << item.toString();
    return list;
}

// A recorder whose channel keys are "CH<n>" (kind 0) or "IP_CH<n>" (a
// recorder of IP channels only).
std::unique_ptr<DeviceIteminfo> recorder(bool ipChannels, int channels)
{
    auto device = std::make_unique<DeviceIteminfo>(false, nullptr);
    // The kind decides how entryKey() spells the keys: "CH2" for 0 and "IP_CH2" for 10, while the
    // name shown for the channel is the same for both. The caller owns the device and the model
    // keeps a plain pointer, so the tests create the device before the model to have it destroyed
    // after.
    device->m_DevKind = ipChannels ? 10 : 0;
    device->ChannelNum = channels;
    device->AnalogNum = 0;
    return device;
}

// Gives the model a range entry for each row. The keys come from entryKey(), so the device has to
// be set first when count is above 0.
void addChannelRows(ktSceneChannelModel &model, int count, const QStringList &outputs = {})
{
    // The map is filled behind the model's back, so the reset tells attached views to read
    // everything again.
    model.beginResetModel();
    for (int row = 0; row < count; ++row) {
        // The choices for outputs sit two levels deep, "items" within "items", unlike the object
        // types, whose list is directly under "items".
        const QJsonObject choices{{QStringLiteral("items"), QJsonObject{{QStringLiteral("items"), array(outputs)}}}};
        model.m_rangeMap.insert(model.entryKey(row), {{QStringLiteral("chn_alarm_out"), descriptor(choices)}});
    }
    model.endResetModel();
}

} // namespace SceneTablesTest

// The models are filled through their maps, with no window or recorder. Roles are written as
// offsets from Qt::UserRole: 1 is usable or the type choices, 2 the value, 3 the latch time, 4 the
// chosen outputs and 5 the offered ones. The tests set what the operator sees and then read the
// maps for what the device would get.
class tst_KtSceneTables : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void outputsBothWays_data();
    void outputsBothWays();
    void objectTypesBothWays_data();
    void objectTypesBothWays();
    void allOnLeavesGroupedChannels();
    void setDataAddsTheEntry();
    void setGroupChannel_data();
    void setGroupChannel();
    void typeForAllGroups();
    void alarmValueForms_data();
    void alarmValueForms();
    void alarmOutputsFollowThePopup();

private:
    // Holds lang.xml, which is written again for each set of texts.
    QTemporaryDir m_dir;
};

void tst_KtSceneTables::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

// The language table is global, so a row's own texts would otherwise carry over into the next
// test.
void tst_KtSceneTables::cleanup()
{
    SceneTablesTest::loadTexts(m_dir, {});
}

// device is the string the recorder uses and shown the one the operator sees. Each row is checked
// in both directions and in both tables.
void tst_KtSceneTables::outputsBothWays_data()
{
    QTest::addColumn<SceneTexts>("texts");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("shown");
    // The channel text ends in a space, which has to survive: CH2 becomes "Kanal 2".
    const SceneTexts german{{1660, QStringLiteral("Lokal")}, {1573, QStringLiteral("Kanal ")}};
    QTest::newRow("local output") << german << QStringLiteral("Local->1") << QStringLiteral("Lokal->1");
    QTest::newRow("camera output") << german << QStringLiteral("CH2->1") << QStringLiteral("Kanal 2->1");
    // Replacing both words would give "Lokal_Kanal 1->1"; once Local is found, the CH part is left
    // alone.
    QTest::newRow("both words: by Local only") << german << QStringLiteral("Local_CH1->1")
                                               << QStringLiteral("Lokal_CH1->1");
    // A string with neither word passes through unchanged both ways.
    QTest::newRow("neither word") << german << QStringLiteral("Relay 3") << QStringLiteral("Relay 3");
    // With no text to put in, the device's own word stays; otherwise the operator would see just
    // "->1".
    QTest::newRow("empty local text") << SceneTexts{{1660, QString()}} << QStringLiteral("Local->1")
                                      << QStringLiteral("Local->1");
    QTest::newRow("empty channel text") << SceneTexts{{1573, QString()}} << QStringLiteral("CH2->1")
                                        << QStringLiteral("CH2->1");
    // Put back by replacement this would go out as "Local channel 2->1".
    QTest::newRow("channel text holds the local word")
        << SceneTexts{{1573, QStringLiteral("Local channel ")}} << QStringLiteral("CH2->1")
        << QStringLiteral("Local channel 2->1");
    // The counterpart for the other word: replacing CH on the way back would damage a text that
    // merely contains it.
    QTest::newRow("local text holds the channel word")
        << SceneTexts{{1660, QStringLiteral("CH local")}} << QStringLiteral("Local->1")
        << QStringLiteral("CH local->1");
}

void tst_KtSceneTables::outputsBothWays()
{
    QFETCH(SceneTexts, texts);
    QFETCH(QString, device);
    QFETCH(QString, shown);
    SceneTablesTest::loadTexts(m_dir, texts);
    // Offered ahead of the tested output, so picking the first choice instead of the matching one
    // fails.
    const QString other = QStringLiteral("CH9->2");
    const QJsonObject choices{
        {QStringLiteral("items"), QJsonObject{{QStringLiteral("items"), SceneTablesTest::array({other, device})}}}};

    // Declared before the model that points to it, so it is destroyed after the model.
    auto session = SceneTablesTest::recorder(false, 4);
    ktSceneChannelModel channels;
    channels.m_device = session.get();
    channels.m_rangeMap.insert(QStringLiteral("CH1"),
                               {{QStringLiteral("chn_alarm_out"), SceneTablesTest::descriptor(choices)}});
    // Starts with nothing chosen, so what is read at the end can come only from setData.
    channels.m_configMap.insert(QStringLiteral("CH1"),
                                {{QStringLiteral("chn_alarm_out"), QJsonArray{}}});
    // Unlike the channel table, the group table answers here without a device.
    ktSceneGroupModel groups;
    groups.m_rangeMap.insert(QStringLiteral("Group1"),
                             {{QStringLiteral("grp_alarm_out"), SceneTablesTest::descriptor(choices)}});
    groups.m_configMap.insert(QStringLiteral("Group1"), {{QStringLiteral("grp_alarm_out"), QJsonArray{}}});

    const QList<QPair<QAbstractItemModel *, QString>> tables{{&channels, QStringLiteral("chn_alarm_out")},
                                                             {&groups, QStringLiteral("grp_alarm_out")}};
    for (const auto &table : tables) {
        // The alarm cell is the last column in both tables, though they differ in their number of
        // columns.
        const QModelIndex alarm = table.first->index(0, table.first->columnCount() - 1);
        const QStringList offered = alarm.data(Qt::UserRole + 5).toStringList();
        QCOMPARE(offered.size(), 2);
        // The choices keep the order of the range, so the tested output is the second.
        QCOMPARE(offered.at(1), shown);
        // Set with the translated text, as the delegate would after the operator's choice.
        QVERIFY(table.first->setData(alarm, QStringList{shown}, Qt::UserRole + 4));
        QCOMPARE(alarm.data(Qt::UserRole + 4).toStringList(), QStringList{shown});
    }
    // The maps hold the device's spelling again. For the camera row, "Kanal 2->1" was set and
    // "CH2->1" must be stored.
    QCOMPARE(SceneTablesTest::strings(channels.m_configMap.value(QStringLiteral("CH1")).value(QStringLiteral("chn_alarm_out"))),
             QStringList{device});
    QCOMPARE(SceneTablesTest::strings(groups.m_configMap.value(QStringLiteral("Group1")).value(QStringLiteral("grp_alarm_out"))),
             QStringList{device});
}

// range and stored are the device's strings, choices and shown what the operator sees, chosen what
// is picked, and sent what the configuration must then hold.
void tst_KtSceneTables::objectTypesBothWays_data()
{
    QTest::addColumn<SceneTexts>("texts");
    QTest::addColumn<QStringList>("range");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("sent");
    const SceneTexts german{{1661, QStringLiteral("Person (de)")}, {1627, QStringLiteral("Fahrzeug")},
                            {146, QStringLiteral("Bewegung")}};
    const QStringList both{QStringLiteral("Person"), QStringLiteral("Vehicle")};
    QTest::newRow("person to vehicle") << german << both << QStringLiteral("Person")
                                       << QStringList{QStringLiteral("Person (de)"), QStringLiteral("Fahrzeug")}
                                       << QStringLiteral("Person (de)") << QStringLiteral("Fahrzeug")
                                       << QStringLiteral("Vehicle");
    // Only Person and Vehicle are offered from a range, so "Bike" disappears and the list has one
    // entry.
    QTest::newRow("other range strings are not offered")
        << german << QStringList{QStringLiteral("Bike"), QStringLiteral("Vehicle")} << QStringLiteral("Vehicle")
        << QStringList{QStringLiteral("Fahrzeug")} << QStringLiteral("Fahrzeug") << QStringLiteral("Fahrzeug")
        << QStringLiteral("Vehicle");
    // "motion" is not among the choices, yet a stored one is translated for display and goes back
    // in its lower-case form when left as it is.
    QTest::newRow("motion shown and kept") << german << both << QStringLiteral("motion")
                                           << QStringList{QStringLiteral("Person (de)"), QStringLiteral("Fahrzeug")}
                                           << QStringLiteral("Bewegung") << QStringLiteral("Bewegung")
                                           << QStringLiteral("motion");
    // The empty text falls back to the device's word, which can still be picked and sent.
    QTest::newRow("empty person text") << SceneTexts{{1661, QString()}} << both << QStringLiteral("Vehicle")
                                       << QStringList{QStringLiteral("Person"), QStringLiteral("Vehicle")}
                                       << QStringLiteral("Vehicle") << QStringLiteral("Person")
                                       << QStringLiteral("Person");
    // A type with no translation is shown as stored and returned unchanged, so saving does not
    // lose it.
    QTest::newRow("unknown type unchanged") << german << both << QStringLiteral("Cat")
                                            << QStringList{QStringLiteral("Person (de)"), QStringLiteral("Fahrzeug")}
                                            << QStringLiteral("Cat") << QStringLiteral("Cat") << QStringLiteral("Cat");
}

void tst_KtSceneTables::objectTypesBothWays()
{
    QFETCH(SceneTexts, texts);
    QFETCH(QStringList, range);
    QFETCH(QString, stored);
    QFETCH(QStringList, choices);
    QFETCH(QString, shown);
    QFETCH(QString, chosen);
    QFETCH(QString, sent);
    SceneTablesTest::loadTexts(m_dir, texts);
    ktSceneGroupModel groups;
    groups.m_rangeMap.insert(QStringLiteral("Group1"),
                             {{QStringLiteral("alarm_type"),
                               SceneTablesTest::descriptor({{QStringLiteral("items"), SceneTablesTest::array(range)}})}});
    // The choices come from the range and the shown value from the configuration, so the two may
    // disagree, as in the motion and Cat rows.
    groups.m_configMap.insert(QStringLiteral("Group1"), {{QStringLiteral("alarm_type"), stored}});
    const QModelIndex type = groups.index(0, ktSceneGroupModel::TypeColumn);
    QCOMPARE(type.data(Qt::UserRole + 1).toStringList(), choices);
    QCOMPARE(type.data(Qt::UserRole + 2).toString(), shown);
    // True is expected even when the chosen text is the one already shown.
    QVERIFY(groups.setData(type, chosen, Qt::UserRole + 2));
    QCOMPARE(groups.m_configMap.value(QStringLiteral("Group1")).value(QStringLiteral("alarm_type")).toString(), sent);
}

// Whether a channel is free is decided by channel_group: -1 is free, 0 and above is a group. The
// switch of a grouped channel must come through the header's all-on and all-off unchanged.
void tst_KtSceneTables::allOnLeavesGroupedChannels()
{
    auto session = SceneTablesTest::recorder(false, 4);
    ktSceneChannelModel channels;
    channels.m_device = session.get();
    SceneTablesTest::addChannelRows(channels, 4);
    const auto entry = [](int group, bool on) {
        return QVariantMap{{QStringLiteral("channel_group"), group}, {QStringLiteral("channel_switch"), on}};
    };
    // CH1 is the one free channel. CH2 is in a group and off, CH3 is in a group and on, so both
    // all-on and all-off have a value they could wrongly overwrite.
    channels.m_configMap.insert(QStringLiteral("CH1"), entry(-1, false));
    channels.m_configMap.insert(QStringLiteral("CH2"), entry(0, false));
    channels.m_configMap.insert(QStringLiteral("CH3"), entry(2, true));
    // No group field: read as group 0, so it is not free.
    channels.m_configMap.insert(QStringLiteral("CH4"), {{QStringLiteral("channel_switch"), false}});
    const auto switchOf = [&](int row) { return channels.index(row, 1).data(Qt::UserRole + 2).toBool(); };
    const auto usable = [&](int row) { return channels.index(row, 1).data(Qt::UserRole + 1).toBool(); };
    QVERIFY(usable(0));
    QVERIFY(!usable(1));
    // CH4 has no channel_group, and a missing number reads as 0, the first group.
    QVERIFY(!usable(3));

    QSignalSpy changed(&channels, &QAbstractItemModel::dataChanged);
    channels.changeEnableStateSlot(true);
    // CH1 alone changes; CH3 was on before.
    QCOMPARE(QList<bool>({switchOf(0), switchOf(1), switchOf(2), switchOf(3)}), QList<bool>({true, false, true, false}));
    // One signal spans the switch column from the first row to the last instead of one for each
    // row.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex(), channels.index(0, 1));
    QCOMPARE(changed.first().at(1).toModelIndex(), channels.index(3, 1));
    // The other direction: CH1 goes off again and CH3, being grouped, stays on.
    channels.changeEnableStateSlot(false);
    QCOMPARE(QList<bool>({switchOf(0), switchOf(1), switchOf(2), switchOf(3)}),
             QList<bool>({false, false, true, false}));

    ktSceneGroupModel groups;
    groups.m_rangeMap.insert(QStringLiteral("Group1"), {});
    groups.m_rangeMap.insert(QStringLiteral("Group2"), {});
    groups.m_configMap.insert(QStringLiteral("Group1"), {{QStringLiteral("group_switch"), false}});
    groups.m_configMap.insert(QStringLiteral("Group2"), {{QStringLiteral("group_switch"), true}});
    // Groups have no such exception, so the one that was off is switched on and the other stays
    // on.
    groups.changeEnableStateSlot(true);
    QVERIFY(groups.index(0, 2).data(Qt::UserRole + 2).toBool());
    QVERIFY(groups.index(1, 2).data(Qt::UserRole + 2).toBool());
    // Row 1 shows number 2, counted from 1.
    QCOMPARE(groups.index(1, 0).data().toString(), QStringLiteral("Group 2"));
}

void tst_KtSceneTables::setDataAddsTheEntry()
{
    ktSceneChannelModel channels;
    // No device is set yet, so no keys can be built from it; the count of 0 does just the reset,
    // and the range entries below are written by hand.
    SceneTablesTest::addChannelRows(channels, 0);
    channels.m_rangeMap.insert(QStringLiteral("CH1"), {});
    channels.m_rangeMap.insert(QStringLiteral("CH2"), {});
    channels.m_rangeMap.insert(QStringLiteral("CH3"), {});
    channels.m_configMap.insert(QStringLiteral("CH1"), {{QStringLiteral("channel_capacity"), 10}});
    // Before a device is set nothing shows and nothing is taken.
    QVERIFY(!channels.index(0, 2).data(Qt::UserRole + 2).isValid());
    // Refused with false, and the stored 10 has to survive.
    QVERIFY(!channels.setData(channels.index(0, 2), 20, Qt::UserRole + 2));
    QCOMPARE(channels.m_configMap.value(QStringLiteral("CH1")).value(QStringLiteral("channel_capacity")).toInt(), 10);

    // The device is set late on purpose: the same model that refused above takes edits from here
    // on.
    auto session = SceneTablesTest::recorder(false, 3);
    channels.m_device = session.get();
    QCOMPARE(channels.rowCount(), 3);
    QCOMPARE(channels.index(2, 0).data().toString(), QStringLiteral("CH3"));
    // 132 is Qt::AlignCenter, 128 for the vertical centre plus 4 for the horizontal one.
    QCOMPARE(channels.index(2, 2).data(Qt::TextAlignmentRole).toInt(), 132);
    // CH3 has a range but no configuration entry yet, so its capacity reads as 0.
    QCOMPARE(channels.index(2, 2).data(Qt::UserRole + 2).toInt(), 0);
    QSignalSpy changed(&channels, &QAbstractItemModel::dataChanged);
    QVERIFY(channels.setData(channels.index(2, 2), 50, Qt::UserRole + 2));
    QCOMPARE(changed.size(), 1);
    // The new entry holds the edited field alone; comparing the whole map shows that no defaults
    // were written beside it.
    QCOMPARE(channels.m_configMap.value(QStringLiteral("CH3")),
             QVariantMap({{QStringLiteral("channel_capacity"), 50}}));
    // A cell without a value to set leaves the configuration as it was.
    QVERIFY(!channels.setData(channels.index(1, 3), true, Qt::UserRole + 2));
    // Guards against a lookup that inserts: operator[] on a QMap would have left an empty CH2
    // entry behind.
    QVERIFY(!channels.m_configMap.contains(QStringLiteral("CH2")));

    // One cell keeps two values apart by role, the buzzer time under 2 and the latch time under 3,
    // so the second call must not replace the first.
    QVERIFY(channels.setData(channels.index(1, 4), QStringLiteral("40"), Qt::UserRole + 2));
    QVERIFY(channels.setData(channels.index(1, 4), QStringLiteral("20"), Qt::UserRole + 3));
    QCOMPARE(channels.index(1, 4).data(Qt::UserRole + 2).toString(), QStringLiteral("40"));
    QCOMPARE(channels.index(1, 4).data(Qt::UserRole + 3).toString(), QStringLiteral("20"));

    ktSceneGroupModel groups;
    groups.m_rangeMap.insert(QStringLiteral("Group1"), {});
    QVERIFY(groups.setData(groups.index(0, 4), QStringLiteral("09:00:00"), Qt::UserRole + 2));
    QVERIFY(groups.setData(groups.index(0, 3), 7, Qt::UserRole + 2));
    // The second edit joins the entry created by the first and does not start a new one.
    QCOMPARE(groups.m_configMap.value(QStringLiteral("Group1")),
             QVariantMap({{QStringLiteral("start_time"), QStringLiteral("09:00:00")},
                          {QStringLiteral("group_capacity"), 7}}));
}

// Every channel starts in group index 0 and the call names group index 1. The expected group is
// thus 1 after joining, -1 after leaving and 0 when nothing may change.
void tst_KtSceneTables::setGroupChannel_data()
{
    QTest::addColumn<bool>("ipChannels");
    QTest::addColumn<SceneTexts>("texts");
    QTest::addColumn<QString>("name");
    // The numbers of Qt::CheckState: 0 unchecked, 1 partially checked, 2 checked.
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("group");
    QTest::newRow("joins group 2") << false << SceneTexts() << QStringLiteral("CH2") << 2 << 1;
    QTest::newRow("leaves its group") << false << SceneTexts() << QStringLiteral("CH2") << 0 << -1;
    QTest::newRow("partial state changes nothing") << false << SceneTexts() << QStringLiteral("CH2") << 1 << 0;
    // The recorder has three channels, so CH7 matches no row.
    QTest::newRow("unknown channel changes nothing") << false << SceneTexts() << QStringLiteral("CH7") << 2 << 0;
    // The name does not carry the key's "IP_" part.
    QTest::newRow("IP channel keys") << true << SceneTexts() << QStringLiteral("CH2") << 2 << 1;
    // Needs both steps at once: "Kanal 2" is matched as a shown name, and the entry changed is
    // "IP_CH2".
    QTest::newRow("translated name") << true << SceneTexts{{1573, QStringLiteral("Kanal ")}}
                                     << QStringLiteral("Kanal 2") << 0 << -1;
    // With no channel text the name is built with CH instead, and has to be found by it.
    QTest::newRow("empty channel text") << false << SceneTexts{{1573, QString()}} << QStringLiteral("CH2") << 2
                                        << 1;
}

void tst_KtSceneTables::setGroupChannel()
{
    QFETCH(bool, ipChannels);
    QFETCH(SceneTexts, texts);
    QFETCH(QString, name);
    QFETCH(int, state);
    QFETCH(int, group);
    SceneTablesTest::loadTexts(m_dir, texts);
    auto session = SceneTablesTest::recorder(ipChannels, 3);
    ktSceneChannelModel channels;
    channels.m_device = session.get();
    SceneTablesTest::addChannelRows(channels, 3);
    // Written through entryKey() so that the entries match the kind of recorder in the row.
    for (int row = 0; row < 3; ++row)
        channels.m_configMap.insert(channels.entryKey(row), {{QStringLiteral("channel_group"), 0}});
    QCOMPARE(channels.entryKey(1), ipChannels ? QStringLiteral("IP_CH2") : QStringLiteral("CH2"));
    QSignalSpy changed(&channels, &QAbstractItemModel::dataChanged);
    // The group comes as text and counts from 0, so "1" is Group2.
    channels.setGroupChannel(QStringLiteral("1"), name, state);
    QCOMPARE(channels.m_configMap.value(channels.entryKey(1)).value(QStringLiteral("channel_group")).toInt(), group);
    // The switch becomes usable exactly when the channel has left its group.
    QCOMPARE(channels.index(1, 1).data(Qt::UserRole + 1).toBool(), group == -1);
    // The neighbour must not follow; with three entries still there, an unknown name has not added
    // one either.
    QCOMPARE(channels.m_configMap.value(channels.entryKey(0)).value(QStringLiteral("channel_group")).toInt(), 0);
    QCOMPARE(channels.m_configMap.size(), 3);
    // One signal is expected in every row, also in those where nothing changes.
    QCOMPARE(changed.size(), 1);
}

// A type chosen for all groups applies where the group's own range has it. Group1 offers Person
// alone and keeps it; Group2 offers both and changes.
void tst_KtSceneTables::typeForAllGroups()
{
    ktSceneGroupModel groups;
    // Builds a range entry with the type list directly under "items".
    const auto typesOf = [](const QStringList &types) {
        return QVariantMap{
            {QStringLiteral("alarm_type"),
             SceneTablesTest::descriptor({{QStringLiteral("items"), SceneTablesTest::array(types)}})}};
    };
    groups.m_rangeMap.insert(QStringLiteral("Group1"), typesOf({QStringLiteral("Person")}));
    groups.m_rangeMap.insert(QStringLiteral("Group2"), typesOf({QStringLiteral("Person"), QStringLiteral("Vehicle")}));
    groups.m_configMap.insert(QStringLiteral("Group1"), {{QStringLiteral("alarm_type"), QStringLiteral("Person")}});
    groups.m_configMap.insert(QStringLiteral("Group2"), {{QStringLiteral("alarm_type"), QStringLiteral("Person")}});
    QSignalSpy changed(&groups, &QAbstractItemModel::dataChanged);
    groups.changeTypeSlot(QStringLiteral("Vehicle"));
    QCOMPARE(groups.m_configMap.value(QStringLiteral("Group1")).value(QStringLiteral("alarm_type")).toString(),
             QStringLiteral("Person"));
    QCOMPARE(groups.m_configMap.value(QStringLiteral("Group2")).value(QStringLiteral("alarm_type")).toString(),
             QStringLiteral("Vehicle"));
    // A single signal covers both rows, although just one of them changed; it ends at row 1 in
    // column 6, the last group's type cell.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().at(1).toModelIndex(), groups.index(1, 6));
}

// For both boxes the rows give the value set, the text shown and the value read back. The unit
// belongs to the shown text only.
void tst_KtSceneTables::alarmValueForms_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("buzzer");
    QTest::addColumn<QString>("buzzerShown");
    QTest::addColumn<QString>("buzzerRead");
    QTest::addColumn<QString>("latch");
    QTest::addColumn<QString>("latchShown");
    QTest::addColumn<QString>("latchRead");
    const QString s = QStringLiteral("s");
    // 0 has no unit and is shown by the text for off.
    QTest::newRow("off and 60") << s << "0" << "Off" << "0" << "60" << "60s" << "60";
    QTest::newRow("40 and 10") << s << "40" << "40s" << "40" << "10" << "10s" << "10";
    // 30 and 25 are no entries of their lists, so each box falls back to its first one: Off, read
    // as 0, and 10s, read as 10.
    QTest::newRow("not in the lists: first entries") << s << "30" << "Off" << "0" << "25" << "10s" << "10";
    // An empty value is not turned into the first entry; it is read back empty, so a configuration
    // without one stays that way.
    QTest::newRow("empty values stay empty") << s << "" << "" << "" << "" << "" << "";
    // Dropping the third character would read "40ec" here.
    QTest::newRow("longer unit") << QStringLiteral(" sec") << "40" << "40 sec" << "40" << "20" << "20 sec" << "20";
}

void tst_KtSceneTables::alarmValueForms()
{
    QFETCH(QString, unit);
    QFETCH(QString, buzzer);
    QFETCH(QString, buzzerShown);
    QFETCH(QString, buzzerRead);
    QFETCH(QString, latch);
    QFETCH(QString, latchShown);
    QFETCH(QString, latchRead);
    // Loaded before the widget is created, because the entries contain the unit.
    SceneTablesTest::loadTexts(m_dir, {{1587, unit}});
    ktSceneAlarmWidget widget;
    widget.setBuzzerValue(buzzer);
    widget.setLatchTimeValue(latch);
    QCOMPARE(widget.buzzerCombo()->currentText(), buzzerShown);
    QCOMPARE(widget.latchTimeCombo()->currentText(), latchShown);
    QCOMPARE(widget.buzzerValue(), buzzerRead);
    QCOMPARE(widget.latchTimeValue(), latchRead);
    // The checks on the lists below are for rows that set a value.
    if (buzzer.isEmpty())
        return;
    // The first and last entries are read by index as well, so the values are shown to follow a
    // choice in the box and not just the setters.
    QCOMPARE(widget.buzzerCombo()->count(), 5);
    QCOMPARE(widget.latchTimeCombo()->count(), 4);
    widget.latchTimeCombo()->setCurrentIndex(0);
    QCOMPARE(widget.latchTimeValue(), QStringLiteral("10"));
    widget.buzzerCombo()->setCurrentIndex(4);
    QCOMPARE(widget.buzzerValue(), QStringLiteral("60"));
}

void tst_KtSceneTables::alarmOutputsFollowThePopup()
{
    ktSceneAlarmWidget widget;
    // The camera output is put first on purpose; the pop-up is expected to list the local one
    // ahead of it.
    const QStringList offered{QStringLiteral("CH2->1"), QStringLiteral("Local->1")};
    widget.setAlarmOutputs(QString(), offered, {QStringLiteral("CH2->1")});
    // Checking an output that is already chosen must not add it a second time.
    widget.onOutputToggled(QString(), QStringLiteral("CH2->1"), Qt::Checked);
    QCOMPARE(widget.selectedAlarmOutputs(), QStringList{QStringLiteral("CH2->1")});

    widget.show();
    // The click and the position check need a window that is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QTest::mouseClick(widget.alarmOutButton(), Qt::LeftButton);
    ktScenePopupWidget *popup = widget.outputPopup();
    QTRY_VERIFY(popup->isVisible());
    // isHidden() tells that the box was hidden itself, not merely that a parent is not showing.
    QVERIFY(popup->selectAllBox()->isHidden());
    // Under the button's bottom-left corner; the platform may put a window
    // frame around the pop-up as around any window.
    const QPoint frame = widget.geometry().topLeft() - widget.frameGeometry().topLeft();
    // The button's lower left corner is mapped to the screen and moved by the width of the frame,
    // since geometry() leaves the frame out.
    QCOMPARE(popup->geometry().topLeft(),
             widget.alarmOutButton()->mapToGlobal(QPoint(0, widget.alarmOutButton()->height())) + frame);
    QCOMPARE(popup->itemBoxes().size(), 2);
    // Listed in the reverse of the offered order, so the checked CH2->1 is the second box.
    QCOMPARE(popup->itemBoxes().at(0)->text(), QStringLiteral("Local->1"));
    QVERIFY(!popup->itemBoxes().at(0)->isChecked());
    QVERIFY(popup->itemBoxes().at(1)->isChecked());
    // Each change reaches the widget at once: it reads the new choice while the pop-up is still
    // open.
    popup->itemBoxes().at(0)->setChecked(true);
    popup->itemBoxes().at(1)->setChecked(false);
    QCOMPARE(widget.selectedAlarmOutputs(), QStringList{QStringLiteral("Local->1")});
    popup->hide();

    // A name chosen twice goes with one uncheck; nothing offered leaves the choice.
    widget.setAlarmOutputs(QString(), {}, {QStringLiteral("CH2->1"), QStringLiteral("CH2->1")});
    // A partial state is neither a choice nor its removal, so both copies remain.
    widget.onOutputToggled(QString(), QStringLiteral("CH2->1"), Qt::PartiallyChecked);
    QCOMPARE(widget.selectedAlarmOutputs().size(), 2);
    QTest::mouseClick(widget.alarmOutButton(), Qt::LeftButton);
    QTRY_VERIFY(popup->isVisible());
    // Opened again, the same pop-up has no boxes left from the earlier outputs.
    QVERIFY(popup->itemBoxes().isEmpty());
    // The uncheck removes every copy of the name; taking out one would leave an output chosen that
    // the operator cannot see.
    widget.onOutputToggled(QString(), QStringLiteral("CH2->1"), Qt::Unchecked);
    QVERIFY(widget.selectedAlarmOutputs().isEmpty());
}

// Supplies main() with a QApplication, which the alarm widget and its pop-up need.
QTEST_MAIN(tst_KtSceneTables)
#include "tst_ktscenetables.moc"
