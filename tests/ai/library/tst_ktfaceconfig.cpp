// The AI configuration window: its four tabs with their fixed page names,
// the lazy building of every page but the first, the quick-open onto the
// attendance tab's personnel list, the calls that must do nothing before
// the attendance tab was shown, and the brand colours.
#include "ai/alarms/ktalarmwidget.h"
#include "ai/attendance/ktattendancewidget.h"
#include "ai/library/ktfaceconfig.h"
#include "ai/library/ktrecognition.h"
#include "ai/setup/ktsetupwidget.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"

#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTabWidget>
#include <QtTest>

#include <memory>

// Checks when each page of the configuration window comes into being by building fresh windows and
// counting the page widgets found beneath them. Tab changes are driven through setCurrentIndex,
// and the lazy-building tests do this without showing the window. The device source and the
// language table are shared by the whole process, so initTestCase sets them before the first
// window exists. The picture test swaps the device source for one recorder and must put an empty
// one back. The colour test calls a static function and needs no window.
class tst_KTFaceConfig : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void formAndOnlyTabZeroBuilt();
    void tabsBuildOnFirstShowOnce_data();
    void tabsBuildOnFirstShowOnce();
    void quickOpenBuildsAttendanceOnce();
    void attendanceCallsWaitForItsTab();
    void backgroundByBrand_data();
    void backgroundByBrand();
    void recognitionTabPicture();
};

void tst_KTFaceConfig::initTestCase()
{
    // The language file is read from the source tree, so ZELVO_SOURCE_DIR has to be set in the
    // environment. recognitionTabPicture later demands a non-empty tab title, which needs this
    // table.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // The source is static and so serves every window built afterwards; an empty list keeps the
    // recognition page free of devices.
    ktRecognition::setDeviceSource([]() { return QList<DeviceIteminfo *>(); });
}

void tst_KTFaceConfig::cleanupTestCase()
{
    ktRecognition::setDeviceSource({});
}

void tst_KTFaceConfig::formAndOnlyTabZeroBuilt()
{
    KTFaceConfig window;
    QCOMPARE(window.objectName(), QStringLiteral("KTFaceConfig"));
    QCOMPARE(window.size(), QSize(888, 642));
    QTabWidget *tabs = window.tabWidget();
    QCOMPARE(tabs->objectName(), QStringLiteral("tabWidget"));
    QCOMPARE(tabs->tabBar()->objectName(), QStringLiteral("tabbar"));
    QCOMPARE(tabs->count(), 4);
    const QStringList names{"tab_edit", "tab_alarm", "tab_setup", "tab_attendanceManagement"};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(tabs->widget(i)->objectName(), names.at(i));
    QCOMPARE(tabs->currentIndex(), 0);
    QVERIFY(window.recognitionPage() != nullptr);
    // The host tab exists from the start for all four pages; what is lazy is the page inside it.
    // Tab 0 has its page as a direct child right after construction, while the searches below find
    // none of the other three page types.
    QCOMPARE(window.recognitionPage()->parentWidget(), tabs->widget(0));
    QCOMPARE(window.findChildren<ktRecognition *>().size(), 1);
    QVERIFY(window.findChildren<ktSetupWidget *>().isEmpty());
    QVERIFY(window.findChildren<ktAlarmWidget *>().isEmpty());
    QVERIFY(window.findChildren<ktAttendanceWidget *>().isEmpty());
}

void tst_KTFaceConfig::tabsBuildOnFirstShowOnce_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("hostName");
    QTest::addColumn<QString>("pageClass");
    // "tab_alarm" hosts the AI set-up page and "tab_setup" the alarm page.
    QTest::newRow("AI set-up") << 1 << QStringLiteral("tab_alarm") << QStringLiteral("ktSetupWidget");
    QTest::newRow("AI alarm") << 2 << QStringLiteral("tab_setup") << QStringLiteral("ktAlarmWidget");
    QTest::newRow("attendance") << 3 << QStringLiteral("tab_attendanceManagement")
                                << QStringLiteral("ktAttendanceWidget");
}

void tst_KTFaceConfig::tabsBuildOnFirstShowOnce()
{
    QFETCH(int, tab);
    QFETCH(QString, hostName);
    QFETCH(QString, pageClass);
    KTFaceConfig window;
    QTabWidget *tabs = window.tabWidget();
    // The pages are found by class name, so one test body serves three unrelated page types. The
    // lambda searches the window anew when called, so it has to run after the tab changes. The
    // name must match exactly: an object of a derived class would not be counted.
    const auto pagesOf = [&window, &pageClass]() {
        QList<QWidget *> out;
        for (QWidget *w : window.findChildren<QWidget *>()) {
            if (QLatin1String(w->metaObject()->className()) == pageClass)
                out << w;
        }
        return out;
    };
    // Leaving for tab 0 and coming back makes the same tab current twice. A page built on every
    // arrival would give two matches here instead of one.
    tabs->setCurrentIndex(tab);
    tabs->setCurrentIndex(0);
    tabs->setCurrentIndex(tab);
    const QList<QWidget *> pages = pagesOf();
    QCOMPARE(pages.size(), 1);
    QCOMPARE(pages.first()->parentWidget()->objectName(), hostName);
    // The other lazy pages stay unbuilt.
    QCOMPARE(window.findChildren<ktSetupWidget *>().size() + window.findChildren<ktAlarmWidget *>().size()
                 + window.findChildren<ktAttendanceWidget *>().size(),
             1);
    QCOMPARE(window.findChildren<ktRecognition *>().size(), 1);
}

void tst_KTFaceConfig::quickOpenBuildsAttendanceOnce()
{
    KTFaceConfig window;
    DeviceIteminfo dev(false, nullptr);
    // quickOpenPage has to come first: attendanceCallsWaitForItsTab shows that
    // openPersonnelForDevice alone leaves the page null and the current tab at 0. Together they
    // end on tab 3 with the personnel list set to this very device object.
    window.quickOpenPage();
    window.openPersonnelForDevice(&dev);
    QCOMPARE(window.tabWidget()->currentIndex(), 3);
    ktAttendanceWidget *page = window.attendancePage();
    QVERIFY(page != nullptr);
    QVERIFY(page->personnelPageShown());
    QCOMPARE(page->personnelDevice(), &dev);
    // The tab change that follows builds no second page.
    window.tabWidget()->setCurrentIndex(0);
    window.tabWidget()->setCurrentIndex(3);
    QCOMPARE(window.findChildren<ktAttendanceWidget *>().size(), 1);
    // The counter is read through the pointer taken before the tab changes, so a value of 1 also
    // shows that the save reached that first page.
    window.saveAttendancePage();
    QCOMPARE(page->pendingSaves(), 1);
}

void tst_KTFaceConfig::attendanceCallsWaitForItsTab()
{
    KTFaceConfig window;
    DeviceIteminfo dev(false, nullptr);
    window.saveAttendancePage();
    window.openPersonnelForDevice(&dev);
    // Neither call may build the page as a side effect, so both the accessor and a search of the
    // whole window must come back empty, and the current tab must not move.
    QVERIFY(window.attendancePage() == nullptr);
    QVERIFY(window.findChildren<ktAttendanceWidget *>().isEmpty());
    QCOMPARE(window.tabWidget()->currentIndex(), 0);
}

void tst_KTFaceConfig::backgroundByBrand_data()
{
    QTest::addColumn<bool>("brand200");
    QTest::addColumn<bool>("brand010");
    QTest::addColumn<QColor>("colour");
    // Both flags are true in this row and grey 119 is expected, not 185, which fixes the order of
    // the choice: brand200 is looked at before brand010.
    QTest::newRow("BRAND_200 first") << true << true << QColor(119, 119, 119);
    QTest::newRow("BRAND_010") << false << true << QColor(185, 185, 185);
    QTest::newRow("default") << false << false << QColor(245, 247, 248);
}

void tst_KTFaceConfig::backgroundByBrand()
{
    QFETCH(bool, brand200);
    QFETCH(bool, brand010);
    QFETCH(QColor, colour);
    QCOMPARE(KTFaceConfig::backgroundColour(brand200, brand010), colour);
}

void tst_KTFaceConfig::recognitionTabPicture()
{
    // A look at the tab: where ZELVO_GRAB_DIR is set, the window is drawn at
    // 1200 x 800 into a picture there. Always: the page buttons and the list
    // get room and every button text fits its button.
    QFile qss(QStringLiteral(":/qss/res/darkgreen/Quillon_gray1.qss"));
    QVERIFY(qss.open(QIODevice::ReadOnly));
    // Fonts, paddings and so the widths measured below depend on the style sheet. It is set before
    // the window is built and cleared at the end, because it belongs to the application and not to
    // this window.
    qApp->setStyleSheet(QString::fromUtf8(qss.readAll()));
    KTFaceConfig window;
    window.resize(1200, 800);
    window.show();
    // Widget sizes are settled only once the window is shown and laid out, and isVisible is false
    // for children of a hidden window, so the checks wait for exposure.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ktRecognition *tab = window.recognitionPage();
    const ktRecognition::Form &f = tab->form();
    for (QPushButton *button : {f.m_pBtnModelSave, f.m_pBtnModelRefresh}) {
        QVERIFY(button->isVisible());
        QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) < button->width(),
                 qPrintable(button->text()));
    }
    QVERIFY(f.m_pListGroup->width() > 100);
    // Every column title of the model and group tables fits its column.
    for (QTableView *view : {f.m_pModelView, f.m_pFaceView}) {
        QHeaderView *header = view->horizontalHeader();
        for (int section = 0; section < header->count(); ++section) {
            const QString title = view->model()->headerData(section, Qt::Horizontal).toString();
            // The title needs 16 pixels beyond its text width: a title 84 pixels wide passes in a
            // column of 100 and fails in one of 99.
            QVERIFY2(header->fontMetrics().horizontalAdvance(title) + 16 <= header->sectionSize(section),
                     qPrintable(title));
        }
    }
    QCOMPARE(window.tabWidget()->tabText(0), LanguageTable::text(1363));
    // An id absent from the table could make both sides of the comparison above empty and equal;
    // this check rules that out.
    QVERIFY(!window.tabWidget()->tabText(0).isEmpty());
    QCOMPARE(f.m_pBtnModelPage->size(), QSize(48, 48));
    const QString dir = qEnvironmentVariable("ZELVO_GRAB_DIR");
    // An unset variable reads as an empty string, so an ordinary run skips the pictures and the
    // checks inside this block.
    if (!dir.isEmpty()) {
        // One recorder with three channels and two groups, answered in place
        // of the device.
        DeviceIteminfo dev(false, nullptr);
        dev.ID = 1;
        dev.Name = QStringLiteral("Recorder A");
        dev.SupportFaceOP = true;
        dev.m_IsHttps = 0;
        dev.m_bOnline = true;
        dev.m_LoginStatus = 1;
        // The lambda holds dev by reference, and dev lives only in this block, so the source must
        // be replaced before the block ends.
        ktRecognition::setDeviceSource([&dev]() { return QList<DeviceIteminfo *>{&dev}; });
        tab->updataDevLogin();
        // The wait runner, request sender and notice sink do nothing here, so no request leaves
        // and no wait holds up the test. The answers are handed to recHttpResp directly instead.
        tab->setWaitRunner([](WaitingDialog *) {});
        tab->setRequestSender([](DeviceIteminfo *, const QString &, const QJsonObject &, int) {});
        tab->setNoticeSink([](int) {});
        tab->OnSingleClicked(f.m_pListGroup->item(0));
        QJsonArray rows;
        // The rows differ on purpose: channels 1 and 2 carry "A" and channel 3 carries "B", and
        // recognition is enabled on channel 1 alone, so the picture shows both states.
        for (int ch = 1; ch <= 3; ++ch) {
            rows.append(QJsonObject{{"channel", QStringLiteral("CH%1").arg(ch)},
                                    {"face_recognition", ch < 3 ? "A" : "B"},
                                    {"face_detection", "D1"},
                                    {"enable_face_recognition", ch == 1}});
        }
        tab->recHttpResp(78, QJsonObject{{"result", "success"}, {"data", QJsonObject{{"rows", rows}, {"auto_select_enable", false}}}}, 0);
        QVERIFY(window.grab().save(dir + QStringLiteral("/faceconfig-model.png")));
        tab->showGroupPage();
        const QJsonArray groups{QJsonObject{{"Id", 1}, {"Name", "Stranger"}, {"Policy", 2}, {"CanDel", 0}, {"Enabled", 1}},
                                QJsonObject{{"Id", 2}, {"Name", "Group 1"}, {"Policy", 0}, {"CanDel", 1}, {"Enabled", 1}},
                                QJsonObject{{"Id", 3}, {"Name", "Group 2"}, {"Policy", 1}, {"CanDel", 1}, {"Enabled", 0}}};
        tab->recHttpResp(85, QJsonObject{{"data", QJsonObject{{"Result", 0}, {"Group", groups}, {"Count", 3}}}}, 0);
        QVERIFY(window.grab().save(dir + QStringLiteral("/faceconfig-groups.png")));
        tab->showDatabasePage();
        // The hidden device list gives its room to the page once the layout
        // has run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // Both positions are mapped to window coordinates, since each widget's own x is relative
        // to its parent. With the button at x = 20 the view has to start left of 120.
        QVERIFY(f.m_pDataView->mapTo(&window, QPoint(0, 0)).x() < f.m_pBtnModelPage->mapTo(&window, QPoint(0, 0)).x() + 100);
        QVERIFY(window.grab().save(dir + QStringLiteral("/faceconfig-database.png")));
        // Puts the empty source back and runs updataDevLogin again while dev still exists, so the
        // page is refreshed from a list without it before it is destroyed.
        ktRecognition::setDeviceSource([]() { return QList<DeviceIteminfo *>(); });
        tab->updataDevLogin();
        tab->OnSingleClicked(nullptr);
    }
    qApp->setStyleSheet(QString());
}

QTEST_MAIN(tst_KTFaceConfig)
#include "tst_ktfaceconfig.moc"
