/*
 * Drives a real map panel in a shown widget and checks what it displays, what it stores in its
 * holder and when it emits its send signal. The fixture builds page, holder and panel, and its
 * load() replays a reply; the two full-screen tests build their own main window instead, because
 * the panel has to leave it. Expected numbers mix three scales: display units of 320 x 180 for
 * cameras and viewport, pixels of the 640 x 360 view, and pixels of the picture. The holder is the
 * shared state, read on loading and updated by edits.
 */
#include "ai/occupancy/kteditscenegroupemapwidget.h"
#include "ai/occupancy/ktscenegroupemap.h"
#include "ai/occupancy/sceneemapgeometry.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/ktfiledialog.h"
#include "widgets/maps/widget_emap_movepanel.h"

#include <QBuffer>
#include <QImage>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QSlider>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

#include <memory>

#include "support/hostilepicture.h"

namespace {

// The tests compare sizes and bytes, not colours, so one plain fill will do. The buffer has to be
// open before save() can write to it.
QByteArray scenePngBytes(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A mouse event delivered as the window system would, so that a widget that
// ignores it passes it on to its parent.
void sceneMouse(QWidget *target, QEvent::Type type, QPoint point, Qt::MouseButton button = Qt::LeftButton)
{
    // The point is in the target's own coordinates. The held buttons are empty on release, since
    // the button is up by then, but listed on press and move, which is how a handler tells a drag
    // from a hover.
    QMouseEvent event(type, point, target->mapToGlobal(point), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
    // sendEvent() returns after the event is handled, so callers can check the result at once, and
    // it does not take ownership, so a stack object will do.
    QCoreApplication::sendEvent(target, &event);
}

// The live page's side of a map load: an empty holder first, then the reply's
// picture and cameras with the panel enabled. The map view is 640 x 360.
struct SceneMapFixture
{
    // Holder and panel are children of the page and are deleted with it. The view's size is fixed
    // because the expected numbers depend on it: 640 / 320 makes two view pixels per display unit
    // when the whole area is shown.
    SceneMapFixture()
    {
        holder = new ktSceneSingleEmap(&page);
        panel = new ktSceneGroupEmap(&page);
        panel->emapView()->setFixedSize(640, 360);
        page.resize(700, 460);
        page.show();
    }

    ktEditSceneGroupEmapWidget *view() const { return panel->emapView(); }
    QSlider *slider() const { return view()->movePanel()->verticalSlider; }

    // Spots are given in display units. Spot i gets channel id i and, without a name of its own,
    // the text CH and i + 1, so the first is CH1. A second call starts again from the emptied
    // holder.
    void load(const QByteArray &picture, const QList<QPointF> &spots, const QStringList &names = {})
    {
        holder->reset();
        panel->loadEmap(holder, false);
        holder->imageData = picture;
        // Set after the reset and before the enabling loadEmap(), where the view takes over this
        // zoom: 2.0 gives a first viewport of 160 x 90.
        holder->zoom = startZoom;
        for (int i = 0; i < spots.size(); ++i) {
            auto *spot = new ktEditSceneObject(&page);
            spot->chnId = i;
            spot->x = spots.at(i).x();
            spot->y = spots.at(i).y();
            spot->name = names.value(i, QStringLiteral("CH%1").arg(i + 1));
            holder->addHotSpot(spot);
        }
        panel->loadEmap(holder, true);
    }

    // Markers are in the order of the spots given to load(). An index out of range gives null, so
    // a test can check for a marker before using it.
    ktEditScene_emap_Object *marker(int i) const { return view()->markers().value(i); }

    QWidget page;
    // The zoom the map view starts with, which the reply leaves as it is.
    double startZoom = 1.0;
    ktSceneSingleEmap *holder = nullptr;
    ktSceneGroupEmap *panel = nullptr;
};

} // namespace

// The occupancy group map: zoom steps through the pad's slider, where the
// cameras land for a zoom, the viewport's limits, marker names, dragging in
// and out of edit mode and what the panel then asks to send, a new picture,
// pictures that do not decode, and the full-screen round trip.
class tst_ktSceneGroupEmap : public QObject
{
    Q_OBJECT

private slots:
    void zoomSteps_data();
    void zoomSteps();
    void markerPlacement_data();
    void markerPlacement();
    void viewportLimits_data();
    void viewportLimits();
    void padPanStopsAtTheEdges();
    void mousePan_data();
    void mousePan();
    void markerNames_data();
    void markerNames();
    void dragInEditModeIsSentWhenEditEnds();
    void doubleClickLeavesNoSelection();
    void newPicture_data();
    void newPicture();
    void undecodablePictureShowsNoPad();
    void fullScreenAndEscapeReturnTheMap();
    void fullScreenPanelGoesWithItsPage();
};

// Start and expected value are slider positions, hundredths of the zoom. The step depends on the
// zoom: larger adds 3 at 50 but 1 at 20. The row at 20 matters because a rise lost in rounding to
// a whole slider position would leave the zoom stuck at its minimum.
void tst_ktSceneGroupEmap::zoomSteps_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("expected");
    QTest::newRow("larger at 0.5") << 50 << "larger" << 53;
    QTest::newRow("larger at 0.2 still grows") << 20 << "larger" << 21;
    QTest::newRow("smaller at 0.2 keeps the minimum") << 20 << "smaller" << 20;
    QTest::newRow("larger at 2.0 keeps the maximum") << 200 << "larger" << 200;
    QTest::newRow("smaller at 1.0") << 100 << "smaller" << 93;
    QTest::newRow("wheel up at 1.0") << 100 << "wheel up" << 110;
    QTest::newRow("wheel down at 1.0") << 100 << "wheel down" << 90;
    // A 320 x 180 picture fits a 640 x 360 view at 2.0.
    QTest::newRow("fit button") << 50 << "fit" << 200;
}

void tst_ktSceneGroupEmap::zoomSteps()
{
    QFETCH(int, start);
    QFETCH(QString, step);
    QFETCH(int, expected);

    SceneMapFixture map;
    map.load(scenePngBytes(QSize(320, 180)), {});
    QCOMPARE(map.view()->compareRate(), 2.0);
    map.slider()->setValue(start);
    // The slider has to drive the zoom already, or the step below would begin at the loaded 1.0
    // and not at the row's start.
    QCOMPARE(map.view()->zoom(), start / 100.0);

    if (step == QLatin1String("larger")) {
        // Emitting the pad's signal runs the connected handler without depending on where the
        // pad's buttons lie.
        emit map.view()->movePanel()->larger();
    } else if (step == QLatin1String("smaller")) {
        emit map.view()->movePanel()->smaller();
    } else if (step == QLatin1String("fit")) {
        emit map.view()->movePanel()->fullScreen();
    } else {
        const QPoint centre(320, 90);
        // An angle delta of 120 is one notch of a common mouse wheel, positive for up.
        QWheelEvent wheel(centre, map.view()->mapToGlobal(centre), QPoint(),
                          QPoint(0, step == QLatin1String("wheel up") ? 120 : -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(map.view(), &wheel);
    }
    // Both are compared because the step changes the zoom from outside the slider: they must agree
    // afterwards, so that 53 means 0.53 and not a fraction between two slider positions.
    QCOMPARE(map.slider()->value(), expected);
    QCOMPARE(map.view()->zoom(), expected / 100.0);
}

// The expected corner is the target's origin plus (spot - viewport origin) * target size /
// viewport size, less 20 on each axis. In the first row 160 * 640 / 320 = 320 and 90 * 360 / 180 =
// 180, which gives (300, 160).
void tst_ktSceneGroupEmap::markerPlacement_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QPointF>("spot");
    QTest::addColumn<QRectF>("target");
    QTest::addColumn<QRectF>("viewport");
    QTest::addColumn<QPoint>("corner");
    const QRectF whole(0, 0, 320, 180);
    QTest::newRow("centre of a picture filling the view")
        << QSize(640, 360) << 100 << QPointF(160, 90) << QRectF(0, 0, 640, 360) << whole << QPoint(300, 160);
    // The picture is not stretched at 1.0: (640 - 320) / 2 = 160 and (360 - 180) / 2 = 90 stay
    // free around it, so a spot at the origin lands on (160, 90).
    QTest::newRow("a smaller picture is drawn centred at its size")
        << QSize(320, 180) << 100 << QPointF(0, 0) << QRectF(160, 90, 320, 180) << whole << QPoint(140, 70);
    // At 2.0 the view shows the top-left quarter of the map.
    QTest::newRow("zoomed in, inside the viewport")
        << QSize(640, 360) << 200 << QPointF(80, 45) << QRectF(0, 0, 640, 360) << QRectF(0, 0, 160, 90)
        << QPoint(300, 160);
    // 240 * 640 / 160 = 960 and 135 * 360 / 90 = 540, less 20 each. The marker keeps its true
    // place outside the view and is not pulled back to the edge.
    QTest::newRow("zoomed in, beyond the viewport")
        << QSize(640, 360) << 200 << QPointF(240, 135) << QRectF(0, 0, 640, 360) << QRectF(0, 0, 160, 90)
        << QPoint(940, 520);
}

void tst_ktSceneGroupEmap::markerPlacement()
{
    QFETCH(QSize, picture);
    QFETCH(int, zoom);
    QFETCH(QPointF, spot);
    QFETCH(QRectF, target);
    QFETCH(QRectF, viewport);
    QFETCH(QPoint, corner);

    SceneMapFixture map;
    map.startZoom = zoom / 100.0;
    map.load(scenePngBytes(picture), {spot});
    QCOMPARE(map.view()->targetRect(), target);
    QCOMPARE(map.view()->thumbnails()->viewRect(), viewport);
    // Ends the test here if no marker was made, since the next line dereferences it.
    QVERIFY(map.marker(0));
    QCOMPARE(map.marker(0)->pos(), corner);
}

// The area is 320 x 180. The largest origin is area less size less 1, so 320 - 160 - 1 = 159
// across and 180 - 90 - 1 = 89 down. The smallest is 0, which wins where the size fills the area
// and that sum would be -1.
void tst_ktSceneGroupEmap::viewportLimits_data()
{
    QTest::addColumn<QRectF>("view");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QPointF>("shift");
    QTest::addColumn<QRectF>("expected");
    const QSizeF quarter(160, 90);
    QTest::newRow("right moves by the step")
        << QRectF(0, 0, 160, 90) << quarter << QPointF(3, 0) << QRectF(3, 0, 160, 90);
    QTest::newRow("right at the right edge stays")
        << QRectF(159, 0, 160, 90) << quarter << QPointF(3, 0) << QRectF(159, 0, 160, 90);
    // 157 + 3 = 160 is past the limit, so the move is cut to 2 units and not refused.
    QTest::newRow("right near the edge stops at it")
        << QRectF(157, 0, 160, 90) << quarter << QPointF(3, 0) << QRectF(159, 0, 160, 90);
    QTest::newRow("left at the left edge keeps 0")
        << QRectF(0, 10, 160, 90) << quarter << QPointF(-3, 0) << QRectF(0, 10, 160, 90);
    QTest::newRow("left near the edge stops at 0")
        << QRectF(2, 10, 160, 90) << quarter << QPointF(-3, 0) << QRectF(0, 10, 160, 90);
    QTest::newRow("down at the bottom edge stays")
        << QRectF(0, 89, 160, 90) << quarter << QPointF(0, 3) << QRectF(0, 89, 160, 90);
    QTest::newRow("up at the top keeps 0")
        << QRectF(0, 1, 160, 90) << quarter << QPointF(0, -3) << QRectF(0, 0, 160, 90);
    QTest::newRow("the whole area does not move")
        << QRectF(0, 0, 320, 180) << QSizeF(320, 180) << QPointF(3, 3) << QRectF(0, 0, 320, 180);
    QTest::newRow("no size is the whole area")
        << QRectF(50, 50, 100, 50) << QSizeF(0, 0) << QPointF() << QRectF(0, 0, 320, 180);
    // One negative side is enough: neither the usable height of 40 nor the shift of 3 is applied.
    QTest::newRow("a negative size changes nothing")
        << QRectF(50, 50, 100, 50) << QSizeF(-5, 40) << QPointF(3, 0) << QRectF(50, 50, 100, 50);
    // The limits hold without a shift too: for the new width of 160 the old origin of 200 lies
    // beyond 159.
    QTest::newRow("a larger size pulls the origin back")
        << QRectF(200, 0, 100, 90) << quarter << QPointF() << QRectF(159, 0, 160, 90);
    QTest::newRow("the area's own width is taken whole")
        << QRectF(100, 0, 100, 90) << QSizeF(320, 90) << QPointF() << QRectF(0, 0, 320, 90);
    QTest::newRow("a size beyond the area becomes the area's")
        << QRectF(10, 10, 100, 90) << QSizeF(500, 300) << QPointF() << QRectF(0, 0, 320, 180);
}

void tst_ktSceneGroupEmap::viewportLimits()
{
    QFETCH(QRectF, view);
    QFETCH(QSizeF, size);
    QFETCH(QPointF, shift);
    QFETCH(QRectF, expected);
    // Calls the geometry without a widget, so a failure here points at the arithmetic and not at
    // the view or the pad.
    QCOMPARE(SceneEmapGeometry::moveViewport(view, SceneEmapGeometry::displayArea(), size.width(), size.height(),
                                             shift.x(), shift.y()),
             expected);
}

void tst_ktSceneGroupEmap::padPanStopsAtTheEdges()
{
    SceneMapFixture map;
    // At 1.0 the viewport is the whole area and cannot move; 2.0 halves both sides and leaves room
    // to pan.
    map.startZoom = 2.0;
    map.load(scenePngBytes(QSize(640, 360)), {QPointF(200, 100)});
    ktEditScene_thumbnails_preview *preview = map.view()->thumbnails();
    Widget_emap_movePanel *pad = map.view()->movePanel();
    QVERIFY(!pad->isHidden());
    // The preview is hidden, yet its viewRect() is still where the viewport is read from below.
    QVERIFY(preview->isHidden());

    emit pad->forwordToLeft();
    emit pad->forwordToUp();
    QCOMPARE(preview->viewRect(), QRectF(0, 0, 160, 90));
    // Sixty steps cover 159 units if one step is at least 2.65 units. Those after the edge is
    // reached must change nothing.
    for (int i = 0; i < 60; ++i)
        emit pad->forwordToRight();
    QCOMPARE(preview->viewRect(), QRectF(159, 0, 160, 90));
    emit pad->forwordToRight();
    QCOMPARE(preview->viewRect(), QRectF(159, 0, 160, 90));
    // The picture shown and the cameras follow the viewport.
    QCOMPARE(map.view()->sourceRect(), QRectF(318, 0, 320, 180));
    // With the viewport at 159, (200 - 159) * 640 / 160 = 164 and 100 * 360 / 90 = 400, less 20
    // each. The source rectangle above is in picture pixels, two per display unit, so its left
    // side is 159 * 2 = 318.
    QCOMPARE(map.marker(0)->pos(), QPoint(144, 380));
}

// Pulling the map left and up moves the viewport right and down, hence a positive origin. The
// vertical scale is the same: 50 * 90 / 360 = 12.5.
void tst_ktSceneGroupEmap::mousePan_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QRectF>("expected");
    // 50 view pixels of a view showing 160 of 320 units over 640 pixels: 12.5 units.
    QTest::newRow("a drag on the map pans it") << QPoint(100, 100) << QPoint(50, 50) << QRectF(12.5, 12.5, 160, 90);
    // The same 50 pixel drag, so the starting point alone decides that the viewport stays.
    QTest::newRow("a drag from the overview's corner does not")
        << QPoint(500, 300) << QPoint(450, 250) << QRectF(0, 0, 160, 90);
}

void tst_ktSceneGroupEmap::mousePan()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QRectF, expected);

    SceneMapFixture map;
    map.startZoom = 2.0;
    map.load(scenePngBytes(QSize(640, 360)), {});
    sceneMouse(map.view(), QEvent::MouseButtonPress, from);
    sceneMouse(map.view(), QEvent::MouseMove, to);
    sceneMouse(map.view(), QEvent::MouseButtonRelease, to);
    QCOMPARE(map.view()->thumbnails()->viewRect(), expected);
}

// The limit is eight characters: Camera 10 has nine and becomes five plus three dots, which is
// eight again.
void tst_ktSceneGroupEmap::markerNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("eight characters whole") << "Camera 8" << "Camera 8";
    QTest::newRow("nine characters cut to five") << "Camera 10" << "Camer...";
    QTest::newRow("short") << "CH1" << "CH1";
}

void tst_ktSceneGroupEmap::markerNames()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    SceneMapFixture map;
    map.load(scenePngBytes(QSize(640, 360)), {QPointF(160, 90)}, {name});
    QCOMPARE(map.marker(0)->shownName(), shown);
    // The tool tip keeps the full name, since cut names can look alike: Camera 10 and Camera 11
    // would both show as Camer...
    QCOMPARE(map.marker(0)->toolTip(), name);
}

// Takes one camera through selecting outside edit mode, dragging inside it, and leaving it, which
// is when the panel emits its signal. The second camera is not touched and shows that a drag
// leaves its neighbour alone.
void tst_ktSceneGroupEmap::dragInEditModeIsSentWhenEditEnds()
{
    SceneMapFixture map;
    map.load(scenePngBytes(QSize(640, 360)), {QPointF(160, 90), QPointF(40, 30)});
    QSignalSpy sent(map.panel, &ktSceneGroupEmap::SendSetEmapSig);
    ktEditScene_emap_Object *dragged = map.marker(0);
    const QPoint before = dragged->pos();

    // Outside edit mode the marker is selected but stays.
    sceneMouse(dragged->pictureArea(), QEvent::MouseButtonPress, QPoint(30, 30));
    QCOMPARE(map.view()->selectedMarker(), dragged);
    QVERIFY(dragged->isSelected());
    // The press was in the marker's coordinates, but the moves go to the view and are in view
    // coordinates.
    sceneMouse(map.view(), QEvent::MouseMove, QPoint(420, 220));
    sceneMouse(map.view(), QEvent::MouseButtonRelease, QPoint(420, 220));
    QCOMPARE(dragged->pos(), before);
    QCOMPARE(map.holder->hotSpots.at(0)->x, 160.0);

    // The button toggles: this click enters edit mode, the next one leaves it and sends.
    map.panel->m_BtnEditEmap->click();
    QVERIFY(map.panel->isEditMode());
    sceneMouse(dragged->pictureArea(), QEvent::MouseButtonPress, QPoint(30, 30));
    sceneMouse(map.view(), QEvent::MouseMove, QPoint(300, 200));
    sceneMouse(map.view(), QEvent::MouseMove, QPoint(420, 220));
    sceneMouse(map.view(), QEvent::MouseButtonRelease, QPoint(420, 220));
    // The pointer at (420, 220) ends up 20 pixels inside the marker on both axes, the same offset
    // as when a loaded camera is placed.
    QCOMPARE(dragged->pos(), QPoint(400, 200));
    // Nothing goes out while dragging.
    QCOMPARE(sent.count(), 0);

    map.panel->m_BtnEditEmap->click();
    QVERIFY(!map.panel->isEditMode());
    QCOMPARE(sent.count(), 1);
    // Back in display units: 420 / 2 = 210 and 220 / 2 = 110. What is stored is the point under
    // the pointer, not the marker's corner.
    QCOMPARE(map.holder->hotSpots.at(0)->x, 210.0);
    QCOMPARE(map.holder->hotSpots.at(0)->y, 110.0);
    QCOMPARE(map.holder->hotSpots.at(1)->x, 40.0);
    QCOMPARE(map.holder->hotSpots.at(1)->y, 30.0);
    // Moving a camera does not flag the picture as changed; newPicture() shows what does.
    QVERIFY(!map.holder->imageChanged);

    // A marker is not dragged off the picture.
    sceneMouse(dragged->pictureArea(), QEvent::MouseButtonPress, QPoint(30, 30));
    map.panel->m_BtnEditEmap->click();
    sceneMouse(map.view(), QEvent::MouseMove, QPoint(700, 220));
    QCOMPARE(map.holder->hotSpots.at(0)->x, 210.0);
}

void tst_ktSceneGroupEmap::doubleClickLeavesNoSelection()
{
    SceneMapFixture map;
    map.load(scenePngBytes(QSize(640, 360)), {QPointF(160, 90), QPointF(40, 30)});
    ktEditScene_emap_Object *first = map.marker(0);
    ktEditScene_emap_Object *second = map.marker(1);

    sceneMouse(first->pictureArea(), QEvent::MouseButtonPress, QPoint(30, 30));
    // Takes the selection over from the first marker and leaves the second one selected, so that
    // the double click has something to clear.
    sceneMouse(second->pictureArea(), QEvent::MouseButtonPress, QPoint(30, 30));
    QVERIFY(!first->isSelected());
    QCOMPARE(map.view()->selectedMarker(), second);

    sceneMouse(second->pictureArea(), QEvent::MouseButtonDblClick, QPoint(30, 30));
    // The marker's own flag and the view's pointer are separate state and have to be cleared
    // together.
    QVERIFY(!second->isSelected());
    QCOMPARE(map.view()->selectedMarker(), nullptr);
}

// Where nothing is sent, the old picture must survive. The cancelled row still has a good picture
// on disk, so the empty selection alone is what prevents the change.
void tst_ktSceneGroupEmap::newPicture_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("sent");
    QTest::newRow("a picture") << "picture" << true;
    QTest::newRow("a file that is no picture") << "text" << false;
    QTest::newRow("a file that is gone") << "missing" << false;
    QTest::newRow("a picture declaring 30000 x 30000") << "huge" << false;
    QTest::newRow("the dialog cancelled") << "" << false;
}

void tst_ktSceneGroupEmap::newPicture()
{
    QFETCH(QString, file);
    QFETCH(bool, sent);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray original = scenePngBytes(QSize(640, 360));
    // The missing and cancelled rows also get the last value, a good picture. Its size differs
    // from the original's, so that a swap shows in the pixmap's size.
    const QByteArray chosen = file == QLatin1String("text") ? QByteArray("plain text, no picture")
        : file == QLatin1String("huge")                     ? HostilePicture::hugePng()
                                                             : scenePngBytes(QSize(320, 180));
    const QString path = dir.filePath(QStringLiteral("map.png"));
    if (file != QLatin1String("missing")) {
        // The inner scope closes the file before the panel reads it; until then bytes could still
        // sit in QFile's buffer.
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(chosen);
    }

    SceneMapFixture map;
    map.load(original, {QPointF(160, 90)});
    // Answers in place of the dialog: it checks the filter the panel has set and fills in the
    // file, or leaves it empty to cancel. A failed QVERIFY returns from the lambda only, so the
    // test would go on with no file chosen.
    map.panel->setFileChooser([&](KTFileDialog &dialog) {
        QVERIFY(dialog.nameFilter.startsWith(QLatin1String("*.png *.jpg *.bmp")));
        if (!file.isEmpty())
            dialog.selectedFile = path;
    });
    QSignalSpy sentSpy(map.panel, &ktSceneGroupEmap::SendSetEmapSig);
    map.panel->m_BtnAddEmap->click();

    QCOMPARE(sentSpy.count(), sent ? 1 : 0);
    const QByteArray expected = sent ? chosen : original;
    // The holder keeps the file itself; only the request's text is base64.
    QCOMPARE(map.holder->imageData, expected);
    QCOMPARE(map.holder->mapImageText(), QString::fromLatin1(expected.toBase64()));
    QCOMPARE(map.holder->imageChanged, sent);
    QCOMPARE(map.view()->pixmap().size(), sent ? QSize(320, 180) : QSize(640, 360));
    QCOMPARE(map.view()->markers().size(), 1);
    // The marker has to refer to the holder's own object, not to an equal one, or a later drag
    // would not reach the holder.
    QCOMPARE(map.view()->markers().at(0)->emapObject(), map.holder->hotSpots.at(0));

    // Shown again from the holder alone, without a new reply.
    map.panel->loadEmap(map.holder, true);
    QCOMPARE(map.view()->pixmap().size(), sent ? QSize(320, 180) : QSize(640, 360));
    QVERIFY(!map.view()->movePanel()->isHidden());
}

void tst_ktSceneGroupEmap::undecodablePictureShowsNoPad()
{
    SceneMapFixture map;
    // After a reset the map is empty: no pad either.
    map.holder->reset();
    map.panel->loadEmap(map.holder, false);
    QVERIFY(map.view()->movePanel()->isHidden());
    QVERIFY(!map.panel->m_BtnAddEmap->isEnabled());

    // The bytes begin like a PNG but hold no image. The marker is still made, only hidden, as
    // there is no picture to place it on.
    map.load(QByteArray("\x89PNG broken"), {QPointF(160, 90)});
    QVERIFY(map.view()->pixmap().isNull());
    QCOMPARE(map.view()->compareRate(), 0.0);
    QVERIFY(map.view()->movePanel()->isHidden());
    QVERIFY(map.marker(0)->isHidden());
    const int slider = map.slider()->value();
    // The zoom steps are called directly because the pad is hidden. Without a picture the fit rate
    // is 0.0, and none of this may move the slider.
    map.view()->largerres();
    map.view()->fullScreen();
    map.view()->resize(500, 300);
    QCOMPARE(map.slider()->value(), slider);
    // grab() forces a paint, so the drawing code runs with a null pixmap.
    QVERIFY(!map.view()->grab().isNull());

    // A good picture chosen afterwards brings the map and its camera back.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("map.png"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(scenePngBytes(QSize(640, 360)));
    // Closed by hand because the file object is still in scope when chooseMapImage() reads the
    // file.
    out.close();
    map.panel->setFileChooser([&](KTFileDialog &dialog) { dialog.selectedFile = path; });
    map.panel->chooseMapImage();
    QVERIFY(!map.view()->movePanel()->isHidden());
    QVERIFY(!map.marker(0)->isHidden());
}

void tst_ktSceneGroupEmap::fullScreenAndEscapeReturnTheMap()
{
    QWidget mainWindow;
    auto *stack = new QStackedWidget(&mainWindow);
    // A page in front puts the panel at index 1, so that a return to index 0 would be noticed.
    auto *cells = new QWidget(stack);
    stack->addWidget(cells);
    auto *holder = new ktSceneSingleEmap(&mainWindow);
    auto *panel = new ktSceneGroupEmap(stack);
    stack->addWidget(panel);
    stack->setCurrentWidget(panel);
    stack->resize(640, 420);
    mainWindow.resize(700, 500);
    mainWindow.show();

    // No map yet: neither the button nor Escape does anything.
    holder->reset();
    panel->loadEmap(holder, false);
    panel->dofullOrRestoreScreen();
    QTest::keyClick(panel, Qt::Key_Escape);
    QVERIFY(!panel->isShownFullScreen());
    QCOMPARE(panel->parentWidget(), stack);

    holder->imageData = scenePngBytes(QSize(640, 360));
    panel->loadEmap(holder, true);
    // Back by the button and by Escape, as the window system delivers them:
    // through the full-screen window, which the way back destroys.
    for (const QString &enter : {QStringLiteral("button"), QStringLiteral("escape")}) {
        if (enter == QLatin1String("button"))
            panel->m_BtnFullScreen->click();
        else
            QTest::keyClick(panel, Qt::Key_Escape);
        // Polls, since the change of window state arrives through the event loop. By then the
        // panel has left the stack and is a window of its own, with the main window hidden.
        QTRY_VERIFY2(panel->isShownFullScreen(), qPrintable(enter));
        QVERIFY(panel->isWindow());
        QVERIFY(panel->isVisible());
        QVERIFY(mainWindow.isHidden());
        QCOMPARE(stack->indexOf(panel), -1);
        // The input below goes through the native window, which has to exist and be exposed first.
        QTRY_VERIFY(panel->windowHandle() != nullptr && panel->windowHandle()->isExposed());

        if (enter == QLatin1String("button")) {
            // A click on a QWindow takes window coordinates, so the button's centre is mapped to
            // the panel, which is the window now.
            const QPoint onButton = panel->m_BtnFullScreen->mapTo(panel, panel->m_BtnFullScreen->rect().center());
            QTest::mouseClick(panel->windowHandle(), Qt::LeftButton, Qt::NoModifier, onButton);
        } else {
            // A press without the release that keyClick() would add: the press already leads back,
            // and the window may be gone before a release.
            QTest::keyPress(panel->windowHandle(), Qt::Key_Escape);
        }
        QTRY_VERIFY(!panel->isShownFullScreen());
        QVERIFY(!panel->isWindow());
        QCOMPARE(panel->parentWidget(), stack);
        // Back at its own index and on view, with the main window.
        QCOMPARE(stack->indexOf(panel), 1);
        QCOMPARE(stack->currentWidget(), panel);
        QVERIFY(mainWindow.isVisible());
        QVERIFY(!panel->emapView()->pixmap().isNull());
    }
}

// A full-screen panel is outside the stack that would otherwise delete it. Destroying the page at
// that moment must still take the panel along, or it would stay open with no main window behind
// it.
void tst_ktSceneGroupEmap::fullScreenPanelGoesWithItsPage()
{
    auto mainWindow = std::make_unique<QWidget>();
    auto *stack = new QStackedWidget(mainWindow.get());
    auto *holder = new ktSceneSingleEmap(mainWindow.get());
    // QPointer turns null when the panel is deleted, so its end can be seen without touching freed
    // memory.
    QPointer<ktSceneGroupEmap> panel = new ktSceneGroupEmap(stack);
    stack->addWidget(panel);
    mainWindow->show();
    holder->imageData = scenePngBytes(QSize(320, 180));
    panel->loadEmap(holder, true);
    panel->dofullOrRestoreScreen();
    QVERIFY(panel->isWindow());

    mainWindow.reset();
    // Polling leaves time for a deletion that is deferred to the event loop.
    QTRY_VERIFY(panel.isNull());
}

// The Q_OBJECT class is defined in this source file, so the moc output has to be included here for
// its meta-object to be built.
QTEST_MAIN(tst_ktSceneGroupEmap)
#include "tst_ktscenegroupemap.moc"
