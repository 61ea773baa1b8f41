// The fisheye mount and display-mode chooser: every mode button announces
// its mount-and-mode value, switching mounts announces the mode kept on the
// new page, the resets, and a panel that announces nothing while it is built.
#include "core/languagetable.h"
#include "widgets/buttons/ssradiobutton.h"
#include "widgets/video/ktfisheyemodewidget.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

namespace tstktfisheyemodewidget {

// Gives the announced values in the order they were emitted, one per emission, so comparing the
// result with a list checks number, order and values at once.
QList<int> emitted(const QSignalSpy &spy)
{
    QList<int> values;
    // A QSignalSpy is a list of argument lists; the signal's first argument is the mode, turned
    // into an int so that it compares with the plain numbers of the tables.
    for (const QList<QVariant> &arguments : spy)
        values << int(arguments.at(0).value<FISHEYE_COMB_TYPE_E>());
    return values;
}

// Presses a button by its object name. QVERIFY2 expands to a plain return on failure, so the
// helper has to return void, and a missing name ends the helper but not the test that called it.
void click(KTFisheyeModeWidget &panel, const QString &name)
{
    auto *button = panel.findChild<QAbstractButton *>(name);
    QVERIFY2(button != nullptr, qPrintable(name));
    // click() acts on a hidden button too, which lets the tests press buttons on a panel that is
    // never shown.
    button->click();
}

} // namespace tstktfisheyemodewidget

class tst_KTFisheyeModeWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void modeButtons_data();
    void modeButtons();
    void pagesHoldTheirMountsModesOnly();
    void buildingAnnouncesNothing();
    void picks_data();
    void picks();
    void resetModesAnnouncesTheCeilingFisheyeOnce();
    void resetModesSilentlyLeavesTheSameState();

private:
    // Shared by the test of a new panel and the two reset tests, so that all three are held to the
    // same state.
    static void verifyDefaultState(KTFisheyeModeWidget &panel);
};

void tst_KTFisheyeModeWidget::initTestCase()
{
    // The texts must be loaded before the tests run, because modeButtons compares tooltips with
    // them and refuses empty ones.
    LanguageTable::load(qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/Language/ENU.xml"));
}

void tst_KTFisheyeModeWidget::modeButtons_data()
{
    QTest::addColumn<QString>("mount");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("toolTip");

    // The values run on from mount to mount: ceiling 0 to 12, desktop 13 to 24, wall 25 to 32,
    // tilt 33 to 40. The place follows the button's number n instead: row (n - 1) / 3, column (n -
    // 1) % 3. So m_pBtnCeil7 stands at row 2, column 0, yet announces 3. The last number is the id
    // of the tooltip text.
    const struct {
        const char *mount, *button;
        int value, row, column, toolTip;
    } rows[] = {
        {"m_pBtnCeil", "m_pBtnCeil1", 0, 0, 0, 1396},        {"m_pBtnCeil", "m_pBtnCeil2", 1, 0, 1, 1397},
        {"m_pBtnCeil", "m_pBtnCeil3", 2, 0, 2, 1398},        {"m_pBtnCeil", "m_pBtnCeil7", 3, 2, 0, 1405},
        {"m_pBtnCeil", "m_pBtnCeil6", 4, 1, 2, 1402},        {"m_pBtnCeil", "m_pBtnCeil4", 5, 1, 0, 1399},
        {"m_pBtnCeil", "m_pBtnCeil5", 6, 1, 1, 1400},        {"m_pBtnCeil", "m_pBtnCeil8", 7, 2, 1, 1406},
        {"m_pBtnCeil", "m_pBtnCeil9", 8, 2, 2, 1407},        {"m_pBtnCeil", "m_pBtnCeil10", 9, 3, 0, 1408},
        {"m_pBtnCeil", "m_pBtnCeil11", 10, 3, 1, 1409},      {"m_pBtnCeil", "m_pBtnCeil12", 11, 3, 2, 1410},
        {"m_pBtnCeil", "m_pBtnCeil13", 12, 4, 0, 1411},
        {"m_pBtnDesktop", "m_pBtnDesktop1", 13, 0, 0, 1396}, {"m_pBtnDesktop", "m_pBtnDesktop2", 14, 0, 1, 1397},
        {"m_pBtnDesktop", "m_pBtnDesktop3", 15, 0, 2, 1398}, {"m_pBtnDesktop", "m_pBtnDesktop6", 16, 1, 2, 1405},
        {"m_pBtnDesktop", "m_pBtnDesktop5", 17, 1, 1, 1402}, {"m_pBtnDesktop", "m_pBtnDesktop4", 18, 1, 0, 1400},
        {"m_pBtnDesktop", "m_pBtnDesktop7", 19, 2, 0, 1406}, {"m_pBtnDesktop", "m_pBtnDesktop8", 20, 2, 1, 1407},
        {"m_pBtnDesktop", "m_pBtnDesktop9", 21, 2, 2, 1408}, {"m_pBtnDesktop", "m_pBtnDesktop10", 22, 3, 0, 1409},
        {"m_pBtnDesktop", "m_pBtnDesktop11", 23, 3, 1, 1410}, {"m_pBtnDesktop", "m_pBtnDesktop12", 24, 3, 2, 1411},
        {"m_pBtnWall", "m_pBtnWall1", 25, 0, 0, 1396},       {"m_pBtnWall", "m_pBtnWall2", 26, 0, 1, 1397},
        {"m_pBtnWall", "m_pBtnWall3", 27, 0, 2, 1401},       {"m_pBtnWall", "m_pBtnWall4", 28, 1, 0, 1400},
        {"m_pBtnWall", "m_pBtnWall5", 29, 1, 1, 1403},       {"m_pBtnWall", "m_pBtnWall6", 30, 1, 2, 1404},
        {"m_pBtnWall", "m_pBtnWall7", 31, 2, 0, 1410},       {"m_pBtnWall", "m_pBtnWall8", 32, 2, 1, 1411},
        {"m_pBtnTilt", "m_pBtnTilt1", 33, 0, 0, 1396},       {"m_pBtnTilt", "m_pBtnTilt2", 34, 0, 1, 1397},
        {"m_pBtnTilt", "m_pBtnTilt3", 35, 0, 2, 1401},       {"m_pBtnTilt", "m_pBtnTilt4", 36, 1, 0, 1400},
        {"m_pBtnTilt", "m_pBtnTilt5", 37, 1, 1, 1403},       {"m_pBtnTilt", "m_pBtnTilt6", 38, 1, 2, 1404},
        {"m_pBtnTilt", "m_pBtnTilt7", 39, 2, 0, 1410},       {"m_pBtnTilt", "m_pBtnTilt8", 40, 2, 1, 1411},
    };
    for (const auto &r : rows) {
        // The button name is unique in the table, so it serves as the row's tag too. The names are
        // stored as QString because a column accepts just the type it was declared with.
        QTest::newRow(r.button) << QString::fromLatin1(r.mount) << QString::fromLatin1(r.button) << r.value << r.row
                                << r.column << r.toolTip;
    }
}

// Picking a mode announces the value of the table, whatever its place in
// the page's grid.
void tst_KTFisheyeModeWidget::modeButtons()
{
    QFETCH(QString, mount);
    QFETCH(QString, button);
    QFETCH(int, value);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, toolTip);

    KTFisheyeModeWidget panel;
    QSignalSpy spy(&panel, &KTFisheyeModeWidget::setFisheyeModeReq);
    tstktfisheyemodewidget::click(panel, mount);
    // Pressing the mount has already announced the mode of its page, even for the ceiling page
    // that is shown from the start. Without the clear, the list below would hold two values.
    spy.clear();
    tstktfisheyemodewidget::click(panel, button);
    QCOMPARE(tstktfisheyemodewidget::emitted(spy), QList<int>{value});

    // No null check is needed here: with the button missing nothing would have been announced, and
    // the comparison above would have ended the test.
    auto *modeButton = panel.findChild<QAbstractButton *>(button);
    QVERIFY(modeButton->isChecked());
    QCOMPARE(modeButton->toolTip(), LanguageTable::text(toolTip));
    // Two empty texts would pass the comparison above, so a missing translation is caught here.
    QVERIFY(!modeButton->toolTip().isEmpty());
    // The grid is expected as the first item of the page's own layout. The cast gives null for
    // another kind of layout.
    auto *grid = qobject_cast<QGridLayout *>(modeButton->parentWidget()->layout()->itemAt(0)->layout());
    QVERIFY(grid != nullptr);
    // getItemPosition leaves its outputs untouched for an index outside the grid, so for a button
    // that is not in it the -1 stays and fails the comparison.
    int gridRow = -1, gridColumn = -1, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(grid->indexOf(modeButton), &gridRow, &gridColumn, &rowSpan, &columnSpan);
    QCOMPARE(gridRow, row);
    QCOMPARE(gridColumn, column);
}

// Ceiling 13 modes, wall 8, desktop 12 (no 2-PTZ view), tilt 8 (no cylinder):
// each page's list starts with its fisheye picture, and the four mounts are
// radio buttons in the order ceiling, wall, desktop, tilt.
void tst_KTFisheyeModeWidget::pagesHoldTheirMountsModesOnly()
{
    KTFisheyeModeWidget panel;
    // One list per page in page order, which puts wall before desktop although the desktop values
    // are lower. Within a page the order is that of the button numbers: m_pBtnCeil4 to m_pBtnCeil7
    // give 5, 6, 4, 3.
    const QList<QList<int>> expected = {
        {0, 1, 2, 5, 6, 4, 3, 7, 8, 9, 10, 11, 12},
        {25, 26, 27, 28, 29, 30, 31, 32},
        {13, 14, 15, 18, 17, 16, 19, 20, 21, 22, 23, 24},
        {33, 34, 35, 36, 37, 38, 39, 40},
    };
    for (int page = 0; page < KTFisheyeModeWidget::PageCount; ++page) {
        QList<int> values;
        for (QAbstractButton *button : panel.modeButtons(page)) {
            values << panel.modeOf(button);
            QCOMPARE(button->parentWidget(), panel.stackedWidget()->widget(page));
        }
        QCOMPARE(values, expected.at(page));
    }
    QStringList mounts;
    for (SSRadioButton *button : panel.mountButtons())
        mounts << button->objectName();
    // Mount buttons and stacked pages must keep the same order, since one page index is used for
    // both lists, as verifyDefaultState does with CeilingPage.
    QCOMPARE(mounts, (QStringList{"m_pBtnCeil", "m_pBtnWall", "m_pBtnDesktop", "m_pBtnTilt"}));
    QStringList pages;
    for (int page = 0; page < panel.stackedWidget()->count(); ++page)
        pages << panel.stackedWidget()->widget(page)->objectName();
    QCOMPARE(pages, (QStringList{"m_pCeilWidget", "m_pWallWidget", "m_pDesktopWidget", "m_pTileWidget"}));
    // A button that is no mode gives -1; 0 would not do, being the first ceiling mode.
    QCOMPARE(panel.modeOf(panel.mountButtons().first()), -1);
}

void tst_KTFisheyeModeWidget::verifyDefaultState(KTFisheyeModeWidget &panel)
{
    QVERIFY(panel.mountButtons().at(KTFisheyeModeWidget::CeilingPage)->isChecked());
    // QCOMPARE wants the same type on both sides, hence the cast of the enum value.
    QCOMPARE(panel.stackedWidget()->currentIndex(), int(KTFisheyeModeWidget::CeilingPage));
    for (int page = 0; page < KTFisheyeModeWidget::PageCount; ++page) {
        // Pages that are not shown are checked as well: each must have its first mode checked and
        // no other.
        const QList<QAbstractButton *> &buttons = panel.modeButtons(page);
        for (int i = 0; i < buttons.size(); ++i)
            QCOMPARE(buttons.at(i)->isChecked(), i == 0);
    }
}

void tst_KTFisheyeModeWidget::buildingAnnouncesNothing()
{
    int announced = 0;
    KTFisheyeModeWidget panel;
    connect(&panel, &KTFisheyeModeWidget::setFisheyeModeReq, this, [&] { ++announced; });
    QCOMPARE(announced, 0);
    verifyDefaultState(panel);
    QCOMPARE(panel.objectName(), QStringLiteral("KTFisheyeModeWidget"));
    // The panel has not been shown, so this size is already set when the constructor returns.
    QCOMPARE(panel.size(), QSize(237, 373));
}

void tst_KTFisheyeModeWidget::picks_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QList<int>>("expected");

    QTest::newRow("wall, then desktop, then the desktop's 4-PTZ view")
        << QStringList{"m_pBtnWall", "m_pBtnDesktop", "m_pBtnDesktop4"} << QList<int>{25, 13, 18};
    // The ceiling page goes to 3, the wall page announces its first mode 25, and coming back
    // announces 3 again, not the ceiling's first mode 0.
    QTest::newRow("a page keeps its choice while another mount is shown")
        << QStringList{"m_pBtnCeil7", "m_pBtnWall", "m_pBtnCeil"} << QList<int>{3, 25, 3};
    QTest::newRow("each page keeps its own choice")
        << QStringList{"m_pBtnWall", "m_pBtnWall6", "m_pBtnTilt", "m_pBtnTilt8", "m_pBtnWall", "m_pBtnTilt"}
        << QList<int>{25, 30, 33, 40, 30, 40};
    // The second click changes no check state but is announced all the same, so the announcement
    // has to follow the click and not a change of the checked button.
    QTest::newRow("the checked mode again") << QStringList{"m_pBtnCeil1", "m_pBtnCeil1"} << QList<int>{0, 0};
    QTest::newRow("the mount already shown") << QStringList{"m_pBtnCeil5", "m_pBtnCeil"} << QList<int>{6, 6};
}

void tst_KTFisheyeModeWidget::picks()
{
    QFETCH(QStringList, clicks);
    QFETCH(QList<int>, expected);

    KTFisheyeModeWidget panel;
    // The spy listens from before the first click and is never cleared, so the values announced by
    // mount buttons count in the expected lists too.
    QSignalSpy spy(&panel, &KTFisheyeModeWidget::setFisheyeModeReq);
    for (const QString &name : clicks)
        tstktfisheyemodewidget::click(panel, name);
    QCOMPARE(tstktfisheyemodewidget::emitted(spy), expected);
}

void tst_KTFisheyeModeWidget::resetModesAnnouncesTheCeilingFisheyeOnce()
{
    KTFisheyeModeWidget panel;
    // Moves the four pages off their first mode and leaves the tilt page shown, so a reset that
    // forgot a page or the mount would show in the check of the default state.
    for (const char *name : {"m_pBtnCeil9", "m_pBtnWall", "m_pBtnWall5", "m_pBtnDesktop", "m_pBtnDesktop12",
                             "m_pBtnTilt", "m_pBtnTilt3"})
        tstktfisheyemodewidget::click(panel, QLatin1String(name));
    // Created after the clicks, the spy records just what the reset announces: a single 0,
    // although four pages change.
    QSignalSpy spy(&panel, &KTFisheyeModeWidget::setFisheyeModeReq);
    panel.resetModes();
    QCOMPARE(tstktfisheyemodewidget::emitted(spy), QList<int>{0});
    verifyDefaultState(panel);
}

void tst_KTFisheyeModeWidget::resetModesSilentlyLeavesTheSameState()
{
    KTFisheyeModeWidget panel;
    for (const char *name : {"m_pBtnCeil9", "m_pBtnDesktop", "m_pBtnDesktop12", "m_pBtnTilt", "m_pBtnTilt3"})
        tstktfisheyemodewidget::click(panel, QLatin1String(name));
    QSignalSpy spy(&panel, &KTFisheyeModeWidget::setFisheyeModeReq);
    panel.resetModesSilently();
    // The same kind of reset as above, but the return to the ceiling page and to the first modes
    // must not be announced.
    QCOMPARE(spy.count(), 0);
    verifyDefaultState(panel);
    // Nothing was left blocked: the next pick is announced.
    tstktfisheyemodewidget::click(panel, QStringLiteral("m_pBtnWall"));
    // The wall page is on its first mode, so showing it announces 25.
    QCOMPARE(tstktfisheyemodewidget::emitted(spy), QList<int>{25});
}

QTEST_MAIN(tst_KTFisheyeModeWidget)
#include "tst_ktfisheyemodewidget.moc"
