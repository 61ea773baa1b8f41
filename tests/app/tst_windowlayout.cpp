// The window layout kept between runs, without a window: the file's arrays as
// the layout file lays them out, where a floating window comes back, which
// cells are kept, what the live view accepts from the file, and which folder
// the shutdown may remove.
#include <QtTest>

#include "app/floatingwindowplacement.h"
#include "app/shutdowncleanup.h"
#include "app/windowlayout.h"
#include "preview/grid/ktvideoscreen.h"
#include "preview/ktpreview.h"
#include "storage/localconfig.h"

#include <QSettings>
#include <QTemporaryDir>

// The first four slots go through the layout file, the next ones through placement rectangles and
// the cell filter, then a real KTPreview is restored and saved, and the last ones deal with the
// face cache folder. Some slots leave things behind for those after them: the company and file
// names, deviceLoginMode, and folders under the home folder.
class tst_WindowLayout : public QObject
{
    Q_OBJECT
private slots:
    void handWrittenFileReadsAsTheTablesSay();
    void saveThenRestoreGivesTheSameLayout();
    void savingReplacesTheWholeFile();
    void missingKeysReadAsFalseZeroAndEmpty();
    void restoredPlacement_data();
    void restoredPlacement();
    void droppedGeometry_data();
    void droppedGeometry();
    void keepViewableCells_data();
    void keepViewableCells();
    void liveViewIgnoresValuesOutOfRange_data();
    void liveViewIgnoresValuesOutOfRange();
    void liveViewWritesItsOwnState();
    void faceCacheFolderRule_data();
    void faceCacheFolderRule();
    void faceCacheRemovalTakesTheContents();
};

// Written by hand from the layout tables: one floating window with two live
// views (the second current), one of them with two cells.
static const char kHandWrittenLayout[] =
    "[window_status]\n"
    "1\\windowGeometry=@Rect(100 120 900 700)\n"
    "1\\isFullScreen=false\n"
    "1\\isCurWindow=true\n"
    "1\\isMainWindow=false\n"
    "1\\maxTabIndex=1\n"
    "1\\view_status\\1\\isCurView=false\n"
    "1\\view_status\\1\\viewType=1\n"
    "1\\view_status\\1\\order=0\n"
    "1\\view_status\\1\\mainview_status\\1\\isFullScreen=false\n"
    "1\\view_status\\1\\mainview_status\\1\\screenIndex=2\n"
    "1\\view_status\\1\\mainview_status\\1\\screenBeginIndex=0\n"
    "1\\view_status\\1\\mainview_status\\1\\isScreenEnlarge=0\n"
    "1\\view_status\\1\\mainview_status\\1\\autoSwitchInterval=0\n"
    "1\\view_status\\1\\mainview_status\\1\\autoSwitchIndependent=0\n"
    "1\\view_status\\1\\mainview_status\\1\\autoSwitchIsOn=0\n"
    "1\\view_status\\1\\mainview_status\\1\\stream_status\\1\\groupChannelID=4294967301\n"
    "1\\view_status\\1\\mainview_status\\1\\stream_status\\1\\videoIndex=0\n"
    "1\\view_status\\1\\mainview_status\\1\\stream_status\\1\\isCurSelected=1\n"
    "1\\view_status\\1\\mainview_status\\1\\stream_status\\1\\isSoundOn=0\n"
    "1\\view_status\\1\\mainview_status\\1\\stream_status\\2\\groupChannelID=7\n"
    "1\\view_status\\1\\mainview_status\\1\\stream_status\\2\\videoIndex=3\n"
    "1\\view_status\\1\\mainview_status\\1\\stream_status\\2\\isCurSelected=0\n"
    "1\\view_status\\1\\mainview_status\\1\\stream_status\\2\\isSoundOn=1\n"
    "1\\view_status\\1\\mainview_status\\1\\stream_status\\size=2\n"
    "1\\view_status\\1\\mainview_status\\size=1\n"
    "1\\view_status\\1\\Emap_status\\size=0\n"
    "1\\view_status\\2\\isCurView=true\n"
    "1\\view_status\\2\\viewType=1\n"
    "1\\view_status\\2\\order=1\n"
    "1\\view_status\\2\\mainview_status\\1\\screenIndex=1\n"
    "1\\view_status\\2\\mainview_status\\1\\stream_status\\size=0\n"
    "1\\view_status\\2\\mainview_status\\size=1\n"
    "1\\view_status\\2\\Emap_status\\size=0\n"
    "1\\view_status\\size=2\n"
    "size=1\n";

// Feeds the reader bytes that the program's own writer did not produce. A mistake made alike in
// saving and restoring would pass a round trip, but it fails here. The entries count from 1 in the
// file and from 0 in the lists, so view_status\2 is read as view_status.at(1).
void tst_WindowLayout::handWrittenFileReadsAsTheTablesSay()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("statusConfig.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kHandWrittenLayout);
    // Closed before QSettings opens the same path, so that the buffered text is on disk when it is
    // parsed.
    file.close();
    QSettings settings(path, QSettings::IniFormat);
    const QList<WindowLayout> windows = restoreWindowLayout(settings);
    QCOMPARE(windows.size(), 1);
    const WindowLayout &window = windows.first();
    QCOMPARE(window.windowGeometry, QRect(100, 120, 900, 700));
    QVERIFY(!window.isMainWindow);
    QVERIFY(window.isCurWindow);
    QCOMPARE(window.maxTabIndex, 1);
    QCOMPARE(window.view_status.size(), 2);
    QVERIFY(!window.view_status.at(0).isCurView);
    QVERIFY(window.view_status.at(1).isCurView);
    QCOMPARE(window.view_status.at(1).order, 1);
    // value(0) gives a default entry if the list came back empty, so a lost array shows as a
    // failed comparison below instead of an out-of-range access.
    const MainViewStatus &first = window.view_status.at(0).mainview_status.value(0);
    QCOMPARE(first.screenIndex, 2);
    QCOMPARE(first.stream_status.size(), 2);
    // 4294967301 is 2^32 + 5; read through a 32-bit integer it would come back as 5. The id has to
    // stay 64 bits wide all the way.
    QCOMPARE(first.stream_status.at(0).groupChannelID, Q_INT64_C(4294967301));
    QCOMPARE(first.stream_status.at(0).isCurSelected, 1);
    QCOMPARE(first.stream_status.at(1).videoIndex, 3);
    QCOMPARE(first.stream_status.at(1).isSoundOn, 1);
    QCOMPARE(window.view_status.at(1).mainview_status.value(0).screenIndex, 1);
}

// Two windows that differ in kind: a full-screen main window with one view and one playing cell,
// and a floating current window with two views and no cells. Most values are set away from false
// and zero, so that a field lost on the way to the file makes sameLayout() fail. The main window
// comes first; savingReplacesTheWholeFile() relies on that order.
static QList<WindowLayout> sampleLayout()
{
    WindowLayout main;
    main.windowGeometry = QRect(0, 0, 1920, 1080);
    main.isFullScreen = true;
    main.isMainWindow = true;
    main.maxTabIndex = 1;
    ViewLayout mainView;
    mainView.isCurView = true;
    MainViewStatus state;
    state.screenIndex = 4;
    state.screenBeginIndex = 9;
    state.isScreenEnlarge = 1;
    state.isFullScreen = true;
    // 9000000000 does not fit in 32 bits, so the round trip also covers wide channel ids.
    state.stream_status.append(StreamStatus{Q_INT64_C(9000000000), 2, 1, 1});
    mainView.mainview_status.append(state);
    main.view_status.append(mainView);

    WindowLayout floating;
    floating.windowGeometry = QRect(300, 200, 800, 600);
    floating.isCurWindow = true;
    floating.maxTabIndex = 1;
    ViewLayout a;
    a.order = 1;
    a.mainview_status.append(MainViewStatus());
    ViewLayout b;
    b.order = 2;
    b.isCurView = true;
    b.mainview_status.append(MainViewStatus());
    floating.view_status = {a, b};
    return {main, floating};
}

// Walks both layouts in step, window, view, view state and cell, and stops at the first
// difference. The list sizes are compared before the loop below them runs, which keeps at() in
// range for the second layout. A field added to these structures must be added here too, or its
// loss in the file goes unnoticed. The autoSwitch values are not compared.
static bool sameLayout(const QList<WindowLayout> &x, const QList<WindowLayout> &y)
{
    if (x.size() != y.size())
        return false;
    for (int w = 0; w < x.size(); ++w) {
        const WindowLayout &a = x.at(w);
        const WindowLayout &b = y.at(w);
        if (a.windowGeometry != b.windowGeometry || a.isFullScreen != b.isFullScreen
            || a.isCurWindow != b.isCurWindow || a.isMainWindow != b.isMainWindow
            || a.maxTabIndex != b.maxTabIndex || a.view_status.size() != b.view_status.size())
            return false;
        for (int v = 0; v < a.view_status.size(); ++v) {
            const ViewLayout &p = a.view_status.at(v);
            const ViewLayout &q = b.view_status.at(v);
            if (p.isCurView != q.isCurView || p.viewType != q.viewType || p.order != q.order
                || p.mainview_status.size() != q.mainview_status.size())
                return false;
            for (int m = 0; m < p.mainview_status.size(); ++m) {
                const MainViewStatus &s = p.mainview_status.at(m);
                const MainViewStatus &t = q.mainview_status.at(m);
                if (s.isFullScreen != t.isFullScreen || s.screenIndex != t.screenIndex
                    || s.screenBeginIndex != t.screenBeginIndex || s.isScreenEnlarge != t.isScreenEnlarge
                    || s.stream_status.size() != t.stream_status.size())
                    return false;
                for (int c = 0; c < s.stream_status.size(); ++c) {
                    const StreamStatus &e = s.stream_status.at(c);
                    const StreamStatus &f = t.stream_status.at(c);
                    if (e.groupChannelID != f.groupChannelID || e.videoIndex != f.videoIndex
                        || e.isCurSelected != f.isCurSelected || e.isSoundOn != f.isSoundOn)
                        return false;
                }
            }
        }
    }
    return true;
}

// Uses the overloads without a QSettings argument, which have to find the file by themselves from
// the two names set here.
void tst_WindowLayout::saveThenRestoreGivesTheSameLayout()
{
    // Both functions return references, so the assignments change the names for the whole process
    // and must come before the first save. The slash in the second name makes "Zelvo Pro" a folder
    // below the company's.
    getCompanyName() = QStringLiteral("quillon");
    getStatusConfigName() = QStringLiteral("Zelvo Pro/statusConfig");
    saveWindowLayout(sampleLayout());
    QVERIFY(sameLayout(restoreWindowLayout(), sampleLayout()));
    // The file lies beside the settings, under the company's folder.
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                         + QStringLiteral("/quillon/Zelvo Pro/statusConfig.ini");
    // The comparison above would also succeed if both calls agreed on a wrong place; this pins the
    // place itself.
    QVERIFY2(QFile::exists(path), qPrintable(path));
}

// A save has to clear the old content first. Two things are left over on purpose: a key that has
// nothing to do with layouts, and a second window from an earlier, longer save.
void tst_WindowLayout::savingReplacesTheWholeFile()
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("statusConfig.ini")), QSettings::IniFormat);
    settings.setValue(QStringLiteral("stray/key"), 1);
    saveWindowLayout(settings, sampleLayout());
    // mid(1) drops the main window, so the floating one moves from entry 2 to entry 1. There it
    // meets keys written for the main window, such as its cell, which must not show up in the
    // restored view.
    QList<WindowLayout> one = sampleLayout().mid(1);
    saveWindowLayout(settings, one);
    QVERIFY(!settings.contains(QStringLiteral("stray/key")));
    QVERIFY(sameLayout(restoreWindowLayout(settings), one));
}

// The file has just one viewType and the two array sizes. The sizes cannot be left out, since
// QSettings takes the number of entries from them; everything else has to fall back to its
// default.
void tst_WindowLayout::missingKeysReadAsFalseZeroAndEmpty()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("statusConfig.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[window_status]\n1\\view_status\\1\\viewType=1\n1\\view_status\\size=1\nsize=1\n");
    file.close();
    QSettings settings(path, QSettings::IniFormat);
    const QList<WindowLayout> windows = restoreWindowLayout(settings);
    QCOMPARE(windows.size(), 1);
    // A missing geometry is read as an empty rectangle; the "empty geometry" row of
    // restoredPlacement_data() covers what is made of it.
    QCOMPARE(windows.first().windowGeometry, QRect());
    QVERIFY(!windows.first().isMainWindow);
    QCOMPARE(windows.first().view_status.size(), 1);
    // mainview_status has no size key, which reads as an array of no entries and not as an error.
    QVERIFY(windows.first().view_status.first().mainview_status.isEmpty());
}

// A window whose corner lies on a screen keeps its place, and it is maximised if too little of it
// overlaps that screen. A window whose corner lies on no screen is centred on the primary one. The
// geometry column holds the normal rectangle even where maximised is true.
void tst_WindowLayout::restoredPlacement_data()
{
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QRect>("saved");
    QTest::addColumn<bool>("savedMaximised");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("maximised");
    const QRect left(0, 0, 1920, 1080);
    const QRect right(1920, 0, 1280, 1024);
    QTest::newRow("on its screen: where it was") << QList<QRect>{left} << QRect(200, 100, 800, 600) << false
                                                 << QRect(200, 100, 800, 600) << false;
    QTest::newRow("was maximised: maximised again") << QList<QRect>{left} << QRect(200, 100, 800, 600) << true
                                                    << QRect(200, 100, 800, 600) << true;
    // The fifth is the screen's, not the window's: 1920 - 1700 = 220 px overlap, which is below
    // 1920 / 5 = 384. A fifth of the window's own width would be 160, and the window would then
    // stay unmaximised.
    QTest::newRow("less than a fifth of the width overlaps: maximised")
        << QList<QRect>{left} << QRect(1700, 100, 800, 600) << false << QRect(1700, 100, 800, 600) << true;
    // Likewise 1080 - 900 = 180 px overlap, below 1080 / 5 = 216 though above a fifth of the
    // window's 600.
    QTest::newRow("less than a fifth of the height overlaps: maximised")
        << QList<QRect>{left} << QRect(100, 900, 800, 600) << false << QRect(100, 900, 800, 600) << true;
    QTest::newRow("second screen: the last screen holding its corner")
        << QList<QRect>{left, right} << QRect(2000, 100, 800, 600) << false << QRect(2000, 100, 800, 600)
        << false;
    // The corner x = 2500 is past the remaining screen, so the window goes to (1920 - 800) / 2 =
    // 560 and (1080 - 600) / 2 = 240. The overlap rule does not maximise it.
    QTest::newRow("screen gone: centred on the primary screen with its size")
        << QList<QRect>{left} << QRect(2500, 100, 800, 600) << false << QRect(560, 240, 800, 600) << false;
    // Centring would give -240 and -60; both are held at the screen's corner and the saved size is
    // kept.
    QTest::newRow("screen gone, larger than the screen: at its corner")
        << QList<QRect>{left} << QRect(2500, 100, 2400, 1200) << false << QRect(0, 0, 2400, 1200) << false;
    // The stand-by size has to be in place before the overlap is judged: 0 px of overlap would be
    // under a fifth, and the window would come back maximised.
    QTest::newRow("empty geometry: 800 x 600, not 0 x 0")
        << QList<QRect>{left} << QRect() << false << QRect(0, 0, 800, 600) << false;
    QTest::newRow("empty size at a place: 800 x 600 there")
        << QList<QRect>{left} << QRect(300, 200, 0, 0) << false << QRect(300, 200, 800, 600) << false;
}

void tst_WindowLayout::restoredPlacement()
{
    QFETCH(QList<QRect>, screens);
    QFETCH(QRect, saved);
    QFETCH(bool, savedMaximised);
    QFETCH(QRect, geometry);
    QFETCH(bool, maximised);
    // The first rectangle of the list doubles as the primary screen, so a row must name the
    // primary screen first.
    const FloatingWindowPlacement::Placement placement =
        FloatingWindowPlacement::restoredPlacement(screens, screens.first(), saved, savedMaximised);
    QCOMPARE(placement.geometry, geometry);
    QCOMPARE(placement.maximised, maximised);
}

// The window's corner follows the cursor as long as all of its 800 x 600 stays on the screen.
// Otherwise it is pushed back from the right and bottom edges, each axis for itself.
void tst_WindowLayout::droppedGeometry_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<QRect>("geometry");
    const QRect screen(0, 0, 1920, 1040);
    QTest::newRow("room enough: at the drop point") << screen << QPoint(100, 80) << QRect(100, 80, 800, 600);
    // The lowest y that fits is 1040 - 600 = 440; x = 300 has room and stays.
    QTest::newRow("near the bottom: lifted onto the screen") << screen << QPoint(300, 1000)
                                                             << QRect(300, 440, 800, 600);
    QTest::newRow("near the right: moved left") << screen << QPoint(1900, 100) << QRect(1120, 100, 800, 600);
    QTest::newRow("beyond the corner: into the corner") << screen << QPoint(5000, 5000)
                                                        << QRect(1120, 440, 800, 600);
    // 640 - 800 and 480 - 600 are negative, so the left and top limits must win over the right and
    // bottom ones, or the window would start off the screen.
    QTest::newRow("screen smaller than the window: at its top-left")
        << QRect(0, 0, 640, 480) << QPoint(300, 300) << QRect(0, 0, 800, 600);
    // The limits count from the screen's origin: 1920 + 1280 - 800 = 2400 and 1024 - 600 = 424.
    QTest::newRow("second screen: inside that screen") << QRect(1920, 0, 1280, 1024) << QPoint(3100, 900)
                                                       << QRect(2400, 424, 800, 600);
}

void tst_WindowLayout::droppedGeometry()
{
    QFETCH(QRect, available);
    QFETCH(QPoint, cursor);
    QFETCH(QRect, geometry);
    QCOMPARE(FloatingWindowPlacement::droppedGeometry(available, cursor, QSize(800, 600)), geometry);
}

void tst_WindowLayout::keepViewableCells_data()
{
    QTest::addColumn<QList<qint64>>("cells");
    QTest::addColumn<QList<qint64>>("viewable");
    QTest::addColumn<QList<qint64>>("kept");
    QTest::newRow("all viewable: all kept") << QList<qint64>{1, 2} << QList<qint64>{1, 2} << QList<qint64>{1, 2};
    QTest::newRow("one without right or gone: dropped") << QList<qint64>{1, 2, 3} << QList<qint64>{1, 3}
                                                        << QList<qint64>{1, 3};
    QTest::newRow("none viewable: none kept") << QList<qint64>{5} << QList<qint64>{} << QList<qint64>{};
}

// The function under test has the same name as this slot, so it is called with a leading :: to
// reach the free function. It changes the view in place, asking the predicate about channel ids;
// the order of the cells left is checked as well.
void tst_WindowLayout::keepViewableCells()
{
    QFETCH(QList<qint64>, cells);
    QFETCH(QList<qint64>, viewable);
    QFETCH(QList<qint64>, kept);
    MainViewStatus view;
    for (int i = 0; i < cells.size(); ++i)
        view.stream_status.append(StreamStatus{cells.at(i), i, 0, 0});
    ::keepViewableCells(view, [&viewable](qint64 id) { return viewable.contains(id); });
    QList<qint64> left;
    for (const StreamStatus &cell : view.stream_status)
        left << cell.groupChannelID;
    QCOMPARE(left, kept);
}

// A layout file can be edited or damaged, so its numbers are not taken on trust. Layout indexes
// outside the list leave the preview at its default 1, and cell positions outside the grid must
// not make the grid grow.
void tst_WindowLayout::liveViewIgnoresValuesOutOfRange_data()
{
    QTest::addColumn<int>("screenIndex");
    QTest::addColumn<int>("layoutIndex");
    QTest::addColumn<QList<int>>("videoIndexes");
    QTest::newRow("in range: taken") << 5 << 5 << QList<int>{0, 127};
    QTest::newRow("last preset of 128 windows") << 18 << 18 << QList<int>{};
    QTest::newRow("a custom layout") << 21 << 21 << QList<int>{};
    QTest::newRow("layout index past the list: the default stays") << 26 << 1 << QList<int>{};
    QTest::newRow("negative layout index: the default stays") << -1 << 1 << QList<int>{};
    // Layout 2 is valid, so it is taken although all the cells around it may be refused; 100000
    // would show up as a huge grid if cells were made on demand.
    QTest::newRow("cells outside the grid: no cell made for them") << 2 << 2 << QList<int>{-1, 3, 128, 100000};
}

// Restores a state into a fresh preview and saves it again into an empty one. The layout index is
// checked on the preview and in the saved state, so a refused value can neither take effect nor be
// written back to the file.
void tst_WindowLayout::liveViewIgnoresValuesOutOfRange()
{
    QFETCH(int, screenIndex);
    QFETCH(int, layoutIndex);
    QFETCH(QList<int>, videoIndexes);
    // A process-wide value, set before the preview is built; it keeps this value for the slots
    // that follow.
    deviceLoginMode = 0;
    KTPreview preview;
    MainViewStatus state;
    state.screenIndex = screenIndex;
    for (int index : videoIndexes)
        state.stream_status.append(StreamStatus{10, index, 0, 0});
    preview.restoreViewState(state);
    QCOMPARE(preview.layoutIndex(), layoutIndex);
    MainViewStatus saved;
    preview.saveViewState(saved);
    QCOMPARE(saved.screenIndex, layoutIndex);
    QVERIFY(preview.videoScreen()->cells().size() <= KTPreview::maxCellCount);
    // No channel 10 exists: nothing is played, nothing is saved back.
    QVERIFY(saved.stream_status.isEmpty());
}

// Saving describes the preview as it is and does not repeat what restoreViewState() was given. Of
// the values checked here, the layout index is the one that comes back.
void tst_WindowLayout::liveViewWritesItsOwnState()
{
    KTPreview preview;
    MainViewStatus state;
    state.isFullScreen = true;
    state.screenIndex = 3;
    state.screenBeginIndex = 8;
    state.isScreenEnlarge = 1;
    state.stream_status.append(StreamStatus{77, 4, 1, 1});
    preview.restoreViewState(state);
    MainViewStatus saved;
    preview.saveViewState(saved);
    // The layout comes back; the cells are the grid's own, and channel 77
    // does not exist.
    QCOMPARE(saved.screenIndex, 3);
    // The restored state asked for full screen and an enlarged cell; neither is in effect in this
    // preview, so both are saved as off.
    QVERIFY(!saved.isFullScreen);
    QCOMPARE(saved.isScreenEnlarge, 0);
    QVERIFY(saved.stream_status.isEmpty());
    QCOMPARE(saved.autoSwitchIsOn, 0);
}

// This rule guards a recursive removal, so it must say no in doubt. A path passes if, once tidied
// up, it is absolute, lies below the home folder and ends in exactly "facePicChche", spelled as
// here.
void tst_WindowLayout::faceCacheFolderRule_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("removable");
    const QString home = QDir::homePath();
    QTest::newRow("the cache in the program's folder") << home + QStringLiteral("/Zelvo Pro/facePicChche") << true;
    // With an empty base name the cache lies directly in the home folder; the double slash must
    // not make it look like another path.
    QTest::newRow("doubled separator from an empty base name") << home + QStringLiteral("//facePicChche") << true;
    QTest::newRow("empty path") << QString() << false;
    QTest::newRow("blank path") << QStringLiteral("  ") << false;
    QTest::newRow("the home folder itself") << home << false;
    QTest::newRow("another folder of the home") << home + QStringLiteral("/Zelvo Pro/video") << false;
    QTest::newRow("outside the home") << QStringLiteral("/tmp/facePicChche") << false;
    // As text this path begins with the home folder, but after ".." is resolved it lies beside it.
    // Comparing the beginning of the raw string would let it through.
    QTest::newRow("climbing out of the home") << home + QStringLiteral("/../facePicChche") << false;
    // A relative path would depend on the working directory, so it is refused although its last
    // part has the right name.
    QTest::newRow("relative path") << QStringLiteral("Zelvo Pro/facePicChche") << false;
    QTest::newRow("root") << QStringLiteral("/") << false;
}

void tst_WindowLayout::faceCacheFolderRule()
{
    QFETCH(QString, path);
    QFETCH(bool, removable);
    QCOMPARE(ShutdownCleanup::isFaceCacheFolder(path, QDir::homePath()), removable);
}

// Works on real folders under the process's home folder. The cache gets a file and a subfolder,
// because a plain rmdir fails on a folder that is not empty.
void tst_WindowLayout::faceCacheRemovalTakesTheContents()
{
    const QString cache = QDir::homePath() + QStringLiteral("/Zelvo Pro/facePicChche");
    QVERIFY(QDir().mkpath(cache + QStringLiteral("/inner")));
    QFile picture(cache + QStringLiteral("/17-2-{x}.face"));
    QVERIFY(picture.open(QIODevice::WriteOnly));
    picture.write("{}");
    picture.close();
    QVERIFY(ShutdownCleanup::removeFaceCacheFolder(cache, QDir::homePath()));
    QVERIFY(!QFileInfo::exists(cache));
    // The removal must stop at the cache: the program's folder above it holds other data and has
    // to stay.
    QVERIFY(QFileInfo(QDir::homePath() + QStringLiteral("/Zelvo Pro")).isDir());
    // Gone already counts as removed; a wrong folder is refused and stays.
    QVERIFY(ShutdownCleanup::removeFaceCacheFolder(cache, QDir::homePath()));
    // This folder lies inside the home and is created first, so the refusal comes from its name
    // and not from a missing folder.
    const QString other = QDir::homePath() + QStringLiteral("/Zelvo Pro/video");
    QVERIFY(QDir().mkpath(other));
    QVERIFY(!ShutdownCleanup::removeFaceCacheFolder(other, QDir::homePath()));
    QVERIFY(QFileInfo(other).isDir());
}

QTEST_MAIN(tst_WindowLayout)
#include "tst_windowlayout.moc"
