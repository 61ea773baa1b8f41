/*
 * Tests table headers that draw a check box or a drop-down arrow in a section and react to presses
 * there. The pure rules for check states and positions are checked with numbers. The widget tests
 * put a header into a small table, send mouse events to its viewport, and watch the signals, the
 * check state and any pop-up. For the arrow menus the order matters: a header has to be painted
 * before its arrows have places, and the reaction to a menu has to be queued before the press that
 * opens it.
 */
#include "ai/attendance/ktholidaysetupheaderview.h"
#include "ai/attendance/ktleavetypeheaderview.h"
#include "ai/occupancy/scenechannelheaderview.h"
#include "ai/occupancy/scenegroupheaderview.h"
#include "core/languagetable.h"
#include "widgets/tables/checkboxheaderview.h"
#include "widgets/tables/headerviewrules.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QtTest>

namespace {

// A table of columns x 3 empty cells shown with the given horizontal header.
struct HeaderTable
{
    // The table takes ownership of the header, so tests create it with new and do not delete it.
    // The model is set first because the view hands it on to the header: sectionResizeMode(0) and
    // resizeSection() need existing sections, and so at least one column. Stretched sections get
    // their size from the view and are left alone. The minimum height of 30 keeps presses at y 15
    // inside the header.
    HeaderTable(QHeaderView *header, int columns, int sectionWidth = 100)
        : model(3, columns)
    {
        view.setModel(&model);
        view.setHorizontalHeader(header);
        header->setMinimumHeight(30);
        view.resize(columns * sectionWidth + 40, 200);
        if (header->sectionResizeMode(0) != QHeaderView::Stretch) {
            for (int i = 0; i < columns; ++i)
                header->resizeSection(i, sectionWidth);
        }
        view.show();
    }
    QStandardItemModel model;
    QTableView view;
};

// Events go to the viewport, since that is the widget of a scroll area which receives the mouse;
// positions are therefore viewport coordinates.
void pressHeader(QHeaderView *header, QPoint pos)
{
    QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
}

// Presses at pos and reports the pop-up that the press opened (closing it), or null.
QWidget *popupOpenedBy(QHeaderView *header, QPoint pos, QPoint *shownAt = nullptr)
{
    // A guarded pointer: if the pop-up is deleted on closing, the result is null and not a
    // dangling address.
    QPointer<QWidget> opened;
    // Queued before the press, because a menu that runs its own event loop keeps mousePress() from
    // returning until it is closed. The timer then fires inside that loop and closes the menu. If
    // nothing opens, it fires in the qWait(0) below, which has to stay: the lambda refers to local
    // variables of this function. shownAt is left unchanged when there is no pop-up.
    QTimer::singleShot(0, header, [&] {
        opened = QApplication::activePopupWidget();
        if (opened) {
            if (shownAt)
                *shownAt = opened->pos();
            opened->close();
        }
    });
    QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
    QTest::qWait(0);
    return opened.data();
}

// Opens the menu from the arrow and clicks one of its entries.
void chooseFromMenu(QHeaderView *header, QPoint arrow, QMenu *menu, QAction *entry)
{
    // Nothing waits after the press, so the click has to land while mousePress() is still running,
    // in the menu's own event loop. Callers can check the signals as soon as this function
    // returns.
    QTimer::singleShot(0, menu, [menu, entry] {
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(entry).center());
    });
    QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::NoModifier, arrow);
}

// Paints the header once, as showing it would, so that the arrows have their places.
void paintOnce(QHeaderView *header)
{
    // grab() renders the widget into a pixmap through its paint event, at once and without waiting
    // for the window system. The picture itself is not needed.
    header->viewport()->grab();
}

} // namespace

class tst_HeaderViews : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pressedCheckState_data();
    void pressedCheckState();
    void dropDownGeometry_data();
    void dropDownGeometry();
    void holidayHeaderPress_data();
    void holidayHeaderPress();
    void holidayHeaderTakesTableState();
    void checkBoxHeaderPress_data();
    void checkBoxHeaderPress();
    void checkBoxHeaderTakesTableState();
    void sceneHeaderMenus_data();
    void sceneHeaderMenus();
    void sceneHeaderBeforeFirstPaint();
    void sceneHeaderEnableChoices();
    void sceneHeaderTypeChoices();
    void sceneHeaderSectionsBeyondTitles();
};

void tst_HeaderViews::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // Stops the run early if the language file was not found: when initTestCase() fails, Qt Test
    // skips the remaining tests, which would otherwise fail on missing titles.
    QCOMPARE(LanguageTable::text(1670), QStringLiteral("Enable"));
}

void tst_HeaderViews::pressedCheckState_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    // The numbers are the values of Qt::CheckState: 0 unchecked, 1 partially checked, 2 checked.
    QTest::newRow("unchecked becomes checked") << 0 << 2;
    QTest::newRow("partial becomes checked, never partial") << 1 << 2;
    QTest::newRow("checked becomes unchecked") << 2 << 0;
}

void tst_HeaderViews::pressedCheckState()
{
    QFETCH(int, before);
    QFETCH(int, after);
    QCOMPARE(HeaderViewRules::pressedCheckState(before), after);
}

void tst_HeaderViews::dropDownGeometry_data()
{
    QTest::addColumn<QRect>("section");
    QTest::addColumn<int>("titleWidth");
    QTest::addColumn<int>("titleX");
    QTest::addColumn<QRect>("arrow");
    QTest::addColumn<int>("centredX");

    // Title, 5-pixel gap and arrow centred together.
    QTest::newRow("even spare room") << QRect(100, 0, 200, 30) << 51 << 162 << QRect(QPoint(218, 0), QPoint(238, 30))
                                     << 174;
    // Title, gap and an arrow step of 20 leave 101 - 40 - 5 - 20 = 36, half on each side: the
    // title starts at 18 and the arrow at 18 + 40 + 5 = 63. QRect includes both corner points, so
    // 63 to 83 is 21 pixels wide. Without an arrow the title starts at (101 - 40) / 2 = 30.
    QTest::newRow("odd spare room") << QRect(0, 0, 101, 28) << 40 << 18 << QRect(QPoint(63, 0), QPoint(83, 28))
                                    << 30;
    // Negative room is allowed and not clamped: 40 - 60 - 5 - 20 = -45 puts the title at -22,
    // beyond the section's left edge. It ends at 38, and the arrow starts at 42, beyond the right
    // edge.
    QTest::newRow("title wider than the section") << QRect(0, 0, 40, 30) << 60 << -22 << QRect(QPoint(42, 0), QPoint(62, 30))
                                                  << -10;
}

void tst_HeaderViews::dropDownGeometry()
{
    QFETCH(QRect, section);
    QFETCH(int, titleWidth);
    QFETCH(int, titleX);
    QFETCH(QRect, arrow);
    QFETCH(int, centredX);
    QCOMPARE(HeaderViewRules::dropDownTitleX(section, titleWidth), titleX);
    QCOMPARE(HeaderViewRules::dropDownArrowRect(section, titleWidth), arrow);
    QCOMPARE(HeaderViewRules::centredTitleX(section, titleWidth), centredX);
    // The baseline lies half the text height and 3 more pixels above the lower edge, here at 29.
    // The menu opens at the middle of the arrow's width, 50 + 10, and at y 20, still within its 30
    // pixels of height.
    QCOMPARE(HeaderViewRules::titleBaseline(QRect(0, 10, 100, 30), 16), 10 + 30 - 8 - 3);
    QCOMPARE(HeaderViewRules::menuAnchor(QRect(50, 0, 20, 30)), QPoint(60, 20));
}

void tst_HeaderViews::holidayHeaderPress_data()
{
    QTest::addColumn<bool>("leaveType");
    QTest::addColumn<int>("state");
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<bool>("emitted");
    QTest::addColumn<int>("reported");
    QTest::addColumn<bool>("reachesHeader");

    // Both header kinds must answer presses alike, so each case is added once per kind.
    for (bool leaveType : {false, true}) {
        const char *kind = leaveType ? "leave type: " : "holiday: ";
        QTest::newRow(qPrintable(QString::fromLatin1(kind) + QStringLiteral("box of a checked header unchecks")))
            << leaveType << 2 << QPoint(9, 15) << true << 0 << false;
        QTest::newRow(qPrintable(QString::fromLatin1(kind) + QStringLiteral("box of a partial header checks")))
            << leaveType << 1 << QPoint(9, 15) << true << 2 << false;
        QTest::newRow(qPrintable(QString::fromLatin1(kind) + QStringLiteral("box of an unchecked header checks")))
            << leaveType << 0 << QPoint(4, 10) << true << 2 << false;
        // Still in the first section but off the box: the unchanged state is reported again, and
        // the press also goes on to the normal header handling. A press on the box does not.
        QTest::newRow(qPrintable(QString::fromLatin1(kind) + QStringLiteral("beside the box: unchanged, header handles it")))
            << leaveType << 1 << QPoint(60, 15) << true << 1 << true;
        QTest::newRow(qPrintable(QString::fromLatin1(kind) + QStringLiteral("another section emits nothing")))
            << leaveType << 2 << QPoint(150, 15) << false << 2 << true;
    }
}

void tst_HeaderViews::holidayHeaderPress()
{
    QFETCH(bool, leaveType);
    QFETCH(int, state);
    QFETCH(QPoint, pos);
    QFETCH(bool, emitted);
    QFETCH(int, reported);
    QFETCH(bool, reachesHeader);

    // The leave type header derives from the holiday header, so one pointer serves both. They
    // start out differently: only the leave type header shows a sort indicator and has clickable
    // sections.
    KTHolidaySetupHeaderView *header = leaveType ? new KTLeaveTypeHeaderView(Qt::Horizontal)
                                                 : new KTHolidaySetupHeaderView(Qt::Horizontal);
    QCOMPARE(header->isSortIndicatorShown(), leaveType);
    QCOMPARE(header->sectionsClickable(), leaveType);
    // QHeaderView emits sectionPressed only for clickable sections. Without this, basePresses
    // would stay empty for the holiday header whatever the press did.
    header->setSectionsClickable(true);
    HeaderTable table(header, 3);
    header->onCheckStateChangeToTable(Qt::CheckState(state));
    QSignalSpy changes(header, &KTHolidaySetupHeaderView::checkStateChange);
    QSignalSpy basePresses(header, &QHeaderView::sectionPressed);

    pressHeader(header, pos);
    QCOMPARE(changes.count(), emitted ? 1 : 0);
    if (emitted)
        QCOMPARE(changes.at(0).at(0).value<Qt::CheckState>(), Qt::CheckState(reported));
    // Also checked where nothing was emitted; there "reported" simply repeats the starting state.
    QCOMPARE(int(header->currentCheckState()), reported);
    QCOMPARE(basePresses.count(), reachesHeader ? 1 : 0);
}

void tst_HeaderViews::holidayHeaderTakesTableState()
{
    auto *header = new KTHolidaySetupHeaderView(Qt::Horizontal);
    HeaderTable table(header, 2);
    QSignalSpy changes(header, &KTHolidaySetupHeaderView::checkStateChange);
    header->onCheckStateChangeToTable(Qt::PartiallyChecked);
    QCOMPARE(header->currentCheckState(), Qt::PartiallyChecked);
    // Taking over the table's state must not be announced as a change, or the header and the table
    // would answer each other.
    QCOMPARE(changes.count(), 0);
    paintOnce(header);
}

void tst_HeaderViews::checkBoxHeaderPress_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("state");
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<QStringList>("signalsSeen");
    QTest::addColumn<int>("after");
    QTest::addColumn<bool>("reachesHeader");

    // Eight sections of 50 pixels: the box of column 7 lies at x 353.
    QTest::newRow("box checks, both signals in order")
        << 8 << 0 << QPoint(358, 15) << QStringList{QStringLiteral("checkStateChange 2"), QStringLiteral("checkState 2")}
        << 2 << false;
    QTest::newRow("box of a partial table checks")
        << 8 << 1 << QPoint(354, 10) << QStringList{QStringLiteral("checkStateChange 2"), QStringLiteral("checkState 2")}
        << 2 << false;
    QTest::newRow("box of a checked table unchecks")
        << 8 << 2 << QPoint(358, 20) << QStringList{QStringLiteral("checkStateChange 0"), QStringLiteral("checkState 0")}
        << 0 << false;
    QTest::newRow("beside the box: unchanged, header handles it")
        << 8 << 1 << QPoint(380, 15) << QStringList{QStringLiteral("checkStateChange 1"), QStringLiteral("checkState 1")}
        << 1 << true;
    // Column 0 spans x 0 to 49, so this press is far from the check column and not even the
    // unchanged state is reported.
    QTest::newRow("another section emits nothing") << 8 << 0 << QPoint(20, 15) << QStringList() << 0 << true;
    // Column 7 does not exist here. The press lands at x 306, where a box in column 6 would lie (3
    // + 6 * 50 = 303), and must still count as an ordinary header press.
    QTest::newRow("seven columns: a plain header") << 7 << 0 << QPoint(306, 15) << QStringList() << 0 << true;
}

void tst_HeaderViews::checkBoxHeaderPress()
{
    QFETCH(int, columns);
    QFETCH(int, state);
    QFETCH(QPoint, pos);
    QFETCH(QStringList, signalsSeen);
    QFETCH(int, after);
    QFETCH(bool, reachesHeader);

    auto *header = new CheckBoxHeaderView(Qt::Horizontal);
    header->setCheckColumn(7);
    header->setSectionsClickable(true);
    HeaderTable table(header, columns, 50);
    // Set before the slots below are connected, because setCheckState() itself emits checkState
    // when the state changes, and that would show up in the list.
    header->setCheckState(Qt::CheckState(state));
    // The box covers x 353 to 365 and y 9 to 21. The same rectangle is expected with seven
    // columns, although section 7 is missing there.
    QCOMPARE(header->checkBoxRect(), QRect(3 + 7 * 50, 9, 13, 13));

    // Both signals write to one list, so the comparison covers their order too, which two separate
    // spies could not show.
    QStringList seen;
    connect(header, &CheckBoxHeaderView::checkStateChange, header,
            [&](Qt::CheckState s) { seen << QStringLiteral("checkStateChange %1").arg(s); });
    connect(header, &CheckBoxHeaderView::checkState, header,
            [&](Qt::CheckState s) { seen << QStringLiteral("checkState %1").arg(s); });
    QSignalSpy basePresses(header, &QHeaderView::sectionPressed);

    pressHeader(header, pos);
    QCOMPARE(seen, signalsSeen);
    QCOMPARE(int(header->currentCheckState()), after);
    QCOMPARE(basePresses.count(), reachesHeader ? 1 : 0);
}

void tst_HeaderViews::checkBoxHeaderTakesTableState()
{
    CheckBoxHeaderView header(Qt::Horizontal);
    header.setCheckColumn(7);
    QSignalSpy reported(&header, &CheckBoxHeaderView::checkState);
    header.setCheckState(Qt::PartiallyChecked);
    // Setting the same state again is silent, so the count below is 1 and not 2. The header needs
    // neither a model nor a table for this.
    header.setCheckState(Qt::PartiallyChecked);
    QCOMPARE(reported.count(), 1);
    QCOMPARE(header.currentCheckState(), Qt::PartiallyChecked);
    header.setCheckState(Qt::Unchecked);
    QCOMPARE(reported.count(), 2);
}

void tst_HeaderViews::sceneHeaderMenus_data()
{
    QTest::addColumn<bool>("group");
    QTest::addColumn<int>("section");
    QTest::addColumn<bool>("onArrow");
    QTest::addColumn<QString>("menu");

    QTest::newRow("group: enable title opens nothing") << true << 2 << false << "";
    QTest::newRow("group: enable arrow opens the enable menu") << true << 2 << true << "enable";
    QTest::newRow("group: type arrow opens the type menu") << true << 6 << true << "type";
    QTest::newRow("group: type title opens nothing") << true << 6 << false << "";
    QTest::newRow("group: plain section opens nothing") << true << 3 << false << "";
    // The enable column is section 1 in the channel header and section 2 in the group header.
    QTest::newRow("channel: enable arrow opens the enable menu") << false << 1 << true << "enable";
    QTest::newRow("channel: enable title opens nothing") << false << 1 << false << "";
}

void tst_HeaderViews::sceneHeaderMenus()
{
    QFETCH(bool, group);
    QFETCH(int, section);
    QFETCH(bool, onArrow);
    QFETCH(QString, menu);

    SceneMenuHeaderView *header = nullptr;
    QMenu *enableMenu = nullptr;
    QMenu *typeMenu = nullptr;
    // The menus are fetched from the concrete class, while the rest of the test works through the
    // common base class.
    if (group) {
        auto *groupHeader = new sceneGroupHeaderView(Qt::Horizontal);
        enableMenu = groupHeader->enableMenu();
        typeMenu = groupHeader->typeMenu();
        header = groupHeader;
    } else {
        auto *channelHeader = new sceneChannelHeaderView(Qt::Horizontal);
        enableMenu = channelHeader->enableMenu();
        header = channelHeader;
    }
    // Narrow enough for the menus to open where asked, inside the screen.
    HeaderTable table(header, group ? 8 : 5, 70);
    QVERIFY(QTest::qWaitForWindowExposed(&table.view));
    // Without a painted frame arrowRect() would be empty and the press would have no target.
    paintOnce(header);

    const QRect sectionRect(header->sectionViewportPosition(section), 0, header->sectionSize(section),
                            header->height());
    const QRect arrow = header->arrowRect(section);
    QPoint pos;
    if (onArrow) {
        QVERIFY(!arrow.isEmpty());
        QVERIFY(sectionRect.contains(arrow.center()));
        pos = arrow.center();
    } else {
        // Aims at the middle of the title, using the same rule that places it to the left of an
        // arrow. The title width is measured with the header's own font.
        const int titleWidth = QFontMetrics(header->font()).boundingRect(header->title(section)).width();
        pos = QPoint(HeaderViewRules::dropDownTitleX(sectionRect, titleWidth) + titleWidth / 2, 15);
    }

    QPoint shownAt;
    QWidget *opened = popupOpenedBy(header, pos, &shownAt);
    QWidget *expected = menu == QLatin1String("enable") ? enableMenu : menu == QLatin1String("type") ? typeMenu : nullptr;
    QCOMPARE(opened, expected);
    if (expected)
        QCOMPARE(shownAt, header->viewport()->mapToGlobal(HeaderViewRules::menuAnchor(arrow)));
}

void tst_HeaderViews::sceneHeaderBeforeFirstPaint()
{
    // This header is never shown or painted, so it has no arrow place yet, and a press in the
    // section of the enable menu must open nothing. No table owns it, hence the delete at the end.
    auto *header = new sceneGroupHeaderView(Qt::Horizontal);
    QStandardItemModel model(1, 8);
    header->setModel(&model);
    header->resize(800, 30);
    QVERIFY(header->arrowRect(2).isEmpty());
    QCOMPARE(popupOpenedBy(header, QPoint(280, 15)), nullptr);
    delete header;
}

void tst_HeaderViews::sceneHeaderEnableChoices()
{
    auto *header = new sceneGroupHeaderView(Qt::Horizontal);
    HeaderTable table(header, 8);
    QVERIFY(QTest::qWaitForWindowExposed(&table.view));
    paintOnce(header);
    QSignalSpy choices(header, &sceneGroupHeaderView::changeEnableStateSig);
    const QPoint arrow = header->arrowRect(2).center();

    chooseFromMenu(header, arrow, header->enableMenu(), header->enableAction());
    chooseFromMenu(header, arrow, header->enableMenu(), header->disableAction());
    QCOMPARE(choices.count(), 2);
    QCOMPARE(choices.at(0).at(0).toBool(), true);
    QCOMPARE(choices.at(1).at(0).toBool(), false);
    // Choosing one entry takes the check mark off the other, so at most one of the two is checked.
    QVERIFY(!header->enableAction()->isChecked());
    QVERIFY(header->disableAction()->isChecked());

    // The checked entry chosen again unchecks itself and reports nothing.
    chooseFromMenu(header, arrow, header->enableMenu(), header->disableAction());
    // The count stays at 2, and afterwards neither entry is checked: the pair allows having no
    // choice at all.
    QCOMPARE(choices.count(), 2);
    QVERIFY(!header->disableAction()->isChecked());
}

void tst_HeaderViews::sceneHeaderTypeChoices()
{
    auto *header = new sceneGroupHeaderView(Qt::Horizontal);
    HeaderTable table(header, 8);
    QVERIFY(QTest::qWaitForWindowExposed(&table.view));
    paintOnce(header);
    QSignalSpy choices(header, &sceneGroupHeaderView::changeTypeSig);
    const QPoint arrow = header->arrowRect(6).center();

    chooseFromMenu(header, arrow, header->typeMenu(), header->vehicleAction());
    chooseFromMenu(header, arrow, header->typeMenu(), header->personAction());
    QCOMPARE(choices.count(), 2);
    // The signal carries a fixed English word and not a menu position, so receivers depend on
    // exactly these strings.
    QCOMPARE(choices.at(0).at(0).toString(), QStringLiteral("Vehicle"));
    QCOMPARE(choices.at(1).at(0).toString(), QStringLiteral("Person"));
    QVERIFY(header->personAction()->isChecked());
    QVERIFY(!header->vehicleAction()->isChecked());
}

void tst_HeaderViews::sceneHeaderSectionsBeyondTitles()
{
    // A model with more columns than titles: the extra sections have no title and no menu.
    auto *header = new sceneChannelHeaderView(Qt::Horizontal);
    // Seven columns give sections 0 to 6. Section 4 still has its title, while section 6 lies past
    // the titles.
    HeaderTable table(header, 7);
    QVERIFY(QTest::qWaitForWindowExposed(&table.view));
    paintOnce(header);
    QCOMPARE(header->title(4), LanguageTable::text(1673));
    QVERIFY(header->title(6).isEmpty());
    QVERIFY(header->arrowRect(6).isEmpty());
    // Presses the middle of the last section. An empty arrow rectangle must not match any position
    // there.
    const int x = header->sectionViewportPosition(6) + header->sectionSize(6) / 2;
    QCOMPARE(popupOpenedBy(header, QPoint(x, 15)), nullptr);
}

QTEST_MAIN(tst_HeaderViews)
#include "tst_headerviews.moc"
