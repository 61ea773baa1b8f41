// The record-file player over the maker's player defined in this executable:
// the play state table, play and pause, speeds and single frame, position and
// seeks, the engine's end of file, snapshots and failures to open; its file
// list with dialogs, drops, search and removal; digital zoom, its outline and
// cursor, and the fisheye view.
#include "comm/devopcode.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "localrecord/files/ktplayerlistitem.h"
#include "localrecord/files/widget_menu_openvideo.h"
#include "localrecord/files/widget_menu_openvideo_zoom.h"
#include "sdk/maker/base_instance.h"
#include "sdk/wrapper_api.h"
#include "storage/localconfig.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/video/ktfisheyemodewidget.h"
#include "widgets/video/widget_video.h"

#include "recordpagetestenv.h"
#include "tests/support/testmediastream.h"

#include <ktrecfile/streamfilerecorder.h>
#include <mediaframe.h>

#include <QDir>
#include <QFileDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest>

#include <memory>

namespace openvideotest {

// Every file of the fixture spans 2024-03-05 10:00:00 to 10:16:40 (1000 s).
const char beginText[] = "2024-03-05 10:00:00";
const char endText[] = "2024-03-05 10:16:40";

// Guards the call log, the results and the played time inside the fake player functions. A QMutex
// is not recursive, so code that holds it must not call note(), calls() or clearCalls(), which
// lock it themselves.
QMutex g_mutex;
// One line of text for each call the fakes log, in order. Its first word tells the kind ("open",
// "close", "op", "seek", "view", ...), and callsOf() picks entries by that beginning.
QStringList g_calls;
// Operation results other than 0 ("operation type" -> result).
QHash<QString, int> g_results;
// The position the fake player reports, as "yyyy-MM-dd hh:mm:ss". While it is empty,
// wrapperGetPlayedTimeText() answers -1. Tests set it directly, and a seek overwrites it.
QByteArray g_playedTime;
// Makes wrapperCapturePicture() answer -1, although it has still written its file.
bool g_captureFails = false;
// Makes wrapperGetFileTimeRange() fail even for a file that opens. That is how a test gets a
// playback that starts and then turns out to have no time range.
bool g_rangeFails = false;
// The draw callback and context of the last open.
WrapperDrawCallback g_drawCallback = nullptr;
// Tests call this to play the engine's part and report a status. Like the other two values, it is
// replaced by each successful open and not cleared by init(), so a test has to open one of our
// files before using it.
WrapperStatusCallback g_statusCallback = nullptr;
// The user pointer that came with the open request. It goes back unchanged as the last argument of
// both callbacks.
void *g_context = nullptr;

// Logs a call and passes the result through, so that a fake can log and answer in one expression.
// The default 0 means success. It takes the mutex, so the caller must not hold it.
int note(const QString &call, int result = 0)
{
    QMutexLocker lock(&g_mutex);
    g_calls << call;
    return result;
}

// Returns a copy taken under the lock, so callers can loop over it while further calls are being
// logged.
QStringList calls()
{
    QMutexLocker lock(&g_mutex);
    return g_calls;
}

// The calls that start with prefix, in order.
QStringList callsOf(const QString &prefix)
{
    // The match is on plain text, so the prefix "op" finds "open a.rf" as well as "op pause".
    // Tests that count operations therefore empty the log after the file has been opened.
    QStringList found;
    for (const QString &call : calls()) {
        if (call.startsWith(prefix))
            found << call;
    }
    return found;
}

// Empties the log alone; prepared results, the played time and the saved callbacks stay as they
// are.
void clearCalls()
{
    QMutexLocker lock(&g_mutex);
    g_calls.clear();
}

// What our player recognises: its own container's magic.
bool isOwnFile(const QString &path)
{
    // A file that is missing or unreadable gives false, and so does one shorter than 8 bytes,
    // because read() then returns fewer bytes than the magic has.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(8) == "ALKTFile";
}

// Three fixed decimals let the tests compare picture fractions as text without float noise: 209 of
// 700 pixels becomes "0.299".
QString fractionText(float left, float top, float right, float bottom)
{
    return QString::asprintf("%.3f %.3f %.3f %.3f", double(left), double(top), double(right), double(bottom));
}

// The playback handle that wrapperOpenLocalPlayback() gives out. It plays nothing: it logs what
// the window asks of it, refuses the operations listed in g_results, and takes a seek as the new
// position.
class FakePlayer : public base_instance
{
public:
    FakePlayer()
        : base_instance(nullptr, 0, "local")
    {
    }
    // Logged as "close", so a test can hold the number of closes against the number of opens.
    int32_t stop() override { return note(QStringLiteral("close")); }
    // Logs the operation even when it is going to be refused, then answers with the result stored
    // for its type, or 0 if there is none.
    int32_t setOperation(const char *json) override
    {
        const QString type =
            QJsonDocument::fromJson(json).object().value(QStringLiteral("operation type")).toString();
        // The lock covers both the log and the lookup in g_results. The entry is appended here
        // directly because note() would try to lock the same mutex again and hang.
        QMutexLocker lock(&g_mutex);
        g_calls << QStringLiteral("op ") + type;
        return g_results.value(type, 0);
    }
    // The engine plays on from the place sought.
    int32_t seekTime(const char *text) override
    {
        {
            // The inner block ends the lock before note() takes the mutex for itself.
            QMutexLocker lock(&g_mutex);
            g_playedTime = text;
        }
        return note(QStringLiteral("seek ") + QString::fromUtf8(text));
    }
};

} // namespace openvideotest

extern "C" {

// Answers an open request as the engine would: a handle for a file with our magic, null for
// anything else. The refusal comes before the log entry, so "open" in the log means a playback
// that really started.
void *wrapperOpenLocalPlayback(const LocalPlaybackRecord *record)
{
    using namespace openvideotest;
    const QString path =
        QJsonDocument::fromJson(record->request).object().value(QStringLiteral("file name")).toString();
    if (!isOwnFile(path))
        return nullptr;
    note(QStringLiteral("open ") + QFileInfo(path).fileName());
    // The callbacks and the context are kept for the tests, which call them in place of a running
    // engine.
    g_drawCallback = record->drawCallback;
    g_statusCallback = record->statusCallback;
    g_context = record->user;
    // The cast matters because the handle leaves as a void pointer. Code that turns it back into a
    // base_instance pointer needs the address of exactly that base, not of the derived object.
    return static_cast<base_instance *>(new FakePlayer);
}

// Writes the begin and end time as compact JSON into the caller's buffer. It answers -1 without
// touching the buffer when the range is set to fail, the file is not ours or the buffer is too
// small.
int32_t wrapperGetFileTimeRange(const char *path, char *out, int32_t size)
{
    using namespace openvideotest;
    if (g_rangeFails || !isOwnFile(QString::fromUtf8(path)))
        return -1;
    const QByteArray reply = QJsonDocument(QJsonObject{{QStringLiteral("begin time"), QLatin1String(beginText)},
                                                       {QStringLiteral("end time"), QLatin1String(endText)}})
                                 .toJson(QJsonDocument::Compact);
    // size() leaves out the closing zero that qstrcpy() writes, so a buffer of exactly that size
    // is one byte short and is refused.
    if (reply.size() >= size)
        return -1;
    qstrcpy(out, reply.constData());
    return 0;
}

int32_t wrapperGetPlayedTimeText(void *, char *buffer, int32_t size)
{
    QMutexLocker lock(&openvideotest::g_mutex);
    // A time text has 19 characters and needs a buffer of at least 20. With no played time set,
    // the call fails and the buffer keeps its content.
    if (buffer == nullptr || openvideotest::g_playedTime.isEmpty() || size <= openvideotest::g_playedTime.size())
        return -1;
    qstrcpy(buffer, openvideotest::g_playedTime.constData());
    return 0;
}

// The file is written before the result is chosen, so a failed capture leaves one behind, and the
// snapshot test can tell whether the player removes it.
int32_t wrapperCapturePicture(void *, const char *json)
{
    using namespace openvideotest;
    const QString path = QJsonDocument::fromJson(json).object().value(QStringLiteral("picture name")).toString();
    // A failing player may leave a partial file behind.
    QFile file(path);
    // Opening a file does not create folders. If the player has not made the target folder first,
    // no picture appears, although the call still reports success.
    if (file.open(QIODevice::WriteOnly))
        file.write("png");
    file.close();
    return note(QStringLiteral("capture"), g_captureFails ? -1 : 0);
}

int32_t wrapperOpenSound(void *) { return openvideotest::note(QStringLiteral("sound on")); }
int32_t wrapperCloseSound(void *) { return openvideotest::note(QStringLiteral("sound off")); }
int32_t wrapperSetPlayVolume(void *, int32_t volume)
{
    return openvideotest::note(QStringLiteral("volume %1").arg(volume));
}

// The right and bottom members are distances from the far edges. They are turned into positions
// here, so four zeros, the whole picture, are logged as "0.000 0.000 1.000 1.000".
int32_t wrapperSetViewArea(void *, const ViewArea *area)
{
    return openvideotest::note(QStringLiteral("view ")
                               + openvideotest::fractionText(area->left, area->top, 1.0f - area->rightMargin,
                                                             1.0f - area->bottomMargin));
}

// Answers success without a log entry, so setting the colour does not show up among the calls the
// tests compare.
int32_t wrapperSetColor(void *, WrapperDrawColor, const void *) { return 0; }

// The shape is read as four floats in the order left, top, right, bottom, and the value is logged
// behind them: an outline of the upper left quarter reads "draw 0.000 0.000 0.500 0.500 1".
int32_t wrapperDrawRect(void *, const void *shape, int32_t value)
{
    const auto *box = static_cast<const float *>(shape);
    return openvideotest::note(QStringLiteral("draw %1 %2")
                                   .arg(openvideotest::fractionText(box[0], box[1], box[2], box[3]))
                                   .arg(value));
}

int32_t wrapperSetFishMode(void *, int32_t mode)
{
    return openvideotest::note(QStringLiteral("fish mode %1").arg(mode));
}

// The JSON is logged untouched, so these entries start with "fish {". That sets them apart from
// the "fish mode" entries of the function above.
int32_t wrapperFishMouseControl(void *, const char *json)
{
    return openvideotest::note(QStringLiteral("fish ") + QString::fromUtf8(json));
}

} // extern "C"

// Qt Test runs each private slot as a test, apart from initTestCase(), init(), cleanup() and the
// slots ending in _data, which supply rows. Helpers must therefore stay out of the slots section.
class tst_WidgetMenuOpenVideo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Rules apart from the window.
    void speedTable_data();
    void speedTable();
    void nameTests_data();
    void nameTests();
    void droppedUrlsAreLocalFiles_data();
    void droppedUrlsAreLocalFiles();
    void zoomSteps_data();
    void zoomSteps();

    // Playback control.
    void playStateTable_data();
    void playStateTable();
    void openingAFile();
    void openFailures_data();
    void openFailures();
    void playButtonAfterASpeedResumesNormal();
    void refusedOperationsKeepTheState();
    void speedLimits_data();
    void speedLimits();
    void speedAfterSingleFrame_data();
    void speedAfterSingleFrame();
    void position_data();
    void position();
    void sliderSeeks_data();
    void sliderSeeks();
    void sliderMouseSeeks_data();
    void sliderMouseSeeks();
    void fileEndStopsAndStartsNothing();
    void vendorFilesPlayToTheEnd_data();
    void vendorFilesPlayToTheEnd();
    void snapshot_data();
    void snapshot();
    void soundFollowsTheVolumeControl();

    // The file list.
    void firstFilePlaysLaterOnesAreAppended();
    void samePathOnceCaseMatters();
    void dialogChoices();
    void fileDialogOpensAtTheVideoFolder();
    void drops_data();
    void drops();
    void searchRunsWhenItsTimerFires();
    void removingRows_data();
    void removingRows();
    void clearThenAddPlaysAgain();
    void closingEmptiesTheList();

    // Zoom and fisheye on the picture.
    void zoomOnThePicture();
    void zoomCursorIsOneOverride();
    void fisheyeMouse();
    void leavingFisheyeSends41();
    void zoomAndFisheyeStayExclusive_data();
    void zoomAndFisheyeStayExclusive();

private:
    // A file our player opens, in the test folder.
    QString ownFile(const QString &name);
    QString writeFile(const QString &name, const QByteArray &bytes);
    // A shown player with the given files added (the first plays).
    Widget_Menu_OpenVideo *makePlayer(const QStringList &files = {});
    SSToolButton *button(const char *name) const;
    QSlider *slider() const;
    QLabel *label(const char *name) const;
    QListWidget *list() const;
    void mouse(QEvent::Type type, const QPoint &at, Qt::MouseButton button = Qt::LeftButton);
    void drag(const QPoint &from, const QPoint &to);

    // One folder for the whole run, deleted with the test object. Files of earlier tests stay in
    // it, which is why the tests use their own names or subfolders.
    QTemporaryDir m_dir;
    // Members are destroyed in reverse order, so a player that is still alive goes before the
    // services and the folder.
    std::unique_ptr<Model_ServiceLocator> m_locator;
    std::unique_ptr<Widget_Menu_OpenVideo> m_player;
};

// Runs once before all tests. The services and settings are prepared here, before any player
// window is made.
void tst_WidgetMenuOpenVideo::initTestCase()
{
    QVERIFY(m_dir.isValid());
    deviceLoginMode = 0;
    RecordPageTestEnv::startServices(m_locator);
    // Pictures and videos are sent into the temporary folder, so a run neither writes to nor reads
    // from the user's own folders.
    getUserSettings()->setValue(QStringLiteral("file/picture"), m_dir.filePath(QStringLiteral("pictures")));
    getUserSettings()->setValue(QStringLiteral("file/video"), m_dir.filePath(QStringLiteral("videos")));
    LocalConfig::instance()->fisheyeEnabled = true;
    // Only the video folder is made in advance, since the file dialog has to open there. The
    // picture folder is left for the player to create.
    QDir().mkpath(m_dir.filePath(QStringLiteral("videos")));
}

// Runs before each test and each data row, so refused operations, a played time or a forced
// failure do not reach the next one.
void tst_WidgetMenuOpenVideo::init()
{
    using namespace openvideotest;
    RecordPageTestEnv::markNotice();
    // This has to come before the lock below, because clearCalls() takes the same mutex.
    clearCalls();
    QMutexLocker lock(&g_mutex);
    g_results.clear();
    g_playedTime.clear();
    g_captureFails = false;
    g_rangeFails = false;
}

// Runs after each test or row, also after a failed one. The window goes first, so that its own
// clean-up still happens before the cursor stack is emptied.
void tst_WidgetMenuOpenVideo::cleanup()
{
    m_player.reset();
    // Override cursors form a stack, and a failed cursor test may leave several entries, hence the
    // loop.
    while (QGuiApplication::overrideCursor() != nullptr)
        QGuiApplication::restoreOverrideCursor();
}

// Writes a file below the test folder and returns its full path, or an empty string if it could
// not be written completely. An existing file of that name is replaced.
QString tst_WidgetMenuOpenVideo::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(name);
    // The name may contain a subfolder, as in "list/a.rf". QFile does not create it, so it is made
    // first.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

// Eight bytes of magic and 32 zero bytes. Recognition goes by the magic alone, so the name may
// have any suffix, or even one the player must refuse.
QString tst_WidgetMenuOpenVideo::ownFile(const QString &name)
{
    return writeFile(name, QByteArray("ALKTFile") + QByteArray(32, '\0'));
}

// The window belongs to m_player; the returned pointer is valid until cleanup() or the next
// makePlayer(). Failures, results and the like that concern the opening must be set before the
// call, because adding the first file opens it at once.
Widget_Menu_OpenVideo *tst_WidgetMenuOpenVideo::makePlayer(const QStringList &files)
{
    m_player = std::make_unique<Widget_Menu_OpenVideo>();
    m_player->show();
    for (const QString &file : files)
        m_player->addFile(file);
    return m_player.get();
}

// Looks the button up by its name in the form instead of by object name, because the two can
// differ: the play button is "playBtn" in the form but its object name is "previewCtrBtn". The
// result is null if the control is not an SSToolButton.
SSToolButton *tst_WidgetMenuOpenVideo::button(const char *name) const
{
    return qobject_cast<SSToolButton *>(m_player->formControl(QLatin1String(name)));
}

QSlider *tst_WidgetMenuOpenVideo::slider() const
{
    return m_player->findChild<QSlider *>(QStringLiteral("videoSlider"));
}

QLabel *tst_WidgetMenuOpenVideo::label(const char *name) const
{
    return m_player->findChild<QLabel *>(QLatin1String(name));
}

QListWidget *tst_WidgetMenuOpenVideo::list() const
{
    return m_player->findChild<QListWidget *>(QStringLiteral("listWidget"));
}

// Sends the event straight to the video surface, so it has been handled when this returns and
// needs neither an exposed window nor the event loop.
void tst_WidgetMenuOpenVideo::mouse(QEvent::Type type, const QPoint &at, Qt::MouseButton button)
{
    QWidget *surface = m_player->videoSurface();
    // The buttons argument is the state after the event, so it is empty on release, while press
    // and move report the button as held.
    QMouseEvent event(type, at, surface->mapToGlobal(at), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
    QApplication::sendEvent(surface, &event);
}

void tst_WidgetMenuOpenVideo::drag(const QPoint &from, const QPoint &to)
{
    mouse(QEvent::MouseButtonPress, from);
    mouse(QEvent::MouseMove, to);
    mouse(QEvent::MouseButtonRelease, to);
}

// --- rules apart from the window ---------------------------------------------

void tst_WidgetMenuOpenVideo::speedTable_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("operation");
    QTest::newRow("slowest") << 1 << "1/16" << "16 times slower";
    QTest::newRow("half") << 4 << "1/2" << "2 times slower";
    QTest::newRow("normal has no label") << 5 << "" << "normal";
    QTest::newRow("double") << 6 << "x2" << "2 times faster";
    QTest::newRow("fastest") << 9 << "x16" << "16 times faster";
    QTest::newRow("0 counts as normal") << 0 << "" << "normal";
    QTest::newRow("10 counts as normal") << 10 << "" << "normal";
}

// Index 5 is normal speed and each step away from it doubles or halves: 6 is x2, 9 is x16, 4 is
// 1/2 and 1 is 1/16. Indexes outside 1 to 9 must read as normal and not run past the table.
void tst_WidgetMenuOpenVideo::speedTable()
{
    QFETCH(int, index);
    QFETCH(QString, label);
    QFETCH(QString, operation);
    QCOMPARE(Widget_Menu_OpenVideo::speedLabelText(index), label);
    QCOMPARE(Widget_Menu_OpenVideo::speedOperationText(index), operation);
}

// The two name tests differ on purpose. The dialog test accepts a known suffix anywhere in the
// path, the drop test only at its end, so "clip.mp4.bak" passes the first and fails the second.
// Both heed case.
void tst_WidgetMenuOpenVideo::nameTests_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("dialog");
    QTest::addColumn<bool>("drop");
    QTest::newRow("record file") << "/v/1_Gate_20240305100000.rf" << true << true;
    QTest::newRow("clip") << "/v/clip.mp4" << true << true;
    QTest::newRow("avi and lf") << "/v/clip.avi" << true << true;
    QTest::newRow("upper case is no record") << "/v/CLIP.MP4" << false << false;
    QTest::newRow("a backup passes the dialogs only") << "clip.mp4.bak" << true << false;
    QTest::newRow("a record folder's text file, dialogs only") << "/v/old.rf/notes.txt" << true << false;
    QTest::newRow("picture") << "/v/snap.png" << false << false;
    // The letters alone are not enough; without the dot the name is refused.
    QTest::newRow("no suffix") << "/v/mp4" << false << false;
}

void tst_WidgetMenuOpenVideo::nameTests()
{
    QFETCH(QString, name);
    QFETCH(bool, dialog);
    QFETCH(bool, drop);
    QCOMPARE(Widget_Menu_OpenVideo::passesDialogTest(name), dialog);
    QCOMPARE(Widget_Menu_OpenVideo::passesDropTest(name), drop);
}

void tst_WidgetMenuOpenVideo::droppedUrlsAreLocalFiles_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QString>("path");
    QTest::newRow("absolute path stays absolute") << QUrl(QStringLiteral("file:///home/op/a.rf")) << "/home/op/a.rf";
    QTest::newRow("escaped blank") << QUrl(QStringLiteral("file:///home/op/my%20clips/a.mp4"))
                                   << "/home/op/my clips/a.mp4";
    // fromLocalFile() escapes the percent sign, and the path must come back exactly as the file is
    // called. Decoding it twice would yield "100%.rf", another file.
    QTest::newRow("percent in the name") << QUrl::fromLocalFile(QStringLiteral("/v/100%25.rf")) << "/v/100%25.rf";
    // An address that is not local yields an empty path.
    QTest::newRow("not a local file") << QUrl(QStringLiteral("http://127.0.0.1/a.rf")) << "";
}

void tst_WidgetMenuOpenVideo::droppedUrlsAreLocalFiles()
{
    QFETCH(QUrl, url);
    QFETCH(QString, path);
    QCOMPARE(Widget_Menu_OpenVideo::droppedFilePath(url), path);
}

void tst_WidgetMenuOpenVideo::zoomSteps_data()
{
    // Steps on a 700 x 500 picture: "p x y" press, "m x y" move, "r" release.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QRect>("selection");
    QTest::addColumn<QRect>("view");
    QTest::addColumn<QString>("area");
    QTest::newRow("a drag selects, the release shows it")
        << QStringList{"p 70 40", "m 210 120"} << QRect(70, 40, 140, 80) << QRect() << "";
    // The selection is put in order whichever way the drag goes. QRect's right edge is left +
    // width - 1, so 70 + 140 - 1 = 209 and 209 / 700 = 0.299; likewise 40 + 80 - 1 = 119 and 119 /
    // 500 = 0.238.
    QTest::newRow("dragging up and left")
        << QStringList{"p 210 120", "m 70 40", "r"} << QRect() << QRect(70, 40, 140, 80)
        << "0.100 0.080 0.299 0.238";
    // Each of the two moves is 50 px along one axis but 3 px along the other. A drag starts only
    // when both distances are above 3 px, so neither move selects anything.
    QTest::newRow("3 px is no drag") << QStringList{"p 100 100", "m 103 150", "m 150 103"} << QRect() << QRect()
                                     << "";
    QTest::newRow("a short drag then release shows all")
        << QStringList{"p 70 40", "m 210 120", "r", "p 100 100", "m 103 103", "r"} << QRect() << QRect()
        << "0.000 0.000 1.000 1.000";
    // The last move is 2 px beyond the selection's corner, so the selection stays at 50 x 50.
    QTest::newRow("moves of 2 px or less are not followed")
        << QStringList{"p 100 100", "m 150 150", "m 152 152"} << QRect(100, 100, 50, 50) << QRect() << "";
    // The second drag is measured on the zoomed picture and scaled into the first view of 350 x
    // 250: x = 350 * 350 / 700 = 175 and y = 250 * 250 / 500 = 125, with the size halved in the
    // same way. The right edge is then 349 / 700 = 0.499.
    QTest::newRow("zooming into a zoomed view composes")
        << QStringList{"p 0 0", "m 350 250", "r", "p 350 250", "m 700 500", "r"} << QRect()
        << QRect(175, 125, 175, 125) << "0.250 0.250 0.499 0.498";
    // Within a view of 70 x 40, a drag of 60 x 60 comes to about 6 x 5 source pixels. That is
    // below 10, so the first view stays.
    QTest::newRow("a result under 10 px is refused")
        << QStringList{"p 0 0", "m 70 40", "r", "p 0 0", "m 60 60", "r"} << QRect() << QRect(0, 0, 70, 40)
        << "0.000 0.000 0.099 0.078";
    QTest::newRow("a click shows all again")
        << QStringList{"p 0 0", "m 350 200", "r", "p 5 5", "r"} << QRect() << QRect() << "0.000 0.000 1.000 1.000";
}

void tst_WidgetMenuOpenVideo::zoomSteps()
{
    QFETCH(QStringList, steps);
    QFETCH(QRect, selection);
    QFETCH(QRect, view);
    QFETCH(QString, area);
    Widget_Menu_OpenVideo_Zoom zoom;
    // The area after the last release that reported a changed view. It stays empty if none did,
    // and a release without a change leaves the earlier text.
    QString lastArea;
    for (const QString &step : qAsConst(steps)) {
        const QStringList parts = step.split(QLatin1Char(' '));
        // "p 70 40" splits into three parts and gives a point. "r" has one part and no point,
        // since a release uses the last position the zoom object knows.
        const QPoint at = parts.size() == 3 ? QPoint(parts[1].toInt(), parts[2].toInt()) : QPoint();
        if (parts[0] == QLatin1String("p"))
            zoom.press(at);
        else if (parts[0] == QLatin1String("m"))
            zoom.move(at);
        else if (zoom.release(700, 500) == Widget_Menu_OpenVideo_Zoom::ViewChanged) {
            const ViewArea shown = zoom.viewArea(700, 500);
            lastArea = openvideotest::fractionText(shown.left, shown.top, 1.0f - shown.rightMargin,
                                                   1.0f - shown.bottomMargin);
        }
    }
    // An empty rectangle may still have a position, and QRect compares all coordinates. Any empty
    // one is therefore replaced by QRect() before the comparison.
    QCOMPARE(zoom.selection().isEmpty() ? QRect() : zoom.selection(), selection);
    QCOMPARE(zoom.view().isEmpty() ? QRect() : zoom.view(), view);
    QCOMPARE(lastArea, area);
}

// --- playback control --------------------------------------------------------

void tst_WidgetMenuOpenVideo::playStateTable_data()
{
    // Controls: play, stop, the others (fast, slow, single frame, zoom,
    // snapshot, sound, slider, fisheye).
    QTest::addColumn<QStringList>("actions");
    // The states seen in these rows: 0 plays at normal speed, 1 is stopped, 2 is paused by the
    // play button, 3 is playback at another speed. Single frame also gives 3.
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("play");
    QTest::addColumn<bool>("stop");
    QTest::addColumn<bool>("others");
    QTest::addColumn<QString>("speedLabel");
    // The number of the expected tooltip in the language table: 178 while playing at normal speed,
    // 193 in all other rows.
    QTest::addColumn<int>("playTip");
    // The position slider also seeks a paused playback.
    QTest::addColumn<bool>("slider");
    QTest::newRow("stopped at start") << QStringList{} << 1 << false << false << false << "" << 193 << false;
    QTest::newRow("playing") << QStringList{"add"} << 0 << true << true << true << "" << 178 << true;
    QTest::newRow("paused by the play button")
        << QStringList{"add", "play"} << 2 << true << true << false << "" << 193 << true;
    QTest::newRow("faster") << QStringList{"add", "fast"} << 3 << true << true << true << "x2" << 193 << true;
    // The first "play" takes the fast playback back to normal speed, which empties the label; the
    // second one pauses. The row therefore ends in state 2 without a label.
    QTest::newRow("paused while faster keeps the label")
        << QStringList{"add", "fast", "play", "play"} << 2 << true << true << false << "" << 193 << true;
    // The pause slot is not the play button: it switches the other controls off but leaves state 3
    // and the speed label standing.
    QTest::newRow("faster then the pause slot")
        << QStringList{"add", "fast", "pause"} << 3 << true << true << false << "x2" << 193 << true;
    // Unlike at the start, the play button is on after a stop, because the list now holds a file
    // that can be played again.
    QTest::newRow("stopped again") << QStringList{"add", "fast", "stop"} << 1 << true << false << false << "" << 193
                                   << false;
}

void tst_WidgetMenuOpenVideo::playStateTable()
{
    QFETCH(QStringList, actions);
    QFETCH(int, state);
    QFETCH(bool, play);
    QFETCH(bool, stop);
    QFETCH(bool, others);
    QFETCH(QString, speedLabel);
    QFETCH(int, playTip);
    QFETCH(bool, slider);
    Widget_Menu_OpenVideo *player = makePlayer();
    // Each action other than "add" is the name of a slot and is called through the meta-object. A
    // misspelt or removed slot makes invokeMethod() return false and fails the row.
    for (const QString &action : qAsConst(actions)) {
        if (action == QLatin1String("add"))
            player->addFile(ownFile(QStringLiteral("state.rf")));
        else
            QVERIFY(QMetaObject::invokeMethod(player, action.toLatin1().constData()));
    }
    QCOMPARE(player->playState(), state);
    QCOMPARE(button("playBtn")->isEnabled(), play);
    QCOMPARE(button("stopBtn")->isEnabled(), stop);
    for (const char *name : {"fastBtn", "slowBtn", "single_stepBtn", "zoomBtn", "captureBtn", "soundBtn", "fishBtn"})
        QVERIFY2(button(name)->isEnabled() == others, name);
    // this-> is needed here because the fetched column of the same name hides the member function.
    QCOMPARE(this->slider()->isEnabled(), slider);
    QCOMPARE(label("Speed")->text(), speedLabel);
    QCOMPARE(button("playBtn")->toolTip(), LanguageTable::text(playTip));
    QCOMPARE(button("playBtn")->objectName(), QStringLiteral("previewCtrBtn"));
}

void tst_WidgetMenuOpenVideo::openingAFile()
{
    Widget_Menu_OpenVideo *player = makePlayer({ownFile(QStringLiteral("open.rf"))});
    QCOMPARE(openvideotest::callsOf(QStringLiteral("open")), QStringList{"open open.rf"});
    QVERIFY(player->playHandle() != nullptr);
    // Kind 0 is the maker's own container; the vendor files further down expect 1 and 2.
    QCOMPARE(player->fileKind(), 0);
    QCOMPARE(player->playState(), 0);
    QVERIFY(player->positionTimer()->isActive());
    QCOMPARE(player->positionTimer()->interval(), 1000);
    QVERIFY(player->videoSurface()->isRendering());
    QVERIFY(button("zoomBtn")->isVisibleTo(player));
    // The position of the file's first second.
    QCOMPARE(slider()->value(), 1);
    // The files span 1000 s, which is 16 minutes and 40 seconds. init() left the played time
    // empty, so the zero at the front is not a position reported by the engine.
    QCOMPARE(label("label")->text(), QStringLiteral("00:00:00/00:16:40"));
}

void tst_WidgetMenuOpenVideo::openFailures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("rangeFails");
    // The number of the text in the language table that must be shown to the user.
    QTest::addColumn<int>("notice");
    const QByteArray noise("\x13\x37\xca\xfe random bytes of no container");
    QTest::newRow("random bytes named .mp4") << "noise.mp4" << noise << false << 679;
    QTest::newRow("random bytes named .avi") << "noise.avi" << noise << false << 678;
    // Together with the row before, this shows that the choice of notice 678 does not depend on
    // the case of the suffix, unlike the name tests above.
    QTest::newRow("random bytes named .AVI") << "noise.AVI" << noise << false << 678;
    // Files that begin with a vendor's magic but hold no usable stream must end like any other
    // file that cannot be opened.
    QTest::newRow("Hikvision file") << "hik.mp4" << QByteArray("IMKH\x01\x02\x00\x00 rest") << false << 679;
    QTest::newRow("Dahua file") << "dh.mp4" << QByteArray("DHAV\x01\x02\x00\x00 rest") << false << 679;
    // The magic is right, so the engine opens the file and only the range query fails. This is the
    // row in which a started playback has to be closed again.
    QTest::newRow("no time range") << "norange.rf" << QByteArray("ALKTFile rest") << true << 679;
    // Empty bytes are a sign for the test to delete the file before it is added.
    QTest::newRow("unreadable file") << "gone.rf" << QByteArray() << false << 1230;
}

void tst_WidgetMenuOpenVideo::openFailures()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, rangeFails);
    QFETCH(int, notice);
    const QString path = writeFile(name, bytes);
    if (bytes.isEmpty())
        QVERIFY(QFile::remove(path));
    // Must be set before makePlayer(), which opens the file straight away.
    openvideotest::g_rangeFails = rangeFails;
    Widget_Menu_OpenVideo *player = makePlayer({path});
    QCOMPARE(RecordPageTestEnv::noticeText(), LanguageTable::text(notice));
    // Without this, a number missing from the table could let an empty notice pass as the expected
    // one.
    QVERIFY(!LanguageTable::text(notice).isEmpty());
    // Listed all the same, nothing open, the surface back to Qt painting.
    QCOMPARE(player->filePaths(), QStringList{path});
    QCOMPARE(player->playHandle(), nullptr);
    QCOMPARE(player->playState(), 1);
    QVERIFY(!player->videoSurface()->isRendering());
    QVERIFY(!player->positionTimer()->isActive());
    // A playback the engine opened without a time range is closed again.
    QCOMPARE(openvideotest::callsOf(QStringLiteral("close")).size(),
             openvideotest::callsOf(QStringLiteral("open")).size());
}

void tst_WidgetMenuOpenVideo::playButtonAfterASpeedResumesNormal()
{
    Widget_Menu_OpenVideo *player = makePlayer({ownFile(QStringLiteral("speed.rf"))});
    player->fast();
    player->fast();
    QCOMPARE(label("Speed")->text(), QStringLiteral("x4"));
    // The opening is dropped from the log here, since the prefix "op" used below would match
    // "open" as well.
    openvideotest::clearCalls();
    player->play();
    // The current speed once more, then normal.
    QCOMPARE(openvideotest::callsOf(QStringLiteral("op")), (QStringList{"op 4 times faster", "op normal"}));
    QCOMPARE(player->playState(), 0);
    QCOMPARE(player->speedIndex(), 5);
    QVERIFY(label("Speed")->text().isEmpty());

    // Pause and go on.
    openvideotest::clearCalls();
    // At normal speed the same button pauses, and pressed again it resumes; here each press sends
    // a single operation.
    player->play();
    player->play();
    QCOMPARE(openvideotest::callsOf(QStringLiteral("op")), (QStringList{"op pause", "op normal"}));
    QCOMPARE(player->playState(), 0);
}

void tst_WidgetMenuOpenVideo::refusedOperationsKeepTheState()
{
    Widget_Menu_OpenVideo *player = makePlayer({ownFile(QStringLiteral("refused.rf"))});
    // Set after the file has been opened, so only the presses below are refused. Operation types
    // not listed here still answer 0.
    openvideotest::g_results.insert(QStringLiteral("pause"), -1);
    openvideotest::g_results.insert(QStringLiteral("single frame"), -1);
    openvideotest::g_results.insert(QStringLiteral("2 times faster"), -1);
    player->play();
    QCOMPARE(player->playState(), 0);
    player->single_step();
    QCOMPARE(player->playState(), 0);
    // A refused speed keeps its index; the label already shows the refused one.
    player->fast();
    QCOMPARE(player->speedIndex(), 5);
    QCOMPARE(player->playState(), 0);
    QCOMPARE(label("Speed")->text(), QStringLiteral("x2"));
}

void tst_WidgetMenuOpenVideo::speedLimits_data()
{
    QTest::addColumn<bool>("faster");
    QTest::addColumn<QStringList>("operations");
    QTest::addColumn<QString>("limitLabel");
    QTest::newRow("16 times faster is the limit")
        << true << QStringList{"op 2 times faster", "op 4 times faster", "op 8 times faster", "op 16 times faster"}
        << "x16";
    QTest::newRow("16 times slower is the limit")
        << false << QStringList{"op 2 times slower", "op 4 times slower", "op 8 times slower", "op 16 times slower"}
        << "1/16";
}

void tst_WidgetMenuOpenVideo::speedLimits()
{
    QFETCH(bool, faster);
    QFETCH(QStringList, operations);
    QFETCH(QString, limitLabel);
    Widget_Menu_OpenVideo *player = makePlayer({ownFile(QStringLiteral("limits.rf"))});
    openvideotest::clearCalls();
    // Six presses, but from index 5 the limit is four steps away (5 to 9, or 5 to 1). The last two
    // must send nothing and change neither index nor label.
    for (int i = 0; i < 6; ++i)
        faster ? player->fast() : player->slow();
    QCOMPARE(openvideotest::callsOf(QStringLiteral("op")), operations);
    QCOMPARE(player->speedIndex(), faster ? 9 : 1);
    QCOMPARE(label("Speed")->text(), limitLabel);
    QCOMPARE(player->playState(), 3);
}

// Single frame resets the speed, so the next press starts from normal: after x8 (index 8),
// "faster" gives index 6 and not 9. Negative steps mean that many presses of "slower".
void tst_WidgetMenuOpenVideo::speedAfterSingleFrame_data()
{
    QTest::addColumn<int>("stepsBefore");
    QTest::addColumn<bool>("faster");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("operation");
    QTest::newRow("faster from x8") << 3 << true << 6 << "op 2 times faster";
    QTest::newRow("slower from x8") << 3 << false << 4 << "op 2 times slower";
    QTest::newRow("faster from 1/4") << -2 << true << 6 << "op 2 times faster";
    QTest::newRow("slower from 1/4") << -2 << false << 4 << "op 2 times slower";
}

void tst_WidgetMenuOpenVideo::speedAfterSingleFrame()
{
    QFETCH(int, stepsBefore);
    QFETCH(bool, faster);
    QFETCH(int, index);
    QFETCH(QString, operation);
    Widget_Menu_OpenVideo *player = makePlayer({ownFile(QStringLiteral("single.rf"))});
    for (int i = 0; i < qAbs(stepsBefore); ++i)
        stepsBefore > 0 ? player->fast() : player->slow();
    // The presses that led to the starting speed are not part of what is compared.
    openvideotest::clearCalls();
    player->single_step();
    QCOMPARE(label("Speed")->text(), LanguageTable::text(247));
    // The fisheye button goes off during single frame, although state 3 otherwise leaves it on.
    QVERIFY(!button("fishBtn")->isEnabled());
    QCOMPARE(player->playState(), 3);
    faster ? player->fast() : player->slow();
    QCOMPARE(openvideotest::callsOf(QStringLiteral("op")), (QStringList{"op single frame", operation}));
    QCOMPARE(player->speedIndex(), index);
}

void tst_WidgetMenuOpenVideo::position_data()
{
    QTest::addColumn<QByteArray>("played");
    QTest::addColumn<int>("slider");
    QTest::addColumn<QString>("label");
    // The files last 1000 s, so one slider step is one second: 10:08:20 is 8 * 60 + 20 = 500 s and
    // stands at 500. Second 0 is the exception and stands at 1, while the label still shows zero.
    QTest::newRow("second 0 stands at 1") << QByteArray("2024-03-05 10:00:00") << 1 << "00:00:00/00:16:40";
    QTest::newRow("half") << QByteArray("2024-03-05 10:08:20") << 500 << "00:08:20/00:16:40";
    QTest::newRow("truncated") << QByteArray("2024-03-05 10:00:01") << 1 << "00:00:01/00:16:40";
    QTest::newRow("end") << QByteArray("2024-03-05 10:16:40") << 1000 << "00:16:40/00:16:40";
}

void tst_WidgetMenuOpenVideo::position()
{
    QFETCH(QByteArray, played);
    QFETCH(int, slider);
    QFETCH(QString, label);
    Widget_Menu_OpenVideo *player = makePlayer({ownFile(QStringLiteral("position.rf"))});
    // Set after the opening, so the value shown can only come from the timer call that follows.
    openvideotest::g_playedTime = played;
    // Called directly, which spares the wait for the timer's interval of one second.
    player->OnTimer();
    QCOMPARE(this->slider()->value(), slider);
    QCOMPARE(this->label("label")->text(), label);
    QCOMPARE(player->lastPlayedText(), QString::fromLatin1(played));
}

void tst_WidgetMenuOpenVideo::sliderSeeks_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("seek");
    // The slider value v seeks to v + 1 seconds after the start: 999 gives second 1000, the end at
    // 10:16:40, 0 gives 10:00:01, and 499 gives second 500, which is 10:08:20.
    QTest::newRow("999 is the file's end") << 999 << "seek 2024-03-05 10:16:40";
    QTest::newRow("0 is the first second after the start") << 0 << "seek 2024-03-05 10:00:01";
    QTest::newRow("middle") << 499 << "seek 2024-03-05 10:08:20";
}

void tst_WidgetMenuOpenVideo::sliderSeeks()
{
    QFETCH(int, value);
    QFETCH(QString, seek);
    Widget_Menu_OpenVideo *player = makePlayer({ownFile(QStringLiteral("seek.rf"))});
    QSlider *bar = slider();
    // setSliderDown() sends the same signals as a real press and release, so the handlers of the
    // window run without any mouse events.
    bar->setSliderDown(true);
    // The position does not move the slider while it is held.
    QVERIFY(!player->positionTimer()->isActive());
    bar->setSliderPosition(value);
    // Emptied just before the release, so the seek found below is the one the release sends.
    openvideotest::clearCalls();
    bar->setSliderDown(false);
    QCOMPARE(openvideotest::callsOf(QStringLiteral("seek")), QStringList{seek});
    QVERIFY(player->positionTimer()->isActive());
}

namespace {

// Where the centre of the slider's handle stands when it shows value.
QPoint handleCentre(const QSlider *bar, int value)
{
    // QSlider's own function for filling this option is protected, so it is filled by hand. With
    // the wanted value put in, the style tells where the handle would stand without the slider
    // being moved.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_None;
    option.activeSubControls = QStyle::SC_None;
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = value;
    option.sliderValue = value;
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    // Follows QSlider's rule for a horizontal bar: the direction flips if either inverted
    // appearance or right-to-left layout is set, but not if both are.
    option.upsideDown = bar->invertedAppearance() != (option.direction == Qt::RightToLeft);
    option.state |= QStyle::State_Horizontal;
    return bar->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, bar).center();
}

// Two pixels of play allow for rounding between slider values and pixels. Only x counts, as the
// bar is horizontal.
bool handleUnder(const QSlider *bar, const QPoint &pointer)
{
    return qAbs(handleCentre(bar, bar->sliderPosition()).x() - pointer.x()) <= 2;
}

} // namespace

void tst_WidgetMenuOpenVideo::sliderMouseSeeks_data()
{
    // The pointer presses at press, passes through via and lets go at release
    // (slider values); the handle starts at 1, the file's first second.
    QTest::addColumn<bool>("paused");
    QTest::addColumn<int>("press");
    // -1 means there is no point on the way, and the test skips it.
    QTest::addColumn<int>("via");
    QTest::addColumn<int>("release");
    // Each gesture runs while playing and while paused, because seeking must work in both states
    // and change neither.
    for (const bool paused : {false, true}) {
        const char *state = paused ? "paused" : "playing";
        QTest::addRow("click on the groove, %s", state) << paused << 750 << -1 << 750;
        QTest::addRow("drag of the handle, %s", state) << paused << 1 << 400 << 750;
        // The pointer goes past the release point and comes back from 600 to 250, so a seek to the
        // farthest point instead of the last one would show.
        QTest::addRow("drag from the groove, %s", state) << paused << 300 << 600 << 250;
    }
}

void tst_WidgetMenuOpenVideo::sliderMouseSeeks()
{
    using namespace openvideotest;
    QFETCH(bool, paused);
    QFETCH(int, press);
    QFETCH(int, via);
    QFETCH(int, release);
    Widget_Menu_OpenVideo *player = makePlayer({ownFile(QStringLiteral("mouse.rf"))});
    player->resize(1148, 598);
    // The mouse events below go to the native window, which has to be on screen for them to find
    // the widget under the pointer.
    QVERIFY(QTest::qWaitForWindowExposed(player));
    QWindow *window = player->windowHandle();
    QVERIFY(window != nullptr);
    // With the start as played time, the handle stands at 1, where the rows that drag the handle
    // press it.
    g_playedTime = beginText;
    player->OnTimer();
    if (paused) {
        // Pressing play during playback pauses it.
        player->play();
        QCOMPARE(player->playState(), 2);
    }
    QSlider *bar = slider();
    QCOMPARE(bar->sliderPosition(), 1);
    QVERIFY(bar->isEnabled());
    // Drops the opening, and the pause if there was one, so that the final check for no operations
    // holds.
    clearCalls();

    // Turns a slider value into a point of the window: the centre the handle would have at that
    // value, mapped from the bar to the player.
    const auto at = [&](int value) { return bar->mapTo(player, handleCentre(bar, value)); };
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at(press));
    QVERIFY(bar->isSliderDown());
    QVERIFY(!player->positionTimer()->isActive());
    // A press on the groove has to bring the handle under the pointer at once, rather than move it
    // by a page step.
    QVERIFY(handleUnder(bar, handleCentre(bar, press)));
    for (const int value : {via, release}) {
        if (value < 0)
            continue;
        QTest::mouseMove(window, at(value));
        // The move may take effect only after the event loop has run, so the check is repeated
        // until it holds or times out.
        QTRY_VERIFY2(handleUnder(bar, handleCentre(bar, value)),
                     qPrintable(QStringLiteral("handle at %1, pointer at %2").arg(bar->sliderPosition()).arg(value)));
        // While the button is held nothing is sought; the one seek belongs to the release.
        QVERIFY(callsOf(QStringLiteral("seek")).isEmpty());
    }
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at(release));
    QVERIFY(!bar->isSliderDown());

    // One seek, to the second under the pointer (a pixel is under 2 s here).
    const QStringList seeks = callsOf(QStringLiteral("seek"));
    QCOMPARE(seeks.size(), 1);
    const QDateTime begin = QDateTime::fromString(QLatin1String(beginText), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // mid(5) cuts off "seek " and leaves the time text.
    const QDateTime sought =
        QDateTime::fromString(seeks.first().mid(5), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    QVERIFY2(sought.isValid(), qPrintable(seeks.first()));
    const qint64 elapsed = begin.secsTo(sought);
    // Three seconds of play cover the extra second the seek adds and the seconds that share one
    // pixel.
    QVERIFY2(qAbs(elapsed - release) <= 3, qPrintable(seeks.first()));

    // The played position the engine reports from then on is shown.
    QVERIFY(player->positionTimer()->isActive());
    // Built from the second really sought, not from the row's value: 751 s, for example, reads
    // "00:12:31/00:16:40".
    const QString shown = QTime(0, 0).addSecs(int(elapsed)).toString(QStringLiteral("hh:mm:ss"))
                          + QStringLiteral("/00:16:40");
    // The fake took the sought time as its played time, so the next tick of the position timer
    // shows it. The long limit leaves room for a slow machine.
    QTRY_COMPARE_WITH_TIMEOUT(label("label")->text(), shown, 10000);
    QCOMPARE(bar->value(), int(elapsed));
    QCOMPARE(player->playState(), paused ? 2 : 0);
    // A seek must not resume a paused playback or send any other operation.
    QCOMPARE(callsOf(QStringLiteral("op")), QStringList{});

    // Pictures of the window are saved only if this variable names a folder; a normal run skips
    // the block.
    const QString shots = qEnvironmentVariable("ZELVO_E2E_SHOTS");
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        // Makes the row's name usable as a file name: each run of characters outside a to z
        // becomes one dash, so "click on the groove, paused" turns into
        // "click-on-the-groove-paused".
        const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("[^a-z]+"), "-");
        QVERIFY(player->grab().save(QDir(shots).filePath(QStringLiteral("player-seek-%1.png").arg(name))));
    }
}

void tst_WidgetMenuOpenVideo::fileEndStopsAndStartsNothing()
{
    using namespace openvideotest;
    // The second file is there to show that the end of the first does not start it.
    Widget_Menu_OpenVideo *player =
        makePlayer({ownFile(QStringLiteral("end1.rf")), ownFile(QStringLiteral("end2.rf"))});
    // A speed other than normal makes the reset to index 5 visible at the end.
    player->fast();
    QVERIFY(g_statusCallback != nullptr);
    // Other statuses change nothing.
    g_statusCallback("{\"status\":\"normal frame\"}", g_context);
    // The player handles statuses as posted events. Delivering them now makes sure the status has
    // really been seen before the test checks that nothing changed.
    QCoreApplication::sendPostedEvents(player, DevOpCode::LocalPlayback);
    QCOMPARE(player->playState(), 3);

    g_statusCallback("{\"status\":\"file play end\"}", g_context);
    QTRY_COMPARE(player->playState(), 1);
    QCOMPARE(player->playHandle(), nullptr);
    QCOMPARE(slider()->value(), 0);
    QCOMPARE(label("label")->text(), LanguageTable::text(675));
    QCOMPARE(player->speedIndex(), 5);
    // Still the one open from the start, so end2.rf was not played.
    QCOMPARE(callsOf(QStringLiteral("open")), QStringList{"open end1.rf"});
    QCOMPARE(callsOf(QStringLiteral("close")).size(), 1);
    // Statuses of the closed playback are dropped.
    g_statusCallback("{\"status\":\"file play end\"}", g_context);
    // The context still names the same window, so the late status does arrive. A second "close"
    // would show that it was acted upon.
    QCoreApplication::sendPostedEvents(player, DevOpCode::LocalPlayback);
    QCOMPARE(callsOf(QStringLiteral("close")).size(), 1);
}

void tst_WidgetMenuOpenVideo::vendorFilesPlayToTheEnd_data()
{
    QTest::addColumn<QByteArray>("magic");
    QTest::addColumn<int>("kind");
    QTest::newRow("Hikvision") << QByteArray("IMKH") << 1;
    QTest::newRow("Dahua") << QByteArray("DHAV") << 2;
}

void tst_WidgetMenuOpenVideo::vendorFilesPlayToTheEnd()
{
    QFETCH(QByteArray, magic);
    QFETCH(int, kind);
    // Three seconds saved the way the vendor's adapter saves a stream; the
    // vendor's play library plays it, not the maker's player of this test.
    const std::vector<QImage> pictures = TestMediaStream::numberedPictures(75, QSize(160, 120));
    // 75 pictures at 25 a second make the three seconds that the time label has to show.
    const TestMediaStream stream =
        TestMediaStream::encode(devsim::CodecH264, pictures, 1709632800LL * 1000000, 25);
    QVERIFY(!stream.frames.empty());
    const QString path = m_dir.filePath(QStringLiteral("vendor_%1.mp4").arg(kind));
    ktrec::StreamFileRecorder recorder(magic.toStdString());
    QVERIFY(recorder.start(path.toStdString()));
    for (const std::string &frame : stream.frames)
        QVERIFY(recorder.take(frame.data(), frame.size()));
    // The recording must be stopped before the player gets the file, so that it reads a finished
    // one.
    QVERIFY(recorder.stop());

    Widget_Menu_OpenVideo *player = makePlayer({path});
    QCOMPARE(player->fileKind(), kind);
    QVERIFY(player->playHandle() != nullptr);
    QCOMPARE(player->playState(), 0);
    QVERIFY(player->videoSurface()->isRendering());
    // The fake logs only files with our magic, so an empty log shows that this playback came from
    // elsewhere.
    QVERIFY(openvideotest::callsOf(QStringLiteral("open")).isEmpty());
    // Three seconds long, as the file is.
    auto *timeLabel = player->findChild<QLabel *>(QStringLiteral("label"));
    QVERIFY(timeLabel != nullptr);
    QVERIFY2(timeLabel->text().endsWith(QStringLiteral("/00:00:03")), qPrintable(timeLabel->text()));
    const QString shots = qEnvironmentVariable("ZELVO_E2E_SHOTS");
    if (!shots.isEmpty()) {
        // The player with the file's picture in it, once one is painted.
        QDir().mkpath(shots);
        // Samples every seventh pixel in both directions and takes more than 40 different colours
        // as a sign that a picture is on screen and not just the plain window.
        const auto painted = [player] {
            const QImage shown = player->grab().toImage();
            if (shown.isNull())
                return false;
            QSet<QRgb> colours;
            for (int y = 0; y < shown.height(); y += 7)
                for (int x = 0; x < shown.width(); x += 7)
                    colours.insert(shown.pixel(x, y));
            return colours.size() > 40;
        };
        // If no picture appears in time the shot is left out, but the test goes on.
        if (QTest::qWaitFor(painted, 20000))
            player->grab().save(QDir(shots).filePath(QStringLiteral("player-%1-file.png").arg(QString::fromLatin1(QTest::currentDataTag()).toLower())));
    }
    // Played to its end: the player stops by itself, with no failure shown.
    QTRY_COMPARE_WITH_TIMEOUT(player->playState(), 1, 60000);
    QCOMPARE(player->playHandle(), nullptr);
    // Notice 679 belongs to files that cannot be opened; a normal end must not show it.
    QVERIFY(RecordPageTestEnv::noticeText() != LanguageTable::text(679));
}

void tst_WidgetMenuOpenVideo::snapshot_data()
{
    QTest::addColumn<bool>("fails");
    QTest::newRow("taken") << false;
    QTest::newRow("failed: the file goes, 682") << true;
}

void tst_WidgetMenuOpenVideo::snapshot()
{
    QFETCH(bool, fails);
    Widget_Menu_OpenVideo *player = makePlayer({ownFile(QStringLiteral("snap.rf"))});
    // The snapshot is named after the played time, not the clock: 10:03:07 on 2024-03-05 gives the
    // folder 20240305 and the file 20240305100307.png.
    openvideotest::g_playedTime = "2024-03-05 10:03:07";
    // Lets the player read the played time before it needs it for the name.
    player->OnTimer();
    openvideotest::g_captureFails = fails;
    player->capture();
    const QString expected = m_dir.filePath(QStringLiteral("pictures/Manual Capture/20240305/20240305100307.png"));
    QCOMPARE(openvideotest::callsOf(QStringLiteral("capture")).size(), 1);
    // The fake writes the file in both rows, so in the failing one its absence means that the
    // player deleted it.
    QCOMPARE(QFile::exists(expected), !fails);
    if (fails)
        QCOMPARE(RecordPageTestEnv::noticeText(), LanguageTable::text(682));
    else
        QVERIFY(RecordPageTestEnv::noticeText().contains(QStringLiteral("20240305100307.png")));
}

void tst_WidgetMenuOpenVideo::soundFollowsTheVolumeControl()
{
    Widget_Menu_OpenVideo *player = makePlayer({ownFile(QStringLiteral("sound.rf"))});
    auto *volume = player->findChild<QWidget *>(QStringLiteral("m_volWid"));
    QVERIFY(volume);
    QVERIFY(volume->isHidden());
    // The button only opens the volume control. Sound is switched on by the control's answers,
    // which the next two calls stand in for.
    button("soundBtn")->click();
    QVERIFY(!volume->isHidden());
    player->setSoundResp(true);
    player->setVolumeResp(60);
    QVERIFY(player->isSoundOn());
    openvideotest::clearCalls();
    // Stopping has to switch the sound off once, forget that it was on and put the volume control
    // away.
    player->stop();
    QCOMPARE(openvideotest::callsOf(QStringLiteral("sound")), QStringList{"sound off"});
    QVERIFY(!player->isSoundOn());
    QVERIFY(volume->isHidden());
}

// --- the file list -----------------------------------------------------------

void tst_WidgetMenuOpenVideo::firstFilePlaysLaterOnesAreAppended()
{
    const QString first = ownFile(QStringLiteral("list/a.rf"));
    const QString second = ownFile(QStringLiteral("list/b.rf"));
    Widget_Menu_OpenVideo *player = makePlayer({first, second});
    QCOMPARE(player->filePaths(), (QStringList{first, second}));
    // Adding the second file must not interrupt the first.
    QCOMPARE(openvideotest::callsOf(QStringLiteral("open")), QStringList{"open a.rf"});
    QCOMPARE(list()->currentRow(), 0);
    QCOMPARE(list()->count(), 2);
    QListWidgetItem *item = list()->item(1);
    QCOMPARE(item->toolTip(), second);
    QCOMPARE(item->sizeHint(), QSize(250, 66));
    auto *row = qobject_cast<ktPlayerListItem *>(list()->itemWidget(item));
    QVERIFY(row);
    QCOMPARE(row->labelText(), QStringLiteral("b.rf"));
    QCOMPARE(row->filePath(), second);

    // A double click plays the row clicked.
    list()->setCurrentRow(1);
    // The slot is called directly and plays the current row, so that row has to be set first. The
    // earlier playback is closed once on the way.
    player->itemDoubleClicked();
    QCOMPARE(openvideotest::callsOf(QStringLiteral("open")), (QStringList{"open a.rf", "open b.rf"}));
    QCOMPARE(openvideotest::callsOf(QStringLiteral("close")).size(), 1);
}

void tst_WidgetMenuOpenVideo::samePathOnceCaseMatters()
{
    const QString lower = ownFile(QStringLiteral("case/clip.rf"));
    const QString upper = ownFile(QStringLiteral("case/CLIP.rf"));
    // Paths are compared as exact text: the repeated path is listed once, while the one that
    // differs only in case counts as another file.
    Widget_Menu_OpenVideo *player = makePlayer({lower, lower, upper});
    QCOMPARE(player->filePaths(), (QStringList{lower, upper}));
    QCOMPARE(list()->count(), 2);
}

void tst_WidgetMenuOpenVideo::dialogChoices()
{
    const QString folder = m_dir.filePath(QStringLiteral("chosen"));
    const QString backup = ownFile(QStringLiteral("chosen/clip.mp4.bak"));
    const QString record = ownFile(QStringLiteral("chosen/day.rf"));
    writeFile(QStringLiteral("chosen/notes.txt"), "text");
    writeFile(QStringLiteral("chosen/snap.png"), "png");
    // Chosen directly and with our magic inside, it is still refused, because the name test heeds
    // case.
    const QString upper = ownFile(QStringLiteral("loose/CLIP.MP4"));
    const QString loose = ownFile(QStringLiteral("loose/one.lf"));
    Widget_Menu_OpenVideo *player = makePlayer();
    // A folder stands for the files in it that pass the dialog test, here clip.mp4.bak and day.rf.
    // The text file and the picture are left out.
    player->addChosenPaths({upper, folder, loose});
    QStringList listed = player->filePaths();
    // The single file was chosen after the folder and must be listed after its content. The order
    // within the folder is not part of the test, so the rest is sorted.
    QCOMPARE(listed.takeLast(), loose);
    listed.sort();
    QCOMPARE(listed, (QStringList{backup, record}));
}

void tst_WidgetMenuOpenVideo::fileDialogOpensAtTheVideoFolder()
{
    const QString chosen = ownFile(QStringLiteral("videos/picked.rf"));
    Widget_Menu_OpenVideo *player = makePlayer();
    QString openedAt;
    QString filter;
    bool answered = false;
    // A std::function, so that the lambda can hand itself to the timer again.
    std::function<void()> answer;
    answer = [&] {
        // addNewFile() does not return until the dialog is closed, so the answer has to come from
        // a timer that runs inside the dialog's event loop. Until the dialog is up, it tries again
        // every 10 ms.
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            QTimer::singleShot(10, player, answer);
            return;
        }
        answered = true;
        openedAt = dialog->directory().absolutePath();
        filter = dialog->nameFilters().value(0);
        dialog->selectFile(chosen);
        // accept() is protected in QFileDialog but public in QDialog, so it is called through the
        // base class.
        static_cast<QDialog *>(dialog)->accept();
    };
    // Must be set going before addNewFile(), which blocks.
    QTimer::singleShot(0, player, answer);
    player->addNewFile();
    QVERIFY(answered);
    QCOMPARE(openedAt, m_dir.filePath(QStringLiteral("videos")));
    QVERIFY(filter.contains(QStringLiteral("*.rf *.mp4 *.avi *.lf")));
    QCOMPARE(player->filePaths(), QStringList{chosen});
    QCOMPARE(player->playState(), 0);
}

void tst_WidgetMenuOpenVideo::drops_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("ontoList");
    // A drop adds at most one file, the first whose name passes the drop test.
    QTest::addColumn<QStringList>("added");
    QTest::newRow("three files: the first is taken")
        << QStringList{"drop/a.rf", "drop/b.mp4", "drop/c.avi"} << false << QStringList{"drop/a.rf"};
    QTest::newRow("the first that passes") << QStringList{"drop/notes.txt", "drop/b.mp4"} << false
                                           << QStringList{"drop/b.mp4"};
    QTest::newRow("a backup is refused") << QStringList{"drop/clip.mp4.bak"} << false << QStringList{};
    QTest::newRow("onto the list is refused") << QStringList{"drop/a.rf"} << true << QStringList{};
}

void tst_WidgetMenuOpenVideo::drops()
{
    QFETCH(QStringList, names);
    QFETCH(bool, ontoList);
    QFETCH(QStringList, added);
    Widget_Menu_OpenVideo *player = makePlayer();
    // The list is hidden at first and this call toggles it, so here it shows the list, which the
    // row that drops onto it needs.
    player->hideListWidget();
    QList<QUrl> urls;
    // All files get our magic, even notes.txt, so a refusal can only be due to the name or the
    // place.
    for (const QString &name : qAsConst(names))
        urls << QUrl::fromLocalFile(ownFile(name));
    QMimeData mime;
    mime.setUrls(urls);
    QWidget *target = ontoList ? static_cast<QWidget *>(list()) : player->videoSurface();
    // The events go to the player itself, which has to tell from the position whether the pointer
    // is over the picture or the list.
    const QPoint at = target->mapTo(player, target->rect().center());

    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(player, &enter);
    // Entering is accepted in all rows. Whether the files can be dropped is decided on the move,
    // where the position counts.
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(player, &move);
    QCOMPARE(move.isAccepted(), !added.isEmpty());
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(player, &drop);
    QCOMPARE(drop.isAccepted(), !added.isEmpty());
    QStringList expected;
    for (const QString &name : qAsConst(added))
        expected << m_dir.filePath(name);
    QCOMPARE(player->filePaths(), expected);
}

void tst_WidgetMenuOpenVideo::searchRunsWhenItsTimerFires()
{
    Widget_Menu_OpenVideo *player = makePlayer({ownFile(QStringLiteral("search/gate_1.rf")),
                                                ownFile(QStringLiteral("search/door_1.rf")),
                                                ownFile(QStringLiteral("search/Gate_2.rf"))});
    // Shows the list, which starts hidden.
    player->hideListWidget();
    auto *edit = player->findChild<QLineEdit *>(QStringLiteral("lineEdit"));
    edit->setText(QStringLiteral("gate"));
    // Nothing is filtered before the timer runs out.
    QVERIFY(player->searchTimer()->isActive());
    QCOMPARE(player->searchTimer()->interval(), 2000);
    QVERIFY(!list()->item(1)->isHidden());
    // The timer's wait cut short: the search runs.
    player->searchTimer()->start(0);
    QTRY_VERIFY(list()->item(1)->isHidden());
    QVERIFY(!list()->item(0)->isHidden());
    // The search heeds case: "gate" finds gate_1.rf but not Gate_2.rf.
    QVERIFY(list()->item(2)->isHidden());
    // One run for each change of the text; the timer must not go on firing.
    QVERIFY(!player->searchTimer()->isActive());

    // An empty search brings all rows back.
    edit->clear();
    player->searchTimer()->start(0);
    QTRY_VERIFY(!list()->item(2)->isHidden());
    QVERIFY(!list()->item(1)->isHidden());
}

void tst_WidgetMenuOpenVideo::removingRows_data()
{
    QTest::addColumn<int>("currentRow");
    QTest::addColumn<int>("removedRow");
    // Playback stops when the removed row is the current one, whichever file is playing. So
    // removing a current second row stops the first file, while removing the playing file's row
    // lets it play on if another row is current.
    QTest::addColumn<bool>("stops");
    QTest::newRow("the current row playing") << 0 << 0 << true;
    QTest::newRow("the current row picked while another plays") << 1 << 1 << true;
    QTest::newRow("another row") << 0 << 1 << false;
    QTest::newRow("the playing file's row when another is current") << 1 << 0 << false;
}

void tst_WidgetMenuOpenVideo::removingRows()
{
    QFETCH(int, currentRow);
    QFETCH(int, removedRow);
    QFETCH(bool, stops);
    const QStringList files{ownFile(QStringLiteral("rows/a.rf")), ownFile(QStringLiteral("rows/b.rf"))};
    Widget_Menu_OpenVideo *player = makePlayer(files);
    list()->setCurrentRow(currentRow);
    auto *row = qobject_cast<ktPlayerListItem *>(list()->itemWidget(list()->item(removedRow)));
    auto *remove = row->findChild<SSToolButton *>(QStringLiteral("m_pLabBtnRemote"));
    QVERIFY(remove);
    // Turns null when the row widget is deleted. The deletion may wait for the event loop, since
    // the click comes from a button inside that very widget, so the last check waits for it.
    QPointer<ktPlayerListItem> gone(row);
    remove->click();
    QCOMPARE(player->playHandle() == nullptr, stops);
    QCOMPARE(player->playState(), stops ? 1 : 0);
    // With two files, 1 - removedRow is the index of the one that stays.
    QCOMPARE(player->filePaths(), QStringList{files.at(1 - removedRow)});
    QCOMPARE(list()->count(), 1);
    QTRY_VERIFY(gone.isNull());
}

void tst_WidgetMenuOpenVideo::clearThenAddPlaysAgain()
{
    const QString file = ownFile(QStringLiteral("again.rf"));
    Widget_Menu_OpenVideo *player = makePlayer({file});
    player->clearAllItems();
    QCOMPARE(player->playHandle(), nullptr);
    QVERIFY(player->filePaths().isEmpty());
    QCOMPARE(list()->count(), 0);
    // After clearing, the same path is no duplicate, and as the first file of an empty list it
    // plays at once.
    player->addFile(file);
    QCOMPARE(player->playState(), 0);
    QCOMPARE(openvideotest::callsOf(QStringLiteral("open")), (QStringList{"open again.rf", "open again.rf"}));
}

void tst_WidgetMenuOpenVideo::closingEmptiesTheList()
{
    Widget_Menu_OpenVideo *player = makePlayer({ownFile(QStringLiteral("close.rf"))});
    QVERIFY(player->isListHidden());
    // Toggles the hidden list to visible, so that closing is tested with the list open.
    player->hideListWidget();
    QVERIFY(!list()->isHidden());
    QCOMPARE(button("showOrHideBtn")->toolTip(), LanguageTable::text(819));
    player->closeRsp();
    QCOMPARE(player->playHandle(), nullptr);
    QCOMPARE(list()->count(), 0);
    QVERIFY(player->filePaths().isEmpty());
    QCOMPARE(openvideotest::callsOf(QStringLiteral("close")).size(), 1);
}

// --- zoom and fisheye --------------------------------------------------------

void tst_WidgetMenuOpenVideo::zoomOnThePicture()
{
    using namespace openvideotest;
    Widget_Menu_OpenVideo *player = makePlayer({ownFile(QStringLiteral("zoom.rf"))});
    button("zoomBtn")->click();
    QVERIFY(player->isZoomMode());
    QVERIFY(button("zoomBtn")->isChecked());
    QVERIFY(!button("fishBtn")->isEnabled());
    // The surface's real size is used because the fractions sent to the engine depend on it.
    const QSize size = player->videoSurface()->size();

    // While dragging, the engine outlines the selection.
    mouse(QEvent::MouseButtonPress, QPoint(0, 0));
    mouse(QEvent::MouseMove, QPoint(size.width() / 2, size.height() / 2));
    clearCalls();
    // Stands in for the engine, which calls this with the context of the open request so that the
    // player can draw over the picture.
    g_drawCallback(g_context);
    const QRect selection = player->zoomState().selection();
    // The outline ends at the selection's right() and bottom(), which are one pixel less than left
    // + width and top + height; the expected text uses the same values.
    QCOMPARE(callsOf(QStringLiteral("draw")),
             QStringList{QStringLiteral("draw %1 1")
                             .arg(fractionText(0.0f, 0.0f, float(selection.right()) / size.width(),
                                               float(selection.bottom()) / size.height()))});
    mouse(QEvent::MouseButtonRelease, QPoint(size.width() / 2, size.height() / 2));
    // On an unzoomed picture the selection becomes the view without any scaling.
    QCOMPARE(player->zoomState().view(), selection);
    QCOMPARE(callsOf(QStringLiteral("view")).size(), 1);
    // Nothing to outline once released.
    clearCalls();
    g_drawCallback(g_context);
    QVERIFY(callsOf(QStringLiteral("draw")).isEmpty());

    // Leaving zoom shows the whole picture and draws nothing more.
    button("zoomBtn")->click();
    QVERIFY(!player->isZoomMode());
    QVERIFY(button("fishBtn")->isEnabled());
    // Switching zoom off sends one view, the whole picture, and forgets the zoomed one.
    QCOMPARE(callsOf(QStringLiteral("view")), QStringList{"view 0.000 0.000 1.000 1.000"});
    QVERIFY(player->zoomState().view().isEmpty());
}

void tst_WidgetMenuOpenVideo::zoomCursorIsOneOverride()
{
    Widget_Menu_OpenVideo *player = makePlayer({ownFile(QStringLiteral("cursor.rf"))});
    player->zoom();
    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);
    // Qt stacks override cursors, so a player that set one on each enter event would leave five
    // entries after this loop.
    for (int i = 0; i < 5; ++i)
        QApplication::sendEvent(player->videoSurface(), &enter);
    QVERIFY(QGuiApplication::overrideCursor() != nullptr);
    // One entry: a single restore empties the stack.
    QGuiApplication::restoreOverrideCursor();
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QApplication::sendEvent(player->videoSurface(), &enter);
    QApplication::sendEvent(player->videoSurface(), &leave);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    // Closing the window while over the picture gives the cursor back.
    QApplication::sendEvent(player->videoSurface(), &enter);
    // No leave event comes when the window closes under the pointer, so closing has to restore the
    // cursor itself.
    player->closeRsp();
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void tst_WidgetMenuOpenVideo::fisheyeMouse()
{
    using namespace openvideotest;
    Widget_Menu_OpenVideo *player = makePlayer({ownFile(QStringLiteral("fish.rf"))});
    button("fishBtn")->click();
    QVERIFY(player->isFisheyeMode());
    // Zoom and single frame cannot be combined with fisheye, so both buttons are off.
    QVERIFY(!button("zoomBtn")->isEnabled());
    QVERIFY(!button("single_stepBtn")->isEnabled());
    auto *panel = player->findChild<KTFisheyeModeWidget *>(QStringLiteral("fisheyeCtrlPanel"));
    QVERIFY(panel->isVisibleTo(player));

    const QSize size = player->videoSurface()->size();
    const QPoint press(size.width() / 4, size.height() / 4);
    const QPoint moved(size.width() / 2, size.height() / 2);
    clearCalls();
    mouse(QEvent::MouseButtonPress, press);
    mouse(QEvent::MouseMove, moved);
    // Released in the far corner, yet the expected point is the last move: the release reports the
    // position the drag had reached, not its own.
    mouse(QEvent::MouseButtonRelease, QPoint(size.width() - 1, size.height() - 1));
    QWheelEvent wheel(QPointF(moved), QPointF(player->videoSurface()->mapToGlobal(moved)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(player->videoSurface(), &wheel);

    QList<QJsonObject> sent;
    // The brace in the prefix leaves out the "fish mode" entries, and mid(5) cuts "fish " off the
    // JSON.
    for (const QString &call : callsOf(QStringLiteral("fish {")))
        sent << QJsonDocument::fromJson(call.mid(5).toUtf8()).object();
    QCOMPARE(sent.size(), 4);
    // The engine's flags, compared letter for letter in the order of the events sent above.
    const QStringList flags{"mouse lbutton down", "mouse move", "mouse lbutton upe", "mouse wheel"};
    const QList<QPoint> points{press, moved, moved, moved};
    for (int i = 0; i < sent.size(); ++i) {
        QCOMPARE(sent[i].value(QStringLiteral("mouse flag")).toString(), flags[i]);
        // Positions are sent as fractions of the surface, so the press at a quarter of the width
        // goes out as about 0.25 whatever the window's size.
        QCOMPARE(sent[i].value(QStringLiteral("mouse x")).toDouble(), double(points[i].x()) / size.width());
        QCOMPARE(sent[i].value(QStringLiteral("mouse y")).toDouble(), double(points[i].y()) / size.height());
    }
    QCOMPARE(sent[3].value(QStringLiteral("mouse delta")).toInt(), 120);

    // A mode picked on the panel goes to the engine, except while paused.
    clearCalls();
    player->setFisheyeModeRsp(FISH_CEILING_VR);
    player->pause();
    player->setFisheyeModeRsp(FISH_CEILING_4PTZ);
    // The first mode reached the engine and the one picked during the pause did not.
    QCOMPARE(callsOf(QStringLiteral("fish mode")), QStringList{QStringLiteral("fish mode %1").arg(FISH_CEILING_VR)});
}

void tst_WidgetMenuOpenVideo::leavingFisheyeSends41()
{
    using namespace openvideotest;
    Widget_Menu_OpenVideo *player = makePlayer({ownFile(QStringLiteral("fish41.rf"))});
    auto *panel = player->findChild<KTFisheyeModeWidget *>(QStringLiteral("fisheyeCtrlPanel"));
    // Leaves fisheye first by the button and then by stopping. The stop comes last because it ends
    // the playback both rounds need.
    for (bool byStop : {false, true}) {
        player->hideOrShowFishDlg();
        clearCalls();
        if (byStop)
            player->stop();
        else
            player->hideOrShowFishDlg();
        const QStringList modes = callsOf(QStringLiteral("fish mode"));
        QVERIFY2(!modes.isEmpty(), byStop ? "stop" : "button");
        // Other modes may be sent on the way out, but 41 has to be the last one the engine gets.
        QCOMPARE(modes.last(), QStringLiteral("fish mode 41"));
        QVERIFY(panel->isHidden());
        QVERIFY(!player->isFisheyeMode());
    }
}

void tst_WidgetMenuOpenVideo::zoomAndFisheyeStayExclusive_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("actions");
    // Resuming and changing the speed switch the controls back on as a group. The rows check that
    // this does not enable the buttons which the active mode has to keep off.
    QTest::newRow("fisheye across pause and play") << "fishBtn" << QStringList{"play", "play"};
    QTest::newRow("fisheye across a speed") << "fishBtn" << QStringList{"fast"};
    QTest::newRow("zoom across pause and play") << "zoomBtn" << QStringList{"play", "play"};
    QTest::newRow("zoom across a speed") << "zoomBtn" << QStringList{"slow"};
}

void tst_WidgetMenuOpenVideo::zoomAndFisheyeStayExclusive()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, actions);
    Widget_Menu_OpenVideo *player = makePlayer({ownFile(QStringLiteral("exclusive.rf"))});
    button(mode.toLatin1().constData())->click();
    for (const QString &action : qAsConst(actions))
        QVERIFY(QMetaObject::invokeMethod(player, action.toLatin1().constData()));
    const bool fisheye = mode == QLatin1String("fishBtn");
    QCOMPARE(player->isFisheyeMode(), fisheye);
    QCOMPARE(player->isZoomMode(), !fisheye);
    QCOMPARE(button("zoomBtn")->isEnabled(), !fisheye);
    QCOMPARE(button("single_stepBtn")->isEnabled(), !fisheye);
    // The button of the active mode stays usable, so the mode can be left, while the button of the
    // other mode is off.
    QCOMPARE(button("fishBtn")->isEnabled(), fisheye);
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(tst_WidgetMenuOpenVideo)
#include "tst_widget_menu_openvideo.moc"
