/*
 * Drives the advertising view, the picture list page and the device picker label without a
 * recorder, through their public calls, synthetic mouse events and painted pixels. The locator
 * functions defined here hand the widgets the notice helper, device model and tree that the tests
 * own. The notice helper lasts for the whole run, while the two models are rebuilt around each
 * test function or data row. Pictures go in as Base64 text under a name, and results come back
 * through signals, label texts and grabbed images. File choice and preview dialogs are replaced by
 * callbacks, so nothing waits for a user.
 */
#include "ai/occupancy/displaynumbar.h"
#include "ai/occupancy/ktsceneadvertising.h"
#include "ai/occupancy/ktsceneimagewidget.h"
#include "ai/occupancy/ktselectdevicelabel.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "model/iconhelper.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "services/ktequipmentmodel.h"
#include "storage/localconfig.h"
#include "widgets/dialogs/ktpopmenuwidget.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace SceneAdvertisingTest {
// Set once in initTestCase and deleted in cleanupTestCase, so the last notice of one test is still
// on view when the next begins; init overwrites it for that reason.
Model_MsgHelper *g_notices = nullptr;
// Replaced by init and deleted by cleanup, as is the tree below; between two tests both pointers
// are null, so a widget that asks the locator for them has to be built inside a test.
KTEquipmentModel *g_devices = nullptr;
ktTreeModel *g_tree = nullptr;
} // namespace SceneAdvertisingTest

// The services as the locator hands them out.
Model_MsgHelper *Model_ServiceLocator::getMsgHelper()
{
    return SceneAdvertisingTest::g_notices;
}

KTEquipmentModel *Model_ServiceLocator::getEquipmentModel()
{
    return SceneAdvertisingTest::g_devices;
}

ktTreeModel *Model_ServiceLocator::getTreeModel()
{
    return SceneAdvertisingTest::g_tree;
}

namespace SceneAdvertisingTest {

// The user setting under which the picker finds the id of the last chosen device. The tests write
// real user settings here, so the key is removed before each test.
const QString savedKey = QStringLiteral("deviceid/sceneAttendance");

// Encodes a one-colour picture in memory. PNG is lossless, which lets the painting tests compare
// pixels with the exact colour they asked for.
QByteArray pictureBytes(const QSize &size, const QColor &colour, const char *format = "PNG")
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The form in which both picture widgets take their images: the encoded file as Base64 text, not
// raw bytes.
QByteArray base64Picture(const QSize &size, const QColor &colour)
{
    return pictureBytes(size, colour).toBase64();
}

// Gives the text of the notice on view, or an empty string while the helper has no popup. Since
// init posts "-", a result of "-" means that the test raised no notice.
QString noticeText()
{
    Widget_Popup *popup = g_notices->popupWindow();
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

// Builds a counter record from the three values the colour rule depends on. The 2 persons out and
// 7 staying are fixed, and colourRule expects exactly these in the exit and stay labels.
displayNumbar record(int entered, int objType, int available)
{
    displayNumbar r;
    r.entered = entered;
    r.objType = objType;
    r.available = available;
    r.exited = 2;
    r.stay = 7;
    return r;
}

// Delivers one mouse event at once, without the event queue, so a test can check the selection on
// the very next line. This also allows single steps of a drag with a modifier held.
void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &pos,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The buttons argument is the state after the event, so a release of the left button reports
    // none held, while a press or a move reports it as down.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), Qt::LeftButton, held, modifiers);
    QApplication::sendEvent(widget, &event);
}

void click(QWidget *widget, const QPoint &pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    sendMouse(widget, QEvent::MouseButtonPress, pos, modifiers);
    sendMouse(widget, QEvent::MouseButtonRelease, pos, modifiers);
}

// Lists the entries in menu order, so comparing the result checks both which devices are offered
// and how they are sorted.
QStringList menuTexts(const ktSelectDeviceLabel &label)
{
    QStringList texts;
    for (QAction *action : label.popupMenu()->actions())
        texts.append(action->text());
    return texts;
}

// A configured device; listed in the picker when it is online, offers face
// operations and has a face group.
DeviceIteminfo *addDevice(qulonglong id, const QString &name, bool online, bool faceOp, bool groups)
{
    auto *device = new DeviceIteminfo(false);
    device->ID = id;
    device->Name = name;
    // Ties device n to the tree node with id 1000 + n: device 1 belongs to node 1001, the node
    // that listsOnlyOnlineFaceDevices creates.
    device->GroupID = qint64(1000 + id);
    device->m_LoginStatus = online ? 1 : 0;
    device->SupportFaceOP = faceOp;
    if (groups)
        device->faceGroups.insert(1, QJsonObject{{QStringLiteral("Id"), 1}});
    g_devices->addDevice(device, false);
    return device;
}

} // namespace SceneAdvertisingTest

using namespace SceneAdvertisingTest;

// The advertising view's colour rule, picture placement and rotation, the
// picture list's limits, selection and deletion, and the device picker label.
class tst_KtSceneAdvertising : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls initTestCase and cleanupTestCase once, and init and cleanup around each test
    // function, or around each row where there is a table.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    // A slot ending in _data fills the table for the slot of the same name without the suffix;
    // renaming one without the other separates them.
    void colourRule_data();
    void colourRule();
    void otherKindChangesOnlyTheCounts();
    void pictureRect_data();
    void pictureRect();
    void paintsThePictureWhereItFits();
    void rotatesInNameOrderAtThePeriod();
    void rotationNeedsPeriodAndPictures();
    void undecodablePicturesAreSkipped();
    void escapeAndRightClickLeave();

    void tileGeometry_data();
    void tileGeometry();
    void addHonoursTheLimits_data();
    void addHonoursTheLimits();
    void mouseSelection();
    void framesAreNotCached();
    void deleteSendsTheSelection();
    void doubleClickPreviews();

    void listsOnlyOnlineFaceDevices();
    void selectsTheSavedDevice_data();
    void selectsTheSavedDevice();
    void devicesOfOneNameAreTwoChoices();
    void clickOpensTheMenu();

    void occupancyResourcesExist();

private:
    // Holds the shop.png that addHonoursTheLimits writes; the directory is deleted together with
    // the test object.
    QTemporaryDir m_dir;
};

void tst_KtSceneAdvertising::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The path is built from an environment variable, so the run needs ZELVO_SOURCE_DIR to point
    // at the source tree; unset, it becomes /resources/Language/ENU.xml.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // Checked first because later tests compare labels and notices with these texts: if a text
    // were empty, an empty label would match it and the comparison would prove nothing.
    for (int id : {1419, 1649, 1650, 1653, 1654, 1655, 1685, 1687, 1688, 1690})
        QVERIFY2(!LanguageTable::text(id).isEmpty(), qPrintable(QString::number(id)));
    g_notices = new Model_MsgHelper;
    // Notices stay up while a test looks at them.
    g_notices->setShowTimes(600000, 600000);
    // Shortens the second the rotation counts in to 20 ms, so a period of 1 gives a 20 ms timer.
    // It is a static setting and holds for every view created afterwards.
    ktSceneAdvertising::setSecondLength(20);
    // The signal spies keep the chosen device as a QVariant, and the tests read it back as a
    // DeviceIteminfo pointer, which needs the pointer type known to the meta-type system.
    qRegisterMetaType<DeviceIteminfo *>();
    createChannelIcons();
}

void tst_KtSceneAdvertising::cleanupTestCase()
{
    delete g_notices;
    g_notices = nullptr;
}

void tst_KtSceneAdvertising::init()
{
    // Puts a known text in the popup. Without it a notice left from an earlier row could pass for
    // one raised by the current row.
    g_notices->showMessage(QStringLiteral("-"), NoticeKind::Information);
    g_devices = new KTEquipmentModel;
    g_tree = new ktTreeModel;
    // Drops a device id saved by an earlier test or run, which would otherwise decide what the
    // picker selects.
    getUserSettings()->remove(savedKey);
}

void tst_KtSceneAdvertising::cleanup()
{
    // The test function has returned by now, so the labels and views on its stack are already
    // destroyed and no longer use the models deleted here.
    delete g_devices;
    g_devices = nullptr;
    delete g_tree;
    g_tree = nullptr;
}

void tst_KtSceneAdvertising::colourRule_data()
{
    QTest::addColumn<int>("entered");
    QTest::addColumn<int>("objType");
    QTest::addColumn<int>("available");
    QTest::addColumn<int>("colour");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<int>("prompt");
    // The enumerators are kept as int because the column is declared as int; the streamed type has
    // to match the column.
    const int green = ktSceneAdvertising::CounterLook::Green;
    const int red = ktSceneAdvertising::CounterLook::Red;
    const int unchanged = ktSceneAdvertising::CounterLook::Unchanged;
    // An empty place wins over a full one: with nobody entered, 0 available still gives green. The
    // icon is then the car, even though the record counts persons.
    QTest::newRow("nothing entered, persons, full") << 0 << 1 << 0 << green << "faceID/car_green" << 1654;
    QTest::newRow("nothing entered, other kind") << 0 << 3 << 4 << green << "faceID/car_green" << 1654;
    QTest::newRow("persons with room") << 5 << 1 << 3 << green << "faceID/human_green" << 1654;
    QTest::newRow("persons full") << 5 << 1 << 0 << red << "faceID/human_red" << 1655;
    QTest::newRow("vehicles with room") << 5 << 2 << 1 << green << "faceID/car_green" << 1654;
    QTest::newRow("vehicles full") << 5 << 2 << 0 << red << "faceID/car_red" << 1655;
    // With entries of a kind other than 1 or 2 the rule gives no look at all: Unchanged, an empty
    // icon name and prompt 0.
    QTest::newRow("other kind entered") << 5 << 3 << 0 << unchanged << QString() << 0;
}

void tst_KtSceneAdvertising::colourRule()
{
    QFETCH(int, entered);
    QFETCH(int, objType);
    QFETCH(int, available);
    QFETCH(int, colour);
    QFETCH(QString, icon);
    QFETCH(int, prompt);
    const ktSceneAdvertising::CounterLook look = ktSceneAdvertising::counterLook(record(entered, objType, available));
    QCOMPARE(int(look.colour), colour);
    QCOMPARE(look.icon, icon);
    QCOMPARE(look.prompt, prompt);

    // A new view for each row, so the Unchanged row shows the look a view starts with. That is why
    // the checks below expect green and text 1654 for it, just as for the green rows.
    ktSceneAdvertising view;
    view.setCounters(record(entered, objType, available));
    auto *count = view.findChild<QLabel *>(QStringLiteral("m_pIntAvailable_2"));
    auto *prompter = view.findChild<QLabel *>(QStringLiteral("m_pLabPlease_2"));
    QCOMPARE(count->text(), QString::number(available));
    // The labels are found by object name. Renaming one in the view makes findChild return null,
    // and the test then crashes here instead of reporting a failed comparison.
    QCOMPARE(view.findChild<QLabel *>(QStringLiteral("m_pIntEnter_2"))->text(), QString::number(entered));
    QCOMPARE(view.findChild<QLabel *>(QStringLiteral("m_pIntExit_2"))->text(), QStringLiteral("2"));
    QCOMPARE(view.findChild<QLabel *>(QStringLiteral("m_pIntStay_2"))->text(), QStringLiteral("7"));
    const bool isRed = colour == ktSceneAdvertising::CounterLook::Red;
    QCOMPARE(count->styleSheet(), isRed ? QStringLiteral("font-size: 25px;color:red;")
                                        : QStringLiteral("font-size: 25px;color:green;"));
    QCOMPARE(prompter->text(), LanguageTable::text(isRed ? 1655 : 1654));
}

// Starts from a red, full record of 5 entered and then sets one of kind 3 with 9 entered and 4
// available. The numbers change to 9 and 4 while style, prompt and icon stay red, so the look can
// outlast the record that caused it.
void tst_KtSceneAdvertising::otherKindChangesOnlyTheCounts()
{
    ktSceneAdvertising view;
    view.setCounters(record(5, 1, 0));
    auto *icon = view.findChild<QLabel *>(QStringLiteral("label_2"));
    // Taken as an image because QImage compares by content, so the later check also holds if the
    // label was given an equal pixmap again.
    const QImage redIcon = icon->pixmap(Qt::ReturnByValue).toImage();
    view.setCounters(record(9, 3, 4));
    QCOMPARE(view.findChild<QLabel *>(QStringLiteral("m_pIntEnter_2"))->text(), QStringLiteral("9"));
    QCOMPARE(view.findChild<QLabel *>(QStringLiteral("m_pIntAvailable_2"))->text(), QStringLiteral("4"));
    QCOMPARE(view.findChild<QLabel *>(QStringLiteral("m_pIntAvailable_2"))->styleSheet(),
             QStringLiteral("font-size: 25px;color:red;"));
    QCOMPARE(view.findChild<QLabel *>(QStringLiteral("m_pLabPlease_2"))->text(), LanguageTable::text(1655));
    QCOMPARE(icon->pixmap(Qt::ReturnByValue).toImage(), redIcon);
    // A null record is ignored and does not reset the counts: the 9 from the record before stays
    // on view.
    view.setCounters(static_cast<const displayNumbar *>(nullptr));
    QCOMPARE(view.findChild<QLabel *>(QStringLiteral("m_pIntEnter_2"))->text(), QStringLiteral("9"));
}

void tst_KtSceneAdvertising::pictureRect_data()
{
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<bool>("keep");
    QTest::addColumn<QRect>("expected");
    // The width fills the area and the height follows, 1000 * 900 / 1600 = 562 after dropping the
    // half; the rest is split, (1000 - 562) / 2 = 219 above. The upright row is the same sum with
    // the axes swapped.
    QTest::newRow("wide, kept") << QSize(1000, 1000) << QSize(1600, 900) << true << QRect(0, 219, 1000, 562);
    QTest::newRow("upright, kept") << QSize(1000, 1000) << QSize(900, 1600) << true << QRect(219, 0, 562, 1000);
    QTest::newRow("wide, stretched") << QSize(1000, 1000) << QSize(1600, 900) << false << QRect(0, 0, 1000, 1000);
    // Filling the width would need a height of 562 in an area of 300, so the height decides: 300 *
    // 1600 / 900 = 533 wide, and (1000 - 533) / 2 = 233 on the left.
    QTest::newRow("wide in a low area fills the height")
        << QSize(1000, 300) << QSize(1600, 900) << true << QRect(233, 0, 533, 300);
    // A square is treated like an upright picture and fills the height, even where it is then too
    // wide: 1000 wide in an area of 400 puts the left edge at (400 - 1000) / 2 = -300, cutting 300
    // pixels off both sides.
    QTest::newRow("square overflows a narrow area")
        << QSize(400, 1000) << QSize(500, 500) << true << QRect(-300, 0, 1000, 1000);
    QTest::newRow("no size") << QSize(1000, 1000) << QSize(0, 0) << true << QRect();
}

void tst_KtSceneAdvertising::pictureRect()
{
    QFETCH(QSize, area);
    QFETCH(QSize, picture);
    QFETCH(bool, keep);
    QFETCH(QRect, expected);
    QCOMPARE(ktSceneAdvertising::pictureRect(area, picture, keep), expected);
}

void tst_KtSceneAdvertising::paintsThePictureWhereItFits()
{
    ktSceneAdvertising view;
    view.resize(1200, 700);
    view.setRotation(true, 1);
    // Four times as wide as high, so at full width the picture leaves free strips above and below
    // it in a view of this shape.
    view.setImages({{QStringLiteral("a"), base64Picture(QSize(1600, 400), Qt::blue)}});
    view.startRotation(true);
    view.show();
    // The picture area gets its final size from the layout once the view is shown, so the target
    // must not be computed before this point.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto *area = view.findChild<QWidget *>(QStringLiteral("m_pWidImage"));
    const QRect target = ktSceneAdvertising::pictureRect(area->size(), QSize(1600, 400), true);
    // Guards the sample taken 5 pixels above the picture: without a strip of more than 10 pixels
    // it could fall outside the area and prove nothing.
    QVERIFY(target.top() > 10);
    // The sample points are in the coordinates of the picture area while the shot covers the whole
    // view, so they agree as long as the area begins at the view's top-left corner.
    const QImage shot = view.grab().toImage();
    QCOMPARE(shot.pixelColor(target.center()), QColor(Qt::blue));
    QVERIFY(shot.pixelColor(QPoint(target.center().x(), target.top() - 5)) != QColor(Qt::blue));
}

void tst_KtSceneAdvertising::rotatesInNameOrderAtThePeriod()
{
    ktSceneAdvertising view;
    view.setRotation(false, 1);
    QCOMPARE(view.rotationInterval(), 20);
    QVERIFY(!view.keepsAspect());
    // Handed over out of order on purpose; the checks below expect p1, p2, p3.
    view.setImages({{QStringLiteral("p3"), base64Picture(QSize(8, 8), Qt::red)},
                    {QStringLiteral("p1"), base64Picture(QSize(8, 8), Qt::green)},
                    {QStringLiteral("p2"), base64Picture(QSize(8, 8), Qt::blue)}});
    QStringList shown;
    auto *timer = view.findChild<QTimer *>();
    // Slots run in the order they were connected, and the view connected its own step earlier. The
    // name is therefore read after the step, which is why the recorded list begins with p2 and not
    // with p1.
    connect(timer, &QTimer::timeout, &view, [&] { shown.append(view.currentImageName()); });
    view.startRotation(true);
    QCOMPARE(view.currentImageName(), QStringLiteral("p1"));
    QVERIFY(view.isRotating());
    QCOMPARE(timer->interval(), 20);
    QTRY_VERIFY(shown.size() >= 4);
    // Compares just the first four, since the timer may fire more often before the wait ends. The
    // fourth entry is the step from p1 to p2 again, after the wrap from p3.
    QCOMPARE(shown.mid(0, 4), (QStringList{QStringLiteral("p2"), QStringLiteral("p3"), QStringLiteral("p1"),
                                           QStringLiteral("p2")}));
    // Starting again begins at the first picture; stopping keeps the one on view.
    view.startRotation(true);
    // No event loop runs between the restart and this check, so the timer cannot have stepped on
    // yet.
    QCOMPARE(view.currentImageName(), QStringLiteral("p1"));
    view.startRotation(false);
    QVERIFY(!view.isRotating());
    QCOMPARE(view.currentImageName(), QStringLiteral("p1"));
    // New pictures wait for the next step, which starts from their first.
    view.setNextImage();
    // A step by hand works while the rotation is stopped.
    QCOMPARE(view.currentImageName(), QStringLiteral("p2"));
    view.setImages({{QStringLiteral("q1"), base64Picture(QSize(8, 8), Qt::red)},
                    {QStringLiteral("q2"), base64Picture(QSize(8, 8), Qt::red)}});
    // The name on view may be one the new list does not contain: p2 stays until the next step,
    // which goes to q1 instead of looking for a successor of p2.
    QCOMPARE(view.currentImageName(), QStringLiteral("p2"));
    view.setNextImage();
    QCOMPARE(view.currentImageName(), QStringLiteral("q1"));
}

void tst_KtSceneAdvertising::rotationNeedsPeriodAndPictures()
{
    ktSceneAdvertising view;
    view.setImages({{QStringLiteral("p1"), base64Picture(QSize(8, 8), Qt::red)}});
    // With a period of 0, starting shows no picture either: the name stays empty although p1 is
    // loaded.
    view.setRotation(true, 0);
    view.startRotation(true);
    QVERIFY(!view.isRotating());
    QVERIFY(view.currentImageName().isEmpty());
    view.setRotation(true, 3);
    // The opposite case: the period of 3 is valid, but there is nothing to show, and stepping by
    // hand must cope with the empty list too.
    view.setImages({});
    view.startRotation(true);
    QVERIFY(!view.isRotating());
    view.setNextImage();
    QVERIFY(view.currentImageName().isEmpty());
}

void tst_KtSceneAdvertising::undecodablePicturesAreSkipped()
{
    ktSceneAdvertising view;
    view.resize(600, 400);
    view.setRotation(true, 1);
    // Two kinds of bad entry: valid Base64 around bytes that are no image, and text that is not
    // Base64 at all. The start passes over a to b, the next step passes over c to d, and the one
    // after wraps round and passes over a again.
    view.setImages({{QStringLiteral("a"), QByteArray("not a picture").toBase64()},
                    {QStringLiteral("b"), base64Picture(QSize(8, 8), Qt::red)},
                    {QStringLiteral("c"), QByteArray("%%%%")},
                    {QStringLiteral("d"), base64Picture(QSize(8, 8), Qt::blue)}});
    view.startRotation(true);
    QCOMPARE(view.currentImageName(), QStringLiteral("b"));
    view.setNextImage();
    QCOMPARE(view.currentImageName(), QStringLiteral("d"));
    view.setNextImage();
    QCOMPARE(view.currentImageName(), QStringLiteral("b"));

    // Nothing decodes: nothing on view, no rotation, and painting is safe.
    ktSceneAdvertising broken;
    broken.resize(600, 400);
    broken.setRotation(true, 1);
    broken.setImages({{QStringLiteral("a"), QByteArray("not a picture").toBase64()}});
    // The search for a picture that decodes has to end after one pass through the list; if it kept
    // looking, this call would not return.
    broken.startRotation(true);
    QVERIFY(!broken.isRotating());
    QVERIFY(broken.currentImageName().isEmpty());
    broken.setNextImage();
    QVERIFY(broken.currentImageName().isEmpty());
    QVERIFY(!broken.grab().isNull());
}

void tst_KtSceneAdvertising::escapeAndRightClickLeave()
{
    ktSceneAdvertising view;
    QSignalSpy leave(&view, &ktSceneAdvertising::exitFullScreen);
    // The space key and a left click are the counter-check: input as such does not leave the full
    // screen.
    QTest::keyClick(&view, Qt::Key_Space);
    QTest::mouseClick(&view, Qt::LeftButton);
    QCOMPARE(leave.count(), 0);
    QTest::keyClick(&view, Qt::Key_Escape);
    QCOMPARE(leave.count(), 1);
    // A press without a release is enough, so the signal belongs to the button going down.
    QTest::mousePress(&view, Qt::RightButton);
    QCOMPARE(leave.count(), 2);
}

void tst_KtSceneAdvertising::tileGeometry_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QRect>("tile");
    // Four tiles a row, 220 pixels from one left edge to the next and 180 from one top to the
    // next: index 15 is column 3, row 3, so x = 30 + 3 * 220 = 690 and y = 50 + 3 * 180 = 590.
    QTest::newRow("first") << 0 << QRect(30, 50, 200, 150);
    QTest::newRow("end of the first row") << 3 << QRect(690, 50, 200, 150);
    QTest::newRow("second row") << 4 << QRect(30, 230, 200, 150);
    QTest::newRow("sixteenth ends inside the page") << 15 << QRect(690, 590, 200, 150);
}

void tst_KtSceneAdvertising::tileGeometry()
{
    QFETCH(int, index);
    QFETCH(QRect, tile);
    QCOMPARE(ktSceneImageWidget::tileRect(index), tile);
    // The last row is the tight one: tile 15 ends at 590 + 150 - 1 = 739, below the limit of 780.
    QVERIFY(tile.bottom() < 780);
}

void tst_KtSceneAdvertising::addHonoursTheLimits_data()
{
    QTest::addColumn<int>("present");
    QTest::addColumn<int>("fileBytes");  // 0: no file chosen, -1: a text file
    QTest::addColumn<int>("notice");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("added");
    // The count is tested before the file: with 16 pictures present the chooser is not opened at
    // all, hence asked is false.
    QTest::newRow("seventeenth picture") << 16 << 1000 << 1419 << false << false;
    QTest::newRow("3 MiB file") << 3 << 3 * 1048576 << 1690 << true << false;
    QTest::newRow("one byte over 2 MiB") << 3 << 2097153 << 1690 << true << false;
    // Sits on both limits at once: the sixteenth picture and a file of 2 * 1024 * 1024 = 2097152
    // bytes are still accepted, while the row above fails by a single byte.
    QTest::newRow("exactly 2 MiB") << 15 << 2097152 << 0 << true << true;
    QTest::newRow("small picture") << 0 << 5000 << 0 << true << true;
    QTest::newRow("no file chosen") << 3 << 0 << 0 << true << false;
    // The text file is turned down without a notice, just like a cancelled choice; 0 in the notice
    // column means that the "-" from init must still be there.
    QTest::newRow("not a picture") << 3 << -1 << 0 << true << false;
}

void tst_KtSceneAdvertising::addHonoursTheLimits()
{
    QFETCH(int, present);
    QFETCH(int, fileBytes);
    QFETCH(int, notice);
    QFETCH(bool, asked);
    QFETCH(bool, added);

    QMap<QString, QByteArray> pictures;
    for (int i = 0; i < present; ++i)
        pictures.insert(QStringLiteral("p%1.png").arg(i, 2, 10, QLatin1Char('0')), base64Picture(QSize(4, 4), Qt::red));
    QString path;
    if (fileBytes != 0) {
        path = m_dir.filePath(QStringLiteral("shop.png"));
        QFile file(path);
        // Rows share one file name, so the file is truncated; otherwise a short row would keep the
        // tail of a longer one and have the wrong size.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        if (fileBytes < 0) {
            file.write("plain words, no picture");
        } else {
            // A real picture padded behind its end to the size the row needs.
            QByteArray bytes = pictureBytes(QSize(40, 30), Qt::green);
            // A PNG reader stops at the end chunk, so the zeros behind it change the file size and
            // not the picture. The size in the row has to be larger than the encoded picture,
            // because a negative count pads nothing.
            bytes.append(QByteArray(fileBytes - bytes.size(), '\0'));
            file.write(bytes);
        }
        file.close();
    }

    ktSceneImageWidget page;
    page.setImages(pictures);
    int askedCount = 0;
    // Stands in for the file dialog and counts its calls. Without a file the path is still empty,
    // which is what a cancelled dialog amounts to.
    page.setFileChooser([&](QWidget *) {
        ++askedCount;
        return path;
    });
    QSignalSpy add(&page, &ktSceneImageWidget::addImage);
    page.addBtnClicked();
    QCOMPARE(askedCount, asked ? 1 : 0);
    QCOMPARE(noticeText(), notice != 0 ? LanguageTable::text(notice) : QStringLiteral("-"));
    QCOMPARE(add.count(), added ? 1 : 0);
    // A refused file sends no signal, and reading the first entry of the empty spy below would
    // fail an assertion.
    if (!added)
        return;
    QCOMPARE(add.at(0).at(0).toString(), QStringLiteral("shop.png"));
    QImage sent;
    // The second argument is the picture as Base64 text. It is decoded as PNG and compared by
    // size, so the check does not depend on whether the page sends the file's bytes or encodes the
    // picture again.
    QVERIFY(sent.loadFromData(QByteArray::fromBase64(add.at(0).at(1).toString().toLatin1()), "PNG"));
    QCOMPARE(sent.size(), QSize(40, 30));
    QCOMPARE(add.at(0).at(2).value<QWidget *>(), &page);
    // The device answers with the new list; the page does not add it itself.
    QCOMPARE(page.imageMap().size(), present);
}

void tst_KtSceneAdvertising::mouseSelection()
{
    ktSceneImageWidget page;
    QMap<QString, QByteArray> pictures;
    for (const char *name : {"a", "b", "c", "d", "e", "f"})
        pictures.insert(QLatin1String(name), base64Picture(QSize(300, 100), Qt::red));
    page.setImages(pictures);
    // A tile has no rectangle until the page has been painted. Grabbing paints the hidden page at
    // once, which is why the tests that click on tiles do it first.
    QVERIFY(page.paintedTileRect(QStringLiteral("a")).isNull());
    page.grab();
    // f is the sixth name, index 5: column 1, row 1, so x = 30 + 220 and y = 50 + 180.
    QCOMPARE(page.paintedTileRect(QStringLiteral("f")), QRect(250, 230, 200, 150));

    // A plain click selects exactly the tile under it; empty space none.
    click(&page, QPoint(100, 100));
    QCOMPARE(page.selectedNames(), QStringList{QStringLiteral("a")});
    click(&page, QPoint(100, 300));
    QCOMPARE(page.selectedNames(), QStringList{QStringLiteral("e")});
    click(&page, QPoint(10, 20));
    QVERIFY(page.selectedNames().isEmpty());

    // A drag from empty space across two tiles selects exactly those.
    sendMouse(&page, QEvent::MouseButtonPress, QPoint(10, 20));
    // Touching is enough, a tile need not be enclosed: the frame from (10, 20) to (300, 60)
    // reaches 10 pixels into the row that starts at 50, and crosses a (from 30) and b (from 250)
    // but not c (from 470). The selection already follows the move, before the release.
    sendMouse(&page, QEvent::MouseMove, QPoint(300, 60));
    QCOMPARE(page.selectedNames(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    sendMouse(&page, QEvent::MouseButtonRelease, QPoint(300, 60));
    QCOMPARE(page.selectedNames(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));

    // A Ctrl-click flips only its tile.
    click(&page, QPoint(260, 100), Qt::ControlModifier);
    QCOMPARE(page.selectedNames(), QStringList{QStringLiteral("a")});
    click(&page, QPoint(700, 100), Qt::ControlModifier);
    QCOMPARE(page.selectedNames(), (QStringList{QStringLiteral("a"), QStringLiteral("d")}));

    // A move of at most 10 pixels both ways changes nothing.
    sendMouse(&page, QEvent::MouseButtonPress, QPoint(240, 120));
    QVERIFY(page.selectedNames().isEmpty());
    // Exactly 10 pixels on both axes. The point is already on b, so b would be selected here if
    // the limit were not respected.
    sendMouse(&page, QEvent::MouseMove, QPoint(250, 130));
    QVERIFY(page.selectedNames().isEmpty());
    // 11 pixels across and none down: going past the limit on one axis is enough to make it a
    // drag.
    sendMouse(&page, QEvent::MouseMove, QPoint(251, 120));
    QCOMPARE(page.selectedNames(), QStringList{QStringLiteral("b")});
    sendMouse(&page, QEvent::MouseButtonRelease, QPoint(251, 120));

    // New pictures clear the selection.
    page.setImages(pictures);
    QVERIFY(page.selectedNames().isEmpty());
}

void tst_KtSceneAdvertising::framesAreNotCached()
{
    ktSceneImageWidget page;
    page.setImages({{QStringLiteral("a"), base64Picture(QSize(100, 100), Qt::white)},
                    {QStringLiteral("broken"), QByteArray("no picture").toBase64()}});
    const QColor frame(255, 85, 0);
    // Tile a starts at x = 30, so this is the pixel column just left of it: the selection frame is
    // drawn around the tile, not over its picture.
    const QPoint onFrame(29, 120);
    QVERIFY(page.grab().toImage().pixelColor(onFrame) != frame);
    click(&page, QPoint(100, 100));
    QImage shot = page.grab().toImage();
    QCOMPARE(shot.pixelColor(onFrame), frame);
    // The picture that does not decode leaves its tile empty.
    const QRect broken = page.paintedTileRect(QStringLiteral("broken"));
    QCOMPARE(broken, QRect(250, 50, 200, 150));
    // The centre of the undecodable tile has the same colour as the page corner, so neither a
    // picture nor a placeholder is drawn there. The tile still takes its place in the grid.
    QCOMPARE(shot.pixelColor(broken.center()), shot.pixelColor(QPoint(5, 5)));
    click(&page, QPoint(10, 20));
    // Deselecting must take the frame away again; a tile kept as a ready-painted image with its
    // frame would still show it here.
    QVERIFY(page.grab().toImage().pixelColor(onFrame) != frame);
}

void tst_KtSceneAdvertising::deleteSendsTheSelection()
{
    ktSceneImageWidget page;
    page.setImages({{QStringLiteral("a"), base64Picture(QSize(8, 8), Qt::red)},
                    {QStringLiteral("b"), base64Picture(QSize(8, 8), Qt::red)},
                    {QStringLiteral("c"), base64Picture(QSize(8, 8), Qt::red)}});
    page.grab();
    QSignalSpy remove(&page, &ktSceneImageWidget::deleteImage);
    // With nothing selected the button sends no signal, so no empty list reaches the receiver.
    page.deleteBtnClicked();
    QCOMPARE(remove.count(), 0);
    // c is clicked before a, yet the signal lists a first: the names come in name order, not in
    // the order of the clicks.
    click(&page, QPoint(500, 100));
    click(&page, QPoint(100, 100), Qt::ControlModifier);
    page.deleteBtnClicked();
    QCOMPARE(remove.count(), 1);
    QCOMPARE(remove.at(0).at(0).toStringList(), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
    QCOMPARE(remove.at(0).at(1).value<QWidget *>(), &page);
}

void tst_KtSceneAdvertising::doubleClickPreviews()
{
    ktSceneImageWidget page;
    page.setImages({{QStringLiteral("a"), base64Picture(QSize(1400, 500), Qt::blue)},
                    {QStringLiteral("broken"), QByteArray("no picture").toBase64()}});
    page.grab();
    QStringList titles;
    QSize pictureSize;
    QSize labelSize;
    // Takes the place of the modal dialog. The sizes are read inside the callback, while the
    // content widget is certain to exist; afterwards the page may have deleted it.
    page.setDialogRunner([&](QWidget *content, const QString &title) {
        titles.append(title);
        auto *label = qobject_cast<QLabel *>(content);
        labelSize = label != nullptr ? label->size() : QSize();
        pictureSize = label != nullptr ? label->pixmap(Qt::ReturnByValue).size() : QSize();
        return 0;
    });
    QTest::mouseDClick(&page, Qt::LeftButton, Qt::NoModifier, QPoint(10, 20));
    QVERIFY(titles.isEmpty());
    QTest::mouseDClick(&page, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QCOMPARE(titles, QStringList{QStringLiteral("a")});
    // The label keeps its full 700 x 500 while the picture is scaled to fit: 1400 x 500 is halved
    // to 700 x 250.
    QCOMPARE(labelSize, QSize(700, 500));
    QCOMPARE(pictureSize, QSize(700, 250));
    QTest::mouseDClick(&page, Qt::LeftButton, Qt::NoModifier, QPoint(300, 100));
    // A picture that does not decode still opens the preview under its name, with an empty pixmap
    // in the label.
    QCOMPARE(titles.last(), QStringLiteral("broken"));
    QVERIFY(pictureSize.isEmpty());
}

void tst_KtSceneAdvertising::listsOnlyOnlineFaceDevices()
{
    // Devices 2, 3 and 5 each fail exactly one condition, so each condition is tested alone. They
    // are added out of order because the menu is expected in order of id: 1 before 4, and later 3
    // between them.
    addDevice(4, QStringLiteral("Listed"), true, true, true);
    addDevice(2, QStringLiteral("No groups"), true, true, false);
    addDevice(3, QStringLiteral("Offline"), false, true, true);
    addDevice(5, QStringLiteral("No face"), true, false, true);
    addDevice(1, QStringLiteral("Also listed"), true, true, true);
    // Only the first device has a node in the tree.
    auto *node = new ktGroupData;
    // 1001 is the group id addDevice gave to device 1. Device 4 would need node 1004, which does
    // not exist, so it is listed without an icon.
    node->m_id = 1001;
    g_tree->groupMapForLoad()->insert(node->m_id, node);
    g_tree->rebuildGroupMap(g_tree->groupMapForLoad(), false);

    ktSelectDeviceLabel label;
    QCOMPARE(menuTexts(label), (QStringList{QStringLiteral("Also listed"), QStringLiteral("Listed")}));
    QVERIFY(!label.popupMenu()->actions().at(0)->icon().isNull());
    QVERIFY(label.popupMenu()->actions().at(1)->icon().isNull());

    // A device coming online is listed at the next rebuild.
    QSignalSpy status(&label, &ktSelectDeviceLabel::setCurDevStatus);
    g_devices->findDeviceById(3)->m_LoginStatus = 1;
    // Writing the status field tells nobody, so the model's signal is sent by hand; that is what
    // makes the label rebuild its menu and report the status once.
    emit g_devices->devConnectStatusChange(3);
    QCOMPARE(menuTexts(label), (QStringList{QStringLiteral("Also listed"), QStringLiteral("Offline"),
                                            QStringLiteral("Listed")}));
    QCOMPARE(status.count(), 1);
    // The tree's signal is the second trigger for a rebuild. Device 1 is still online, but without
    // a face group it drops out of the list.
    g_devices->findDeviceById(1)->faceGroups.clear();
    emit g_tree->UpdataConfig();
    QCOMPARE(menuTexts(label), (QStringList{QStringLiteral("Offline"), QStringLiteral("Listed")}));
    QCOMPARE(status.count(), 2);
}

void tst_KtSceneAdvertising::selectsTheSavedDevice_data()
{
    QTest::addColumn<QVariant>("saved");
    QTest::addColumn<bool>("anyListed");
    QTest::addColumn<QString>("reported");
    // An invalid variant means that the key is not written at all. An id that belongs to no
    // configured device falls back to the first one listed.
    QTest::newRow("nothing saved") << QVariant() << true << "First";
    // The saved device wins even when it is offline and therefore not in the menu; being listed
    // matters for the fallback alone.
    QTest::newRow("saved device offline") << QVariant(QStringLiteral("7")) << true << "Offline";
    QTest::newRow("saved device listed second") << QVariant(QStringLiteral("9")) << true << "Second";
    QTest::newRow("saved device deleted") << QVariant(QStringLiteral("44")) << true << "First";
    QTest::newRow("saved text is no number") << QVariant(QStringLiteral("gate")) << true << "First";
    // The largest 64-bit unsigned number parses as a valid id, but no device has it, so it ends in
    // the same fallback as a deleted device.
    QTest::newRow("all bits set") << QVariant(QStringLiteral("18446744073709551615")) << true << "First";
    QTest::newRow("nothing listed, nothing saved") << QVariant() << false << QString();
    QTest::newRow("nothing listed, saved offline") << QVariant(QStringLiteral("7")) << false << "Offline";
}

void tst_KtSceneAdvertising::selectsTheSavedDevice()
{
    QFETCH(QVariant, saved);
    QFETCH(bool, anyListed);
    QFETCH(QString, reported);
    addDevice(7, QStringLiteral("Offline"), false, true, true);
    addDevice(8, QStringLiteral("First"), anyListed, true, true);
    addDevice(9, QStringLiteral("Second"), anyListed, true, true);
    if (saved.isValid())
        getUserSettings()->setValue(savedKey, saved);

    ktSelectDeviceLabel label;
    QSignalSpy chosen(&label, &ktSelectDeviceLabel::setCurDevice);
    // Building the label lists the devices but selects none; the owner has to call
    // selectSavedDevice once its slots are connected.
    QVERIFY(label.currentDev() == nullptr);
    label.selectSavedDevice();
    // One signal even if there is nothing to select: the device is then null, which the receiver
    // has to expect.
    QCOMPARE(chosen.count(), 1);
    auto *device = chosen.at(0).at(0).value<DeviceIteminfo *>();
    QCOMPARE(device != nullptr ? device->Name : QString(), reported);
    QCOMPARE(label.currentDev(), device);

    // A rebuild selects again and then reports the status.
    QStringList order;
    // Both slots write to one list, since two separate spies could not show which signal came
    // first. A receiver of the status can rely on the device having been set already.
    connect(&label, &ktSelectDeviceLabel::setCurDevice, this, [&] { order.append(QStringLiteral("device")); });
    connect(&label, &ktSelectDeviceLabel::setCurDevStatus, this, [&] { order.append(QStringLiteral("status")); });
    label.updataDevLogin();
    QCOMPARE(order, (QStringList{QStringLiteral("device"), QStringLiteral("status")}));
}

void tst_KtSceneAdvertising::devicesOfOneNameAreTwoChoices()
{
    DeviceIteminfo *first = addDevice(5, QStringLiteral("Gate"), true, true, true);
    DeviceIteminfo *second = addDevice(9, QStringLiteral("Gate"), true, true, true);
    ktSelectDeviceLabel label;
    const QList<QAction *> actions = label.popupMenu()->actions();
    QCOMPARE(actions.size(), 2);
    QSignalSpy chosen(&label, &ktSelectDeviceLabel::setCurDevice);
    // Both entries read Gate, so a choice looked up by text would give the same device twice. Each
    // action has to lead to its own device.
    actions.at(1)->trigger();
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).value<DeviceIteminfo *>(), second);
    actions.at(0)->trigger();
    QCOMPARE(chosen.count(), 2);
    QCOMPARE(chosen.at(1).at(0).value<DeviceIteminfo *>(), first);

    // Renamed after the rebuild: the action keeps its text and its device.
    first->Name = QStringLiteral("Hall");
    second->Name = QStringLiteral("Hall");
    QCOMPARE(actions.at(0)->text(), QStringLiteral("Gate"));
    actions.at(0)->trigger();
    QCOMPARE(chosen.count(), 3);
    QCOMPARE(chosen.at(2).at(0).value<DeviceIteminfo *>(), first);
    QCOMPARE(label.currentDev(), first);
}

void tst_KtSceneAdvertising::clickOpensTheMenu()
{
    QWidget host;
    host.resize(300, 100);
    auto *label = new ktSelectDeviceLabel(&host);
    label->setGeometry(0, 0, 80, 30);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // No device is configured in this test: the menu has to open even with no entries.
    QVERIFY(label->popupMenu()->actions().isEmpty());
    QTest::mouseClick(label, Qt::LeftButton);
    QTRY_VERIFY(label->popupMenu()->isVisible());
    // At the label's top-right corner, as the platform places any pop-up
    // moved there.
    QMenu probe;
    // The point is the label's width to the right of its origin, (80, 0). The probe goes through
    // the same placement as the menu, so the comparison also holds where the platform shifts
    // pop-ups to keep them on the screen.
    probe.move(label->mapToGlobal(QPoint(80, 0)));
    probe.show();
    QCOMPARE(label->popupMenu()->pos(), probe.pos());
    probe.hide();
    label->popupMenu()->hide();
}

// Every text and skin picture the occupancy pages name is there: a missing
// one shows as an empty caption or a blank button.
void tst_KtSceneAdvertising::occupancyResourcesExist()
{
    for (int id : {225, 764, 1034, 1052, 1053, 1054, 1171, 1282, 1283, 1310, 1332, 1418, 1419, 1427, 1515, 1573,
                   1646, 1647, 1648, 1649, 1650, 1651, 1652, 1653, 1654, 1655, 1679, 1685, 1687, 1688, 1690, 1756,
                   1793})
        QVERIFY2(!LanguageTable::text(id).isEmpty(), qPrintable(QString::number(id)));
    const QString svg = QStringLiteral("svg");
    const QString png = QStringLiteral("png");
    const QList<QPair<const char *, QString>> pictures = {
        {"faceID/human_green", svg}, {"faceID/human_red", svg}, {"faceID/car_green", svg},
        {"faceID/car_red", svg}, {"faceID/human_green", png}, {"faceID/human_red", png},
        {"faceID/car_green", png}, {"faceID/car_red", png}, {"faceID/attendance_addFrame", png},
        {"faceID/attendance_showInfo", png}, {"faceID/attendance_clearOne", png},
        {"faceID/attendance_clearAll", png}, {"Equipmentmanagement/AddDevice", svg},
        {"Equipmentmanagement/DeleteDevice", svg}, {"emap/collapse", svg}, {"emap/expand", svg},
        {"emap/emap-hot-region-add", svg}, {"emap/emap-hot-region-modify", svg},
        {"emap/emap-hotspot_ball", svg}, {"file/black", png}, {"home/Header/SceneTab", svg},
        {"home/Header/SceneTab_on", svg}, {"preview/Clip", svg}, {"preview/Full", svg},
        {"preview/action_back", svg}, {"preview/action_forward", svg}};
    for (const auto &picture : pictures) {
        const QString path = skinImagePath(QLatin1String(picture.first), true, picture.second);
        // Loads the picture instead of just looking for the file, so a damaged file fails too; the
        // svg entries need Qt's SVG image plugin at run time.
        QVERIFY2(!QImage(path).isNull(), qPrintable(path));
    }
    // Button sprites are four 48-pixel states side by side.
    for (const char *sprite : {"faceID/attendance_showInfo", "faceID/attendance_clearOne", "faceID/attendance_clearAll"})
        QCOMPARE(QImage(skinImagePath(QLatin1String(sprite), true, png)).size(), QSize(192, 48));
}

// Creates the QApplication that widgets need before it runs the slots. The moc file is included
// below because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(tst_KtSceneAdvertising)
#include "tst_ktsceneadvertising.moc"
