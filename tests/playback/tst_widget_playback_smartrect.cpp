// The smart search's region overlay: the cell grid of a surface, the cells a
// drag marks (clamped to the surface, only ever added), a click that selects
// the window instead, the words a search sends, and the window that places
// the overlay over its surface and hands it the mouse in smart mode.
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "playback/ktindexobject.h"
#include "playback/widget_playback_smartrect.h"
#include "playback/widget_playback_video.h"
#include "widgets/video/widget_video.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace tstsmartrect {

using Words = QVector<quint32>;

// Eighteen row words with the given rows set.
Words words(const QMap<int, quint32> &rows)
{
    // Starts with every row empty, so an empty map stands for a region without cells. A map key is
    // a row index and must stay below kWords, as it indexes the vector directly. In a word, bit n
    // is column n: {0, 7} marks columns 0 to 2 of row 0.
    Words all(smartregion::kWords, 0);
    for (auto it = rows.constBegin(); it != rows.constEnd(); ++it)
        all[it.key()] = it.value();
    return all;
}

// Copies the region's array into the vector type that words() returns. QCOMPARE needs the same
// type on both sides.
Words wordsOf(const smartregion::Words &region)
{
    return Words(region.begin(), region.end());
}

void sendMouse(QWidget *target, QEvent::Type type, const QPoint &pos, Qt::MouseButtons held)
{
    // sendEvent delivers the event before it returns, so a test can check the overlay on its next
    // line without waiting. For a release the held buttons are passed as none, because Qt no
    // longer counts the button that was just let go.
    QMouseEvent event(type, pos, target->mapToGlobal(pos), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

// A left-button drag from a to b, then the release.
void dragOn(QWidget *target, const QPoint &a, const QPoint &b)
{
    sendMouse(target, QEvent::MouseButtonPress, a, Qt::LeftButton);
    // One move jumps straight to the end point. The cells in between must therefore come from the
    // rectangle between press and current position, not from the points the mouse passed.
    sendMouse(target, QEvent::MouseMove, b, Qt::LeftButton);
    sendMouse(target, QEvent::MouseButtonRelease, b, Qt::NoButton);
}

} // namespace tstsmartrect

// Lets Words serve as a column type for addColumn and QFETCH. The macro has to stand at global
// scope, which is why it comes after the namespace and uses the qualified name.
Q_DECLARE_METATYPE(tstsmartrect::Words)

class tst_WidgetPlaybackSmartRect : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cellGeometry_data();
    void cellGeometry();
    void dragMarksCells_data();
    void dragMarksCells();
    void cellsAreOnlyAddedUntilCleared();
    void wordsSent_data();
    void wordsSent();
    void overlayTakesItsOwnMouse();
    void windowPlacesAndFeedsTheOverlay();
    void tinySurfaceMakesNoCells();

private:
    // Owned by the test object: filled once before the first test, shared by all of them and
    // released in cleanupTestCase, while the application object still exists.
    std::unique_ptr<Model_ServiceLocator> m_locator;
};

void tst_WidgetPlaybackSmartRect::initTestCase()
{
    // The language file is found through an environment variable. If that is unset, the prefix is
    // empty and the path starts at the file system root.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    m_locator = std::make_unique<Model_ServiceLocator>();
    // The locator is filled in two passes, the core objects first and the remaining objects after
    // them. Keep this order when adding to the set-up.
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
}

void tst_WidgetPlaybackSmartRect::cleanupTestCase()
{
    m_locator.reset();
}

void tst_WidgetPlaybackSmartRect::cellGeometry_data()
{
    QTest::addColumn<QSize>("area");
    QTest::addColumn<int>("cellWidth");
    QTest::addColumn<int>("cellHeight");
    QTest::addColumn<int>("extraWidth");
    QTest::addColumn<int>("extraHeight");
    QTest::addColumn<bool>("cells");

    // The grid has 22 columns and 15 rows. The expected extra is what the cells leave over, less
    // two pixels: 700 - 22 * 31 - 2 = 16 and 460 - 15 * 30 - 2 = 8. With 661 x 450 only 1 and 0
    // pixels are left over, which gives -1 and -2.
    QTest::newRow("700 x 460") << QSize(700, 460) << 31 << 30 << 16 << 8 << true;
    QTest::newRow("661 x 450: last column and row narrower") << QSize(661, 450) << 30 << 30 << -1 << -2 << true;
    QTest::newRow("23 x 15: the smallest with cells") << QSize(23, 15) << 1 << 1 << -1 << -2 << true;
    // Each direction is worked out by itself: 22 pixels give no cell width, yet the rows still get
    // their 30. A surface has cells only when both sizes are above zero.
    QTest::newRow("22 wide: no column") << QSize(22, 460) << 0 << 30 << 20 << 8 << false;
    QTest::newRow("14 high: no row") << QSize(700, 14) << 31 << 0 << 16 << 12 << false;
    // A default QSize is invalid, with both sides -1. That must give plain zeros, not negative
    // cell sizes or extras.
    QTest::newRow("never sized") << QSize() << 0 << 0 << 0 << 0 << false;
}

void tst_WidgetPlaybackSmartRect::cellGeometry()
{
    QFETCH(QSize, area);
    QFETCH(int, cellWidth);
    QFETCH(int, cellHeight);
    QFETCH(int, extraWidth);
    QFETCH(int, extraHeight);
    QFETCH(bool, cells);

    widget_playback_SmartRect overlay(nullptr);
    // The overlay is neither shown nor resized here. The geometry comes from the area size alone.
    overlay.setAreaSize(area);
    const smartregion::CellGeometry &g = overlay.geometryOfCells();
    QCOMPARE(g.cellWidth, cellWidth);
    QCOMPARE(g.cellHeight, cellHeight);
    QCOMPARE(g.extraWidth, extraWidth);
    QCOMPARE(g.extraHeight, extraHeight);
    QCOMPARE(g.hasCells(), cells);
}

void tst_WidgetPlaybackSmartRect::dragMarksCells_data()
{
    using namespace tstsmartrect;
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<Words>("region");
    QTest::addColumn<int>("clicks");

    const QSize area(700, 460); // cells of 31 x 30
    // Traced with cells of 31 x 30: x 5 is in column 0 and x 65 in column 2 (65 / 31), y 5 in row
    // 0 and y 35 in row 1. Columns 0 to 2 are bits 1 + 2 + 4 = 7, in both rows.
    QTest::newRow("(5,5)-(65,35): columns 0-2 of rows 0-1")
        << area << QPoint(5, 5) << QPoint(65, 35) << words({{0, 7}, {1, 7}}) << 0;
    QTest::newRow("the same drag backwards") << area << QPoint(65, 35) << QPoint(5, 5) << words({{0, 7}, {1, 7}})
                                             << 0;
    // x 650 lies in column 20 (650 / 31). x 10000 would be far beyond the grid and is held at
    // column 21, the last of the 22.
    QTest::newRow("to x 10000: clamped, up to column 21")
        << area << QPoint(650, 5) << QPoint(10000, 5) << words({{0, (1u << 20) | (1u << 21)}}) << 0;
    QTest::newRow("to y 10000: clamped, down to row 14")
        << area << QPoint(5, 440) << QPoint(40, 10000) << words({{14, 3}}) << 0;
    QTest::newRow("to the left and above: clamped to 0")
        << area << QPoint(40, 40) << QPoint(-300, -300) << words({{0, 3}, {1, 3}}) << 0;
    // A drag that hardly moves counts as a click: it adds no cell and emits systree once. The rows
    // with tiny surfaces below move far enough to be real drags, so they give neither a cell nor a
    // click.
    QTest::newRow("one pixel is a click: no cell, the window is selected")
        << area << QPoint(100, 100) << QPoint(101, 101) << words({}) << 1;
    QTest::newRow("a surface under 23 pixels wide: no cell")
        << QSize(22, 460) << QPoint(0, 0) << QPoint(22, 200) << words({}) << 0;
    QTest::newRow("a surface under 15 pixels high: no cell")
        << QSize(700, 14) << QPoint(0, 0) << QPoint(600, 14) << words({}) << 0;
}

void tst_WidgetPlaybackSmartRect::dragMarksCells()
{
    using namespace tstsmartrect;
    QFETCH(QSize, area);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(Words, region);
    QFETCH(int, clicks);

    widget_playback_SmartRect overlay(nullptr);
    QSignalSpy selected(&overlay, &widget_playback_SmartRect::systree);
    // The area must be known before the drag begins: it decides the cells, and setting it later
    // would end the drag.
    overlay.setAreaSize(area);
    overlay.beginDrag(from);
    overlay.drag(to);
    overlay.endDrag();
    QCOMPARE(wordsOf(overlay.region()), region);
    QCOMPARE(selected.size(), clicks);
    QVERIFY(!overlay.isDragging());
}

void tst_WidgetPlaybackSmartRect::cellsAreOnlyAddedUntilCleared()
{
    using namespace tstsmartrect;
    widget_playback_SmartRect overlay(nullptr);
    overlay.setAreaSize(QSize(700, 460));
    dragOn(&overlay, QPoint(5, 5), QPoint(65, 35));
    // A second drag over part of the first adds its own cells only.
    dragOn(&overlay, QPoint(40, 40), QPoint(130, 40));
    // The second drag covers columns 1 (40 / 31) to 4 (130 / 31) of row 1, the bits 0x1E. Joined
    // with the 7 already there this makes 0x1F; row 0 keeps its 7.
    QCOMPARE(wordsOf(overlay.region()), words({{0, 7}, {1, 0x1F}}));
    // A click marks nothing and takes nothing away.
    dragOn(&overlay, QPoint(40, 40), QPoint(40, 40));
    QCOMPARE(wordsOf(overlay.region()), words({{0, 7}, {1, 0x1F}}));

    overlay.clearRect();
    QCOMPARE(wordsOf(overlay.region()), words({}));
    // Filling sets all 32 bits of every word, including bits and rows beyond the 22 x 15 grid.
    overlay.fullRect();
    QCOMPARE(wordsOf(overlay.region()), Words(smartregion::kWords, 4294967295u));

    // A resize cuts a drag short: the next click reaches nothing of it.
    overlay.clearRect();
    overlay.beginDrag(QPoint(5, 5));
    overlay.drag(QPoint(300, 300));
    overlay.setAreaSize(QSize(661, 450));
    overlay.endDrag();
    // The spy is made only after the interrupted drag has ended, so the single signal counted
    // below belongs to the click at (200, 200).
    QSignalSpy selected(&overlay, &widget_playback_SmartRect::systree);
    overlay.beginDrag(QPoint(200, 200));
    overlay.endDrag();
    QCOMPARE(wordsOf(overlay.region()), words({}));
    QCOMPARE(selected.size(), 1);
}

void tst_WidgetPlaybackSmartRect::wordsSent_data()
{
    using namespace tstsmartrect;
    QTest::addColumn<Words>("drawn");
    QTest::addColumn<Words>("sent");

    // An empty region means no restriction, so it is sent as all bits set instead of as zeros,
    // which would name no cell at all.
    QTest::newRow("nothing drawn: every cell") << words({}) << Words(smartregion::kWords, 4294967295u);
    QTest::newRow("drawn cells as they are") << words({{0, 7}, {1, 7}}) << words({{0, 7}, {1, 7}});
    QTest::newRow("one cell of the last row and column")
        << words({{14, 1u << 21}}) << words({{14, 1u << 21}});
}

void tst_WidgetPlaybackSmartRect::wordsSent()
{
    using namespace tstsmartrect;
    QFETCH(Words, drawn);
    QFETCH(Words, sent);

    // The braces zero the array first. The copy is not bounded by the target, so the drawn words
    // must not be more than the region holds; words() makes exactly kWords.
    smartregion::Words region{};
    std::copy(drawn.begin(), drawn.end(), region.begin());
    QCOMPARE(smartregion::wordsToSend(region), sent);
}

void tst_WidgetPlaybackSmartRect::overlayTakesItsOwnMouse()
{
    using namespace tstsmartrect;
    widget_playback_SmartRect overlay(nullptr);
    QCOMPARE(overlay.objectName(), QStringLiteral("widget_playback_SmartRect"));
    QCOMPARE(int(overlay.windowFlags() & (Qt::Dialog | Qt::FramelessWindowHint)),
             int(Qt::Dialog | Qt::FramelessWindowHint));
    QVERIFY(overlay.isHidden());
    // The widget's own size and the area size are separate values. Both are set, so that the grid
    // matches the window that is painted.
    overlay.resize(700, 460);
    overlay.setAreaSize(QSize(700, 460));
    overlay.show();
    QVERIFY(QTest::qWaitForWindowExposed(&overlay));

    dragOn(&overlay, QPoint(5, 5), QPoint(65, 35));
    QCOMPARE(wordsOf(overlay.region()), words({{0, 7}, {1, 7}}));
    // Painting the marked cells and a drag under way draws within the window.
    overlay.beginDrag(QPoint(300, 300));
    overlay.drag(QPoint(400, 350));
    QVERIFY(overlay.isDragging());
    // grab() paints at once, with the finished cells and the unfinished drag both present, so this
    // runs both parts of the painting.
    QVERIFY(!overlay.grab().isNull());
    overlay.endDrag();
}

void tst_WidgetPlaybackSmartRect::windowPlacesAndFeedsTheOverlay()
{
    using namespace tstsmartrect;
    // Declared before the window and so destroyed after it: the window holds a pointer to the slot
    // for its whole life.
    KtIndexObject slot;
    Widget_Playback_Video window(nullptr, &slot);
    window.setWindowIndex(2);
    window.resize(720, 500);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The overlay does not exist until smart mode is first switched on.
    QVERIFY(widget_playback_SmartRect::of(&window) == nullptr);

    window.setSmartMode(true);
    widget_playback_SmartRect *overlay = widget_playback_SmartRect::of(&window);
    QVERIFY(overlay != nullptr);
    QVERIFY(overlay->isSmartMode());
    // Hidden until the window plays in the mode.
    QVERIFY(overlay->isHidden());
    emit window.SmartPlaySig(true);
    QVERIFY(overlay->isVisible());

    auto *surface = window.findChild<Widget_Video *>();
    QVERIFY(surface != nullptr);
    const QPoint surfaceTopLeft = surface->mapTo(&window, QPoint(0, 0));
    QVERIFY(surfaceTopLeft.y() > 0); // under the title bar
    QCOMPARE(overlay->size(), surface->size());
    QCOMPARE(overlay->areaSize(), surface->size());
    // The overlay is a top-level window and is compared in screen coordinates. The window system
    // may place windows a little later, hence the waiting compare.
    QTRY_COMPARE(overlay->pos(), surface->mapToGlobal(QPoint(0, 0)));

    // The window's own mouse goes to the overlay in surface coordinates.
    const smartregion::CellGeometry g = overlay->geometryOfCells();
    QVERIFY(g.hasCells());
    const QPoint firstCell = surfaceTopLeft + QPoint(1, 1);
    // One pixel inside column 1 and row 1, whatever the cell size turns out to be on this
    // platform. Together with the first point this marks a 2 x 2 block: bits 1 + 2 = 3 in rows 0
    // and 1.
    const QPoint secondCell = surfaceTopLeft + QPoint(g.cellWidth + 1, g.cellHeight + 1);
    dragOn(&window, firstCell, secondCell);
    QCOMPARE(wordsOf(overlay->region()), words({{0, 3}, {1, 3}}));

    // A click without a drag selects the window.
    QVERIFY(slot.currentVideo == nullptr);
    dragOn(&window, firstCell, firstCell);
    QCOMPARE(slot.currentVideo, &window);
    QCOMPARE(wordsOf(overlay->region()), words({{0, 3}, {1, 3}}));

    // Stopped, the overlay goes and the window's mouse is its own again (a
    // move short of the window's own drag distance, which the overlay would
    // have taken as a drag over the first cell).
    emit window.SmartPlaySig(false);
    QVERIFY(overlay->isHidden());
    overlay->clearRect();
    dragOn(&window, firstCell, firstCell + QPoint(4, 4));
    QCOMPARE(wordsOf(overlay->region()), words({}));
    // Sent to the overlay itself, the same four-pixel drag does mark the first cell. So it was the
    // window that stopped passing its mouse on, not the distance that was too short.
    dragOn(overlay, QPoint(1, 1), QPoint(5, 5));
    QCOMPARE(wordsOf(overlay->region()), words({{0, 1}}));

    // Out of the mode nothing shows it, not even a play.
    window.setSmartMode(false);
    emit window.SmartPlaySig(true);
    QVERIFY(overlay->isHidden());
    // Drops the slot's pointer before the window it names is destroyed at the end of the scope.
    slot.currentVideo = nullptr;
}

void tst_WidgetPlaybackSmartRect::tinySurfaceMakesNoCells()
{
    using namespace tstsmartrect;
    KtIndexObject slot;
    Widget_Playback_Video window(nullptr, &slot);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.setSmartMode(true);
    emit window.SmartPlaySig(true);
    widget_playback_SmartRect *overlay = widget_playback_SmartRect::of(&window);
    QVERIFY(overlay != nullptr && overlay->isVisible());

    auto *surface = window.findChild<Widget_Video *>();
    // The window shrinks until its surface holds no cell; the overlay follows.
    window.setMinimumSize(0, 0);
    // Leaves about 12 pixels of height below the surface's top edge, under the 15 that one row
    // needs. The minimum size has to be lifted first, or the resize would stop there.
    window.resize(40, surface->mapTo(&window, QPoint(0, 0)).y() + 12);
    QTRY_VERIFY(surface->width() < 23 || surface->height() < 15);
    QTRY_COMPARE(overlay->areaSize(), surface->size());
    QVERIFY(!overlay->geometryOfCells().hasCells());

    const QPoint origin = surface->mapTo(&window, QPoint(0, 0));
    // The drag spans the whole surface, so it cannot pass for a click, and it is tried both
    // through the window and on the overlay.
    dragOn(&window, origin, origin + QPoint(surface->width(), surface->height()));
    dragOn(overlay, QPoint(0, 0), QPoint(overlay->width(), overlay->height()));
    QCOMPARE(wordsOf(overlay->region()), words({}));
    QVERIFY(!overlay->grab().isNull());
    // The search then asks about the whole picture.
    QCOMPARE(smartregion::wordsToSend(overlay->region()), Words(smartregion::kWords, 4294967295u));
    slot.currentVideo = nullptr;
}

QTEST_MAIN(tst_WidgetPlaybackSmartRect)
#include "tst_widget_playback_smartrect.moc"
