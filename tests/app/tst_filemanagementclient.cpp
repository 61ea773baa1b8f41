// The real client on the demo devices, driven as an operator drives the file
// management page and the record-file player. Instead of recording for
// minutes, the test writes the snapshots and recordings itself where the
// client's own pages put them (the layout and names of the client's file
// naming): pictures of the recorder's channels in today's "Manual Capture"
// and "Alarm Capture" folders, a few that the search must leave out (of
// another device, of yesterday), and record files of the recorder with their
// cover pictures. Every picture and every frame of a record carries the block
// strip of the simulated devices (device, channel, second), so a grab of a
// tile, of the picture window or of the player names what it shows. The
// picture tab finds, opens, deletes and copies; the video tab plays a record
// in the record-file player (slider, speeds, single frame, snapshot, its end);
// files dropped onto the player from another program are taken or refused;
// and once the DVR is deleted, a search of deleted channels finds its files.
#include "model/ktchanneldata.h"
#include "services/filenaming.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "support/blockstripreader.h"
#include "support/clientdatabases.h"
#include "support/clientdriver.h"
#include "support/clientscreen.h"
#include "support/democonfig.h"
#include "support/demoinstall.h"
#include "support/devicemanagementpage.h"
#include "support/devsimprocess.h"
#include "support/privatexdisplay.h"
#include "support/testmediastream.h"
#include "support/testtimescale.h"
#include "support/textbands.h"
#include "support/xtestpointer.h"

#include <mediaframe.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTime>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <tuple>

namespace {

const QString password = QStringLiteral("Files#2026");
const QString recorderId = QStringLiteral("nvr16");
const QString dvrId = QStringLiteral("dvr4");
const QString cameraId = QStringLiteral("ipc-entrance");

// Pictures and record frames: 16:9, large enough for the strip to survive
// JPEG and H.264 at any size the client shows them.
const QSize pictureSize(320, 180);
constexpr int recordSeconds = 20;

// A notice of the client, at the screen's bottom right.
const QByteArray noticeWindow("220x165");
// The home page's tab and its tile of the file management page.
const QPoint homeTab(225, 29);
const QPoint fileTile(1087, 646);

// A page opens in the first tab after the home tab; the ones opened before
// it move one tab on.
const QPoint secondPageTab(343, 29);

// The file management page (measured on the maximised 1920 x 1080 window).
// Its device tree: the root's branch arrow and, once the root is open, the
// recorder's row, the last of four devices.
const QRect treeArea(5, 88, 200, 250);
const QPoint treeRootArrow(13, 100);
const QPoint treeRecorder(120, 208);
const QPoint treeEntranceCamera(120, 127);
// The search button (the form's right end) and the page's delete and
// save-as buttons under the tabs.
const QPoint searchButton(1844, 112);
const QPoint deleteButton(932, 1033);
const QPoint saveAsButton(986, 1033);
// The thumbnail grid: tiles 186 x 137 with 9 pixels between them, eight in a
// row, five rows. Where it starts follows the device tree's width, so its
// first tile is found on the screen after the first search; the two tabs and
// the search form's choice of current or deleted channels lie at fixed
// offsets from that tile.
constexpr int gridColumns = 8;
constexpr int gridRows = 5;
const QPoint pictureTabFromGrid(19, -130);
const QPoint videoTabFromGrid(109, -130);
const QPoint searchInComboFromGrid(155, -92);
// The form's labels of the device and the channel picked in the tree.
const QRect pickLabelsFromGrid(100, -38, 450, 24);

// The picture window, from its top left corner: the picture.
const QRect pictureWindowPicture(9, 81, 800, 600);
// The record-file player's window (its file list hidden), from its top left
// corner: the picture, the position slider's groove (its handle is the
// white there), the buttons under it and the close button.
const QRect playerPictureArea(15, 39, 841, 470);
constexpr int sliderY = 528;
constexpr int sliderLeft = 11;
constexpr int sliderRight = 718;
const QPoint slowButton(262, 557);
const QPoint playButton(301, 557);
const QPoint stopButton(341, 557);
const QPoint fastButton(380, 557);
const QPoint singleFrameButton(422, 557);
const QPoint captureButton(824, 557);
// The speed label right of the buttons: empty at the normal speed, else the
// speed or single frame.
const QRect speedLabel(441, 545, 60, 24);
const QPoint playerClose(851, 13);

// One file the test writes: where it lies and what the strip of its
// picture (of a record: its cover, the first frame) says.
struct WrittenFile
{
    QString path;
    BlockStripCode strip;
    bool operator==(const WrittenFile &other) const { return path == other.path; }
};

// A picture of a solid colour with the strip of device, channel and second.
QImage stripPicture(int device, int channel, int second, const QColor &colour)
{
    QImage picture(pictureSize, QImage::Format_RGB32);
    picture.fill(colour);
    QPainter painter(&picture);
    BlockStrip::paint(painter, pictureSize, BlockStripCode{device, channel, 0, second});
    return picture;
}

QColor pictureColour(int n)
{
    return QColor::fromHsv((n * 53) % 360, 200, 200);
}

} // namespace

class tst_FileManagementClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void pictureSearchShowsTodaysTiles();
    void doubleClickOpensThePictureWindow();
    void deletingTwoRemovesTheirFilesAndTiles();
    void saveAsCopiesIntoAFolder();
    void videoTabFindsTheRecordsAndOnePlays();
    void sliderMovesThePlayedSecond();
    void singleFrameSpeedsAndTheFilesEnd();
    void snapshotLandsInTheDaysCaptures();
    void fileDroppedOnThePictureIsAddedAndPlays();
    void deletedDevicesFilesAreFound();

private:
    bool click(const QPoint &at) const { return m_screen.click(at); }
    bool restPointer() const { return m_screen.moveTo(QPoint(960, 1075)); }
    QImage screen(const QString &shotName = QString()) const { return m_screen.grab(shotName); }
    bool startAndLogIn();
    bool noticesGone() const
    {
        return QTest::qWaitFor([this] { return m_driver.findWindow(noticeWindow).isEmpty(); }, TestTimeScale::ms(30000));
    }
    // Whether a notice shows at the screen's bottom right with the success
    // look (its green tick) or the failure look (its red title bar).
    bool noticeShowing(bool success) const
    {
        const QColor look = success ? QColor(47, 163, 107) : QColor(228, 51, 51);
        const QString notice = m_driver.findWindow(noticeWindow);
        const QRect shape = notice.isEmpty() ? QRect() : m_screen.windowRect(notice);
        return shape.right() > 1700 && shape.bottom() > 900
            && pixelsOf(screen(), shape, [&](const QColor &c) {
                   return qAbs(c.red() - look.red()) < 15 && qAbs(c.green() - look.green()) < 15
                       && qAbs(c.blue() - look.blue()) < 15;
               }) > 200;
    }
    // True once a notice of the look has shown and the action's other
    // outcomes hold. A notice closes itself a few seconds after it shows,
    // so it is looked for from the action on, beside the rest, not after.
    bool noticeShownWith(bool success, const std::function<bool()> &outcomes) const
    {
        bool shown = false;
        return QTest::qWaitFor([&] { return (shown = shown || noticeShowing(success)) && outcomes(); },
                               TestTimeScale::ms(30000));
    }
    // Both tiles selected and saved as into a folder through the folder
    // dialog; the dialog's id once it took the folder, empty when it failed.
    QString saveTilesInto(int first, int second, const QString &folder) const
    {
        if (!noticesGone() || !click(tileRect(first).center()) || !ctrlClick(tileRect(second).center()))
            return QString();
        const QString dialog = m_screen.clickForNewWindow(saveAsButton);
        return !dialog.isEmpty() && m_driver.type(folder) && m_driver.key(QStringLiteral("Return")) ? dialog
                                                                                                    : QString();
    }
    bool windowGone(const QString &id) const { return !m_driver.clientWindows().contains(id); }
    // A click with Ctrl held (adds a tile to the selection).
    bool ctrlClick(const QPoint &at) const
    {
        return m_driver.xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                 QStringLiteral("keydown"), QStringLiteral("ctrl"), QStringLiteral("click"),
                                 QStringLiteral("1"), QStringLiteral("keyup"), QStringLiteral("ctrl")});
    }
    // Finds the grid's first tile on a grab that shows the files' pictures:
    // the first pixel in reading order, right of the tree and below the form,
    // of one of their colours. False when none shows.
    bool locateGrid(const QImage &image, const QList<WrittenFile> &files);
    QRect tileRect(int i) const
    {
        return QRect(m_grid + QPoint((i % gridColumns) * 195, (i / gridColumns) * 146), QSize(186, 137));
    }
    QPoint pictureTab() const { return m_grid + pictureTabFromGrid; }
    QPoint videoTab() const { return m_grid + videoTabFromGrid; }
    QPoint searchInCombo() const { return m_grid + searchInComboFromGrid; }
    // The strips of the tiles the grid shows, in its order, up to the first
    // tile without one.
    QList<BlockStripCode> shownTiles(const QImage &image) const;
    // What the written files' strips say, as the tiles should show them
    // (in any order).
    static QList<BlockStripCode> stripsOf(const QList<WrittenFile> &files);
    static QList<BlockStripCode> sorted(QList<BlockStripCode> codes);
    // Whether the grid comes to show the files' pictures, in any order, and
    // nothing else; its last grab is saved under the name.
    bool gridShows(const QList<WrittenFile> &files, const QString &shotName) const;
    // The written file whose strip a tile shows; null when none.
    static const WrittenFile *fileOfTile(const BlockStripCode &tile, const QList<WrittenFile> &files);
    // Opens the tree's root and picks the recorder; true once its row shows
    // picked.
    bool pickRecorderInTree() const;
    // The largest client window that is not among the known ones (a
    // window with native children shows them as windows of its own); an
    // empty rectangle while there is none.
    QRect largestNewWindow(const QStringList &known) const;
    // The player's slider: the middle of its handle, found by its white on
    // the groove ((-1, -1) when none shows); a drag of the handle to a
    // fraction of the groove.
    QPoint sliderHandle() const;
    bool dragSliderTo(double fraction) const;
    // Drags files from another program's window onto a point of the screen
    // with the X server's pointer; true once the drop there was accepted and
    // then landed came true (the source keeps serving the drop's data until
    // then, as a file manager does).
    bool dropFiles(const QStringList &files, const QPoint &target, const std::function<bool()> &landed) const;
    // A click on a player's button that changes its speed, done once the
    // speed label shows the change: the player took the click, and what it
    // plays from then on is at the new speed.
    bool clickSpeed(const QPoint &button) const
    {
        const QRect label = speedLabel.translated(m_player.topLeft());
        const QImage before = screen().copy(label);
        return click(m_player.topLeft() + button) && restPointer()
            && QTest::qWaitFor([&] { return screen().copy(label) != before; }, TestTimeScale::ms(30000));
    }
    // Single frame until the picture holds (a held picture and its handle
    // stand still).
    bool holdFrame() const;

    // What the player's picture shows.
    QImage playerPicture() const { return screen().copy(playerPictureArea.translated(m_player.topLeft())); }
    BlockStripCode playedStrip() const
    {
        BlockStripCode code;
        return BlockStripReader::read(playerPicture(), &code) ? code : BlockStripCode{-1, 0, 0, -1};
    }
    // Whether the player's picture stays as it is for a while.
    bool playerPictureHolds() const
    {
        const QImage before = playerPicture();
        QTest::qWait(1500);
        return playerPicture() == before;
    }

    // A channel record named as the client's tree names it, for the client's
    // own naming functions.
    ktChannelData *channel(qlonglong id);
    // A JPEG snapshot of a channel of a device, stamped at time, from origin
    // (a capture code of FileOrigin); its path, empty when it failed.
    QString writePicture(int device, qlonglong channelId, int channelNo, const QDateTime &time, int origin, int n);
    // A record of recordSeconds from the device's clock at time (taken as
    // UTC fields, as devices give it), with its cover beside it.
    QString writeRecord(int device, qlonglong channelId, int channelNo, const QDateTime &time);
    static QString homeFolder() { return QDir::homePath() + QStringLiteral("/Zelvo Pro"); }

    QTemporaryDir m_dir;
    PrivateXDisplay m_x;
    ClientDriver m_driver{m_x};
    ClientScreen m_screen{m_driver, m_x, m_dir.path()};
    DevsimProcess m_devsim;
    QProcess m_client;
    QJsonObject m_demo = DemoConfig::small(160, 160);
    int m_recorderIndex = -1;
    int m_dvrIndex = -1;
    QList<qlonglong> m_recorderChannels;
    qlonglong m_dvrChannel = 0;
    qlonglong m_cameraChannel = 0;
    QHash<qlonglong, ktChannelData *> m_channels;
    // Today's pictures of the recorder (the search's answer) and the other
    // written ones.
    QList<WrittenFile> m_recorderPictures;
    QList<WrittenFile> m_recorderRecords;
    QList<WrittenFile> m_dvrFiles;
    WrittenFile m_dvrRecord;
    QDateTime m_recordStart;
    // The grid's first tile and the player's window on the screen.
    QPoint m_grid;
    QRect m_player;
};

void tst_FileManagementClient::initTestCase()
{
    if (!ClientDriver::toolsAvailable())
        QSKIP("needs Xvfb and xdotool");
    if (QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty())
        QSKIP("needs ImageMagick's import");
    QVERIFY(m_dir.isValid());
    // The client's naming functions read the client's own settings.
    getCompanyName() = QStringLiteral("quillon");
    getAppBaseName() = QStringLiteral("Zelvo Pro");
    getSettingsAppName() = QStringLiteral("Zelvo Pro/zelvo pro");
    registerSqlCipherDriver();
    QVERIFY2(m_devsim.start(m_demo), qPrintable(m_devsim.errorText()));
    QString error;
    QVERIFY2(DemoConfig::installDevices(m_devsim, m_demo, m_dir.filePath(QStringLiteral("demo.json")), &error),
             qPrintable(error));
    m_recorderIndex = DemoConfig::deviceIndex(m_demo, recorderId);
    m_dvrIndex = DemoConfig::deviceIndex(m_demo, dvrId);
    const int cameraIndex = DemoConfig::deviceIndex(m_demo, cameraId);
    QVERIFY(m_recorderIndex >= 0 && m_dvrIndex >= 0 && cameraIndex >= 0);

    ClientDatabases databases;
    const QString deviceOf = QStringLiteral("SELECT ID FROM TDevice WHERE Port = ?");
    const qlonglong recorder = databases.number(QStringLiteral("base.db"), deviceOf, {m_devsim.devicePort(recorderId)});
    const qlonglong dvr = databases.number(QStringLiteral("base.db"), deviceOf, {m_devsim.devicePort(dvrId)});
    const qlonglong camera = databases.number(QStringLiteral("base.db"), deviceOf, {m_devsim.devicePort(cameraId)});
    QVERIFY(recorder > 0 && dvr > 0 && camera > 0);
    const QString channels = QStringLiteral("SELECT ID FROM TGroupChannel WHERE DeviceID = ? ORDER BY NO LIMIT ?");
    for (const QVariant &id : databases.column(QStringLiteral("base.db"), channels, {recorder, 3}))
        m_recorderChannels << id.toLongLong();
    m_dvrChannel = databases.number(QStringLiteral("base.db"), channels, {dvr, 1});
    m_cameraChannel = databases.number(QStringLiteral("base.db"), channels, {camera, 1});
    QCOMPARE(m_recorderChannels.size(), 3);
    QVERIFY(m_dvrChannel > 0 && m_cameraChannel > 0);

    // Today's pictures of the recorder: three of channel 1 and two of
    // channel 2 by hand, one alarm snapshot of channel 2.
    const QDateTime morning(QDate::currentDate(), QTime(8, 0, 0));
    const struct
    {
        int channelNo;
        int minute;
        int origin;
    } pictures[] = {{1, 1, FileOrigin::MainViewCapture}, {1, 2, FileOrigin::PlaybackCapture},
                    {1, 3, FileOrigin::MainViewCapture}, {2, 4, FileOrigin::MainViewCapture},
                    {2, 5, FileOrigin::LocalCapture},    {2, 6, FileOrigin::AlarmCapture}};
    int n = 0;
    for (const auto &picture : pictures) {
        const QString path = writePicture(m_recorderIndex, m_recorderChannels.at(picture.channelNo - 1), picture.channelNo,
                                          morning.addSecs(60 * picture.minute), picture.origin, n);
        QVERIFY(!path.isEmpty());
        m_recorderPictures.append(WrittenFile{path, BlockStripCode{m_recorderIndex, picture.channelNo, 0, n}});
        ++n;
    }
    // Left out by a search of the recorder's today: yesterday's picture of
    // channel 1, today's of the entrance camera.
    QVERIFY(!writePicture(m_recorderIndex, m_recorderChannels.at(0), 1, morning.addDays(-1), FileOrigin::MainViewCapture, n++)
                 .isEmpty());
    QVERIFY(!writePicture(cameraIndex, m_cameraChannel, 1, morning.addSecs(60 * 10), FileOrigin::MainViewCapture, n++)
                 .isEmpty());
    // The DVR's first channel: two pictures and a record, found again once
    // the DVR is deleted.
    for (int i = 0; i < 2; ++i) {
        const QString path = writePicture(m_dvrIndex, m_dvrChannel, 1, morning.addSecs(60 * (20 + i)),
                                          FileOrigin::MainViewCapture, n);
        QVERIFY(!path.isEmpty());
        m_dvrFiles.append(WrittenFile{path, BlockStripCode{m_dvrIndex, 1, 0, n++}});
    }

    // Records of the recorder's channels 1 and 3, from 09:00:00 and
    // 09:10:00 of the device's clock.
    m_recordStart = QDateTime(QDate::currentDate(), QTime(9, 0, 0), Qt::UTC);
    for (const int channelNo : {1, 3}) {
        const QString path = writeRecord(m_recorderIndex, m_recorderChannels.at(channelNo - 1), channelNo,
                                         m_recordStart.addSecs(channelNo == 1 ? 0 : 600));
        QVERIFY(!path.isEmpty());
        m_recorderRecords.append(WrittenFile{path, BlockStripCode{m_recorderIndex, channelNo, 0, 0}});
    }
    const QString dvrRecord = writeRecord(m_dvrIndex, m_dvrChannel, 1, m_recordStart.addSecs(1200));
    QVERIFY(!dvrRecord.isEmpty());
    m_dvrRecord = WrittenFile{dvrRecord, BlockStripCode{m_dvrIndex, 1, 0, 0}};

    QVERIFY(m_x.start(QSize(1920, 1080)));
    qputenv("DISPLAY", m_x.display().toLatin1());
    QVERIFY(startAndLogIn());
}

void tst_FileManagementClient::cleanupTestCase()
{
    ClientDriver::stop(m_client);
    m_x.stop();
    qDeleteAll(m_channels);
}

void tst_FileManagementClient::cleanup()
{
    m_screen.grabOnFailure();
}

bool tst_FileManagementClient::startAndLogIn()
{
    if (!m_driver.start(m_client, {QStringLiteral("scale:1")}))
        return false;
    if (!m_driver.typeRegistration(password) || !m_driver.typeLogin(password))
        return false;
    return QTest::qWaitFor([this] { return !m_driver.findWindow("1920x10").isEmpty(); }, TestTimeScale::ms(60000));
}

ktChannelData *tst_FileManagementClient::channel(qlonglong id)
{
    if (ktChannelData *known = m_channels.value(id))
        return known;
    auto *record = new ktChannelData;
    record->setId(qulonglong(id));
    record->setItemType(4);
    record->setName(ClientDatabases()
                        .column(QStringLiteral("base.db"), QStringLiteral("SELECT Name FROM TGroupChannel WHERE ID = ?"), {id})
                        .value(0)
                        .toString());
    m_channels.insert(id, record);
    return record;
}

QString tst_FileManagementClient::writePicture(int device, qlonglong channelId, int channelNo, const QDateTime &time,
                                               int origin, int n)
{
    const QString base = makeFileBaseName(time, channel(channelId), origin);
    if (base.isEmpty())
        return QString();
    const QString path = base + QStringLiteral(".jpg");
    return stripPicture(device, channelNo, n, pictureColour(n)).save(path, "JPG", 92) ? path : QString();
}

QString tst_FileManagementClient::writeRecord(int device, qlonglong channelId, int channelNo, const QDateTime &time)
{
    // Stamped with the local moment of the device's time fields, as the
    // client names a clip of that moment.
    const QDateTime stamp(time.date(), time.time());
    const QString path = makeRecordFilePath(stamp, channel(channelId), FileOrigin::MainViewRecord);
    if (path.isEmpty())
        return QString();
    std::vector<QImage> pictures;
    for (int frame = 0; frame < recordSeconds * 25; ++frame)
        pictures.push_back(stripPicture(device, channelNo, frame / 25, pictureColour(frame / 25)));
    const TestMediaStream stream =
        TestMediaStream::encode(devsim::CodecH264, pictures, time.toSecsSinceEpoch() * 1000000, 25);
    if (stream.frames.empty()
        || !TestMediaStream::writeRecordFile(path, stream.frames, pictureSize.width(), pictureSize.height()))
        return QString();
    if (!pictures.front().save(companionPicturePath(path, false), "PNG"))
        return QString();
    // The file search lists records of 20480 bytes and more only.
    return QFileInfo(path).size() >= 20480 ? path : QString();
}

bool tst_FileManagementClient::locateGrid(const QImage &image, const QList<WrittenFile> &files)
{
    const QRect area(220, 150, 800, 250);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            for (const WrittenFile &file : files) {
                const QColor picture = pictureColour(file.strip.second);
                if (qAbs(c.red() - picture.red()) < 12 && qAbs(c.green() - picture.green()) < 12
                    && qAbs(c.blue() - picture.blue()) < 12) {
                    m_grid = QPoint(x, y);
                    return true;
                }
            }
        }
    }
    return false;
}

QList<BlockStripCode> tst_FileManagementClient::shownTiles(const QImage &image) const
{
    QList<BlockStripCode> tiles;
    for (int i = 0; i < gridColumns * gridRows; ++i) {
        BlockStripCode code;
        if (!BlockStripReader::read(image.copy(tileRect(i)), &code))
            break;
        tiles.append(code);
    }
    return tiles;
}

QList<BlockStripCode> tst_FileManagementClient::sorted(QList<BlockStripCode> codes)
{
    std::sort(codes.begin(), codes.end(), [](const BlockStripCode &a, const BlockStripCode &b) {
        return std::make_tuple(a.device, a.channel, a.second) < std::make_tuple(b.device, b.channel, b.second);
    });
    return codes;
}

QList<BlockStripCode> tst_FileManagementClient::stripsOf(const QList<WrittenFile> &files)
{
    QList<BlockStripCode> codes;
    for (const WrittenFile &file : files)
        codes.append(file.strip);
    return sorted(codes);
}

bool tst_FileManagementClient::gridShows(const QList<WrittenFile> &files, const QString &shotName) const
{
    const QList<BlockStripCode> expected = stripsOf(files);
    (void)QTest::qWaitFor([&] { return sorted(shownTiles(screen())) == expected; }, TestTimeScale::ms(30000));
    return sorted(shownTiles(screen(shotName))) == expected;
}

const WrittenFile *tst_FileManagementClient::fileOfTile(const BlockStripCode &tile, const QList<WrittenFile> &files)
{
    for (const WrittenFile &file : files) {
        if (file.strip == tile)
            return &file;
    }
    return nullptr;
}

// Page 4 from the home page, the recorder picked in its tree: today's search
// of every category shows the recorder's six pictures of the day (by hand,
// from playback and local playback, and the alarm snapshot), not yesterday's
// nor the entrance camera's. A tile under the pointer shows its tool tip.
void tst_FileManagementClient::pictureSearchShowsTodaysTiles()
{
    QVERIFY(click(homeTab) && click(fileTile) && restPointer());
    QVERIFY(pickRecorderInTree());
    QVERIFY(click(searchButton) && restPointer());
    WAIT_VERIFY(locateGrid(screen(), m_recorderPictures), 30000);
    QVERIFY(gridShows(m_recorderPictures, QStringLiteral("filemanagement-a-pictures")));

    const QStringList before = m_driver.clientWindows();
    QVERIFY(m_screen.moveTo(tileRect(1).center()));
    QString tip;
    WAIT_VERIFY(!(tip = m_screen.newWindow(before)).isEmpty(), 30000);
    screen(QStringLiteral("filemanagement-b-tooltip"));
    // Five lines: type, time, folder, name, sharding.
    QVERIFY(m_screen.windowRect(tip).height() >= 5 * 12);
    QVERIFY(restPointer());
    QVERIFY(m_driver.waitGone(tip));
}

// A double click on a tile opens the picture window, which shows that
// picture.
void tst_FileManagementClient::doubleClickOpensThePictureWindow()
{
    // The tool tip just closed: a busy client may repaint the tiles under it
    // a moment later.
    QList<BlockStripCode> tiles;
    WAIT_VERIFY((tiles = shownTiles(screen())).size() >= 3, 30000);
    const QStringList before = m_driver.clientWindows();
    QVERIFY(m_screen.doubleClick(tileRect(2).center()) && restPointer());
    QString window;
    WAIT_VERIFY(!(window = m_screen.newWindow(before)).isEmpty(), 30000);
    const QRect shape = m_screen.windowRect(window);
    QVERIFY2(shape.width() >= 800 && shape.height() >= 600,
             qPrintable(QStringLiteral("%1x%2").arg(shape.width()).arg(shape.height())));
    const auto shown = [&] {
        BlockStripCode code;
        const QImage picture = screen().copy(pictureWindowPicture.translated(shape.topLeft()));
        return BlockStripReader::read(picture, &code) ? code : BlockStripCode();
    };
    WAIT_COMPARE(shown(), tiles.at(2), 30000);
    screen(QStringLiteral("filemanagement-c-picture-window"));
    QVERIFY(m_driver.key(QStringLiteral("Escape")));
    QVERIFY(m_driver.waitGone(window));
}

// Two tiles selected with Ctrl and deleted: both files are gone from the
// disk, the grid shows the other four, and the notice tells of a success.
void tst_FileManagementClient::deletingTwoRemovesTheirFilesAndTiles()
{
    QList<BlockStripCode> tiles;
    WAIT_COMPARE((tiles = shownTiles(screen())).size(), m_recorderPictures.size(), 30000);
    QList<WrittenFile> deleted;
    QList<WrittenFile> kept = m_recorderPictures;
    for (const int tile : {0, 3}) {
        const WrittenFile *file = fileOfTile(tiles.at(tile), m_recorderPictures);
        QVERIFY(file);
        deleted.append(*file);
        kept.removeOne(*file);
    }
    QVERIFY(noticesGone());
    QVERIFY(click(tileRect(0).center()) && ctrlClick(tileRect(3).center()));
    QVERIFY(click(deleteButton) && restPointer());
    QVERIFY(noticeShownWith(true, [&] {
        return !QFileInfo::exists(deleted.at(0).path) && !QFileInfo::exists(deleted.at(1).path);
    }));
    QVERIFY(gridShows(kept, QStringLiteral("filemanagement-d-deleted")));
    for (const WrittenFile &file : kept)
        QVERIFY(QFileInfo::exists(file.path));
    m_recorderPictures = kept;
}

// Two tiles saved as: the folder dialog takes a folder of the test, which
// then holds copies of both files under their own names; the notice tells of
// a success. Saved there again, both copies fail, since a copy never
// overwrites: the files there stay as they are and the notice tells of the
// failures.
void tst_FileManagementClient::saveAsCopiesIntoAFolder()
{
    const QList<BlockStripCode> tiles = shownTiles(screen());
    QVERIFY(tiles.size() >= 2);
    const WrittenFile *first = fileOfTile(tiles.at(0), m_recorderPictures);
    const WrittenFile *second = fileOfTile(tiles.at(1), m_recorderPictures);
    QVERIFY(first && second);
    const QString target = m_dir.filePath(QStringLiteral("saved"));
    QVERIFY(QDir().mkpath(target));
    QString dialog;
    QVERIFY(!(dialog = saveTilesInto(0, 1, target)).isEmpty());
    const auto copyOf = [&](const WrittenFile &file) { return target + QLatin1Char('/') + QFileInfo(file.path).fileName(); };
    const auto copied = [&](const WrittenFile &file) {
        const QFileInfo copy(copyOf(file));
        return copy.exists() && copy.size() == QFileInfo(file.path).size();
    };
    QVERIFY(noticeShownWith(true, [&] { return windowGone(dialog) && copied(*first) && copied(*second); }));
    QCOMPARE(QDir(target).entryList(QDir::Files).size(), 2);
    screen(QStringLiteral("filemanagement-e-saved"));

    QFile changed(copyOf(*first));
    QVERIFY(changed.open(QIODevice::WriteOnly | QIODevice::Truncate) && changed.write("kept") == 4);
    changed.close();
    QVERIFY(!(dialog = saveTilesInto(0, 1, target)).isEmpty());
    QVERIFY(noticeShownWith(false, [&] { return windowGone(dialog); }));
    screen(QStringLiteral("filemanagement-e-saved-again"));
    QVERIFY(changed.open(QIODevice::ReadOnly));
    QCOMPARE(changed.readAll(), QByteArray("kept"));
    QVERIFY(copied(*second));
    QCOMPARE(QDir(target).entryList(QDir::Files).size(), 2);
}

// The video tab's search of the recorder finds its two records, each tile
// the record's cover; a double click plays the first channel's record in
// the player window.
void tst_FileManagementClient::videoTabFindsTheRecordsAndOnePlays()
{
    QVERIFY(click(videoTab()) && restPointer());
    QVERIFY(click(searchButton) && restPointer());
    QVERIFY(gridShows(m_recorderRecords, QStringLiteral("filemanagement-f-records")));
    const int first = shownTiles(screen()).indexOf(m_recorderRecords.at(0).strip);
    QVERIFY(first >= 0);
    const QStringList before = m_driver.clientWindows();
    QVERIFY(m_screen.doubleClick(tileRect(first).center()) && restPointer());
    WAIT_VERIFY((m_player = largestNewWindow(before)).width() >= 704, 30000);
    QVERIFY2(m_player.height() >= 470, qPrintable(QStringLiteral("%1x%2").arg(m_player.width()).arg(m_player.height())));
    WAIT_VERIFY(playedStrip().device == m_recorderIndex && playedStrip().channel == 1, 30000);
    screen(QStringLiteral("filemanagement-g-player"));
}

// Held by a single frame (the handle stands still under the pointer), the
// slider dragged to four fifths shows the file's sixteenth second or so;
// dragged back to its start, the first ones.
void tst_FileManagementClient::sliderMovesThePlayedSecond()
{
    QVERIFY(holdFrame());
    QVERIFY(dragSliderTo(0.8));
    WAIT_VERIFY(playedStrip().second >= 15 && playedStrip().second <= 18, 30000);
    QVERIFY(dragSliderTo(0));
    WAIT_VERIFY(playedStrip().second >= 0 && playedStrip().second <= 2, 30000);
    QCOMPARE(playedStrip().channel, 1);
}

// Single frame steps the held picture one frame a click; play runs on; at
// 1/16 the second hardly moves; at four times the speed the played second
// runs ahead of the clock until the file's end stops the player, which
// starts nothing else.
void tst_FileManagementClient::singleFrameSpeedsAndTheFilesEnd()
{
    const QPoint at = m_player.topLeft();
    WAIT_VERIFY(playerPictureHolds(), 30000);
    const QImage held = playerPicture();
    QVERIFY(click(at + singleFrameButton) && restPointer());
    WAIT_VERIFY(playerPicture() != held, 30000);
    WAIT_VERIFY(playerPictureHolds(), 30000);

    QVERIFY(click(at + playButton) && restPointer());
    const int normalFrom = playedStrip().second;
    WAIT_VERIFY(playedStrip().second > normalFrom, 30000);
    // Half, a quarter, an eighth, a sixteenth.
    for (int step = 0; step < 4; ++step)
        QVERIFY(clickSpeed(slowButton));
    const int slowFrom = playedStrip().second;
    QVERIFY(slowFrom >= 0);
    // Waiting longer only makes the check stricter.
    QTest::qWait(3000);
    QVERIFY2(playedStrip().second - slowFrom <= 1,
             qPrintable(QStringLiteral("%1 -> %2").arg(slowFrom).arg(playedStrip().second)));

    // From near the file's start, so that however long the steps to four
    // times the speed take, the rest of the file leaves room to run ahead.
    QVERIFY(holdFrame() && dragSliderTo(0));
    WAIT_VERIFY(playedStrip().second >= 0 && playedStrip().second <= 2, 30000);
    QVERIFY(clickSpeed(playButton) && clickSpeed(fastButton) && clickSpeed(fastButton));
    QElapsedTimer fast;
    fast.start();
    const int fastFrom = playedStrip().second;
    QVERIFY(fastFrom >= 0 && fastFrom < 10);
    WAIT_VERIFY(playedStrip().second - fastFrom >= 2 * (fast.elapsed() / 1000 + 1), 30000);
    WAIT_VERIFY(playedStrip().device < 0, 30000);
    screen(QStringLiteral("filemanagement-h-ended"));
    QVERIFY(playerPictureHolds());
    QCOMPARE(playedStrip().device, -1);
}

// Played again and held, the snapshot is a picture of the held frame named
// after the played moment in that day's manual captures.
void tst_FileManagementClient::snapshotLandsInTheDaysCaptures()
{
    const QPoint at = m_player.topLeft();
    QVERIFY(click(at + playButton) && restPointer());
    WAIT_VERIFY(playedStrip().second >= 3, 30000);
    QVERIFY(holdFrame());
    const BlockStripCode held = playedStrip();
    const QString day = m_recordStart.date().toString(QStringLiteral("yyyyMMdd"));
    const QDir captures(homeFolder() + QStringLiteral("/picture/Manual Capture/") + day);
    const QStringList named{QStringLiteral("??????????????.png")};
    QVERIFY(captures.entryList(named, QDir::Files).isEmpty());
    QVERIFY(click(at + captureButton) && restPointer());
    QStringList added;
    WAIT_COMPARE((added = captures.entryList(named, QDir::Files)).size(), 1, 30000);
    const QDateTime stamp = QDateTime::fromString(added.first().left(14), QStringLiteral("yyyyMMddhhmmss"));
    QVERIFY2(stamp.isValid(), qPrintable(added.first()));
    const qint64 second = QDateTime(m_recordStart.date(), m_recordStart.time()).secsTo(stamp);
    QImage picture;
    WAIT_VERIFY(picture.load(captures.filePath(added.first())), 30000);
    BlockStripCode code;
    QVERIFY(BlockStripReader::read(picture, &code));
    QCOMPARE(code.device, m_recorderIndex);
    QCOMPARE(code.channel, 1);
    QVERIFY2(qAbs(code.second - held.second) <= 1 && qAbs(second - code.second) <= 1,
             qPrintable(QStringLiteral("held %1, picture %2, name %3").arg(held.second).arg(code.second).arg(second)));
    // Named after no channel, a search of deleted channels would list it.
    QVERIFY(QFile::remove(captures.filePath(added.first())));
    QVERIFY(click(at + stopButton) && restPointer());
    WAIT_VERIFY(playedStrip().device < 0, 30000);
}

// Dragged from another program onto the stopped player's picture: files
// that cannot play (a folder named as a record, which cannot be read, and
// random bytes named ".mp4" and ".avi") are refused with a notice and leave
// the picture empty; then a picture and the DVR's record: the record, the
// first file of a record's kind, is added and, nothing playing, plays at
// once.
void tst_FileManagementClient::fileDroppedOnThePictureIsAddedAndPlays()
{
    const QPoint picture = playerPictureArea.translated(m_player.topLeft()).center();
    const QString unreadable = m_dir.filePath(QStringLiteral("broken/folder.rf"));
    QVERIFY(QDir().mkpath(unreadable));
    QByteArray noise(40960, Qt::Uninitialized);
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char(QRandomGenerator::global()->generate());
    for (const QString &name : {QStringLiteral("noise.mp4"), QStringLiteral("noise.avi")}) {
        QFile file(m_dir.filePath(QStringLiteral("broken/") + name));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(noise) == noise.size());
    }
    for (const QString &broken : {unreadable, m_dir.filePath(QStringLiteral("broken/noise.mp4")),
                                  m_dir.filePath(QStringLiteral("broken/noise.avi"))}) {
        QVERIFY(noticesGone());
        QVERIFY2(dropFiles({broken}, picture, [this] { return !m_driver.findWindow(noticeWindow).isEmpty(); }),
                 qPrintable(broken));
        QVERIFY(restPointer());
        QCOMPARE(playedStrip().device, -1);
    }
    QVERIFY(dropFiles({m_dvrFiles.at(0).path, m_dvrRecord.path}, picture,
                      [this] { return playedStrip().device == m_dvrIndex && playedStrip().channel == 1; }));
    QVERIFY(restPointer());
    screen(QStringLiteral("filemanagement-i-dropped"));
    QVERIFY(click(m_player.topLeft() + stopButton) && restPointer());
    WAIT_VERIFY(playedStrip().device < 0, 30000);
    const QString player =
        m_driver.findWindow(QStringLiteral("%1x%2").arg(m_player.width()).arg(m_player.height()).toLatin1());
    QVERIFY(!player.isEmpty());
    QVERIFY(click(m_player.topLeft() + playerClose) && m_driver.waitGone(player) && restPointer());
}

// The DVR deleted in device management: a search of deleted channels finds
// its pictures on the picture tab and its record on the video tab, and
// nothing of the devices still there. Meanwhile the tree takes no pick; it
// does again once current channels are chosen.
void tst_FileManagementClient::deletedDevicesFilesAreFound()
{
    QVERIFY(click(homeTab) && click(DeviceManagementPage::tile) && restPointer());
    WAIT_COMPARE(textBands(screen(), DeviceManagementPage::deviceNames, 150, 4).size(), 4, 30000);
    QVERIFY(DeviceManagementPage::deleteRow(m_driver, m_screen, 1) && restPointer());
    WAIT_COMPARE(textBands(screen(), DeviceManagementPage::deviceNames, 150, 4).size(), 3, 30000);
    // Device management took the first tab after home; the page is next.
    QVERIFY(click(secondPageTab) && restPointer());
    for (const bool pictures : {true, false}) {
        QVERIFY(click(pictures ? pictureTab() : videoTab()) && click(searchInCombo())
                && m_driver.key(QStringLiteral("Down")) && m_driver.key(QStringLiteral("Return")) && restPointer());
        const QRect labels = pickLabelsFromGrid.translated(m_grid);
        const QImage picked = screen().copy(labels);
        QVERIFY(click(treeEntranceCamera) && restPointer());
        // Waiting longer only makes the check stricter.
        QTest::qWait(1000);
        QVERIFY(screen().copy(labels) == picked);
        QVERIFY(click(searchButton) && restPointer());
        QVERIFY(gridShows(pictures ? m_dvrFiles : QList<WrittenFile>{m_dvrRecord},
                          QStringLiteral("filemanagement-j-deleted-%1").arg(pictures ? 1 : 2)));
    }
    // Back to current channels, the tree takes a pick again.
    const QRect labels = pickLabelsFromGrid.translated(m_grid);
    const QImage picked = screen().copy(labels);
    QVERIFY(click(searchInCombo()) && m_driver.key(QStringLiteral("Up")) && m_driver.key(QStringLiteral("Return"))
            && restPointer());
    QVERIFY(click(treeEntranceCamera) && restPointer());
    WAIT_VERIFY(screen().copy(labels) != picked, 30000);
}

bool tst_FileManagementClient::pickRecorderInTree() const
{
    // The tree opens its rows with an animation: the root and four devices
    // show before a row is picked.
    const auto untilShown = [this](const QPoint &at, const std::function<bool()> &shown) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (!click(at) || !restPointer())
                return false;
            if (QTest::qWaitFor(shown, TestTimeScale::ms(5000)))
                return true;
        }
        return false;
    };
    return untilShown(treeRootArrow, [this] { return textBands(screen(), treeArea, 150, 3).size() == 5; })
        && untilShown(treeRecorder, [this] {
               const QColor row = screen().pixelColor(treeRecorder.x() + 30, treeRecorder.y());
               return qAbs(row.red() - 42) < 12 && qAbs(row.green() - 110) < 12 && qAbs(row.blue() - 77) < 12;
           });
}

QRect tst_FileManagementClient::largestNewWindow(const QStringList &known) const
{
    QRect largest;
    for (const QString &id : m_driver.clientWindows()) {
        const QRect shape = known.contains(id) ? QRect() : m_screen.windowRect(id);
        if (shape.width() * shape.height() > largest.width() * largest.height())
            largest = shape;
    }
    return largest;
}

QPoint tst_FileManagementClient::sliderHandle() const
{
    const QImage image = screen();
    const int y = m_player.top() + sliderY;
    int from = -1;
    int to = -1;
    for (int x = m_player.left() + sliderLeft; x <= m_player.left() + sliderRight; ++x) {
        if (qGray(image.pixel(x, y)) >= 245) {
            from = from < 0 ? x : from;
            to = x;
        }
    }
    return from < 0 ? QPoint(-1, -1) : QPoint((from + to) / 2, y);
}

bool tst_FileManagementClient::dragSliderTo(double fraction) const
{
    const QPoint handle = sliderHandle();
    const QPoint target(m_player.left() + sliderLeft + int((sliderRight - sliderLeft) * fraction), handle.y());
    return handle.x() >= 0 && m_screen.drag(handle, target) && restPointer();
}

bool tst_FileManagementClient::dropFiles(const QStringList &files, const QPoint &target,
                                         const std::function<bool()> &landed) const
{
    // The source's window lies below the tree, clear of the player.
    const QRect place(20, 900, 100, 60);
    QProcess source;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    source.setProcessEnvironment(environment);
    source.start(DemoConfig::binFile(QStringLiteral("tests/zelvo_test_dragsource")),
                 QStringList{QStringLiteral("%1,%2,%3,%4")
                                 .arg(place.x())
                                 .arg(place.y())
                                 .arg(place.width())
                                 .arg(place.height())}
                     + files);
    QByteArray said;
    const auto heard = [&](const QByteArray &line) {
        return QTest::qWaitFor(
            [&] {
                said += source.readAllStandardOutput();
                return said.contains(line + '\n');
            },
            TestTimeScale::ms(30000));
    };
    XTestPointer pointer;
    bool dropped = source.waitForStarted(TestTimeScale::ms(30000)) && heard("ready") && pointer.isValid();
    if (dropped) {
        // Pressed, moved past the drag distance, then on to the target in
        // steps as a hand moves; let go once the target takes the drag.
        const QPoint from = place.center();
        pointer.moveTo(from);
        pointer.button(true);
        for (int step = 1; step <= 12; ++step) {
            pointer.moveTo(from + (target - from) * step / 12);
            QTest::qWait(50);
        }
        dropped = heard("action 1");
        pointer.button(false);
        // What the drop brings may be a notice, which closes itself a few
        // seconds later: looked for from the release on, not only once the
        // source told of the drop.
        bool hasLanded = false;
        dropped = QTest::qWaitFor(
                      [&] {
                          said += source.readAllStandardOutput();
                          hasLanded = hasLanded || landed();
                          return hasLanded && said.contains("dropped 1\n");
                      },
                      TestTimeScale::ms(30000))
            && dropped;
    }
    source.terminate();
    if (!source.waitForFinished(TestTimeScale::ms(30000))) {
        source.kill();
        source.waitForFinished();
    }
    if (!dropped)
        qWarning() << "drag source:" << said << source.readAllStandardError();
    return dropped;
}

bool tst_FileManagementClient::holdFrame() const
{
    return click(m_player.topLeft() + singleFrameButton) && restPointer()
        && QTest::qWaitFor([this] { return playerPictureHolds(); }, TestTimeScale::ms(30000));
}

QTEST_GUILESS_MAIN(tst_FileManagementClient)
#include "tst_filemanagementclient.moc"
