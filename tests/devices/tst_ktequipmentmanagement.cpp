// The device management page on a started client: its tabs in each build
// (the custom groups only where they are offered), its background by brand,
// the one waiting dialog its tabs share, and a device renamed in the device
// table showing its new name in the groups tab's channel table.
#include "devices/customgroupwidget.h"
#include "devices/ktdevtreeview.h"
#include "devices/ktequipmentmanagement.h"
#include "devices/widget_device_add.h"
#include "devices/widget_device_group.h"
#include "devices/widget_device_online.h"
#include "devices/widget_device_table.h"
#include "model/ktdevtablemodel.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/waitingdialog.h"
#include "widgets/inputs/ktlineedit.h"

#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "support/devicegroupsclient.h"

class tst_KTEquipmentmanagement : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void tabsOfTheBuild_data();
    void tabsOfTheBuild();
    void backgroundByBrand_data();
    void backgroundByBrand();
    void tabsShareOneWaitingDialog();
    void renamedDeviceShowsInTheGroupChannelTable();

private:
    // Declared before m_client and therefore destroyed after it, so the directory with the
    // databases outlives the client.
    QTemporaryDir m_dir;
    DeviceGroupsClient::StartedClient m_client;
    // ID that storeDevice() returned for the Gate DVR. The rename test looks the device up by it,
    // since the name is what changes.
    qulonglong m_gate = 0;
};

void tst_KTEquipmentmanagement::initTestCase()
{
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    DeviceGroupsClient::setBrand(m_dir.path(), QStringLiteral("BRAND_006"));
    QVERIFY(DeviceGroupsClient::openDatabases(m_dir.path()));
    // Both devices are stored before the client starts, so that its initial load finds them.
    // Loading finishes later, which is why loaded() is polled.
    DeviceGroupsClient::storeDevice(QStringLiteral("Warehouse NVR"), 16, 1);
    m_gate = DeviceGroupsClient::storeDevice(QStringLiteral("Gate DVR"), 4, 1);
    m_client.start();
    QTRY_VERIFY(m_client.loaded());
    // One hour in milliseconds, which keeps ticks of the login queue out of the test run.
    Model_ServiceLocator::getEquipmentModel()->setLoginQueueInterval(3600 * 1000);
    Model_MsgHelper::instance()->setShowTimes(60000, 60000);
}

void tst_KTEquipmentmanagement::cleanupTestCase()
{
    m_client.stop();
}

// Runs after each test function and each data row. The brand is stored in the shared directory, so
// it would otherwise carry over into renamedDeviceShowsInTheGroupChannelTable(), which sets none
// itself.
void tst_KTEquipmentmanagement::cleanup()
{
    DeviceGroupsClient::setBrand(m_dir.path(), QStringLiteral("BRAND_006"));
}

void tst_KTEquipmentmanagement::tabsOfTheBuild_data()
{
    QTest::addColumn<QString>("brand");
    QTest::addColumn<bool>("custom");
    QTest::newRow("BRAND_020 offers custom groups") << "BRAND_020" << true;
    QTest::newRow("BRAND_100 offers custom groups") << "BRAND_100" << true;
    QTest::newRow("any other build does not") << "BRAND_006" << false;
}

void tst_KTEquipmentmanagement::tabsOfTheBuild()
{
    QFETCH(QString, brand);
    QFETCH(bool, custom);
    // The brand is set before the page is built; each row makes a new page instead of switching a
    // live one.
    DeviceGroupsClient::setBrand(m_dir.path(), brand);
    KTEquipmentmanagement page;
    page.show();
    QTabWidget *tabs = page.tabWidget();
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i)
        titles << tabs->tabText(i);
    // Grown in tab order, so one comparison checks titles and positions together. BRAND_020 with
    // the LAN page gives 575, 576, 577, 1873; BRAND_006 without it gives 575, 577.
    QStringList expected{LanguageTable::text(575)};
    // The LAN search page, once it is a tab, comes second.
    if (tabs->indexOf(page.onlinePage()) >= 0)
        expected << LanguageTable::text(576);
    expected << LanguageTable::text(577);
    if (custom)
        expected << LanguageTable::text(1873);
    QCOMPARE(titles, expected);
    // Titles alone would not show which page lies behind them; this ties the groups page to its
    // own title.
    QCOMPARE(tabs->indexOf(page.groupTab()), expected.indexOf(LanguageTable::text(577)));
    // The panel exists in every build; without custom groups it is hidden and no tab.
    QVERIFY(page.customPanel() != nullptr);
    QCOMPARE(tabs->indexOf(page.customPanel()) >= 0, custom);
    if (!custom) {
        // The panel is still a child of the page and is deleted with it. It has to be hidden
        // explicitly, or it would be shown together with its parent.
        QVERIFY(page.customPanel()->isHidden());
        QCOMPARE(page.customPanel()->parentWidget(), static_cast<QWidget *>(&page));
    }
}

void tst_KTEquipmentmanagement::backgroundByBrand_data()
{
    QTest::addColumn<QString>("brand");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("BRAND_200") << "BRAND_200" << QColor(119, 119, 119);
    QTest::newRow("BRAND_010") << "BRAND_010" << QColor(185, 185, 185);
    QTest::newRow("any other") << "BRAND_020" << QColor(245, 247, 248);
}

void tst_KTEquipmentmanagement::backgroundByBrand()
{
    QFETCH(QString, brand);
    QFETCH(QColor, colour);
    DeviceGroupsClient::setBrand(m_dir.path(), brand);
    KTEquipmentmanagement page;
    // The colour check alone is not enough: a plain child widget fills itself with the palette's
    // Window colour only when this flag is on.
    QVERIFY(page.autoFillBackground());
    // QPalette keeps a separate colour for each group, so one set for Active alone would change as
    // soon as the window lost focus or was disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        QCOMPARE(page.palette().color(group, QPalette::Window), colour);
}

void tst_KTEquipmentmanagement::tabsShareOneWaitingDialog()
{
    DeviceGroupsClient::setBrand(m_dir.path(), QStringLiteral("BRAND_020"));
    KTEquipmentmanagement page;
    page.resize(1129, 515);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // A QPointer turns null by itself when the dialog is deleted, which the end of the test waits
    // for.
    QPointer<WaitingDialog> shown;
    bool visible = false;
    QPoint centre;
    bool secondStartKeptIt = false;
    // The start signal below returns only after the wait has ended, running events meanwhile, so
    // this timer must be armed before the emit. The findings go into locals because a failing
    // QVERIFY inside the lambda would leave only the lambda.
    QTimer::singleShot(0, &page, [&] {
        shown = page.waitingDialog();
        if (shown == nullptr)
            return;
        visible = shown->isVisible();
        centre = shown->pos() + QPoint(shown->width() / 2, shown->height() / 2);
        // A second tab asks while it is shown: still the one dialog.
        emit page.customPanel()->StartWaitForDialgRequest(10, 10);
        secondStartKeptIt = page.waitingDialog() == shown;
        // The stop comes from the tab that started the wait, although another tab has asked since:
        // one stop is enough for both starts.
        emit page.groupTab()->StopWaitForDialgRequest();
    });
    emit page.groupTab()->StartWaitForDialgRequest(600, 400);

    QVERIFY(visible);
    QCOMPARE(centre, QPoint(600, 400));
    QVERIFY(secondStartKeptIt);
    QVERIFY(page.waitingDialog() == nullptr);
    // The page drops its pointer at once, but the dialog object itself may go only when events are
    // processed, so this check polls.
    QTRY_VERIFY(shown == nullptr);
    // A stop without a dialog does nothing.
    emit page.customPanel()->StopWaitForDialgRequest();
    emit page.deviceTable()->StopWaitForDialgRequest();
    QVERIFY(page.waitingDialog() == nullptr);
}

void tst_KTEquipmentmanagement::renamedDeviceShowsInTheGroupChannelTable()
{
    KTEquipmentmanagement page;
    page.resize(1129, 515);
    page.show();
    page.tabWidget()->setCurrentWidget(page.groupTab());
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // The gate recorder clicked in the groups tab.
    ktDevTreeView *view = page.groupTab()->treeView();
    QModelIndex gateRow;
    const QModelIndex root = view->model()->index(0, 0);
    for (int row = 0; row < view->model()->rowCount(root); ++row) {
        if (view->model()->index(row, 0, root).data().toString() == QLatin1String("Gate DVR"))
            gateRow = view->model()->index(row, 0, root);
    }
    QVERIFY(gateRow.isValid());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(gateRow).center());
    ktDevTableModel *table = ktDevTableModel::instance();
    // The channel table is one shared model, filled some time after the click. Four rows match the
    // 4 the Gate DVR was stored with; the Warehouse NVR was stored with 16.
    QTRY_COMPARE(table->rowCount(), 4);
    QCOMPARE(table->index(0, 2).data().toString(), QStringLiteral("Gate DVR"));

    // Renamed through the device table's modify dialog.
    KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel();
    int row = -1;
    // ModifyInfo() takes a row, so the stored ID is first turned into the device's present
    // position in the list.
    for (int r = 0; r < devices->deviceList().size(); ++r) {
        if (devices->deviceAt(r)->ID == m_gate)
            row = r;
    }
    QVERIFY(row >= 0);
    // Takes the place of the modal dialog: it fills in the form, submits it and answers 1 with the
    // session in result, as for a confirmed dialog. An unexpected widget or a form that left a
    // message gives -1, and the name check after ModifyInfo() then fails.
    page.deviceTable()->setDialogRunner([](QWidget *content, const QString &, QObject **result) {
        auto *form = qobject_cast<Widget_Device_Add *>(content);
        if (form == nullptr)
            return -1;
        form->m_pDeviceName->setText(QStringLiteral("Gate East"));
        form->m_pUserName->setText(QStringLiteral("admin"));
        form->m_plinepassword->setText(QStringLiteral("Gate#2024"));
        form->addDevice();
        if (!form->lastMessage().isEmpty()) {
            qWarning() << "modify refused:" << form->lastMessage();
            return -1;
        }
        *result = form->session();
        return 1;
    });
    page.deviceTable()->ModifyInfo(row);
    QCOMPARE(devices->findDeviceById(m_gate)->Name, QStringLiteral("Gate East"));
    // The equipment model must have the new name as soon as ModifyInfo() returns, while the
    // channel table may follow later. An unchanged row count shows that the channels were renamed
    // in place, not added again.
    QTRY_COMPARE(table->index(0, 2).data().toString(), QStringLiteral("Gate East"));
    QCOMPARE(table->rowCount(), 4);
}

QTEST_MAIN(tst_KTEquipmentmanagement)
#include "tst_ktequipmentmanagement.moc"
