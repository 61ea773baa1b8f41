// The on-screen text placement picture: where the two labels may go, how a
// drag treats the edges, the clock texts of both owners and the picture.

#include "core/skinresource.h"
#include "widgets/video/previewpicstream.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QtTest>

#include <memory>

// Lets a vector of points travel through a QVariant, which is how QtTest stores the columns that
// stepPastAnEdgeIsRefusedWhole fetches. The macro specialises a Qt template, so it has to stay
// outside the unnamed namespace.
Q_DECLARE_METATYPE(QVector<QPoint>)

namespace {

// Many expectations below are plain numbers tied to this size: the probes at 349,285 and 351,287,
// the press points and the requests that count as past an edge. Change it and those need working
// out again.
const QSize kWidgetSize(352, 288);
// Has to come out wider than 352 pixels in whatever font the test runs with;
// labelWiderThanTheWidgetEndsNegative checks that before it relies on it.
const QString kLongName = QStringLiteral("A channel name far wider than the whole picture, "
                                         "as a recorder may hold it for a camera far away");
// Day 2 and month 3 differ, so a swapped date order shows, and both have one digit, so a lost
// leading zero shows too. Hour 14 reads differently on a 12-hour clock.
const QDateTime kAfternoon(QDate(2024, 3, 2), QTime(14, 5, 9));
// The counterpart before noon: hour 9 needs its leading zero and the AM mark, and day 31 cannot
// pass for a month.
const QDateTime kMorning(QDate(2024, 12, 31), QTime(9, 30, 0));

// PNG keeps every pixel as it is, so a picture sent through these bytes can be compared exactly
// with its source.
QByteArray encoded(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// Each slot ending in _data fills the table for the test of the same name, and init and cleanup
// run around every row of it. A test therefore starts with a new picture and no drag in progress,
// and sets up by itself whatever layout, formats or picture it needs.
class tst_PreviewPicStream : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startsAsAnEmptyForm();
    void layoutClampsIntoTheWidget_data();
    void layoutClampsIntoTheWidget();
    void labelWiderThanTheWidgetEndsNegative();
    void newNameIsClampedAtItsPlace();
    void pressPicksTheLabel_data();
    void pressPicksTheLabel();
    void draggedLabelIsPickedAtItsNewPlace();
    void stepPastAnEdgeIsRefusedWhole_data();
    void stepPastAnEdgeIsRefusedWhole();
    void movesWithoutAButtonDoNotDrag();
    void settingsClock_data();
    void settingsClock();
    void dateOrderByNameHoldsOnEveryCall();
    void remoteClock_data();
    void remoteClock();
    void remoteClockLeavesTheTextOutsideItsTable_data();
    void remoteClockLeavesTheTextOutsideItsTable();
    void bytesThatAreNoPictureKeepTheOldOne_data();
    void bytesThatAreNoPictureKeepTheOldOne();
    void pictureFillsTheWholeWidget();
    void blackSkinPictureBlacksItOut();

private:
    // The pointer goes through the picture's window, as the operator's does:
    // a press on a label reaches the picture through the label, and moves
    // reach it only while the button is held.
    void pressAt(const QPoint &at) { QTest::mousePress(m_picture->windowHandle(), Qt::LeftButton, {}, at); }
    // No button is named here: whether the move is a drag follows from the press or release that
    // came before it. A test that calls pressAt therefore ends its drag with releaseAt.
    void moveTo(const QPoint &at) { QTest::mouseMove(m_picture->windowHandle(), at); }
    void releaseAt(const QPoint &at) { QTest::mouseRelease(m_picture->windowHandle(), Qt::LeftButton, {}, at); }

    // A picture of the dialog's size, shown as its own window.
    std::unique_ptr<PreviewPicStream> m_picture;
};

// The size is fixed before the window is shown, so clamping works against 352 x 288 and not the
// form's own 400 x 300. The window must exist before any pointer helper runs, since windowHandle()
// is null until then.
void tst_PreviewPicStream::init()
{
    m_picture = std::make_unique<PreviewPicStream>();
    m_picture->setFixedSize(kWidgetSize);
    m_picture->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_picture.get()));
}

// Destroying the picture here takes its window away before the next row's init shows another, so
// pointer events cannot reach a leftover one.
void tst_PreviewPicStream::cleanup()
{
    m_picture.reset();
}

// Looks at an object of its own that is neither shown nor resized, because m_picture has already
// been given another size by init.
void tst_PreviewPicStream::startsAsAnEmptyForm()
{
    PreviewPicStream fresh;
    QCOMPARE(fresh.objectName(), QStringLiteral("PreviewPicStream"));
    QCOMPARE(fresh.size(), QSize(400, 300));
    QCOMPARE(fresh.windowTitle(), QStringLiteral("Form"));
    QVERIFY(fresh.picture().isNull());
    QCOMPARE(fresh.namePosition(), QPoint(0, 0));
    QCOMPARE(fresh.dateTimePosition(), QPoint(0, 0));
    QVERIFY(fresh.nameLabel()->text().isEmpty());
    QVERIFY(fresh.nameLabel()->styleSheet().contains(QLatin1String("red")));
    QVERIFY(fresh.dateTimeLabel()->styleSheet().contains(QLatin1String("red")));

    // The clock label holds the current time, sized to it.
    const QDateTime shown = QDateTime::fromString(fresh.dateTimeLabel()->text(), QStringLiteral("MM-dd-yyyy HH:mm:ss"));
    QVERIFY2(shown.isValid(), qPrintable(fresh.dateTimeLabel()->text()));
    // A whole day of slack: the check only rules out a fixed or default date and does not measure
    // how exact the clock is.
    QVERIFY(qAbs(shown.secsTo(QDateTime::currentDateTime())) < 24 * 3600);
    // The size taken here is the one settingsClock expects to survive later text changes.
    QCOMPARE(fresh.dateTimeLabel()->size(), fresh.dateTimeLabel()->sizeHint());
}

void tst_PreviewPicStream::layoutClampsIntoTheWidget_data()
{
    QTest::addColumn<QPoint>("requested");
    // Where a label ends flush with the right or bottom edge its coordinate
    // there depends on its size; the other coordinate is `expectedOrigin`'s.
    QTest::addColumn<bool>("flushRight");
    QTest::addColumn<bool>("flushBottom");
    QTest::addColumn<QPoint>("expectedOrigin");

    QTest::newRow("inside stays") << QPoint(40, 60) << false << false << QPoint(40, 60);
    QTest::newRow("past the right edge is flush right") << QPoint(2000, 60) << true << false << QPoint(0, 60);
    QTest::newRow("past the bottom edge is flush bottom") << QPoint(40, 2000) << false << true << QPoint(40, 0);
    // Both coordinates are replaced by the flush ones in the test, so the origin given in this row
    // is never compared.
    QTest::newRow("past both is the corner") << QPoint(704, 576) << true << true << QPoint();
    QTest::newRow("negative is the top left") << QPoint(-30, -1) << false << false << QPoint(0, 0);
}

// Both labels get the same request but are clamped by their own sizes. With a label 30 wide, a
// request for x = 2000 ends at 352 - 30 = 322, while the wider clock label ends further left. The
// reported position and the place of the QLabel are checked separately, as they must not drift
// apart.
void tst_PreviewPicStream::layoutClampsIntoTheWidget()
{
    QFETCH(QPoint, requested);
    QFETCH(bool, flushRight);
    QFETCH(bool, flushBottom);
    QFETCH(QPoint, expectedOrigin);

    m_picture->setOsdLayout(QStringLiteral("CH1"), requested, requested);
    QLabel *const labels[] = {m_picture->nameLabel(), m_picture->dateTimeLabel()};
    const QPoint positions[] = {m_picture->namePosition(), m_picture->dateTimePosition()};
    QCOMPARE(m_picture->nameLabel()->text(), QStringLiteral("CH1"));
    QCOMPARE(m_picture->nameLabel()->size(), m_picture->nameLabel()->sizeHint());

    for (int i = 0; i < 2; ++i) {
        const QLabel *label = labels[i];
        QPoint expected = expectedOrigin;
        // Worked out from the label's real width, which depends on the font, so no fixed number
        // could stand in the table.
        if (flushRight)
            expected.setX(kWidgetSize.width() - label->width());
        if (flushBottom)
            expected.setY(kWidgetSize.height() - label->height());
        QCOMPARE(positions[i], expected);
        QCOMPARE(label->pos(), expected);
    }
}

// When a label cannot fit, the right edge decides: one 500 wide would stand at 352 - 500 = -148.
// Its y is clamped as usual and stays at 50.
void tst_PreviewPicStream::labelWiderThanTheWidgetEndsNegative()
{
    m_picture->setOsdLayout(kLongName, QPoint(50, 50), QPoint(50, 50));
    const QLabel *name = m_picture->nameLabel();
    QVERIFY(name->width() > kWidgetSize.width());
    // Its right end stays on the widget's, its left end is cut off.
    QCOMPARE(m_picture->namePosition(), QPoint(kWidgetSize.width() - name->width(), 50));
    QVERIFY(m_picture->namePosition().x() < 0);
    QCOMPARE(name->pos(), m_picture->namePosition());
    QCOMPARE(m_picture->dateTimePosition(), QPoint(50, 50));

    // No step can take it anywhere: every place is past the left edge.
    pressAt(QPoint(100, 55));
    // A step of 10,5 would bring a label at -148 to -138, still past the left edge, so it is
    // refused whole and y stays at 50 as well.
    moveTo(QPoint(110, 60));
    QCOMPARE(m_picture->namePosition(), QPoint(kWidgetSize.width() - name->width(), 50));
    releaseAt(QPoint(110, 60));
}

// A label standing flush right has no room to grow. If CH1 were 30 wide at x = 322 and the new
// name 160 wide, keeping x would end it at 482; it has to move back to 192. Only x changes, and
// the clock label is not touched.
void tst_PreviewPicStream::newNameIsClampedAtItsPlace()
{
    m_picture->setOsdLayout(QStringLiteral("CH1"), QPoint(2000, 100), QPoint(10, 10));
    QLabel *name = m_picture->nameLabel();
    // QRect::right() is the last column inside the rectangle, left + width - 1, hence the added 1.
    QCOMPARE(name->geometry().right() + 1, kWidgetSize.width());

    m_picture->setChannelNameText(QStringLiteral("Front door and car park"));
    QCOMPARE(name->size(), name->sizeHint());
    QCOMPARE(name->geometry().right() + 1, kWidgetSize.width());
    QCOMPARE(m_picture->namePosition(), name->pos());
    QCOMPARE(name->y(), 100);
    QCOMPARE(m_picture->dateTimePosition(), QPoint(10, 10));

    // The stored area follows: a press at the new name's left end drags it.
    const QPoint press = name->pos() + QPoint(2, name->height() / 2);
    // This point lies left of where the shorter CH1 began, so a press tested against the old area
    // would miss the label.
    pressAt(press);
    // The drag goes left because the label is flush right: any step to the right would be refused
    // and prove nothing.
    moveTo(press + QPoint(-20, 0));
    QCOMPARE(name->x(), kWidgetSize.width() - name->width() - 20);
    releaseAt(press + QPoint(-20, 0));
}

// The presses on a label land 2 pixels inside its top left corner, so they hit it whatever size
// the font gives it. The point 300,150 is to the right of both labels and between their heights.
void tst_PreviewPicStream::pressPicksTheLabel_data()
{
    QTest::addColumn<QPoint>("namePos");
    QTest::addColumn<QPoint>("dateTimePos");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<int>("moved"); // -1 neither, 0 the name, 1 the date and time

    QTest::newRow("on the name") << QPoint(20, 20) << QPoint(20, 200) << QPoint(22, 22) << 0;
    QTest::newRow("on the date and time") << QPoint(20, 20) << QPoint(20, 200) << QPoint(22, 202) << 1;
    QTest::newRow("where both overlap the name wins") << QPoint(40, 100) << QPoint(40, 100) << QPoint(42, 102) << 0;
    QTest::newRow("on neither") << QPoint(20, 20) << QPoint(20, 200) << QPoint(300, 150) << -1;
    QTest::newRow("the area's top left corner counts") << QPoint(60, 60) << QPoint(20, 200) << QPoint(60, 60) << 0;
}

// One press, one move and one release per row. The picked label must shift by exactly the
// pointer's step and the other must stay, so each row checks both labels.
void tst_PreviewPicStream::pressPicksTheLabel()
{
    QFETCH(QPoint, namePos);
    QFETCH(QPoint, dateTimePos);
    QFETCH(QPoint, press);
    QFETCH(int, moved);

    m_picture->setOsdLayout(QStringLiteral("CH1"), namePos, dateTimePos);
    // Small enough to be taken whole by either label: the lower one goes from y = 200 to 210,
    // which leaves 78 pixels for its height.
    const QPoint step(15, 10);
    pressAt(press);
    moveTo(press + step);
    releaseAt(press + step);

    QCOMPARE(m_picture->namePosition(), moved == 0 ? namePos + step : namePos);
    QCOMPARE(m_picture->dateTimePosition(), moved == 1 ? dateTimePos + step : dateTimePos);
    QCOMPARE(m_picture->nameLabel()->pos(), m_picture->namePosition());
    QCOMPARE(m_picture->dateTimeLabel()->pos(), m_picture->dateTimePosition());
}

// The area a press is tested against has to move with the label. The first drag adds 100,80 to
// 20,20 and gives 120,100; the last one adds 10,10 and gives 130,110.
void tst_PreviewPicStream::draggedLabelIsPickedAtItsNewPlace()
{
    m_picture->setOsdLayout(QStringLiteral("CH1"), QPoint(20, 20), QPoint(20, 250));
    pressAt(QPoint(22, 22));
    moveTo(QPoint(122, 102));
    releaseAt(QPoint(122, 102));
    QCOMPARE(m_picture->namePosition(), QPoint(120, 100));

    // The old place is empty now; the new one takes the press.
    pressAt(QPoint(22, 22));
    // If the old area were still in use, this step of 10,10 would move the label to 130,110.
    moveTo(QPoint(32, 32));
    releaseAt(QPoint(32, 32));
    QCOMPARE(m_picture->namePosition(), QPoint(120, 100));

    pressAt(QPoint(124, 104));
    moveTo(QPoint(134, 114));
    releaseAt(QPoint(134, 114));
    QCOMPARE(m_picture->namePosition(), QPoint(130, 110));
    QCOMPARE(m_picture->dateTimePosition(), QPoint(20, 250));
}

// Offsets are counted from the press and not from the previous move. In the diagonal row -16
// passes the 12 pixels of room, so the 10 downwards is dropped too; the next pointer at -10,10 is
// then taken from the start, 2 short of the edge.
void tst_PreviewPicStream::stepPastAnEdgeIsRefusedWhole_data()
{
    // The name label starts 12 pixels short of the edge that `towards`
    // points at; the pointer, pressed on the label, visits `pointer` offsets
    // from the press one after the other, and after each the label stands at
    // the matching `expected` offset from its start.
    QTest::addColumn<QPoint>("towards");
    QTest::addColumn<QVector<QPoint>>("pointer");
    QTest::addColumn<QVector<QPoint>>("expected");

    // 8 is taken (4 short of the edge); 16 would pass it by 4 and is refused
    // whole; back at 14 the step from the last taken pointer still passes it;
    // at 10 the label follows again, from where it stopped.
    const QVector<int> pointer{8, 16, 14, 10, 3};
    // In numbers, with 4 pixels left after the first move: 16 asks for 8 more and 14 for 6 more,
    // both too many; 10 asks for 2 and is taken; 3 goes back by 7.
    const QVector<int> expected{8, 8, 8, 10, 3};
    const struct {
        const char *name;
        QPoint towards;
    } edges[] = {{"left edge", {-1, 0}}, {"right edge", {1, 0}}, {"top edge", {0, -1}}, {"bottom edge", {0, 1}}};
    // The distances are scaled by the direction, so one list serves all four edges: 8 becomes -8,0
    // for the left edge and 0,8 for the bottom one.
    for (const auto &edge : edges) {
        QVector<QPoint> pointerSteps, expectedSteps;
        for (int i = 0; i < pointer.size(); ++i) {
            pointerSteps << edge.towards * pointer.at(i);
            expectedSteps << edge.towards * expected.at(i);
        }
        QTest::newRow(edge.name) << edge.towards << pointerSteps << expectedSteps;
    }
    // A diagonal step that passes one edge moves neither way.
    QTest::newRow("diagonal past the left edge")
        << QPoint(-1, 0) << QVector<QPoint>{{-16, 10}, {-10, 10}} << QVector<QPoint>{{0, 0}, {-10, 10}};
}

void tst_PreviewPicStream::stepPastAnEdgeIsRefusedWhole()
{
    QFETCH(QPoint, towards);
    QFETCH(QVector<QPoint>, pointer);
    QFETCH(QVector<QPoint>, expected);
    // The loop below reads both lists with one index, so a row with lists of different length has
    // to stop here.
    QCOMPARE(pointer.size(), expected.size());

    QLabel *name = m_picture->nameLabel();
    // This first layout only gives the label its size for the text CH1. The room it has can be
    // worked out from that, and the second layout then puts it at the real start.
    m_picture->setOsdLayout(QStringLiteral("CH1"), QPoint(), QPoint());
    const QSize size = name->size();
    const QPoint room(kWidgetSize.width() - size.width(), kWidgetSize.height() - size.height());
    // On the axis of the drag the label starts 12 from the edge: at 12 for left or top, at far -
    // 12 for right or bottom. With a label 30 wide, far is 322 and the start 310. The other axis
    // gets 100, well away from its edges.
    const auto startOn = [](int direction, int far) { return direction < 0 ? 12 : direction > 0 ? far - 12 : 100; };
    const QPoint origin(startOn(towards.x(), room.x()), startOn(towards.y(), room.y()));
    m_picture->setOsdLayout(QStringLiteral("CH1"), origin, QPoint(150, 150));
    // The start must not have been clamped, or every expected offset after it would be off.
    QCOMPARE(m_picture->namePosition(), origin);

    // Pressed on the label's side away from the edge, the pointer stays in
    // the widget all along: only the label meets the edge.
    const QPoint press = origin + QPoint(towards.x() < 0 ? size.width() - 2 : 2, towards.y() < 0 ? size.height() - 2 : 2);
    pressAt(press);
    for (int i = 0; i < pointer.size(); ++i) {
        // Guards the set-up: were the pointer to leave the widget, a refusal could come from that
        // and not from the label meeting the edge.
        QVERIFY(m_picture->rect().contains(press + pointer.at(i)));
        moveTo(press + pointer.at(i));
        const QPoint want = origin + expected.at(i);
        // The moves build on each other, so the message names the first one that went wrong along
        // with both places.
        QVERIFY2(m_picture->namePosition() == want,
                 qPrintable(QStringLiteral("after move %1 the label is at %2,%3, not %4,%5")
                                .arg(i)
                                .arg(m_picture->namePosition().x())
                                .arg(m_picture->namePosition().y())
                                .arg(want.x())
                                .arg(want.y())));
        QCOMPARE(name->pos(), want);
    }
    releaseAt(press + pointer.constLast());
    QCOMPARE(m_picture->dateTimePosition(), QPoint(150, 150));
}

// The first part shows that the same label does follow a held button; without it, a label that
// never moves would pass the second part.
void tst_PreviewPicStream::movesWithoutAButtonDoNotDrag()
{
    m_picture->setOsdLayout(QStringLiteral("CH1"), QPoint(50, 50), QPoint(50, 200));
    const QPoint press(52, 52);
    pressAt(press);
    moveTo(press + QPoint(10, 0));
    QCOMPARE(m_picture->namePosition(), QPoint(60, 50));
    releaseAt(press + QPoint(10, 0));

    // The pointer passing over the picture after the button is let go
    // leaves both labels where they are.
    for (const QPoint &at : {QPoint(100, 60), QPoint(150, 90), QPoint(200, 120)})
        moveTo(at);
    QCOMPARE(m_picture->namePosition(), QPoint(60, 50));
    QCOMPARE(m_picture->dateTimePosition(), QPoint(50, 200));
    // With tracking off, Qt delivers move events to a widget only while a button is held.
    QVERIFY(!m_picture->hasMouseTracking());
}

void tst_PreviewPicStream::settingsClock_data()
{
    QTest::addColumn<int>("dateIndex");
    QTest::addColumn<int>("timeIndex");
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("text");

    // Index 0 puts the month first, 1 the year and 2 the day, all joined with dashes. Time index 1
    // turns on the 12-hour clock, marked here with capital AM or PM.
    QTest::newRow("0 24-hour") << 0 << 0 << kAfternoon << "03-02-2024 14:05:09";
    QTest::newRow("1 24-hour") << 1 << 0 << kAfternoon << "2024-03-02 14:05:09";
    QTest::newRow("2 24-hour") << 2 << 0 << kAfternoon << "02-03-2024 14:05:09";
    QTest::newRow("0 12-hour afternoon") << 0 << 1 << kAfternoon << "03-02-2024 02:05:09 PM";
    QTest::newRow("1 12-hour morning") << 1 << 1 << kMorning << "2024-12-31 09:30:00 AM";
    QTest::newRow("2 12-hour afternoon") << 2 << 1 << kAfternoon << "02-03-2024 02:05:09 PM";
    QTest::newRow("12-hour midnight is 12 AM") << 1 << 1 << QDateTime(QDate(2024, 3, 2), QTime(0, 7, 0))
                                               << "2024-03-02 12:07:00 AM";
    QTest::newRow("24-hour midnight is 00") << 1 << 0 << QDateTime(QDate(2024, 3, 2), QTime(0, 7, 0))
                                            << "2024-03-02 00:07:00";
    QTest::newRow("3 is no order of this dialog") << 3 << 0 << kAfternoon << "";
    QTest::newRow("negative is no order") << -1 << 0 << kAfternoon << "";
}

// The formats are set first, as showDateTime writes the text with those in force at the call.
void tst_PreviewPicStream::settingsClock()
{
    QFETCH(int, dateIndex);
    QFETCH(int, timeIndex);
    QFETCH(QDateTime, time);
    QFETCH(QString, text);

    // Read before the formats change: the 12-hour text is three characters longer, and the label
    // must not grow with it.
    const QSize labelSize = m_picture->dateTimeLabel()->size();
    m_picture->setFormats(dateIndex, timeIndex);
    m_picture->showDateTime(time);
    QCOMPARE(m_picture->dateTimeLabel()->text(), text);
    // The label keeps the size it took at construction.
    QCOMPARE(m_picture->dateTimeLabel()->size(), labelSize);
}

// One picture goes through all the cases, so each must replace what the one before it left behind.
// The name only chooses the order: DD/MM/YYYY still gives dashes. The last case shows that an
// unknown name falls back to month first, neither to the year first of index 1 nor to an order
// kept from an earlier name.
void tst_PreviewPicStream::dateOrderByNameHoldsOnEveryCall()
{
    struct Case {
        const char *name;
        int timeIndex;
        QDateTime time;
        const char *text;
    };
    const Case cases[] = {
        {"DD/MM/YYYY", 1, kAfternoon, "02-03-2024 02:05:09 PM"},
        {"DD/MM/YYYY", 1, kMorning, "31-12-2024 09:30:00 AM"},
        {"DD/MM/YYYY", 1, kAfternoon.addDays(1), "03-03-2024 02:05:09 PM"},
        {"YYYY-MM-DD", 0, kAfternoon, "2024-03-02 14:05:09"},
        {"MM/DD/YYYY", 1, kMorning, "12-31-2024 09:30:00 AM"},
        {"unknown", 0, kMorning, "12-31-2024 09:30:00"},
    };

    // The name wins over the index once given.
    m_picture->setFormats(1, 0);
    // The time index given with the name counts as well: the first case shows PM although
    // setFormats asked for the 24-hour clock.
    for (const Case &c : cases) {
        m_picture->setDateFormatName(c.timeIndex, QLatin1String(c.name));
        m_picture->showDateTime(c.time);
        QCOMPARE(m_picture->dateTimeLabel()->text(), QLatin1String(c.text));
        // A second call with the same name shows the same order again.
        m_picture->showDateTime(c.time);
        QCOMPARE(m_picture->dateTimeLabel()->text(), QLatin1String(c.text));
    }
}

// This table differs from the settings clock's: slashes in all orders but index 1, a fourth order
// at index 3, and am or pm in small letters.
void tst_PreviewPicStream::remoteClock_data()
{
    QTest::addColumn<int>("dateIndex");
    QTest::addColumn<int>("timeIndex");
    QTest::addColumn<QString>("text");

    QTest::newRow("0 24-hour") << 0 << 0 << "03/02/2024 14:05:09";
    QTest::newRow("1 24-hour") << 1 << 0 << "2024-03-02 14:05:09";
    QTest::newRow("2 24-hour") << 2 << 0 << "02/03/2024 14:05:09";
    QTest::newRow("3 24-hour") << 3 << 0 << "2024/03/02 14:05:09";
    QTest::newRow("0 12-hour") << 0 << 1 << "03/02/2024 02:05:09 pm";
    QTest::newRow("1 12-hour") << 1 << 1 << "2024-03-02 02:05:09 pm";
    QTest::newRow("2 12-hour") << 2 << 1 << "02/03/2024 02:05:09 pm";
    QTest::newRow("3 12-hour") << 3 << 1 << "2024/03/02 02:05:09 pm";
}

void tst_PreviewPicStream::remoteClock()
{
    QFETCH(int, dateIndex);
    QFETCH(int, timeIndex);
    QFETCH(QString, text);

    // The remote page's table does not look at a date order given by name.
    m_picture->setDateFormatName(0, QStringLiteral("DD/MM/YYYY"));
    // Comes after the call with the name, so that this time index replaces the 0 passed there; the
    // 12-hour rows depend on it.
    m_picture->setFormats(dateIndex, timeIndex);
    m_picture->setDateTime(kAfternoon);
    QCOMPARE(m_picture->dateTimeLabel()->text(), text);
}

void tst_PreviewPicStream::remoteClockLeavesTheTextOutsideItsTable_data()
{
    QTest::addColumn<int>("dateIndex");
    QTest::addColumn<int>("timeIndex");

    QTest::newRow("date index 4") << 4 << 0;
    QTest::newRow("date index -1") << -1 << 1;
    QTest::newRow("time index 2") << 1 << 2;
    QTest::newRow("time index -1") << 3 << -1;
}

// One index outside the table is enough to leave the text alone, even if the other is valid: date
// index 1 with time index 2 changes nothing.
void tst_PreviewPicStream::remoteClockLeavesTheTextOutsideItsTable()
{
    QFETCH(int, dateIndex);
    QFETCH(int, timeIndex);

    m_picture->setFormats(3, 1);
    m_picture->setDateTime(kMorning);
    const QString before = m_picture->dateTimeLabel()->text();
    QCOMPARE(before, QStringLiteral("2024/12/31 09:30:00 am"));

    m_picture->setFormats(dateIndex, timeIndex);
    // A different time from the one already shown; with the same time, a rewritten label could
    // look like an untouched one.
    m_picture->setDateTime(kAfternoon);
    QCOMPARE(m_picture->dateTimeLabel()->text(), before);
}

void tst_PreviewPicStream::bytesThatAreNoPictureKeepTheOldOne_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("length");

    // Differs from the test's first picture in both size and colour, so it would be noticed if it
    // were taken by mistake.
    QImage other(8, 8, QImage::Format_RGB32);
    other.fill(Qt::blue);
    const QByteArray png = encoded(other);
    const QByteArray words("no picture here, only words");

    QTest::newRow("text") << words << int(words.size());
    // Begins like a real picture and then breaks off, so a look at the first bytes alone would not
    // turn it down.
    QTest::newRow("a cut picture") << png.left(png.size() / 2) << int(png.size() / 2);
    // The bytes are good here and only the length is wrong: the length decides how much is read.
    QTest::newRow("a picture's bytes with length 0") << png << 0;
    QTest::newRow("a negative length") << png << -5;
    QTest::newRow("no bytes") << QByteArray() << 0;
}

// A good picture is loaded first, so that keeping the old one can be told from having none.
void tst_PreviewPicStream::bytesThatAreNoPictureKeepTheOldOne()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, length);

    QImage first(16, 12, QImage::Format_RGB32);
    first.fill(QColor(200, 30, 30));
    const QByteArray firstBytes = encoded(first);
    m_picture->setPictureData(firstBytes.constData(), firstBytes.size());
    // Decoding may choose another pixel format than the source had, and QImage compares formats
    // too, so both sides are brought to RGB32.
    QCOMPARE(m_picture->picture().convertToFormat(QImage::Format_RGB32), first);

    // constData() of a null QByteArray still points at a terminating zero byte, so the null
    // pointer for the row without bytes has to be passed explicitly.
    m_picture->setPictureData(bytes.isNull() ? nullptr : bytes.constData(), length);
    QCOMPARE(m_picture->picture().convertToFormat(QImage::Format_RGB32), first);
}

void tst_PreviewPicStream::pictureFillsTheWholeWidget()
{
    // Left half red, right half blue, far wider than the widget's shape:
    // kept in its aspect it would leave bands above and below.
    QImage wide(64, 8, QImage::Format_RGB32);
    // Stretched to 352 x 288, each source pixel becomes 5.5 wide and 36 high. Kept in its aspect,
    // the picture would be 44 high with 122 rows free above and below, where the probes at y = 2
    // and y = 285 would find no red or blue.
    wide.fill(Qt::red);
    for (int y = 0; y < wide.height(); ++y)
        for (int x = wide.width() / 2; x < wide.width(); ++x)
            wide.setPixel(x, y, qRgb(0, 0, 255));
    // The labels carry red text over the picture and could cover a probe.
    m_picture->setLabelsVisible(false);
    QVERIFY(m_picture->nameLabel()->isHidden());
    QVERIFY(m_picture->dateTimeLabel()->isHidden());
    m_picture->setPicture(wide);

    const QImage shown = m_picture->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Holds at a device pixel ratio of 1; on a scaled display grab() returns more pixels and the
    // probe points would no longer fit.
    QCOMPARE(shown.size(), kWidgetSize);
    // The colours meet at x = 176. The middle probes at 170 and 182 keep 6 pixels away from there,
    // so blending from smooth scaling does not reach them.
    const struct {
        QPoint at;
        QRgb colour;
    } probes[] = {
        {{2, 2}, qRgb(255, 0, 0)},
        {{2, 285}, qRgb(255, 0, 0)},
        {{170, 144}, qRgb(255, 0, 0)},
        {{349, 2}, qRgb(0, 0, 255)},
        {{349, 285}, qRgb(0, 0, 255)},
        {{182, 144}, qRgb(0, 0, 255)},
    };
    for (const auto &probe : probes)
        QCOMPARE(QColor(shown.pixel(probe.at)), QColor(probe.colour));

    // isVisible() is true for a child only while its window is shown too, which init has seen to.
    m_picture->setLabelsVisible(true);
    QVERIFY(m_picture->nameLabel()->isVisible());
    QVERIFY(m_picture->dateTimeLabel()->isVisible());
}

// The skin's "file/black" is what an owner shows before the first picture.
void tst_PreviewPicStream::blackSkinPictureBlacksItOut()
{
    const QImage black(skinImagePath(QStringLiteral("file/black")));
    // A file that cannot be read gives a null image; stopping here tells a missing skin picture
    // from a painting error.
    QVERIFY(!black.isNull());
    m_picture->setLabelsVisible(false);
    m_picture->setPicture(black);
    const QImage shown = m_picture->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The first and last pixel of the 352 x 288 widget and its middle, so an uncovered border
    // would show at either corner.
    for (const QPoint &at : {QPoint(0, 0), QPoint(176, 144), QPoint(351, 287)})
        QCOMPARE(QColor(shown.pixel(at)), QColor(Qt::black));
}

// Widgets need a QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(tst_PreviewPicStream)
#include "tst_previewpicstream.moc"
