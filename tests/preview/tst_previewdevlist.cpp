/*
 * Runs the PreviewDevList widget against a service locator whose login device is given eight test
 * channels. The tests share these channels, the global deviceLoginMode and the device's capability
 * wrapper, so init and cleanup put the mode and the wrapper back around every test. The list takes
 * its rows and texts from this state when it is constructed, which is why tests set the mode and
 * the wrapper first. Some tests change them afterwards on purpose, to show that the stream menu
 * reads them anew at each request.
 */
#include "comm/deviceiteminfo.h"
#include "comm/ktdevmodellist.h"
#include "comm/ktdevparamwrap.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "storage/localconfig.h"
#include "widgets/inputs/previewdevlist.h"

#include <QAction>
#include <QMenu>
#include <QtTest>

#include <memory>

// The live page's channel list: its device-login rows, the rows it keeps in
// step with a new channel list, its check rows and its stream menu.
class tst_PreviewDevList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void deviceLoginRowsAreTheDevicesChannels();
    void accountLoginBuildsNoRows();
    void syncChannelItems_data();
    void syncChannelItems();
    void checkedRowsRoundTrip();
    void streamMenu_data();
    void streamMenu();
    void noStreamMenuInAccountLogin();
    void iconFollowsTheChannelsState();
    // These two run in a BRAND_001 build; a brand, once set, stays for the run.
    void hdvrStreamsReadHdAndSd_data();
    void hdvrStreamsReadHdAndSd();
    void listedModelOffersNoStreamChoice();

private:
    QList<ktChannelData *> makeChannels(int count, const QString &prefix);
    // Gives the login device a capability wrapper of that kind and model for
    // the rest of the test function.
    void loginDeviceIs(int kind, const QString &product);
    void restoreLoginWrap();
    // m_wrap owns the test's wrapper, and a non-null value means that it is currently installed in
    // the login device. m_savedWrap is the pointer it replaced and is not owned here.
    std::unique_ptr<KTDevParamWrap> m_wrap;
    KTDevParamWrap *m_savedWrap = nullptr;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    QList<ktChannelData *> m_loginChannels;
};

QList<ktChannelData *> tst_PreviewDevList::makeChannels(int count, const QString &prefix)
{
    QList<ktChannelData *> channels;
    for (int number = 0; number < count; ++number) {
        // Channel numbers count from 0 while names count from 1, so the channel with number 0 is
        // "Cam 1" and sits in row 0.
        auto *channel = new ktChannelData(this);
        channel->m_channelNo = qulonglong(number);
        channel->setName(prefix + QString::number(number + 1));
        channels << channel;
    }
    return channels;
}

void tst_PreviewDevList::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    m_loginChannels = makeChannels(8, QStringLiteral("Cam "));
    DeviceIteminfo *login = Model_ServiceLocator::getLoginDevice();
    // The pointer is used right after this check. If it fails, initTestCase fails and Qt Test runs
    // none of the test functions.
    QVERIFY(login != nullptr);
    login->m_ChnList = m_loginChannels;
    login->ChannelNum = m_loginChannels.size();
}

void tst_PreviewDevList::cleanupTestCase()
{
    if (DeviceIteminfo *login = Model_ServiceLocator::getLoginDevice())
        login->m_ChnList.clear();
    deviceLoginMode = 0;
    m_locator.reset();
}

void tst_PreviewDevList::init()
{
    // Runs before each test function and each data row, so a test that switched to account login
    // doesn't pass that on to the next one.
    deviceLoginMode = 1;
}

void tst_PreviewDevList::cleanup()
{
    // Qt Test calls cleanup after a failed check as well, so the device gets its own wrapper back
    // even when a test function returns early.
    restoreLoginWrap();
}

void tst_PreviewDevList::deviceLoginRowsAreTheDevicesChannels()
{
    PreviewDevList list;
    QCOMPARE(list.count(), 8);
    QCOMPARE(list.loginDevice(), Model_ServiceLocator::getLoginDevice());
    for (int row = 0; row < list.count(); ++row) {
        QCOMPARE(list.item(row)->text(), QStringLiteral("Cam %1").arg(row + 1));
        QCOMPARE(list.item(row)->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        QCOMPARE(list.item(row)->sizeHint().height(), 30);
    }
    QCOMPARE(list.iconSize(), QSize(24, 24));
    QVERIFY(!list.mobileStreamAction()->isVisible());
}

void tst_PreviewDevList::accountLoginBuildsNoRows()
{
    deviceLoginMode = 0;
    PreviewDevList list;
    QCOMPARE(list.count(), 0);
    QCOMPARE(list.loginDevice(), nullptr);
    QCOMPARE(list.streamMenu()->actions().size(), 3);
}

void tst_PreviewDevList::syncChannelItems_data()
{
    QTest::addColumn<int>("channels");
    QTest::newRow("fewer channels than rows") << 6;
    QTest::newRow("as many channels as rows") << 8;
    QTest::newRow("more channels than rows") << 10;
}

void tst_PreviewDevList::syncChannelItems()
{
    QFETCH(int, channels);
    PreviewDevList list;
    list.item(1)->setIcon(QIcon());
    // The other prefix tells renamed rows from the "Cam" rows of the constructor. From 8 rows the
    // list has to shrink to 6, stay at 8 or grow to 10; the last loop has work in the third case,
    // for rows 8 and 9.
    const QList<ktChannelData *> renamed = makeChannels(channels, QStringLiteral("New "));
    list.syncChannelItems(renamed);
    QCOMPARE(list.count(), channels);
    for (int row = 0; row < channels; ++row)
        QCOMPARE(list.item(row)->text(), QStringLiteral("New %1").arg(row + 1));
    // Existing rows keep their flags; new ones are unchecked check rows.
    QCOMPARE(list.item(0)->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    for (int row = 8; row < channels; ++row) {
        QCOMPARE(list.item(row)->flags(),
                 Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        QCOMPARE(list.item(row)->checkState(), Qt::Unchecked);
    }
}

void tst_PreviewDevList::checkedRowsRoundTrip()
{
    deviceLoginMode = 0;
    PreviewDevList list;
    list.syncChannelItems(makeChannels(5, QStringLiteral("CH")));
    // Row 1 is checked beforehand to show that setCheckedRows replaces the selection instead of
    // adding to it: the result is 0 and 3, without 1.
    list.item(1)->setCheckState(Qt::Checked);
    list.setCheckedRows({0, 3});
    QList<int> rows;
    list.checkedRows(rows);
    QCOMPARE(rows, (QList<int>{0, 3}));
}

void tst_PreviewDevList::streamMenu_data()
{
    QTest::addColumn<int>("stream");
    QTest::addColumn<bool>("mainEnabled");
    QTest::addColumn<bool>("subEnabled");
    QTest::addColumn<bool>("mobileEnabled");
    QTest::newRow("main stream") << 0 << false << true << true;
    QTest::newRow("sub stream") << 1 << true << false << true;
    QTest::newRow("mobile stream") << 2 << true << true << false;
}

void tst_PreviewDevList::streamMenu()
{
    QFETCH(int, stream);
    QFETCH(bool, mainEnabled);
    QFETCH(bool, subEnabled);
    QFETCH(bool, mobileEnabled);
    PreviewDevList list;
    // The stream is set after the list was built, so prepareStreamMenu has to read it when called.
    // The entry of the stream in use is the disabled one: 0 main, 1 sub, 2 mobile.
    m_loginChannels.at(2)->m_streamType = qulonglong(stream);
    QVERIFY(list.prepareStreamMenu(2));
    QCOMPARE(list.mainStreamAction()->isEnabled(), mainEnabled);
    QCOMPARE(list.subStreamAction()->isEnabled(), subEnabled);
    // A hidden entry reads as disabled; shown, it has the state it was given.
    list.mobileStreamAction()->setVisible(true);
    QCOMPARE(list.mobileStreamAction()->isEnabled(), mobileEnabled);
    QVERIFY(list.subStreamAction()->isVisible());
    // The channels are shared with later tests, so the stream goes back to 0. The rows run from 0
    // to 7, which makes 8 the first number past the end.
    m_loginChannels.at(2)->m_streamType = 0;
    QVERIFY(!list.prepareStreamMenu(8));
    QVERIFY(!list.prepareStreamMenu(-1));
}

void tst_PreviewDevList::noStreamMenuInAccountLogin()
{
    PreviewDevList list;
    // The list is built in device login and so has a row 0. The refusal can therefore only come
    // from the mode, which is read at the time of the call.
    deviceLoginMode = 0;
    QVERIFY(!list.prepareStreamMenu(0));
}

void tst_PreviewDevList::iconFollowsTheChannelsState()
{
    PreviewDevList list;
    list.item(4)->setIcon(QIcon());
    QVERIFY(list.item(4)->icon().isNull());
    // The signal carries the row number. The icon was cleared before, so a new one shows that the
    // list listens to its channels.
    emit m_loginChannels.at(4)->updateListItemIcon(4);
    QVERIFY(!list.item(4)->icon().isNull());
    // A number without a row changes nothing.
    list.updateItemIcon(12);
    list.updateItemIcon(-1);
}

void tst_PreviewDevList::loginDeviceIs(int kind, const QString &product)
{
    // Needed when a test calls this twice: without it m_savedWrap would take the test's first
    // wrapper, which is deleted two lines later, and the device's own pointer would be lost.
    restoreLoginWrap();
    DeviceIteminfo *login = Model_ServiceLocator::getLoginDevice();
    m_wrap = std::make_unique<KTDevParamWrap>();
    m_wrap->init(kind, QJsonObject{{"ProductName", product}}, 0, false);
    m_savedWrap = login->m_ParamWrap;
    login->m_ParamWrap = m_wrap.get();
}

void tst_PreviewDevList::restoreLoginWrap()
{
    if (!m_wrap)
        return;
    // The device gets its old pointer back before the wrapper is deleted, so it doesn't point to
    // freed memory in between.
    Model_ServiceLocator::getLoginDevice()->m_ParamWrap = m_savedWrap;
    m_wrap.reset();
}

void tst_PreviewDevList::hdvrStreamsReadHdAndSd_data()
{
    QTest::addColumn<int>("login");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("main");
    QTest::addColumn<QString>("sub");
    QTest::newRow("HDVR in device login") << 1 << 6 << "HD" << "SD";
    QTest::newRow("NVR in device login") << 1 << 3 << LanguageTable::text(238) << LanguageTable::text(243);
    QTest::newRow("HDVR in account login") << 0 << 6 << LanguageTable::text(238) << LanguageTable::text(243);
}

void tst_PreviewDevList::hdvrStreamsReadHdAndSd()
{
    QFETCH(int, login);
    QFETCH(int, kind);
    QFETCH(QString, main);
    QFETCH(QString, sub);
    LocalConfig::instance()->applyBrandDefaults(QStringLiteral("BRAND_001"), QString(), false, false);
    QVERIFY(LocalConfig::instance()->isBrand(QStringLiteral("BRAND_001")));
    deviceLoginMode = login;
    // The product name is the same in all rows, so the different texts come from the kind and the
    // login mode. Both are set before the list is built, because its texts are checked directly
    // after construction.
    loginDeviceIs(kind, QStringLiteral("BR001-HDVR-8"));
    PreviewDevList list;
    QCOMPARE(list.mainStreamAction()->text(), main);
    QCOMPARE(list.subStreamAction()->text(), sub);
    QCOMPARE(list.mobileStreamAction()->text(), LanguageTable::text(240));
    // In account login prepareStreamMenu refuses, so the second look at the text, after the menu
    // was prepared, is for device login.
    if (login == 1) {
        QVERIFY(list.prepareStreamMenu(0));
        QCOMPARE(list.mainStreamAction()->text(), main);
        QVERIFY(list.mainStreamAction()->isVisible() && list.subStreamAction()->isVisible());
    }
}

void tst_PreviewDevList::listedModelOffersNoStreamChoice()
{
    LocalConfig::instance()->applyBrandDefaults(QStringLiteral("BRAND_001"), QString(), false, false);
    const QString listed = KTDevModelList::noLiveStreamMenuModel();
    // With an empty name the test would say nothing about a listed model, so this is ruled out
    // first.
    QVERIFY(!listed.isEmpty());
    loginDeviceIs(3, listed);
    PreviewDevList list;
    QVERIFY(!list.prepareStreamMenu(1));
    QVERIFY(!list.mainStreamAction()->isVisible());
    QVERIFY(!list.subStreamAction()->isVisible());
    QVERIFY(!list.mobileStreamAction()->isVisible());

    // Another model of the brand keeps its choice.
    loginDeviceIs(3, listed + QStringLiteral("-X"));
    // The same list now sees another wrapper, so the model is looked up on each request. The
    // hidden entries have to come back, and a name that merely begins with the listed one doesn't
    // count as listed.
    QVERIFY(list.prepareStreamMenu(1));
    QVERIFY(list.mainStreamAction()->isVisible() && list.subStreamAction()->isVisible());
}

QTEST_MAIN(tst_PreviewDevList)
#include "tst_previewdevlist.moc"
