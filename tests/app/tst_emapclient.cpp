// The real client's e-map page (page 13) on the demo devices, driven as an
// operator drives it: two maps added from PNG files through the add dialog
// (Floor's picture read-only; their copies in "E-Map", their tiles after the
// add tile), a name leading out of "E-Map" refused with a notice, "Floor"
// opened in edit mode with only back, add-hot-region and preview, seven
// channels of the recorder dragged from the e-map tree with the real pointer
// (one row each in TEmapObject; a channel already on the map is not dragged
// again) and one icon moved, back to the chooser, a restart after which the
// tree marks the channels and "Floor" reopens as it was left, a hot
// region leading to "Yard" (beside the icons), renamed and coloured yellow,
// and preview mode: a drop refused, motion alarms flashing on channel 2's
// icon and both clears, the hot region opening "Yard", zoomed and panned in
// every way and stored as shown, back to "Floor", channel 1's 352 x 288 live
// pane showing channel 1, raised by a second double click, five more panes
// and none for the seventh channel, the panes closed when preview mode is
// left; "Yard" with a spoilt picture opening empty; deleting "Yard" from its
// tile takes its row and the hot region leading to it; and deleting the
// recorder in device management takes Floor's icons and rows.
// What the page stored is read from the client's "base" database; what it
// shows, from grabs of the display.
#include "core/languagetable.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "support/blockstripreader.h"
#include "support/clientdatabases.h"
#include "support/clientdriver.h"
#include "support/clientscreen.h"
#include "support/democonfig.h"
#include "support/demoinstall.h"
#include "support/devicemanagementpage.h"
#include "support/devsimprocess.h"
#include "support/probedinput.h"
#include "support/pointerdrag.h"
#include "support/privatexdisplay.h"
#include "support/textbands.h"
#include "support/testtimescale.h"
#include "support/widgetprobeclient.h"
#include "support/xtestpointer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <climits>
#include <functional>

namespace {

const QString password = QStringLiteral("Emap#2026");
const QString recorderName = QStringLiteral("Warehouse NVR");

// Places on the maximised 1920 x 1080 main window: the home tab and the
// e-map tile of the home page.
const QPoint homeTab(225, 29);
// The e-map page's tab once device management has a tab before it.
const QPoint emapTabAfterDevices(343, 29);
const QPoint emapTile(1343, 646);
// The e-map page: the search icon of the tree's filter, the recorder's first
// channel once the whole tree is open (rows 23 px apart), the add tile and the
// map tiles after it (235 px wide, 20 apart), the add dialog's name field,
// picture button and Yes, a point on the map, and the map view's bar.
const QPoint treeSearchIcon(369, 73);
const QPoint recorderFirstChannel(189, 357);
constexpr int treeRowHeight = 23;
const QPoint addTile(537, 195);
const QPoint firstMapTile(794, 195);
const QPoint secondMapTile(1050, 195);
const QPoint secondTileDelete(1146, 277);
// Yes of the confirm box that a tile's delete icon opens.
const QPoint confirmYes(982, 547);
const QPoint addDialogName(992, 477);
// The add dialog's name and picture path fields, for the widget probe.
const QString nameField = QStringLiteral("KTAddEmapWidget/m_pEditMapName");
const QString pathField = QStringLiteral("KTAddEmapWidget/m_pEmapPath");
const QPoint addDialogPicture(1207, 518);
const QPoint addDialogYes(1207, 584);
const QPoint backButton(444, 1004);
const QPoint addHotRegionButton(1121, 1004);
const QPoint previewButton(1829, 1004);
// The hot region dialog: the first map's box and Yes.
const QPoint hotRegionFirstBox(729, 448);
const QPoint hotRegionYes(1011, 614);
// The hot region's editor: the text colour's list and Yes.
const QPoint editorTextColour(1081, 578);
const QPoint editorYes(1022, 643);
// Icons on "Floor" as placed here: the hot region (at the free spot nearest
// the canvas's centre, below channel 2's icon), channel 1 and channel 3
// before and after it is moved.
const QPoint hotRegionIcon(1162, 587);
const QPoint firstChannelIcon(909, 406);
const QPoint thirdChannelIcon(1009, 707);
// Where channels 1-7 are dropped: four beside the first three, clear of the
// live panes that open down and right from the canvas's top left corner.
const QList<QPoint> channelPlaces{{900, 400},  {1200, 500}, {1000, 700}, {1400, 200},
                                  {1400, 320}, {1550, 200}, {1550, 320}};
const QPoint thirdChannelMoved(1109, 767);
// The move pad: the right arrow and the larger button; the overview's
// drawing area (map coordinates 1:1).
const QPoint padRight(475, 116);
const QPoint padLarger(446, 174);
const QRect overviewArea(1706, 780, 210, 180);
// Channel 2's icon (dropped at 1200, 500): its motion mark right of the
// picture; the preview bar's clear-alarm button and the alarm list's clear.
const QRect secondChannelMotionMark(1240, 480, 24, 24);
const QPoint clearAlarmButton(1094, 1005);
const QPoint alarmListClear(95, 1064);
const QRect mapViewBar(400, 962, 1505, 84);
// The chooser's tiles: the light bar under each map picture.
const QRect tileRow(400, 90, 1500, 220);
// The map canvas left of the overview, below the page's top edge.
const QRect mapArea(560, 70, 1130, 880);

// A map picture: a grid of light lines on a colour.
bool writeMapPicture(const QString &path, const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    for (int x = 0; x < size.width(); x += 50)
        for (int y = 0; y < size.height(); ++y)
            image.setPixel(x, y, qRgb(240, 240, 240));
    for (int y = 0; y < size.height(); y += 50)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(240, 240, 240));
    return image.save(path);
}

// The separate light things along the middle row of an area: icons and
// button faces of a bar, 12 px of background apart at least.
int lightRuns(const QImage &image, const QRect &area)
{
    int runs = 0;
    int gap = 1000;
    for (int x = area.left(); x <= area.right(); ++x) {
        bool light = false;
        for (int y = area.top() + 10; y <= area.bottom() - 10 && !light; ++y)
            light = qGray(image.pixel(x, y)) > 150;
        if (light && gap >= 12)
            ++runs;
        gap = light ? 0 : gap + 1;
    }
    return runs;
}

// Whether an area shows a green icon (more than a few green pixels).
bool greenIn(const QImage &image, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            count += qGreen(p) > 120 && qGreen(p) > qRed(p) + 40 ? 1 : 0;
        }
    }
    return count > 20;
}

// Whether the tree shows the on-map mark (an orange pin on the channel's
// picture) in the row at the height of the point.
bool onMapMarkShown(const QImage &image, const QPoint &row)
{
    int count = 0;
    for (int x = 76; x < 94; ++x) {
        for (int y = row.y() - 4; y <= row.y() + 12; ++y) {
            const QRgb p = image.pixel(x, y);
            count += qRed(p) > 180 && qGreen(p) > 100 && qGreen(p) < 210 && qBlue(p) < 110 ? 1 : 0;
        }
    }
    return count > 6;
}

// The visible rectangle V as the overview draws it over "Yard" (its tint
// turns the green map blue), in map coordinates; empty when none shows. The
// 5 px border covers 3 px inside V's left and top edges and 4 inside its
// right and bottom ones.
QRectF shownView(const QImage &image)
{
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = overviewArea.top(); y <= overviewArea.bottom(); ++y) {
        for (int x = overviewArea.left(); x <= overviewArea.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qBlue(p) > qGreen(p) + 8 && qBlue(p) > 80) {
                left = qMin(left, x);
                right = qMax(right, x);
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
        }
    }
    if (right < 0)
        return QRectF();
    return QRectF(QPointF(left - 3, top - 3) - overviewArea.topLeft(),
                  QPointF(right + 4, bottom + 4) - overviewArea.topLeft());
}

// The box of Yard's green picture drawn in the map area.
QRect greenBox(const QImage &image)
{
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = mapArea.top(); y <= mapArea.bottom(); y += 2) {
        for (int x = mapArea.left(); x <= mapArea.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qGreen(p) > qRed(p) + 30 && qGreen(p) > qBlue(p) + 30) {
                left = qMin(left, x);
                right = qMax(right, x);
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Whether two views agree within what the overview's drawing shows.
bool sameView(const QRectF &a, const QRectF &b)
{
    return qAbs(a.x() - b.x()) <= 2.5 && qAbs(a.y() - b.y()) <= 2.5 && qAbs(a.width() - b.width()) <= 3.5
        && qAbs(a.height() - b.height()) <= 3.5;
}

// Whether the tree shows a row of text at the height of the point.
bool treeRowShown(const QImage &image, const QPoint &row)
{
    for (int x = 95; x < 300; ++x) {
        for (int y = row.y() - 4; y <= row.y() + 4; ++y) {
            if (qGray(image.pixel(x, y)) > 150)
                return true;
        }
    }
    return false;
}

// The map tiles the chooser shows: the light name bars under the map
// pictures, each wider than 100 px (the name's letters leave light pixels
// above and below them in every column).
int tileBars(const QImage &image)
{
    int bars = 0;
    int width = 0;
    for (int x = tileRow.left(); x <= tileRow.right() + 1; ++x) {
        int light = 0;
        for (int y = firstMapTile.y() + 67; x <= tileRow.right() && y <= firstMapTile.y() + 97; ++y) {
            const QRgb p = image.pixel(x, y);
            light += qRed(p) > 230 && qGreen(p) > 230 && qBlue(p) > 230 ? 1 : 0;
        }
        if (light >= 10) {
            ++width;
        } else {
            bars += width > 100 ? 1 : 0;
            width = 0;
        }
    }
    return bars;
}

// Pixels of the area that differ between two grabs by more than a little.
int differingPixels(const QImage &a, const QImage &b, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            count += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q)) > 30 ? 1 : 0;
        }
    }
    return count;
}

} // namespace

class tst_EmapClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void twoMapsFromPictures();
    void namesLeadingOutAreRefused();
    void mapOpensInEditMode();
    void channelsDraggedFromTheTree();
    void backReturnsToTheChooser();
    void restartKeepsTheMapAndItsChannels();
    void hotRegionLeadsToYard();
    void previewOpensTheLinkedMapAndLiveVideo();
    void unreadablePictureOpensEmpty();
    void deletingYardTakesItsTileAndHotRegion();
    void deletingTheRecorderTakesItsIcons();

private:
    void zoomAndPanYard();
    void alarmsFlashOnTheIcon();
    bool startClient(bool firstStart);
    bool openPage();
    bool addMap(const QString &name, const QString &picture);
    // The add dialog's picture button, and the picture chosen in the file
    // dialog it opens; true once the dialog's path field shows it.
    bool choosePicture(const QString &picture);
    // A dialog of the client other than the main window that took the focus.
    QString waitForDialog() const;
    QString newLivePane(const QStringList &known) const;
    bool openFloor();
    QImage screen(const QString &shotName = QString()) const { return m_screen.grab(shotName); }
    qlonglong baseNumber(const QString &sql, const QVariantList &values = {}) const
    {
        return ClientDatabases().number(QStringLiteral("base.db"), sql, values);
    }
    QPoint channelRow(int index) const { return recorderFirstChannel + QPoint(0, index * treeRowHeight); }

    QTemporaryDir m_dir;
    PrivateXDisplay m_x;
    ClientDriver m_driver{m_x};
    ClientScreen m_screen{m_driver, m_x, m_dir.path()};
    DevsimProcess m_devsim;
    WidgetProbeClient m_probe{m_dir.filePath(QStringLiteral("probe"))};
    QProcess m_client;
    QString m_mainWindow;
    QList<qlonglong> m_recorderChannels;
    // The map with its three channels as it was left.
    QImage m_floorLeft;
    // Yard's view as the overview showed it last.
    QRectF m_yardView;
};

void tst_EmapClient::initTestCase()
{
    if (!ClientDriver::toolsAvailable())
        QSKIP("needs Xvfb and xdotool");
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    QVERIFY(m_dir.isValid());
    registerSqlCipherDriver();
    QString error;
    QVERIFY2(DemoConfig::startSmallDemo(m_devsim, m_dir.filePath(QStringLiteral("demo.json")), &error),
             qPrintable(error));
    QVERIFY(m_x.start(QSize(1920, 1080)));
    // The XTest pointer opens the display of DISPLAY.
    qputenv("DISPLAY", m_x.display().toLatin1());
    QVERIFY(writeMapPicture(m_dir.filePath(QStringLiteral("floor.png")), QSize(1200, 900), QColor(60, 90, 120)));
    QVERIFY(writeMapPicture(m_dir.filePath(QStringLiteral("yard.png")), QSize(800, 600), QColor(70, 120, 60)));
    // The operator may only read Floor's picture: it is added all the same.
    QVERIFY(QFile::setPermissions(m_dir.filePath(QStringLiteral("floor.png")),
                                  QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    QVERIFY(startClient(true));
    const QList<QVariant> ids = ClientDatabases().column(
        QStringLiteral("base.db"),
        QStringLiteral("SELECT c.ID FROM TGroupChannel c JOIN TDevice d ON d.ID = c.DeviceID WHERE d.Name = ? "
                       "ORDER BY c.NO"),
        {recorderName});
    for (const QVariant &id : ids)
        m_recorderChannels << id.toLongLong();
    QVERIFY(m_recorderChannels.size() >= 8);
}

bool tst_EmapClient::startClient(bool firstStart)
{
    m_probe.reset();
    if (!m_driver.start(m_client, {QStringLiteral("scale:1")}, m_probe.probeEnvironment()))
        return false;
    if (firstStart && !m_driver.typeRegistration(password))
        return false;
    if (!m_driver.typeLogin(password))
        return false;
    return QTest::qWaitFor([&] { return !(m_mainWindow = m_driver.findWindow("1920x10")).isEmpty(); },
                           TestTimeScale::ms(60000));
}

void tst_EmapClient::cleanupTestCase()
{
    ClientDriver::stop(m_client);
    m_x.stop();
}

void tst_EmapClient::cleanup()
{
    m_screen.grabOnFailure();
}

bool tst_EmapClient::openPage()
{
    if (!m_screen.click(homeTab))
        return false;
    // The home page's tiles are up once its e-map tile shows its green icon.
    if (!QTest::qWaitFor([&] { return greenIn(screen(), QRect(emapTile + QPoint(-30, -60), QSize(60, 60))); },
                         TestTimeScale::ms(30000)))
        return false;
    if (!m_screen.click(emapTile))
        return false;
    // The add tile's green plus on the chooser.
    return QTest::qWaitFor([&] { return greenIn(screen(), QRect(addTile - QPoint(40, 40), QSize(80, 80))); },
                           TestTimeScale::ms(30000));
}

QString tst_EmapClient::waitForDialog() const
{
    QString dialog;
    (void)QTest::qWaitFor(
        [&] {
            dialog = m_driver.waitForFocus(QByteArray(), TestTimeScale::ms(2000));
            return !dialog.isEmpty() && dialog != m_mainWindow;
        },
        TestTimeScale::ms(30000));
    return dialog != m_mainWindow ? dialog : QString();
}

// A live pane the client opened since `known` was read: 352 x 288 of video
// under a title bar. The channel icons' tool tips are client windows too and
// may come up beside it when the pointer rests on an icon.
QString tst_EmapClient::newLivePane(const QStringList &known) const
{
    for (const QString &id : m_driver.clientWindows()) {
        if (known.contains(id))
            continue;
        const QRect rect = m_screen.windowRect(id);
        if (rect.width() == 352 && rect.height() > 288)
            return id;
    }
    return QString();
}

bool tst_EmapClient::addMap(const QString &name, const QString &picture)
{
    if (!m_screen.click(addTile))
        return false;
    const QString dialog = waitForDialog();
    if (dialog.isEmpty() || !typeTextInto(m_probe, m_screen, m_driver, nameField, name) || !choosePicture(picture))
        return false;
    // A click that comes while the file dialog's window is still going
    // reaches nothing: Yes is pressed again until the dialog goes.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (!m_screen.click(addDialogYes))
            return false;
        if (m_driver.waitGone(dialog, TestTimeScale::ms(3000)))
            return true;
    }
    return false;
}

bool tst_EmapClient::choosePicture(const QString &picture)
{
    // The picture button opens the file dialog; a click while the add
    // dialog is still coming up can reach nothing.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!m_screen.click(addDialogPicture))
            return false;
        if (QTest::qWaitFor([&] { return m_probe.visible(QStringLiteral("fileNameEdit")); }, TestTimeScale::ms(10000)))
            break;
    }
    return chooseInFileDialog(m_probe, m_screen, m_driver, picture)
        && QTest::qWaitFor([&] { return m_probe.text(pathField) == picture; }, TestTimeScale::ms(30000));
}

bool tst_EmapClient::openFloor()
{
    if (!m_screen.doubleClick(firstMapTile) || !m_screen.moveTo(QPoint(1700, 1060)))
        return false;
    // The map view's bar: back, add-hot-region and the preview button.
    return QTest::qWaitFor([&] { return lightRuns(screen(), mapViewBar) == 3; }, TestTimeScale::ms(30000));
}

void tst_EmapClient::twoMapsFromPictures()
{
    QVERIFY(openPage());
    QVERIFY(addMap(QStringLiteral("Floor"), m_dir.filePath(QStringLiteral("floor.png"))));
    QVERIFY(addMap(QStringLiteral("Yard"), m_dir.filePath(QStringLiteral("yard.png"))));
    WAIT_COMPARE(tileBars(screen()), 2, 30000);
    screen(QStringLiteral("emap-a-chooser"));
    QCOMPARE(baseNumber(QStringLiteral("SELECT count(*) FROM TEmap")), 2LL);
    // Each map keeps a copy of its picture in "E-Map" beside the settings.
    const QString folder = QDir(ClientDriver::settingsFolder()).filePath(QStringLiteral("E-Map"));
    for (const QString &name : {QStringLiteral("Floor"), QStringLiteral("Yard")}) {
        const QList<QVariant> paths = ClientDatabases().column(
            QStringLiteral("base.db"), QStringLiteral("SELECT Path FROM TEmap WHERE Name = ?"), {name});
        QCOMPARE(paths.size(), 1);
        const QFileInfo copy(paths.first().toString());
        QCOMPARE(copy.absolutePath(), QFileInfo(folder).absoluteFilePath());
        QVERIFY2(copy.exists(), qPrintable(copy.filePath()));
        QVERIFY(!QImage(copy.filePath()).isNull());
    }
}

// A map name that would lead out of "E-Map" is refused with a notice: the
// dialog stays, no map is stored and no file is written beside the folder.
void tst_EmapClient::namesLeadingOutAreRefused()
{
    const QDir settings(ClientDriver::settingsFolder());
    // One name with both "/" and ".." (the notice window, once up, stays a
    // while and would hide a second one; the unit tables hold the others).
    for (const QString &name : {QStringLiteral("../Out")}) {
        const QStringList before = m_driver.clientWindows();
        QVERIFY(m_screen.click(addTile));
        const QString dialog = waitForDialog();
        QVERIFY(!dialog.isEmpty());
        QVERIFY(typeTextInto(m_probe, m_screen, m_driver, nameField, name));
        QVERIFY(choosePicture(m_dir.filePath(QStringLiteral("yard.png"))));
        // Yes until the notice shows (a click while the file dialog goes reaches nothing).
        QString notice;
        for (int attempt = 0; attempt < 5 && notice.isEmpty(); ++attempt) {
            QVERIFY(m_screen.click(addDialogYes));
            (void)QTest::qWaitFor(
                [&] {
                    for (const QString &window : m_driver.clientWindows()) {
                        if (!before.contains(window) && window != dialog)
                            notice = window;
                    }
                    return !notice.isEmpty();
                },
                TestTimeScale::ms(3000));
        }
        QVERIFY2(!notice.isEmpty(), qPrintable(name));
        QVERIFY2(m_driver.clientWindows().contains(dialog), qPrintable(name));
        screen(QStringLiteral("emap-a1-name-refused"));
        // The notice may hold the keyboard while it shows: once it has gone,
        // a click gives the dialog the keys back before Escape closes it.
        QVERIFY(m_driver.waitGone(notice, TestTimeScale::ms(60000)));
        QVERIFY(m_screen.click(addDialogName));
        QVERIFY(m_driver.key(QStringLiteral("Escape")));
        QVERIFY(m_driver.waitGone(dialog, TestTimeScale::ms(30000)));
        QCOMPARE(baseNumber(QStringLiteral("SELECT count(*) FROM TEmap")), 2LL);
        QVERIFY(!settings.exists(QStringLiteral("Out.png")));
        QVERIFY(!QDir(settings.filePath(QStringLiteral(".."))).exists(QStringLiteral("Out.png")));
    }
    WAIT_COMPARE(tileBars(screen()), 2, 30000);
}

void tst_EmapClient::mapOpensInEditMode()
{
    QVERIFY(openFloor());
    screen(QStringLiteral("emap-b-floor-edit"));
}

void tst_EmapClient::channelsDraggedFromTheTree()
{
    // The empty search opens the whole tree.
    QVERIFY(m_screen.click(treeSearchIcon));
    WAIT_VERIFY(treeRowShown(screen(), channelRow(2)), 30000);
    screen(QStringLiteral("emap-c-tree"));
    XTestPointer pointer;
    QVERIFY(pointer.isValid());
    const QString objects = QStringLiteral("SELECT count(*) FROM TEmapObject WHERE Type = 0 AND ChannelID = ?");
    for (int i = 0; i < channelPlaces.size(); ++i) {
        QVERIFY(dragWithPointer(m_driver, m_screen, pointer, channelRow(i), channelPlaces.at(i)));
        WAIT_COMPARE(baseNumber(objects, {m_recorderChannels.at(i)}), 1LL, 30000);
    }
    QCOMPARE(baseNumber(QStringLiteral("SELECT count(*) FROM TEmapObject")), 7LL);
    screen(QStringLiteral("emap-d-three-channels"));
    // A channel on the map gives no drag: no drag picture comes.
    QVERIFY(!dragWithPointer(m_driver, m_screen, pointer, channelRow(0), QPoint(700, 300)));
    QCOMPARE(baseNumber(QStringLiteral("SELECT count(*) FROM TEmapObject")), 7LL);

    // Channel 3's icon moved with the pointer: its row takes the new place
    // (100 x 60 canvas px at zoom 1 of a 1200 x 900 picture on the 210 x 180
    // map: 17.5 x 12 map units).
    const auto placeOfThird = [&](const char *column) {
        return baseNumber(QStringLiteral("SELECT CAST(%1 * 1000 AS INTEGER) FROM TEmapObject WHERE ChannelID = ?")
                              .arg(QLatin1String(column)),
                          {m_recorderChannels.at(2)});
    };
    const qlonglong x0 = placeOfThird("CoordinateX");
    const qlonglong y0 = placeOfThird("CoordinateY");
    QVERIFY(x0 > 0 && y0 > 0);
    QVERIFY(m_screen.drag(thirdChannelIcon, thirdChannelMoved));
    WAIT_VERIFY(placeOfThird("CoordinateX") > x0 + 1000, 30000);
    // The icon's reference point follows the pointer from where it was
    // dropped: at a new map's zoom of 1 a canvas px is 210 / 1200 map units
    // across and 180 / 900 down.
    const QPoint moved = thirdChannelMoved - channelPlaces.at(2);
    const double dx = (placeOfThird("CoordinateX") - x0) / 1000.0;
    const double dy = (placeOfThird("CoordinateY") - y0) / 1000.0;
    QVERIFY2(qAbs(dx - moved.x() * 0.175) < 0.5 && qAbs(dy - moved.y() * 0.2) < 0.5,
             qPrintable(QStringLiteral("%1, %2").arg(dx).arg(dy)));
    screen(QStringLiteral("emap-d2-icon-moved"));
    m_floorLeft = screen();
}

void tst_EmapClient::backReturnsToTheChooser()
{
    QVERIFY(m_screen.click(backButton));
    WAIT_COMPARE(tileBars(screen()), 2, 30000);
}

void tst_EmapClient::restartKeepsTheMapAndItsChannels()
{
    QVERIFY(ClientDriver::stop(m_client));
    QVERIFY(startClient(false));
    QVERIFY(openPage());
    WAIT_COMPARE(tileBars(screen()), 2, 30000);
    // Before any live view or map opens, the tree marks channels 1-3 as on
    // a map, and channel 4 not.
    QVERIFY(m_screen.click(treeSearchIcon));
    WAIT_VERIFY(treeRowShown(screen(), channelRow(7)), 30000);
    WAIT_VERIFY(onMapMarkShown(screen(), channelRow(0)) && onMapMarkShown(screen(), channelRow(1))
                    && onMapMarkShown(screen(), channelRow(2)),
                30000);
    QVERIFY(!onMapMarkShown(screen(QStringLiteral("emap-e0-tree-after-restart")), channelRow(7)));
    QVERIFY(openFloor());
    QCOMPARE(baseNumber(QStringLiteral("SELECT count(*) FROM TEmapObject")), 7LL);
    // The same zoom and view with the icons at the same places: only the
    // selection marks of the last dropped icon may differ.
    const QImage reopened = screen(QStringLiteral("emap-e-floor-after-restart"));
    QVERIFY(!m_floorLeft.isNull());
    const int differing = differingPixels(m_floorLeft, reopened, mapArea);
    QVERIFY2(differing < 400, qPrintable(QString::number(differing)));
}

void tst_EmapClient::hotRegionLeadsToYard()
{
    QVERIFY(m_screen.click(addHotRegionButton));
    const QString dialog = waitForDialog();
    QVERIFY(!dialog.isEmpty());
    screen(QStringLiteral("emap-f-hot-region-dialog"));
    QVERIFY(m_screen.click(hotRegionFirstBox));
    QVERIFY(m_screen.click(hotRegionYes));
    QVERIFY(m_driver.waitGone(dialog));
    const qlonglong yard = baseNumber(QStringLiteral("SELECT ID FROM TEmap WHERE Name = 'Yard'"));
    const qlonglong floor = baseNumber(QStringLiteral("SELECT ID FROM TEmap WHERE Name = 'Floor'"));
    WAIT_COMPARE(baseNumber(QStringLiteral("SELECT count(*) FROM TEmapObject WHERE Type = 1 AND EmapID = ? AND LinkMapID = ?"),
                            {floor, yard}),
                 1LL, 30000);
    screen(QStringLiteral("emap-g-hot-region"));

    // Renamed and coloured yellow through its editor (a double click in edit mode).
    QVERIFY(m_screen.doubleClick(hotRegionIcon));
    const QString editor = waitForDialog();
    QVERIFY(!editor.isEmpty());
    // The name field holds the focus: its text replaced; the text colour's
    // list opened on green, four down to yellow.
    QVERIFY(m_driver.key(QStringLiteral("ctrl+a")));
    QVERIFY(m_driver.type(QStringLiteral("Yard gate")));
    QVERIFY(m_screen.click(editorTextColour));
    for (int i = 0; i < 3; ++i)
        QVERIFY(m_driver.key(QStringLiteral("Down")));
    screen(QStringLiteral("emap-g1-hot-region-editor"));
    QVERIFY(m_driver.key(QStringLiteral("Return")));
    QVERIFY(m_screen.click(editorYes));
    QVERIFY(m_driver.waitGone(editor));
    WAIT_COMPARE(baseNumber(QStringLiteral("SELECT count(*) FROM TEmapObject WHERE Type = 1 AND Name = 'Yard gate' "
                                           "AND ColorName = 'yellow'")),
                 1LL, 30000);
    screen(QStringLiteral("emap-g2-hot-region-renamed"));
}

// Preview mode: only clear-alarm and the mode button; a double click on the
// hot region opens "Yard" over "Floor", and back returns to "Floor", still
// in preview mode, which has to be left before going back to the chooser.
void tst_EmapClient::previewOpensTheLinkedMapAndLiveVideo()
{
    QVERIFY(m_screen.click(previewButton));
    WAIT_COMPARE(lightRuns(screen(), mapViewBar), 2, 30000);
    screen(QStringLiteral("emap-h-preview"));
    QVERIFY(m_screen.doubleClick(hotRegionIcon));
    QVERIFY(m_screen.moveTo(QPoint(1700, 1060)));
    // Yard's green grid in edit mode.
    WAIT_VERIFY(qGreen(screen().pixel(mapArea.center())) > qBlue(screen().pixel(mapArea.center())), 30000);
    WAIT_COMPARE(lightRuns(screen(), mapViewBar), 3, 30000);
    screen(QStringLiteral("emap-i-yard"));
    zoomAndPanYard();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(m_screen.click(backButton));
    WAIT_VERIFY(qBlue(screen().pixel(mapArea.center())) > qGreen(screen().pixel(mapArea.center())), 30000);
    WAIT_COMPARE(lightRuns(screen(), mapViewBar), 2, 30000);
    // Back stored Yard's zoom and view as the overview showed them.
    const QString yardView = QStringLiteral("SELECT %1 * 1000 FROM TEmap WHERE Name = 'Yard'");
    const auto stored = [&](const char *column) {
        return baseNumber(yardView.arg(QLatin1String(column))) / 1000.0;
    };
    WAIT_VERIFY(stored("ZoomRate") > 0, 30000);
    const QRectF storedView(stored("CoordinateX"), stored("CoordinateY"), stored("Width"), stored("Height"));
    QVERIFY2(sameView(storedView, m_yardView),
             qPrintable(QStringLiteral("stored %1 %2 %3 %4, shown %5 %6 %7 %8")
                            .arg(storedView.x()).arg(storedView.y()).arg(storedView.width()).arg(storedView.height())
                            .arg(m_yardView.x()).arg(m_yardView.y()).arg(m_yardView.width()).arg(m_yardView.height())));

    alarmsFlashOnTheIcon();
    if (QTest::currentTestFailed())
        return;

    // A double click on channel 1's icon opens its live pane, whose video
    // shows channel 1 of the recorder.
    const QStringList known = m_driver.clientWindows();
    QVERIFY(m_screen.doubleClick(firstChannelIcon));
    QString pane;
    WAIT_VERIFY(!(pane = newLivePane(known)).isEmpty(), 30000);
    const QRect paneRect = m_screen.windowRect(pane);
    const QRect video(paneRect.left(), paneRect.bottom() + 1 - 288, 352, 288);
    const int recorderIndex = DemoConfig::deviceIndex(DemoConfig::small(160, 160), QStringLiteral("nvr16"));
    QVERIFY(recorderIndex >= 0);
    QPair<int, int> shown(-1, -1);
    WAIT_VERIFY((shown = BlockStripReader::shownChannel(screen().copy(video.adjusted(3, 3, -3, -3))))
                    == qMakePair(recorderIndex, 1),
                30000);
    screen(QStringLiteral("emap-j-live-pane"));
    // A second double click raises the same pane: no other window comes.
    const QStringList withPane = m_driver.clientWindows();
    QVERIFY(m_screen.doubleClick(firstChannelIcon));
    QVERIFY(m_screen.moveTo(QPoint(1700, 1060)));
    WAIT_VERIFY(m_driver.clientWindows().contains(pane), 30000);
    QCOMPARE(newLivePane(withPane), QString());

    // Channels 2-6 open five more panes; the seventh channel none.
    QStringList panes{pane};
    for (int i = 1; i < 7; ++i) {
        const QStringList before = m_driver.clientWindows();
        const QPoint icon = (i == 2 ? thirdChannelMoved : channelPlaces.at(i)) + QPoint(9, 7);
        QVERIFY(m_screen.doubleClick(icon));
        QVERIFY(m_screen.moveTo(QPoint(1700, 1060)));
        if (i == 6)
            break;
        QString opened;
        WAIT_VERIFY(!(opened = newLivePane(before)).isEmpty(), 30000);
        panes << opened;
    }
    screen(QStringLiteral("emap-j1-six-panes"));
    // The first pane's close, which the client takes after the seventh
    // double click: once it is gone, a seventh pane would be up.
    const QStringList sixOpen = m_driver.clientWindows();
    const QRect first = m_screen.windowRect(pane);
    QVERIFY(m_screen.click(QPoint(first.right() - 18, first.top() + 14)));
    QVERIFY(m_driver.waitGone(pane));
    QCOMPARE(newLivePane(sixOpen), QString());
    panes.removeAll(pane);
    QCOMPARE(panes.size(), 5);

    // Out of preview mode the other panes close, and back leads to the chooser.
    QVERIFY(m_screen.click(previewButton));
    WAIT_COMPARE(lightRuns(screen(), mapViewBar), 3, 30000);
    for (const QString &open : qAsConst(panes))
        QVERIFY(m_driver.waitGone(open));
    QVERIFY(m_screen.click(backButton));
    WAIT_COMPARE(tileBars(screen()), 2, 30000);
}

// Yard in edit mode. A new map opens at zoom 1, where Yard lies whole inside
// the canvas: the larger button and the wheel grow the drawn picture by 7
// and 10 %, and more turns of the wheel make it cover the canvas, so that V
// shrinks. Then the right arrow, a drag of the map and a drag of V in the
// overview pan: V moves, as the canvas draws it in the overview.
void tst_EmapClient::zoomAndPanYard()
{
    const QPoint onMap = mapArea.center() - QPoint(150, 150);
    const auto wheelUp = [&] {
        return m_driver.xdotool({QStringLiteral("mousemove"), QString::number(onMap.x()), QString::number(onMap.y()),
                                 QStringLiteral("click"), QStringLiteral("4")});
    };
    QRect drawn;
    WAIT_VERIFY((drawn = greenBox(screen())).width() > 700, 30000);
    QVERIFY2(qAbs(drawn.width() - 800) <= 2, qPrintable(QString::number(drawn.width())));
    for (const auto &step : {qMakePair(QStringLiteral("larger button"), 1.07), qMakePair(QStringLiteral("wheel"), 1.1)}) {
        const QRect before = drawn;
        QVERIFY(step.first == QLatin1String("wheel") ? wheelUp() : m_screen.click(padLarger));
        QVERIFY(m_screen.moveTo(QPoint(1700, 1060)));
        WAIT_VERIFY((drawn = greenBox(screen())).width() != before.width(), 30000);
        const double grown = double(drawn.width()) / before.width();
        // The slider keeps whole hundredths of the zoom.
        QVERIFY2(grown > step.second - 0.015 && grown < step.second + 0.005,
                 qPrintable(QStringLiteral("%1: %2 -> %3").arg(step.first).arg(before.width()).arg(drawn.width())));
        QVERIFY(qAbs(drawn.center().x() - before.center().x()) <= 2);
    }
    QRectF view;
    for (int turn = 0; turn < 10; ++turn) {
        view = shownView(screen());
        if (!view.isEmpty() && view.width() < 200 && view.height() < 170)
            break;
        const QImage before = screen();
        QVERIFY(wheelUp());
        WAIT_VERIFY(differingPixels(before, screen(), mapArea) > 1000, 30000);
    }
    QVERIFY2(!view.isEmpty() && view.width() < 200 && view.height() < 170,
             qPrintable(QStringLiteral("%1 %2").arg(view.width()).arg(view.height())));
    QVERIFY2(view.x() < 2 && view.y() < 2, qPrintable(QStringLiteral("%1 %2").arg(view.x()).arg(view.y())));
    screen(QStringLiteral("emap-i-yard-zoomed"));

    struct Step
    {
        const char *name;
        std::function<bool()> act;
        std::function<bool(const QRectF &before, const QRectF &after)> expected;
    };
    const QList<Step> steps{
        {"right arrow", [&] { return m_screen.click(padRight); },
         [](const QRectF &b, const QRectF &a) {
             return qAbs(a.x() - b.x() - 3) <= 1.5 && qAbs(a.y() - b.y()) <= 1 && qAbs(a.width() - b.width()) <= 1;
         }},
        {"map dragged left and up", [&] { return m_screen.drag(onMap + QPoint(100, 100), onMap); },
         [](const QRectF &b, const QRectF &a) {
             return a.x() > b.x() + 2 && a.y() > b.y() + 2 && qAbs(a.width() - b.width()) <= 1;
         }},
        {"V dragged in the overview", [&] {
             const QPoint centre = overviewArea.topLeft() + shownView(screen()).center().toPoint();
             return m_screen.drag(centre, centre - QPoint(6, 8));
         },
         [](const QRectF &b, const QRectF &a) {
             return qAbs(a.x() - b.x() + 6) <= 3 && qAbs(a.y() - b.y() + 8) <= 3 && qAbs(a.width() - b.width()) <= 1;
         }},
    };
    for (const Step &step : steps) {
        const QRectF before = view;
        QVERIFY2(step.act(), step.name);
        QVERIFY(m_screen.moveTo(QPoint(1700, 1060)));
        const bool changed = QTest::qWaitFor(
            [&] {
                view = shownView(screen());
                return !view.isEmpty() && !sameView(view, before) && step.expected(before, view);
            },
            TestTimeScale::ms(30000));
        QVERIFY2(changed, qPrintable(QStringLiteral("%1: %2 %3 %4 %5 -> %6 %7 %8 %9")
                                         .arg(QLatin1String(step.name))
                                         .arg(before.x()).arg(before.y()).arg(before.width()).arg(before.height())
                                         .arg(view.x()).arg(view.y()).arg(view.width()).arg(view.height())));
        screen(QStringLiteral("emap-i-yard-%1").arg(QLatin1String(step.name)).replace(QLatin1Char(' '), QLatin1Char('-')));
    }
    m_yardView = view;
}

// Yard's stored picture spoilt: Yard opens on an empty canvas, the zoom
// buttons change nothing, the client goes on; back returns to the chooser.
void tst_EmapClient::unreadablePictureOpensEmpty()
{
    const QList<QVariant> paths = ClientDatabases().column(
        QStringLiteral("base.db"), QStringLiteral("SELECT Path FROM TEmap WHERE Name = 'Yard'"));
    QCOMPARE(paths.size(), 1);
    QFile copy(paths.first().toString());
    QVERIFY(copy.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(copy.write("not a picture") > 0);
    copy.close();
    QVERIFY(m_screen.doubleClick(secondMapTile) && m_screen.moveTo(QPoint(1700, 1060)));
    WAIT_COMPARE(lightRuns(screen(), mapViewBar), 3, 30000);
    const QImage empty = screen(QStringLiteral("emap-m-unreadable"));
    QVERIFY(!greenIn(empty, mapArea));
    // The overview marks no view over a picture it does not have.
    const QRgb overviewCentre = empty.pixel(overviewArea.center());
    QVERIFY2(qBlue(overviewCentre) - qGreen(overviewCentre) < 25, qPrintable(QColor(overviewCentre).name()));
    QVERIFY(m_screen.click(padLarger) && m_screen.moveTo(QPoint(1700, 1060)));
    QVERIFY(m_driver.xdotool({QStringLiteral("mousemove"), QString::number(mapArea.center().x()),
                              QString::number(mapArea.center().y()), QStringLiteral("click"), QStringLiteral("4")}));
    QVERIFY(m_screen.click(padRight) && m_screen.moveTo(QPoint(1700, 1060)));
    // Still the same empty canvas in a client that runs on; back still works.
    QCOMPARE(differingPixels(empty, screen(), mapArea), 0);
    QVERIFY(m_client.state() == QProcess::Running);
    QVERIFY(m_screen.click(backButton));
    WAIT_COMPARE(tileBars(screen()), 2, 30000);
}

void tst_EmapClient::deletingYardTakesItsTileAndHotRegion()
{
    QVERIFY(m_screen.click(secondTileDelete));
    const QString confirm = waitForDialog();
    QVERIFY(!confirm.isEmpty());
    screen(QStringLiteral("emap-k-delete-confirm"));
    QVERIFY(m_screen.click(confirmYes));
    QVERIFY(m_driver.waitGone(confirm));
    WAIT_COMPARE(tileBars(screen()), 1, 30000);
    WAIT_COMPARE(baseNumber(QStringLiteral("SELECT count(*) FROM TEmapObject WHERE Type = 1")), 0LL, 30000);
    QCOMPARE(baseNumber(QStringLiteral("SELECT count(*) FROM TEmap WHERE Name = 'Yard'")), 0LL);
    QCOMPARE(baseNumber(QStringLiteral("SELECT count(*) FROM TEmap WHERE Name = 'Floor'")), 1LL);
    // Floor keeps its channels.
    QCOMPARE(baseNumber(QStringLiteral("SELECT count(*) FROM TEmapObject WHERE Type = 0")), 7LL);
    screen(QStringLiteral("emap-l-yard-deleted"));
}

// Floor in preview mode: a motion alarm devsim sends on channel 2 makes its icon's
// motion mark flash; the alarm's end leaves it empty and still; clear-alarm
// and the alarm list's clear hide a flashing mark.
void tst_EmapClient::alarmsFlashOnTheIcon()
{
    // In preview mode a channel dragged from the tree is refused with a
    // notice (1182) and stored nowhere.
    {
        XTestPointer pointer;
        QVERIFY(pointer.isValid());
        const QStringList before = m_driver.clientWindows();
        QVERIFY(dragWithPointer(m_driver, m_screen, pointer, channelRow(7), QPoint(800, 800)));
        QString notice;
        WAIT_VERIFY(!(notice = m_screen.newWindow(before)).isEmpty(), 30000);
        screen(QStringLiteral("emap-h0-drop-refused"));
        QCOMPARE(baseNumber(QStringLiteral("SELECT count(*) FROM TEmapObject WHERE ChannelID = ?"),
                            {m_recorderChannels.at(7)}),
                 0LL);
        // The notice lies over the mode button; it goes by itself.
        QVERIFY(m_driver.waitGone(notice, TestTimeScale::ms(60000)));
        QVERIFY(m_screen.moveTo(QPoint(1700, 1060)));
    }
    const QImage quiet = screen();
    const QRect mark = secondChannelMotionMark;
    const auto markShown = [&](const QImage &image) { return differingPixels(quiet, image, mark) > 20; };
    // Both looks of a flashing mark in turn: shown, empty, shown again.
    const auto waitFlashing = [&] {
        int changes = 0;
        bool shown = false;
        return QTest::qWaitFor(
            [&] {
                const bool now = markShown(screen());
                if (now != shown && (changes > 0 || now))
                    ++changes;
                shown = now;
                return changes >= 3;
            },
            TestTimeScale::ms(30000));
    };
    // Empty (as before the alarm) through three flash periods in a row.
    const auto waitStill = [&] {
        QElapsedTimer quietFor;
        return QTest::qWaitFor(
            [&] {
                if (markShown(screen())) {
                    quietFor.invalidate();
                    return false;
                }
                if (!quietFor.isValid())
                    quietFor.start();
                return quietFor.elapsed() >= 1500;
            },
            TestTimeScale::ms(30000));
    };
    const auto motion = [&](bool on) {
        const QJsonObject sent = m_devsim.control({{"cmd", "alarm"},
                                                   {"device", "nvr16"},
                                                   {"channel", 1},
                                                   {"code", "motion"},
                                                   {"state", on ? "start" : "end"}});
        return sent.value("ok").toBool() && sent.value("sent").toInt() >= 1;
    };

    QVERIFY(motion(true));
    QVERIFY2(waitFlashing(), "the motion mark does not flash");
    screen(QStringLiteral("emap-h1-motion-alarm"));
    QVERIFY(motion(false));
    QVERIFY2(waitStill(), "the mark goes on after the alarm's end");

    QVERIFY(motion(true));
    QVERIFY2(waitFlashing(), "a second alarm does not flash");
    QVERIFY(m_screen.click(clearAlarmButton));
    QVERIFY(m_screen.moveTo(QPoint(1700, 1060)));
    QVERIFY2(waitStill(), "clear-alarm leaves the mark");
    // The alarm's end after the clear brings no mark back.
    QVERIFY(motion(false));
    QVERIFY2(waitStill(), "the end of a cleared alarm shows its mark");

    QVERIFY(motion(true));
    QVERIFY2(waitFlashing(), "a third alarm does not flash");
    QVERIFY(m_screen.click(alarmListClear));
    QVERIFY(m_screen.moveTo(QPoint(1700, 1060)));
    QVERIFY2(waitStill(), "the alarm list's clear leaves the mark");
    QVERIFY(motion(false));
    screen(QStringLiteral("emap-h2-alarms-cleared"));
}

// Floor open while the recorder of its channels is deleted in device
// management: back on the e-map page its icons are gone, and so are their rows.
void tst_EmapClient::deletingTheRecorderTakesItsIcons()
{
    QVERIFY(openFloor());
    QVERIFY(greenIn(screen(), mapArea));
    QVERIFY(m_screen.click(homeTab));
    WAIT_VERIFY(greenIn(screen(), QRect(emapTile + QPoint(-30, -60), QSize(60, 60))), 30000);
    QVERIFY(m_screen.click(DeviceManagementPage::tile));
    QVERIFY(m_screen.moveTo(QPoint(1000, 1060)));
    WAIT_COMPARE(textBands(screen(), DeviceManagementPage::deviceNames).size(), 4, 30000);
    // Sorted by name, the recorder is the last of the four.
    QVERIFY(DeviceManagementPage::deleteRow(m_driver, m_screen, 3));
    WAIT_COMPARE(baseNumber(QStringLiteral("SELECT count(*) FROM TDevice WHERE Name = ?"), {recorderName}), 0LL,
                 30000);
    WAIT_COMPARE(baseNumber(QStringLiteral("SELECT count(*) FROM TEmapObject")), 0LL, 30000);
    QVERIFY(m_screen.click(emapTabAfterDevices));
    QVERIFY(m_screen.moveTo(QPoint(1700, 1060)));
    // Floor's blue map again, without an icon.
    WAIT_VERIFY(qBlue(screen().pixel(mapArea.center())) > qGreen(screen().pixel(mapArea.center())), 30000);
    WAIT_VERIFY(!greenIn(screen(), mapArea), 30000);
    screen(QStringLiteral("emap-n-recorder-deleted"));
}

QTEST_MAIN(tst_EmapClient)
#include "tst_emapclient.moc"
