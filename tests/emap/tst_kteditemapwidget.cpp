/*
 * Tests KTEditEmapWidget against a real database made from a template, a shared in-memory device
 * tree and the shared map model. Cases store maps and objects with storeMap and
 * storeChannelObject, load them with openCanvas and compare the canvas's state with the marks in
 * tree and model and with the rows read back by SQL. Dialogs are answered by functions put into
 * m_runDialog and m_makePreview. Database, tree and user last from initTestCase to
 * cleanupTestCase, while init empties the two map tables and cleanup the in-memory marks. Cases
 * that remove channels change the tree for good.
 */
#include "alarms/ktpreviewvideoforemap.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "emap/emapcolor.h"
#include "emap/kteditemapwidget.h"
#include "emap/ktemap.h"
#include "emap/ktemapobject.h"
#include "emap/ktemapobjecttable.h"
#include "emap/ktemapsmodel.h"
#include "emap/ktemaptable.h"
#include "emap/ktlabelforalarm.h"
#include "emap/widget_emap_addhotregion.h"
#include "emap/widget_emap_modify_object.h"
#include "emap/widget_emap_object.h"
#include "emap/widget_emap_thumbnails_preview.h"
#include "model/ktchanneldata.h"
#include "model/ktdevtablemodel.h"
#include "model/kttreemodel.h"
#include "model/kttreemodelservices.h"
#include "services/alarms/alarm_modelitem.h"
#include "services/alarms/alarm_tablemodel.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/ktuser.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_confirmbox.h"
#include "widgets/dialogs/widget_popup.h"
#include "widgets/inputs/ktxpcombobox.h"
#include "widgets/maps/widget_emap_movepanel.h"
#include "widgets/tables/dragpayload.h"

#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSlider>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "../model/treefixture.h"
#include "support/basequeries.h"
#include "support/hostilepicture.h"
#include "support/testtimescale.h"

#include <cmath>
#include <memory>

namespace {

// A mouse event delivered as the window system would, so that a widget that
// ignores it passes it on to its parent.
void sendMouse(QWidget *target, QEvent::Type type, QPoint point)
{
    // The held buttons are those after the event, so a release carries none. The global position
    // is worked out from where the target lies at this moment: once an icon has moved, the same
    // local point is another place on the screen. sendEvent returns after the event was handled,
    // so callers can check at once.
    QMouseEvent event(type, point, target->mapToGlobal(point), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

} // namespace

// The map canvas on a copy of the "base" template with an in-memory device
// tree: zoom steps through the slider, where icons land for a zoom and a
// visible rectangle, the drop and hot-region paths with their rows, a picture
// that cannot be read, a saved view without size, the live-pane limit, the
// icons of removed channels and the saved state read back by a new canvas.
class tst_KTEditEmapWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void zoomSteps_data();
    void zoomSteps();
    void iconPlacement_data();
    void iconPlacement();
    void hotRegionsNearTheCentre();
    void hotRegionBesideTheIcons();
    void refusedHotRegionIsSkipped();
    void hotRegionAnswerAfterTheViewClosed_data();
    void hotRegionAnswerAfterTheViewClosed();
    void secondHotRegionPressWhileOnePending();
    void unreadablePicture_data();
    void unreadablePicture();
    void hugeDeclaredPictureIsShownMissing();
    void savedViewWithoutSize_data();
    void savedViewWithoutSize();
    void droppedChannel_data();
    void droppedChannel();
    void dropsFromOtherSourcesAreRefused();
    void previewDialogLimit_data();
    void previewDialogLimit();
    void previewNeedsTheLiveViewRight();
    void livePaneOfAChannel();
    void savedStateReadBack();
    void panningByDraggingTheMap_data();
    void panningByDraggingTheMap();
    void selectionAndTreeClicks();
    void editingAnObject_data();
    void editingAnObject();
    void deletingAnObject_data();
    void deletingAnObject();
    void withoutSelection();
    void doubleClicksByMode();
    void alarmsReachTheIconsOfTheirChannel();
    void removedChannels_data();
    void removedChannels();
    void rowsOfRemovedChannelsGoWithoutIcons();

    void cleanupTestCase();

private:
    KTEMapsModel *model() const { return Model_ServiceLocator::getEMapsModel(); }
    ktTreeModel *tree() const { return Model_ServiceLocator::getTreeModel(); }
    QString picture() const
    {
        return qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/tests/emap/map.png");
    }
    // A stored map of the fixture picture with a saved view (zoom 0: none).
    std::unique_ptr<KTEmap> storeMap(const QString &name, double zoom = 0, QRectF view = QRectF(),
                                     const QString &path = QString());
    qulonglong storeChannelObject(qulonglong mapId, qulonglong channelId, QPointF at);
    // A shown canvas of w x h with the map loaded.
    std::unique_ptr<KTEditEmapWidget> openCanvas(KTEmap *map, int w, int h, QWidget *parent = nullptr);
    Widget_emap_Object *iconOf(KTEditEmapWidget &canvas, qulonglong channelId) const;
    QString lastNotice() const
    {
        Model_MsgHelper *notices = Model_MsgHelper::instance();
        return notices && notices->popupWindow() ? notices->popupWindow()->textLabel()->text() : QString();
    }
    void clearNotice()
    {
        if (Model_MsgHelper *notices = Model_MsgHelper::instance()) {
            if (notices->popupWindow())
                notices->popupWindow()->textLabel()->clear();
        }
    }

    // Holds base.db. As the first member it is destroyed last, after cleanupTestCase has closed
    // the database.
    QTemporaryDir m_dir;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    // Its address is handed to ktTreeModelServices in initTestCase and replaced by null in
    // cleanupTestCase.
    TreeFixture::Services m_services;
    // Stands for the e-map tree: the drag source the canvas accepts.
    std::unique_ptr<QObject> m_emapTree;
};

// Builds the state shared by the cases: language table and database first, then the tree services,
// the locator's objects, the user, the drag source and at last the channels. When a QVERIFY fails
// in here, Qt Test runs none of the cases, so they use model() and tree() without checking for
// null.
void tst_KTEditEmapWidget::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QFile::exists(picture()));
    registerSqlCipherDriver();
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    ktTreeModelServices::setServices(&m_services);
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    QVERIFY(model() != nullptr);
    QVERIFY(tree() != nullptr);
    QVERIFY(Model_MsgHelper::instance() != nullptr);
    Model_MsgHelper::instance()->setShowTimes(60000, 60000);
    // Type 0 is the administrator of these cases. previewNeedsTheLiveViewRight swaps this user for
    // one of type 1 and sets a new administrator at its end.
    auto *user = new KTUser;
    user->ID = 1;
    user->Type = 0;
    QVERIFY(Model_ServiceLocator::setCurrentUser(user) != nullptr);
    // A plain object is enough, since what counts is which object the drag came from:
    // dropsFromOtherSourcesAreRefused offers the same payload from another QObject and is refused.
    m_emapTree = std::make_unique<QObject>();
    DragPayload::registerEmapSource(m_emapTree.get());
    // Channels 101..107 on device 10 (group 10), 201 and 202 on device 20
    // (group 20). The cases that remove channels come last.
    TreeFixture::load(*tree(),
                      {{1, QStringLiteral("Devices"), 0, 1},
                       {2, QStringLiteral("Custom"), 0, 1},
                       {10, QStringLiteral("NVR"), 1, 1},
                       {20, QStringLiteral("DVR"), 1, 1}},
                      {{101, QStringLiteral("Door"), 10, 10, 0},
                       {102, QStringLiteral("Hall"), 10, 10, 1},
                       {103, QStringLiteral("Yard"), 10, 10, 2},
                       {104, QStringLiteral("Gate"), 10, 10, 3},
                       {105, QStringLiteral("Dock"), 10, 10, 4},
                       {106, QStringLiteral("Lift"), 10, 10, 5},
                       {107, QStringLiteral("Roof"), 10, 10, 6},
                       {201, QStringLiteral("Shop"), 20, 20, 0},
                       {202, QStringLiteral("Till"), 20, 20, 1}});
}

// Runs before each data row as well. Three cases create a trigger, each time under the name
// refuse_objects, so this one statement removes whichever is left; a trigger that stayed would
// abort the inserts or updates of the next row. The two deletes go straight to the tables and
// leave the model and the tree's marks alone, which is the part of cleanup.
void tst_KTEditEmapWidget::init()
{
    QVERIFY(BaseQueries::run(QStringLiteral("DROP TRIGGER IF EXISTS refuse_objects")));
    QVERIFY(BaseQueries::run(QStringLiteral("DELETE FROM TEmapObject")));
    QVERIFY(BaseQueries::run(QStringLiteral("DELETE FROM TEmap")));
    clearNotice();
}

// Takes back what init cannot reach, the registrations in the model and the m_onMap marks, which
// live in memory. Without it droppedChannel's second row would fail: it expects no maps for
// channel 102 right after the first row placed that channel. Channels deleted from the tree by a
// case are no longer in channelMap and are passed over.
void tst_KTEditEmapWidget::cleanup()
{
    for (ktChannelData *channel : tree()->channelMap()) {
        model()->unregisterChannel(channel->id(), ~0ULL);
        channel->m_onMap = false;
    }
}

// Writes the map in two statements and returns null when either fails. The caller owns the record
// and passes it to the canvas as a plain pointer. The map goes into the table only and not into
// the model, which is why doubleClicksByMode uses model()->addMap for the map it wants to open.
std::unique_ptr<KTEmap> tst_KTEditEmapWidget::storeMap(const QString &name, double zoom, QRectF view,
                                                       const QString &path)
{
    // An empty path stands for the fixture picture of 420 x 360 pixels. That is 210 x 180 in map
    // units, two picture pixels to a unit, the scale behind the numbers in the cases below.
    auto map = std::make_unique<KTEmap>(name, path.isEmpty() ? picture() : path);
    if (!KTEmapTable().insert(map.get()))
        return nullptr;
    // Zoom and view follow with an update of the row just inserted. Zoom 0 marks a view that was
    // never saved.
    map->ZoomRate = zoom;
    map->CoordinateX = view.x();
    map->CoordinateY = view.y();
    map->Width = view.width();
    map->Height = view.height();
    if (!KTEmapTable().update(map.get()))
        return nullptr;
    return map;
}

// Writes the row past the model and the canvas. It must therefore run before openCanvas for an
// icon to appear, and a case that needs the registration or the m_onMap mark sets them by hand.
// The name is CH plus the id, unlike the channel's name in the tree, so a test can tell which of
// the two is shown. Returns the row's id, or 0 when the insert fails.
qulonglong tst_KTEditEmapWidget::storeChannelObject(qulonglong mapId, qulonglong channelId, QPointF at)
{
    KTEmapObject object;
    object.Type = KTEmapObject::ChannelObject;
    object.EmapID = mapId;
    object.ChannelID = channelId;
    object.Name = QStringLiteral("CH%1").arg(channelId);
    object.CoordinateX = at.x();
    object.CoordinateY = at.y();
    return KTEmapObjectTable().insert(&object) ? object.ID : 0;
}

// Returns null when the window does not show, when its size has not settled within the scaled five
// seconds or when loadMap refuses the map. With a parent the canvas is both its child and held by
// the returned pointer, so the caller has to release the pointer, or the two would each delete it.
std::unique_ptr<KTEditEmapWidget> tst_KTEditEmapWidget::openCanvas(KTEmap *map, int w, int h, QWidget *parent)
{
    auto canvas = std::make_unique<KTEditEmapWidget>(parent);
    canvas->resize(w, h);
    canvas->show();
    if (parent != nullptr)
        parent->show();
    if (!QTest::qWaitForWindowExposed(parent ? parent : canvas.get()))
        return nullptr;
    // The layout follows the canvas's size; it must have settled first.
    if (!QTest::qWaitFor([&] { return canvas->size() == QSize(w, h); }, TestTimeScale::ms(5000)))
        return nullptr;
    if (!canvas->loadMap(map, w, h))
        return nullptr;
    return canvas;
}

// Returns the first channel icon with that id, or null. The type is compared as well, because a
// hot region's record has a ChannelID field too. The icon stays the canvas's property, and the
// pointer ends with the icon.
Widget_emap_Object *tst_KTEditEmapWidget::iconOf(KTEditEmapWidget &canvas, qulonglong channelId) const
{
    for (Widget_emap_Object *icon : canvas.icons()) {
        if (icon->emapObject() && icon->emapObject()->Type == 0 && icon->emapObject()->ChannelID == channelId)
            return icon;
    }
    return nullptr;
}

// The slider counts hundredths of the zoom. The "larger" rows fit a factor of 1.07: 33 gives
// 35.31, shown as 35, and 100 gives 107, while a wheel step moves 100 by 10. Results stay between
// 33 and 330. Fit takes the tighter side: a canvas of 840 x 360 allows 2.0 in width but 1.0 in
// height, hence 100.
void tst_KTEditEmapWidget::zoomSteps_data()
{
    QTest::addColumn<int>("canvasWidth");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("request");
    QTest::addColumn<int>("slider");

    // The picture is 420 x 360; on a 100 x 100 canvas its fit zoom is 0.238.
    QTest::newRow("larger from 0.33") << 600 << 33 << "larger" << 35;
    QTest::newRow("smaller from 0.35 clamps 32 to 33") << 600 << 35 << "smaller" << 33;
    QTest::newRow("larger from 1.00") << 600 << 100 << "larger" << 107;
    QTest::newRow("smaller from 1.00") << 600 << 100 << "smaller" << 93;
    QTest::newRow("wheel up from 1.00") << 600 << 100 << "wheel up" << 110;
    QTest::newRow("wheel down from 1.00") << 600 << 100 << "wheel down" << 90;
    QTest::newRow("larger at the top stays") << 600 << 330 << "larger" << 330;
    QTest::newRow("fit below 0.33 gives 0.33") << 100 << 200 << "fit" << 33;
    QTest::newRow("fit of a wide canvas") << 840 << 200 << "fit" << 100;
}

// Each request starts from a zoom set through the slider, and afterwards slider and m_zoom must
// agree. The drawn width is compared only where the whole picture fits the canvas: at 0.93 it is
// 390.6 wide on 600, but at 1.07 the height would be 385.2 on 360, so that row leaves the width
// out.
void tst_KTEditEmapWidget::zoomSteps()
{
    QFETCH(int, canvasWidth);
    QFETCH(int, start);
    QFETCH(QString, request);
    QFETCH(int, slider);

    std::unique_ptr<KTEmap> map = storeMap(QStringLiteral("Floor"));
    QVERIFY(map);
    std::unique_ptr<KTEditEmapWidget> canvas = openCanvas(map.get(), canvasWidth, 360);
    QVERIFY(canvas);
    QSlider *zoom = canvas->m_pMovePanel->verticalSlider;
    // The "fit" rows start at 200, away from the zoom the canvas opens with, so that fitting has
    // something to change.
    zoom->setValue(start);
    QCOMPARE(canvas->m_zoom, start / 100.0);

    if (request == QLatin1String("larger")) {
        canvas->largerres();
    } else if (request == QLatin1String("smaller")) {
        canvas->smaller();
    } else if (request == QLatin1String("fit")) {
        canvas->fullScreen();
    } else {
        // Qt gives the wheel's angle in eighths of a degree, so 120 is the 15 degrees of one
        // common notch, and the sign gives the direction.
        const int delta = request == QLatin1String("wheel up") ? 120 : -120;
        QWheelEvent wheel(QPointF(50, 50), canvas->mapToGlobal(QPoint(50, 50)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(canvas.get(), &wheel);
    }
    QCOMPARE(zoom->value(), slider);
    QCOMPARE(canvas->m_zoom, slider / 100.0);
    // The picture is drawn at that zoom wherever it still fits.
    if (420 * canvas->m_zoom <= canvasWidth && 360 * canvas->m_zoom <= 360)
        QCOMPARE(canvas->m_targetRect.width(), 420 * canvas->m_zoom);
}

// In every row the corner follows from the same sum: take the map point's share of the view, scale
// it to the target rectangle, add the target's origin and take off 20 on each axis. With the view
// (50, 40, 105, 90) point (102.5, 85) lies halfway in both directions, at (210, 180) on a 420 x
// 360 target, so the corner is (190, 160).
void tst_KTEditEmapWidget::iconPlacement_data()
{
    QTest::addColumn<QSize>("canvasSize");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QRectF>("view");
    QTest::addColumn<QPointF>("mapPoint");
    QTest::addColumn<QRectF>("target");
    QTest::addColumn<QPoint>("corner");

    // Picture 420 x 360: map units are 2 picture pixels each way.
    QTest::newRow("whole picture, exact fit") << QSize(420, 360) << 1.0 << QRectF(0, 0, 210, 180)
                                              << QPointF(105, 90) << QRectF(0, 0, 420, 360) << QPoint(190, 160);
    // The margins are half of what the picture leaves free: (600 - 420) / 2 = 90 and (500 - 360) /
    // 2 = 70.
    QTest::newRow("whole picture, centred") << QSize(600, 500) << 1.0 << QRectF(0, 0, 210, 180)
                                            << QPointF(105, 90) << QRectF(90, 70, 420, 360) << QPoint(280, 230);
    QTest::newRow("zoomed in and panned") << QSize(420, 360) << 2.0 << QRectF(50, 40, 105, 90)
                                          << QPointF(102.5, 85) << QRectF(0, 0, 420, 360) << QPoint(190, 160);
    // The axes are handled apart. In width 300 pixels show 150 map units from 30 on; in height the
    // picture fits and is centred with 70 above it. Point (105, 90) lies at (150, 250), so its
    // corner is (130, 230).
    QTest::newRow("wider than the canvas, lower than it")
        << QSize(300, 500) << 1.0 << QRectF(30, 0, 150, 180) << QPointF(105, 90) << QRectF(0, 70, 300, 360)
        << QPoint(130, 230);
    // A point outside the view keeps its true place instead of being pushed to the edge: (25 - 50)
    // / 105 * 420 = -100, less 20 gives -120.
    QTest::newRow("left of the view lies left of the canvas")
        << QSize(420, 360) << 2.0 << QRectF(50, 40, 105, 90) << QPointF(25, 40) << QRectF(0, 0, 420, 360)
        << QPoint(-120, -20);
}

void tst_KTEditEmapWidget::iconPlacement()
{
    QFETCH(QSize, canvasSize);
    QFETCH(double, zoom);
    QFETCH(QRectF, view);
    QFETCH(QPointF, mapPoint);
    QFETCH(QRectF, target);
    QFETCH(QPoint, corner);

    std::unique_ptr<KTEmap> map = storeMap(QStringLiteral("Floor"), zoom, view);
    QVERIFY(map);
    // Stored before the canvas opens, since loadMap makes the icons from the rows it finds.
    QVERIFY(storeChannelObject(map->ID, 101, mapPoint) != 0);
    std::unique_ptr<KTEditEmapWidget> canvas = openCanvas(map.get(), canvasSize.width(), canvasSize.height());
    QVERIFY(canvas);

    QCOMPARE(canvas->m_zoom, zoom);
    QCOMPARE(canvas->m_targetRect, target);
    QCOMPARE(canvas->m_pThumbnails->m_visibleRect, view);
    Widget_emap_Object *icon = iconOf(*canvas, 101);
    QVERIFY(icon);
    QCOMPARE(icon->pos(), corner);
    QCOMPARE(canvas->iconCorner(mapPoint.x(), mapPoint.y()), corner);
    // Back from the icon's reference point to map coordinates.
    const QPointF back = canvas->toMapPoint(QPointF(corner + QPoint(20, 20)));
    // A tolerance takes the place of an exact comparison, as the way back divides and multiplies
    // doubles.
    QVERIFY2(std::fabs(back.x() - mapPoint.x()) < 1e-9 && std::fabs(back.y() - mapPoint.y()) < 1e-9,
             qPrintable(QStringLiteral("%1,%2").arg(back.x()).arg(back.y())));
    // The source rectangle is V in picture pixels.
    QCOMPARE(canvas->m_sourceRect, QRectF(view.x() * 2, view.y() * 2, view.width() * 2, view.height() * 2));
}

// Links two maps from one chooser and follows them to their icons, signals and rows. addHotRegion
// returns before the chooser appears: its select runs on the database thread and the answer comes
// back through the event loop, so the test waits for the icons.
void tst_KTEditEmapWidget::hotRegionsNearTheCentre()
{
    std::unique_ptr<KTEmap> floor = storeMap(QStringLiteral("Floor"), 2.0, QRectF(50, 40, 105, 90));
    std::unique_ptr<KTEmap> yard = storeMap(QStringLiteral("Yard"));
    std::unique_ptr<KTEmap> roof = storeMap(QStringLiteral("Roof"));
    QVERIFY(floor && yard && roof);
    std::unique_ptr<KTEditEmapWidget> canvas = openCanvas(floor.get(), 420, 360);
    QVERIFY(canvas);

    QList<qulonglong> offered;
    // Answers the chooser in the user's place: the check state in column 0 picks the map, the text
    // in column 1 becomes the region's name. Content of another kind gets -1, which is not the
    // accepting answer.
    canvas->m_runDialog = [&](QWidget *content, const QString &) {
        auto *chooser = qobject_cast<Widget_emap_addHotRegion *>(content);
        if (chooser == nullptr)
            return -1;
        for (int row = 0; row < chooser->maps().size(); ++row) {
            offered << chooser->maps().at(row)->ID;
            chooser->mapsTable()->item(row, 0)->setCheckState(Qt::Checked);
            chooser->mapsTable()->item(row, 1)->setText(QStringLiteral("To %1").arg(chooser->maps().at(row)->Name));
        }
        return int(ResultAccepted);
    };
    // Connected before the request, so that it catches the signal of each region added.
    QSignalSpy buttons(canvas.get(), &KTEditEmapWidget::showEditEmapObjectButton);
    canvas->addHotRegion();
    QTRY_COMPARE_WITH_TIMEOUT(canvas->icons().size(), 2, TestTimeScale::ms(5000));
    // Sorted because the check is about which maps are offered, not in which order. The open map
    // itself must not be among them.
    std::sort(offered.begin(), offered.end());
    QCOMPARE(offered, (QList<qulonglong>{yard->ID, roof->ID}));

    // Centre of T (210, 180) is map point (102.5, 85) in this view; the
    // second region goes to the nearest spot where it covers the first: 80
    // px up, map point (102.5, 65).
    QList<QPoint> corners;
    for (Widget_emap_Object *icon : canvas->icons()) {
        corners << icon->pos();
        QCOMPARE(int(icon->emapObject()->Type), 1);
    }
    QCOMPARE(corners.size(), 2);
    QVERIFY(corners.contains(QPoint(190, 160)) && corners.contains(QPoint(190, 80)));
    // One signal per region. The second carries 1, the kind of a hot region.
    QCOMPARE(buttons.size(), 2);
    QCOMPARE(buttons.at(1), (QVariantList{true, 1}));
    // SQLite turns REAL values into text with a decimal part, hence 85.0. The view shows 105 units
    // on 420 pixels, 4 pixels to a unit, so the 80 pixels between the two regions are 20 units: 85
    // becomes 65.
    QCOMPARE(BaseQueries::column(QStringLiteral("SELECT LinkMapID || ':' || CoordinateX || ':' || CoordinateY || ':' "
                                                "|| Name FROM TEmapObject WHERE Type = 1 ORDER BY LinkMapID")),
             (QVariantList{QStringLiteral("%1:102.5:85.0:To Yard").arg(yard->ID),
                           QStringLiteral("%1:102.5:65.0:To Roof").arg(roof->ID)}));

    // Both maps are linked now: nothing is left to offer.
    canvas->addHotRegion();
    // The notice comes from the answer to the select, so it is waited for too.
    QTRY_COMPARE_WITH_TIMEOUT(lastNotice(), LanguageTable::text(1190), TestTimeScale::ms(5000));
    QCOMPARE(canvas->icons().size(), 2);
}

// A new hot region never covers an icon: with channels on the centre and
// just above it, it goes to the nearest free spot below.
void tst_KTEditEmapWidget::hotRegionBesideTheIcons()
{
    std::unique_ptr<KTEmap> floor = storeMap(QStringLiteral("Floor"), 2.0, QRectF(50, 40, 105, 90));
    std::unique_ptr<KTEmap> yard = storeMap(QStringLiteral("Yard"));
    QVERIFY(floor && yard);
    // Map points of canvas points (210, 180) and (210, 110).
    QVERIFY(storeChannelObject(floor->ID, 101, QPointF(102.5, 85)) != 0);
    // The view's height of 90 units is drawn on 360 pixels: 40 + 110 / 4 = 67.5.
    QVERIFY(storeChannelObject(floor->ID, 102, QPointF(102.5, 67.5)) != 0);
    std::unique_ptr<KTEditEmapWidget> canvas = openCanvas(floor.get(), 420, 360);
    QVERIFY(canvas);
    QCOMPARE(canvas->icons().size(), 2);
    canvas->m_runDialog = [&](QWidget *content, const QString &) {
        auto *chooser = qobject_cast<Widget_emap_addHotRegion *>(content);
        if (chooser == nullptr)
            return -1;
        chooser->mapsTable()->item(0, 0)->setCheckState(Qt::Checked);
        return int(ResultAccepted);
    };
    canvas->addHotRegion();
    QTRY_COMPARE_WITH_TIMEOUT(canvas->icons().size(), 3, TestTimeScale::ms(5000));
    Widget_emap_Object *region = nullptr;
    for (Widget_emap_Object *icon : canvas->icons()) {
        if (icon->emapObject()->Type == 1)
            region = icon;
    }
    QVERIFY(region);
    // The region's reference point is (210, 260), 80 pixels below the centre at 180, and 40 + 260
    // / 4 = 105 is the stored Y. The spot above, used in hotRegionsNearTheCentre, is taken here by
    // the icon of channel 102.
    QCOMPARE(region->pos(), QPoint(190, 240));
    // Compares whole icon rectangles, since corners that differ do not yet rule out an overlap.
    for (Widget_emap_Object *icon : canvas->icons())
        QVERIFY(icon == region || !icon->geometry().intersects(region->geometry()));
    QCOMPARE(BaseQueries::column(QStringLiteral("SELECT CoordinateX || ':' || CoordinateY FROM TEmapObject WHERE "
                                                "Type = 1")),
             QVariantList{QStringLiteral("102.5:105.0")});
}

// Of two maps ticked in one chooser one cannot be stored. The other must still get its region,
// whichever comes first, and the user is told about the failure.
void tst_KTEditEmapWidget::refusedHotRegionIsSkipped()
{
    std::unique_ptr<KTEmap> floor = storeMap(QStringLiteral("Floor"), 1.0, QRectF(0, 0, 210, 180));
    std::unique_ptr<KTEmap> yard = storeMap(QStringLiteral("Yard"));
    std::unique_ptr<KTEmap> roof = storeMap(QStringLiteral("Roof"));
    QVERIFY(floor && yard && roof);
    // The trigger aborts only inserts that link to Yard, so the same run holds one failing and one
    // working insert.
    QVERIFY(BaseQueries::run(QStringLiteral("CREATE TRIGGER refuse_objects BEFORE INSERT ON TEmapObject WHEN "
                                            "NEW.LinkMapID = %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                 .arg(yard->ID)));
    std::unique_ptr<KTEditEmapWidget> canvas = openCanvas(floor.get(), 420, 360);
    QVERIFY(canvas);
    bool asked = false;
    canvas->m_runDialog = [&](QWidget *content, const QString &title) {
        auto *chooser = qobject_cast<Widget_emap_addHotRegion *>(content);
        asked = chooser != nullptr && title == LanguageTable::text(1191);
        for (int row = 0; chooser && row < chooser->maps().size(); ++row)
            chooser->mapsTable()->item(row, 0)->setCheckState(Qt::Checked);
        return int(ResultAccepted);
    };
    canvas->addHotRegion();
    // The flag is set while the dialog is open, but this check sees it only after the canvas's
    // handler has returned to the event loop. The plain comparisons that follow rely on the
    // inserts being done in that same handler.
    QTRY_VERIFY_WITH_TIMEOUT(asked, TestTimeScale::ms(5000));
    QCOMPARE(lastNotice(), LanguageTable::text(1192));
    QCOMPARE(canvas->icons().size(), 1);
    QCOMPARE(canvas->icons().first()->emapObject()->LinkMapID, roof->ID);
    QCOMPARE(BaseQueries::column(QStringLiteral("SELECT LinkMapID FROM TEmapObject")),
             QVariantList{qlonglong(roof->ID)});
}

// The answer travels in two hops, from the database thread to the application object and from
// there to the canvas. The rows close the view before the select has run, after the first hop was
// queued, and after the second was queued.
void tst_KTEditEmapWidget::hotRegionAnswerAfterTheViewClosed_data()
{
    QTest::addColumn<QString>("closed");
    QTest::newRow("before the select ran") << QStringLiteral("before");
    QTest::newRow("with the answer on its way") << QStringLiteral("on its way");
    QTest::newRow("with the answer posted to it") << QStringLiteral("posted");
}

// The map view closes while its hot-region select is out: the answer reaches
// neither the closed canvas nor the next one of the same map.
void tst_KTEditEmapWidget::hotRegionAnswerAfterTheViewClosed()
{
    QFETCH(QString, closed);
    std::unique_ptr<KTEmap> floor = storeMap(QStringLiteral("Floor"), 1.0, QRectF(0, 0, 210, 180));
    std::unique_ptr<KTEmap> yard = storeMap(QStringLiteral("Yard"));
    QVERIFY(floor && yard);
    std::unique_ptr<KTEditEmapWidget> canvas = openCanvas(floor.get(), 420, 360);
    QVERIFY(canvas);
    // Counts dialogs opened for the first canvas, which must stay at none in each row.
    int choosers = 0;
    canvas->m_runDialog = [&](QWidget *, const QString &) {
        ++choosers;
        return int(ResultCancelled);
    };
    // Waits for every task queued on the database thread so far; the main
    // loop does not run meanwhile.
    const auto drainDatabase = [] { return BaseQueries::column(QStringLiteral("SELECT 1")); };

    // Holds the database thread, so that the select runs after the close.
    QSemaphore held;
    // Tells the main thread that the database thread has arrived in the blocking task.
    QSemaphore holding;
    // Lets the database thread go when a failing check leaves the test early. Without it the
    // thread would stay in held.acquire() and the queries of later cases would wait behind it.
    struct Release
    {
        QSemaphore &semaphore;
        bool armed = false;
        ~Release()
        {
            if (armed)
                semaphore.release();
        }
    } release{held};
    if (closed == QLatin1String("before")) {
        DataBaseWrap::instance(QStringLiteral("base"))->postSql([&](ktDataBase *) {
            holding.release();
            held.acquire();
        });
        // Armed before the next check, which is the first that could leave the function while the
        // thread is held.
        release.armed = true;
        // Once this succeeds the database thread is inside the blocking task, so the select of
        // addHotRegion queues up behind it.
        QVERIFY(holding.tryAcquire(1, TestTimeScale::ms(5000)));
    }
    canvas->addHotRegion();
    // Left out in the "before" row, where the query would wait for the thread that is being held,
    // and the test with it.
    if (closed != QLatin1String("before"))
        QCOMPARE(drainDatabase(), QVariantList{1});
    // Only meta calls posted to the application object are delivered here. What they post to the
    // canvas stays in its queue, which is the state this row is about.
    if (closed == QLatin1String("posted")) {
        // The answer goes from the application object to the canvas's queue.
        QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
    }
    // Qt drops events still posted to an object when that object is destroyed, so an answer in the
    // canvas's own queue goes with it.
    canvas.reset();
    // Disarmed first, so that the guard's destructor does not release the semaphore a second time.
    if (release.armed) {
        release.armed = false;
        held.release();
    }
    QCOMPARE(drainDatabase(), QVariantList{1});
    // The select has run by now. Two passes give both hops of its answer a turn, so an answer that
    // could still arrive would have opened a chooser before the count is checked.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(choosers, 0);
    QVERIFY(lastNotice().isEmpty());

    // A map added since: the next canvas's own answer offers it, an old
    // answer would not.
    std::unique_ptr<KTEmap> roof = storeMap(QStringLiteral("Roof"));
    QVERIFY(roof);
    canvas = openCanvas(floor.get(), 420, 360);
    QVERIFY(canvas);
    QList<QList<qulonglong>> offered;
    canvas->m_runDialog = [&](QWidget *content, const QString &) {
        auto *chooser = qobject_cast<Widget_emap_addHotRegion *>(content);
        // With content of another kind the list stays empty, and the comparison with the two
        // expected maps fails.
        QList<qulonglong> ids;
        for (const KTEmap *map : chooser ? chooser->maps() : QList<KTEmap *>())
            ids << map->ID;
        std::sort(ids.begin(), ids.end());
        offered << ids;
        return int(ResultCancelled);
    };
    canvas->addHotRegion();
    QTRY_COMPARE_WITH_TIMEOUT(offered.size(), 1, TestTimeScale::ms(5000));
    QCOMPARE(offered.first(), (QList<qulonglong>{yard->ID, roof->ID}));
    // A late second answer would have reached the canvas after this drain and the two passes, so a
    // count that is still 1 shows that there was none.
    QCOMPARE(drainDatabase(), QVariantList{1});
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(offered.size(), 1);
    QVERIFY(lastNotice().isEmpty());
}

// A second press while the first select is out is not taken: one chooser
// with every unlinked map once, one region; the next press is taken again.
void tst_KTEditEmapWidget::secondHotRegionPressWhileOnePending()
{
    std::unique_ptr<KTEmap> floor = storeMap(QStringLiteral("Floor"), 1.0, QRectF(0, 0, 210, 180));
    std::unique_ptr<KTEmap> yard = storeMap(QStringLiteral("Yard"));
    std::unique_ptr<KTEmap> roof = storeMap(QStringLiteral("Roof"));
    QVERIFY(floor && yard && roof);
    std::unique_ptr<KTEditEmapWidget> canvas = openCanvas(floor.get(), 420, 360);
    QVERIFY(canvas);
    QList<QList<qulonglong>> offered;
    QList<qulonglong> linked;
    // Returns the accepting answer after ticking one of the two offered maps, which leaves the
    // other unlinked for the last press.
    canvas->m_runDialog = [&](QWidget *content, const QString &) {
        auto *chooser = qobject_cast<Widget_emap_addHotRegion *>(content);
        if (chooser == nullptr || chooser->maps().isEmpty())
            return -1;
        QList<qulonglong> ids;
        for (const KTEmap *map : chooser->maps())
            ids << map->ID;
        std::sort(ids.begin(), ids.end());
        offered << ids;
        // Only the first map offered is linked.
        chooser->mapsTable()->item(0, 0)->setCheckState(Qt::Checked);
        linked << chooser->maps().first()->ID;
        return int(ResultAccepted);
    };
    canvas->addHotRegion();
    // The event loop does not run between the two calls, so the answer to the first select cannot
    // have been handled yet and the second press surely meets a pending one.
    canvas->addHotRegion();
    QTRY_COMPARE_WITH_TIMEOUT(canvas->icons().size(), 1, TestTimeScale::ms(5000));
    // Whatever a second select would answer has come by now.
    QCOMPARE(BaseQueries::column(QStringLiteral("SELECT 1")), QVariantList{1});
    // Two passes, one for each hop of an answer, as in hotRegionAnswerAfterTheViewClosed.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(offered.size(), 1);
    QCOMPARE(offered.first(), (QList<qulonglong>{yard->ID, roof->ID}));
    QCOMPARE(canvas->icons().size(), 1);
    QCOMPARE(BaseQueries::column(QStringLiteral("SELECT LinkMapID FROM TEmapObject WHERE Type = 1")),
             QVariantList{qlonglong(linked.first())});

    // The pending state must end with the first answer, otherwise this press would be lost and the
    // wait below would run out.
    canvas->addHotRegion();
    QTRY_COMPARE_WITH_TIMEOUT(offered.size(), 2, TestTimeScale::ms(5000));
    // Which map was ticked first depends on the chooser's order, so the remaining one is worked
    // out from the recorded id.
    const qulonglong other = linked.first() == yard->ID ? roof->ID : yard->ID;
    QCOMPARE(offered.at(1), QList<qulonglong>{other});
    QTRY_COMPARE_WITH_TIMEOUT(canvas->icons().size(), 2, TestTimeScale::ms(5000));
}

void tst_KTEditEmapWidget::unreadablePicture_data()
{
    QTest::addColumn<QString>("content");
    QTest::newRow("missing file") << QString();
    QTest::newRow("not a picture") << QStringLiteral("plain text, no picture");
    QTest::newRow("empty file") << QStringLiteral("");
}

void tst_KTEditEmapWidget::unreadablePicture()
{
    QFETCH(QString, content);
    const QString path = m_dir.filePath(QStringLiteral("broken.png"));
    // The rows use the same path, so a file written by an earlier row has to go first, above all
    // for the row that wants none.
    QFile::remove(path);
    // Tests isNull and not isEmpty: the "empty file" row still has to create a file, and only the
    // row without content leaves it out.
    if (!content.isNull()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content.toUtf8());
    }
    // Both ways into loadMap are taken: zoom 0 has no saved view and calls for a fitted one, 1.5
    // brings its own.
    for (double zoom : {0.0, 1.5}) {
        std::unique_ptr<KTEmap> map = storeMap(QStringLiteral("Broken"), zoom, QRectF(10, 10, 100, 90), path);
        QVERIFY(map);
        std::unique_ptr<KTEditEmapWidget> canvas = openCanvas(map.get(), 600, 500);
        QVERIFY(canvas);
        // openCanvas handed out a canvas, so loadMap accepts a map whose picture cannot be read.
        // The failure shows in hasImage, the empty target and the disabled move panel.
        QVERIFY(!canvas->hasImage());
        QCOMPARE(canvas->m_fitZoom, 0.0);
        QVERIFY(canvas->m_targetRect.isEmpty());
        QVERIFY(!canvas->m_pMovePanel->isEnabled());
        const double zoomBefore = canvas->m_zoom;
        // A fit zoom divides by the picture's size, which does not exist here; infinity or NaN
        // would spoil each later calculation. The value itself is left open, and the test asks
        // only that the requests below do not change it.
        QVERIFY(std::isfinite(zoomBefore));
        const QRectF viewBefore = canvas->m_pThumbnails->m_visibleRect;

        // No zoom and no pan; drawing and dragging do not fail.
        canvas->largerres();
        canvas->fullScreen();
        canvas->valueChangedRes(250);
        canvas->forwordToRight();
        sendMouse(canvas.get(), QEvent::MouseButtonPress, QPoint(100, 100));
        sendMouse(canvas.get(), QEvent::MouseMove, QPoint(50, 60));
        sendMouse(canvas.get(), QEvent::MouseButtonRelease, QPoint(50, 60));
        QCOMPARE(canvas->m_zoom, zoomBefore);
        QCOMPARE(canvas->m_pThumbnails->m_visibleRect, viewBefore);
        QVERIFY(!canvas->grab().isNull());
        // A drop has no place to land.
        const std::unique_ptr<QMimeData> mime(DragPayload::emapChannelMimeData(tree()->findChannel(101)));
        // Edit mode, drag source and channel are all as in a drop that works, so the lack of a
        // picture alone must refuse this one.
        QVERIFY(!canvas->dropChannel(m_emapTree.get(), mime.get(), QPoint(100, 100)));
        QCOMPARE(canvas->icons().size(), 0);
    }
}

void tst_KTEditEmapWidget::hugeDeclaredPictureIsShownMissing()
{
    // A stored map picture of 700 KiB declaring 30,000 x 30,000 pixels (as
    // a colour pixmap 3.4 GiB): the canvas and its overview show it as a
    // missing picture, and opening it grows the process's peak resident
    // memory by less than 16 MiB.
    const QString path = m_dir.filePath(QStringLiteral("huge.png"));
    QVERIFY(HostilePicture::writeFile(path, HostilePicture::hugePng()));
    // The ordinary map is opened first, so what a canvas and a readable picture cost is already in
    // the peak before it is reset.
    std::unique_ptr<KTEmap> sound = storeMap(QStringLiteral("Sound"), 0.0, QRectF(10, 10, 100, 90));
    std::unique_ptr<KTEmap> huge = storeMap(QStringLiteral("Huge"), 0.0, QRectF(10, 10, 100, 90), path);
    QVERIFY(sound && huge);
    std::unique_ptr<KTEditEmapWidget> canvas = openCanvas(sound.get(), 600, 500);
    QVERIFY(canvas);
    QVERIFY(canvas->hasImage());
    QVERIFY(!canvas->m_pThumbnails->m_thumbnail.isNull());

    // The peak is brought down to the present use. Memory that was taken and given back earlier
    // would otherwise hide growth during the load.
    QVERIFY(HostilePicture::resetPeakResident());
    const qint64 peakBefore = HostilePicture::peakResidentKiB();
    QVERIFY(canvas->loadMap(huge.get(), 600, 500));
    // Drawing belongs to the measurement, as a picture could also be decoded as late as the first
    // paint.
    QVERIFY(!canvas->grab().isNull());
    const qint64 grown = HostilePicture::peakResidentKiB() - peakBefore;
    QVERIFY(!canvas->hasImage());
    QVERIFY(canvas->m_pThumbnails->m_thumbnail.isNull());
    QVERIFY(!canvas->m_pMovePanel->isEnabled());
    // The figures are in KiB, so the limit of 16 * 1024 is 16 MiB.
    QVERIFY2(grown < 16 * 1024, qPrintable(QStringLiteral("%1 KiB").arg(grown)));

    // The sound map shows again afterwards.
    QVERIFY(canvas->loadMap(sound.get(), 600, 500));
    QVERIFY(canvas->hasImage());
}

// Each row has the valid zoom 1.0 and spoils the view alone. A width below zero counts as no size,
// just like 0.
void tst_KTEditEmapWidget::savedViewWithoutSize_data()
{
    QTest::addColumn<QRectF>("view");
    QTest::newRow("no width") << QRectF(20, 30, 0, 90);
    QTest::newRow("no height") << QRectF(20, 30, 100, 0);
    QTest::newRow("nothing") << QRectF(0, 0, 0, 0);
    QTest::newRow("negative width") << QRectF(20, 30, -5, 90);
}

// A view without area cannot place anything, as positions are divided by its width and height. The
// canvas then shows the whole picture.
void tst_KTEditEmapWidget::savedViewWithoutSize()
{
    QFETCH(QRectF, view);
    std::unique_ptr<KTEmap> map = storeMap(QStringLiteral("Floor"), 1.0, view);
    QVERIFY(map);
    QVERIFY(storeChannelObject(map->ID, 101, QPointF(105, 90)) != 0);
    std::unique_ptr<KTEditEmapWidget> canvas = openCanvas(map.get(), 600, 500);
    QVERIFY(canvas);
    // 420 x 360 pixels are 210 x 180 map units. The saved corner of (20, 30) is dropped together
    // with the size, as the view starts at 0.
    QCOMPARE(canvas->m_pThumbnails->m_visibleRect, QRectF(0, 0, 210, 180));
    QCOMPARE(canvas->m_targetRect, QRectF(90, 70, 420, 360));
    QCOMPARE(iconOf(*canvas, 101)->pos(), QPoint(280, 230));
}

void tst_KTEditEmapWidget::droppedChannel_data()
{
    QTest::addColumn<bool>("refuseInsert");
    QTest::newRow("stored") << false;
    QTest::newRow("insert refused") << true;
}

// A drop has to change row, icon, m_onMap mark and registration together, or none of them. The
// second row makes the insert fail after source and payload were accepted.
void tst_KTEditEmapWidget::droppedChannel()
{
    QFETCH(bool, refuseInsert);
    std::unique_ptr<KTEmap> map = storeMap(QStringLiteral("Floor"), 2.0, QRectF(50, 40, 105, 90));
    QVERIFY(map);
    std::unique_ptr<KTEditEmapWidget> canvas = openCanvas(map.get(), 420, 360);
    QVERIFY(canvas);
    if (refuseInsert) {
        QVERIFY(BaseQueries::run(QStringLiteral("CREATE TRIGGER refuse_objects BEFORE INSERT ON TEmapObject "
                                                "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    }
    ktChannelData *channel = tree()->findChannel(102);
    QVERIFY(channel);
    QSignalSpy buttons(canvas.get(), &KTEditEmapWidget::showEditEmapObjectButton);
    // emapChannelMimeData returns a new object that belongs to the caller.
    std::unique_ptr<QMimeData> mime(DragPayload::emapChannelMimeData(channel));
    const bool placed = canvas->dropChannel(m_emapTree.get(), mime.get(), QPoint(315, 90));

    QCOMPARE(placed, !refuseInsert);
    // The buttons are switched to the channel kind once in both rows, so this signal does not tell
    // whether the drop was stored.
    QCOMPARE(buttons.size(), 1);
    QCOMPARE(buttons.at(0), (QVariantList{true, 0}));
    QCOMPARE(channel->m_onMap, !refuseInsert);
    // A registration without a row would claim that the channel lies on a map where it has no
    // icon.
    QCOMPARE(model()->channelMaps(102), refuseInsert ? QList<qulonglong>{} : QList<qulonglong>{map->ID});
    const QVariantList rows =
        BaseQueries::column(QStringLiteral("SELECT ChannelID || ':' || CoordinateX || ':' || CoordinateY FROM "
                                           "TEmapObject"));
    if (refuseInsert) {
        QCOMPARE(lastNotice(), LanguageTable::text(1183));
        QCOMPARE(canvas->icons().size(), 0);
        QCOMPARE(rows, QVariantList{});
        return;
    }
    // (315, 90) lies at map point (50 + 105 * 315 / 420, 40 + 90 * 90 / 360).
    QCOMPARE(rows, QVariantList{QStringLiteral("102:128.75:62.5")});
    Widget_emap_Object *icon = iconOf(*canvas, 102);
    QVERIFY(icon);
    QCOMPARE(canvas->selectedIcon(), icon);
    // Corner of the drop point: 315 - 20 and 90 - 20.
    QCOMPARE(icon->pos(), QPoint(295, 70));
    QCOMPARE(icon->emapObject()->Name, QStringLiteral("Hall"));
    // The id comes from the insert, and moving, editing and deleting the object later refer to
    // this row.
    QVERIFY(icon->emapObject()->ID != 0);
}

void tst_KTEditEmapWidget::dropsFromOtherSourcesAreRefused()
{
    std::unique_ptr<KTEmap> map = storeMap(QStringLiteral("Floor"));
    QVERIFY(map);
    std::unique_ptr<KTEditEmapWidget> canvas = openCanvas(map.get(), 420, 360);
    QVERIFY(canvas);
    QObject otherView;
    std::unique_ptr<QMimeData> mime(DragPayload::emapChannelMimeData(tree()->findChannel(101)));
    std::unique_ptr<QMimeData> forged(new QMimeData);
    // The payload carries a channel's address as a number. One that matches no channel of the tree
    // must be refused, since following it would read memory that is not a channel.
    forged->setData(QLatin1String(DragPayload::emapChannelFormat), DragPayload::encodeEmapChannel(0x1234));

    // Each entry breaks a single condition and keeps the others valid, so a drop that gets through
    // points to the check that failed to stop it.
    struct Case
    {
        const char *name;
        const QObject *source;
        QMimeData *mime;
        bool editMode;
        QPoint point;
    } cases[] = {
        {"another view", &otherView, mime.get(), true, QPoint(100, 100)},
        {"no source", nullptr, mime.get(), true, QPoint(100, 100)},
        {"preview mode", m_emapTree.get(), mime.get(), false, QPoint(100, 100)},
        {"an address that is no channel", m_emapTree.get(), forged.get(), true, QPoint(100, 100)},
    };
    for (const Case &c : cases) {
        canvas->m_bEditMode = c.editMode;
        QVERIFY2(!canvas->dropChannel(c.source, c.mime, c.point), c.name);
        QVERIFY2(canvas->icons().isEmpty(), c.name);
    }
    // The cases above leave no trace in the table or on the channel, not only no icon.
    QCOMPARE(BaseQueries::column(QStringLiteral("SELECT ID FROM TEmapObject")), QVariantList{});
    QVERIFY(!tree()->findChannel(101)->m_onMap);

    // Entering with a drag from elsewhere, or in preview mode, tells why.
    for (bool editMode : {true, false}) {
        // The same text is expected in both passes; without clearing, the second could pass on the
        // notice of the first.
        clearNotice();
        canvas->m_bEditMode = editMode;
        // No drag is running while this event is sent by hand, so Qt reports no source for it.
        QDragEnterEvent enter(QPoint(100, 100), Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas.get(), &enter);
        QVERIFY(!enter.isAccepted());
        QCOMPARE(lastNotice(), LanguageTable::text(1182));
    }
}

// The rows name the ways in which a pane can end. Whichever it is, the shared count has to go
// down, or the limit would be reached with fewer panes open.
void tst_KTEditEmapWidget::previewDialogLimit_data()
{
    QTest::addColumn<QString>("freeing");
    QTest::newRow("a pane is closed") << QStringLiteral("close");
    QTest::newRow("a pane is destroyed") << QStringLiteral("destroy");
    QTest::newRow("the view goes with its panes") << QStringLiteral("view");
    QTest::newRow("the canvas goes with its panes") << QStringLiteral("canvas");
    QTest::newRow("preview mode is left") << QStringLiteral("edit");
}

// Opens panes up to the limit of six, frees one or all of them as the row says and shows that
// channel 107, refused before, can be opened afterwards. The count is static and covers the panes
// of every canvas, so it must return to 0 before the next row.
void tst_KTEditEmapWidget::previewDialogLimit()
{
    QFETCH(QString, freeing);
    std::unique_ptr<KTEmap> map = storeMap(QStringLiteral("Floor"), 1.0, QRectF(0, 0, 210, 180));
    QVERIFY(map);
    const QList<qulonglong> channels{101, 102, 103, 104, 105, 106, 107};
    // Seven channels, one more than the limit.
    for (int i = 0; i < channels.size(); ++i)
        QVERIFY(storeChannelObject(map->ID, channels.at(i), QPointF(20 + 25 * i, 50)) != 0);

    auto view = std::make_unique<QWidget>();
    view->resize(420, 360);
    std::unique_ptr<KTEditEmapWidget> owned = openCanvas(map.get(), 420, 360, view.get());
    QVERIFY(owned);
    // The view owns its canvas from here on.
    KTEditEmapWidget *canvas = owned.release();
    // Sets the flag alone. The "edit" row goes through setEditMode instead, because closing the
    // panes is part of that call.
    canvas->m_bEditMode = false;
    QList<qulonglong> opened;
    // A label takes the place of the live pane, so no stream is needed, and the list records which
    // channels really got one.
    canvas->m_makePreview = [&](ktChannelData *channel) {
        opened << channel->id();
        return new QLabel(channel->name());
    };
    // canvas is captured by reference, so the lambda follows when the variable is later set to
    // another canvas. A QVERIFY that fails in here leaves the lambda only, not the test.
    auto doubleClick = [&](qulonglong channelId) {
        Widget_emap_Object *icon = iconOf(*canvas, channelId);
        QVERIFY(icon);
        QTest::mouseDClick(icon->pictureArea(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    };
    const int before = KTEditEmapWidget::previewDialogCount();
    QCOMPARE(before, 0);
    for (int i = 0; i < 7; ++i)
        doubleClick(channels.at(i));
    // The seventh double click must be stopped before the preview is made, so 107 is missing from
    // the list and not just from the dialogs.
    QCOMPARE(opened, channels.mid(0, 6));
    QCOMPARE(KTEditEmapWidget::previewDialogCount(), 6);
    // A second double click on an open channel raises its pane.
    doubleClick(101);
    // The second double click on 101 makes no new preview and uses no place under the limit.
    QCOMPARE(opened.size(), 6);
    QCOMPARE(canvas->previewDialogs().size(), 6);
    for (Dialog_Base *dialog : canvas->previewDialogs())
        QCOMPARE(dialog->parentWidget(), view.get());

    std::unique_ptr<KTEditEmapWidget> other;
    std::unique_ptr<KTEmap> otherMap;
    if (freeing == QLatin1String("close")) {
        QPointer<Dialog_Base> first = canvas->previewDialogs().first();
        first->closeDialog();
        // closeDialog deletes the pane later, through the event loop, so the count is read only
        // after the pointer has gone null.
        QTRY_VERIFY_WITH_TIMEOUT(first.isNull(), TestTimeScale::ms(5000));
    } else if (freeing == QLatin1String("destroy")) {
        // Destroyed without being closed, so the count has to follow the pane's end and not the
        // call of closeDialog.
        delete canvas->previewDialogs().first();
    } else if (freeing == QLatin1String("edit")) {
        // The panes are remembered apart from the canvas's list, which no longer serves once they
        // are closing.
        QList<QPointer<Dialog_Base>> panes;
        for (Dialog_Base *dialog : canvas->previewDialogs())
            panes << dialog;
        canvas->setEditMode(true);
        QVERIFY(canvas->m_bEditMode);
        for (const QPointer<Dialog_Base> &pane : panes)
            QTRY_VERIFY_WITH_TIMEOUT(pane.isNull(), TestTimeScale::ms(5000));
        // Back to preview mode, so that the double click at the end opens a pane and not the
        // object dialog.
        canvas->setEditMode(false);
    } else if (freeing == QLatin1String("canvas")) {
        // The view stays; its canvas alone goes.
        delete canvas;
        // The panes are children of the view, so deleting the canvas does not delete them by
        // parenthood; the canvas has to see to it.
        canvas = nullptr;
    } else {
        // Takes the canvas along as its child. The variable canvas is set to a new one before it
        // is used again.
        view.reset();
    }
    // Closing or destroying one pane leaves five; the other three ways leave none.
    const bool allGone = freeing != QLatin1String("close") && freeing != QLatin1String("destroy");
    QCOMPARE(KTEditEmapWidget::previewDialogCount(), allGone ? 0 : 5);
    if (view)
        QCOMPARE(view->findChildren<Dialog_Base *>().size(), allGone ? 0 : 5);

    // In these rows the canvas is gone, so a new one on another map opens the last pane. That also
    // shows that the count is not tied to one canvas.
    if (freeing == QLatin1String("view") || freeing == QLatin1String("canvas")) {
        otherMap = storeMap(QStringLiteral("Yard"), 1.0, QRectF(0, 0, 210, 180));
        QVERIFY(otherMap);
        QVERIFY(storeChannelObject(otherMap->ID, 107, QPointF(100, 100)) != 0);
        other = openCanvas(otherMap.get(), 420, 360);
        QVERIFY(other);
        canvas = other.get();
        canvas->m_bEditMode = false;
        canvas->m_makePreview = [&](ktChannelData *channel) {
            opened << channel->id();
            return new QLabel(channel->name());
        };
    }
    // Refused as the seventh earlier on, now taken: the count becomes 6 after a single pane was
    // freed, or 1 after all were.
    doubleClick(107);
    QCOMPARE(opened.last(), qulonglong(107));
    QCOMPARE(KTEditEmapWidget::previewDialogCount(), allGone ? 1 : 6);
    for (Dialog_Base *dialog : canvas->previewDialogs())
        delete dialog;
    QCOMPARE(KTEditEmapWidget::previewDialogCount(), 0);
}

// Opening a pane asks for the live-view right first. A user of type 1 without channel rights gets
// a notice, and the preview must not even be made.
void tst_KTEditEmapWidget::previewNeedsTheLiveViewRight()
{
    std::unique_ptr<KTEmap> map = storeMap(QStringLiteral("Floor"), 1.0, QRectF(0, 0, 210, 180));
    QVERIFY(map);
    QVERIFY(storeChannelObject(map->ID, 101, QPointF(100, 100)) != 0);
    std::unique_ptr<KTEditEmapWidget> canvas = openCanvas(map.get(), 420, 360);
    QVERIFY(canvas);
    canvas->m_bEditMode = false;
    int made = 0;
    canvas->m_makePreview = [&](ktChannelData *) {
        ++made;
        return new QLabel;
    };
    // An operator account without channel rights.
    auto *operatorUser = new KTUser;
    operatorUser->ID = 2;
    operatorUser->Type = 1;
    QVERIFY(Model_ServiceLocator::setCurrentUser(operatorUser) != nullptr);
    QTest::mouseDClick(iconOf(*canvas, 101)->pictureArea(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    QCOMPARE(made, 0);
    QCOMPARE(lastNotice(), LanguageTable::text(183));
    auto *administrator = new KTUser;
    administrator->ID = 1;
    administrator->Type = 0;
    // The user is shared by the cases, and livePaneOfAChannel, the next one, needs the right
    // again.
    QVERIFY(Model_ServiceLocator::setCurrentUser(administrator) != nullptr);
}

// Follows one map through a whole session: open without a saved view, zoom, pan, drop, drag and
// save, then open again. The second canvas has to show the same zoom, view and icon places as the
// first one left.
void tst_KTEditEmapWidget::savedStateReadBack()
{
    std::unique_ptr<KTEmap> map = storeMap(QStringLiteral("Floor"));
    QVERIFY(map);
    // Rows of a map whose view was never saved are not shown.
    QVERIFY(storeChannelObject(map->ID, 103, QPointF(30, 30)) != 0);
    std::unique_ptr<KTEditEmapWidget> canvas = openCanvas(map.get(), 420, 360);
    QVERIFY(canvas);
    // The picture fits a canvas of its own size exactly, so without a saved zoom the map opens at
    // 1.0.
    QCOMPARE(canvas->m_zoom, 1.0);
    QCOMPARE(canvas->m_pMovePanel->verticalSlider->value(), 100);
    QCOMPARE(canvas->icons().size(), 0);

    // Zoom in by the slider, pan right and down by the arrows, drop a channel
    // and drag its icon.
    canvas->m_pMovePanel->verticalSlider->setValue(200);
    // At zoom 2 the canvas shows half of the picture each way, 210 / 2 and 180 / 2 map units.
    QCOMPARE(canvas->m_pThumbnails->m_visibleRect, QRectF(0, 0, 105, 90));
    // Five steps add 15 units on each axis, so a press of an arrow pans by 3 map units at this
    // zoom.
    for (int i = 0; i < 5; ++i) {
        canvas->forwordToRight();
        canvas->forwordToDown();
    }
    QCOMPARE(canvas->m_pThumbnails->m_visibleRect, QRectF(15, 15, 105, 90));
    std::unique_ptr<QMimeData> mime(DragPayload::emapChannelMimeData(tree()->findChannel(101)));
    QVERIFY(canvas->dropChannel(m_emapTree.get(), mime.get(), QPoint(100, 100)));
    Widget_emap_Object *icon = iconOf(*canvas, 101);
    QVERIFY(icon);
    // The drop at (100, 100) put the corner at (80, 80). Pressing at (20, 20) in the icon takes
    // hold of it at its reference point.
    sendMouse(icon->pictureArea(), QEvent::MouseButtonPress, QPoint(20, 20));
    QCOMPARE(canvas->selectedIcon(), icon);
    // The offset from the pressed point is (40, 20), which moves the corner from (80, 80) to (120,
    // 100).
    sendMouse(icon->pictureArea(), QEvent::MouseMove, QPoint(60, 40));
    QCOMPARE(icon->pos(), QPoint(120, 100));
    // Points are relative to the icon, which has moved already, so (40, 40) is another offset of
    // (20, 20) and gives the corner (140, 120).
    sendMouse(icon->pictureArea(), QEvent::MouseMove, QPoint(40, 40));
    // The icon moved under the pointer: the release lies at its reference point.
    sendMouse(icon->pictureArea(), QEvent::MouseButtonRelease, QPoint(20, 20));
    QCOMPARE(icon->pos(), QPoint(140, 120));
    // (160, 140) in the view (15, 15, 105, 90): map point (55, 50).
    QCOMPARE(icon->emapObject()->CoordinateX, 55.0);
    QCOMPARE(icon->emapObject()->CoordinateY, 50.0);
    // The release stores the new place by itself; saveStateToDB has not been called yet.
    QCOMPARE(BaseQueries::column(QStringLiteral("SELECT CoordinateX || ':' || CoordinateY FROM TEmapObject "
                                                "WHERE ChannelID = 101")),
             QVariantList{QStringLiteral("55.0:50.0")});
    // Writes zoom and view to the map's row, where the query below finds them after the canvas is
    // gone.
    canvas->saveStateToDB();
    canvas.reset();

    // A new canvas reads the map as it was stored.
    QCOMPARE(BaseQueries::column(QStringLiteral("SELECT ZoomRate || ':' || CoordinateX || ':' || CoordinateY || ':' || "
                                                "Width || ':' || Height FROM TEmap WHERE ID = %1")
                                     .arg(map->ID)),
             QVariantList{QStringLiteral("2.0:15.0:15.0:105.0:90.0")});
    KTEmap stored(*map);
    std::unique_ptr<KTEditEmapWidget> reopened = openCanvas(&stored, 420, 360);
    QVERIFY(reopened);
    QCOMPARE(reopened->m_zoom, 2.0);
    QCOMPARE(reopened->m_pThumbnails->m_visibleRect, QRectF(15, 15, 105, 90));
    // The row of channel 103 appears now, because the map has a saved view since saveStateToDB.
    QCOMPARE(reopened->icons().size(), 2);
    QCOMPARE(iconOf(*reopened, 101)->pos(), QPoint(140, 120));
    // The row stored before lies left of and above the view.
    QCOMPARE(iconOf(*reopened, 103)->pos(), reopened->iconCorner(30, 30));
    // The view starts at (15, 15) and shows 4 pixels per unit, so (30, 30) lies at canvas point
    // (60, 60), less 20 on each axis.
    QCOMPARE(reopened->iconCorner(30, 30), QPoint(40, 40));
}

// The view moves against the mouse. At zoom 2 a map unit takes 4 pixels, so dragging from (100,
// 100) to (58, 60) shifts the view by 42 / 4 = 10.5 and 40 / 4 = 10, from (30, 30) to (40.5, 40).
void tst_KTEditEmapWidget::panningByDraggingTheMap_data()
{
    QTest::addColumn<QSize>("canvasSize");
    QTest::addColumn<int>("slider");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("move");
    QTest::addColumn<QRectF>("view");

    // Zoom 2 on 420 x 360: V is 105 x 90 and starts at (30, 30).
    QTest::newRow("the map follows the mouse") << QSize(420, 360) << 200 << QPoint(100, 100) << QPoint(58, 60)
                                               << QRectF(40.5, 40, 105, 90);
    QTest::newRow("dragging the other way") << QSize(420, 360) << 200 << QPoint(58, 60) << QPoint(100, 100)
                                            << QRectF(19.5, 20, 105, 90);
    // The press decides: the movement ends well outside the overview and still does not pan.
    QTest::newRow("a press on the overview's place never pans")
        << QSize(420, 360) << 200 << QPoint(300, 300) << QPoint(100, 100) << QRectF(30, 30, 105, 90);
    // At zoom 1 the view already covers all 210 x 180 units, so there is nothing to move to.
    QTest::newRow("a picture that fits does not pan") << QSize(600, 500) << 100 << QPoint(100, 100)
                                                      << QPoint(50, 50) << QRectF(0, 0, 210, 180);
}

void tst_KTEditEmapWidget::panningByDraggingTheMap()
{
    QFETCH(QSize, canvasSize);
    QFETCH(int, slider);
    QFETCH(QPoint, press);
    QFETCH(QPoint, move);
    QFETCH(QRectF, view);
    // The starting view must match the row's zoom: the whole picture at 1.0, half of it each way
    // at 2.0.
    const QRectF start = slider == 100 ? QRectF(0, 0, 210, 180) : QRectF(30, 30, 105, 90);
    std::unique_ptr<KTEmap> map = storeMap(QStringLiteral("Floor"), slider / 100.0, start);
    QVERIFY(map);
    std::unique_ptr<KTEditEmapWidget> canvas = openCanvas(map.get(), canvasSize.width(), canvasSize.height());
    QVERIFY(canvas);
    QCOMPARE(canvas->m_pThumbnails->m_visibleRect, start);
    QSignalSpy buttons(canvas.get(), &KTEditEmapWidget::showEditEmapObjectButton);
    sendMouse(canvas.get(), QEvent::MouseButtonPress, press);
    sendMouse(canvas.get(), QEvent::MouseMove, move);
    sendMouse(canvas.get(), QEvent::MouseButtonRelease, move);
    QCOMPARE(canvas->m_pThumbnails->m_visibleRect, view);
    // A press on the background always ends the selection.
    QCOMPARE(buttons.size(), 1);
    // Edit mode and -1 for no object, sent in each row, also when nothing was panned.
    QCOMPARE(buttons.at(0), (QVariantList{true, -1}));
}

// At most one icon is selected at a time, whether by a press or from the tree. The steps build on
// each other: each one starts from the selection left by the one before, so their order belongs to
// the test.
void tst_KTEditEmapWidget::selectionAndTreeClicks()
{
    std::unique_ptr<KTEmap> map = storeMap(QStringLiteral("Floor"), 1.0, QRectF(0, 0, 210, 180));
    QVERIFY(map);
    QVERIFY(storeChannelObject(map->ID, 101, QPointF(30, 30)) != 0);
    QVERIFY(storeChannelObject(map->ID, 102, QPointF(90, 30)) != 0);
    std::unique_ptr<KTEditEmapWidget> canvas = openCanvas(map.get(), 420, 360);
    QVERIFY(canvas);
    Widget_emap_Object *first = iconOf(*canvas, 101);
    Widget_emap_Object *second = iconOf(*canvas, 102);
    QVERIFY(first && second);
    QSignalSpy buttons(canvas.get(), &KTEditEmapWidget::showEditEmapObjectButton);
    QSignalSpy pressed(canvas.get(), &KTEditEmapWidget::pressEmaoObjectReq);

    struct Step
    {
        const char *what;
        std::function<void()> act;
        Widget_emap_Object *selected;
        bool firstMarked;
        bool secondMarked;
    } steps[] = {
        {"press on the first", [&] { QTest::mouseClick(first->pictureArea(), Qt::LeftButton, {}, QPoint(30, 30)); },
         first, true, false},
        {"press on the second", [&] { QTest::mouseClick(second->pictureArea(), Qt::LeftButton, {}, QPoint(30, 30)); },
         second, false, true},
        {"tree click on the first", [&] { canvas->onTreeChannelResp(101); }, first, true, false},
        {"tree click on a channel not here", [&] { canvas->onTreeChannelResp(103); }, nullptr, false, false},
        {"press on the second again", [&] { QTest::mouseClick(second->pictureArea(), Qt::LeftButton, {}, QPoint(30, 30)); },
         second, false, true},
        {"press on the background", [&] { sendMouse(canvas.get(), QEvent::MouseButtonPress, QPoint(10, 300)); },
         nullptr, false, false},
    };
    for (const Step &step : steps) {
        step.act();
        QVERIFY2(canvas->selectedIcon() == step.selected, step.what);
        QVERIFY2(first->isSelected() == step.firstMarked, step.what);
        QVERIFY2(second->isSelected() == step.secondMarked, step.what);
    }
    // Three of the steps press an icon. Tree clicks and the press on the background send nothing
    // here, so a selection that came from the tree is not reported back.
    QCOMPARE(pressed.size(), 3);
    QCOMPARE(pressed.at(0).at(0).toULongLong(), qulonglong(101));
    QCOMPARE(pressed.at(1).at(0).toULongLong(), qulonglong(102));
    QCOMPARE(buttons.first(), (QVariantList{true, 0}));
    QCOMPARE(buttons.last(), (QVariantList{true, -1}));
}

void tst_KTEditEmapWidget::editingAnObject_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("updateRefused");
    QTest::newRow("cancelled") << int(ResultCancelled) << false;
    QTest::newRow("confirmed") << int(ResultConfirmed) << false;
    QTest::newRow("confirmed, the row's update refused") << int(ResultConfirmed) << true;
}

// The object dialog changes the icon while it is still open. Confirming stores these changes;
// cancelling, or an update that the database refuses, has to put icon and record back as they
// were.
void tst_KTEditEmapWidget::editingAnObject()
{
    QFETCH(int, result);
    QFETCH(bool, updateRefused);
    std::unique_ptr<KTEmap> map = storeMap(QStringLiteral("Floor"), 1.0, QRectF(0, 0, 210, 180));
    QVERIFY(map);
    QVERIFY(storeChannelObject(map->ID, 101, QPointF(30, 30)) != 0);
    if (updateRefused) {
        // Refuses updates only and is created after the object's row was inserted.
        QVERIFY(BaseQueries::run(QStringLiteral("CREATE TRIGGER refuse_objects BEFORE UPDATE ON TEmapObject BEGIN "
                                                "SELECT RAISE(ABORT, 'refused'); END")));
    }
    std::unique_ptr<KTEditEmapWidget> canvas = openCanvas(map.get(), 420, 360);
    QVERIFY(canvas);
    Widget_emap_Object *icon = iconOf(*canvas, 101);
    QTest::mouseClick(icon->pictureArea(), Qt::LeftButton, {}, QPoint(30, 30));
    const QColor textBefore = icon->textColor();
    const QColor backgroundBefore = icon->backgroundColor();

    QString title;
    QString chosenText;
    QString chosenBackground;
    // Works on the real editor inside the dialog and checks the icon before answering, which is
    // the one moment when the unsaved changes can be seen.
    canvas->m_runDialog = [&](QWidget *content, const QString &dialogTitle) {
        title = dialogTitle;
        auto *editor = qobject_cast<Widget_emap_modify_object *>(content);
        if (editor == nullptr)
            return -1;
        editor->m_objectname_edit->clear();
        QTest::keyClicks(editor->m_objectname_edit, QStringLiteral("Lobby"));
        // The remainder keeps the index within the list, wherever the present colour stands in it.
        editor->m_comboBox->setCurrentIndex((editor->m_comboBox->currentIndex() + 3) % editor->m_comboBox->count());
        editor->m_comboBoxBackGround->setCurrentIndex((editor->m_comboBoxBackGround->currentIndex() + 2)
                                                      % editor->m_comboBoxBackGround->count());
        editor->m_picComBox->setCurrentIndex(1);
        // Noted while the dialog is open; they are compared with the record and the row after it
        // has closed.
        chosenText = editor->textColorName();
        chosenBackground = editor->backgroundColorName();
        // The icon shows every change at once.
        if (icon->displayName() != QLatin1String("Lobby") || icon->textColor() == textBefore
            || icon->backgroundColor() == backgroundBefore || icon->emapObject()->picType != 1)
            return -2;
        return result;
    };
    canvas->modifyEmapObject();
    QCOMPARE(title, LanguageTable::text(1186));
    const QString row = BaseQueries::column(QStringLiteral("SELECT Name || ':' || ColorName || ':' || Reserve4 || ':' "
                                                           "|| picType FROM TEmapObject"))
                            .value(0)
                            .toString();
    // A refused update leaves the record and the icon as stored, and says so.
    QCOMPARE(lastNotice(), updateRefused ? LanguageTable::text(17) : QString());
    // Both outcomes go through the same checks, as a refused update must look like a cancelled one
    // apart from its notice.
    if (result == ResultCancelled || updateRefused) {
        QCOMPARE(icon->displayName(), QStringLiteral("CH101"));
        QCOMPARE(icon->textColor(), textBefore);
        QCOMPARE(icon->backgroundColor(), backgroundBefore);
        QCOMPARE(int(icon->emapObject()->picType), 0);
        QCOMPARE(icon->emapObject()->Name, QStringLiteral("CH101"));
        // The row was stored without colours or picture type, and these are the values it has
        // then.
        QCOMPARE(row, QStringLiteral("CH101:Black:White:0"));
        return;
    }
    QVERIFY(!chosenText.isEmpty() && !chosenBackground.isEmpty());
    QCOMPARE(icon->emapObject()->Name, QStringLiteral("Lobby"));
    QCOMPARE(icon->emapObject()->ColorName, chosenText);
    QCOMPARE(icon->emapObject()->Reserve4, chosenBackground);
    QCOMPARE(icon->textColor(), emapPaintColor(chosenText));
    QCOMPARE(icon->pictureArea()->toolTip(), QStringLiteral("Lobby"));
    QCOMPARE(row, QStringLiteral("Lobby:%1:%2:1").arg(chosenText, chosenBackground));
}

// markAfter tells whether the channel still counts as placed. 101 lies on this map alone and loses
// the mark; 102 keeps it through its second map.
void tst_KTEditEmapWidget::deletingAnObject_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("markAfter");
    QTest::newRow("channel on this map only") << QStringLiteral("101") << int(ResultConfirmed) << false;
    QTest::newRow("channel also on another map") << QStringLiteral("102") << int(ResultConfirmed) << true;
    QTest::newRow("hot region") << QStringLiteral("hot region") << int(ResultConfirmed) << true;
    QTest::newRow("cancelled") << QStringLiteral("101") << int(ResultCancelled) << true;
}

// Icon, selection, registration and row have to go together once the question is confirmed, and
// none of them when it is cancelled. Four rows are stored, three for channels and one for the hot
// region, so that it shows when too many are deleted.
void tst_KTEditEmapWidget::deletingAnObject()
{
    QFETCH(QString, object);
    QFETCH(int, answer);
    QFETCH(bool, markAfter);
    std::unique_ptr<KTEmap> map = storeMap(QStringLiteral("Floor"), 1.0, QRectF(0, 0, 210, 180));
    std::unique_ptr<KTEmap> yard = storeMap(QStringLiteral("Yard"), 1.0, QRectF(0, 0, 210, 180));
    QVERIFY(map && yard);
    const qulonglong on101 = storeChannelObject(map->ID, 101, QPointF(30, 30));
    const qulonglong on102 = storeChannelObject(map->ID, 102, QPointF(90, 30));
    const qulonglong yard102 = storeChannelObject(yard->ID, 102, QPointF(90, 30));
    KTEmapObject region;
    region.Type = KTEmapObject::HotRegion;
    region.EmapID = map->ID;
    region.LinkMapID = yard->ID;
    region.ChannelID = 0;
    region.CoordinateX = 150;
    region.CoordinateY = 30;
    QVERIFY(on101 && on102 && yard102 && KTEmapObjectTable().insert(&region));
    // storeChannelObject writes rows only, so registrations and marks are set here, as dropping
    // the channels would have done.
    for (auto placed : {std::make_pair(101, map->ID), std::make_pair(102, map->ID), std::make_pair(102, yard->ID)}) {
        model()->registerChannel(placed.first, placed.second);
        tree()->findChannel(placed.first)->m_onMap = true;
    }
    std::unique_ptr<KTEditEmapWidget> canvas = openCanvas(map.get(), 420, 360);
    QVERIFY(canvas);
    QCOMPARE(canvas->icons().size(), 3);
    Widget_emap_Object *icon = nullptr;
    for (Widget_emap_Object *each : canvas->icons()) {
        const bool isRegion = each->emapObject()->Type == KTEmapObject::HotRegion;
        if (object == QLatin1String("hot region") ? isRegion
                                                   : !isRegion && each->emapObject()->ChannelID == object.toULongLong())
            icon = each;
    }
    QVERIFY(icon);
    const qulonglong rowId = icon->emapObject()->ID;
    // A hot region has no channel of its own. Channel 101 is watched in its place, whose mark must
    // not change.
    const qulonglong channelId = object == QLatin1String("hot region") ? 101 : object.toULongLong();
    QTest::mouseClick(icon->pictureArea(), Qt::LeftButton, {}, QPoint(30, 30));

    QStringList texts;
    canvas->m_runDialog = [&](QWidget *content, const QString &) {
        // The texts are collected while the box exists; after deleteEmapObject it can no longer be
        // asked.
        if (qobject_cast<Widget_ConfirmBox *>(content) != nullptr) {
            for (const QLabel *label : content->findChildren<QLabel *>())
                texts << label->text();
        }
        return answer;
    };
    QSignalSpy buttons(canvas.get(), &KTEditEmapWidget::showEditEmapObjectButton);
    QPointer<Widget_emap_Object> watched(icon);
    canvas->deleteEmapObject();
    // Channels and hot regions are asked about with different texts, 1188 and 1189.
    QVERIFY(texts.contains(LanguageTable::text(object == QLatin1String("hot region") ? 1189 : 1188)));
    QCOMPARE(tree()->findChannel(channelId)->m_onMap, markAfter);
    if (answer != ResultConfirmed) {
        QVERIFY(!watched.isNull());
        QCOMPARE(canvas->icons().size(), 3);
        QCOMPARE(buttons.size(), 0);
        return;
    }
    // The icon is deleted within the call and not later through the event loop.
    QVERIFY(watched.isNull());
    QCOMPARE(canvas->icons().size(), 2);
    QCOMPARE(canvas->selectedIcon(), nullptr);
    QCOMPARE(buttons.size(), 1);
    QCOMPARE(buttons.at(0), (QVariantList{true, -1}));
    // The row goes on the database thread, so it may still be there when the call returns.
    QTRY_VERIFY_WITH_TIMEOUT(!BaseQueries::column(QStringLiteral("SELECT ID FROM TEmapObject"))
                                  .contains(QVariant(qlonglong(rowId))),
                             TestTimeScale::ms(5000));
    // One row of four is gone. For 102 this means that its row on Yard stays.
    QCOMPARE(BaseQueries::column(QStringLiteral("SELECT COUNT(*) FROM TEmapObject")).value(0).toInt(), 3);
    if (object == QLatin1String("102"))
        QCOMPARE(model()->channelMaps(102), QList<qulonglong>{yard->ID});
    if (object == QLatin1String("101"))
        QVERIFY(model()->channelMaps(101).isEmpty());
}

void tst_KTEditEmapWidget::withoutSelection()
{
    std::unique_ptr<KTEmap> map = storeMap(QStringLiteral("Floor"), 1.0, QRectF(0, 0, 210, 180));
    QVERIFY(map);
    std::unique_ptr<KTEditEmapWidget> canvas = openCanvas(map.get(), 420, 360);
    QVERIFY(canvas);
    int dialogs = 0;
    canvas->m_runDialog = [&](QWidget *, const QString &) {
        ++dialogs;
        return int(ResultConfirmed);
    };
    // deleteEmapObject is overloaded, so the cast picks the form without arguments. It also gives
    // both list entries the same type, which the loop needs.
    for (auto act : {&KTEditEmapWidget::modifyEmapObject,
                     static_cast<void (KTEditEmapWidget::*)()>(&KTEditEmapWidget::deleteEmapObject)}) {
        clearNotice();
        (canvas.get()->*act)();
        QCOMPARE(lastNotice(), LanguageTable::text(1184));
    }
    // The notice comes instead of the dialog, not after it.
    QCOMPARE(dialogs, 0);
}

// The mode decides what a double click on a hot region does: its dialog when editing, the linked
// map when previewing.
void tst_KTEditEmapWidget::doubleClicksByMode()
{
    std::unique_ptr<KTEmap> map = storeMap(QStringLiteral("Floor"), 1.0, QRectF(0, 0, 210, 180));
    QVERIFY(map);
    // The linked map is one of the model's maps; the model owns it.
    auto *yard = new KTEmap(QStringLiteral("Yard"), picture());
    // The model has to know the map, because the region stores only its id and the canvas must
    // find the map by it.
    QVERIFY(model()->addMap(yard));
    KTEmapObject region;
    region.Type = KTEmapObject::HotRegion;
    region.EmapID = map->ID;
    region.LinkMapID = yard->ID;
    region.ChannelID = 0;
    region.Name = QStringLiteral("To Yard");
    region.CoordinateX = 100;
    region.CoordinateY = 100;
    QVERIFY(KTEmapObjectTable().insert(&region));
    std::unique_ptr<KTEditEmapWidget> canvas = openCanvas(map.get(), 420, 360);
    QVERIFY(canvas);
    QCOMPARE(canvas->icons().size(), 1);
    Widget_emap_Object *icon = canvas->icons().first();
    QStringList titles;
    canvas->m_runDialog = [&](QWidget *, const QString &title) {
        titles << title;
        return int(ResultCancelled);
    };
    QList<KTEmap *> opened;
    connect(canvas.get(), &KTEditEmapWidget::onDbClickRegion, this, [&](KTEmap *linked) { opened << linked; });

    // Edit mode: the object dialog of a hot region.
    QTest::mouseDClick(icon->pictureArea(), Qt::LeftButton, {}, QPoint(30, 30));
    // Hot regions have their own dialog title, 1187, where editingAnObject finds 1186 for a
    // channel.
    QCOMPARE(titles, QStringList{LanguageTable::text(1187)});
    QCOMPARE(opened.size(), 0);
    // Preview mode: the linked map opens.
    canvas->m_bEditMode = false;
    QTest::mouseDClick(icon->pictureArea(), Qt::LeftButton, {}, QPoint(30, 30));
    // No second dialog: in preview mode the double click leads to the map alone.
    QCOMPARE(titles.size(), 1);
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.at(0), yard);
    // A link whose map is gone does nothing.
    QVERIFY(model()->deleteMap(yard));
    QTest::mouseDClick(icon->pictureArea(), Qt::LeftButton, {}, QPoint(30, 30));
    // The icon and its record still carry the link, so the id is looked up at each double click; a
    // pointer kept from before would now lead to a deleted map.
    QCOMPARE(opened.size(), 1);
}

// The signals are emitted from the alarm list directly. An alarm goes out to all canvases together
// with a channel id, and a canvas has to pick its own icons by that id. Three states of a mark are
// told apart: visible, flashing and showing its picture.
void tst_KTEditEmapWidget::alarmsReachTheIconsOfTheirChannel()
{
    std::unique_ptr<KTEmap> map = storeMap(QStringLiteral("Floor"), 1.0, QRectF(0, 0, 210, 180));
    QVERIFY(map);
    QVERIFY(storeChannelObject(map->ID, 101, QPointF(30, 30)) != 0);
    QVERIFY(storeChannelObject(map->ID, 102, QPointF(90, 30)) != 0);
    // Made before the signals are sent and never given a map, so the alarms of this case reach it
    // as well.
    KTEditEmapWidget unloaded;
    std::unique_ptr<KTEditEmapWidget> canvas = openCanvas(map.get(), 420, 360);
    QVERIFY(canvas);
    // Mark 0 is the one that alarms of type 0 set, the type used below.
    KTLabelForAlarm *motion101 = iconOf(*canvas, 101)->alarmMark(0);
    KTLabelForAlarm *motion102 = iconOf(*canvas, 102)->alarmMark(0);
    alarm_tablemodel *alarms = alarm_tablemodel::instance();

    alarm_modelitem alarm;
    alarm.type = 0;
    alarm.isStart = 1;
    emit alarms->sendAlarmInfoForEmap(&alarm, 101);
    QVERIFY(motion101->isVisible());
    QVERIFY(motion101->isFlashing());
    QVERIFY(!motion102->isVisible());
    QVERIFY(!motion102->isFlashing());

    // The alarm list was cleared: the marks hide.
    emit alarms->clearAllAlarmForEmap();
    QVERIFY(!motion101->isVisible());

    // The end of the alarm leaves the mark empty and still.
    emit alarms->sendAlarmInfoForEmap(&alarm, 101);
    alarm.isStart = 0;
    emit alarms->sendAlarmInfoForEmap(&alarm, 101);
    QVERIFY(motion101->isVisible());
    QVERIFY(!motion101->isFlashing());
    QVERIFY(!motion101->isPictureShown());

    // The clear-alarm button empties, hides and stops every mark.
    alarm.isStart = 1;
    emit alarms->sendAlarmInfoForEmap(&alarm, 102);
    QVERIFY(motion102->isFlashing());
    // Unlike the end of an alarm, which leaves the mark visible but empty, this hides it.
    canvas->clearAllAlarm();
    QVERIFY(!motion102->isVisible());
    QVERIFY(!motion102->isFlashing());

    // A press on an icon hides its marks; in preview mode it also stops them.
    for (bool editMode : {true, false}) {
        canvas->m_bEditMode = editMode;
        // Started again in each pass, as the press in the pass before has hidden the mark.
        emit alarms->sendAlarmInfoForEmap(&alarm, 102);
        QTest::mouseClick(iconOf(*canvas, 102)->pictureArea(), Qt::LeftButton, {}, QPoint(30, 30));
        QVERIFY(!motion102->isVisible());
        // In edit mode the mark goes on flashing while hidden; the expected value is therefore the
        // mode itself.
        QCOMPARE(motion102->isFlashing(), editMode);
    }
    // A canvas without a map shows nothing and does not fail.
    emit alarms->sendAlarmInfoForEmap(&alarm, 101);
    QCOMPARE(unloaded.icons().size(), 0);
}

// Uses the canvas's own way of making a pane, with m_makePreview left alone, and checks what
// previewDialogLimit replaces by labels.
void tst_KTEditEmapWidget::livePaneOfAChannel()
{
    std::unique_ptr<KTEmap> map = storeMap(QStringLiteral("Floor"), 1.0, QRectF(0, 0, 210, 180));
    QVERIFY(map);
    QVERIFY(storeChannelObject(map->ID, 102, QPointF(100, 100)) != 0);
    QWidget view;
    view.resize(420, 360);
    std::unique_ptr<KTEditEmapWidget> owned = openCanvas(map.get(), 420, 360, &view);
    QVERIFY(owned);
    // The view deletes the canvas as its child, so the pointer must give it up.
    KTEditEmapWidget *canvas = owned.release();
    canvas->m_bEditMode = false;
    QTest::mouseDClick(iconOf(*canvas, 102)->pictureArea(), Qt::LeftButton, {}, QPoint(30, 30));
    QCOMPARE(canvas->previewDialogs().size(), 1);
    QPointer<Dialog_Base> dialog = canvas->previewDialogs().first();
    // The channel's small live pane, without title strip, in a frame named
    // after it; made inside that frame, where its stream draws.
    auto *pane = dialog->content()->findChild<KTPreviewVideoForEmap *>();
    QVERIFY(pane);
    QCOMPARE(pane->window(), static_cast<QWidget *>(dialog.data()));
    QVERIFY(pane->isSmall());
    QCOMPARE(pane->size(), QSize(352, 288));
    QVERIFY(pane->channel() != nullptr);
    QCOMPARE(pane->channel()->id(), qulonglong(102));
    QVERIFY(!pane->titleStrip()->isVisible());
    // The name comes from the tree. The object's row says CH102, so the two cannot be mixed up.
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Hall"));
    QCOMPARE(dialog->parentWidget(), &view);
    QVERIFY(dialog->isVisible());
    QCOMPARE(KTEditEmapWidget::previewDialogCount(), 1);
    dialog->closeDialog();
    QTRY_VERIFY_WITH_TIMEOUT(dialog.isNull(), TestTimeScale::ms(5000));
    QCOMPARE(KTEditEmapWidget::previewDialogCount(), 0);
    QCOMPARE(canvas->previewDialogs().size(), 0);
}

// Removed channels do not come back, because the tree is filled once in initTestCase. Each row
// therefore places channels that the rows before have left: 103 goes first, then 201 and 202, then
// 104 and 105. 101 stays throughout, and 106 and 107 are kept for the last case.
void tst_KTEditEmapWidget::removedChannels_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QList<qulonglong>>("placed");
    QTest::addColumn<QList<qulonglong>>("gone");
    QTest::newRow("one channel deleted") << QStringLiteral("channel") << QList<qulonglong>{101, 103, 201}
                                         << QList<qulonglong>{103};
    QTest::newRow("a device's channels removed") << QStringLiteral("device") << QList<qulonglong>{101, 201, 202}
                                                 << QList<qulonglong>{201, 202};
    QTest::newRow("checked rows of the channel table deleted")
        << QStringLiteral("table") << QList<qulonglong>{101, 104, 105} << QList<qulonglong>{104, 105};
}

// Three ways of removing channels from the tree have to lead to the same result: their icons,
// registrations and rows vanish, and those of the other channels stay.
void tst_KTEditEmapWidget::removedChannels()
{
    QFETCH(QString, how);
    QFETCH(QList<qulonglong>, placed);
    QFETCH(QList<qulonglong>, gone);
    std::unique_ptr<KTEmap> map = storeMap(QStringLiteral("Floor"), 1.0, QRectF(0, 0, 210, 180));
    std::unique_ptr<KTEmap> yard = storeMap(QStringLiteral("Yard"), 1.0, QRectF(0, 0, 210, 180));
    QVERIFY(map && yard);
    for (int i = 0; i < placed.size(); ++i) {
        QVERIFY(storeChannelObject(map->ID, placed.at(i), QPointF(30 + 50 * i, 50)) != 0);
        model()->registerChannel(placed.at(i), map->ID);
        tree()->findChannel(placed.at(i))->m_onMap = true;
    }
    // The first removed channel also lies on a map that is not open.
    QVERIFY(storeChannelObject(yard->ID, gone.first(), QPointF(60, 60)) != 0);
    // Lets the test see that rows are removed on maps that no canvas shows.
    model()->registerChannel(gone.first(), yard->ID);
    std::unique_ptr<KTEditEmapWidget> canvas = openCanvas(map.get(), 420, 360);
    QVERIFY(canvas);
    QCOMPARE(canvas->icons().size(), placed.size());
    // The icon of a removed channel is selected when it goes.
    QTest::mouseClick(iconOf(*canvas, gone.first())->pictureArea(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    // Selected on purpose: a selection that outlived its icon would be a dangling pointer.
    QCOMPARE(canvas->selectedIcon(), iconOf(*canvas, gone.first()));

    if (how == QLatin1String("channel")) {
        tree()->deleteChannel(gone.first());
    } else if (how == QLatin1String("device")) {
        // Filled by the call below, which needs the list; the test looks at the canvas and the
        // model instead.
        QList<qulonglong> removed;
        tree()->removeChannelsOfGroups(removed, {20});
    } else {
        QList<ktChannelData *> rows;
        for (qulonglong id : placed) {
            ktChannelData *channel = tree()->findChannel(id);
            // 2 and 0 are Qt::Checked and Qt::Unchecked.
            channel->setCheckState(gone.contains(id) ? 2 : 0);
            rows << channel;
        }
        ktDevTableModel::instance()->setChannels(rows);
        // The completion of the rows' deletion comes to the test object, which outlives it.
        ktDevTableModel::instance()->deleteCheckedChannels(this);
        QCOMPARE(ktDevTableModel::instance()->deletedIds(), gone);
        // The table model is shared, so its rows are emptied; otherwise it would go on listing
        // channels that were just deleted.
        ktDevTableModel::instance()->setChannels({});
    }
    QCOMPARE(canvas->selectedIcon(), nullptr);
    QVariantList kept;
    for (qulonglong id : placed) {
        if (gone.contains(id)) {
            QVERIFY(iconOf(*canvas, id) == nullptr);
            QVERIFY(model()->channelMaps(id).isEmpty());
        } else {
            QVERIFY(iconOf(*canvas, id) != nullptr);
            QCOMPARE(model()->channelMaps(id), QList<qulonglong>{map->ID});
            QVERIFY(tree()->findChannel(id)->m_onMap);
            // Collected in the order of placed, which rises in each row and so matches the ORDER
            // BY of the query below.
            kept << qlonglong(id);
        }
    }
    QCOMPARE(canvas->icons().size(), kept.size());
    // The rows of the removed channels go on every map, the others stay.
    QTRY_COMPARE_WITH_TIMEOUT(
        BaseQueries::column(QStringLiteral("SELECT ChannelID FROM TEmapObject ORDER BY ChannelID")), kept,
        TestTimeScale::ms(5000));
}

// The open map shows neither channel, so no icon can set off the cleaning; it has to come from the
// removal of the channel itself.
void tst_KTEditEmapWidget::rowsOfRemovedChannelsGoWithoutIcons()
{
    std::unique_ptr<KTEmap> map = storeMap(QStringLiteral("Floor"), 1.0, QRectF(0, 0, 210, 180));
    std::unique_ptr<KTEmap> yard = storeMap(QStringLiteral("Yard"), 1.0, QRectF(0, 0, 210, 180));
    QVERIFY(map && yard);
    QVERIFY(storeChannelObject(yard->ID, 106, QPointF(60, 60)) != 0);
    QVERIFY(storeChannelObject(yard->ID, 107, QPointF(90, 60)) != 0);
    // Only 106 is registered, as its registration is what the test checks after the removal.
    model()->registerChannel(106, yard->ID);
    std::unique_ptr<KTEditEmapWidget> canvas = openCanvas(map.get(), 420, 360);
    QVERIFY(canvas);
    QCOMPARE(canvas->icons().size(), 0);
    tree()->deleteChannel(106);
    QVERIFY(model()->channelMaps(106).isEmpty());
    // The row of 107 on the same map stays, so rows are removed by channel and not by map.
    QTRY_COMPARE_WITH_TIMEOUT(BaseQueries::column(QStringLiteral("SELECT ChannelID FROM TEmapObject")),
                              QVariantList{qlonglong(107)}, TestTimeScale::ms(5000));
}

// Takes the state down against the order in which it was built: the drag source is signed off
// before it is destroyed, the user is cleared before the locator goes, and the services are
// withdrawn after the objects that were made with them. The database is closed last, before m_dir
// removes its file.
void tst_KTEditEmapWidget::cleanupTestCase()
{
    DragPayload::unregisterEmapSource(m_emapTree.get());
    m_emapTree.reset();
    Model_ServiceLocator::setCurrentUser(nullptr);
    m_locator.reset();
    ktTreeModelServices::setServices(nullptr);
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
}

QTEST_MAIN(tst_KTEditEmapWidget)
#include "tst_kteditemapwidget.moc"
