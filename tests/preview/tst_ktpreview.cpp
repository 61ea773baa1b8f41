#include "comm/deviceiteminfo.h"
#include "model/ktchanneldata.h"
#include "preview/ktpreview.h"
#include "preview/ktpreviewui.h"
#include "preview/ktvideoscreen.h"
#include "preview/ktvideoscreenlayout.h"
#include "preview/ktvideoscreenlayoutmanager.h"
#include "preview/previewdevlist.h"
#include "preview/previewtree.h"
#include "preview/previewvideoframe.h"
#include "settings/settingstestenv.h"
#include "widgets/ktvolumewidget.h"
#include "widgets/sstoolbutton.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

#include <memory>

// The live page: its window counts and layout requests, page turning, the
// controls of each login mode, the left panel, the window manager's calls and
// the automatic opening after a device login.
class tst_KTPreview : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windowCountsByModeAndBuild_data();
    void windowCountsByModeAndBuild();
    void layoutRequestFromTheGrid_data();
    void layoutRequestFromTheGrid();
    void layoutIndexOutsideTheListIsIgnored_data();
    void layoutIndexOutsideTheListIsIgnored();
    void pageBoxWithoutPageShowsNotice_data();
    void pageBoxWithoutPageShowsNotice();
    void pageBoxTurnsToTypedPageClampedToLast_data();
    void pageBoxTurnsToTypedPageClampedToLast();
    void pageInfoFillsBoxAndLabel();
    void controlsOfEachLoginMode_data();
    void controlsOfEachLoginMode();
    void leftPanelTabsAndToggle();
    void controlBarState();
    void saveAndRestoreRoundTrip();
    void automaticOpeningOnceWhileVisible();
    // The build's brand cannot be taken back: last.
    void windowCountsInBrand001Build();

private:
    std::unique_ptr<KTPreview> makePage(int loginMode, const QString &brand = QString());
    void pressReturn(KTPreview *page, const QString &text);

    QTemporaryDir m_dir;
    Model_ServiceLocator *m_locator = nullptr;
};

void tst_KTPreview::initTestCase()
{
    SettingsTestEnv::setNames();
    m_locator = new Model_ServiceLocator(this);
    QVERIFY(SettingsTestEnv::startWithAccount(m_dir, m_locator));
}

void tst_KTPreview::init()
{
    deviceLoginMode = 0;
}

void tst_KTPreview::cleanup()
{
    deviceLoginMode = 0;
}

std::unique_ptr<KTPreview> tst_KTPreview::makePage(int loginMode, const QString &brand)
{
    deviceLoginMode = loginMode;
    if (!brand.isEmpty())
        LocalConfig::instance()->applyBrandDefaults(brand, QString(), false, false);
    return std::make_unique<KTPreview>();
}

void tst_KTPreview::pressReturn(KTPreview *page, const QString &text)
{
    page->ui()->m_pEditPage->setText(text);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(page, &press);
    // The key also goes on to the page's parents.
    QVERIFY(!press.isAccepted());
}

void tst_KTPreview::windowCountsByModeAndBuild_data()
{
    QTest::addColumn<int>("loginMode");
    QTest::addColumn<QString>("brand");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("last");
    QTest::newRow("account mode: up to 128 windows") << 0 << QString() << 19 << 128;
    QTest::newRow("device login: up to 64 windows") << 1 << QString() << 18 << 64;
}

void tst_KTPreview::windowCountsByModeAndBuild()
{
    QFETCH(int, loginMode);
    QFETCH(QString, brand);
    QFETCH(int, count);
    QFETCH(int, last);
    auto page = makePage(loginMode, brand);
    QCOMPARE(page->windowCounts().size(), count);
    QCOMPARE(page->windowCounts().last(), last);
    const QVector<int> presets{1, 4, 6, 8, 9, 10, 10, 13, 13, 14, 16, 17, 19, 22, 25, 32, 48, 64};
    QCOMPARE(page->windowCounts().mid(0, 18), presets);
    QCOMPARE(page->layoutIndex(), 1);
}

void tst_KTPreview::layoutRequestFromTheGrid_data()
{
    QTest::addColumn<int>("loginMode");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("layout");
    QTest::newRow("1 channel: single window") << 0 << 1 << 0;
    QTest::newRow("5 channels: 6 windows") << 0 << 5 << 2;
    QTest::newRow("16 channels: 16 windows") << 0 << 16 << 10;
    QTest::newRow("20 channels: 22 windows") << 0 << 20 << 13;
    QTest::newRow("40 channels: 48 windows") << 0 << 40 << 16;
    QTest::newRow("60 channels: 64 windows") << 0 << 60 << 17;
    QTest::newRow("100 channels: 128 windows") << 0 << 100 << 18;
    QTest::newRow("over 128 channels: layout stays") << 0 << 129 << 1;
    QTest::newRow("device login, 100 channels: layout stays") << 1 << 100 << 1;
}

void tst_KTPreview::layoutRequestFromTheGrid()
{
    QFETCH(int, loginMode);
    QFETCH(int, channels);
    QFETCH(int, layout);
    auto page = makePage(loginMode);
    emit page->videoScreen()->ChangeScreenLayoutRequest(channels);
    QCOMPARE(page->layoutIndex(), layout);
    QCOMPARE(page->videoScreen()->chosenLayout(), KTVideoScreenLayoutManager::instance()->layoutAt(layout));
}

void tst_KTPreview::layoutIndexOutsideTheListIsIgnored_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("layout");
    QTest::newRow("in range") << 4 << 4;
    QTest::newRow("a custom layout slot") << 21 << 21;
    QTest::newRow("past the last layout") << 26 << 1;
    QTest::newRow("negative") << -1 << 1;
}

void tst_KTPreview::layoutIndexOutsideTheListIsIgnored()
{
    QFETCH(int, index);
    QFETCH(int, layout);
    auto page = makePage(0);
    page->switchScreenLayout(index);
    QCOMPARE(page->layoutIndex(), layout);
}

void tst_KTPreview::pageBoxWithoutPageShowsNotice_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("0") << QStringLiteral("0");
    QTest::newRow("empty") << QString();
    QTest::newRow("not a number") << QStringLiteral("x");
}

void tst_KTPreview::pageBoxWithoutPageShowsNotice()
{
    QFETCH(QString, typed);
    auto page = makePage(0);
    SettingsTestEnv::markNotice();
    pressReturn(page.get(), typed);
    QCOMPARE(SettingsTestEnv::noticeText(), LanguageTable::text(195));
    QVERIFY(!LanguageTable::text(195).isEmpty());
    QCOMPARE(page->videoScreen()->firstCell(), 0);
}

void tst_KTPreview::pageBoxTurnsToTypedPageClampedToLast_data()
{
    QTest::addColumn<int>("lastCell");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("shownPage");
    // Four windows a page: a channel in cell 9 makes three pages.
    QTest::newRow("first page") << 9 << QStringLiteral("1") << 0;
    QTest::newRow("last page") << 9 << QStringLiteral("3") << 2;
    QTest::newRow("beyond the last page: the last") << 9 << QStringLiteral("999") << 2;
    QTest::newRow("one page only, 999 typed: the first") << 0 << QStringLiteral("999") << 0;
}

void tst_KTPreview::pageBoxTurnsToTypedPageClampedToLast()
{
    QFETCH(int, lastCell);
    QFETCH(QString, typed);
    QFETCH(int, shownPage);
    auto page = makePage(0);
    KTVideoScreen *grid = page->videoScreen();
    const int windows = grid->displayedLayout()->windowCount();
    QCOMPARE(windows, 4);
    while (grid->cells().size() <= lastCell)
        grid->createCell(false);
    ktChannelData channel;
    grid->cells().at(lastCell)->setChannel(&channel, false);
    grid->updatePageInfo();
    const int pages = lastCell / windows + 1;
    QCOMPARE(page->pageCount(), pages);
    QCOMPARE(page->ui()->m_pLabPage->text(), QStringLiteral("/%1").arg(pages));

    SettingsTestEnv::markNotice();
    pressReturn(page.get(), typed);
    QCOMPARE(SettingsTestEnv::noticeText(), QStringLiteral("-- marker --"));
    QCOMPARE(grid->firstCell(), shownPage * windows);
    // No cell is made beyond the pages that exist.
    QVERIFY(grid->cells().size() <= pages * windows);
    grid->cells().at(lastCell)->setChannel(nullptr, false);
}

void tst_KTPreview::pageInfoFillsBoxAndLabel()
{
    auto page = makePage(0);
    emit page->videoScreen()->updatePageInfoRequest(1, 4);
    QCOMPARE(page->ui()->m_pEditPage->text(), QStringLiteral("2"));
    QCOMPARE(page->ui()->m_pLabPage->text(), QStringLiteral("/4"));
    QCOMPARE(page->pageCount(), 4);
}

void tst_KTPreview::controlsOfEachLoginMode_data()
{
    QTest::addColumn<int>("loginMode");
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<QStringList>("shown");
    const QStringList always{QStringLiteral("m_pBtnLight"), QStringLiteral("m_pBtnBuzzer"),
                             QStringLiteral("m_pBtnDevTalk"), QStringLiteral("m_pBtnRBLight"),
                             QStringLiteral("m_peasyMode")};
    QTest::newRow("account mode")
        << 0
        << (QStringList{QStringLiteral("frame"), QStringLiteral("m_pListCh"), QStringLiteral("m_pBtnOpenAll")}
            + always)
        << QStringList{QStringLiteral("m_pGroupTree"),     QStringLiteral("m_pBtnView"),
                       QStringLiteral("m_pBtnSaveView"),   QStringLiteral("m_pComSwitch"),
                       QStringLiteral("m_pBtnAutoSwitchScreen"), QStringLiteral("m_pComSwitchScale"),
                       QStringLiteral("m_FilterEdit")};
    QTest::newRow("device login")
        << 1
        << (QStringList{QStringLiteral("m_pGroupTree"), QStringLiteral("m_pBtnView"),
                        QStringLiteral("m_pBtnSaveView"), QStringLiteral("m_pComSwitch"),
                        QStringLiteral("m_pBtnAutoSwitchScreen"), QStringLiteral("m_pComSwitchScale"),
                        QStringLiteral("m_FilterEdit")}
            + always)
        << QStringList{QStringLiteral("frame"), QStringLiteral("m_pListCh"), QStringLiteral("m_pBtnOpenAll")};
}

void tst_KTPreview::controlsOfEachLoginMode()
{
    QFETCH(int, loginMode);
    QFETCH(QStringList, hidden);
    QFETCH(QStringList, shown);
    auto page = makePage(loginMode);
    for (const QString &name : hidden) {
        auto *widget = page->findChild<QWidget *>(name);
        QVERIFY2(widget != nullptr, qPrintable(name));
        QVERIFY2(widget->isHidden(), qPrintable(name));
    }
    for (const QString &name : shown) {
        auto *widget = page->findChild<QWidget *>(name);
        QVERIFY2(widget != nullptr, qPrintable(name));
        QVERIFY2(!widget->isHidden(), qPrintable(name));
    }
    // The stream buttons answer to the style sheet's class name.
    QCOMPARE(page->ui()->m_pBtnMainStream->objectName(), QStringLiteral("streamBtn"));
    QVERIFY(!page->ui()->m_pBtnVolume->isEnabled());
    QVERIFY(page->ui()->m_volWid->isHidden());
}

void tst_KTPreview::leftPanelTabsAndToggle()
{
    auto page = makePage(0);
    KTPreviewUi *ui = page->ui();
    QCOMPARE(ui->m_pStackLeft->currentWidget(), ui->m_pWidgetGroup);
    ui->m_pBtnPTZ->click();
    QCOMPARE(ui->m_pStackLeft->currentWidget(), ui->m_pWidgetPTZ);
    ui->m_pBtnView->click();
    QCOMPARE(ui->m_pStackLeft->currentWidget(), ui->m_pWidgetView);
    ui->m_pBtnGroup->click();
    QCOMPARE(ui->m_pStackLeft->currentWidget(), ui->m_pWidgetGroup);
    // A call from anything but a tab button changes nothing.
    page->OnLeftCurWidgetChange();
    QCOMPARE(ui->m_pStackLeft->currentWidget(), ui->m_pWidgetGroup);

    QVERIFY(!ui->m_pLeftWidget->isHidden());
    ui->m_pBtnShow->click();
    QVERIFY(ui->m_pLeftWidget->isHidden());
    ui->m_pBtnShow->click();
    QVERIFY(!ui->m_pLeftWidget->isHidden());
}

void tst_KTPreview::controlBarState()
{
    auto page = makePage(0);
    QCOMPARE(page->controlBarState(), 0);
    page->setControlBarState(1);
    QCOMPARE(page->controlBarState(), 1);
    page->setControlBarState(0);
    QCOMPARE(page->controlBarState(), 0);
}

void tst_KTPreview::saveAndRestoreRoundTrip()
{
    auto page = makePage(0);
    MainViewStatus state;
    state.screenIndex = 4;
    page->restoreViewState(state);
    QCOMPARE(page->layoutIndex(), 4);
    QCOMPARE(page->videoScreen()->chosenLayout(), KTVideoScreenLayoutManager::instance()->layoutAt(4));

    MainViewStatus saved;
    page->saveViewState(saved);
    QCOMPARE(saved.screenIndex, 4);
    QVERIFY(saved.stream_status.isEmpty());

    // A saved layout index the page does not have leaves its layout.
    MainViewStatus broken;
    broken.screenIndex = 99;
    page->restoreViewState(broken);
    QCOMPARE(page->layoutIndex(), 4);
    page->saveViewState(saved);
    QCOMPARE(saved.screenIndex, 4);
}

void tst_KTPreview::automaticOpeningOnceWhileVisible()
{
    auto page = makePage(1);
    // Hidden: nothing.
    page->openPreviewForDevLogin(-1);
    QVERIFY(!page->devLoginAllOpened());
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    // One channel: nothing.
    page->openPreviewForDevLogin(2);
    QVERIFY(!page->devLoginAllOpened());
    page->openPreviewForDevLogin(-1);
    QVERIFY(page->devLoginAllOpened());
}

void tst_KTPreview::windowCountsInBrand001Build()
{
    auto page = makePage(0, QStringLiteral("BRAND_001"));
    QCOMPARE(page->windowCounts().size(), 18);
    QCOMPARE(page->windowCounts().last(), 64);
    emit page->videoScreen()->ChangeScreenLayoutRequest(100);
    QCOMPARE(page->layoutIndex(), 1);
}

QTEST_MAIN(tst_KTPreview)
#include "tst_ktpreview.moc"
