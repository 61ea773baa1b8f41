// The occupancy set-up page without a network: the scene configuration read
// from Range and Get and written back as the Set (rows, entries, each field
// in its own type, a number in a text field kept as its decimal text), the
// counting hours Apply refuses, the advertising values shown and told to the
// live page, the camera picker, and the dialogs the page runs (titles, what
// they write back, and a device that goes while one is open).
#include "ai/occupancy/ktscenealarmwidget.h"
#include "ai/occupancy/ktsceneccountwidget.h"
#include "ai/occupancy/ktscenechannelmodel.h"
#include "ai/occupancy/ktscenegroupmodel.h"
#include "ai/occupancy/ktsceneimagewidget.h"
#include "ai/occupancy/ktscenepopupwidget.h"
#include "ai/occupancy/ktscenesetup.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <memory>

#include "support/testtimescale.h"

namespace SceneSetupTest {

// Builds the Range answer, which says what the device has and not how it is set: the keys given
// here become the rows of the two tables. Just a few fields are described for each key, and an
// empty list gives a half without rows.
QJsonObject rangeReply(const QStringList &channels, const QStringList &groups)
{
    const QJsonObject outputs{{"type", "array"}, {"items", QJsonObject{{"type", "string"}, {"items", QJsonArray{"Local->1", "CH2->1"}}}}};
    const QJsonObject types{{"type", "string"}, {"items", QJsonArray{"Person", "Vehicle"}}};
    QJsonObject channelItems;
    for (const QString &key : channels)
        channelItems.insert(key, QJsonObject{{"items", QJsonObject{{"channel_switch", QJsonObject{{"type", "bool"}}},
                                                                    {"chn_alarm_out", outputs}}}});
    QJsonObject groupItems;
    for (const QString &key : groups)
        groupItems.insert(key, QJsonObject{{"items", QJsonObject{{"alarm_type", types}, {"grp_alarm_out", outputs}}}});
    return QJsonObject{{"result", "success"},
                       {"data", QJsonObject{{"channel_info", QJsonObject{{"items", channelItems}}},
                                            {"group_info", QJsonObject{{"items", groupItems}}}}}};
}

// A complete channel entry as Get delivers it. Buzzer and latch time are text while the capacity
// is a number, the mix that the set-up page has to keep. Group numbers count from 0, so 0 means
// "Group1", and -1 means no group.
QJsonObject channelEntry(int group, bool on)
{
    return QJsonObject{{"channel_switch", on},       {"chn_set_enable", true},    {"channel_group", group},
                       {"channel_capacity", 20},     {"chn_buzzer", "0"},        {"chn_latch_time", "10"},
                       {"chn_alarm_out", QJsonArray()}};
}

// A complete group entry. The two times are passed in because the counting hours checks depend on
// them.
QJsonObject groupEntry(const QString &start, const QString &end)
{
    return QJsonObject{{"group_switch", true},  {"group_capacity", 60}, {"start_time", start},
                       {"end_time", end},       {"alarm_type", "Person"}, {"grp_buzzer", "0"},
                       {"grp_latch_time", "10"}, {"grp_alarm_out", QJsonArray()}};
}

// The advertising members lie beside the two halves in "data" and not inside them. Left out, they
// are missing from the reply altogether, not sent as false or 0.
QJsonObject getReply(const QJsonObject &channels, const QJsonObject &groups, const QJsonObject &advertising = {})
{
    QJsonObject data = advertising;
    data.insert("channel_info", channels);
    data.insert("group_info", groups);
    return QJsonObject{{"result", "success"}, {"data", data}};
}

// A device that is never logged in, so the page has something to point at without any traffic. The
// caller owns it and must keep it for as long as the page uses it. With ipChannels the channel
// keys start with "IP_CH" in place of "CH".
std::unique_ptr<DeviceIteminfo> recorder(bool ipChannels)
{
    auto device = std::make_unique<DeviceIteminfo>(false, nullptr);
    device->m_DevKind = ipChannels ? 10 : 0;
    device->ChannelNum = 8;
    device->AnalogNum = 0;
    return device;
}

} // namespace SceneSetupTest

// Each test function, and each row of a data-driven one, gets a new device and a new page from
// init, so no configuration, notice or dialog runner is carried over from one to the next.
class tst_ktSceneSetup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void rowsAndEntries();
    void fieldTypes_data();
    void fieldTypes();
    void emptyRepliesKeepWhatWasRead();
    void countingHours_data();
    void countingHours();
    void advertisingShownAndTold();
    void resetTellsAdvertisingOffAndEmpties();
    void groupedChannelAndCameraPicker();
    void dialogTitlesAndContents();
    void alarmPopupWritesTheRow();
    void deviceGoneEndsTheDialog();

private:
    QString text(int id) const { return LanguageTable::text(id); }
    // Fills the page as the window does: Range, Get, then the form.
    void fill(const QJsonObject &range, const QJsonObject &get);

    // Owned here and lent to the page as a plain pointer. It stands before m_page so that it is
    // also destroyed after it.
    std::unique_ptr<DeviceIteminfo> m_device;
    std::unique_ptr<ktSceneSetup> m_page;
    QStringList m_notices;
};

void tst_ktSceneSetup::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // Guards the later comparisons: with no texts loaded, an empty title would equal an empty
    // expected one and the checks would prove nothing.
    QVERIFY(!text(1573).isEmpty());
}

void tst_ktSceneSetup::init()
{
    m_device = SceneSetupTest::recorder(false);
    m_page = std::make_unique<ktSceneSetup>();
    m_notices.clear();
    // Notices are collected in the list, where a test can compare them, in place of being shown to
    // a user.
    m_page->setNoticeSink([this](const QString &notice) { m_notices << notice; });
    m_page->resetPage();
    m_page->setDevice(m_device.get());
}

void tst_ktSceneSetup::cleanup()
{
    // The page holds the device's pointer, so it goes first.
    m_page.reset();
    m_device.reset();
}

// Range comes first because it decides the rows, Get then supplies the values, and only fillForm
// brings both into the tables and controls. The two parse calls alone leave the form as it was.
void tst_ktSceneSetup::fill(const QJsonObject &range, const QJsonObject &get)
{
    m_page->parseRangeReply(range);
    m_page->parseGetReply(get);
    m_page->fillForm();
}

// Rows come from the Range and entries from the Get, so a channel can be shown without having an
// entry. The test makes sure that such a channel is not sent back until somebody edits it.
void tst_ktSceneSetup::rowsAndEntries()
{
    using namespace SceneSetupTest;
    // Three channels in the Range, two in the Get: three rows, two entries.
    fill(rangeReply({"CH1", "CH2", "CH3"}, {"Group1"}),
         getReply(QJsonObject{{"CH1", channelEntry(-1, true)}, {"CH2", channelEntry(0, false)}},
                  QJsonObject{{"Group1", groupEntry("08:00:00", "20:00:00")}}));
    ktSceneChannelModel *channels = m_page->channelModel();
    QCOMPARE(channels->rowCount(), 3);
    QCOMPARE(m_page->groupModel()->rowCount(), 1);
    QCOMPARE(channels->index(2, 0).data().toString(), text(1573) + QStringLiteral("3"));
    // Without an entry the row reads as off, 0 and empty text. Reading must not create the entry
    // either: the key check below still finds just CH1 and CH2.
    QCOMPARE(channels->index(2, 1).data(ktSceneChannelModel::ValueRole).toBool(), false);
    QCOMPARE(channels->index(2, 2).data(ktSceneChannelModel::ValueRole).toInt(), 0);
    QCOMPARE(channels->index(2, 4).data(ktSceneChannelModel::ValueRole).toString(), QString());
    // Reads the models at each call, so the second call sees the edit made in between.
    const auto setData = [this] {
        return ktSceneSetup::buildSetData(m_page->channelModel()->m_configMap, m_page->groupModel()->m_configMap,
                                          m_page->adSwitch(), m_page->adDisplayMode(), m_page->adSeqTime());
    };
    QCOMPARE(setData().value("channel_info").toObject().keys(), (QStringList{"CH1", "CH2"}));
    QCOMPARE(setData().value("group_info").toObject().keys(), QStringList{"Group1"});

    // An edit of the third row adds its entry with the one field edited.
    QVERIFY(channels->setData(channels->index(2, 2), 35, ktSceneChannelModel::ValueRole));
    const QJsonObject sent = setData().value("channel_info").toObject();
    QCOMPARE(sent.keys(), (QStringList{"CH1", "CH2", "CH3"}));
    // One field and no defaults beside it: sending invented values for the others would overwrite
    // settings of the device that were never read.
    QCOMPARE(sent.value("CH3").toObject(), (QJsonObject{{"channel_capacity", 35}}));
    // The neighbouring entry must come through the edit with every field and type unchanged.
    QCOMPARE(sent.value("CH2").toObject(), channelEntry(0, false));
}

// Each row sends one field through reading and writing. Text fields must come back as text and
// number fields as numbers, whichever of the two the device used.
void tst_ktSceneSetup::fieldTypes_data()
{
    QTest::addColumn<QString>("half");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QJsonValue>("received");
    // What the Set sends back; undefined: the field is left out.
    QTest::addColumn<QJsonValue>("sent");

    // The number 40 becomes the text "40". Asking a JSON number for its string would give nothing
    // and lose the setting.
    QTest::newRow("buzzer as a number keeps its value") << "channel_info" << "chn_buzzer" << QJsonValue(40) << QJsonValue("40");
    QTest::newRow("buzzer as text") << "channel_info" << "chn_buzzer" << QJsonValue("20") << QJsonValue("20");
    QTest::newRow("latch time with a fraction") << "group_info" << "grp_latch_time" << QJsonValue(2.5) << QJsonValue("2.5");
    // 4294967296 is 2 to the power of 32: it must neither wrap in a 32-bit integer nor turn into
    // exponent form.
    QTest::newRow("large number as text") << "group_info" << "grp_buzzer" << QJsonValue(4294967296.0) << QJsonValue("4294967296");
    // A bool is neither text nor number, so the field stays in the entry but is empty.
    QTest::newRow("buzzer as a bool reads empty") << "channel_info" << "chn_buzzer" << QJsonValue(true) << QJsonValue("");
    QTest::newRow("start time as text") << "group_info" << "start_time" << QJsonValue("07:30:00") << QJsonValue("07:30:00");
    QTest::newRow("capacity as a number") << "channel_info" << "channel_capacity" << QJsonValue(30) << QJsonValue(30);
    // The other direction: decimal text in a number field is written back as the number 45.
    QTest::newRow("capacity as decimal text") << "group_info" << "group_capacity" << QJsonValue("45") << QJsonValue(45);
    QTest::newRow("group of no group") << "channel_info" << "channel_group" << QJsonValue(-1) << QJsonValue(-1);
    QTest::newRow("switch") << "group_info" << "group_switch" << QJsonValue(true) << QJsonValue(true);
    QTest::newRow("outputs") << "channel_info" << "chn_alarm_out" << QJsonValue(QJsonArray{"Local->1", "CH2->1"})
                             << QJsonValue(QJsonArray{"Local->1", "CH2->1"});
    // Names that neither half knows are not passed through to the device.
    QTest::newRow("unknown member dropped") << "channel_info" << "chn_colour" << QJsonValue("red") << QJsonValue(QJsonValue::Undefined);
    // The known names are kept per half: group_capacity is good in a group but is dropped from a
    // channel.
    QTest::newRow("group field in a channel dropped") << "channel_info" << "group_capacity" << QJsonValue(9)
                                                      << QJsonValue(QJsonValue::Undefined);
}

// Runs the static reader and writer back to back, without the page, so a failure lies in the
// conversion and not in a model or control.
void tst_ktSceneSetup::fieldTypes()
{
    QFETCH(QString, half);
    QFETCH(QString, field);
    QFETCH(QJsonValue, received);
    QFETCH(QJsonValue, sent);
    const QString key = half == QLatin1String("channel_info") ? QStringLiteral("CH1") : QStringLiteral("Group1");
    QJsonObject data{{"channel_info", QJsonObject()}, {"group_info", QJsonObject()}};
    // insert replaces the empty object of the half under test; the other half stays empty.
    data.insert(half, QJsonObject{{key, QJsonObject{{field, received}}}});
    const ktSceneSetup::SceneMap config = ktSceneSetup::readGetReply(QJsonObject{{"data", data}});
    // The reader renames the halves: "channel_info" and "group_info" become "channel" and "group".
    QCOMPARE(config.keys(), (QStringList{"channel", "group"}));
    const QJsonObject written = ktSceneSetup::buildSetData(config.value("channel"), config.value("group"), false, false, 1);
    const QJsonObject entry = written.value(half).toObject().value(key).toObject();
    // A missing member reads as undefined, so this one comparison also covers the rows whose field
    // is dropped.
    QCOMPARE(entry.value(field), sent);
    // Shows that nothing was added beside the field: one member when it is kept, none when it is
    // dropped.
    QCOMPARE(entry.size(), sent.isUndefined() ? 0 : 1);
}

// Separates two cases: an entirely empty object changes nothing, while an object without "data"
// counts as a reply and replaces what was read with empty halves.
void tst_ktSceneSetup::emptyRepliesKeepWhatWasRead()
{
    using namespace SceneSetupTest;
    m_page->parseRangeReply(rangeReply({"CH1"}, {"Group1"}));
    m_page->parseGetReply(getReply(QJsonObject{{"CH1", channelEntry(-1, true)}}, QJsonObject{},
                                   QJsonObject{{"adSwitch", true}, {"ad_seqTime", 7}}));
    // Copies made before the empty replies arrive, to compare with afterwards.
    const ktSceneSetup::SceneMap range = m_page->rangeMap();
    const ktSceneSetup::SceneMap config = m_page->configMap();
    m_page->parseRangeReply(QJsonObject());
    m_page->parseGetReply(QJsonObject());
    QCOMPARE(m_page->rangeMap(), range);
    QCOMPARE(m_page->configMap(), config);
    QCOMPARE(m_page->adSeqTime(), 7);
    QVERIFY(m_page->adSwitch());
    // A reply without its halves still gives both, empty.
    m_page->parseGetReply(QJsonObject{{"result", "success"}});
    QCOMPARE(m_page->configMap().keys(), (QStringList{"channel", "group"}));
    QVERIFY(m_page->configMap().value("channel").isEmpty());
    // This reply has no advertising values, so the 7 read earlier gives way to 0 and does not
    // linger.
    QCOMPARE(m_page->adSeqTime(), 0);
}

// Starts and ends pair up by position, and position 0 becomes "Group1". The last column names the
// group that must be refused; where it is empty, the hours pass.
void tst_ktSceneSetup::countingHours_data()
{
    QTest::addColumn<QStringList>("starts");
    QTest::addColumn<QStringList>("ends");
    QTest::addColumn<QString>("refused");

    // 09:00 to 08:00 is refused although the groups before and after it are in order.
    QTest::newRow("start after end in the second group") << QStringList{"00:00:00", "09:00:00", "10:00:00"}
                                                         << QStringList{"23:59:59", "08:00:00", "11:00:00"} << "Group2";
    // Only a start later than its end is refused.
    QTest::newRow("equal times pass") << QStringList{"09:00:00"} << QStringList{"09:00:00"} << "";
    // An unreadable time counts as the start of the day. As a start it is no later than 08:00, so
    // the row passes.
    QTest::newRow("unreadable start is earliest") << QStringList{"9 o'clock"} << QStringList{"08:00:00"} << "";
    // Here the end is the start of the day, and 08:00 lies after it.
    QTest::newRow("unreadable end is earliest") << QStringList{"08:00:00"} << QStringList{""} << "Group1";
    // Both fall back to the same time, and equal times pass.
    QTest::newRow("both unreadable") << QStringList{"x"} << QStringList{"y"} << "";
    // Both groups are wrong but just one is named, the first.
    QTest::newRow("the first in key order") << QStringList{"05:00:00", "05:00:00"} << QStringList{"04:00:00", "04:00:00"}
                                            << "Group1";
}

// Checks the rule twice: in the static function that names the group, then through the whole page,
// where Apply must turn the same finding into a notice.
void tst_ktSceneSetup::countingHours()
{
    QFETCH(QStringList, starts);
    QFETCH(QStringList, ends);
    QFETCH(QString, refused);
    ktSceneSetup::EntryMap groups;
    for (int i = 0; i < starts.size(); ++i)
        groups.insert(QStringLiteral("Group%1").arg(i + 1), QVariantMap{{"start_time", starts.at(i)}, {"end_time", ends.at(i)}});
    QCOMPARE(ktSceneSetup::firstGroupWithBadHours(groups), refused);

    // The page refuses them with notice 484 (a device without an HTTP
    // client would send nothing anyway; the refusal comes first).
    m_page->parseRangeReply(SceneSetupTest::rangeReply({}, groups.keys()));
    QJsonObject groupInfo;
    for (auto it = groups.cbegin(); it != groups.cend(); ++it)
        groupInfo.insert(it.key(), QJsonObject::fromVariantMap(it.value()));
    m_page->parseGetReply(SceneSetupTest::getReply(QJsonObject(), groupInfo));
    m_page->fillForm();
    m_page->saveCCSetup();
    QCOMPARE(m_notices, refused.isEmpty() ? QStringList() : QStringList{text(484)});
}

// Follows the advertising values from the reply to the controls, to the signal for the live page
// and back into the Set. The signal carries the switch, the display mode and the seconds, in this
// order.
void tst_ktSceneSetup::advertisingShownAndTold()
{
    using namespace SceneSetupTest;
    // Both spies are connected before the fill, whose own signals are part of the test.
    QSignalSpy told(m_page.get(), &ktSceneSetup::imageConfigChange);
    QSignalSpy images(m_page.get(), &ktSceneSetup::getImageSig);
    const ktSceneSetup::Form &form = m_page->form();
    // With no configuration read there is nothing to apply, so the buttons start disabled and the
    // fill enables them.
    QVERIFY(!form.m_btnApply->isEnabled() && !form.m_btnRefresh->isEnabled() && !form.m_btnImage->isEnabled());
    fill(rangeReply({"CH1"}, {}),
         getReply(QJsonObject{{"CH1", channelEntry(-1, true)}}, QJsonObject{},
                  QJsonObject{{"adSwitch", true}, {"ad_displayMode", false}, {"ad_seqTime", 10}}));
    QVERIFY(form.m_chkADvertiseMode->isChecked());
    // The check box is the opposite of ad_displayMode: false in the reply shows as checked.
    QVERIFY(form.m_chkKeepAspectRatic->isChecked());
    QCOMPARE(form.m_sboxTime->value(), 10);
    QVERIFY(form.m_btnApply->isEnabled() && form.m_btnRefresh->isEnabled() && form.m_btnImage->isEnabled());
    QVERIFY(!told.isEmpty());
    // Setting several controls may send several signals, so the last one counts: it must hold the
    // complete new state.
    QCOMPARE(told.last(), (QVariantList{true, false, 10}));
    QCOMPARE(images.count(), 1);
    // The fill asks for the pictures on the page's own behalf. The null widget tells this request
    // from one made for an open picture list, which passes the list.
    QCOMPARE(images.first().first().value<QWidget *>(), nullptr);
    QCOMPARE(m_page->adSwitch(), true);
    QCOMPARE(m_page->adDisplayMode(), false);
    QCOMPARE(m_page->adSeqTime(), 10);

    // The same values shown again change no control: the live page is told all the same.
    told.clear();
    m_page->parseGetReply(getReply(QJsonObject{{"CH1", channelEntry(-1, true)}}, QJsonObject{},
                                   QJsonObject{{"adSwitch", true}, {"ad_displayMode", false}, {"ad_seqTime", 10}}));
    m_page->fillForm();
    // No control changes here, so none sends a signal of its own, and exactly one must come from
    // the fill itself.
    QCOMPARE(told.count(), 1);
    QCOMPARE(told.first(), (QVariantList{true, false, 10}));

    // The operator's changes take effect at once.
    told.clear();
    form.m_chkKeepAspectRatic->setChecked(false);
    form.m_sboxTime->setValue(3);
    // One signal for each of the two edits. Unchecking the box turns the display mode to true, and
    // the switch stays on from the fill.
    QCOMPARE(told.count(), 2);
    QCOMPARE(told.last(), (QVariantList{true, true, 3}));
    const QJsonObject data = ktSceneSetup::buildSetData({}, {}, m_page->adSwitch(), m_page->adDisplayMode(), m_page->adSeqTime());
    QCOMPARE(data.value("adSwitch"), QJsonValue(true));
    QCOMPARE(data.value("ad_displayMode"), QJsonValue(true));
    QCOMPARE(data.value("ad_seqTime"), QJsonValue(3));
}

// Resetting must do two things: tell the live page to stop advertising, and leave no rows or
// values of the previous device in the form.
void tst_ktSceneSetup::resetTellsAdvertisingOffAndEmpties()
{
    using namespace SceneSetupTest;
    fill(rangeReply({"CH1", "CH2"}, {"Group1"}),
         getReply(QJsonObject{{"CH1", channelEntry(-1, true)}}, QJsonObject{{"Group1", groupEntry("00:00:00", "23:59:59")}},
                  QJsonObject{{"adSwitch", true}, {"ad_displayMode", true}, {"ad_seqTime", 8}}));
    // Created after the fill, so the spy holds the signals of the reset alone.
    QSignalSpy told(m_page.get(), &ktSceneSetup::imageConfigChange);
    // Another device is chosen: the live page hears advertising off before
    // the new configuration arrives.
    m_page->resetPage();
    QVERIFY(!told.isEmpty());
    QCOMPARE(told.last().first().toBool(), false);
    QCOMPARE(m_page->channelModel()->rowCount(), 0);
    QCOMPARE(m_page->groupModel()->rowCount(), 0);
    const ktSceneSetup::Form &form = m_page->form();
    QVERIFY(!form.m_btnApply->isEnabled() && !form.m_btnRefresh->isEnabled() && !form.m_btnImage->isEnabled());
    // The 8 seconds of the previous device must not stay in the box.
    QCOMPARE(form.m_sboxTime->value(), 1);

    // Without a device nothing is told and nothing saved.
    m_page->setDevice(nullptr);
    told.clear();
    form.m_chkADvertiseMode->setChecked(true);
    m_page->saveCCSetup();
    QVERIFY(told.isEmpty());
    QVERIFY(m_notices.isEmpty());
}

// Membership in a group ties the two tables together: a grouped channel loses its own switch, and
// the camera picker of a group edits the channels' entries directly.
void tst_ktSceneSetup::groupedChannelAndCameraPicker()
{
    using namespace SceneSetupTest;
    // A recorder of IP channels: the keys are "IP_CH<n>", the names shown "CH<n>".
    m_device = recorder(true);
    m_page->setDevice(m_device.get());
    const QStringList keys{"IP_CH1", "IP_CH2", "IP_CH3", "IP_CH4", "IP_CH5"};
    fill(rangeReply(keys, {"Group1", "Group2"}),
         getReply(QJsonObject{{"IP_CH1", channelEntry(0, false)},
                              {"IP_CH2", channelEntry(0, false)},
                              {"IP_CH3", channelEntry(1, false)},
                              {"IP_CH4", channelEntry(-1, false)},
                              {"IP_CH5", channelEntry(-1, true)}},
                  QJsonObject{{"Group1", groupEntry("00:00:00", "23:59:59")}, {"Group2", groupEntry("00:00:00", "23:59:59")}}));
    ktSceneChannelModel *channels = m_page->channelModel();
    // Column 1 is the channel's own switch. IP_CH1 belongs to group 0 and cannot be switched
    // alone, while IP_CH4 is free and can.
    QCOMPARE(channels->index(0, 1).data(ktSceneChannelModel::UsableRole).toBool(), false);
    QCOMPARE(channels->index(3, 1).data(ktSceneChannelModel::UsableRole).toBool(), true);

    // Group 1: its members checked, the free channel whose switch is off
    // unchecked; another group's member and a counting channel are left out.
    m_page->setPopupWidgetData(0);
    ktScenePopupWidget *popup = m_page->cameraPopup();
    QVERIFY(popup->isVisible());
    QStringList offered;
    QStringList checked;
    for (QCheckBox *box : popup->itemBoxes()) {
        // Each box carries the index of the group it was made for in its object name.
        QCOMPARE(box->objectName(), QStringLiteral("0"));
        offered << box->text();
        if (box->isChecked())
            checked << box->text();
    }
    const QString ch = text(1573);
    QCOMPARE(offered, (QStringList{ch + "1", ch + "2", ch + "4"}));
    QCOMPARE(checked, (QStringList{ch + "1", ch + "2"}));

    // Ticking the free one puts exactly its entry into the group and greys its switch.
    QCheckBox *fourth = popup->itemBoxes().at(2);
    fourth->setChecked(true);
    // The tick is written into the entry at once; the pop-up needs no confirmation.
    QCOMPARE(channels->m_configMap.value("IP_CH4").value("channel_group").toInt(), 0);
    QCOMPARE(channels->index(3, 1).data(ktSceneChannelModel::UsableRole).toBool(), false);
    // The entry must be found by its real key. Writing under the shown name "CH4" would make a
    // second entry and leave the real one unchanged.
    QVERIFY(!channels->m_configMap.contains("CH4"));
    popup->itemBoxes().at(0)->setChecked(false);
    // Unticking a member stores -1, which makes the channel free again.
    QCOMPARE(channels->m_configMap.value("IP_CH1").value("channel_group").toInt(), -1);
    popup->hide();
}

void tst_ktSceneSetup::dialogTitlesAndContents()
{
    using namespace SceneSetupTest;
    fill(rangeReply({"CH1", "CH2", "CH3"}, {"Group1"}),
         getReply(QJsonObject{{"CH3", channelEntry(-1, true)}}, QJsonObject{{"Group1", groupEntry("00:00:00", "23:59:59")}}));
    QStringList titles;
    QStringList kinds;
    int editorChannel = -1;
    bool listAskedFor = false;
    QSignalSpy images(m_page.get(), &ktSceneSetup::getImageSig);
    // The runner takes the place of the modal loop: it is handed the finished content and its
    // title, looks at them and returns at once, so no window opens and the test does not block.
    m_page->setDialogRunner([&](QWidget *content, const QString &title) {
        titles << title;
        kinds << QString::fromLatin1(content->metaObject()->className());
        if (auto *editor = qobject_cast<ktSceneCCountWidget *>(content))
            editorChannel = editor->editedChannel();
        // The window fills the list before the dialog's loop runs.
        if (qobject_cast<ktSceneImageWidget *>(content) != nullptr)
            listAskedFor = images.count() == 1 && images.first().first().value<QWidget *>() == content;
        return ResultCancelled;
    });
    // The fill has already asked for the pictures once. That request is dropped so that a count of
    // 1 means the one made for the dialog.
    images.clear();
    // Slots take row indices from 0, titles count from 1: row 2 gives the title with "3" and group
    // 0 the one with 1.
    m_page->channelCCSetupSlot(2);
    m_page->imageBtnClicked();
    m_page->groupAlarmSetupSlot(0);
    QCOMPARE(titles, (QStringList{text(1573) + "3", text(1686), text(1968).arg(1)}));
    QCOMPARE(kinds, (QStringList{"ktSceneCCountWidget", "ktSceneImageWidget", "ktSceneAlarmWidget"}));
    QCOMPARE(editorChannel, 2);
    // Worked out inside the runner, which proves that the list had been requested for this very
    // widget before the dialog would have started its loop.
    QVERIFY(listAskedFor);
    QCOMPARE(images.count(), 1);

    // The picture list's requests go out as the page's.
    QSignalSpy added(m_page.get(), &ktSceneSetup::addImageSig);
    QSignalSpy deleted(m_page.get(), &ktSceneSetup::deleteImageSig);
    // This runner plays the operator: it makes the list send its own signals, which the page must
    // pass on through the signals the spies watch.
    m_page->setDialogRunner([](QWidget *content, const QString &) {
        auto *list = qobject_cast<ktSceneImageWidget *>(content);
        emit list->addImage("a.png", "QUJD", list);
        emit list->deleteImage(QStringList{"b.png"}, list);
        return ResultCancelled;
    });
    m_page->imageBtnClicked();
    QCOMPARE(added.count(), 1);
    QCOMPARE(added.first().at(0).toString(), QStringLiteral("a.png"));
    QCOMPARE(deleted.first().at(0).toStringList(), QStringList{"b.png"});

    // Without a device no dialog runs.
    titles.clear();
    m_page->setDialogRunner([&](QWidget *, const QString &title) {
        titles << title;
        return ResultCancelled;
    });
    // All three slots below must return before they reach the runner, so no title is recorded.
    m_page->setDevice(nullptr);
    m_page->channelCCSetupSlot(0);
    m_page->imageBtnClicked();
    m_page->channelCCAlarmSlot(0);
    QVERIFY(titles.isEmpty());
}

// The alarm pop-up shows the stored values with a unit and takes them back without it. It has no
// confirm button, so its values are written however it is closed.
void tst_ktSceneSetup::alarmPopupWritesTheRow()
{
    using namespace SceneSetupTest;
    // The values differ from the usual entry, so defaults shown by mistake would not match the
    // presets.
    QJsonObject fourth = channelEntry(-1, true);
    fourth.insert("chn_buzzer", "10");
    fourth.insert("chn_latch_time", "60");
    fourth.insert("chn_alarm_out", QJsonArray{"CH2->1"});
    fill(rangeReply({"CH1", "CH2", "CH3", "CH4"}, {"Group1"}),
         getReply(QJsonObject{{"CH4", fourth}}, QJsonObject{{"Group1", groupEntry("00:00:00", "23:59:59")}}));
    const QString unit = text(1587);
    QStringList presets;
    m_page->setDialogRunner([&](QWidget *content, const QString &) {
        auto *alarm = qobject_cast<ktSceneAlarmWidget *>(content);
        presets << alarm->buzzerCombo()->currentText() << alarm->latchTimeCombo()->currentText()
                << alarm->selectedAlarmOutputs();
        // The choice is made by the text shown, unit included; the entry is later expected to hold
        // plain "40".
        alarm->buzzerCombo()->setCurrentText("40" + unit);
        alarm->latchTimeCombo()->setCurrentText("20" + unit);
        // The output is toggled by its shown name, while the entry must receive the device's own
        // name, "Local->1".
        alarm->onOutputToggled(QString(), ktSceneChannelModel::shownOutput("Local->1"), Qt::Checked);
        // Closed by its title bar: there is no confirm button.
        return ResultCancelled;
    });
    m_page->channelCCAlarmSlot(3);
    QCOMPARE(presets, (QStringList{"10" + unit, "60" + unit, ktSceneChannelModel::shownOutput("CH2->1")}));
    const QVariantMap entry = m_page->channelModel()->m_configMap.value("CH4");
    QCOMPARE(entry.value("chn_buzzer").toString(), QStringLiteral("40"));
    QCOMPARE(entry.value("chn_latch_time").toString(), QStringLiteral("20"));
    // The new output is added after the one already chosen, which stays.
    QCOMPARE(entry.value("chn_alarm_out").toJsonArray(), (QJsonArray{"CH2->1", "Local->1"}));

    // A group row the same way, untouched: its values go back as they were.
    m_page->setDialogRunner([](QWidget *, const QString &) { return ResultCancelled; });
    // A copy from before the dialog. Opening and closing it without a change must not alter any
    // field of the entry.
    const QVariantMap before = m_page->groupModel()->m_configMap.value("Group1");
    m_page->groupAlarmSetupSlot(0);
    QCOMPARE(m_page->groupModel()->m_configMap.value("Group1"), before);
}

// Deletes the device while its alarm dialog is open. The dialog must close by itself, the page
// must forget the device, and the usual writing back on closing must not take place.
void tst_ktSceneSetup::deviceGoneEndsTheDialog()
{
    using namespace SceneSetupTest;
    QJsonObject first = channelEntry(-1, true);
    // Not among the pop-up's values: closing it would write "0" back.
    first.insert("chn_buzzer", "30");
    fill(rangeReply({"CH1"}, {}), getReply(QJsonObject{{"CH1", first}}, QJsonObject{}));

    // The real frame runs; the session is deleted while it is up.
    bool frameWasUp = false;
    // The slot called below does not return until the dialog closes, so the deletion has to come
    // from a timer that the dialog's own event loop serves.
    QTimer killer;
    killer.setInterval(10);
    connect(&killer, &QTimer::timeout, this, [&] {
        // Waits for the dialog to be up, and does nothing more once the device is gone, so the
        // deletion happens once.
        if (QApplication::activeModalWidget() == nullptr || m_device == nullptr)
            return;
        frameWasUp = true;
        m_device.reset();
    });
    killer.start();
    // Bounded: a frame the device's end did not close fails instead of hanging.
    bool closedByTest = false;
    QTimer::singleShot(TestTimeScale::ms(20000), this, [&closedByTest] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            closedByTest = true;
            modal->close();
        }
    });
    // No runner is set in this test, so the call blocks here until the dialog ends.
    m_page->channelCCAlarmSlot(0);
    killer.stop();
    // Without this check the test would also pass if no dialog had ever opened.
    QVERIFY(frameWasUp);
    QVERIFY(!closedByTest);
    // Nobody called setDevice(nullptr): the page must have cleared the pointer when the device was
    // destroyed.
    QCOMPARE(m_page->device(), nullptr);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    // Still 30, so the closing dialog wrote nothing into the entry.
    QCOMPARE(m_page->channelModel()->m_configMap.value("CH1").value("chn_buzzer").toString(), QStringLiteral("30"));
}

QTEST_MAIN(tst_ktSceneSetup)
#include "tst_ktscenesetup.moc"
