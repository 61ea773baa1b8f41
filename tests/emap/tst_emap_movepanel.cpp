#include "core/languagetable.h"
#include "emap/ktemap.h"
#include "emap/ktemapobject.h"
#include "emap/ktemapobjecttable.h"
#include "emap/widget_emap_object.h"
#include "emap/widget_emap_thumbnails_preview.h"
#include "storage/databasewrap.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/maps/widget_emap_movepanel.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "support/basequeries.h"

namespace {

void sendMouse(QWidget *target, QEvent::Type type, QPoint point)
{
    QMouseEvent event(type, point, target->mapToGlobal(point), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

} // namespace

class tst_EmapMovePanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void panelButtonsReport_data();
    void panelButtonsReport();
    void sliderIsTheZoomInHundredths();

    void visibleRectFromPresses_data();
    void visibleRectFromPresses();
    void resizingTheVisibleRect_data();
    void resizingTheVisibleRect();
    void everyChangeAsksTheCanvas();

    void draggingTheVisibleRect_data();
    void draggingTheVisibleRect();
    void pressOutsideThenMoveInsideUsesTheOldAnchor();

    void hidingTheDrawingArea();
    void setEmapResetsTheOverview();
    void detailShowsInTheOverview_data();
    void detailShowsInTheOverview();
    void iconPositionsStoredAfterTheOrigin_data();
    void iconPositionsStoredAfterTheOrigin();
    void storedPositionReachesTheDatabase();

private:
    QTemporaryDir m_dir;
};

void tst_EmapMovePanel::initTestCase()
{
    registerSqlCipherDriver();
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    QVERIFY(m_dir.isValid());
}

void tst_EmapMovePanel::panelButtonsReport_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("signal");
    QTest::newRow("up") << "m_pButtonTop" << QByteArray(SIGNAL(forwordToUp()));
    QTest::newRow("left") << "m_pButtonLtft" << QByteArray(SIGNAL(forwordToLeft()));
    QTest::newRow("fit") << "m_pButtonFull" << QByteArray(SIGNAL(fullScreen()));
    QTest::newRow("right") << "m_pButtonRight" << QByteArray(SIGNAL(forwordToRight()));
    QTest::newRow("down") << "m_pButtonBottom" << QByteArray(SIGNAL(forwordToDown()));
    QTest::newRow("larger") << "m_pSliderBarAdd" << QByteArray(SIGNAL(larger()));
    QTest::newRow("smaller") << "m_pSliderbaReduce" << QByteArray(SIGNAL(smaller()));
}

void tst_EmapMovePanel::panelButtonsReport()
{
    QFETCH(QString, button);
    QFETCH(QByteArray, signal);
    Widget_emap_movePanel panel;
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    const QMap<QString, SSToolButton *> buttons = {
        {"m_pButtonTop", panel.m_pButtonTop},       {"m_pButtonLtft", panel.m_pButtonLtft},
        {"m_pButtonFull", panel.m_pButtonFull},     {"m_pButtonRight", panel.m_pButtonRight},
        {"m_pButtonBottom", panel.m_pButtonBottom}, {"m_pSliderBarAdd", panel.m_pSliderBarAdd},
        {"m_pSliderbaReduce", panel.m_pSliderbaReduce},
    };
    SSToolButton *pressed = buttons.value(button);
    QVERIFY(pressed);
    QVERIFY(pressed->isVisible());
    QVERIFY(panel.rect().contains(pressed->geometry().translated(pressed->parentWidget()->pos())));

    QList<QSignalSpy *> spies;
    const QList<QByteArray> all = {SIGNAL(forwordToUp()), SIGNAL(forwordToLeft()), SIGNAL(fullScreen()),
                                   SIGNAL(forwordToRight()), SIGNAL(forwordToDown()), SIGNAL(larger()),
                                   SIGNAL(smaller())};
    for (const QByteArray &each : all)
        spies << new QSignalSpy(&panel, each.constData());
    QTest::mouseClick(pressed, Qt::LeftButton);
    for (int i = 0; i < all.size(); ++i)
        QCOMPARE(spies.at(i)->count(), all.at(i) == signal ? 1 : 0);
    qDeleteAll(spies);
    if (button == QLatin1String("m_pButtonTop"))
        panel.grab().save(QStringLiteral("/tmp/emapw-movepanel.png"));
}

void tst_EmapMovePanel::sliderIsTheZoomInHundredths()
{
    Widget_emap_movePanel panel;
    QSignalSpy values(&panel, &Widget_emap_movePanel::valueChangedReq);
    panel.verticalSlider->setValue(100);
    panel.verticalSlider->setValue(1000);
    panel.verticalSlider->setValue(10);
    panel.verticalSlider->setValue(33);
    QCOMPARE(values.count(), 3);
    QCOMPARE(values.at(0).at(0).toInt(), 100);
    QCOMPARE(values.at(1).at(0).toInt(), 330);
    QCOMPARE(values.at(2).at(0).toInt(), 33);
}

void tst_EmapMovePanel::visibleRectFromPresses_data()
{
    QTest::addColumn<QRectF>("start");
    QTest::addColumn<QPointF>("shift");
    QTest::addColumn<int>("presses");
    QTest::addColumn<QRectF>("end");
    QTest::newRow("five presses right from x 0")
        << QRectF(0, 0, 100, 80) << QPointF(3, 0) << 5 << QRectF(15, 0, 100, 80);
    QTest::newRow("right from x 108 clamps to the last column")
        << QRectF(108, 0, 100, 80) << QPointF(3, 0) << 1 << QRectF(109, 0, 100, 80);
    QTest::newRow("left from x 2 stops at 0") << QRectF(2, 0, 100, 80) << QPointF(-3, 0) << 1 << QRectF(0, 0, 100, 80);
    QTest::newRow("down from y 98 clamps to the last row")
        << QRectF(0, 98, 100, 80) << QPointF(0, 3) << 1 << QRectF(0, 99, 100, 80);
    QTest::newRow("up from y 1 stops at 0") << QRectF(0, 1, 100, 80) << QPointF(0, -3) << 1 << QRectF(0, 0, 100, 80);
    QTest::newRow("whole width cannot move right")
        << QRectF(0, 0, 210, 80) << QPointF(3, 0) << 4 << QRectF(0, 0, 210, 80);
}

void tst_EmapMovePanel::visibleRectFromPresses()
{
    QFETCH(QRectF, start);
    QFETCH(QPointF, shift);
    QFETCH(int, presses);
    QFETCH(QRectF, end);
    widget_emap_thumbnails_preview overview;
    overview.m_visibleRect = start;
    for (int i = 0; i < presses; ++i)
        overview.adjustVisibleRect(overview.m_visibleRect.width(), overview.m_visibleRect.height(), shift.x(), shift.y());
    QCOMPARE(overview.m_visibleRect, end);
}

void tst_EmapMovePanel::resizingTheVisibleRect_data()
{
    QTest::addColumn<QRectF>("start");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QRectF>("end");
    QTest::newRow("new overview to 100 x 80") << QRectF(0, 0, 230, 180) << QSizeF(100, 80) << QRectF(0, 0, 100, 80);
    QTest::newRow("width 300 at x 0 is the whole width")
        << QRectF(0, 0, 100, 80) << QSizeF(300, 80) << QRectF(0, 0, 210, 80);
    QTest::newRow("height 400 at y 0 is the whole height")
        << QRectF(0, 0, 100, 80) << QSizeF(100, 400) << QRectF(0, 0, 100, 180);
    QTest::newRow("wider near the right edge moves left")
        << QRectF(150, 0, 50, 80) << QSizeF(100, 80) << QRectF(109, 0, 100, 80);
    QTest::newRow("exactly the whole width goes to x 0")
        << QRectF(40, 0, 100, 80) << QSizeF(210, 80) << QRectF(0, 0, 210, 80);
    QTest::newRow("both sizes 0 give the whole area")
        << QRectF(30, 20, 100, 80) << QSizeF(0, 0) << QRectF(0, 0, 210, 180);
    QTest::newRow("one size 0 changes nothing")
        << QRectF(30, 20, 100, 80) << QSizeF(0, 50) << QRectF(30, 20, 100, 80);
}

void tst_EmapMovePanel::resizingTheVisibleRect()
{
    QFETCH(QRectF, start);
    QFETCH(QSizeF, size);
    QFETCH(QRectF, end);
    widget_emap_thumbnails_preview overview;
    overview.m_visibleRect = start;
    overview.adjustVisibleRect(size.width(), size.height(), 0, 0);
    QCOMPARE(overview.m_visibleRect, end);
}

void tst_EmapMovePanel::everyChangeAsksTheCanvas()
{
    widget_emap_thumbnails_preview overview;
    QCOMPARE(overview.m_visibleRect, QRectF(0, 0, 230, 180));
    QSignalSpy updates(&overview, &widget_emap_thumbnails_preview::updateEditEmapRequest);
    overview.adjustVisibleRect(0, 0, 0, 0);
    overview.adjustVisibleRect(100, 80, 3, 0);
    overview.adjustVisibleRect(0, 80, 3, 0);
    overview.requestUpdate();
    QCOMPARE(updates.count(), 4);
}

void tst_EmapMovePanel::draggingTheVisibleRect_data()
{
    QTest::addColumn<QRectF>("start");
    QTest::addColumn<QList<QPoint>>("path");
    QTest::addColumn<QRectF>("end");
    QTest::newRow("follows the mouse")
        << QRectF(10, 10, 100, 80) << QList<QPoint>{{50, 50}, {60, 55}, {70, 60}} << QRectF(30, 20, 100, 80);
    QTest::newRow("stops before the right edge passes 210")
        << QRectF(100, 10, 100, 80) << QList<QPoint>{{150, 50}, {158, 50}, {170, 50}} << QRectF(108, 10, 100, 80);
    QTest::newRow("stops at the left edge")
        << QRectF(4, 10, 100, 80) << QList<QPoint>{{50, 50}, {45, 50}} << QRectF(4, 10, 100, 80);
    QTest::newRow("stops at the bottom edge")
        << QRectF(10, 95, 100, 80) << QList<QPoint>{{50, 120}, {50, 124}, {50, 130}} << QRectF(10, 99, 100, 80);
}

void tst_EmapMovePanel::draggingTheVisibleRect()
{
    QFETCH(QRectF, start);
    QFETCH(QList<QPoint>, path);
    QFETCH(QRectF, end);
    widget_emap_thumbnails_preview overview;
    overview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&overview));
    overview.m_visibleRect = start;
    QSignalSpy updates(&overview, &widget_emap_thumbnails_preview::updateEditEmapRequest);
    QWidget *area = overview.drawingArea();
    sendMouse(area, QEvent::MouseButtonPress, path.first());
    for (int i = 1; i < path.size(); ++i)
        sendMouse(area, QEvent::MouseMove, path.at(i));
    sendMouse(area, QEvent::MouseButtonRelease, path.last());
    QCOMPARE(overview.m_visibleRect, end);
    QCOMPARE(updates.count(), path.size() - 1);
}

void tst_EmapMovePanel::pressOutsideThenMoveInsideUsesTheOldAnchor()
{
    widget_emap_thumbnails_preview overview;
    overview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&overview));
    overview.m_visibleRect = QRectF(10, 10, 60, 60);
    QWidget *area = overview.drawingArea();
    sendMouse(area, QEvent::MouseButtonPress, QPoint(20, 20));
    sendMouse(area, QEvent::MouseButtonRelease, QPoint(20, 20));
    // A press outside V does not take a new anchor.
    sendMouse(area, QEvent::MouseButtonPress, QPoint(150, 150));
    sendMouse(area, QEvent::MouseMove, QPoint(25, 30));
    QCOMPARE(overview.m_visibleRect, QRectF(15, 20, 60, 60));
}

void tst_EmapMovePanel::hidingTheDrawingArea()
{
    widget_emap_thumbnails_preview overview;
    overview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&overview));
    QToolButton *toggle = overview.toggleButton();
    const QImage collapse = toggle->icon().pixmap(15, 44).toImage();
    QTest::mouseClick(toggle, Qt::LeftButton);
    QVERIFY(overview.drawingArea()->isHidden());
    QCOMPARE(overview.size(), QSize(230, 180));
    QVERIFY(toggle->isVisible());
    QTRY_COMPARE(toggle->geometry().right(), overview.width() - 1);
    QVERIFY(toggle->icon().pixmap(15, 44).toImage() != collapse);

    // While hidden, a drag does nothing.
    overview.m_visibleRect = QRectF(0, 0, 100, 80);
    sendMouse(overview.drawingArea(), QEvent::MouseButtonPress, QPoint(20, 20));
    sendMouse(overview.drawingArea(), QEvent::MouseMove, QPoint(40, 20));
    QCOMPARE(overview.m_visibleRect, QRectF(0, 0, 100, 80));

    QTest::mouseClick(toggle, Qt::LeftButton);
    QVERIFY(overview.drawingArea()->isVisible());
    QCOMPARE(toggle->icon().pixmap(15, 44).toImage(), collapse);
}

void tst_EmapMovePanel::setEmapResetsTheOverview()
{
    const QString picture = m_dir.filePath(QStringLiteral("floor.png"));
    QImage image(420, 360, QImage::Format_RGB32);
    image.fill(QColor(20, 120, 200));
    QVERIFY(image.save(picture));
    KTEmap map;
    map.Name = QStringLiteral("Floor");
    map.Path = picture;
    KTEmapObject record;
    Widget_emap_Object icon(&record);

    widget_emap_thumbnails_preview overview;
    overview.m_visibleRect = QRectF(5, 5, 50, 50);
    overview.m_pSelectedIcon = &icon;
    overview.setEmap(&map);
    QCOMPARE(overview.m_pEmap, &map);
    QVERIFY(!overview.m_pSelectedIcon);
    QCOMPARE(overview.m_visibleRect, QRectF(0, 0, 230, 180));
    QCOMPARE(overview.m_thumbnail.size(), QSize(210, 180));

    // The map fills the drawing area; V is tinted over it.
    overview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&overview));
    overview.adjustVisibleRect(100, 80, 0, 0);
    overview.adjustVisibleRect(100, 80, 60, 50);
    const QImage shown = overview.drawingArea()->grab().toImage();
    shown.save(QStringLiteral("/tmp/emapw-overview.png"));
    QCOMPARE(shown.pixelColor(180, 20).rgb(), QColor(20, 120, 200).rgb());
    QVERIFY(shown.pixelColor(110, 90).rgb() != QColor(20, 120, 200).rgb());

    // An unreadable picture leaves an empty thumbnail, not a failure.
    KTEmap broken;
    broken.Path = m_dir.filePath(QStringLiteral("missing.png"));
    overview.setEmap(&broken);
    QVERIFY(overview.m_thumbnail.isNull());
    // Nor a tinted V over nothing: inside the frame the area stays as the
    // widget's own background.
    const QImage empty = overview.drawingArea()->grab().toImage();
    const QRgb background = empty.pixel(105, 90);
    // The tint adds some 57 more blue than green to whatever lies under it.
    QVERIFY2(qBlue(background) - qGreen(background) < 25, qPrintable(QColor(background).name()));
    for (const QPoint &p : {QPoint(20, 20), QPoint(180, 150), QPoint(105, 90), QPoint(60, 140)})
        QCOMPARE(empty.pixel(p), background);
}

void tst_EmapMovePanel::detailShowsInTheOverview_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("a plan larger than the area") << QSize(1200, 900);
    QTest::newRow("a much larger plan") << QSize(2400, 1800);
    QTest::newRow("a plan the size of the area") << QSize(210, 180);
    QTest::newRow("a smaller plan") << QSize(120, 90);
}

// A plan of 1 px light lines 50 px apart on a dark ground: its lines show
// in the overview, outside V, as columns lighter than the ground.
void tst_EmapMovePanel::detailShowsInTheOverview()
{
    QFETCH(QSize, size);
    const QString picture = m_dir.filePath(QStringLiteral("plan.png"));
    QImage image(size, QImage::Format_RGB32);
    const QRgb ground = qRgb(60, 90, 120);
    image.fill(ground);
    for (int x = 25; x < size.width(); x += 50) {
        for (int y = 0; y < size.height(); ++y)
            image.setPixel(x, y, qRgb(240, 240, 240));
    }
    QVERIFY(image.save(picture));
    KTEmap map;
    map.Path = picture;
    widget_emap_thumbnails_preview overview;
    overview.setEmap(&map);
    overview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&overview));
    overview.adjustVisibleRect(40, 40, 0, 0);
    const QImage shown = overview.drawingArea()->grab().toImage();
    // The lines' share of the area's columns, each column's mean taken
    // below V and inside the border.
    int lighter = 0;
    for (int x = 10; x < 200; ++x) {
        int sum = 0;
        for (int y = 60; y < 170; ++y)
            sum += qGray(shown.pixel(x, y));
        lighter += sum / 110 > qGray(ground) + 6 ? 1 : 0;
    }
    const int lines = size.width() / 50;
    QVERIFY2(lighter >= qMin(lines, 190 / 4) / 2 && lighter < 150,
             qPrintable(QStringLiteral("%1 lighter columns for %2 lines").arg(lighter).arg(lines)));
}

void tst_EmapMovePanel::iconPositionsStoredAfterTheOrigin_data()
{
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<bool>("stored");
    QTest::newRow("inside V") << QPointF(12.5, 7) << true;
    QTest::newRow("on V's left edge") << QPointF(0, 7) << true;
    QTest::newRow("exactly at V's origin") << QPointF(0, 0) << false;
    QTest::newRow("left of V") << QPointF(-1, 7) << false;
    QTest::newRow("above V") << QPointF(4, -0.5) << false;
}

void tst_EmapMovePanel::iconPositionsStoredAfterTheOrigin()
{
    QFETCH(QPointF, offset);
    QFETCH(bool, stored);
    widget_emap_thumbnails_preview overview;
    overview.m_visibleRect = QRectF(30, 40, 100, 80);
    KTEmapObject record;
    record.CoordinateX = 1;
    record.CoordinateY = 2;
    Widget_emap_Object icon(&record);
    overview.storeIconPosition(offset.x(), offset.y(), &icon);
    overview.storeIconPosition(5, 5, nullptr);
    if (stored) {
        QCOMPARE(record.CoordinateX, 30 + offset.x());
        QCOMPARE(record.CoordinateY, 40 + offset.y());
    } else {
        QCOMPARE(record.CoordinateX, 1.0);
        QCOMPARE(record.CoordinateY, 2.0);
    }
}

void tst_EmapMovePanel::storedPositionReachesTheDatabase()
{
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    KTEmapObject record;
    record.Type = 0;
    record.EmapID = 5;
    record.ChannelID = 77;
    record.Name = QStringLiteral("Dock");
    QVERIFY(KTEmapObjectTable().insert(&record));
    Widget_emap_Object icon(&record);

    widget_emap_thumbnails_preview overview;
    overview.m_visibleRect = QRectF(30, 40, 100, 80);
    overview.storeIconPosition(12.5, 7, &icon);

    QList<KTEmapObject *> rows;
    KTEmapObjectTable().selectByMap(5, &rows);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.at(0)->ID, record.ID);
    QCOMPARE(rows.at(0)->CoordinateX, 42.5);
    QCOMPARE(rows.at(0)->CoordinateY, 47.0);
    qDeleteAll(rows);
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
}

QTEST_MAIN(tst_EmapMovePanel)
#include "tst_emap_movepanel.moc"
