// The tools of a playing playback window in-process against a simulated
// recorder on 127.0.0.1, through the real device session, network and play
// libraries, channel 1 of today's recording playing in the page's single
// window: the snapshot file is named after the played moment and shows its
// second; a region cut saves the part of the picture the operator drew; a
// clip recording leaves a record file and its row however it ends (by the
// operator, with the window, by the recorder, with the session), and the file
// plays in the local player; a snapshot or recording the player refuses
// leaves no file and no row; a zoom selection, and one inside it, shows the
// strip enlarged, and a click or the tool's end shows the whole picture
// again; quick and named tags are posted to the recorder, a cancelled one is
// not. The play library runs on a manual time where a test needs a picture
// that stays.
#include "localrecord/recording/ktlocalmanualrecordfileinfotable.h"
#include "localrecord/recording/ktlocalrecordfileinfo.h"
#include "model/iconhelper.h"
#include "playback/ktplaybackscreenshotpic.h"
#include "playback/widget_playback_timectrl.h"
#include "sdk/maker/local_playback.h"
#include "sdk/wrapper_api.h"
#include "storage/databasewrap.h"
#include "widgets/playback/kttagwidget.h"

#include <ktplay/ktplay.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSqlQuery>

#include "support/manualplaytime.h"

#include "playbackdevsimfixture.h"

#include <mutex>

namespace toolsdevsim {

const char kPassword[] = "Replay#2024";
const char kDevice[] = "nvr";
const int kChannels = 4;
const qulonglong kGroupId = 320;

QJsonObject recorderConfig()
{
    // Channel 1 recorded today from 08:00 to 12:00. A 60-second loop: the
    // strip's second is the played second. The web side takes the tags.
    const QJsonArray spans{
        QJsonObject{{"begin", "08:00:00"}, {"end", "12:00:00"}, {"type", 1}, {"file_seconds", 1800}}};
    const QJsonObject media = PlaybackDevsimFixture::media({{"loop_seconds", 60}, {"playback_limit", 16}});
    return QJsonObject{
        {"id", kDevice},
        {"name", "Yard NVR"},
        {"class", "nvr"},
        {"channels", kChannels},
        {"media", media},
        {"recordings", QJsonArray{QJsonObject{{"days", QJsonArray{0}}, {"channels", QJsonArray{1}}, {"spans", spans}}}},
        {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
}

QString noticePath()
{
    Model_MsgHelper *notices = Model_MsgHelper::instance();
    return notices != nullptr && notices->popupWindow() != nullptr ? notices->popupWindow()->path() : QString();
}

struct ManualRow
{
    qulonglong channel = 0;
    QString path;
    QDateTime start;
    QDateTime end;
};

QList<ManualRow> manualRows()
{
    QList<ManualRow> rows;
    DataBaseWrap::instance(QStringLiteral("Local"))->sendSql([&](ktDataBase *db) {
        QSqlQuery query(db->db);
        if (!query.exec(
                QStringLiteral("SELECT ChannelId, filePath, StartTime, EndTime FROM TLocalManualRecordFileInfo")))
            return;
        const QString format = QStringLiteral("yyyyMMdd hh:mm:ss");
        while (query.next())
            rows.append(ManualRow{query.value(0).toULongLong(), query.value(1).toString(),
                                  QDateTime::fromString(query.value(2).toString(), format),
                                  QDateTime::fromString(query.value(3).toString(), format)});
    });
    return rows;
}

// The bodies the recorder was sent on path, in order.
QList<QJsonObject> postedBodies(const QJsonArray &requests, const QString &path)
{
    QList<QJsonObject> bodies;
    for (const QJsonValue &request : requests) {
        const QJsonObject seen = request.toObject();
        if (seen.value(QLatin1String("path")).toString() == path)
            bodies << QJsonDocument::fromJson(seen.value(QLatin1String("body")).toString().toUtf8()).object();
    }
    return bodies;
}

// Reads the strip of a part of a picture: image shows the part of a picture
// of pictureSize that starts at offset, at the picture's scale. The part is
// put back in its place on an empty picture, so the strip reads only when
// its cells lie where the whole picture has them.
bool readPart(const QImage &image, const QSize &pictureSize, const QPoint &offset, BlockStripCode *code)
{
    QImage whole(pictureSize, QImage::Format_RGB32);
    whole.fill(Qt::gray);
    QPainter painter(&whole);
    painter.drawImage(offset, image);
    painter.end();
    return BlockStripReader::read(whole, code);
}

// Every file under the capture folder, by path.
QStringList capturedFiles()
{
    QStringList files;
    QDirIterator it(LocalConfig::instance()->picturePath() + QStringLiteral("/Manual Capture"), QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

// The pictures a local playback shows, as JPEG bytes, in place of a window.
struct LocalPictures
{
    std::mutex mutex;
    QList<QByteArray> jpegs;

    static void shown(const uint8_t *data, int32_t size, int64_t, void *user)
    {
        auto *pictures = static_cast<LocalPictures *>(user);
        const std::lock_guard<std::mutex> guard(pictures->mutex);
        if (pictures->jpegs.size() < 50)
            pictures->jpegs << QByteArray(reinterpret_cast<const char *>(data), size);
    }
    QList<QByteArray> taken()
    {
        const std::lock_guard<std::mutex> guard(mutex);
        return jpegs;
    }
};

} // namespace toolsdevsim

class tst_WidgetPlaybackToolsDevsim : public QObject, public PlaybackDevsimFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void snapshotIsNamedAfterThePlayedMoment();
    void regionCutSavesTheDrawnPart_data();
    void regionCutSavesTheDrawnPart();
    void recordingWindowShowsTheMark();
    void clipRecordingPlaysLocally_data();
    void clipRecordingPlaysLocally();
    void toolRefusedByThePlayer_data();
    void toolRefusedByThePlayer();
    void zoomEnlargesTheStrip();
    void tagReachesTheRecorder_data();
    void tagReachesTheRecorder();

private:
    // Channel 1 checked and the selected day (today) searched: window 0 holds its spans.
    void searchChannel1();
    Widget_Playback_Video *video() const { return m_page->playbackWindows().value(0); }
    Widget_Video *surface() const { return video()->findChild<Widget_Video *>(); }
    QImage shownPicture() const { return surface()->grab().toImage(); }
    BlockStripCode shownCode() const { return PlaybackDevsimFixture::shownCode(video()); }
    QDateTime playedTime() const { return PlaybackDevsimFixture::playedTime(video()); }
    // Window 0 plays channel 1 from today's moment at: the strip shows that
    // second and the title bar that time.
    bool playFrom(const QTime &at);
    // A drag with the left button on the window's surface.
    void drag(const QPoint &from, const QPoint &to);
    void mouse(QEvent::Type type, const QPoint &at);
};

void tst_WidgetPlaybackToolsDevsim::initTestCase()
{
    using namespace toolsdevsim;
    Options options;
    options.recorder = recorderConfig();
    options.stored.password = QString::fromLatin1(kPassword);
    options.stored.groupId = kGroupId;
    options.stored.name = QStringLiteral("Yard NVR");
    // The login takes the web side's session: the tags are posted there.
    options.stored.httpCheck = true;
    start(options);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(Model_ServiceLocator::getLocalManualRecordTable() != nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(recorder()->m_httpObj != nullptr && recorder()->m_IsHttps != 2,
                             TestTimeScale::ms(60000));

    openPage();
    if (QTest::currentTestFailed())
        return;
    // One window over the whole grid; channel 1 searched today.
    m_page->layout1Response();
    searchCalendar()->setSelectedDate(m_today);
    searchChannel1();
    QVERIFY(surface() != nullptr);
}

void tst_WidgetPlaybackToolsDevsim::init()
{
    m_devsim.httpRequests(QString::fromLatin1(toolsdevsim::kDevice), true);
    DataBaseWrap::instance(QStringLiteral("Local"))->sendSql(
        [](ktDataBase *db) { db->exec(QStringLiteral("DELETE FROM TLocalManualRecordFileInfo")); });
    clearNotice();
}

void tst_WidgetPlaybackToolsDevsim::cleanup()
{
    if (video()->isZoomMode())
        video()->toggleDigitalZoom();
    if (video()->isRegionMode())
        video()->toggleRegionSnapshot();
    if (video()->isRecording())
        video()->toggleLocalRecord();
    video()->setDialogRunner(DialogRunner());
    m_page->stopAll();
    QTRY_COMPARE_WITH_TIMEOUT(recordPlays(), 0, TestTimeScale::ms(60000));
    // A recorder that went offline comes back, and channel 1 is searched
    // again for the window.
    bringRecorderBack();
    QVERIFY(waitForLogin());
    if (video()->channel() == nullptr || m_page->timeline()->recordSpanCount(0) == 0) {
        QTRY_VERIFY_WITH_TIMEOUT(channel(0) != nullptr && channel(0)->m_online, TestTimeScale::ms(60000));
        searchChannel1();
    }
}

void tst_WidgetPlaybackToolsDevsim::searchChannel1()
{
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    tree->setData(tree->indexOf(channel(0)), 0, ktTreeModel::RemotePlaybackCheckRole);
    tree->setData(tree->indexOf(channel(0)), 2, ktTreeModel::RemotePlaybackCheckRole);
    m_page->searchCalendarRecFilesByMonth();
    m_page->searchRecFilesByDay();
    QVERIFY(m_page->timeline()->recordSpanCount(0) > 0);
    QCOMPARE(video()->channel(), channel(0));
}

void tst_WidgetPlaybackToolsDevsim::cleanupTestCase()
{
    finish();
}

bool tst_WidgetPlaybackToolsDevsim::playFrom(const QTime &at)
{
    video()->setSelected(true);
    m_page->playVideo();
    if (!QTest::qWaitFor([&] { return video()->isPlaying(); }, TestTimeScale::ms(60000))) {
        qWarning("playFrom: the window never played");
        return false;
    }
    emit m_page->timeline()->SendChangePos(at, 0);
    const QDateTime moment(m_today, at);
    const bool shown = QTest::qWaitFor(
        [&] {
            const BlockStripCode code = shownCode();
            return playedTime() == moment && code.channel == 1 && code.second == at.second()
                && video()->dateTimeText().contains(at.toString(QStringLiteral("hh:mm:ss")));
        },
        TestTimeScale::ms(60000));
    if (!shown)
        qWarning("playFrom: played %s, strip channel %d second %d, title %s",
                 qPrintable(playedTime().toString(Qt::ISODate)), shownCode().channel, shownCode().second,
                 qPrintable(video()->dateTimeText()));
    return shown;
}

void tst_WidgetPlaybackToolsDevsim::mouse(QEvent::Type type, const QPoint &at)
{
    QWidget *target = surface();
    QMouseEvent event(type, at, target->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

void tst_WidgetPlaybackToolsDevsim::drag(const QPoint &from, const QPoint &to)
{
    mouse(QEvent::MouseButtonPress, from);
    mouse(QEvent::MouseMove, (from + to) / 2);
    mouse(QEvent::MouseMove, to);
    mouse(QEvent::MouseButtonRelease, to);
}

void tst_WidgetPlaybackToolsDevsim::snapshotIsNamedAfterThePlayedMoment()
{
    ManualPlayTime time;
    const QTime at(10, 5, 7);
    QVERIFY(playFrom(at));

    video()->capturePicture();
    // The player writes the file off the GUI thread; its notice follows.
    QTRY_VERIFY_WITH_TIMEOUT(toolsdevsim::noticePath().contains(QStringLiteral("/Manual Capture/")),
                             TestTimeScale::ms(60000));
    const QDateTime moment(m_today, at);
    const QString expected = LocalConfig::instance()->picturePath() + QStringLiteral("/Manual Capture/")
                             + m_today.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('/')
                             + QString::number(channel(0)->id()) + QStringLiteral("_2_") + channel(0)->name()
                             + QLatin1Char('_') + moment.toString(QStringLiteral("yyyyMMddhhmmss"))
                             + QStringLiteral(".png");
    QCOMPARE(toolsdevsim::noticePath(), expected);
    QVERIFY(!Model_MsgHelper::instance()->popupWindow()->showsFailure());
    // The picture is the played one: channel 1 at the played second.
    const QImage picture(expected);
    QVERIFY2(!picture.isNull(), qPrintable(expected));
    BlockStripCode code;
    QVERIFY(BlockStripReader::read(picture, &code));
    QCOMPARE(code.channel, 1);
    QCOMPARE(code.second, at.second());
}

void tst_WidgetPlaybackToolsDevsim::regionCutSavesTheDrawnPart_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("saved") << int(ResultConfirmed);
    QTest::newRow("discarded") << int(ResultCancelled);
}

void tst_WidgetPlaybackToolsDevsim::regionCutSavesTheDrawnPart()
{
    QFETCH(int, answer);
    ManualPlayTime time;
    const QTime at(10, 6, 23);
    QVERIFY(playFrom(at));
    const QSize size = surface()->size();
    QVERIFY2(size.width() > 200 && size.height() > 200,
             qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));

    int asked = 0;
    QPixmap shownInDialog;
    QImage frame;
    video()->setDialogRunner([&](QWidget *content, const QString &title) {
        ++asked;
        // The picture on the surface as the cut was grabbed.
        frame = shownPicture();
        [&] {
            auto *view = qobject_cast<KtPlayBackScreenShotPic *>(content);
            QVERIFY(view != nullptr);
            QCOMPARE(title, LanguageTable::text(1455));
            const auto *label = view->findChild<QLabel *>(QStringLiteral("m_pshotimage"));
            QVERIFY(label != nullptr);
            shownInDialog = label->pixmap(Qt::ReturnByValue);
        }();
        return answer;
    });

    // The tool holds the picture while the operator draws.
    video()->toggleRegionSnapshot();
    QVERIFY(video()->isRegionMode());
    QTRY_VERIFY_WITH_TIMEOUT(video()->isPaused(), TestTimeScale::ms(60000));

    // The lower half of the picture, across its width: the whole strip lies
    // inside the cut.
    const QPoint from(5, size.height() / 2);
    const QPoint to(size.width() - 5, size.height() - 3);
    const QStringList capturedBefore = toolsdevsim::capturedFiles();
    drag(from, to);
    QVERIFY(video()->regionSelection().isEmpty());
    // The cut is grabbed once the outline has left the picture.
    QTRY_COMPARE_WITH_TIMEOUT(asked, 1, TestTimeScale::ms(60000));
    // The grab leaves out the two pixels of outline along each edge.
    const QRect grabbed = QRect(from, to).adjusted(2, 2, -3, -3);
    QCOMPARE(grabbed.size(), QSize(to.x() - from.x() - 4, to.y() - from.y() - 4));
    QVERIFY(!shownInDialog.isNull());

    // Whatever the answer, the window that played goes on once the dialog
    // has closed: the played time moves again.
    QVERIFY(!video()->isPaused());
    QCOMPARE(m_page->playButton(), 2);
    const QDateTime moment(m_today, at);
    QVERIFY2(time.advanceUntil([&] { return playedTime() > moment; }, 3000000),
             qPrintable(playedTime().toString(Qt::ISODate)));

    if (answer != int(ResultConfirmed)) {
        // Nothing written, nothing told.
        QVERIFY(noticeText().isEmpty());
        QCOMPARE(toolsdevsim::capturedFiles(), capturedBefore);
        return;
    }
    const QString path = toolsdevsim::noticePath();
    QVERIFY2(QFileInfo::exists(path), qPrintable(path));
    const QFileInfo file(path);
    QCOMPARE(file.suffix(), QStringLiteral("png"));
    QCOMPARE(file.path(), LocalConfig::instance()->picturePath() + QStringLiteral("/Manual Capture/")
                              + file.dir().dirName());
    // A cut is named like the whole snapshot, after the recording's moment
    // it shows, not the PC's clock.
    QCOMPARE(file.dir().dirName(), m_today.toString(QStringLiteral("yyyyMMdd")));
    QCOMPARE(file.completeBaseName(), QString::number(channel(0)->id()) + QStringLiteral("_2_") + channel(0)->name()
                                          + QLatin1Char('_') + moment.toString(QStringLiteral("yyyyMMddhhmmss")));

    // The file holds exactly that part of the shown picture, and the strip
    // read in its place is channel 1 at the played second.
    const QImage picture = QImage(path).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(picture.size(), grabbed.size());
    QCOMPARE(picture, frame.copy(grabbed).convertToFormat(QImage::Format_RGB32));
    BlockStripCode code;
    QVERIFY(toolsdevsim::readPart(picture, size, grabbed.topLeft(), &code));
    QCOMPARE(code.channel, 1);
    QCOMPARE(code.second, at.second());
    // Alone, the part is no picture of its own.
    QVERIFY(!BlockStripReader::read(picture, &code) || code.channel != 1 || code.second != at.second());

    // The tool stays on for the next cut; turned off, the play goes on.
    QVERIFY(video()->isRegionMode());
    video()->toggleRegionSnapshot();
    QVERIFY(!video()->isRegionMode());
    QVERIFY(!video()->isPaused());
    QVERIFY(video()->isPlaying());
}

void tst_WidgetPlaybackToolsDevsim::recordingWindowShowsTheMark()
{
    // How closely the top right of the shown picture matches the recording
    // mark of the channel state pictures, on the mark's opaque pixels: 0 is
    // the mark itself; video under it differs by far more.
    const auto markDistance = [this] {
        const QImage shown = shownPicture().convertToFormat(QImage::Format_ARGB32);
        const QRect rect = Widget_Playback_Video::recordMarkRect(shown.width(), shown.height());
        const QImage mark = getChannelStatusImages()
                                .value(4)
                                .scaled(rect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_ARGB32);
        qint64 sum = 0;
        qint64 count = 0;
        // Edges left out: the player places the picture at fractions.
        for (int y = 3; y < rect.height() - 3; ++y) {
            for (int x = 3; x < rect.width() - 3; ++x) {
                const QRgb want = mark.pixel(x, y);
                if (qAlpha(want) < 250)
                    continue;
                const QRgb got = shown.pixel(rect.x() + x, rect.y() + y);
                sum += qAbs(qRed(got) - qRed(want)) + qAbs(qGreen(got) - qGreen(want))
                       + qAbs(qBlue(got) - qBlue(want));
                ++count;
            }
        }
        return count > 0 ? int(sum / count) : -1;
    };
    QVERIFY(!getChannelStatusImages().value(4).isNull());
    video()->setSelected(true);
    m_page->playVideo();
    QTRY_VERIFY_WITH_TIMEOUT(video()->isPlaying(), TestTimeScale::ms(60000));
    QTRY_VERIFY_WITH_TIMEOUT(shownCode().channel == 1, TestTimeScale::ms(60000));
    // Playing without recording: no mark.
    QVERIFY2(markDistance() > 60, qPrintable(QString::number(markDistance())));

    video()->toggleLocalRecord();
    QVERIFY(video()->isRecording());
    QTRY_VERIFY2_WITH_TIMEOUT(markDistance() >= 0 && markDistance() < 40, qPrintable(QString::number(markDistance())),
                              TestTimeScale::ms(60000));
    const QString shots = qEnvironmentVariable("ZELVO_E2E_SHOTS");
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        QVERIFY(m_page->grab().save(shots + QStringLiteral("/playback_window_recording.png")));
    }

    // The recording ends: the mark goes with it, the window plays on.
    video()->toggleLocalRecord();
    QVERIFY(!video()->isRecording());
    QTRY_VERIFY2_WITH_TIMEOUT(markDistance() > 60, qPrintable(QString::number(markDistance())),
                              TestTimeScale::ms(60000));
    QVERIFY(video()->isPlaying());
}

void tst_WidgetPlaybackToolsDevsim::clipRecordingPlaysLocally_data()
{
    // How the recording ends.
    QTest::addColumn<QString>("ending");
    QTest::newRow("the operator ends it") << QStringLiteral("toggle");
    QTest::newRow("the operator stops the window") << QStringLiteral("stop");
    QTest::newRow("the recorder ends the play") << QStringLiteral("drop");
    QTest::newRow("the recorder goes offline") << QStringLiteral("offline");
}

void tst_WidgetPlaybackToolsDevsim::clipRecordingPlaysLocally()
{
    using namespace toolsdevsim;
    QFETCH(QString, ending);
    // On the real clock, from the day's first recording: the recorder sends
    // the recording as it is played.
    video()->setSelected(true);
    m_page->playVideo();
    QTRY_VERIFY_WITH_TIMEOUT(video()->isPlaying(), TestTimeScale::ms(60000));
    QTRY_VERIFY_WITH_TIMEOUT(shownCode().channel == 1 && playedTime().isValid(), TestTimeScale::ms(60000));
    const QDateTime playedFrom = playedTime();
    KTLocalManualRecordFileInfoTable *table = Model_ServiceLocator::getLocalManualRecordTable();

    video()->toggleLocalRecord();
    const QDateTime recordedFrom = playedTime();
    QVERIFY(video()->isRecording());
    QCOMPARE(noticeText(), LanguageTable::text(265));
    const QString path = video()->recordingFilePath();
    const QString folder = LocalConfig::instance()->videoPath() + QStringLiteral("/Manual Record/")
                           + m_today.toString(QStringLiteral("yyyyMMdd"));
    QCOMPARE(QFileInfo(path).path(), folder);
    QVERIFY2(QFileInfo(path).fileName().startsWith(QString::number(channel(0)->id()) + QStringLiteral("_3_")
                                                   + channel(0)->name() + QLatin1Char('_')),
             qPrintable(path));
    // Registered once the recording began, and held open until it ends.
    QVERIFY(table->openRecord(channel(0)->id()) != nullptr);
    QCOMPARE(table->openRecord(channel(0)->id())->filePath, path);
    // Some seconds of video reach the file, and the picture beside it is
    // the channel's.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(path).size() > 60000, TestTimeScale::ms(60000));
    const QString picturePath = path.left(path.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".png");
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(picturePath).size() > 0, TestTimeScale::ms(60000));
    BlockStripCode pictureCode;
    QVERIFY(BlockStripReader::read(QImage(picturePath), &pictureCode));
    QCOMPARE(pictureCode.channel, 1);

    // The recording spans whole played seconds before it ends, however slowly
    // the machine plays.
    QTRY_VERIFY_WITH_TIMEOUT(playedTime() >= recordedFrom.addSecs(2), TestTimeScale::ms(60000));

    QSignalSpy recordButton(video(), &Widget_Playback_Video::updateVideoRecord);
    if (ending == QLatin1String("toggle")) {
        video()->toggleLocalRecord();
    } else if (ending == QLatin1String("stop")) {
        m_page->stopAll();
    } else if (ending == QLatin1String("drop")) {
        QVERIFY(!m_devsim
                     .control(QJsonObject{{"cmd", "record_drop"}, {"device", kDevice}, {"kind", "play"}})
                     .isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!video()->isPlaying(), TestTimeScale::ms(60000));
    } else {
        // Every connection dropped and the next login refused: the session
        // logs out under the recording.
        QVERIFY(!m_devsim.control(QJsonObject{{"cmd", "lock"}, {"device", kDevice}, {"user", "admin"}, {"on", true}})
                     .isEmpty());
        QVERIFY(!m_devsim.control(QJsonObject{{"cmd", "drop"}, {"device", kDevice}}).isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(recorder()->m_conn == nullptr, TestTimeScale::ms(60000));
        QTRY_VERIFY_WITH_TIMEOUT(!video()->isPlaying(), TestTimeScale::ms(60000));
    }
    QVERIFY(!video()->isRecording());
    QCOMPARE(recordButton.count(), 1);
    QCOMPARE(recordButton.at(0).at(0).toBool(), false);
    QCOMPARE(noticePath(), path);
    QVERIFY(!Model_MsgHelper::instance()->popupWindow()->showsFailure());
    QVERIFY(table->openRecord(channel(0)->id()) == nullptr);
    QCOMPARE(channel(0)->m_recordingMark, 1000);
    QTRY_COMPARE_WITH_TIMEOUT(manualRows().size(), 1, TestTimeScale::ms(60000));
    const ManualRow row = manualRows().at(0);
    QCOMPARE(row.channel, channel(0)->id());
    QCOMPARE(row.path, path);
    // The row holds the played times of today's recording.
    QVERIFY2(row.start >= playedFrom && row.start < row.end
                 && row.end <= QDateTime(m_today, QTime(12, 0, 0)),
             qPrintable(row.start.toString(Qt::ISODate) + QLatin1Char(' ') + row.end.toString(Qt::ISODate)));

    // The file is a record file the local player opens and plays: its
    // pictures are channel 1's.
    char range[512] = {};
    QCOMPARE(wrapperGetFileTimeRange(path.toUtf8().constData(), range, int(sizeof range)), 0);
    const QJsonObject times = QJsonDocument::fromJson(QByteArray(range)).object();
    const QString timeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    const QDateTime fileBegin = QDateTime::fromString(times.value(QLatin1String("begin time")).toString(), timeFormat);
    const QDateTime fileEnd = QDateTime::fromString(times.value(QLatin1String("end time")).toString(), timeFormat);
    QVERIFY2(fileBegin.isValid() && fileBegin < fileEnd, range);
    // The file holds what arrived while the row's played span was shown:
    // the recorder sends ahead of the played moment, never behind it, and
    // the file begins at the first key frame (every two seconds) that came.
    QVERIFY2(fileBegin >= row.start && fileEnd >= row.end && fileBegin <= row.end.addSecs(5)
                 && fileEnd <= QDateTime(m_today, QTime(12, 0, 0)),
             range);

    const QByteArray request = QJsonDocument(QJsonObject{{"file name", path}}).toJson(QJsonDocument::Compact);
    LocalPlaybackRecord record{};
    record.request = request.constData();
    auto *local = static_cast<local_playback *>(wrapperOpenLocalPlayback(&record));
    QVERIFY(local != nullptr);
    LocalPictures pictures;
    KTPlayPictureCallbackRecord callbacks{};
    callbacks.Callback = &LocalPictures::shown;
    callbacks.User = &pictures;
    KTPlayRegisterPictureCallback(local->playHandle(), &callbacks);
    BlockStripCode code;
    const bool read = QTest::qWaitFor(
        [&] {
            const QList<QByteArray> jpegs = pictures.taken();
            return !jpegs.isEmpty() && BlockStripReader::read(QImage::fromData(jpegs.last(), "JPG"), &code);
        },
        TestTimeScale::ms(60000));
    QCOMPARE(wrapperDeleteInstance(local), 0);
    QVERIFY(read);
    QCOMPARE(code.channel, 1);
}

void tst_WidgetPlaybackToolsDevsim::toolRefusedByThePlayer_data()
{
    QTest::addColumn<bool>("snapshot");
    QTest::newRow("snapshot") << true;
    QTest::newRow("clip recording") << false;
}

void tst_WidgetPlaybackToolsDevsim::toolRefusedByThePlayer()
{
    using namespace toolsdevsim;
    QFETCH(bool, snapshot);
    ManualPlayTime time;
    QVERIFY(playFrom(QTime(10, 9, 12)));
    // A file name longer than any file system takes: the player can create
    // neither the picture nor the record file, whoever runs the test.
    struct NameBack
    {
        ktChannelData *channel;
        QString name;
        ~NameBack() { channel->setName(name); }
    } nameBack{channel(0), channel(0)->name()};
    channel(0)->setName(QString(300, QLatin1Char('n')));
    const QStringList captured = capturedFiles();

    if (snapshot) {
        video()->capturePicture();
        // The player answers off the GUI thread; the half-written file goes.
        QTRY_COMPARE_WITH_TIMEOUT(noticeText(), LanguageTable::text(851), TestTimeScale::ms(60000));
        QCOMPARE(capturedFiles(), captured);
        return;
    }
    QSignalSpy recordButton(video(), &Widget_Playback_Video::updateVideoRecord);
    video()->toggleLocalRecord();
    QVERIFY(!video()->isRecording());
    QCOMPARE(noticeText(), LanguageTable::text(264));
    QCOMPARE(recordButton.count(), 1);
    QCOMPARE(recordButton.at(0).at(0).toBool(), false);
    // Nothing began: nothing is registered or listed.
    KTLocalManualRecordFileInfoTable *table = Model_ServiceLocator::getLocalManualRecordTable();
    QVERIFY(table->openRecord(channel(0)->id()) == nullptr);
    table->flushAll();
    QVERIFY(manualRows().isEmpty());
}

void tst_WidgetPlaybackToolsDevsim::zoomEnlargesTheStrip()
{
    ManualPlayTime time;
    const QTime at(10, 7, 30);
    QVERIFY(playFrom(at));
    const QSize size = surface()->size();
    // What the surface shows of area (surface coordinates of the whole
    // picture) is that part scaled to the surface. Put back into a picture
    // enlarged by the same factor, the strip's cells lie where the strip has
    // them: the strip reads only at the zoom's scale.
    const auto readsAtScaleOf = [&](const QRect &area) {
        const QSize enlarged(qRound(size.width() * double(size.width()) / (area.right() - area.left())),
                             qRound(size.height() * double(size.height()) / (area.bottom() - area.top())));
        const QPoint offset(qRound(area.left() * double(enlarged.width()) / size.width()),
                            qRound(area.top() * double(enlarged.height()) / size.height()));
        BlockStripCode code;
        return toolsdevsim::readPart(shownPicture(), enlarged, offset, &code) && code.channel == 1;
    };
    const auto readsWhole = [&] { return shownCode().channel == 1; };
    // The player takes a new view area with its next picture.
    const auto nextPictureShows = [&](const std::function<bool()> &shows) {
        return time.advanceUntil(shows, ManualPlayTime::kStepUs);
    };
    QVERIFY(readsWhole());

    video()->toggleDigitalZoom();
    QVERIFY(video()->isZoomMode());
    // The lower half across the whole width: the strip twice as high.
    const QRect half(QPoint(0, size.height() / 2), QPoint(size.width() - 1, size.height() - 1));
    drag(half.topLeft(), half.bottomRight());
    const QRect twice = video()->zoomedArea();
    QVERIFY(video()->zoomSelectionRect().isEmpty());
    QVERIFY(qAbs(twice.height() - size.height() / 2) <= 1);
    QVERIFY(nextPictureShows([&] { return readsAtScaleOf(twice); }));
    QVERIFY(!readsWhole());

    // The lower half of that: a quarter of the picture, the strip four times
    // as high.
    drag(half.topLeft(), half.bottomRight());
    const QRect fourTimes = video()->zoomedArea();
    QVERIFY(qAbs(fourTimes.height() - size.height() / 4) <= 2);
    QVERIFY(fourTimes.bottom() <= size.height());
    QVERIFY(nextPictureShows([&] { return readsAtScaleOf(fourTimes); }));
    QVERIFY(!readsAtScaleOf(twice));

    // A click shows the whole picture again.
    mouse(QEvent::MouseButtonPress, QPoint(size.width() / 2, size.height() / 2));
    mouse(QEvent::MouseButtonRelease, QPoint(size.width() / 2, size.height() / 2));
    QVERIFY(video()->zoomedArea().isEmpty());
    QVERIFY(nextPictureShows(readsWhole));

    // So does turning the tool off.
    drag(half.topLeft(), half.bottomRight());
    QVERIFY(nextPictureShows([&] { return readsAtScaleOf(twice); }));
    video()->toggleDigitalZoom();
    QVERIFY(!video()->isZoomMode());
    QVERIFY(nextPictureShows(readsWhole));
}

void tst_WidgetPlaybackToolsDevsim::tagReachesTheRecorder_data()
{
    QTest::addColumn<bool>("quick");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent");
    QTest::newRow("quick tag") << true << int(ResultConfirmed) << QString() << QStringLiteral("Tag");
    QTest::newRow("named tag") << false << int(ResultConfirmed) << QStringLiteral("Gate opened")
                               << QStringLiteral("Gate opened");
    // The cancelled one sends nothing: the quick tag that follows is the
    // only one the recorder sees.
    QTest::newRow("cancelled, then a quick tag") << false << int(ResultCancelled) << QStringLiteral("Unsent")
                                                 << QStringLiteral("Tag");
}

void tst_WidgetPlaybackToolsDevsim::tagReachesTheRecorder()
{
    QFETCH(bool, quick);
    QFETCH(int, answer);
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    ManualPlayTime time;
    const QTime at(10, 8, 41);
    QVERIFY(playFrom(at));
    QTRY_COMPARE_WITH_TIMEOUT(m_page->timeline()->pointerTime(0), at, TestTimeScale::ms(60000));
    const QDateTime moment(m_today, at);

    QString shownChannel;
    QString shownTime;
    video()->setDialogRunner([&](QWidget *content, const QString &title) {
        [&] {
            auto *tag = qobject_cast<KTTagWidget *>(content);
            QVERIFY(tag != nullptr);
            QCOMPARE(title, LanguageTable::text(1831));
            QCOMPARE(tag->tagName(), QStringLiteral("Tag"));
            shownChannel = tag->findChild<QLabel *>(QStringLiteral("lab_ChaName"))->text();
            shownTime = tag->findChild<QLabel *>(QStringLiteral("lab_Time"))->text();
            tag->findChild<QLineEdit *>(QStringLiteral("m_pLineEdit"))->setText(typed);
        }();
        return answer;
    });
    video()->addTag(quick);
    if (!quick) {
        // The dialog names the channel as the tree does; the request keeps the device's "CH1".
        QCOMPARE(shownChannel, QStringLiteral("Camera 01"));
        QCOMPARE(shownTime, moment.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")));
    }
    if (answer != int(ResultConfirmed))
        video()->addTag(true);

    const QString device = QString::fromLatin1(toolsdevsim::kDevice);
    const QString setPath = QStringLiteral("/API/Playback/Tag/Set");
    QTRY_VERIFY_WITH_TIMEOUT(!toolsdevsim::postedBodies(m_devsim.httpRequests(device), setPath).isEmpty(),
                             TestTimeScale::ms(60000));
    // The session's requests go out in order: a cancelled tag would have
    // been logged before the quick one.
    const QList<QJsonObject> bodies = toolsdevsim::postedBodies(m_devsim.httpRequests(device), setPath);
    QCOMPARE(bodies.size(), 1);
    QCOMPARE(bodies.at(0).value(QLatin1String("version")).toString(), QStringLiteral("1.0"));
    const QJsonObject data = bodies.at(0).value(QLatin1String("data")).toObject();
    QCOMPARE(data.value(QLatin1String("channel")).toArray(), QJsonArray{QStringLiteral("CH1")});
    QCOMPARE(data.value(QLatin1String("Tag_name")).toString(), sent);
    QCOMPARE(data.value(QLatin1String("Tag_date")).toString(), moment.toString(QStringLiteral("MM/dd/yyyy")));
    QCOMPARE(data.value(QLatin1String("Tag_time")).toString(), moment.toString(QStringLiteral("hh:mm:ss")));
    QCOMPARE(data.value(QLatin1String("label_id")).toInt(-1), 0);
    QCOMPARE(data.value(QLatin1String("record_id")).toInt(-1), 0);
    QCOMPARE(data.value(QLatin1String("operate")).toInt(-1), 0);
}

QTEST_MAIN(tst_WidgetPlaybackToolsDevsim)
#include "tst_widget_playback_tools_devsim.moc"
