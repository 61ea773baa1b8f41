#include "comm/deviceiteminfo.h"
#include "comm/ktdevmodellist.h"
#include "comm/ktdevparamwrap.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "playback/playbackrecordtypes.h"
#include "playback/widget_playback_option.h"
#include "playback/widget_playback_optionl.h"
#include "storage/localconfig.h"
#include "widgets/buttons/ktswitchcontrol.h"
#include "widgets/inputs/widget_playback_checkbox.h"

#include <QComboBox>
#include <QJsonObject>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

namespace PRT = PlaybackRecordTypes;

Q_DECLARE_METATYPE(PRT::DeviceTraits)

namespace {

QVector<bool> allBoxes(bool on)
{
    return QVector<bool>(PRT::BoxCount, on);
}

const char *const hiddenBoxNames[] = {"m_pChkSensorWidget", "m_pChkPeaWidget", "m_pChkAvdWidget",
                                     "m_pChkOscWidget", "m_pChkInAllWidget"};

Widget_Playback_CheckBox *optionBox(const QWidget &panel, const char *name)
{
    auto *box = panel.findChild<Widget_Playback_CheckBox *>(QLatin1String(name));
    Q_ASSERT(box != nullptr);
    return box;
}

// As the operator does it: a release on the row flips the box.
void clickBox(Widget_Playback_CheckBox *box)
{
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
}

bool selectCode(QComboBox *combo, int code)
{
    const int index = combo->findData(code, Qt::UserRole);
    combo->setCurrentIndex(index);
    return index >= 0;
}

QString itemsText(const QVector<PRT::Item> &items)
{
    QStringList parts;
    for (const PRT::Item &item : items)
        parts << QStringLiteral("%1:%2").arg(item.code).arg(item.textId);
    return parts.join(QLatin1Char(' '));
}

} // namespace

class tst_PlaybackOptions : public QObject
{
    Q_OBJECT
private slots:
    void boxMask_data();
    void boxMask();
    void itemMask_data();
    void itemMask();
    void itemList_data();
    void itemList();

    void optionStartsWithEveryType();
    void optionUntickingNormal();
    void optionUntickingAllThenMotion();
    void optionStreamAndSwitch();
    void optionlMasksOfItems();
    void optionlSubStreamOfferedOnce();
    void modeSwitchForwardsOnlyTheUsersChange_data();
    void modeSwitchForwardsOnlyTheUsersChange();
    void optionlListOfTheListedModel();
    void brand001DvrLeavesSdOutOfAll_data();
    void brand001DvrLeavesSdOutOfAll();
    void brand001HdvrOffersHdAndSd();

private:
    // Owns the login device of the last tests.
    QObject m_loginOwner;
};

void tst_PlaybackOptions::boxMask_data()
{
    QTest::addColumn<QVector<bool>>("checked");
    QTest::addColumn<bool>("allFully");
    QTest::addColumn<bool>("ipc");
    QTest::addColumn<int>("mask");

    QTest::newRow("every box, recorder") << allBoxes(true) << true << false << -1;
    QTest::newRow("every box, IPC") << allBoxes(true) << true << true << -1;

    QVector<bool> noNormal = allBoxes(true);
    noNormal[PRT::BoxAll] = false;
    noNormal[PRT::BoxNormal] = false;
    QTest::newRow("all but normal, recorder, hidden boxes count")
        << noNormal << false << false
        << int(0x8 | 0x4 | 0x2 | 0x80 | 0x10000 | 0x40000 | 0x100 | 0x10 | 0x20 | 0x40 | 0x7927270
               | 0x20000 | 0x200000);

    QVector<bool> motion = allBoxes(false);
    motion[PRT::BoxMotion] = true;
    QTest::newRow("motion alone, IPC") << motion << false << true << 0x2;
    QTest::newRow("motion alone, recorder") << motion << false << false << 0x4;

    QVector<bool> smart = allBoxes(false);
    smart[PRT::BoxSmart] = true;
    QTest::newRow("smart of an IPC is decimal 1000") << smart << false << true << 1000;

    QVector<bool> alarm = allBoxes(false);
    alarm[PRT::BoxAlarm] = true;
    QTest::newRow("alarm, IPC") << alarm << false << true << 0x1402;
    QTest::newRow("alarm, recorder") << alarm << false << false << 0x2;

    QTest::newRow("nothing checked") << allBoxes(false) << false << false << 0;
}

void tst_PlaybackOptions::boxMask()
{
    QFETCH(QVector<bool>, checked);
    QFETCH(bool, allFully);
    QFETCH(bool, ipc);
    QFETCH(int, mask);
    QCOMPARE(PRT::boxMask(checked, allFully, ipc), mask);
}

void tst_PlaybackOptions::itemMask_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("ipc");
    QTest::addColumn<int>("mask");

    QTest::newRow("all, IPC") << 0 << true << -1;
    QTest::newRow("all, recorder") << 0 << false << -1;
    QTest::newRow("alarm code 2, IPC asks for all") << 2 << true << -1;
    QTest::newRow("alarm code 2, recorder") << 2 << false << 0x2;
    QTest::newRow("person code 21, IPC") << 21 << true << 0;
    QTest::newRow("person code 21, recorder") << 21 << false << 0x200000;
    QTest::newRow("normal, IPC") << 1 << true << 0x1;
    QTest::newRow("motion, IPC") << 3 << true << 0x2;
    QTest::newRow("motion, recorder") << 3 << false << 0x4;
    QTest::newRow("I/O, IPC") << 4 << true << 0x4;
    QTest::newRow("I/O, recorder") << 4 << false << 0x8;
    QTest::newRow("human and vehicle, IPC") << 9 << true << 0x80;
    QTest::newRow("PIR, IPC") << 18 << true << 0x400;
    QTest::newRow("PIR, recorder") << 18 << false << 0x10000;
    QTest::newRow("SD, IPC") << 20 << true << 0x1000;
    QTest::newRow("SD, recorder") << 20 << false << 0x20000;
    QTest::newRow("code above 21, recorder") << 22 << false << 0;
    QTest::newRow("code above 20, IPC") << 25 << true << 0;
}

void tst_PlaybackOptions::itemMask()
{
    QFETCH(int, code);
    QFETCH(bool, ipc);
    QFETCH(int, mask);
    QCOMPARE(PRT::itemMask(code, ipc), mask);
}

void tst_PlaybackOptions::itemList_data()
{
    QTest::addColumn<PRT::DeviceTraits>("traits");
    QTest::addColumn<QString>("items");

    PRT::DeviceTraits nvr;
    nvr.deviceKind = 3;
    QTest::newRow("NVR without capabilities")
        << nvr << QStringLiteral("0:14 1:49 2:1 3:146 4:847 20:1301");

    PRT::DeviceTraits capable = nvr;
    capable.supportHumanVehicleSearch = true;
    capable.supportPirRecord = true;
    QTest::newRow("NVR with human, vehicle and PIR keeps its order")
        << capable << QStringLiteral("0:14 1:49 2:1 3:146 4:847 18:189 9:846 20:1301");

    PRT::DeviceTraits brandNvr = nvr;
    brandNvr.brand001 = true;
    brandNvr.supportPirRecord = true;
    QTest::newRow("BRAND_001 NVR swaps alarm and I/O texts, drops SD")
        << brandNvr << QStringLiteral("0:14 1:49 4:1 3:146 2:847 18:189");

    PRT::DeviceTraits brandNvrFirst = brandNvr;
    brandNvrFirst.firstModelFlag = true;
    brandNvrFirst.supportPirRecord = false;
    QTest::newRow("BRAND_001 NVR of the first model") << brandNvrFirst << QStringLiteral("0:14 3:146");

    PRT::DeviceTraits brandDvr;
    brandDvr.brand001 = true;
    brandDvr.deviceKind = 0;
    QTest::newRow("BRAND_001 DVR has no SD item")
        << brandDvr << QStringLiteral("0:14 1:49 2:1 3:146 4:847");

    PRT::DeviceTraits hdvrNoAlarm;
    hdvrNoAlarm.deviceKind = 6;
    hdvrNoAlarm.alarmInput = false;
    QTest::newRow("HDVR without alarm inputs")
        << hdvrNoAlarm << QStringLiteral("0:14 1:49 3:146 20:1301");

    PRT::DeviceTraits second = nvr;
    second.secondModelFlag = true;
    QTest::newRow("second model") << second << QStringLiteral("0:14 1:49 3:146");

    PRT::DeviceTraits low = nvr;
    low.lowTypeSeries = true;
    low.secondModelFlag = true;
    QTest::newRow("low-type series") << low << QStringLiteral("1:133 3:146");

    PRT::DeviceTraits listed = low;
    listed.listedModel = true;
    QTest::newRow("the listed model") << listed << QStringLiteral("1:1432 3:1433 21:1434");

    PRT::DeviceTraits bit139 = low;
    bit139.controlBit139 = true;
    QTest::newRow("capability bit 139 adds person after a replacement")
        << bit139 << QStringLiteral("1:133 3:146 21:1434");

    PRT::DeviceTraits ipc;
    ipc.deviceKind = 4;
    ipc.controlBit139 = true;
    QTest::newRow("IPC with capability bit 139")
        << ipc << QStringLiteral("0:14 1:49 2:1 3:146 4:847 20:1301 21:1434");
}

void tst_PlaybackOptions::itemList()
{
    QFETCH(PRT::DeviceTraits, traits);
    QFETCH(QString, items);
    QCOMPARE(itemsText(PRT::itemList(traits)), items);
}

void tst_PlaybackOptions::optionStartsWithEveryType()
{
    Widget_Playback_Option panel;
    QCOMPARE(panel.recordTypeMask(true), -1);
    QCOMPARE(panel.recordTypeMask(false), -1);
    QVERIFY(panel.windowFlags().testFlag(Qt::Popup));
    QCOMPARE(optionBox(panel, "m_pChkAllWidget")->checkState(), Qt::Checked);
    for (const char *name : hiddenBoxNames) {
        QVERIFY2(optionBox(panel, name)->isHidden(), name);
        QVERIFY2(optionBox(panel, name)->isChecked(), name);
    }
    QCOMPARE(panel.startTimeText(), QStringLiteral("00:00:00"));
    QCOMPARE(panel.endTimeText(), QStringLiteral("23:59:59"));
    QVERIFY(panel.findChild<QRadioButton *>(QStringLiteral("m_pCbSubStreamType"))->isHidden());
}

void tst_PlaybackOptions::optionUntickingNormal()
{
    Widget_Playback_Option panel;
    clickBox(optionBox(panel, "m_pChkNormalWidget"));
    QCOMPARE(optionBox(panel, "m_pChkAllWidget")->checkState(), Qt::PartiallyChecked);
    QCOMPARE(panel.recordTypeMask(false),
             int(0x8 | 0x4 | 0x2 | 0x80 | 0x10000 | 0x40000 | 0x100 | 0x10 | 0x20 | 0x40
                 | 0x7927270 | 0x20000 | 0x200000));

    clickBox(optionBox(panel, "m_pChkNormalWidget"));
    QCOMPARE(optionBox(panel, "m_pChkAllWidget")->checkState(), Qt::Checked);
    QCOMPARE(panel.recordTypeMask(false), -1);
}

void tst_PlaybackOptions::optionUntickingAllThenMotion()
{
    Widget_Playback_Option panel;
    clickBox(optionBox(panel, "m_pChkAllWidget"));
    QCOMPARE(panel.recordTypeMask(true), 0);
    for (const char *name : hiddenBoxNames)
        QVERIFY2(!optionBox(panel, name)->isChecked(), name);

    clickBox(optionBox(panel, "m_pChkMotionWidget"));
    QCOMPARE(optionBox(panel, "m_pChkAllWidget")->checkState(), Qt::PartiallyChecked);
    QCOMPARE(panel.recordTypeMask(true), 0x2);
    QCOMPARE(panel.recordTypeMask(false), 0x4);

    clickBox(optionBox(panel, "m_pChkMotionWidget"));
    QCOMPARE(optionBox(panel, "m_pChkAllWidget")->checkState(), Qt::Unchecked);
}

void tst_PlaybackOptions::optionStreamAndSwitch()
{
    LocalConfig::instance()->playbackStreamChoice = true;
    Widget_Playback_Option panel;
    QSignalSpy streamSwitched(&panel, &Widget_Playback_SearchConfig::SwitchstreamType);
    panel.updateStreamTypeVisibility();
    auto *sub = panel.findChild<QRadioButton *>(QStringLiteral("m_pCbSubStreamType"));
    QVERIFY(!sub->isHidden());
    sub->click();
    QCOMPARE(streamSwitched.count(), 1);
    QCOMPARE(panel.streamTypeText(true), QStringLiteral("sub stream"));
    QCOMPARE(panel.streamTypeText(false), QStringLiteral("main stream"));
    LocalConfig::instance()->playbackStreamChoice = false;
}

void tst_PlaybackOptions::optionlMasksOfItems()
{
    Widget_Playback_Optionl panel;
    auto *types = panel.findChild<QComboBox *>(QStringLiteral("m_pComRecordType"));
    QCOMPARE(panel.recordTypeMask(true), -1);
    QVERIFY(selectCode(types, 2));
    QCOMPARE(panel.recordTypeMask(true), -1);
    QCOMPARE(panel.recordTypeMask(false), 0x2);
    QVERIFY(selectCode(types, 3));
    QCOMPARE(panel.recordTypeMask(true), 0x2);
    QCOMPARE(panel.recordTypeMask(false), 0x4);
    QCOMPARE(panel.endTimeText(), QStringLiteral("23:59:59"));
}

void tst_PlaybackOptions::optionlSubStreamOfferedOnce()
{
    LocalConfig::instance()->playbackStreamChoice = true;
    Widget_Playback_Optionl panel;
    auto *streams = panel.findChild<QComboBox *>(QStringLiteral("m_pComStreamType"));
    QCOMPARE(streams->count(), 1);
    panel.updateStreamTypeVisibility();
    panel.updateStreamTypeVisibility();
    QCOMPARE(streams->count(), 2);
    QCOMPARE(streams->itemText(0), LanguageTable::text(845));
    QCOMPARE(streams->itemText(1), LanguageTable::text(275));
    streams->setCurrentIndex(1);
    QCOMPARE(panel.streamTypeText(true), QStringLiteral("sub stream"));
    QCOMPARE(panel.streamTypeText(false), QStringLiteral("main stream"));
    LocalConfig::instance()->playbackStreamChoice = false;
}

void tst_PlaybackOptions::modeSwitchForwardsOnlyTheUsersChange_data()
{
    QTest::addColumn<bool>("compact");
    QTest::newRow("full panel") << false;
    QTest::newRow("compact panel") << true;
}

void tst_PlaybackOptions::modeSwitchForwardsOnlyTheUsersChange()
{
    QFETCH(bool, compact);
    QScopedPointer<Widget_Playback_SearchConfig> panel;
    if (compact)
        panel.reset(new Widget_Playback_Optionl);
    else
        panel.reset(new Widget_Playback_Option);
    auto *modeSwitch = panel->findChild<KTSwitchControl *>(QStringLiteral("m_pSynchronous"));
    QVERIFY(modeSwitch != nullptr);
    QVERIFY(modeSwitch->isHidden());
    QVERIFY(!modeSwitch->isChecked());
    QSignalSpy wayChanged(panel.data(), &Widget_Playback_SearchConfig::changeRemotePlayBackWay);

    panel->setModeSwitchChecked(true);
    QVERIFY(modeSwitch->isChecked());
    QCOMPARE(wayChanged.count(), 0);

    modeSwitch->setChecked(false, true);
    QCOMPARE(wayChanged.count(), 1);
    QCOMPARE(wayChanged.at(0).at(0).toBool(), false);

    panel->setModeSwitchEnabled(false);
    QVERIFY(!modeSwitch->isEnabled());
}

// The tests from here on have a login device.
void tst_PlaybackOptions::optionlListOfTheListedModel()
{
    Model_ServiceLocator::createLoginDevices(&m_loginOwner);
    DeviceIteminfo *device = Model_ServiceLocator::getLoginDevice();
    QVERIFY(device != nullptr);
    device->m_DevKind = 4;
    if (device->m_ParamWrap == nullptr)
        device->m_ParamWrap = new KTDevParamWrap(device);
    QJsonObject info;
    info.insert(QStringLiteral("ProductName"), KTDevModelList::personRecordTypesModel());
    device->m_ParamWrap->init(4, info, 0, false);

    Widget_Playback_Optionl panel;
    auto *types = panel.findChild<QComboBox *>(QStringLiteral("m_pComRecordType"));
    QCOMPARE(types->count(), 3);
    QCOMPARE(types->itemText(2), LanguageTable::text(1434));
    QVERIFY(selectCode(types, 21));
    QCOMPARE(panel.recordTypeMask(true), 0);
    QCOMPARE(panel.recordTypeMask(false), 0x200000);
}

void tst_PlaybackOptions::brand001DvrLeavesSdOutOfAll_data()
{
    QTest::addColumn<int>("deviceKind");
    QTest::addColumn<Qt::CheckState>("allAfterSd");
    QTest::newRow("DVR") << 0 << Qt::Checked;
    QTest::newRow("HDVR") << 6 << Qt::Checked;
    QTest::newRow("NVR") << 3 << Qt::PartiallyChecked;
}

// Sets the brand for the rest of the process: keep it last.
void tst_PlaybackOptions::brand001DvrLeavesSdOutOfAll()
{
    QFETCH(int, deviceKind);
    QFETCH(Qt::CheckState, allAfterSd);
    LocalConfig::instance()->applyBrandDefaults(QStringLiteral("BRAND_001"), QString(), false, true);
    QVERIFY(LocalConfig::instance()->isBrand(QStringLiteral("BRAND_001")));
    DeviceIteminfo *device = Model_ServiceLocator::getLoginDevice();
    QVERIFY(device != nullptr);
    device->m_DevKind = deviceKind;

    Widget_Playback_Option panel;
    QVERIFY(panel.findChild<QRadioButton *>(QStringLiteral("m_pCbSubStreamType"))->isChecked());
    clickBox(optionBox(panel, "m_pChkSDWidget"));
    QCOMPARE(optionBox(panel, "m_pChkAllWidget")->checkState(), allAfterSd);
}

void tst_PlaybackOptions::brand001HdvrOffersHdAndSd()
{
    QVERIFY(LocalConfig::instance()->isBrand(QStringLiteral("BRAND_001")));
    DeviceIteminfo *device = Model_ServiceLocator::getLoginDevice();
    QVERIFY(device != nullptr);
    device->m_DevKind = 6;
    device->m_ParamWrap->init(6, QJsonObject(), 0, false);
    LocalConfig::instance()->playbackStreamChoice = true;

    Widget_Playback_Optionl panel;
    auto *streams = panel.findChild<QComboBox *>(QStringLiteral("m_pComStreamType"));
    panel.updateStreamTypeVisibility();
    panel.updateStreamTypeVisibility();
    QCOMPARE(streams->count(), 2);
    QCOMPARE(streams->itemText(0), QStringLiteral("HD"));
    QCOMPARE(streams->itemText(1), QStringLiteral("SD"));
    QVERIFY(!streams->itemData(0).isValid());
    LocalConfig::instance()->playbackStreamChoice = false;
}

QTEST_MAIN(tst_PlaybackOptions)
#include "tst_playback_options.moc"
