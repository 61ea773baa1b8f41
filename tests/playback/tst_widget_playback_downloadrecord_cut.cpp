// Clips of the playback timeline and their download by time range: the size
// estimate, the texts of sizes and free space, the record types a camera is
// asked for and how result statuses end a window, as plain rules; then the
// dialog over a device object without network (windows, refusals, failures,
// late results, a logout; a window's file takes its record's name only when
// whole) and the page's clip button with its rights checks.
#include "comm/deviceiteminfo.h"
#include "comm/devrequests.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "playback/recorddownloadstatus.h"
#include "playback/widget_playback.h"
#include "playback/widget_playback_downloadrecord_cut.h"
#include "playback/widget_playback_timectrl.h"
#include "playback/widget_playback_ui.h"
#include "playback/widget_playback_video.h"
#include "services/filenaming.h"
#include "services/ktchannelright.h"
#include "services/ktcuruserright.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"

#include "playbacktestdevice.h"

#include <zelvoos/diskvolumes.h>

#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The estimate table keeps a QList<RecordSpan> in a test column. Columns travel as QVariant, so
// the element type is declared to the meta type system here, at global scope and ahead of its
// first use.
Q_DECLARE_METATYPE(RecordSpan)

namespace tstcut {

// One id ties the test together: the recorder is bound under it, the four channels name it as
// their device, and the logout case emits it. If these differed, a channel would not lead to the
// test recorder.
constexpr qulonglong recorderId = 61;

// Takes a full date and time such as "2026-01-02 10:05:00". The cases that hold only a time of day
// put the date in front themselves.
DevTime at(const char *text)
{
    return dateTimeTextToDevTime(QString::fromLatin1(text));
}

// Builds a timeline record without a device. The defaults, type 1 and file index 0, suit the cases
// that look only at times and sizes; the others pass their own values.
RecordSpan span(const char *begin, const char *end, qint64 bytes, int type = 1, int fileIndex = 0)
{
    RecordSpan s;
    s.fileIndex = fileIndex;
    s.record.begin = at(begin);
    s.record.end = at(end);
    // The record's size is narrowed to an int here, so a span must stay below 2 GiB. The largest
    // one used, 600 * 1048576 = 629145600 bytes, fits well under 2147483647.
    s.record.size = int(bytes);
    s.record.recordType = type;
    return s;
}

// Downloads by time that start at once (or are refused) and note their stops.
class CutTestDevice : public PlaybackTestDevice
{
public:
    // What one accepted start leaves behind. The user pointer is the dialog's own context for a
    // window: report() sends it back so that the result finds that window. The handle is what the
    // dialog must later pass to stopDownload().
    struct Download
    {
        void *user;
        QJsonObject request;
        void *handle;
    };
    // Accepted starts in the order they came; a refused one leaves no entry, so an index counts
    // accepted windows and not boxes. The list grows over repeated presses within a case until
    // init() clears it.
    QList<Download> downloads;
    // Handles in the order they were stopped. Comparing this list with the handles in downloads
    // shows which windows ended, and its size shows that no window was stopped twice.
    QList<void *> stopped;
    // Channels (numbers) whose start the device refuses.
    QList<int> refusedChannels;

    // Answers in place of the network: a channel listed in refusedChannels gets a null handle and
    // is not recorded, any other gets a handle at once. No result follows by itself; the cases
    // send each one with report().
    void *downloadByTime(DevTaskRequest *request) override
    {
        // The request is parsed into an object of its own during the call, so the cases can still
        // read its fields long after the dialog's request text is gone.
        const QJsonObject json = QJsonDocument::fromJson(request->requestJson).object();
        if (refusedChannels.contains(json.value(QStringLiteral("channel")).toInt()))
            return nullptr;
        // An invented handle that is only compared, not followed. It is not null, since null means
        // refused, and it differs per start: the first is 0x7001, the second 0x7002.
        void *handle = reinterpret_cast<void *>(quintptr(0x7000 + downloads.size() + 1));
        downloads << Download{request->user, json, handle};
        // As the network library does: the target is made at the start.
        QFile file(json.value(QStringLiteral("file name")).toString());
        // A few bytes are enough. A finished window then has a real file to rename, and a failed
        // one leaves a part whose name can be checked. The QFile closes when the function returns,
        // before a result can arrive.
        if (file.open(QIODevice::WriteOnly))
            file.write("ALKTFile");
        return handle;
    }
    // Notes the handle and nothing more. The file made at the start is left alone, so what becomes
    // of it is the dialog's doing.
    void stopDownload(void *download) override { stopped << download; }
};

// Posts a result of the nth started download as the device layer would.
void report(Widget_Playback_DownloadRecord_Cut *dialog, void *user, const char *status, int percent = 0)
{
    // This array stays alive until after the event is delivered below, so the pointer handed to
    // the event is valid for the whole delivery.
    const QByteArray text =
        QJsonDocument(QJsonObject{{"status", QString::fromLatin1(status)}, {"percent", percent}}).toJson();
    // The event is made with new because postEvent takes ownership of it. Asking for the posted
    // events right after, with the same number 1010, delivers it before report() returns, so a
    // case can check the dialog on its next line without waiting.
    QCoreApplication::postEvent(dialog, new QDevDataEvent(1010, text.constData(), user));
    QCoreApplication::sendPostedEvents(dialog, 1010);
}

// Reads the label of the shared popup, whether or not the popup is on screen. It gives an empty
// text when no popup has been made yet.
QString lastNotice()
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

// The popup outlives a case, so its text is emptied before the next one. Otherwise a notice left
// from an earlier case could satisfy a later comparison.
void clearNotice()
{
    if (Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow())
        popup->textLabel()->clear();
}

// Searches the whole tree below parent by object name and type and gives null when nothing
// matches. The callers use the result unchecked, so a name or type changed in the form ends in a
// crash here and not in a failed comparison.
template<typename T>
T *child(QWidget *parent, const QString &name)
{
    return parent->findChild<T *>(name);
}

// Boxes count from 1, as in their object names, while window indexes count from 0. The button has
// no name here: the first push button found in the box is taken, so another one added to the box
// could be picked instead.
QPushButton *openButton(QWidget *dialog, int box)
{
    return child<QGroupBox>(dialog, QStringLiteral("groupBox_%1").arg(box))->findChild<QPushButton *>();
}

} // namespace tstcut

// The services, recorder, test device and channels are made once and shared by the cases; init()
// puts back what a case may have changed, and each dialog or page belongs to its own case. QtTest
// runs the slots in the order they are declared and calls a _data slot before the case it feeds.
class tst_Widget_Playback_DownloadRecord_Cut : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void estimate_data();
    void estimate();
    void sizeTexts_data();
    void sizeTexts();
    void cameraRecordTypes_data();
    void cameraRecordTypes();
    void statusOutcomes_data();
    void statusOutcomes();
    void clipMarks_data();
    void clipMarks();

    void oneClipRunsInTheFirstBox();
    void uncheckedWindowLeavesEstimateAndDownload();
    void refusedBeforeStarting_data();
    void refusedBeforeStarting();
    void windowsEndEachByTheirStatus();
    void bandwidthStopsEveryWindow();
    void stopDropsLaterResults();
    void noWindowStartsBackToReady();
    void openButtonsKeepTheirWindowsFile();
    void logoutStopsTheDevicesDownloads();

    void clipButtonEntersAndLeavesClipMode();
    void clipWithoutDownloadRightNamesTheChannel();
    void otherVendorLeavesClipMode_data();
    void otherVendorLeavesClipMode();

private:
    // Makes a clip for a page window (from 0) and an index into m_channels. The default range is
    // two minutes long.
    ClipDownloadItem clip(int window, int channel, const char *start = "2026-01-02 10:05:00",
                          const char *end = "2026-01-02 10:07:00");
    // Gives a dialog that holds the clips and has its boxes laid out, but is not shown.
    std::unique_ptr<Widget_Playback_DownloadRecord_Cut> dialogWith(const QList<ClipDownloadItem> &clips);
    void setFreeSpace(qint64 mib);

    // Holds the video folder of all cases and removes it with everything in it when the test
    // object goes.
    QTemporaryDir m_dir;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    std::unique_ptr<DeviceIteminfo> m_recorder;
    // A plain pointer owned by the test: made in initTestCase() and deleted in cleanupTestCase(),
    // after the recorder that used it.
    tstcut::CutTestDevice *m_device = nullptr;
    // Channels numbered 0 to 3, so that an index here equals the channel number in a request. They
    // are children of the test object, which frees them.
    QList<ktChannelData *> m_channels;
    QString m_videoFolder;
};

void tst_Widget_Playback_DownloadRecord_Cut::initTestCase()
{
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // Later checks compare a shown text with the table's text of the same id. If the table had not
    // loaded, both sides could be empty and such a check would pass without proving anything, so
    // missing texts end the run here.
    for (int id : {72, 313, 829, 830, 831, 833, 834, 988, 1168, 1169, 1170, 1179, 1180})
        QVERIFY2(!LanguageTable::text(id).isEmpty(), qPrintable(QString::number(id)));
    // The order matters: the locator exists first, then its core objects, then the remaining ones.
    // The settings, users and notices used below come after all three.
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    Model_MsgHelper::instance()->setShowTimes(60000, 60000);
    // As start-up sets it: the page makes sixteen windows.
    getMaxPlaybackChannels() = 16;
    m_videoFolder = m_dir.filePath(QStringLiteral("videos"));
    QVERIFY(QDir().mkpath(m_videoFolder));
    // Sends downloads into the temporary folder. The free space set by setFreeSpace() is given for
    // this same folder, so the two must stay in step.
    getUserSettings()->setValue(QStringLiteral("file/video"), m_videoFolder);

    m_recorder = std::make_unique<DeviceIteminfo>(false);
    m_device = new tstcut::CutTestDevice;
    playbacktest::bindRecorder(m_recorder.get(), tstcut::recorderId, m_device);
    // Channel number n gets the id 800 + n and the name "Dock n+1". The first channel is therefore
    // number 0 but "Dock 1", which is the name the rights notice must show.
    for (int number = 0; number < 4; ++number) {
        auto *channel = new ktChannelData(this);
        channel->m_id = qulonglong(800 + number);
        channel->m_deviceId = tstcut::recorderId;
        channel->m_channelNo = qulonglong(number);
        channel->setName(QStringLiteral("Dock %1").arg(number + 1));
        m_channels << channel;
    }
    // The account with ID 1 and type 0 may download from all the channels. The rights case
    // replaces it for a while and sets up an equal one at its end, because init() does not touch
    // the user.
    auto *user = new KTUser;
    user->ID = 1;
    user->Type = 0;
    QVERIFY(Model_ServiceLocator::setCurrentUser(user) != nullptr);
}

void tst_Widget_Playback_DownloadRecord_Cut::init()
{
    // Two cases change these fields, one to make the recorder a camera and one to make it another
    // vendor's. Setting them before each case also covers a case that a failed check ended before
    // it could put them back.
    m_recorder->FactoryType = 0;
    m_recorder->m_DevKind = 3;
    // Clearing the starts also begins the handle numbers again at 0x7001; the stops must be
    // cleared with them, or an old handle would look like a stop of the new case.
    m_device->downloads.clear();
    m_device->stopped.clear();
    m_device->refusedChannels.clear();
    // Each case starts without the files of the one before.
    QDir(m_videoFolder + QStringLiteral("/Download Record")).removeRecursively();
    // Far more than any estimate here, so that lack of space does not refuse a download unless a
    // case sets a smaller figure.
    setFreeSpace(100000);
    tstcut::clearNotice();
}

// Takes things down in the reverse direction of their use: the recorder gives up its connection
// before it is destroyed, the device is deleted only after that, and the current user is cleared
// while the locator still exists.
void tst_Widget_Playback_DownloadRecord_Cut::cleanupTestCase()
{
    zos::clearVolumeOverride();
    playbacktest::unbindRecorder();
    m_recorder->m_conn = nullptr;
    m_recorder.reset();
    delete m_device;
    Model_ServiceLocator::setCurrentUser(nullptr);
    m_locator.reset();
}

// Puts one invented volume at the video folder, so the free space the dialog sees does not depend
// on the machine. A later call replaces the earlier figure; the total stays at 1000000 MiB.
void tst_Widget_Playback_DownloadRecord_Cut::setFreeSpace(qint64 mib)
{
    zos::DiskVolume volume;
    volume.root = m_videoFolder;
    volume.fsType = QStringLiteral("ext4");
    volume.fakeTotalMiB = 1000000;
    volume.fakeFreeMiB = mib;
    zos::setVolumeOverride({volume});
}

ClipDownloadItem tst_Widget_Playback_DownloadRecord_Cut::clip(int window, int channel, const char *start,
                                                              const char *end)
{
    ClipDownloadItem c;
    // The window index decides the box and the number in its title, and below also the record's
    // file index, 40 + window. A request that carries 42 thus came from window 2.
    c.windowIndex = window;
    c.startTime = tstcut::at(start);
    c.endTime = tstcut::at(end);
    c.channel = m_channels.at(channel);
    // 600 MiB over ten minutes: 120 MiB for the two minutes of the clip.
    c.spans << tstcut::span("2026-01-02 10:00:00", "2026-01-02 10:10:00", 600LL * 1048576, 1, 40 + window);
    return c;
}

// The clips go in before InitDownloadWnd(), because the layout depends on how many there are: a
// single clip takes the first box whatever its window, while several take the box of their own
// window, so windows 0 and 2 use boxes 1 and 3.
std::unique_ptr<Widget_Playback_DownloadRecord_Cut>
tst_Widget_Playback_DownloadRecord_Cut::dialogWith(const QList<ClipDownloadItem> &clips)
{
    auto dialog = std::make_unique<Widget_Playback_DownloadRecord_Cut>();
    for (const ClipDownloadItem &c : clips)
        dialog->addClip(c);
    dialog->InitDownloadWnd();
    return dialog;
}

void tst_Widget_Playback_DownloadRecord_Cut::estimate_data()
{
    QTest::addColumn<QList<RecordSpan>>("spans");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<double>("mb");

    // 600 MiB over a ten-minute span is 1 MiB for each second, so the expected figures can be read
    // as seconds of overlap: 10:05 to 10:10 is 300 seconds and gives 300.
    const qint64 mib600 = 600LL * 1048576;
    using tstcut::span;
    QTest::newRow("span runs into the clip: half of it")
        << QList<RecordSpan>{span("2026-01-02 10:00:00", "2026-01-02 10:10:00", mib600)} << "10:05:00" << "10:20:00"
        << 300.0;
    // Only 10:00 to 10:02 lies in both the clip and the span: 120 of 600 seconds, so 120 of 600
    // MiB.
    QTest::newRow("span runs out of the clip: its first part")
        << QList<RecordSpan>{span("2026-01-02 10:00:00", "2026-01-02 10:10:00", mib600)} << "09:50:00" << "10:02:00"
        << 120.0;
    // The clip's own 60 seconds decide here, as it begins and ends within the span: 600 * 60 / 600
    // = 60.
    QTest::newRow("clip inside the span") << QList<RecordSpan>{span("2026-01-02 10:00:00", "2026-01-02 10:10:00", mib600)}
                                          << "10:04:00" << "10:05:00" << 60.0;
    // The estimate errs on the large side here: the free space check then
    // asks for more room rather than less.
    QTest::newRow("span starting with the clip and ending after it: whole")
        << QList<RecordSpan>{span("2026-01-02 10:00:00", "2026-01-02 10:10:00", mib600)} << "10:00:00" << "10:01:00"
        << 600.0;
    QTest::newRow("span inside the clip: whole")
        << QList<RecordSpan>{span("2026-01-02 10:00:00", "2026-01-02 10:10:00", mib600)} << "09:00:00" << "11:00:00"
        << 600.0;
    QTest::newRow("span before and after the clip: nothing")
        << QList<RecordSpan>{span("2026-01-02 08:00:00", "2026-01-02 08:10:00", mib600),
                             span("2026-01-02 12:00:00", "2026-01-02 12:10:00", mib600)}
        << "10:00:00" << "11:00:00" << 0.0;
    // A span without length has no share to work out, since its duration would be the divisor. It
    // counts whole or not at all, depending on where its one moment lies.
    QTest::newRow("span without length inside the clip counts whole")
        << QList<RecordSpan>{span("2026-01-02 10:30:00", "2026-01-02 10:30:00", 10 * 1048576)} << "10:00:00"
        << "11:00:00" << 10.0;
    QTest::newRow("span without length on the clip's edge counts whole")
        << QList<RecordSpan>{span("2026-01-02 10:00:00", "2026-01-02 10:00:00", 10 * 1048576)} << "10:00:00"
        << "11:00:00" << 10.0;
    QTest::newRow("span without length outside counts nothing")
        << QList<RecordSpan>{span("2026-01-02 09:30:00", "2026-01-02 09:30:00", 10 * 1048576)} << "10:00:00"
        << "11:00:00" << 0.0;
    // The first span gives its second half, 10:05 to 10:10, and the second its first half, 10:10
    // to 10:15: 300 + 300 = 600. Both are cut, unlike the whole span that starts exactly with the
    // clip.
    QTest::newRow("several spans add up")
        << QList<RecordSpan>{span("2026-01-02 10:00:00", "2026-01-02 10:10:00", mib600),
                             span("2026-01-02 10:10:00", "2026-01-02 10:20:00", mib600)}
        << "10:05:00" << "10:15:00" << 600.0;
}

void tst_Widget_Playback_DownloadRecord_Cut::estimate()
{
    QFETCH(QList<RecordSpan>, spans);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(double, mb);
    const double got = Widget_Playback_DownloadRecord_Cut::estimateClipSizeMB(
        spans, dateTimeTextToDevTime("2026-01-02 " + start), dateTimeTextToDevTime("2026-01-02 " + end));
    // The share is computed in floating point, so the result is compared within a small margin; a
    // failure prints the value that came out.
    QVERIFY2(qAbs(got - mb) < 1e-6, qPrintable(QString::number(got, 'f', 6)));
}

// Two texts with different rules: the estimate has two decimals and turns to G at 1024, while free
// space is a whole number of M up to 1000 and turns to G above that.
void tst_Widget_Playback_DownloadRecord_Cut::sizeTexts_data()
{
    QTest::addColumn<bool>("free");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("estimate of 300 MB") << false << 300.0 << "300.00M";
    QTest::newRow("estimate of 1000 MB stays in MB") << false << 1000.0 << "1000.00M";
    QTest::newRow("estimate of 1024 MB in GB") << false << 1024.0 << "1.00G";
    QTest::newRow("free 1000 MiB") << true << 1000.0 << "1000M";
    QTest::newRow("free 5 MiB with two digits") << true << 5.0 << "05M";
    // The step to G comes at 1001 but the division is still by 1024: 1001 / 1024 = 0.9775, shown
    // as 0.98G. A text below 1G is therefore expected here.
    QTest::newRow("free 1001 MiB in GB") << true << 1001.0 << "0.98G";
}

void tst_Widget_Playback_DownloadRecord_Cut::sizeTexts()
{
    QFETCH(bool, free);
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(free ? CutDownload::freeSpaceText(quint64(value)) : CutDownload::sizeText(value), text);
}

void tst_Widget_Playback_DownloadRecord_Cut::cameraRecordTypes_data()
{
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<bool>("ipc");
    QTest::addColumn<uint>("sent");
    // A camera numbers its record types differently. Type 1 stays 1 and type 4 is sent as 2, so
    // the two spans together ask for 1 | 2 = 3.
    QTest::newRow("camera: normal and motion") << QList<int>{1, 4} << true << 3u;
    QTest::newRow("camera: each mapped bit")
        << QList<int>{8, 16, 32, 64, 512, 4096, 8192, 16384, 65536, 131072} << true
        << (4u | 8u | 16u | 32u | 64u | 128u | 256u | 512u | 1024u | 4096u);
    // Types without a camera bit of their own go out as they are: 2048 | 2 = 2050.
    QTest::newRow("camera: 2048 and unknown bits pass") << QList<int>{2048, 2} << true << 2050u;
    QTest::newRow("recorder: never mapped") << QList<int>{4, 512, 131072} << false << (4u | 512u | 131072u);
}

void tst_Widget_Playback_DownloadRecord_Cut::cameraRecordTypes()
{
    QFETCH(QList<int>, types);
    QFETCH(bool, ipc);
    QFETCH(uint, sent);
    QList<RecordSpan> spans;
    for (int type : types)
        spans << tstcut::span("2026-01-02 10:00:00", "2026-01-02 10:10:00", 1, type);
    // The types of the clip's spans are joined into one mask. The spans here differ in nothing but
    // their type, and their times and size play no part.
    QCOMPARE(CutDownload::clipRecordTypes(spans, ipc), sent);
}

// Each status is checked for two things: whether it ends its window, ends all windows or ends
// none, and which text tells the operator. A notice id of 0 means the table has no failure text
// for it.
void tst_Widget_Playback_DownloadRecord_Cut::statusOutcomes_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("noticeId");
    QTest::newRow("percent") << "download percent" << int(RecordDownloadStatus::KeepsRunning) << 0;
    QTest::newRow("ok is done") << "download ok" << int(RecordDownloadStatus::EndsDone) << 0;
    QTest::newRow("link closed early") << "download close" << int(RecordDownloadStatus::EndsFailed) << 600;
    QTest::newRow("net end") << "file net end" << int(RecordDownloadStatus::EndsFailed) << 600;
    QTest::newRow("no file") << "no file" << int(RecordDownloadStatus::EndsFailed) << 1389;
    QTest::newRow("storage") << "storage record file err" << int(RecordDownloadStatus::EndsFailed) << 389;
    QTest::newRow("no authority") << "no authority" << int(RecordDownloadStatus::EndsFailed) << 183;
    QTest::newRow("hdd format") << "hdd format" << int(RecordDownloadStatus::EndsFailed) << 389;
    QTest::newRow("modify hdd") << "modify hdd" << int(RecordDownloadStatus::EndsFailed) << 389;
    QTest::newRow("device playback") << "device playback" << int(RecordDownloadStatus::EndsFailed) << 1020;
    // It stops all windows and still has notice id 0, because its message is a fixed text and not
    // one from the language table.
    QTest::newRow("bandwidth") << "not enough bandwidth" << int(RecordDownloadStatus::StopsAll) << 0;
    QTest::newRow("unknown error comes with progress") << "unknown error" << int(RecordDownloadStatus::KeepsRunning) << 0;
    QTest::newRow("unknown text changes nothing") << "something else" << int(RecordDownloadStatus::KeepsRunning) << 0;
}

void tst_Widget_Playback_DownloadRecord_Cut::statusOutcomes()
{
    QFETCH(QString, status);
    QFETCH(int, outcome);
    QFETCH(int, noticeId);
    // The outcome and the notice come from two separate functions fed with the same status, so a
    // new status has to be added to both. The outcome is compared as an int because the column
    // holds one.
    QCOMPARE(int(RecordDownloadStatus::outcomeOf(status)), outcome);
    QCOMPARE(CutDownload::failureNoticeId(status), noticeId);
}

void tst_Widget_Playback_DownloadRecord_Cut::clipMarks_data()
{
    QTest::addColumn<QTime>("startMark");
    QTest::addColumn<QTime>("endMark");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("empty");
    QTest::newRow("marks in order") << QTime(10, 5) << QTime(10, 7) << "10:05:00" << "10:07:00" << false;
    // The operator may set the marks in either order; the earlier one becomes the start.
    QTest::newRow("end mark before start mark") << QTime(10, 7) << QTime(10, 5) << "10:05:00" << "10:07:00" << false;
    // An invalid QTime stands for a mark beyond the end of the day. It becomes 23:59:59 of the
    // same date, so a clip does not reach into the next day.
    QTest::newRow("end mark past midnight") << QTime(23, 50) << QTime() << "23:50:00" << "23:59:59" << false;
    // Equal marks keep their time at both ends and set the empty flag, which is how a caller tells
    // that there is nothing to download.
    QTest::newRow("equal marks") << QTime(10, 5) << QTime(10, 5) << "10:05:00" << "10:05:00" << true;
}

void tst_Widget_Playback_DownloadRecord_Cut::clipMarks()
{
    QFETCH(QTime, startMark);
    QFETCH(QTime, endMark);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(bool, empty);
    const ClipRange range = Widget_Playback::clipRange(QDate(2026, 1, 2), startMark, endMark);
    QCOMPARE(devTimeToDateTime(range.start), QDateTime(QDate(2026, 1, 2), QTime::fromString(start)));
    QCOMPARE(devTimeToDateTime(range.end), QDateTime(QDate(2026, 1, 2), QTime::fromString(end)));
    QCOMPARE(range.empty, empty);
    // A window without a known stream downloads the main stream.
    QCOMPARE(Widget_Playback::clipStreamType(QStringLiteral("sub stream")), 1);
    QCOMPARE(Widget_Playback::clipStreamType(QStringLiteral("main stream")), 0);
    QCOMPARE(Widget_Playback::clipStreamType(QString()), 0);
}

void tst_Widget_Playback_DownloadRecord_Cut::oneClipRunsInTheFirstBox()
{
    // Kind 4 makes the recorder a camera, so the record type goes through the camera mapping
    // checked below. init() sets the kind back to 3.
    m_recorder->m_DevKind = 4;
    ClipDownloadItem c = clip(2, 1);
    c.spans.first().record.recordType = 4;
    c.streamType = 1;
    auto dialog = dialogWith({c});
    auto *box1 = tstcut::child<QGroupBox>(dialog.get(), "groupBox_1");
    QCOMPARE(box1->title(), LanguageTable::text(313) + " 3");
    // isHidden() tells whether the box itself was hidden. The dialog is not shown in these cases,
    // so isVisible() would be false for every box and prove nothing.
    for (int n = 2; n <= 4; ++n)
        QVERIFY(tstcut::child<QGroupBox>(dialog.get(), QStringLiteral("groupBox_%1").arg(n))->isHidden());
    QCOMPARE(tstcut::child<QLabel>(dialog.get(), "m_pLabStartTime")->text(), "2026-01-02 10:05:00");
    QCOMPARE(tstcut::child<QLabel>(dialog.get(), "m_pLabEndTime")->text(), "2026-01-02 10:07:00");
    // The span's 600 MiB over 600 seconds, times the clip's 120 seconds.
    QCOMPARE(tstcut::child<QLabel>(dialog.get(), "m_pLabSelectSize")->text(), "120.00M");

    // Unchecked and checked again, the box keeps the page's window number.
    box1->setChecked(false);
    dialog->InitDownloadWnd();
    box1->setChecked(true);
    dialog->InitDownloadWnd();
    QCOMPARE(box1->title(), LanguageTable::text(313) + " 3");

    dialog->downloadFile();
    QCOMPARE(m_device->downloads.size(), 1);
    const QJsonObject sent = m_device->downloads.first().request;
    // 40 + window 2: the request names the record's file index and not the window or the box.
    QCOMPARE(sent.value("index").toInt(), 42);
    QCOMPARE(sent.value("channel").toInt(), 1);
    QCOMPARE(sent.value("begin time").toString(), "2026-01-02 10:05:00");
    QCOMPARE(sent.value("end time").toString(), "2026-01-02 10:07:00");
    QCOMPARE(sent.value("streamtype").toInt(), 1);
    // A camera's motion record is its bit 2.
    QCOMPARE(sent.value("type").toInt(), 2);
    QCOMPARE(sent.value("max single file size").toInt(), getRecordFileMaxSizeMB());
    const QString partial = QDir::fromNativeSeparators(sent.value("file name").toString());
    QVERIFY2(partial.startsWith(m_videoFolder), qPrintable(partial));
    QVERIFY2(isPartialDownload(partial), qPrintable(partial));
    // While a download runs, the video folder is given as the one in use; it is empty again once
    // the dialog is gone, as the end of this case checks.
    QCOMPARE(downloadingDir(), m_videoFolder);

    tstcut::report(dialog.get(), m_device->downloads.first().user, "download percent", 40);
    QCOMPARE(tstcut::child<QProgressBar>(dialog.get(), "progressBar_1")->value(), 40);
    tstcut::report(dialog.get(), m_device->downloads.first().user, "download ok", 100);
    QVERIFY(!dialog->isDownloading());
    QCOMPARE(tstcut::child<QProgressBar>(dialog.get(), "progressBar_1")->value(), 100);
    QVERIFY(tstcut::openButton(dialog.get(), 1)->isEnabled());
    // A download that ended well is stopped too, exactly once, which hands its handle back to the
    // device.
    QCOMPARE(m_device->stopped, QList<void *>{m_device->downloads.first().handle});
    // The whole clip under its record's name, no partial file left.
    QCOMPARE(QDir::fromNativeSeparators(dialog->windowFile(0)), partial.chopped(5));
    // The partial name is the record's name with five more characters at its end, so cutting those
    // five gives the name a whole clip must have.
    QVERIFY(QFileInfo::exists(partial.chopped(5)));
    QVERIFY(!QFileInfo::exists(partial));
    dialog.reset();
    QVERIFY(downloadingDir().isEmpty());
}

void tst_Widget_Playback_DownloadRecord_Cut::uncheckedWindowLeavesEstimateAndDownload()
{
    auto dialog = dialogWith({clip(0, 0), clip(2, 2)});
    QVERIFY(!tstcut::child<QGroupBox>(dialog.get(), "groupBox_1")->isHidden());
    QVERIFY(tstcut::child<QGroupBox>(dialog.get(), "groupBox_2")->isHidden());
    QVERIFY(!tstcut::child<QGroupBox>(dialog.get(), "groupBox_3")->isHidden());
    QVERIFY(tstcut::child<QGroupBox>(dialog.get(), "groupBox_4")->isHidden());
    // 120 MB for each of the two windows. The figure follows the ticked boxes, as the next steps
    // show.
    QCOMPARE(dialog->estimatedSize(), 240.0);

    // The operator unticks box 3.
    auto *box3 = tstcut::child<QGroupBox>(dialog.get(), "groupBox_3");
    box3->setChecked(false);
    // setChecked() changes the tick but does not send clicked(), which comes only from a user's
    // click. It is sent by hand so that the dialog works out its estimate again.
    emit box3->clicked(false);
    QVERIFY(!tstcut::child<QGroupBox>(dialog.get(), "groupBox_3")->isChecked());
    QCOMPARE(dialog->estimatedSize(), 120.0);
    QCOMPARE(tstcut::child<QLabel>(dialog.get(), "m_pLabSelectSize")->text(), "120.00M");
    dialog->downloadFile();
    QCOMPARE(m_device->downloads.size(), 1);
    QCOMPARE(m_device->downloads.first().request.value("channel").toInt(), 0);
}

void tst_Widget_Playback_DownloadRecord_Cut::refusedBeforeStarting_data()
{
    // Where a row has plenty of free space, the other reason alone can refuse the download. A
    // notice id of 0 means that no notice is checked.
    QTest::addColumn<int>("freeMiB");
    QTest::addColumn<bool>("uncheckAll");
    QTest::addColumn<bool>("missingFolder");
    QTest::addColumn<int>("noticeId");
    QTest::addColumn<bool>("starts");
    // Two windows of 120 MB each.
    QTest::newRow("free space exactly the estimate + 10") << 250 << false << false << 1169 << false;
    // The estimate is 240 MB and 10 more are kept in reserve. Free space must be above that sum:
    // 250 is refused, 251 starts.
    QTest::newRow("one MiB more starts") << 251 << false << false << 0 << true;
    QTest::newRow("no window chosen") << 100000 << true << false << 1180 << false;
    QTest::newRow("folder gone") << 100000 << false << true << 1168 << false;
}

void tst_Widget_Playback_DownloadRecord_Cut::refusedBeforeStarting()
{
    QFETCH(int, freeMiB);
    QFETCH(bool, uncheckAll);
    QFETCH(bool, missingFolder);
    QFETCH(int, noticeId);
    QFETCH(bool, starts);
    setFreeSpace(freeMiB);
    auto dialog = dialogWith({clip(0, 0), clip(1, 1)});
    // The boxes are unticked without a clicked() signal, so the refusal must come from the boxes'
    // state at the time of the press and not from something remembered at a click.
    if (uncheckAll) {
        tstcut::child<QGroupBox>(dialog.get(), "groupBox_1")->setChecked(false);
        tstcut::child<QGroupBox>(dialog.get(), "groupBox_2")->setChecked(false);
    }
    // The folder is moved away for the press alone and put back before anything is compared. A
    // failing check then does not leave the later cases without their folder.
    const QString moved = m_videoFolder + "-moved";
    if (missingFolder)
        QVERIFY(QDir().rename(m_videoFolder, moved));
    dialog->downloadFile();
    if (missingFolder)
        QVERIFY(QDir().rename(moved, m_videoFolder));
    QCOMPARE(dialog->isDownloading(), starts);
    QCOMPARE(m_device->downloads.size(), starts ? 2 : 0);
    if (noticeId != 0)
        QCOMPARE(tstcut::lastNotice(), LanguageTable::text(noticeId));
}

void tst_Widget_Playback_DownloadRecord_Cut::windowsEndEachByTheirStatus()
{
    auto dialog = dialogWith({clip(0, 0), clip(1, 1), clip(2, 2)});
    dialog->downloadFile();
    QCOMPARE(m_device->downloads.size(), 3);
    // Starts come in window order, so d[0], d[1] and d[2] belong to windows 0, 1 and 2, which are
    // boxes 1, 2 and 3. It is a reference to the list and shows its current content.
    const auto &d = m_device->downloads;
    tstcut::report(dialog.get(), d[1].user, "download percent", 30);
    // Window 2's device has no file for the range: it alone ends, failed.
    tstcut::report(dialog.get(), d[1].user, "no file");
    QCOMPARE(tstcut::lastNotice(), LanguageTable::text(1389));
    QVERIFY(dialog->isDownloading());
    QCOMPARE(m_device->stopped, QList<void *>{d[1].handle});
    tstcut::report(dialog.get(), d[0].user, "download ok", 100);
    // Two of three windows have ended, one failed and one done. The dialog counts as downloading
    // until the last one ends.
    QVERIFY(dialog->isDownloading());
    tstcut::report(dialog.get(), d[2].user, "download ok", 100);
    QVERIFY(!dialog->isDownloading());
    QCOMPARE(tstcut::child<QProgressBar>(dialog.get(), "progressBar_1")->value(), 100);
    // A failed window keeps the percent it had reached. Only a stop by the operator sets the bar
    // back to 0.
    QCOMPARE(tstcut::child<QProgressBar>(dialog.get(), "progressBar_2")->value(), 30);
    QCOMPARE(tstcut::child<QProgressBar>(dialog.get(), "progressBar_3")->value(), 100);
    // One stop for each window, sent when that window ended, whether it failed or finished.
    QCOMPARE(m_device->stopped.size(), 3);
    for (int box = 1; box <= 3; ++box) {
        // The failed window has no file to show.
        QCOMPARE(tstcut::openButton(dialog.get(), box)->isEnabled(), box != 2);
        QVERIFY(tstcut::child<QGroupBox>(dialog.get(), QStringLiteral("groupBox_%1").arg(box))->isEnabled());
    }
    // Two windows on the same channel write two files; the failed one's
    // part keeps its partial name.
    QVERIFY(dialog->windowFile(1).isEmpty());
    QVERIFY(!dialog->windowFile(0).isEmpty() && !dialog->windowFile(2).isEmpty());
    QVERIFY(dialog->windowFile(0) != dialog->windowFile(2));
    // The dialog no longer names a file for this window, so the path is taken from the request the
    // device received.
    const QString failedPart = d[1].request.value("file name").toString();
    QVERIFY(QFileInfo::exists(failedPart));
    QVERIFY(!QFileInfo::exists(failedPart.chopped(5)));
}

void tst_Widget_Playback_DownloadRecord_Cut::bandwidthStopsEveryWindow()
{
    auto dialog = dialogWith({clip(0, 0), clip(1, 1)});
    dialog->downloadFile();
    QCOMPARE(m_device->downloads.size(), 2);
    // Only the second window reports the shortage, yet both downloads must be stopped and the
    // dialog made ready again.
    tstcut::report(dialog.get(), m_device->downloads[1].user, "not enough bandwidth");
    QCOMPARE(tstcut::lastNotice(), QStringLiteral("Bandwidth not enough, please reduce channels!"));
    QVERIFY(!dialog->isDownloading());
    QCOMPARE(m_device->stopped.size(), 2);
    QVERIFY(tstcut::child<QGroupBox>(dialog.get(), "groupBox_2")->isEnabled());
    QVERIFY(tstcut::child<QLineEdit>(dialog.get(), "m_pLineEditDownload")->isEnabled());
}

void tst_Widget_Playback_DownloadRecord_Cut::stopDropsLaterResults()
{
    auto dialog = dialogWith({clip(0, 0), clip(1, 1)});
    dialog->downloadFile();
    // This context belongs to the first press. It is kept to send results after the stop and again
    // after the second press.
    void *first = m_device->downloads[0].user;
    tstcut::report(dialog.get(), first, "download percent", 50);
    dialog->stopDownload();
    QVERIFY(!dialog->isDownloading());
    QCOMPARE(m_device->stopped.size(), 2);
    // Unlike a failure, a stop takes the progress back, from 50 to 0, and leaves no file to open.
    QCOMPARE(tstcut::child<QProgressBar>(dialog.get(), "progressBar_1")->value(), 0);
    QVERIFY(!tstcut::openButton(dialog.get(), 1)->isEnabled());
    QVERIFY(tstcut::child<QGroupBox>(dialog.get(), "groupBox_1")->isEnabled());

    // Results that were still queued name a context that is kept and change nothing.
    tstcut::report(dialog.get(), first, "download percent", 70);
    tstcut::report(dialog.get(), first, "download ok", 100);
    QCOMPARE(tstcut::child<QProgressBar>(dialog.get(), "progressBar_1")->value(), 0);
    QVERIFY(!tstcut::openButton(dialog.get(), 1)->isEnabled());
    QCOMPARE(m_device->stopped.size(), 2);

    // A second press starts again; the first press's contexts stay inert.
    dialog->downloadFile();
    // Two starts from each press; the device's list is not cleared in between. The new windows
    // have contexts of their own, so the old pointer used next must not end one of them.
    QCOMPARE(m_device->downloads.size(), 4);
    tstcut::report(dialog.get(), first, "download ok", 100);
    QVERIFY(dialog->isDownloading());
}

void tst_Widget_Playback_DownloadRecord_Cut::noWindowStartsBackToReady()
{
    // Both starts give a null handle, so no result will ever arrive to end them. The dialog has to
    // notice by itself that nothing is running and unlock its inputs.
    m_device->refusedChannels = {0, 1};
    auto dialog = dialogWith({clip(0, 0), clip(1, 1)});
    dialog->downloadFile();
    QVERIFY(!dialog->isDownloading());
    QCOMPARE(tstcut::lastNotice(), LanguageTable::text(1020));
    QVERIFY(tstcut::child<QLineEdit>(dialog.get(), "m_pLineEditDownload")->isEnabled());
    QVERIFY(tstcut::child<QGroupBox>(dialog.get(), "groupBox_1")->isEnabled());
}

void tst_Widget_Playback_DownloadRecord_Cut::openButtonsKeepTheirWindowsFile()
{
    // Window 0 is refused, window 2 downloads: box 3's button shows window 2's file.
    m_device->refusedChannels = {0};
    auto dialog = dialogWith({clip(0, 0), clip(2, 2)});
    QStringList shown;
    // Takes the place of opening the file on the desktop and keeps the path it would have shown.
    dialog->setFileShower([&shown](const QString &path) { shown << path; });
    dialog->downloadFile();
    // The refused window left no entry, so downloads[0] belongs to window 2 and box 3. A file list
    // kept in start order would give the wrong button its file; the checks below catch that.
    QCOMPARE(m_device->downloads.size(), 1);
    tstcut::report(dialog.get(), m_device->downloads[0].user, "download ok", 100);
    QVERIFY(!dialog->isDownloading());
    QVERIFY(!tstcut::openButton(dialog.get(), 1)->isEnabled());
    QVERIFY(tstcut::openButton(dialog.get(), 3)->isEnabled());
    tstcut::openButton(dialog.get(), 3)->click();
    QCOMPARE(shown, QStringList{QDir::fromNativeSeparators(
                        m_device->downloads[0].request.value("file name").toString().chopped(5))});
}

void tst_Widget_Playback_DownloadRecord_Cut::logoutStopsTheDevicesDownloads()
{
    auto dialog = dialogWith({clip(0, 0), clip(1, 1)});
    dialog->downloadFile();
    QCOMPARE(m_device->downloads.size(), 2);
    // The signal is sent by hand while the test device stays bound. The dialog must stop both
    // downloads on the signal alone, and a new press can still reach the device afterwards.
    emit m_recorder->DevLogout(tstcut::recorderId, -1);
    QCOMPARE(m_device->stopped.size(), 2);
    QVERIFY(!dialog->isDownloading());
    QVERIFY(tstcut::child<QLineEdit>(dialog.get(), "m_pLineEditDownload")->isEnabled());
    tstcut::report(dialog.get(), m_device->downloads[0].user, "download ok", 100);
    // Still two: a result that comes after the logout must not stop its download a second time.
    QCOMPARE(m_device->stopped.size(), 2);
    // The dialog can start again.
    dialog->downloadFile();
    QCOMPARE(m_device->downloads.size(), 4);
}

namespace tstcut {

// A page whose windows 0-3 show channels 0-3, rows with a 10:00-10:10 record.
struct ClipPage
{
    std::unique_ptr<Widget_Playback> page;
    // One entry for each dialog the page opened, holding its clips. An empty list means that no
    // dialog came up.
    QList<QList<ClipDownloadItem>> dialogs;
    QStringList titles;

    explicit ClipPage(const QList<ktChannelData *> &channels)
        : page(std::make_unique<Widget_Playback>())
    {
        page->resize(1246, 572);
        for (int i = 0; i < 4; ++i) {
            Widget_Playback_Video *video = page->playbackWindows().at(i);
            video->bindChannel(channels.at(i));
            page->timeline()->addRecordSpan(i, span("2026-01-02 10:00:00", "2026-01-02 10:10:00", 1048576), 1);
        }
        // Runs instead of the modal dialog, which would block the test. The clips are copied out
        // before returning, so they can be read once the dialog is gone. The function keeps this
        // object's address, so a ClipPage must stay where it was built.
        page->setClipDialogRunner([this](QWidget *content, const QString &title) {
            titles << title;
            auto *dialog = qobject_cast<Widget_Playback_DownloadRecord_Cut *>(content);
            dialogs << (dialog != nullptr ? dialog->clipItems().toList() : QList<ClipDownloadItem>());
            return -1;
        });
        page->playbackWindows().at(0)->setSelected(true);
    }
    SSToolButton *button() const { return page->form()->m_pBtnClipVideo; }
};

} // namespace tstcut

void tst_Widget_Playback_DownloadRecord_Cut::clipButtonEntersAndLeavesClipMode()
{
    tstcut::ClipPage clipPage(m_channels);
    Widget_Playback *page = clipPage.page.get();
    QVERIFY(page->currentVideo == page->playbackWindows().at(0));
    // Puts the first row's pointer at 10:01:00. The first press takes the start mark from it.
    page->timeline()->setPointerTime(0, 10, 1, 0, false);

    page->onBtnClipVideoClicked();
    QVERIFY(page->isClipping());
    QVERIFY(page->timeline()->clipMode());
    QCOMPARE(clipPage.button()->toolTip(), LanguageTable::text(224));
    QCOMPARE(page->timeline()->clipStartText(), "10:01:00");

    // The second press leaves clip mode and hands the marked range to the download dialog.
    page->onBtnClipVideoClicked();
    QVERIFY(!page->isClipping());
    QVERIFY(!page->timeline()->clipMode());
    QCOMPARE(clipPage.button()->toolTip(), LanguageTable::text(41));
    QCOMPARE(clipPage.titles, QStringList{LanguageTable::text(72)});
    QCOMPARE(clipPage.dialogs.first().size(), 1);
    const ClipDownloadItem got = clipPage.dialogs.first().first();
    QCOMPARE(got.windowIndex, 0);
    QVERIFY(got.channel == m_channels.at(0));
    QCOMPARE(got.spans.size(), 1);
    QCOMPARE(devTimeToDateTime(got.startTime).time(), QTime(10, 1));
    // The end mark was not moved, so it still lies where entering clip mode put it, 30 minutes
    // after the start: 10:01 + 0:30. It may lie beyond the record's end at 10:10.
    QCOMPARE(devTimeToDateTime(got.endTime).time(), QTime(10, 31));

    // A window whose row holds nothing changes nothing, in or out of clip mode.
    page->playbackWindows().at(5)->setSelected(true);
    page->onBtnClipVideoClicked();
    QVERIFY(!page->isClipping());
    page->playbackWindows().at(0)->setSelected(true);
    page->onBtnClipVideoClicked();
    page->playbackWindows().at(5)->setSelected(true);
    // The press on an empty row is ignored as a whole: it neither opens the dialog nor leaves clip
    // mode, so the marks of window 0 are not lost.
    page->onBtnClipVideoClicked();
    QVERIFY(page->isClipping());

    // The timeline's reset request ends clip mode and clears the marks.
    emit page->timeline()->ResetVideoClipRequest();
    QVERIFY(!page->isClipping());
    QVERIFY(page->timeline()->clipStartText().isEmpty());
    QCOMPARE(clipPage.button()->toolTip(), LanguageTable::text(41));
}

void tst_Widget_Playback_DownloadRecord_Cut::clipWithoutDownloadRightNamesTheChannel()
{
    auto *operatorUser = new KTUser;
    operatorUser->ID = 2;
    operatorUser->Type = 1;
    QVERIFY(Model_ServiceLocator::setCurrentUser(operatorUser) != nullptr);
    // Fetched after the operator became the current user, so that the rights filled in below are
    // those the page will ask.
    KTCurUserRight *rights = Model_ServiceLocator::getCurrentUserRight();
    for (ktChannelData *channel : m_channels) {
        auto *right = new KTChannelRight;
        right->init(2, qint64(channel->id()));
        // Channel 0 alone is denied and the other three are allowed, so a mixed choice can show
        // that only the denied clip is taken out.
        right->DownloadRecord = channel != m_channels.at(0);
        rights->cacheChannelRight(qint64(channel->id()), right);
    }
    {
        // The inner block destroys the page before the account changes back, so the page lives
        // under the operator's rights from start to end.
        tstcut::ClipPage clipPage(m_channels);
        Widget_Playback *page = clipPage.page.get();
        // The only clip's channel may not be downloaded: a notice names it, no dialog.
        page->onBtnClipVideoClicked();
        page->onBtnClipVideoClicked();
        QCOMPARE(tstcut::lastNotice(), "Channel Dock 1 does not have permission to download video");
        QVERIFY(clipPage.dialogs.isEmpty());
        QVERIFY(!page->isClipping());

        // Windows 0 and 1 chosen: window 1's clip alone reaches the dialog.
        page->openClipDownload({clip(0, 0), clip(1, 1)});
        // Also proves that the two presses above opened nothing: this is the first dialog of the
        // page.
        QCOMPARE(clipPage.dialogs.size(), 1);
        QCOMPARE(clipPage.dialogs.first().size(), 1);
        // A single clip runs in the first box.
        QVERIFY(clipPage.dialogs.first().first().channel == m_channels.at(1));
        QCOMPARE(tstcut::lastNotice(), "Channel Dock 1 does not have permission to download video");
    }
    auto *admin = new KTUser;
    admin->ID = 1;
    admin->Type = 0;
    QVERIFY(Model_ServiceLocator::setCurrentUser(admin) != nullptr);
}

void tst_Widget_Playback_DownloadRecord_Cut::otherVendorLeavesClipMode_data()
{
    QTest::addColumn<int>("rowMode");
    QTest::newRow("one row") << 1;
    QTest::newRow("four rows") << 4;
}

// No mark or row makes a channel of another kind of device clippable: the
// second press says why and leaves clip mode, and the timeline seeks again.
void tst_Widget_Playback_DownloadRecord_Cut::otherVendorLeavesClipMode()
{
    QFETCH(int, rowMode);
    tstcut::ClipPage clipPage(m_channels);
    Widget_Playback *page = clipPage.page.get();
    Widget_Playback_TimeCtrl *timeline = page->timeline();
    timeline->setRowMode(rowMode);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page));
    timeline->setPointerTime(0, 10, 1, 0, false);
    page->onBtnClipVideoClicked();
    QVERIFY(timeline->clipMode());
    // The vendor changes only after clip mode was entered, so it is the second press that has to
    // refuse. It is set back at once, before any check can end the case.
    m_recorder->FactoryType = 1;
    page->onBtnClipVideoClicked();
    m_recorder->FactoryType = 0;
    QCOMPARE(tstcut::lastNotice(), LanguageTable::text(1170));
    QVERIFY(clipPage.dialogs.isEmpty());
    QVERIFY(!page->isClipping());
    QVERIFY(!timeline->clipMode());
    QVERIFY(timeline->clipStartText().isEmpty());
    QCOMPARE(clipPage.button()->toolTip(), LanguageTable::text(41));

    // The spy starts after clip mode has ended and so counts only the click below. A click taken
    // as a clip mark would leave it empty.
    QSignalSpy seeks(timeline, &Widget_Playback_TimeCtrl::SendChangePos);
    // The x position comes from timeToX() for 10:05 with 120 pixels added, and y is 42, which must
    // fall in the first row; the row number in the signal is checked to be 0.
    const QPoint at(120 + timeline->timeToX(10, 5, 0), 30 + 12);
    QTest::mouseClick(timeline, Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(seeks.size(), 1);
    QCOMPARE(seeks.first().at(1).toInt(), 0);
    // A pixel covers more than a second, so the time sought may lie up to two minutes from 10:05.
    QVERIFY(qAbs(seeks.first().at(0).toTime().secsTo(QTime(10, 5))) < 120);
}

// Creates the application object the widgets need and runs the cases. The class has Q_OBJECT in a
// source file, so its generated moc code is included after it.
QTEST_MAIN(tst_Widget_Playback_DownloadRecord_Cut)
#include "tst_widget_playback_downloadrecord_cut.moc"
