/*
 * Builds real map icon widgets and checks what they draw and signal: names, colours, object
 * pictures, alarm marks and mouse presses. Most tests get a record from channelObject(), wrap it
 * in an icon, feed alarms in through raise() and then look at the mark that alarmMark() returns
 * for the type. Marks are judged by three separate states, visible, flashing and picture shown,
 * because ending, hiding and clearing an alarm each leave a different mix of them. Appearance is
 * compared through grabbed images, and some tests also save a grab as a PNG.
 */
#include "core/languagetable.h"
#include "core/skinresource.h"
#include "emap/ktemapobject.h"
#include "emap/ktlabelforalarm.h"
#include "emap/widget_emap_object.h"
#include "services/alarms/alarm_modelitem.h"
#include "support/testtimescale.h"

#include <QImage>
#include <QPixmap>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// The canvas as the icon sees it: a parent that says whether it edits.
class CanvasStandIn : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool editMode MEMBER m_bEditMode)
public:
    // Starts as true, so a test that leaves it alone runs in edit mode. As a MEMBER property it
    // can also be read by name through QObject::property(), without knowledge of this class.
    bool m_bEditMode = true;
};

// QWidget::grab() paints the widget and its children into a pixmap; converting that to QImage
// allows comparison with == and reading single pixels, which QPixmap does not offer.
QImage grabOf(QWidget *widget)
{
    return widget->grab().toImage();
}

// Types 2, 3 and 4 are absent because they have no mark. Types 6 and 10 share a mark, so a loop
// over this list can meet the same label more than once and must compare pointers, not type
// numbers.
const QList<int> allAlarmTypesWithMark = {0, 1, 5, 6, 7, 8, 9, 10, 11, 12};

} // namespace

class tst_WidgetEmapObject : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void nameUnderThePicture_data();
    void nameUnderThePicture();
    void namesAreDrawnWithinTheBand();

    void colours_data();
    void colours();

    void objectPicture_data();
    void objectPicture();

    void alarmTypeShowsItsMark_data();
    void alarmTypeShowsItsMark();
    void alarmTypesWithoutMark_data();
    void alarmTypesWithoutMark();
    void lastIntelligentAlarmWins();

    void startedAlarmFlashes();
    void flashingRunsOnItsTimer();
    void endedAlarmLeavesTheMarkEmptyAndStill();
    void hideAlarmMarksOnlyHides();
    void clearAlarmStopsEveryMark();

    void pressClearsAlarmsOnlyInPreview_data();
    void pressClearsAlarmsOnlyInPreview();
    void doubleClickAndOtherButtons();

private:
    // The caller owns the record and passes a raw pointer to the icon.
    std::unique_ptr<KTEmapObject> channelObject(const QString &name) const;
    static void raise(Widget_emap_Object *icon, int type, bool starts);
};

void tst_WidgetEmapObject::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
}

// Type 0 makes the record a channel; fields other than Type and Name keep what the KTEmapObject
// constructor gives them, so a test sets colours or picType itself before it builds the icon.
std::unique_ptr<KTEmapObject> tst_WidgetEmapObject::channelObject(const QString &name) const
{
    auto object = std::make_unique<KTEmapObject>();
    object->Type = 0;
    object->Name = name;
    return object;
}

// The alarm lives on the stack and is gone when this returns, so showAlarm() has to take what it
// needs during the call. Only type and isStart are set here: 1 starts an alarm, 0 ends it.
void tst_WidgetEmapObject::raise(Widget_emap_Object *icon, int type, bool starts)
{
    alarm_modelitem alarm;
    alarm.type = type;
    alarm.isStart = starts ? 1 : 0;
    icon->showAlarm(&alarm);
}

// The limit is 8 characters: a name of that length stays whole, while one of 9 keeps its first 5
// and gains three dots, which makes 8 again.
void tst_WidgetEmapObject::nameUnderThePicture_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("drawn");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("8 characters whole") << "Entrance" << "Entrance";
    QTest::newRow("9 characters cut to 5 and dots") << "Entrance1" << "Entra...";
    QTest::newRow("long name") << "Parking deck level 2" << "Parki...";
    // These 8 characters take 24 bytes in UTF-8, so the row fails if the length is ever counted in
    // bytes.
    QTest::newRow("8 non-latin characters whole") << QString::fromUtf8("東門入口監視器一") << QString::fromUtf8("東門入口監視器一");
}

void tst_WidgetEmapObject::nameUnderThePicture()
{
    QFETCH(QString, name);
    QFETCH(QString, drawn);
    QCOMPARE(Widget_emap_Object::elidedName(name), drawn);

    auto object = channelObject(name);
    Widget_emap_Object icon(object.get());
    // Only the drawn text is cut; displayName() and the tooltip keep the full name.
    QCOMPARE(icon.displayName(), name);
    QCOMPARE(icon.pictureArea()->toolTip(), name);
}

void tst_WidgetEmapObject::namesAreDrawnWithinTheBand()
{
    // Channel names of 8 characters and cut names fit the 60 px band in the
    // default font; grabs land under /tmp for a look.
    auto whole = channelObject(QStringLiteral("Corridor"));
    // This name has 14 characters and is drawn as "Wareh...", so the loop measures one whole name
    // and one cut name.
    auto cut = channelObject(QStringLiteral("Warehouse gate"));
    for (KTEmapObject *object : {whole.get(), cut.get()}) {
        Widget_emap_Object icon(object);
        const QFontMetrics metrics(icon.pictureArea()->font());
        const QString drawn = Widget_emap_Object::elidedName(object->Name);
        // The width is measured with the picture area's own font, so the result depends on the
        // fonts of the machine that runs the test.
        QVERIFY2(metrics.horizontalAdvance(drawn) <= 60, qPrintable(drawn));
        icon.select();
        // The name's length goes into the file name, which keeps the two images apart as 8 and 14.
        grabOf(&icon).save(QStringLiteral("/tmp/emapw-icon-%1.png").arg(object->Name.size()));
    }
}

// ColorName gives the text colour and Reserve4 the band colour.
void tst_WidgetEmapObject::colours_data()
{
    QTest::addColumn<QString>("colorName");
    QTest::addColumn<QString>("reserve4");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("band");
    // An empty ColorName overrides the band as well: Reserve4 says red, yet white is expected.
    QTest::newRow("no colour: black on white, whatever the band says")
        << QString() << "red" << QColor(Qt::black) << QColor(Qt::white);
    QTest::newRow("record names") << "yellow" << "blue" << QColor("yellow") << QColor("blue");
    QTest::newRow("new-record defaults") << "Black" << "White" << QColor(Qt::black) << QColor(Qt::white);
    // Names match whatever their case. The expected value is built from the name because
    // QColor("green") is 0,128,0, whereas Qt::green is 0,255,0.
    QTest::newRow("record name in capitals") << "GREEN" << "Gray" << QColor("green") << QColor("gray");
    QTest::newRow("unknown names fall back to black on white")
        << "sparkly" << "" << QColor(Qt::black) << QColor(Qt::white);
}

void tst_WidgetEmapObject::colours()
{
    QFETCH(QString, colorName);
    QFETCH(QString, reserve4);
    QFETCH(QColor, text);
    QFETCH(QColor, band);
    auto object = channelObject(QStringLiteral("Lobby"));
    object->ColorName = colorName;
    object->Reserve4 = reserve4;
    Widget_emap_Object icon(object.get());
    QCOMPARE(icon.textColor(), text);
    QCOMPARE(icon.backgroundColor(), band);

    // The band is painted in its colour under the picture.
    const QImage image = grabOf(icon.pictureArea());
    // The sample point lies near the left edge and low in the picture area, where the name must
    // not cover it. Comparing rgb() values leaves out alpha and the way each QColor stores its
    // components.
    QCOMPARE(image.pixelColor(2, 57).rgb(), band.rgb());
}

// Type chooses the family of picture, and for a channel picType then chooses between fixed camera
// and dome. A type other than 0 or 1, here 2, yields an empty path.
void tst_WidgetEmapObject::objectPicture_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("picType");
    QTest::addColumn<QString>("picture");
    QTest::newRow("channel, fixed camera") << 0 << 0 << "emap/emap-hotspot";
    QTest::newRow("channel, dome") << 0 << 1 << "emap/emap-hotspot_ball";
    QTest::newRow("hot region") << 1 << 0 << "emap/emap-hot-region";
    QTest::newRow("other type") << 2 << 0 << QString();
}

void tst_WidgetEmapObject::objectPicture()
{
    QFETCH(int, type);
    QFETCH(int, picType);
    QFETCH(QString, picture);
    auto object = channelObject(QStringLiteral("Gate"));
    object->Type = quint8(type);
    object->picType = quint8(picType);
    const QString path = Widget_emap_Object::objectPicturePath(object.get());
    QCOMPARE(path, picture.isEmpty() ? QString() : skinImagePath(picture, true, QStringLiteral("svg")));
    // An empty path would load as a null pixmap, so the loading check applies only to rows that
    // expect a picture.
    if (!picture.isEmpty())
        QVERIFY2(!QPixmap(path).isNull(), qPrintable(path));
}

// The marks start at x 60, right beside the 60 px band. Motion, alarm input and video covered
// stack there in steps of 24. PIR sits at x 84 and ends at y 24, where the larger 40 by 32 mark
// begins, so the rectangles do not overlap.
void tst_WidgetEmapObject::alarmTypeShowsItsMark_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QRect>("place");
    QTest::newRow("motion") << 0 << QRect(60, 0, 24, 24);
    QTest::newRow("alarm input") << 1 << QRect(60, 24, 24, 24);
    QTest::newRow("PID") << 5 << QRect(84, 24, 40, 32);
    QTest::newRow("LCD") << 6 << QRect(84, 24, 40, 32);
    QTest::newRow("SOD") << 7 << QRect(84, 24, 40, 32);
    QTest::newRow("PIR") << 8 << QRect(84, 0, 24, 24);
    QTest::newRow("video covered") << 9 << QRect(60, 48, 24, 24);
    QTest::newRow("PD") << 10 << QRect(84, 24, 40, 32);
    QTest::newRow("FD") << 11 << QRect(84, 24, 40, 32);
    QTest::newRow("CC") << 12 << QRect(84, 24, 40, 32);
}

void tst_WidgetEmapObject::alarmTypeShowsItsMark()
{
    QFETCH(int, type);
    QFETCH(QRect, place);
    auto object = channelObject(QStringLiteral("Dock"));
    Widget_emap_Object icon(object.get());
    // isVisible() is true only when the parents are shown too, so without this call the visibility
    // check below would fail even for a correct mark.
    icon.show();
    raise(&icon, type, true);

    KTLabelForAlarm *mark = icon.alarmMark(type);
    QVERIFY(mark);
    QCOMPARE(mark->geometry(), place);
    QVERIFY(mark->isVisible());
    QVERIFY(mark->isFlashing());
    QVERIFY(mark->isPictureShown());
    QCOMPARE(mark->m_alarmType, type);
    // Every mark's picture exists in the resources.
    QVERIFY2(!QPixmap(mark->alarmPicturePath()).isNull(), qPrintable(mark->alarmPicturePath()));
    // No other mark shows.
    for (int other : allAlarmTypesWithMark) {
        // Pointers are compared because another type may resolve to this very mark, as types 6 and
        // 10 do.
        if (icon.alarmMark(other) != mark)
            QVERIFY(!icon.alarmMark(other)->isVisible());
    }
}

// 2 to 4 are the gap inside the range, while 13 and -1 lie just beyond its ends. For these
// alarmMark() gives null, the picture path is empty and the alarm leaves the existing marks
// untouched.
void tst_WidgetEmapObject::alarmTypesWithoutMark_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("2") << 2;
    QTest::newRow("3") << 3;
    QTest::newRow("4") << 4;
    QTest::newRow("13") << 13;
    QTest::newRow("negative") << -1;
}

void tst_WidgetEmapObject::alarmTypesWithoutMark()
{
    QFETCH(int, type);
    auto object = channelObject(QStringLiteral("Dock"));
    Widget_emap_Object icon(object.get());
    icon.show();
    raise(&icon, type, true);
    QVERIFY(!icon.alarmMark(type));
    QVERIFY(KTLabelForAlarm::alarmPicturePath(type).isEmpty());
    for (int other : allAlarmTypesWithMark) {
        QVERIFY(!icon.alarmMark(other)->isVisible());
        QVERIFY(!icon.alarmMark(other)->isFlashing());
    }
}

// Alarms 10 and 6 land on one shared label, so the later one must replace both the stored type and
// the picture.
void tst_WidgetEmapObject::lastIntelligentAlarmWins()
{
    auto object = channelObject(QStringLiteral("Dock"));
    Widget_emap_Object icon(object.get());
    icon.show();
    raise(&icon, 10, true);
    raise(&icon, 6, true);
    KTLabelForAlarm *mark = icon.alarmMark(6);
    QCOMPARE(mark, icon.alarmMark(10));
    QCOMPARE(mark->m_alarmType, 6);
    // What the mark shows is the LCD picture, not the PD one.
    QCOMPARE(mark->pixmap(Qt::ReturnByValue).toImage(), QPixmap(KTLabelForAlarm::alarmPicturePath(6)).toImage());
}

void tst_WidgetEmapObject::startedAlarmFlashes()
{
    auto object = channelObject(QStringLiteral("Dock"));
    Widget_emap_Object icon(object.get());
    icon.show();
    raise(&icon, 0, true);
    KTLabelForAlarm *mark = icon.alarmMark(0);
    // Each step lasts 500 ms, so a full cycle of picture and blank takes one second.
    QCOMPARE(mark->flashTimer()->interval(), 500);

    const QImage on = grabOf(mark);
    grabOf(&icon).save(QStringLiteral("/tmp/emapw-icon-alarm-on.png"));
    // Stepping by hand avoids waiting for the timer. No event loop runs between these calls, so
    // the timer cannot slip in a step of its own.
    mark->flashStep();
    QVERIFY(!mark->isPictureShown());
    const QImage off = grabOf(mark);
    QVERIFY(on != off);
    mark->flashStep();
    QVERIFY(mark->isPictureShown());
    QCOMPARE(grabOf(mark), on);
}

void tst_WidgetEmapObject::flashingRunsOnItsTimer()
{
    auto object = channelObject(QStringLiteral("Dock"));
    Widget_emap_Object icon(object.get());
    icon.show();
    raise(&icon, 9, true);
    KTLabelForAlarm *mark = icon.alarmMark(9);
    QVERIFY(mark->isPictureShown());
    // The waits process events, which lets the timer fire. Seeing the picture vanish and then
    // return proves that it keeps running rather than firing once; the 5 second limit, passed
    // through TestTimeScale, leaves ample room over the 500 ms interval.
    QTRY_VERIFY_WITH_TIMEOUT(!mark->isPictureShown(), TestTimeScale::ms(5000));
    QTRY_VERIFY_WITH_TIMEOUT(mark->isPictureShown(), TestTimeScale::ms(5000));
}

void tst_WidgetEmapObject::endedAlarmLeavesTheMarkEmptyAndStill()
{
    auto object = channelObject(QStringLiteral("Dock"));
    Widget_emap_Object icon(object.get());
    icon.show();
    // Taken before any alarm, this is the reference for an empty mark. An ended alarm must return
    // to exactly this look, although the label itself stays visible.
    const QImage blank = grabOf(icon.alarmMark(1));
    raise(&icon, 1, true);
    raise(&icon, 1, false);
    KTLabelForAlarm *mark = icon.alarmMark(1);
    QVERIFY(mark->isVisible());
    QVERIFY(!mark->isFlashing());
    QVERIFY(!mark->isPictureShown());
    QCOMPARE(grabOf(mark), blank);
}

void tst_WidgetEmapObject::hideAlarmMarksOnlyHides()
{
    auto object = channelObject(QStringLiteral("Dock"));
    Widget_emap_Object icon(object.get());
    icon.show();
    // Types 0, 1, 8 and 9 have places of their own, and 11 stands for the types shown at the
    // larger place.
    for (int type : {0, 1, 8, 9, 11})
        raise(&icon, type, true);
    grabOf(&icon).save(QStringLiteral("/tmp/emapw-icon-all-marks.png"));
    icon.hideAlarmMarks();
    for (int type : {0, 1, 8, 9, 11}) {
        QVERIFY(!icon.alarmMark(type)->isVisible());
        // Hiding leaves the flash timer running; clearAlarm() is the call that stops it.
        QVERIFY(icon.alarmMark(type)->isFlashing());
    }
    // The next alarm of a type shows its mark again.
    raise(&icon, 0, true);
    QVERIFY(icon.alarmMark(0)->isVisible());
}

// In contrast to hideAlarmMarks(), clearing also stops the flashing and drops the picture, so all
// three states must be false.
void tst_WidgetEmapObject::clearAlarmStopsEveryMark()
{
    auto object = channelObject(QStringLiteral("Dock"));
    Widget_emap_Object icon(object.get());
    icon.show();
    for (int type : {0, 1, 8, 9, 12})
        raise(&icon, type, true);
    icon.clearAlarm();
    for (int type : {0, 1, 8, 9, 12}) {
        KTLabelForAlarm *mark = icon.alarmMark(type);
        QVERIFY(!mark->isVisible());
        QVERIFY(!mark->isFlashing());
        QVERIFY(!mark->isPictureShown());
    }
}

void tst_WidgetEmapObject::pressClearsAlarmsOnlyInPreview_data()
{
    QTest::addColumn<bool>("editMode");
    QTest::newRow("preview mode clears before telling the canvas") << false;
    QTest::newRow("edit mode leaves the marks") << true;
}

void tst_WidgetEmapObject::pressClearsAlarmsOnlyInPreview()
{
    QFETCH(bool, editMode);
    CanvasStandIn canvas;
    canvas.m_bEditMode = editMode;
    canvas.resize(300, 200);
    auto object = channelObject(QStringLiteral("Dock"));
    // The canvas is the icon's parent and deletes it, so the test does not.
    auto *icon = new Widget_emap_Object(object.get(), &canvas);
    canvas.show();
    QVERIFY(QTest::qWaitForWindowExposed(&canvas));
    raise(icon, 0, true);

    // This would also stay false if the signal never came, which is why the count of presses is
    // checked before it.
    bool flashingWhenTold = false;
    // The lambda runs directly inside the emission, so it records whether the mark was still
    // flashing at the moment the canvas would be told.
    connect(icon, &Widget_emap_Object::eMapObjectPress, this,
            [&] { flashingWhenTold = icon->alarmMark(0)->isFlashing(); });
    QSignalSpy presses(icon, &Widget_emap_Object::eMapObjectPress);
    QTest::mouseClick(icon->pictureArea(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    QCOMPARE(presses.count(), 1);
    // The flag doubles as the expected value: with editMode false the mark has already stopped
    // when the signal arrives, with true it still flashes and stays visible.
    QCOMPARE(flashingWhenTold, editMode);
    QCOMPARE(icon->alarmMark(0)->isVisible(), editMode);
}

void tst_WidgetEmapObject::doubleClickAndOtherButtons()
{
    CanvasStandIn canvas;
    canvas.resize(300, 200);
    auto object = channelObject(QStringLiteral("Dock"));
    auto *icon = new Widget_emap_Object(object.get(), &canvas);
    canvas.show();
    QVERIFY(QTest::qWaitForWindowExposed(&canvas));
    QSignalSpy presses(icon, &Widget_emap_Object::eMapObjectPress);
    QSignalSpy doubles(icon, &Widget_emap_Object::eMapObjectDBPress);

    // The right button is tried first because mouseDClick() also sends ordinary presses, after
    // which a count of 0 could no longer be expected.
    QTest::mouseClick(icon->pictureArea(), Qt::RightButton, Qt::NoModifier, QPoint(30, 30));
    QCOMPARE(presses.count(), 0);
    QTest::mouseDClick(icon->pictureArea(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    QCOMPARE(doubles.count(), 1);
    QTest::mouseDClick(icon->pictureArea(), Qt::RightButton, Qt::NoModifier, QPoint(30, 30));
    // The spy adds up over the whole test, so an unchanged 1 means that the right double click
    // sent nothing.
    QCOMPARE(doubles.count(), 1);
}

// The .moc include below is needed because classes with Q_OBJECT are defined in this source file
// rather than in a header.
QTEST_MAIN(tst_WidgetEmapObject)
#include "tst_widget_emap_object.moc"
