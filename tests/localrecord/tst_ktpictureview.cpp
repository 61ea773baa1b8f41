// The file manager's thumbnail grid and the picture window: the grid's layout
// and paging, selection with the mouse, its menu and tooltip, tiles read off
// the GUI thread (drawn when they arrive, dropped when their page has gone),
// the records' cover and play button; the picture window's chooser and its
// stretched 800 x 600 picture.
#include "localrecord/files/ktpictureview.h"
#include "localrecord/files/thumbnailloader.h"
#include "localrecord/files/widget_menu_openpicture.h"

#include "core/languagetable.h"
#include "core/skinresource.h"
#include "services/filenaming.h"
#include "storage/localconfig.h"
#include "widgets/dialogs/showinfolder.h"
#include "widgets/inputs/ktfilecombobox.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QMutex>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolTip>
#include <QUrl>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

// The colour of picture i of a generated list: far apart for neighbours.
QColor listColour(int i)
{
    // Neighbours lie 47 degrees of hue apart: picture 1 has hue 47, picture 7 has 329 and picture
    // 8 wraps round to 16. Pictures 23 apart differ by a single degree (23 x 47 = 1081, which is 3
    // x 360 + 1), too little for near() to tell, so tests should not rely on such a pair.
    return QColor::fromHsv((i * 47) % 360, 230, 220);
}

bool near(const QColor &a, const QColor &b, int tolerance = 12)
{
    // Each channel is compared on its own. The tolerance takes up the small shifts that scaling
    // and JPEG compression cause in a solid colour.
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
           && qAbs(a.blue() - b.blue()) <= tolerance;
}

QString describe(const QColor &c)
{
    return QStringLiteral("(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

void writeSolid(const QString &path, const QSize &size, const QColor &colour, const char *format = nullptr)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    // Without a format QImage goes by the file's suffix. A failure here is recorded but returns
    // only from this helper, so the calling test runs on.
    QVERIFY2(image.save(path, format), qPrintable(path));
}

void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &pos, Qt::MouseButton button,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Follows Qt's rules for the two button values: a move names no button but lists the one held,
    // and a release names its button but no longer lists it. A move sent with NoButton is
    // therefore a plain hover.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : button,
                      buttons, modifiers);
    // Delivered at once, so the view has handled the event when this returns.
    QApplication::sendEvent(widget, &event);
}

// A decoder held at a gate: each call says it has begun and waits until the
// test lets one through; the files it was asked for are noted.
struct GatedDecoder
{
    // Gains one for each decode that has begun. The tests read available() and do not acquire, so
    // it is a running count of starts.
    QSemaphore begun;
    QSemaphore pass;
    // Guards the list of paths, which the loader's threads write and the test reads.
    QMutex lock;
    QStringList asked;

    ThumbnailLoader::Decoder decoder()
    {
        // The function keeps a pointer to this object, so the gate has to outlive the loader; the
        // tests declare it before the view for that reason.
        return [this](const QString &path, const QSize &size) {
            {
                // The lock is given up before the wait at the gate. Held across it, a second
                // decode could not begin and askedSoFar() would block the test that is to open the
                // gate. The path is noted before the start is counted, so a test that sees the
                // count also finds the path.
                QMutexLocker locker(&lock);
                asked << path;
            }
            begun.release();
            pass.acquire();
            return ThumbnailLoader::readScaledImage(path, size);
        };
    }
    QStringList askedSoFar()
    {
        QMutexLocker locker(&lock);
        return asked;
    }
};

// A view that lets the decodes under way go the moment its deletion begins,
// so that the loader is torn down with work in flight.
class ReleasingView : public KTPictureView
{
public:
    explicit ReleasingView(QSemaphore *pass) : m_pass(pass) {}
    // This body runs before the base class destructor, so the waiting threads are let go first and
    // a teardown that waits for them can finish. The 1000 permits are far more than the reads any
    // test here asks for.
    ~ReleasingView() override { m_pass->release(1000); }

private:
    // Belongs to the test's gate, which has to outlive the view.
    QSemaphore *m_pass;
};

} // namespace

// Most tests show a 1000 x 600 view, which holds 20 tiles a page, over generated pictures whose
// colour tells their place in the list. Tests that look at tiles first wait until
// pendingTileCount() is 0, since images arrive from other threads; the gated decoder is for tests
// that need to stop in the middle of a read.
class tst_KTPictureView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    // grid layout and paging
    void layout_data();
    void layout();
    void pagingSignals();
    void setCurPage_data();
    void setCurPage();
    void listChanges_data();
    void listChanges();

    // mouse, menu and tooltip
    void clickSelection_data();
    void clickSelection();
    void rubberBand_data();
    void rubberBand();
    void contextMenu();
    void doubleClickAndTooltip();

    // tiles
    void tilesDrawn_data();
    void tilesDrawn();
    void recordTilesCarryTheirName_data();
    void recordTilesCarryTheirName();
    void eachFileReadOnce();
    void tilesArriveWhileTheWindowIsFree();
    void staleLoadsDropped_data();
    void staleLoadsDropped();
    void deletedWhileLoading();

    // picture window
    void pictureWindowChooser();
    void pictureWindowShows_data();
    void pictureWindowShows();
    void pictureWindowSecondPicture();

private:
    // count generated pictures of 64 x 48 in listColour order, as PNG.
    QStringList colourList(const QString &prefix, int count);
    std::unique_ptr<KTPictureView> shownView(const QSize &size, const QStringList &pictures,
                                             int recordsMode = 0);
    QColor tileColour(KTPictureView &view, int position, const QPoint &offset);

    // Shared by all tests and removed with the test object. Tests that need special files make a
    // folder of their own.
    QTemporaryDir m_dir;
};

void tst_KTPictureView::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The expected texts are looked up in this same table, so the tests check which entry is used
    // and not its wording.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // The picture window is expected to start in this folder; see pictureWindowChooser().
    getUserSettings()->setValue(LocalConfig::instance()->picture.key, m_dir.path());
}

QStringList tst_KTPictureView::colourList(const QString &prefix, int count)
{
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString path = m_dir.filePath(QStringLiteral("%1_%2.png").arg(prefix).arg(i));
        // Lists with the same prefix share their files, so a list of 21 is the beginning of one of
        // 45. Reuse is right because a picture's colour depends on its number alone.
        if (!QFileInfo::exists(path))
            writeSolid(path, QSize(64, 48), listColour(i));
        paths << path;
    }
    return paths;
}

std::unique_ptr<KTPictureView> tst_KTPictureView::shownView(const QSize &size, const QStringList &pictures,
                                                             int recordsMode)
{
    auto view = std::make_unique<KTPictureView>();
    // Mode and size are set before the pictures go in and the window is shown last, so the list
    // meets a finished layout. The view comes back without waiting for its tiles.
    view->setDisplayMode(recordsMode, 1);
    view->resize(size);
    view->addPictures(pictures);
    view->show();
    return view;
}

QColor tst_KTPictureView::tileColour(KTPictureView &view, int position, const QPoint &offset)
{
    // The grab paints the view on the spot. The offset counts from the tile's top left corner in
    // image pixels, which match widget coordinates at a device pixel ratio of 1.
    return view.grab().toImage().pixelColor(view.tileRect(position).topLeft() + offset);
}

// ---- grid layout and paging ----

void tst_KTPictureView::layout_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<QRect>("lastTile");

    // Tiles of 186 x 137 stand 9 pixels apart and 9 from the border, so one step is 195 x 146. A
    // width of 1000 gives (1000 - 9) / 195 = 5 columns and a height of 600 gives (600 - 9) / 146 =
    // 4 rows. The last tile then starts at 9 + 4 x 195 = 789 and 9 + 3 x 146 = 447.
    QTest::newRow("1000 x 600 holds 5 x 4") << QSize(1000, 600) << 4 << 5 << QRect(789, 447, 186, 137);
    QTest::newRow("the minimum holds one tile") << QSize(204, 155) << 1 << 1 << QRect(9, 9, 186, 137);
    // A second column needs 9 + 2 x 195 = 399 pixels.
    QTest::newRow("one pixel short of a second column") << QSize(398, 155) << 1 << 1 << QRect(9, 9, 186, 137);
    QTest::newRow("too narrow for any tile") << QSize(203, 600) << 4 << 0 << QRect();
}

void tst_KTPictureView::layout()
{
    QFETCH(QSize, size);
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(QRect, lastTile);

    KTPictureView view;
    QCOMPARE(view.minimumSizeHint(), QSize(204, 155));
    view.resize(size);
    view.show();
    // The window system may apply the size later, so the grid is examined only once the size is
    // there.
    QTRY_COMPARE(view.size(), size);
    QCOMPARE(view.rows(), rows);
    QCOMPARE(view.cols(), cols);
    // With no column the position becomes -1, for which an empty rectangle is expected.
    QCOMPARE(view.tileRect(rows * cols - 1), lastTile);

    // Without a column no page can be shown, however many pictures there are.
    view.addPictures(colourList(QStringLiteral("layout"), 3));
    QCOMPARE(view.curPage(), cols == 0 ? -1 : 0);
}

void tst_KTPictureView::pagingSignals()
{
    KTPictureView view;
    view.resize(1000, 600);
    view.show();
    // Both signals write to one list, because their order matters too: the page is announced
    // before the page count. Two separate spies would not show that.
    QStringList order;
    connect(&view, &KTPictureView::curPageChanged, this,
            [&order](int page) { order << QStringLiteral("page %1").arg(page); });
    connect(&view, &KTPictureView::pageCountChanged, this,
            [&order](int count) { order << QStringLiteral("count %1").arg(count); });

    const QStringList pictures = colourList(QStringLiteral("paging"), 45);
    view.addPictures(pictures);
    QCOMPARE(order, QStringList({QStringLiteral("page 0"), QStringLiteral("count 3")}));

    // The last page holds the five left over: tile 4 is the 45th picture,
    // tile 5 holds nothing.
    view.setCurPage(2);
    QSignalSpy clicked(&view, &KTPictureView::mouseClicked);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, view.tileRect(4).center());
    // Tile 5 of page 2 would be picture 45, one past the end. Clicking it gives no signal and
    // leaves the selection alone.
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, view.tileRect(5).center());
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(clicked.at(0).at(0).toString(), pictures.at(44));
    QCOMPARE(view.selectedPictures(), QStringList{pictures.at(44)});
}

void tst_KTPictureView::setCurPage_data()
{
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("shown");
    QTest::addColumn<bool>("signalled");

    // 45 pictures at 20 a page make pages 0 to 2, and -1 is the value for no page.
    QTest::newRow("beyond the last page shows the last") << 99 << 2 << true;
    QTest::newRow("below -1 shows no page") << -5 << -1 << true;
    QTest::newRow("the page shown changes nothing") << 0 << 0 << false;
    QTest::newRow("a page in range") << 1 << 1 << true;
}

void tst_KTPictureView::setCurPage()
{
    QFETCH(int, requested);
    QFETCH(int, shown);
    QFETCH(bool, signalled);

    auto view = shownView(QSize(1000, 600), colourList(QStringLiteral("paging"), 45));
    // Something has to be selected first, or the check that a page change clears the selection
    // would prove nothing.
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, view->tileRect(1).center());
    QCOMPARE(view->selection(), QList<int>{1});

    // The spy is attached after the set-up, so the change to page 0 made by adding pictures is not
    // counted.
    QSignalSpy changed(view.get(), &KTPictureView::curPageChanged);
    view->setCurPage(requested);
    QCOMPARE(view->curPage(), shown);
    QCOMPARE(changed.size(), signalled ? 1 : 0);
    if (signalled) {
        QCOMPARE(changed.at(0).at(0).toInt(), shown);
        // The selection belongs to the page it was made on.
        QVERIFY(view->selection().isEmpty());
    }
}

void tst_KTPictureView::listChanges_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QStringList>("emitted");
    QTest::addColumn<int>("curPage");

    const QStringList none;
    // With 20 pictures a page, 21 and 26 both make two pages, so nothing is announced. In the next
    // row 20 become 21 and open a second page.
    QTest::newRow("additions within the page count emit nothing") << 21 << 0 << 5 << 0 << none << 0;
    QTest::newRow("an addition that opens a page") << 20 << 0 << 1 << 0 << QStringList{"count 2"} << 0;
    // The 21st picture is alone on page 1. Once it goes, 20 remain on one page, and the view moves
    // to page 0 before it announces the new count.
    QTest::newRow("removal that closes the shown page moves back")
        << 21 << 1 << 0 << 1 << QStringList{"page 0", "count 1"} << 0;
    QTest::newRow("removal of every picture shows no page")
        << 3 << 0 << 0 << 3 << QStringList{"page -1", "count 0"} << -1;
    QTest::newRow("removal within the page count") << 30 << 1 << 0 << 2 << none << 1;
}

void tst_KTPictureView::listChanges()
{
    QFETCH(int, before);
    QFETCH(int, page);
    QFETCH(int, added);
    QFETCH(int, removed);
    QFETCH(QStringList, emitted);
    QFETCH(int, curPage);

    const QStringList all = colourList(QStringLiteral("paging"), before + added);
    auto view = shownView(QSize(1000, 600), all.mid(0, before));
    view->setCurPage(page);
    // Gives the removal a selection to clear. In the row with 30 pictures tile 0 of page 1 is
    // picture 20 while 28 and 29 are removed, so the selection is expected to go even though the
    // selected picture stays.
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, view->tileRect(0).center());

    QStringList order;
    // Connected after the view has its pictures and page, so the list holds only what the change
    // itself emits.
    connect(view.get(), &KTPictureView::curPageChanged, this,
            [&order](int p) { order << QStringLiteral("page %1").arg(p); });
    connect(view.get(), &KTPictureView::pageCountChanged, this,
            [&order](int count) { order << QStringLiteral("count %1").arg(count); });
    if (added > 0)
        view->addPictures(all.mid(before));
    if (removed > 0) {
        // The pictures are taken from the end of the list, so those that remain are its first
        // before - removed entries.
        view->removePictures(all.mid(before - removed, removed));
        QVERIFY(view->selection().isEmpty());
        QCOMPARE(view->pictures(), all.mid(0, before - removed));
    }
    QCOMPARE(order, emitted);
    QCOMPARE(view->curPage(), curPage);
}

// ---- mouse, menu and tooltip ----

void tst_KTPictureView::clickSelection_data()
{
    // Presses on tile positions, "c" for Ctrl held, "-" outside every tile.
    QTest::addColumn<QString>("presses");
    QTest::addColumn<QList<int>>("selection");

    QTest::newRow("a plain click selects only that tile") << "2 0 3" << QList<int>{3};
    QTest::newRow("ctrl+click adds in the order clicked") << "4 c1 c3" << QList<int>{4, 1, 3};
    QTest::newRow("ctrl+click on a selected tile removes it") << "4 c1 c4" << QList<int>{1};
    QTest::newRow("a plain click after ctrl starts over") << "4 c1 2" << QList<int>{2};
    QTest::newRow("a press outside every tile keeps it") << "4 c1 -" << QList<int>{4, 1};
}

void tst_KTPictureView::clickSelection()
{
    QFETCH(QString, presses);
    QFETCH(QList<int>, selection);

    // Page 1 so that a position is not mistaken for an index into the list.
    const QStringList pictures = colourList(QStringLiteral("paging"), 45);
    auto view = shownView(QSize(1000, 600), pictures);
    view->setCurPage(1);
    QSignalSpy clicked(view.get(), &KTPictureView::mouseClicked);
    int tilePresses = 0;
    for (const QString &press : presses.split(QLatin1Char(' '))) {
        const bool ctrl = press.startsWith(QLatin1Char('c'));
        // The point (3, 3) lies in the 9 pixel border. For a press such as "c3" the first
        // character is cut off and the position is 3.
        const QPoint at = press == QLatin1String("-") ? QPoint(3, 3)
                                                       : view->tileRect(press.mid(ctrl ? 1 : 0).toInt()).center();
        QTest::mouseClick(view.get(), Qt::LeftButton, ctrl ? Qt::ControlModifier : Qt::NoModifier, at);
        if (press != QLatin1String("-")) {
            ++tilePresses;
            // Page 1 starts at picture 20, so position 3 is picture 23. The signal is expected for
            // each press on a tile, also for the ctrl+click that removes one.
            QCOMPARE(clicked.last().at(0).toString(), pictures.at(20 + press.mid(ctrl ? 1 : 0).toInt()));
        }
    }
    QCOMPARE(clicked.size(), tilePresses);
    QCOMPARE(view->selection(), selection);
    // The paths are expected in the order of the clicks, not in the order of the list.
    QStringList expected;
    for (int position : selection)
        expected << pictures.at(20 + position);
    QCOMPARE(view->selectedPictures(), expected);
}

void tst_KTPictureView::rubberBand_data()
{
    QTest::addColumn<QPoint>("from"); // in the gap left of tile 6
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<QList<int>>("selection");

    // 1000 x 600: tile 6 spans (204, 155) to (389, 291), tile 12 starts at (399, 301).
    QTest::newRow("a band over four tiles replaces the selection")
        << QPoint(200, 150) << QPoint(420, 320) << false << QList<int>{6, 7, 11, 12};
    // This band starts on tile 12 itself instead of in a gap, and the result is still the same
    // four in ascending order.
    QTest::newRow("a band drawn backwards") << QPoint(420, 320) << QPoint(200, 150) << false
                                            << QList<int>{6, 7, 11, 12};
    QTest::newRow("with ctrl the band adds to it") << QPoint(200, 150) << QPoint(300, 200) << true
                                                   << QList<int>{0, 6};
    // The band runs straight down at x 196, between the first column, which ends at 194, and the
    // second, which starts at 204.
    QTest::newRow("a band within the gaps keeps it") << QPoint(196, 150) << QPoint(196, 450) << false
                                                     << QList<int>{0};
}

void tst_KTPictureView::rubberBand()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(bool, ctrl);
    QFETCH(QList<int>, selection);

    auto view = shownView(QSize(1000, 600), colourList(QStringLiteral("paging"), 20));
    // Tile 0 lies outside all the bands, so its presence at the end tells whether a band replaced
    // the selection, added to it or left it.
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, view->tileRect(0).center());
    const Qt::KeyboardModifiers modifiers = ctrl ? Qt::ControlModifier : Qt::NoModifier;
    sendMouse(view.get(), QEvent::MouseButtonPress, from, Qt::LeftButton, modifiers);
    // Closer than the drag distance nothing happens yet.
    sendMouse(view.get(), QEvent::MouseMove, from + QPoint(1, 0), Qt::LeftButton, modifiers);
    sendMouse(view.get(), QEvent::MouseMove, to, Qt::LeftButton, modifiers);
    sendMouse(view.get(), QEvent::MouseButtonRelease, to, Qt::LeftButton, modifiers);
    QCOMPARE(view->selection(), selection);

    // Moves with no button down select nothing.
    sendMouse(view.get(), QEvent::MouseMove, QPoint(990, 590), Qt::NoButton);
    // The point near the far corner would have drawn in many more tiles if the band had gone on
    // after the release.
    QCOMPARE(view->selection(), selection);
}

void tst_KTPictureView::contextMenu()
{
    const QStringList pictures = colourList(QStringLiteral("paging"), 20);
    auto view = shownView(QSize(1000, 600), pictures);
    auto *menu = view->findChild<QMenu *>();
    QVERIFY(menu != nullptr);

    // A right release with nothing selected (the press was in a gap).
    sendMouse(view.get(), QEvent::MouseButtonPress, QPoint(3, 3), Qt::RightButton);
    sendMouse(view.get(), QEvent::MouseButtonRelease, QPoint(3, 3), Qt::RightButton);
    QVERIFY(!menu->isVisible());

    // Nothing was selected until now, so this also shows that a right press on a tile selects it;
    // the menu would stay away otherwise.
    sendMouse(view.get(), QEvent::MouseButtonPress, view->tileRect(2).center(), Qt::RightButton);
    sendMouse(view.get(), QEvent::MouseButtonRelease, view->tileRect(2).center(), Qt::RightButton);
    QTRY_VERIFY(menu->isVisible());
    // The open popup is no longer needed, as the actions are triggered directly.
    menu->hide();

    const QList<QAction *> actions = menu->actions();
    QCOMPARE(actions.size(), 4);
    // The separator counts as an action, so the entries after it are numbers 2 and 3.
    QVERIFY(actions.at(1)->isSeparator());
    QCOMPARE(actions.at(0)->text(), LanguageTable::text(1165));
    QCOMPARE(actions.at(2)->text(), LanguageTable::text(1141));
    QCOMPARE(actions.at(3)->text(), LanguageTable::text(1164));

    // For deleting and copying, the view is checked for one signal each; the files themselves are
    // not looked at.
    QSignalSpy deleteAsked(view.get(), &KTPictureView::ActionDelFileTrigger);
    QSignalSpy copyAsked(view.get(), &KTPictureView::ActionCopyFileTrigger);
    actions.at(2)->trigger();
    actions.at(3)->trigger();
    QCOMPARE(deleteAsked.size(), 1);
    QCOMPARE(copyAsked.size(), 1);

    // Show in folder goes to the desktop's file manager; without one here the
    // folder of the first selected file is opened.
    QList<QUrl> opened;
    setFolderOpener([&opened](const QUrl &folder) { opened << folder; });
    actions.at(0)->trigger();
    QTRY_COMPARE(opened.size(), 1);
    QCOMPARE(opened.first().toLocalFile(), QFileInfo(pictures.at(2)).absolutePath());
    // The opener holds a reference to the local list, so it has to be taken out before the test
    // returns.
    setFolderOpener(FolderOpener());
}

void tst_KTPictureView::doubleClickAndTooltip()
{
    const QStringList pictures = colourList(QStringLiteral("paging"), 20);
    auto view = shownView(QSize(1000, 600), pictures);

    QSignalSpy opened(view.get(), &KTPictureView::mouseDoubleClicked);
    QTest::mouseDClick(view.get(), Qt::LeftButton, Qt::NoModifier, view->tileRect(7).center());
    // A double click in the border is expected to report nothing, so the count stays at one.
    QTest::mouseDClick(view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.at(0).at(0).toString(), pictures.at(7));

    const QPoint at = view->tileRect(7).center();
    // The event is sent directly, which spares the test the delay before a tooltip appears.
    QHelpEvent help(QEvent::ToolTip, at, view->mapToGlobal(at));
    QApplication::sendEvent(view.get(), &help);
    QTRY_VERIFY(QToolTip::isVisible());
    // QToolTip::text() is empty when no tip is shown, so an empty expected text would make the
    // next comparison meaningless.
    QVERIFY(!fileToolTip(pictures.at(7)).isEmpty());
    QCOMPARE(QToolTip::text(), fileToolTip(pictures.at(7)));
    QToolTip::hideText();
}

// ---- tiles ----

void tst_KTPictureView::tilesDrawn_data()
{
    // Files by name (made in the test), what each tile shows: a colour name,
    // "cover" (the common cover) or "empty"; records get the play button.
    QTest::addColumn<int>("recordsMode");
    // Both strings are split at spaces and matched by position: the second look belongs to the
    // second file.
    QTest::addColumn<QString>("files");
    QTest::addColumn<QString>("looks");

    QTest::newRow("pictures, one of them unreadable")
        << 0 << "red.jpg broken.jpg blue.png big.jpg" << "red empty blue green";
    // A JPG beside a recording does not count as its picture, so that tile gets the common cover.
    // A PNG that is there but cannot be read leaves the tile empty and does not fall back to the
    // cover.
    QTest::newRow("records: companion, none, a jpg only, a broken companion")
        << 1 << "withpng.rf bare.rf withjpg.rf badpng.rf" << "green cover cover empty";
}

void tst_KTPictureView::tilesDrawn()
{
    QFETCH(int, recordsMode);
    QFETCH(QString, files);
    QFETCH(QString, looks);

    QTemporaryDir dir;
    const QMap<QString, QColor> colours{{"red", Qt::red}, {"green", Qt::green}, {"blue", Qt::blue}};
    writeSolid(dir.filePath("red.jpg"), QSize(640, 480), Qt::red);
    writeSolid(dir.filePath("blue.png"), QSize(300, 200), Qt::blue);
    writeSolid(dir.filePath("big.jpg"), QSize(2560, 1440), Qt::green);
    QFile broken(dir.filePath("broken.jpg"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    // One byte repeated is no image data, whatever the name says, so decoding fails.
    broken.write(QByteArray(4096, '\x5a'));
    broken.close();
    for (const QString record : {"withpng.rf", "bare.rf", "withjpg.rf", "badpng.rf"}) {
        QFile file(dir.filePath(record));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("ALKTFile");
    }
    // The flag picks the companion's kind, false for PNG and true for JPG, and the format is named
    // to match it.
    writeSolid(companionPicturePath(dir.filePath("withpng.rf"), false), QSize(320, 180), Qt::green, "PNG");
    writeSolid(companionPicturePath(dir.filePath("withjpg.rf"), true), QSize(320, 180), Qt::red, "JPG");
    QFile::copy(dir.filePath("broken.jpg"), companionPicturePath(dir.filePath("badpng.rf"), false));

    QStringList paths;
    for (const QString &name : files.split(QLatin1Char(' ')))
        paths << dir.filePath(name);
    auto view = shownView(QSize(1000, 600), paths, recordsMode);
    QSignalSpy loaded(view.get(), &KTPictureView::pageLoaded);
    QTRY_COMPARE(view->pendingTileCount(), 0);
    // A file that cannot be read must not hold up the page: pageLoaded comes once, and the failed
    // tile counts as settled like the others.
    QCOMPARE(loaded.size(), 1);
    QCOMPARE(view->settledTileCount(), paths.size());

    // Scaled to the tile's size without keeping the proportions, so that a pixel here can be
    // compared with the same pixel of the drawn tile.
    const QImage cover = QImage(skinImagePath(QStringLiteral("file/video_comm_cover")))
                             .scaled(186, 137, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QVERIFY(!cover.isNull());
    // One grab serves all tiles, so they are judged from the same painting.
    const QImage shot = view->grab().toImage();
    const QColor background = view->palette().window().color();
    const QStringList expected = looks.split(QLatin1Char(' '));
    for (int i = 0; i < expected.size(); ++i) {
        const QRect tile = view->tileRect(i);
        // A point of the tile away from the play button and below a
        // recording's caption, and the button's middle.
        const QPoint edge(14, 60);
        const QColor atEdge = shot.pixelColor(tile.topLeft() + edge);
        const QColor atMiddle = shot.pixelColor(tile.center());
        const QString &look = expected.at(i);
        const QColor wanted = look == QLatin1String("empty")   ? background
                              : look == QLatin1String("cover") ? cover.pixelColor(edge)
                                                               : colours.value(look);
        QVERIFY2(near(atEdge, wanted), qPrintable(QStringLiteral("tile %1 %2: %3, not %4")
                                                      .arg(i).arg(look, describe(atEdge), describe(wanted))));
        // The play button's triangle is white; there is none on an empty tile.
        const QColor middle = look == QLatin1String("empty") ? background
                              : recordsMode != 0             ? QColor(Qt::white)
                                                             : wanted;
        QVERIFY2(near(atMiddle, middle), qPrintable(QStringLiteral("middle of tile %1: %2, not %3")
                                                         .arg(i).arg(describe(atMiddle), describe(middle))));
    }
}

void tst_KTPictureView::recordTilesCarryTheirName_data()
{
    QTest::addColumn<int>("recordsMode");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("caption");
    // The first two fields of the name are dropped and the last is read as date and time, so
    // 20240305140708 becomes 2024-03-05 14:07:08. What lies between is the name, which may itself
    // contain underscores, as in the next row.
    QTest::newRow("a recording made here") << 1 << "12_1_Gate_20240305140708.rf" << "Gate 2024-03-05 14:07:08";
    QTest::newRow("a channel name with an underscore")
        << 1 << "12_1_Dock_West_20240305140708.rf" << "Dock_West 2024-03-05 14:07:08";
    // A name without these fields is shown whole, less its extension.
    QTest::newRow("a recording named elsewhere") << 1 << "clip.rf" << "clip";
    QTest::newRow("pictures carry none") << 0 << "12_0_Gate_20240305140708.png" << "";
}

void tst_KTPictureView::recordTilesCarryTheirName()
{
    QFETCH(int, recordsMode);
    QFETCH(QString, file);
    QFETCH(QString, caption);
    QTemporaryDir dir;
    const QString path = dir.filePath(file);
    if (recordsMode != 0) {
        QFile record(path);
        QVERIFY(record.open(QIODevice::WriteOnly));
        // There is no companion picture, so the caption is checked on a tile that shows the common
        // cover.
        record.write("ALKTFile");
    } else {
        writeSolid(path, QSize(320, 180), Qt::green, "PNG");
    }
    auto view = shownView(QSize(1000, 600), {path}, recordsMode);
    QTRY_COMPARE(view->pendingTileCount(), 0);
    QCOMPARE(view->tileCaption(0), caption);
    // There is one picture, so position 1 is past the end and has no caption.
    QCOMPARE(view->tileCaption(1), QString());
    // The caption's dark band lies across the tile's top; a picture keeps its
    // own colour there.
    const QImage shot = view->grab().toImage();
    // This point is close to the corner, where the band shows and no letter is expected. The value
    // is the brightest channel: 255 for the green picture, and under 110 on the dark band. The
    // equality tests both directions at once.
    const QColor head = shot.pixelColor(view->tileRect(0).topLeft() + QPoint(1, 2));
    QVERIFY2((head.value() < 110) == !caption.isEmpty(), qPrintable(describe(head)));
}

void tst_KTPictureView::eachFileReadOnce()
{
    QStringList pictures = colourList(QStringLiteral("once"), 6);
    // The missing file stands between good ones, so the files after it show that a failed read
    // does not stop the rest.
    pictures.insert(2, m_dir.filePath(QStringLiteral("missing.png")));
    KTPictureView view;
    QMutex lock;
    QMap<QString, int> reads;
    // The decoder runs on the loader's threads, so the counting needs the lock.
    view.thumbnailLoader()->setDecoder([&](const QString &path, const QSize &size) {
        QMutexLocker locker(&lock);
        ++reads[path];
        return ThumbnailLoader::readScaledImage(path, size);
    });
    view.resize(1000, 600);
    view.addPictures(colourList(QStringLiteral("page0"), 20));
    // These follow the 20 pictures of page 0 and so make up page 1.
    view.addPictures(pictures);
    view.show();
    // Before the first paint: page 0 is never read.
    view.setCurPage(1);
    QTRY_COMPARE(view.pendingTileCount(), 0);
    // Repaints reuse the tiles; the file that did not load is not asked again.
    for (int i = 0; i < 3; ++i) {
        view.grab();
        // The repaint happens at once, and the event loop then gets the chance to bring in any
        // read it might have caused.
        view.repaint();
        QCoreApplication::processEvents();
    }
    QMutexLocker locker(&lock);
    // Seven different paths, six pictures and the missing file, mean that nothing of page 0 was
    // read. The loop then checks for one read each.
    QCOMPARE(reads.keys().size(), pictures.size());
    for (const QString &path : pictures)
        QCOMPARE(reads.value(path), 1);
}

void tst_KTPictureView::tilesArriveWhileTheWindowIsFree()
{
    const QStringList pictures = colourList(QStringLiteral("async"), 8);
    GatedDecoder gate;
    KTPictureView view;
    // Declared after the view and so run before its destructor: if a check fails and the test
    // returns early, the threads at the gate are let go and the loader can shut down.
    const auto open = qScopeGuard([&gate] { gate.pass.release(1000); });
    // With two threads the count of starts stops at 2 while the gate is shut, which gives the test
    // a fixed point to wait for.
    view.thumbnailLoader()->setThreadCount(2);
    view.thumbnailLoader()->setDecoder(gate.decoder());
    view.resize(1000, 600);
    view.addPictures(pictures);
    view.show();

    // The loader holds two files; the window paints and answers meanwhile,
    // with every tile empty.
    QTRY_COMPARE(gate.begun.available(), 2);
    const QColor background = view.palette().window().color();
    QCOMPARE(tileColour(view, 0, QPoint(40, 40)), background);
    QCOMPARE(view.settledTileCount(), 0);

    // Each tile is drawn as its image comes: one of the two first tiles now.
    gate.pass.release(1);
    QTRY_COMPARE(view.settledTileCount(), 1);
    // Either thread may get the single permit, so the test asks that exactly one of the two tiles
    // is drawn and not which.
    const bool firstDrawn = near(tileColour(view, 0, QPoint(40, 40)), listColour(0));
    const bool secondDrawn = near(tileColour(view, 1, QPoint(40, 40)), listColour(1));
    QVERIFY(firstDrawn != secondDrawn);
    QCOMPARE(tileColour(view, 2, QPoint(40, 40)), background);
    QCOMPARE(view.pendingTileCount(), pictures.size() - 1);

    // Enough for the seven reads still to come.
    gate.pass.release(1000);
    QTRY_COMPARE(view.pendingTileCount(), 0);
    for (int i = 0; i < pictures.size(); ++i)
        QVERIFY(near(tileColour(view, i, QPoint(40, 40)), listColour(i)));
}

void tst_KTPictureView::staleLoadsDropped_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("another page") << "page";
    QTest::newRow("a picture removed") << "removal";
}

void tst_KTPictureView::staleLoadsDropped()
{
    QFETCH(QString, change);

    const QStringList pictures = colourList(QStringLiteral("stale"), 40);
    GatedDecoder gate;
    KTPictureView view;
    const auto open = qScopeGuard([&gate] { gate.pass.release(1000); });
    // A single thread reads the files one after another, so the order in which they were asked for
    // can be compared exactly.
    view.thumbnailLoader()->setThreadCount(1);
    view.thumbnailLoader()->setDecoder(gate.decoder());
    view.resize(1000, 600);
    view.addPictures(pictures);
    view.show();

    // The first tile of page 0 is being read when the page changes under it.
    QTRY_COMPARE(gate.begun.available(), 1);
    QCOMPARE(gate.askedSoFar(), QStringList{pictures.at(0)});
    // Hidden, the view does not paint, so the late result comes in before
    // anything of the new page is asked for.
    view.hide();
    int firstShown = 0;
    if (change == QLatin1String("page")) {
        view.setCurPage(1);
        // The change moves another picture to tile 0: picture 20 on page 1, or picture 1 when the
        // first is removed and the others move up.
        firstShown = 20;
    } else {
        view.removePictures({pictures.at(0)});
        firstShown = 1;
    }
    QSignalSpy delivered(view.thumbnailLoader(), &ThumbnailLoader::thumbnailLoaded);
    gate.pass.release(1000);
    // One delivery means that the read under way did finish, while those waiting behind it for the
    // old page were given up.
    QTRY_COMPARE(delivered.size(), 1);
    // The late image came in but settled no tile.
    QCOMPARE(view.settledTileCount(), 0);
    view.show();
    QTRY_COMPARE(view.pendingTileCount(), 0);

    // Tile 0 shows the picture now at that place, not the late one.
    for (int i = 0; i < 20; ++i) {
        // A late image drawn by mistake would show hue 0, while the right one has hue 220 after
        // the page change and 47 after the removal.
        const QColor colour = tileColour(view, i, QPoint(40, 40));
        QVERIFY2(near(colour, listColour(firstShown + i)),
                 qPrintable(QStringLiteral("tile %1: %2").arg(i).arg(describe(colour))));
    }
    // Nothing more of the page that went was read.
    const QStringList asked = gate.askedSoFar();
    if (change == QLatin1String("page")) {
        // The abandoned read and the 20 tiles of the page now shown make 21. After the removal,
        // picture 20 moves up to fill the last tile, so pictures 1 to 20 are asked for.
        QCOMPARE(asked.size(), 21);
        QCOMPARE(asked.mid(1), pictures.mid(20, 20));
    } else {
        QCOMPARE(asked.size(), 21);
        QCOMPARE(asked.mid(1), pictures.mid(1, 20));
    }
}

void tst_KTPictureView::deletedWhileLoading()
{
    const QStringList pictures = colourList(QStringLiteral("stale"), 20);
    GatedDecoder gate;
    // Held by a plain pointer because the deletion is itself the step under test. The gate is a
    // local and outlives it.
    auto *view = new ReleasingView(&gate.pass);
    view->thumbnailLoader()->setThreadCount(1);
    view->thumbnailLoader()->setDecoder(gate.decoder());
    view->resize(1000, 600);
    view->addPictures(pictures);
    view->show();
    QTRY_COMPARE(gate.begun.available(), 1);

    // The read under way ends while the view goes; its late result must reach
    // nobody (a sanitizer build sees any use of the freed view or loader).
    delete view;
    // Delivers whatever the threads posted before they ended. There is nothing to compare: the
    // test passes if no event reaches the deleted objects.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// ---- picture window ----

void tst_KTPictureView::pictureWindowChooser()
{
    Widget_Menu_OpenPicture window(nullptr, nullptr);
    auto *chooser = window.findChild<KtFileComboBox *>(QStringLiteral("m_pSelectPicture"));
    QVERIFY(chooser != nullptr);
    QCOMPARE(chooser->fileMode(), 1);
    QCOMPARE(chooser->filter(), QStringLiteral("*.jpg *.png *.bmp *.tiff "));
    QCOMPARE(chooser->path(), m_dir.path());
    // The folder is set from the settings, but its pictures are not listed of their own accord.
    QCOMPARE(chooser->count(), 0);

    // A file chosen in the chooser's dialog becomes its first entry and shows.
    const QString path = m_dir.filePath(QStringLiteral("chosen.png"));
    writeSolid(path, QSize(80, 60), Qt::yellow);
    chooser->insertItem(0, path);
    chooser->setCurrentIndex(0);
    auto *area = window.findChild<QLabel *>(QStringLiteral("showPictureLabel"));
    QVERIFY(!area->pixmap(Qt::ReturnByValue).isNull());
    // The 80 x 60 picture is enlarged to 800 x 600, so this is its middle.
    QCOMPARE(area->pixmap(Qt::ReturnByValue).toImage().pixelColor(400, 300), QColor(Qt::yellow));
}

void tst_KTPictureView::pictureWindowShows_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("shown");
    // The extension decides whether a file becomes an entry, and decoding decides whether it is
    // shown; the broken PNG is the row where the two differ.
    QTest::addColumn<int>("entries");

    QTest::newRow("upper-case extension") << "photo.JPG" << true << 1;
    QTest::newRow("bitmap") << "photo.bmp" << true << 1;
    QTest::newRow("no dot at all") << "photo" << false << 0;
    QTest::newRow("not a picture extension") << "photo.gif" << false << 0;
    QTest::newRow("a picture extension that does not load") << "broken.png" << false << 1;
}

void tst_KTPictureView::pictureWindowShows()
{
    QFETCH(QString, name);
    QFETCH(bool, shown);
    QFETCH(int, entries);

    // A 1600 x 900 picture, red on the left half and blue on the right: its
    // stretch to 800 x 600 puts the seam in the middle and fills the height.
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (name.startsWith(QLatin1String("broken"))) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(1000, '\x11'));
    } else {
        QImage image(1600, 900, QImage::Format_RGB32);
        image.fill(Qt::red);
        // Fills pixels 800 to 1599 of each line with blue. In this format a pixel is one 32-bit
        // value, so the line can be written as QRgb.
        for (int y = 0; y < 900; ++y)
            std::fill_n(reinterpret_cast<QRgb *>(image.scanLine(y)) + 800, 800, qRgb(0, 0, 255));
        // The file without a dot holds a real bitmap and the one named .gif holds PNG data, as Qt
        // does not write GIF. Both could be decoded, so it is the name alone that gets them
        // refused.
        const char *format = name.endsWith(QLatin1String(".bmp")) || !name.contains(QLatin1Char('.')) ? "BMP"
                             : name.endsWith(QLatin1String(".gif"))                                 ? "PNG"
                                                                                                    : "JPG";
        QVERIFY(image.save(path, format));
    }

    Widget_Menu_OpenPicture window(nullptr, nullptr);
    window.showPicture(path);
    auto *chooser = window.findChild<KtFileComboBox *>(QStringLiteral("m_pSelectPicture"));
    auto *area = window.findChild<QLabel *>(QStringLiteral("showPictureLabel"));
    QCOMPARE(chooser->count(), entries);
    // The chooser moves to the file's folder even when the file itself is refused.
    QCOMPARE(chooser->path(), dir.path());
    const bool hasPicture = !area->pixmap(Qt::ReturnByValue).isNull();
    QCOMPARE(hasPicture, shown);
    if (!shown)
        return;
    QCOMPARE(window.currentFile(), path);
    const QImage picture = area->pixmap(Qt::ReturnByValue).toImage();
    QCOMPARE(picture.size(), QSize(800, 600));
    // The points lie ten pixels either side of the seam at x 400 and close to the top and bottom
    // edges. With the proportions kept the picture would be 800 x 450 and leave 75 pixels free
    // above and below. The wider tolerance allows for JPEG blur near the seam.
    QVERIFY(near(picture.pixelColor(390, 2), Qt::red, 40));
    QVERIFY(near(picture.pixelColor(410, 597), Qt::blue, 40));
}

void tst_KTPictureView::pictureWindowSecondPicture()
{
    const QString first = m_dir.filePath(QStringLiteral("first.png"));
    const QString second = m_dir.filePath(QStringLiteral("sub/second.png"));
    // Saving an image does not create folders, so this has to come before the second picture is
    // written.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("sub")));
    writeSolid(first, QSize(40, 30), Qt::red);
    writeSolid(second, QSize(40, 30), Qt::blue);

    Widget_Menu_OpenPicture window(nullptr, nullptr);
    window.showPicture(first);
    window.showPicture(second);
    auto *chooser = window.findChild<KtFileComboBox *>(QStringLiteral("m_pSelectPicture"));
    // The second picture takes the place of the first in the chooser instead of joining it, and
    // the folder follows to the subfolder.
    QCOMPARE(chooser->count(), 1);
    QCOMPARE(chooser->itemText(0), second);
    QCOMPARE(chooser->path(), m_dir.filePath(QStringLiteral("sub")));
    auto *area = window.findChild<QLabel *>(QStringLiteral("showPictureLabel"));
    QCOMPARE(area->pixmap(Qt::ReturnByValue).toImage().pixelColor(10, 10), QColor(Qt::blue));
}

// The test class is declared in a source file and not in a header, so its moc output has to be
// included below it.
QTEST_MAIN(tst_KTPictureView)

#include "tst_ktpictureview.moc"
