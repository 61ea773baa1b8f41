// Record download by file against a simulated recorder on 127.0.0.1, through
// the real device session, network and play libraries: the playback page
// searches today on channel 1 (three 20-second files), its download button
// opens the dialog on window 0's files, and the dialog downloads the checked
// files one after another into files that play locally with channel 1's
// pictures. Stop, a download the recorder breaks off (its row failed at the
// percent reached, its part kept under a partial name that File Management
// does not list), a start the recorder leaves unanswered, a recorder that
// goes away for a moment, a logout while the dialog is open and an account
// without the download right each end as the operator is told.
#include "comm/devicewatch.h"
#include "comm/devlocalplay.h"
#include "comm/devopcode.h"
#include "comm/devregistry.h"
#include "localrecord/files/filecopyworker.h"
#include "localrecord/files/ktfilesearch.h"
#include "localrecord/files/recordfilekind.h"
#include "playback/ktindexobject.h"
#include "playback/ktpbdownloadfilemodel.h"
#include "playback/widget_playback_downloadrecord_file.h"
#include "playback/widget_playback_timectrl.h"
#include "services/filenaming.h"
#include "services/ktcuruserright.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"

#include <QApplication>
#include <QCheckBox>
#include <QJsonDocument>
#include <QPushButton>
#include <QSettings>

#include "playbackdevsimfixture.h"

namespace dlfiledevsim {

const char kPassword[] = "Fetch#2024";
const int kChannels = 4;

QJsonObject recorderConfig()
{
    // Channel 1 recorded today from 10:00:00 to 10:01:00 in three files.
    const QJsonArray spans{
        QJsonObject{{"begin", "10:00:00"}, {"end", "10:01:00"}, {"type", 1}, {"file_seconds", 20}}};
    const QJsonArray recordings{
        QJsonObject{{"days", QJsonArray{0}}, {"channels", QJsonArray{1}}, {"spans", spans}}};
    const QJsonObject media = PlaybackDevsimFixture::media({{"loop_seconds", 60}});
    return QJsonObject{{"id", "nvr4"},
                       {"name", "Depot NVR"},
                       {"class", "nvr"},
                       {"channels", kChannels},
                       {"media", media},
                       {"http_port", -1},
                       {"recordings", recordings},
                       {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
}

// The percents each row showed while its file downloaded, sampled at every
// change of the table.
class ProgressLog : public QObject
{
public:
    explicit ProgressLog(KTPBDownloadFileModel *model) : m_model(model)
    {
        connect(model, &QAbstractItemModel::modelReset, this, [this] {
            for (int row = 0; row < m_model->rowCount(); ++row) {
                const QVariant percent =
                    m_model->data(m_model->index(row, 4), KTPBDownloadFileModel::ProgressRole);
                if (percent.isValid())
                    percents[row] << percent.toInt();
            }
        });
    }
    QMap<int, QList<int>> percents;

private:
    KTPBDownloadFileModel *m_model;
};

// A window the local player paints into.
class PlayWindow : public QWidget
{
public:
    PlayWindow()
    {
        resize(320, 180);
        winId();
        show();
    }
};

} // namespace dlfiledevsim

using namespace dlfiledevsim;

class tst_WidgetPlaybackDownloadFileDevsim : public QObject, public PlaybackDevsimFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void downloadButtonOpensTheWindowsFiles();
    void threeRowsOneDoneDownloadTheOtherTwo();
    void stopDuringTheSecondLeavesItWaiting();
    void brokenDownloadShowsFailedAndKeepsItsPartAside();
    void unansweredStartEndsAtItsTimeOut();
    void recorderAwayForAMomentFailsTheFileAndGoesOn();
    void logoutWhileOpenStopsTheDownload();
    void accountWithoutTheDownloadRight();

private:
    // Channel 1 searched today: window 0 holds its three files and is current.
    bool searchToday();
    // A dialog on window 0's files, downloading into the test's folder (or
    // the record folder's "Download Record"); every row checked.
    std::unique_ptr<Widget_Playback_DownloadRecord_File> openDialog(bool chosenFolder = true);
    // What File Management's record search lists of channel 1 today.
    QStringList listedRecords();
    bool lastNoticeIsFailure() const
    {
        Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
        return popup != nullptr && popup->shownKind() == NoticeKind::Failure;
    }
    // Presses download and waits until the dialog is idle again.
    bool downloadAll(Widget_Playback_DownloadRecord_File *dialog);
    QString rowPath(Widget_Playback_DownloadRecord_File *dialog, int row) const;
    QString rowState(Widget_Playback_DownloadRecord_File *dialog, int row) const;
    // The file plays locally, starting at begin and showing channel 1.
    void verifyPlaysLocally(const QString &path, const QDateTime &begin);
};

void tst_WidgetPlaybackDownloadFileDevsim::initTestCase()
{
    Options options;
    options.recorder = recorderConfig();
    options.stored.password = QString::fromLatin1(kPassword);
    options.stored.name = QStringLiteral("Depot NVR");
    options.onlineChannels = 1;
    startDatabases(options);
    if (QTest::currentTestFailed())
        return;
    getUserSettings()->setValue(QStringLiteral("file/video"), m_dir.filePath(QStringLiteral("records")));
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("records"))));
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("chosen"))));
    startRecorder(options);
    if (QTest::currentTestFailed())
        return;
    startNotices();
    openPage();
}

void tst_WidgetPlaybackDownloadFileDevsim::init()
{
    m_notices->clear();
}

void tst_WidgetPlaybackDownloadFileDevsim::cleanup()
{
    DeviceReplyWait::setTimeoutPercent(100);
    m_devsim.control(QJsonObject{{"cmd", "record_delay"}, {"device", "nvr4"}, {"ms", 0}});
    bringRecorderBack();
    QVERIFY(waitForLogin());
    QTRY_COMPARE_WITH_TIMEOUT(recordDownloads(), 0, TestTimeScale::ms(60000));
    QVERIFY(downloadingDir().isEmpty());
}

void tst_WidgetPlaybackDownloadFileDevsim::cleanupTestCase()
{
    finish();
}

bool tst_WidgetPlaybackDownloadFileDevsim::searchToday()
{
    checkChannels({0});
    KtCalendar *calendar = searchCalendar();
    const auto searched = [this, calendar](int spans) {
        return QTest::qWaitFor(
            [&] { return calendar->isEnabled() && m_page->timeline()->recordSpanCount(0) == spans; },
            TestTimeScale::ms(60000));
    };
    // An earlier case's search holds: keep it (a new one would free the spans).
    if (m_page->timeline()->recordSpanCount(0) != 3) {
        if (calendar->selectedDate() == m_today) {
            calendar->setSelectedDate(m_today.addDays(-1));
            if (!searched(0))
                return false;
        }
        calendar->setSelectedDate(m_today);
        if (!searched(3))
            return false;
    }
    m_page->playbackWindows().value(0)->setSelected(true);
    m_notices->clear();
    return m_page->currentVideo == m_page->playbackWindows().value(0);
}

std::unique_ptr<Widget_Playback_DownloadRecord_File> tst_WidgetPlaybackDownloadFileDevsim::openDialog(bool chosenFolder)
{
    auto dialog = std::make_unique<Widget_Playback_DownloadRecord_File>();
    Widget_Playback_TimeCtrl *timeline = m_page->timeline();
    const QPointer<Widget_Playback_TimeCtrl> live(timeline);
    dialog->setChannelRecords(channel(0), timeline->recordSpans(0), [live] {
        return live != nullptr ? live->recordSpans(0) : QList<RecordSpan *>();
    });
    if (chosenFolder)
        dialog->setDownloadFolder(m_dir.filePath(QStringLiteral("chosen")));
    dialog->headerCheckBox()->click();
    dialog->show();
    return dialog;
}

QStringList tst_WidgetPlaybackDownloadFileDevsim::listedRecords()
{
    KTFileSearch search;
    search.fileType = KTFileSearch::Records;
    search.category = KTFileSearch::DownloadFiles;
    search.startTime = dateTimeToDevTime(QDateTime(m_today, QTime(0, 0, 0)));
    search.endTime = dateTimeToDevTime(QDateTime(m_today, QTime(23, 59, 59)));
    search.channelIds = {channel(0)->id()};
    return FileCopyWorker::searchLocalFiles(search);
}

bool tst_WidgetPlaybackDownloadFileDevsim::downloadAll(Widget_Playback_DownloadRecord_File *dialog)
{
    QTest::mouseClick(dialog->downloadButton(), Qt::LeftButton);
    if (!dialog->timer()->isActive())
        return false;
    return QTest::qWaitFor([dialog] { return !dialog->timer()->isActive(); }, TestTimeScale::ms(120000));
}

QString tst_WidgetPlaybackDownloadFileDevsim::rowPath(Widget_Playback_DownloadRecord_File *dialog, int row) const
{
    return dialog->model()->data(dialog->model()->index(row, 5), KTPBDownloadFileModel::FilePathRole).toString();
}

QString tst_WidgetPlaybackDownloadFileDevsim::rowState(Widget_Playback_DownloadRecord_File *dialog, int row) const
{
    return dialog->model()->data(dialog->model()->index(row, 4)).toString();
}

void tst_WidgetPlaybackDownloadFileDevsim::verifyPlaysLocally(const QString &path, const QDateTime &begin)
{
    QVERIFY2(QFileInfo(path).size() > 0, qPrintable(path));
    char range[512] = {};
    QCOMPARE(localPlayGetFileTimeRange(0, path.toUtf8().constData(), range, int(sizeof range)), 0);
    const QJsonObject times = QJsonDocument::fromJson(QByteArray(range)).object();
    QCOMPARE(times.value(QStringLiteral("begin time")).toString(),
             begin.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));

    PlayWindow window;
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QObject receiver;
    const QByteArray request = QJsonDocument(QJsonObject{{QStringLiteral("file name"), path}}).toJson();
    LocalPlayOpenRequest open;
    open.receiver = &receiver;
    open.requestJson = request.constData();
    open.window = reinterpret_cast<void *>(window.winId());
    open.statusCallback = playerStatusCallback;
    void *session = localPlayOpen(0, DevOpCode::LocalPlayback, &open);
    QVERIFY(session != nullptr);
    const bool shown = QTest::qWaitFor(
        [&] {
            BlockStripCode code;
            return BlockStripReader::read(window.grab().toImage(), &code) && code.channel == 1;
        },
        TestTimeScale::ms(60000));
    localPlayClose(0, session);
    QVERIFY(shown);
}

void tst_WidgetPlaybackDownloadFileDevsim::downloadButtonOpensTheWindowsFiles()
{
    QVERIFY(searchToday());
    QVERIFY(m_page->form()->m_pBtnDownload->isEnabled());
    QString title;
    int rows = -1;
    QString shownChannel;
    m_page->setDownloadDialogRunner([&](QWidget *content, const QString &dialogTitle) {
        auto *dialog = qobject_cast<Widget_Playback_DownloadRecord_File *>(content);
        title = dialogTitle;
        rows = dialog != nullptr ? dialog->model()->rowCount() : -1;
        shownChannel = dialog != nullptr ? dialog->titleLabel()->text() : QString();
        return 0;
    });
    QTest::mouseClick(m_page->form()->m_pBtnDownload, Qt::LeftButton);
    QCOMPARE(title, LanguageTable::text(72));
    QCOMPARE(rows, 3);
    QCOMPARE(shownChannel, channel(0)->name());
    // The dialog is gone and left no marks on the timeline.
    for (const RecordSpan *span : m_page->timeline()->recordSpans(0))
        QCOMPARE(span->downloadState, 0);

    // A window without records has nothing to download.
    rows = -1;
    m_page->playbackWindows().value(1)->setSelected(true);
    m_page->onBtnDownloadClicked();
    QCOMPARE(rows, -1);
    QTRY_VERIFY(m_notices->texts().contains(LanguageTable::text(824)));
    m_page->setDownloadDialogRunner(nullptr);
}

void tst_WidgetPlaybackDownloadFileDevsim::threeRowsOneDoneDownloadTheOtherTwo()
{
    QVERIFY(searchToday());
    auto dialog = openDialog();
    // The first file is on the PC already.
    dialog->model()->setRowState(0, 0, KTPBDownloadFileModel::Done);
    ProgressLog progress(dialog->model());
    QVERIFY(downloadAll(dialog.get()));
    QVERIFY2(m_notices->texts().isEmpty(), qPrintable(m_notices->texts().join(QLatin1Char('|'))));
    QVERIFY(rowPath(dialog.get(), 0).isEmpty());
    for (int row : {1, 2}) {
        QCOMPARE(rowState(dialog.get(), row), LanguageTable::text(838));
        const QList<int> percents = progress.percents.value(row);
        QVERIFY2(!percents.isEmpty(), qPrintable(QString::number(row)));
        QVERIFY(std::is_sorted(percents.begin(), percents.end()));
        const QString path = rowPath(dialog.get(), row);
        // The chosen folder, not the record folder of the settings.
        QVERIFY2(path.startsWith(m_dir.filePath(QStringLiteral("chosen"))), qPrintable(path));
        const DevTime start = m_page->timeline()->recordSpans(0).at(row)->record.begin;
        verifyPlaysLocally(path, devTimeToDateTime(start));
    }
    QCOMPARE(dialog->startedCount(), 0);
    QVERIFY(dialog->downloadButton()->isEnabled());
}

void tst_WidgetPlaybackDownloadFileDevsim::stopDuringTheSecondLeavesItWaiting()
{
    QVERIFY(searchToday());
    auto dialog = openDialog();
    // The first file first, alone.
    dialog->headerCheckBox()->click();
    dialog->model()->setData(dialog->model()->index(0, 0), Qt::Checked, KTPBDownloadFileModel::CheckRole);
    QVERIFY(downloadAll(dialog.get()));
    QCOMPARE(rowState(dialog.get(), 0), LanguageTable::text(838));
    const QString firstPath = rowPath(dialog.get(), 0);
    QVERIFY(!firstPath.isEmpty());

    // All three checked; the device holds back its answer to the second's
    // open, so that one is running when the operator stops.
    m_devsim.control(QJsonObject{{"cmd", "record_delay"}, {"device", "nvr4"}, {"ms", 600000}});
    dialog->model()->setData(dialog->model()->index(1, 0), Qt::Checked, KTPBDownloadFileModel::CheckRole);
    dialog->model()->setData(dialog->model()->index(2, 0), Qt::Checked, KTPBDownloadFileModel::CheckRole);
    QTest::mouseClick(dialog->downloadButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(dialog->isDownloading() && dialog->currentRow() == 1, TestTimeScale::ms(60000));
    QTest::mouseClick(dialog->stopButton(), Qt::LeftButton);
    QCOMPARE(rowState(dialog.get(), 1), LanguageTable::text(836));
    QCOMPARE(rowState(dialog.get(), 2), LanguageTable::text(836));
    QCOMPARE(rowState(dialog.get(), 0), LanguageTable::text(838));
    QCOMPARE(rowPath(dialog.get(), 0), firstPath);
    QCOMPARE(dialog->startedCount(), 0);
    QCOMPARE(dialog->filesToDownload(), 0);
    QVERIFY(!dialog->isDownloading());
    QVERIFY(dialog->downloadButton()->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(recordDownloads(), 0, TestTimeScale::ms(60000));
    m_devsim.control(QJsonObject{{"cmd", "record_delay"}, {"device", "nvr4"}, {"ms", 0}});

    // Download again: the second and the third.
    QVERIFY(downloadAll(dialog.get()));
    QVERIFY2(m_notices->texts().isEmpty(), qPrintable(m_notices->texts().join(QLatin1Char('|'))));
    for (int row = 0; row < 3; ++row)
        QCOMPARE(rowState(dialog.get(), row), LanguageTable::text(838));
}

void tst_WidgetPlaybackDownloadFileDevsim::brokenDownloadShowsFailedAndKeepsItsPartAside()
{
    QVERIFY(searchToday());
    // Into the record folder's "Download Record", where File Management looks.
    auto dialog = openDialog(false);
    ProgressLog progress(dialog->model());
    // The next download to open loses its link after 100 pictures (4 of 20 s).
    QVERIFY(m_devsim.dropRecordSessions(QStringLiteral("nvr4"), QStringLiteral("download"), 100) >= 0);
    QVERIFY(downloadAll(dialog.get()));

    // The row says it failed, at the percent it reached.
    const QList<int> reached = progress.percents.value(0);
    QVERIFY(!reached.isEmpty());
    QVERIFY2(reached.last() > 0 && reached.last() < 100, qPrintable(QString::number(reached.last())));
    QCOMPARE(rowState(dialog.get(), 0), QStringLiteral("Failed (%1%)").arg(reached.last()));
    QVERIFY(rowPath(dialog.get(), 0).isEmpty());
    QCOMPARE(m_notices->texts(), QStringList{QStringLiteral("Download failed. The device ended the download.")});
    QVERIFY(lastNoticeIsFailure());
    QCOMPARE(rowState(dialog.get(), 1), LanguageTable::text(838));
    QCOMPARE(rowState(dialog.get(), 2), LanguageTable::text(838));

    // The part that came lies under a partial name, none under the record's
    // own; the whole ones under theirs. File Management lists the whole ones.
    const QDateTime firstBegin = devTimeToDateTime(m_page->timeline()->recordSpans(0).at(0)->record.begin);
    const QString firstRecord = makeRecordFilePath(firstBegin, channel(0), FileOrigin::DownloadRecord);
    QVERIFY2(firstRecord.contains(QLatin1String("/Download Record/")), qPrintable(firstRecord));
    QVERIFY2(!QFileInfo::exists(firstRecord), qPrintable(firstRecord));
    QVERIFY(QFileInfo(partialDownloadPath(firstRecord)).size() > 0);
    const QStringList whole{rowPath(dialog.get(), 1), rowPath(dialog.get(), 2)};
    QStringList listed = listedRecords();
    listed.sort();
    QCOMPARE(listed, whole);
    for (const QString &path : whole)
        QVERIFY(!QFileInfo::exists(partialDownloadPath(path)));

    // Download again: the failed file comes whole and takes its name.
    QVERIFY(downloadAll(dialog.get()));
    QCOMPARE(rowState(dialog.get(), 0), LanguageTable::text(838));
    QCOMPARE(rowPath(dialog.get(), 0), firstRecord);
    QVERIFY(!QFileInfo::exists(partialDownloadPath(firstRecord)));
    verifyPlaysLocally(firstRecord, firstBegin);
    QCOMPARE(listedRecords().size(), 3);
}

void tst_WidgetPlaybackDownloadFileDevsim::unansweredStartEndsAtItsTimeOut()
{
    QVERIFY(searchToday());
    auto dialog = openDialog();
    // The recorder holds back its answer to every download's start; the
    // start's 30 s wait, shortened, ends before the network library's own.
    DeviceReplyWait::setTimeoutPercent(10);
    m_devsim.control(QJsonObject{{"cmd", "record_delay"}, {"device", "nvr4"}, {"ms", 600000}});
    dialog->model()->setData(dialog->model()->index(1, 0), Qt::Unchecked, KTPBDownloadFileModel::CheckRole);
    dialog->model()->setData(dialog->model()->index(2, 0), Qt::Unchecked, KTPBDownloadFileModel::CheckRole);
    QTest::mouseClick(dialog->downloadButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(dialog->isDownloading(), TestTimeScale::ms(60000));
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->timer()->isActive(), TestTimeScale::ms(60000));
    QCOMPARE(rowState(dialog.get(), 0), QStringLiteral("Failed (0%)"));
    QCOMPARE(m_notices->texts(), QStringList{QStringLiteral("Download failed. The device did not answer in time.")});
    QVERIFY(lastNoticeIsFailure());
    QVERIFY(dialog->downloadButton()->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(recordDownloads(), 0, TestTimeScale::ms(60000));
}

void tst_WidgetPlaybackDownloadFileDevsim::recorderAwayForAMomentFailsTheFileAndGoesOn()
{
    QVERIFY(searchToday());
    auto dialog = openDialog();
    m_devsim.control(QJsonObject{{"cmd", "record_delay"}, {"device", "nvr4"}, {"ms", 600000}});
    QTest::mouseClick(dialog->downloadButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(dialog->isDownloading(), TestTimeScale::ms(60000));
    // Every connection of the recorder closes; it answers again at once.
    m_devsim.control(QJsonObject{{"cmd", "record_delay"}, {"device", "nvr4"}, {"ms", 0}});
    QVERIFY(!m_devsim.control(QJsonObject{{"cmd", "drop"}, {"device", "nvr4"}}).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->timer()->isActive(), TestTimeScale::ms(120000));
    QVERIFY2(rowState(dialog.get(), 0).startsWith(QLatin1String("Failed (")), qPrintable(rowState(dialog.get(), 0)));
    QVERIFY(rowPath(dialog.get(), 0).isEmpty());
    QVERIFY(!m_notices->texts().isEmpty());
    QVERIFY(lastNoticeIsFailure());
    // Whatever the recorder did meanwhile, each file ended, done or waiting.
    for (int row = 1; row < 3; ++row) {
        const QString state = rowState(dialog.get(), row);
        QVERIFY2(state == LanguageTable::text(838) || state == LanguageTable::text(836), qPrintable(state));
        QCOMPARE(rowPath(dialog.get(), row).isEmpty(), state != LanguageTable::text(838));
    }
    QVERIFY(dialog->downloadButton()->isEnabled());
}

void tst_WidgetPlaybackDownloadFileDevsim::logoutWhileOpenStopsTheDownload()
{
    QVERIFY(searchToday());
    auto dialog = openDialog();
    m_devsim.control(QJsonObject{{"cmd", "record_delay"}, {"device", "nvr4"}, {"ms", 600000}});
    QTest::mouseClick(dialog->downloadButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(dialog->isDownloading(), TestTimeScale::ms(60000));

    // The recorder drops every connection and refuses the next login: the session logs out.
    QVERIFY(!m_devsim.control(QJsonObject{{"cmd", "lock"}, {"device", "nvr4"}, {"user", "admin"}, {"on", true}})
                 .isEmpty());
    QVERIFY(!m_devsim.control(QJsonObject{{"cmd", "drop"}, {"device", "nvr4"}}).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(recorder()->m_conn == nullptr, TestTimeScale::ms(60000));
    QTRY_VERIFY(!dialog->timer()->isActive());
    QVERIFY(!dialog->isDownloading());
    const QString offline = QStringLiteral("Download failed. The device is offline.");
    QTRY_VERIFY(m_notices->texts().contains(offline));
    QVERIFY(lastNoticeIsFailure());
    // The timeline let go of its spans; the dialog keeps its rows and stays usable.
    QTRY_COMPARE(m_page->timeline()->recordSpanCount(0), 0);
    QCOMPARE(dialog->model()->rowCount(), 3);
    QCOMPARE(rowState(dialog.get(), 0), QStringLiteral("Failed (0%)"));
    QCOMPARE(rowState(dialog.get(), 1), LanguageTable::text(836));
    m_notices->clear();
    QVERIFY(downloadAll(dialog.get()));
    QCOMPARE(m_notices->texts(), QStringList{offline});
    dialog->headerCheckBox()->click();
    QCOMPARE(rowState(dialog.get(), 2), LanguageTable::text(835));
    dialog.reset();
    m_devsim.control(QJsonObject{{"cmd", "record_delay"}, {"device", "nvr4"}, {"ms", 0}});
}

void tst_WidgetPlaybackDownloadFileDevsim::accountWithoutTheDownloadRight()
{
    QVERIFY(searchToday());
    const std::shared_ptr<void> administratorBack = becomeOperatorWithout(ChannelRight::DownloadRecord, 0);
    QVERIFY(!Model_ServiceLocator::getCurrentUserRight()->canDownloadRecord(channel(0)));

    m_page->updateButtonStates(true);
    QVERIFY(!m_page->form()->m_pBtnDownload->isEnabled());
    bool opened = false;
    m_page->setDownloadDialogRunner([&](QWidget *, const QString &) {
        opened = true;
        return 0;
    });
    m_page->onBtnDownloadClicked();
    m_page->setDownloadDialogRunner(nullptr);
    QVERIFY(!opened);
    QTRY_VERIFY(m_notices->texts().contains(
        QStringLiteral("Channel %1 does not have permission to download video").arg(channel(0)->name())));
}

int main(int argc, char **argv)
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/zelvo-test-bus");
    QApplication app(argc, argv);
    tst_WidgetPlaybackDownloadFileDevsim test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_widget_playback_downloadfile_devsim.moc"
