/*
 * Checks which record types and alarm sound rows the File page offers, first for an account login
 * and then for a table of login devices. The table test lends the shared login device a capability
 * wrapper, switches the global deviceLoginMode, builds the dialog and gives the device its old
 * wrapper back before comparing. Device and mode both outlive a single test, so each has to be
 * restored.
 */
#include "comm/deviceiteminfo.h"
#include "comm/ktdevparamwrap.h"
#include "settings/configpagerules.h"
#include "settings/widget_config.h"
#include "settings/widget_config_file.h"
#include "settingstestenv.h"
#include "widgets/inputs/ktfilecombobox.h"

#include <QComboBox>
#include <QJsonObject>
#include <QPushButton>

// In a BRAND_001 build the File page takes its record types and alarm sound
// rows from the device the client is logged into.
class tst_WidgetConfigBrand001 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void accountLoginOffersNoRecordType();
    void loginDeviceDecides_data();
    void loginDeviceDecides();

private:
    QTemporaryDir m_dir;
    Model_ServiceLocator *m_locator = nullptr;
};

void tst_WidgetConfigBrand001::initTestCase()
{
    SettingsTestEnv::setNames();
    LocalConfig::instance()->applyBrandDefaults(QStringLiteral("BRAND_001"), QStringLiteral("v1.0.0"),
                                                false, true);
    QVERIFY(m_dir.isValid());
    m_locator = new Model_ServiceLocator;
    QVERIFY(SettingsTestEnv::startWithAccount(m_dir, m_locator));
    // loginDeviceDecides() uses this pointer unchecked; a failure here keeps the tests from
    // running at all.
    QVERIFY(Model_ServiceLocator::getLoginDevice());
}

void tst_WidgetConfigBrand001::init()
{
    SettingsTestEnv::clearSettings();
    deviceLoginMode = 0;
}

void tst_WidgetConfigBrand001::cleanup()
{
    // A failed QCOMPARE leaves the test function at once, so the mode is reset here and not at the
    // end of the test.
    deviceLoginMode = 0;
}

void tst_WidgetConfigBrand001::accountLoginOffersNoRecordType()
{
    // Starting from 2 shows that the Save does not keep the old type. The 0 read back could be a
    // written 0 or an absent key.
    getUserSettings()->setValue(QStringLiteral("file/RecordType"), 2);
    Widget_Config config;
    QCOMPARE(config.filePage()->findChild<QComboBox *>(QStringLiteral("RecordTypeCombox"))->count(), 0);
    config.SaveSet();
    const std::unique_ptr<QSettings> saved = SettingsTestEnv::savedFile();
    QCOMPARE(saved->value(QStringLiteral("file/RecordType")).toInt(), 0);
}

void tst_WidgetConfigBrand001::loginDeviceDecides_data()
{
    QTest::addColumn<bool>("withWrapper");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("product");
    QTest::addColumn<qint64>("lowType");
    QTest::addColumn<QString>("types");
    QTest::addColumn<QString>("rows"); // alarm input, video, person: 1 shown
    QTest::newRow("recorder") << true << 1 << "NVR-8" << qint64(0) << "LF AVI mp4" << "110";
    QTest::newRow("camera hides the video row") << true << 4 << "IPC-2" << qint64(0) << "LF AVI mp4" << "100";
    QTest::newRow("low-type series") << true << 1 << "DVR-4" << qint64(0x02000000) << "LF mp4" << "100";
    QTest::newRow("person detection model")
        << true << 1 << QString::fromLatin1(personDetectionProductModel) << qint64(0) << "LF mp4" << "001";
    // Kind and product are placeholders in this row: with withWrapper false they are not read into
    // a wrapper, and the device's pointer stays null.
    QTest::newRow("no capability wrapper") << false << 0 << "" << qint64(0) << "LF AVI mp4" << "110";
}

void tst_WidgetConfigBrand001::loginDeviceDecides()
{
    QFETCH(bool, withWrapper);
    QFETCH(int, kind);
    QFETCH(QString, product);
    QFETCH(qint64, lowType);
    QFETCH(QString, types);
    QFETCH(QString, rows);
    DeviceIteminfo *device = Model_ServiceLocator::getLoginDevice();
    KTDevParamWrap *wrap = device->m_ParamWrap;
    device->m_ParamWrap = nullptr;
    KTDevParamWrap fresh;
    if (withWrapper) {
        // JSON numbers are doubles, which hold 0x02000000 (33554432) exactly, as they do integers
        // up to 2^53.
        fresh.init(kind, QJsonObject{{QStringLiteral("ProductName"), product},
                                     {QStringLiteral("LowType"), double(lowType)}},
                   0, false);
        device->m_ParamWrap = &fresh;
    }
    // Mode and wrapper are both in place before the dialog is constructed, since the page has to
    // take what it needs from them during construction.
    deviceLoginMode = 1;
    Widget_Config config;
    // Restored before the first comparison: a failing one returns immediately and would leave the
    // device pointing at the destroyed local.
    device->m_ParamWrap = wrap;

    QComboBox *list = config.filePage()->findChild<QComboBox *>(QStringLiteral("RecordTypeCombox"));
    QStringList shown;
    for (int i = 0; i < list->count(); ++i)
        shown << list->itemText(i);
    QCOMPARE(shown.join(QLatin1Char(' ')), types);

    const QList<Widget_Config_File::SoundRow> sound = config.filePage()->soundRows();
    QString visible;
    // Row 2 is left out on purpose of the digits: "110" stands for rows 0 and 1 shown and row 3
    // hidden. Box, label and button of a row must agree before its digit is added.
    for (int row : {0, 1, 3}) {
        const bool on = !sound.at(row).box->isHidden();
        QCOMPARE(!sound.at(row).label->isHidden(), on);
        QCOMPARE(!sound.at(row).button->isHidden(), on);
        visible += on ? QLatin1Char('1') : QLatin1Char('0');
    }
    QCOMPARE(visible, rows);
}

QTEST_MAIN(tst_WidgetConfigBrand001)
#include "tst_widget_config_brand001.moc"
