// The disk work of the file management page on real folders: which captures
// and records a search finds (folders, day names, stamps, channel ids, sizes),
// deletions with their companion pictures, copies that never overwrite and
// count what failed, and the front's notices, waiting dialog and record
// conversions against a scripted device object.
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "localrecord/files/filecopyworker.h"
#include "localrecord/files/filemanagementwork.h"
#include "localrecord/files/ktfilesearch.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "storage/devtime.h"
#include "storage/localconfig.h"
#include "support/fakedevice.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/waitingdialog.h"
#include "widgets/dialogs/widget_popup.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <unistd.h>

#include <memory>
#include <thread>

namespace tstfilesearchwork {

// A device object that starts conversions on request and keeps what it was asked.
class ConvertingDevice : public FakeDevice
{
public:
    // Keeps the callback and its user pointer even when it refuses, so a test can still send a
    // report afterwards. The request text is copied and stays readable after the caller's buffer
    // is gone.
    void *convertFileType(const char *json, WrapperConvertCallback callback, void *user) override
    {
        requests.append(QByteArray(json));
        progressCallback = callback;
        progressUser = user;
        // A null handle is how the caller learns that no conversion was started.
        return refuse ? nullptr : handle;
    }
    // Stops nothing and only notes the handle, so a test can check that each conversion started
    // was stopped exactly once.
    int stopInstance(void *session) override
    {
        stopped.append(session);
        return 0;
    }
    // What the device layer's thread would send.
    void report(const char *text) { progressCallback(text, progressUser); }

    bool refuse = false;
    // A made-up value that is compared but never followed as a pointer. It must not be null, since
    // null means a refusal.
    void *handle = reinterpret_cast<void *>(quintptr(0x5a5a));
    QList<QByteArray> requests;
    QList<void *> stopped;
    // Set by convertFileType(), so report() may be called only after a conversion was asked for at
    // least once. init() does not clear it.
    WrapperConvertCallback progressCallback = nullptr;
    void *progressUser = nullptr;
};

// Returns a reference to the pointer, so the tests can set and clear the device that findDevice()
// hands out.
DeviceIteminfo *&lookedUpDevice()
{
    static DeviceIteminfo *device = nullptr;
    return device;
}

// Only device 3 is known, the one the group's channel belongs to.
DeviceIteminfo *findDevice(qulonglong id)
{
    return id == 3 ? lookedUpDevice() : nullptr;
}

DevTime devTime(const QString &text)
{
    return dateTimeToDevTime(QDateTime::fromString(text, QStringLiteral("yyyyMMdd hh:mm:ss")));
}

// Both ends are included: idRange(1, 3000) gives 3000 ids. The last id must be below the largest
// 64-bit value, or the loop would never end; with first above last the list is empty.
QVector<quint64> idRange(quint64 first, quint64 last)
{
    QVector<quint64> ids;
    for (quint64 id = first; id <= last; ++id)
        ids.append(id);
    return ids;
}

} // namespace tstfilesearchwork

using namespace tstfilesearchwork;

// init() empties the folders and sets the notice to "-" before every row, while roots, channel
// group and scripted device are made once. Each test builds its own FileManagementWork with
// makeWork(), so its waiting dialog and worker thread end with that test.
class tst_FileSearchWork : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    // Searches.
    void search_data();
    void search();
    void missingCategoryFolderIsMadeAndGivesNothing();
    void searchThroughTheWorkerThread();

    // Deletions.
    void remove_data();
    void remove();
    void deleteTellsThePageBeforeTheNotice();

    // Save as: copies.
    void saveAs_data();
    void saveAs();

    // Save as: conversions.
    void conversionFollowsProgress();
    void conversionFails_data();
    void conversionFails();
    void conversionRefused_data();
    void conversionRefused();
    void closingDuringAConversionStopsIt();

private:
    // Turns the short paths of the rows into full ones; relative() is the way back.
    QString inDir(const QString &relative) const { return m_dir.filePath(relative); }
    // A file of bytes bytes (its own name repeated) at a path below the folder.
    void writeFile(const QString &relative, qint64 bytes = 100);
    // Gives an empty array both for an empty file and for one that cannot be opened, so a missing
    // copy shows as a difference from the source's bytes.
    QByteArray contents(const QString &relative) const;
    QString lastNotice() const;
    bool noticeIsFailure() const;
    // Also sorts, since the order in which a folder is read is not what these tests check.
    // Expected lists must be sorted as well.
    QStringList relative(QStringList paths) const;
    std::unique_ptr<FileManagementWork> makeWork();

    std::unique_ptr<Model_ServiceLocator> m_locator;
    QTemporaryDir m_dir;
    // The test object is its parent and deletes it. The works made by makeWork() only point to it.
    ktGroupData *m_group = nullptr;
    std::unique_ptr<DeviceIteminfo> m_session;
    // The same object as m_session->m_conn, kept here in its own type so that tests can read the
    // requests and send reports.
    ConvertingDevice *m_device = nullptr;
};

void tst_FileSearchWork::initTestCase()
{
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // A text missing from the table would be empty, and comparing a notice with it could then pass
    // with no notice shown. The check rules that out for the numbers used below.
    for (int id : {627, 629, 634, 635, 636})
        QVERIFY2(!LanguageTable::text(id).isEmpty(), qPrintable(QString::number(id)));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    // Keeps the popup up for longer than any test takes, because the tests read the notice from
    // the popup window.
    Model_MsgHelper::instance()->setShowTimes(600000, 600000);
    // The roots are set once and stay the same. init() removes and makes the folders behind them,
    // not the settings.
    getUserSettings()->setValue(QStringLiteral("file/picture"), inDir(QStringLiteral("pictures")));
    getUserSettings()->setValue(QStringLiteral("file/video"), inDir(QStringLiteral("videos")));

    // The video tab's group: channel 5 of device 3, whose object converts.
    m_group = new ktGroupData(this);
    auto *channel = new ktChannelData(m_group);
    // Record names that begin with "5_" lead to this channel, and its device id 3 leads through
    // findDevice() to the session that holds the converting device.
    channel->setId(5);
    channel->m_deviceId = 3;
    m_group->appendChild(channel);
    m_session = std::make_unique<DeviceIteminfo>(false);
    m_device = new ConvertingDevice;
    m_session->m_conn = m_device;
    lookedUpDevice() = m_session.get();
    ktChannelData::setDeviceLookup(&findDevice);
}

// Runs before each test and each data row. Everything a row leaves on disk lies in folders below
// m_dir, so removing those gives every row an empty start.
void tst_FileSearchWork::init()
{
    // Fails for a folder that is still read-only, so remove() and saveAs() give "ro" its write
    // permission back before they end.
    for (const QString &entry : QDir(m_dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        QVERIFY(QDir(inDir(entry)).removeRecursively());
    QVERIFY(QDir().mkpath(inDir(QStringLiteral("pictures"))));
    QVERIFY(QDir().mkpath(inDir(QStringLiteral("videos"))));
    QVERIFY(QDir().mkpath(inDir(QStringLiteral("out"))));
    // Serves as a marker: as long as lastNotice() returns "-", the code under test has shown
    // nothing.
    Model_MsgHelper::instance()->showMessage(QStringLiteral("-"), NoticeKind::Information);
    m_device->requests.clear();
    m_device->stopped.clear();
    m_device->refuse = false;
}

// The lookup goes first, then the pointer, then the session, so that no lookup can hand out a
// session already destroyed.
void tst_FileSearchWork::cleanupTestCase()
{
    ktChannelData::setDeviceLookup(nullptr);
    lookedUpDevice() = nullptr;
    m_session.reset();
}

// A failed check in here leaves only this function: the test is marked as failed, but the caller
// goes on.
void tst_FileSearchWork::writeFile(const QString &relative, qint64 bytes)
{
    const QString path = inDir(relative);
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Repeats the path once more than fits and cuts the rest: "d/x.rf" has 6 characters, so 100
    // bytes take 100 / 6 + 1 = 17 repeats, 102 bytes, cut to 100. As the content starts with the
    // path, saveAs() can tell from the bytes which source a copy came from.
    QByteArray data = relative.toUtf8().repeated(int(bytes / qMax(1, relative.size())) + 1);
    data.truncate(int(bytes));
    QCOMPARE(file.write(data), bytes);
}

QByteArray tst_FileSearchWork::contents(const QString &relative) const
{
    QFile file(inDir(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Without a popup window the result is empty, which is neither the marker "-" nor one of the texts
// checked in initTestCase().
QString tst_FileSearchWork::lastNotice() const
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr ? popup->path() : QString();
}

bool tst_FileSearchWork::noticeIsFailure() const
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr && popup->showsFailure();
}

QStringList tst_FileSearchWork::relative(QStringList paths) const
{
    const QDir root(m_dir.path());
    for (QString &path : paths)
        path = root.relativeFilePath(path);
    paths.sort();
    return paths;
}

// Sets the group that conversions look their channel up in. conversionRefused() takes it away
// again for the row without a group.
std::unique_ptr<FileManagementWork> tst_FileSearchWork::makeWork()
{
    auto work = std::make_unique<FileManagementWork>();
    work->setConversionGroup(m_group);
    return work;
}

// Numbers as the rows use them: file type 0 for pictures and 1 for records; category 0 for all, 1
// manual, 2 downloads, 3 alarm; searchIn 0 for the listed channels and 1 for files of channels not
// listed. Only what a row expects is named in "found"; the other files are there to be left out.
void tst_FileSearchWork::search_data()
{
    QTest::addColumn<QStringList>("files"); // "path" or "path|bytes"
    QTest::addColumn<int>("fileType");
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("searchIn");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QVector<quint64>>("ids");
    QTest::addColumn<QStringList>("found");

    const QString day = QStringLiteral("20240305 00:00:00");
    const QString dayEnd = QStringLiteral("20240305 23:59:59");
    const QVector<quint64> five{5};
    // The first three lie in a day folder of an origin folder. The last two lie directly under the
    // root and directly under an origin folder, and no search may return them although their names
    // are valid and in range.
    const QStringList capturesOfEveryOrigin{
        QStringLiteral("pictures/Manual Capture/20240305/5_0_Gate_20240305140709.jpg"),
        QStringLiteral("pictures/Alarm Capture/20240305/5_7_Gate_20240305140710.png"),
        QStringLiteral("pictures/Playback Capture/20240305/5_2_Gate_20240305140711.bmp"),
        QStringLiteral("pictures/5_0_Gate_20240305140712.jpg"),
        QStringLiteral("pictures/Manual Capture/5_0_Gate_20240305140713.jpg"),
    };

    QTest::newRow("all pictures: every origin's day folders, nothing lying higher")
        << capturesOfEveryOrigin << 0 << 0 << 0 << day << dayEnd << five
        << QStringList(capturesOfEveryOrigin.mid(0, 3));
    QTest::newRow("manual pictures only")
        << capturesOfEveryOrigin << 0 << 1 << 0 << day << dayEnd << five << QStringList(capturesOfEveryOrigin.mid(0, 1));
    QTest::newRow("alarm pictures only")
        << capturesOfEveryOrigin << 0 << 3 << 0 << day << dayEnd << five << QStringList(capturesOfEveryOrigin.mid(1, 1));
    QTest::newRow("no picture downloads")
        << capturesOfEveryOrigin << 0 << 2 << 0 << day << dayEnd << five << QStringList();
    QTest::newRow("a kind that is neither pictures nor records")
        << capturesOfEveryOrigin << 2 << 0 << 0 << day << dayEnd << five << QStringList();

    // The limit is inclusive: 20479 bytes is left out, 20480 is kept. The third file is large
    // enough but has a picture's extension. Pictures have no such limit, as the 100-byte ones of
    // the other rows are found.
    QTest::newRow("records from 20480 bytes on")
        << QStringList{QStringLiteral("videos/Manual Record/20240305/5_1_Gate_20240305140709.rf|20479"),
                       QStringLiteral("videos/Manual Record/20240305/5_1_Gate_20240305140710.rf|20480"),
                       QStringLiteral("videos/Manual Record/20240305/5_1_Gate_20240305140711.jpg|30000")}
        << 1 << 1 << 0 << day << dayEnd << five
        << QStringList{QStringLiteral("videos/Manual Record/20240305/5_1_Gate_20240305140710.rf")};
    // The last file lies in a day folder directly under the video root, and the second in another
    // category's folder; a search for downloads reads neither.
    QTest::newRow("records of each category folder")
        << QStringList{QStringLiteral("videos/Download Record/20240305/5_8_Gate_20240305140709.mp4|20480"),
                       QStringLiteral("videos/Alarm Record/20240305/5_6_Gate_20240305140709.avi|20480"),
                       QStringLiteral("videos/20240305/5_Gate_20240305140709.rf|20480")}
        << 1 << 2 << 0 << day << dayEnd << five
        << QStringList{QStringLiteral("videos/Download Record/20240305/5_8_Gate_20240305140709.mp4")};
    QTest::newRow("all records: the origin folders' day folders only")
        << QStringList{QStringLiteral("videos/Download Record/20240305/5_8_Gate_20240305140709.mp4|20480"),
                       QStringLiteral("videos/20240305/5_Gate_20240305140709.rf|20480")}
        << 1 << 0 << 0 << day << dayEnd << five
        << QStringList{QStringLiteral("videos/Download Record/20240305/5_8_Gate_20240305140709.mp4")};

    // The files stand one second outside and exactly on each end: 14:06:59 and 14:08:00 drop out,
    // 14:07:00 and 14:07:59 stay.
    QTest::newRow("a one-minute range keeps both end seconds")
        << QStringList{QStringLiteral("pictures/Manual Capture/20240305/5_0_Gate_20240305140659.jpg"),
                       QStringLiteral("pictures/Manual Capture/20240305/5_0_Gate_20240305140700.jpg"),
                       QStringLiteral("pictures/Manual Capture/20240305/5_0_Gate_20240305140759.jpg"),
                       QStringLiteral("pictures/Manual Capture/20240305/5_0_Gate_20240305140800.jpg")}
        << 0 << 1 << 0 << QStringLiteral("20240305 14:07:00") << QStringLiteral("20240305 14:07:59") << five
        << QStringList{QStringLiteral("pictures/Manual Capture/20240305/5_0_Gate_20240305140700.jpg"),
                       QStringLiteral("pictures/Manual Capture/20240305/5_0_Gate_20240305140759.jpg")};
    // Two hours touch two days, so the folders 20240304 and 20240305 are both read. Each file
    // stands one second from midnight or exactly on it, which shows a day taken wrongly at either
    // end.
    QTest::newRow("a range over midnight reads both day folders")
        << QStringList{QStringLiteral("pictures/Manual Capture/20240304/5_0_Gate_20240304235959.jpg"),
                       QStringLiteral("pictures/Manual Capture/20240305/5_0_Gate_20240305000000.jpg"),
                       QStringLiteral("pictures/Manual Capture/20240306/5_0_Gate_20240306000000.jpg")}
        << 0 << 1 << 0 << QStringLiteral("20240304 23:00:00") << QStringLiteral("20240305 01:00:00") << five
        << QStringList{QStringLiteral("pictures/Manual Capture/20240304/5_0_Gate_20240304235959.jpg"),
                       QStringLiteral("pictures/Manual Capture/20240305/5_0_Gate_20240305000000.jpg")};
    // All four stamps lie in the wide range, so only the folder or file name can keep them out: 30
    // February is no date, and the names with a leading dot are hidden.
    QTest::newRow("folders that are not days are skipped")
        << QStringList{QStringLiteral("pictures/Manual Capture/20240230/5_0_Gate_20240305140709.jpg"),
                       QStringLiteral("pictures/Manual Capture/.cache/5_0_Gate_20240305140709.jpg"),
                       QStringLiteral("pictures/.cache/20240305/5_0_Gate_20240305140709.jpg"),
                       QStringLiteral("pictures/Manual Capture/20240305/.5_0_Gate_20240305140709.jpg")}
        << 0 << 0 << 0 << QStringLiteral("20240201 00:00:00") << QStringLiteral("20240331 23:59:59") << five
        << QStringList();
    // The first stamp is read in spite of its dashes. The second has a date but no time of day,
    // and the third has a good stamp but no picture extension.
    QTest::newRow("stamps with dashes and names that do not parse")
        << QStringList{QStringLiteral("pictures/Manual Capture/20240305/5_0_Gate_2024-03-05140709.jpg"),
                       QStringLiteral("pictures/Manual Capture/20240305/5_0_Gate_20240305.jpg"),
                       QStringLiteral("pictures/Manual Capture/20240305/5_0_Gate_20240305140709.tmp")}
        << 0 << 1 << 0 << day << dayEnd << five
        << QStringList{QStringLiteral("pictures/Manual Capture/20240305/5_0_Gate_2024-03-05140709.jpg")};

    // Pictures downloaded from a device's recordings: no day folder, the
    // download time in milliseconds last in the name, no channel.
    const auto downloaded = [](const QDateTime &at, const char *extension) {
        return QStringLiteral("pictures/Download Capture/2024-03-05_14_00_00_%1.%2")
            .arg(at.toMSecsSinceEpoch())
            .arg(QLatin1String(extension));
    };
    const QString inDay = downloaded(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)), "jpg");
    // Its name begins with 5 March like the others, but its milliseconds lie on 6 March. It must
    // be left out, so the number at the end decides and not the date at the front.
    const QString nextDay = downloaded(QDateTime(QDate(2024, 3, 6), QTime(9, 0, 0)), "jpg");
    const QString notPicture = downloaded(QDateTime(QDate(2024, 3, 5), QTime(15, 0, 0)), "tmp");
    const QString manual = QStringLiteral("pictures/Manual Capture/20240305/5_0_Gate_20240305140709.jpg");
    const QStringList withDownloads{inDay, nextDay, notPicture, manual};
    QTest::newRow("all pictures: downloaded ones of the range too")
        << withDownloads << 0 << 0 << 0 << day << dayEnd << five << QStringList{inDay, manual};
    QTest::newRow("manual pictures: no downloaded ones")
        << withDownloads << 0 << 1 << 0 << day << dayEnd << five << QStringList{manual};
    // The downloaded pictures carry no channel id, so they cannot be counted as belonging to a
    // deleted channel. The manual one is of channel 5, which is listed.
    QTest::newRow("deleted channels: downloaded pictures name no channel")
        << withDownloads << 0 << 0 << 1 << day << dayEnd << five << QStringList();

    // The third name does not begin with a number and so reads as id 0. The fourth is of an
    // unlisted channel but has a stamp on 6 March, outside the range, so the deleted-channel
    // search must not return it.
    const QStringList ofSeveralChannels{
        QStringLiteral("pictures/Manual Capture/20240305/5_0_Gate_20240305140709.jpg"),
        QStringLiteral("pictures/Manual Capture/20240305/7_0_Yard_20240305140709.jpg"),
        QStringLiteral("pictures/Manual Capture/20240305/Gate_0_20240305140709.jpg"),
        QStringLiteral("pictures/Manual Capture/20240305/8_0_Shed_20240306140709.jpg"),
    };
    QTest::newRow("listed channels")
        << ofSeveralChannels << 0 << 1 << 0 << day << dayEnd << QVector<quint64>{5, 6}
        << QStringList(ofSeveralChannels.mid(0, 1));
    // Expects the files of channel 7 and of id 0. An id in the list that has no file, like 6,
    // changes nothing.
    QTest::newRow("deleted channels: ids not listed and id 0")
        << ofSeveralChannels << 0 << 1 << 1 << day << dayEnd << QVector<quint64>{5, 6}
        << QStringList(ofSeveralChannels.mid(1, 2));

    // One id near the end of the list and one just past it, so a search that used only the first
    // part of a long list would get both rows wrong.
    const QStringList ofManyChannels{
        QStringLiteral("pictures/Manual Capture/20240305/2999_0_Cam_20240305140709.jpg"),
        QStringLiteral("pictures/Manual Capture/20240305/3001_0_Cam_20240305140709.jpg"),
    };
    QTest::newRow("3000 listed channels: the last ones count")
        << ofManyChannels << 0 << 1 << 0 << day << dayEnd << idRange(1, 3000) << QStringList(ofManyChannels.mid(0, 1));
    QTest::newRow("3000 listed channels: a deleted one beyond them")
        << ofManyChannels << 0 << 1 << 1 << day << dayEnd << idRange(1, 3000) << QStringList(ofManyChannels.mid(1, 1));

    // 4294967301 is 2 to the power of 32 plus 5. Cut to 32 bits it would be 5, the id of the
    // second file, and the two channels would be mixed up in both rows below.
    const QStringList ofWideIds{
        QStringLiteral("pictures/Manual Capture/20240305/4294967301_0_Cam_20240305140709.jpg"),
        QStringLiteral("pictures/Manual Capture/20240305/5_0_Cam_20240305140710.jpg"),
    };
    QTest::newRow("a 64-bit channel id is its own channel")
        << ofWideIds << 0 << 1 << 0 << day << dayEnd << QVector<quint64>{4294967301ULL} << QStringList(ofWideIds.mid(0, 1));
    QTest::newRow("a 64-bit id is not taken for its low 32 bits")
        << ofWideIds << 0 << 1 << 1 << day << dayEnd << QVector<quint64>{5} << QStringList(ofWideIds.mid(0, 1));
}

void tst_FileSearchWork::search()
{
    QFETCH(QStringList, files);
    QFETCH(int, fileType);
    QFETCH(int, category);
    QFETCH(int, searchIn);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QVector<quint64>, ids);
    QFETCH(QStringList, found);
    for (const QString &file : qAsConst(files)) {
        // A file without "|bytes" gets 100 bytes, enough for a picture but below the records'
        // limit.
        const QStringList parts = file.split(QLatin1Char('|'));
        writeFile(parts.at(0), parts.size() > 1 ? parts.at(1).toLongLong() : 100);
    }
    KTFileSearch request;
    request.fileType = fileType;
    request.category = category;
    request.searchIn = searchIn;
    request.startTime = devTime(start);
    request.endTime = devTime(end);
    request.channelIds = ids;
    found.sort();
    // Calls the search directly on the test's own thread; the way through the worker thread is
    // checked in searchThroughTheWorkerThread().
    QCOMPARE(relative(FileCopyWorker::searchLocalFiles(request)), found);
}

// A search may create the folder of its category under an existing root, but it must not create
// the root itself.
void tst_FileSearchWork::missingCategoryFolderIsMadeAndGivesNothing()
{
    KTFileSearch request;
    request.fileType = KTFileSearch::Records;
    request.category = KTFileSearch::AlarmFiles;
    request.startTime = devTime(QStringLiteral("20240305 00:00:00"));
    request.endTime = devTime(QStringLiteral("20240305 23:59:59"));
    request.channelIds = {5};
    QVERIFY(FileCopyWorker::searchLocalFiles(request).isEmpty());
    QVERIFY(QFileInfo(inDir(QStringLiteral("videos/Alarm Record"))).isDir());

    // Without a root nothing is searched and nothing made.
    QVERIFY(QDir(inDir(QStringLiteral("videos"))).removeRecursively());
    QVERIFY(FileCopyWorker::searchLocalFiles(request).isEmpty());
    QVERIFY(!QFileInfo::exists(inDir(QStringLiteral("videos"))));
}

void tst_FileSearchWork::searchThroughTheWorkerThread()
{
    writeFile(QStringLiteral("pictures/Manual Capture/20240305/5_0_Gate_20240305140709.jpg"));
    // File type, category and searchIn of the request below keep their defaults, and these must
    // find a manual picture of a listed channel.
    auto work = makeWork();
    QSignalSpy results(work.get(), &FileManagementWork::searchFinishedRequest);
    KTFileSearch request;
    request.startTime = devTime(QStringLiteral("20240305 00:00:00"));
    request.endTime = devTime(QStringLiteral("20240305 23:59:59"));
    request.channelIds = {5};
    QVERIFY(work->searchFiles(request));
    // One request at a time: the waiting dialog is up and a second one is refused.
    QVERIFY(work->isBusy());
    QVERIFY(work->waitingDialog() != nullptr);
    QVERIFY(work->waitingDialog()->isVisible());
    // The refusal shows in the return value alone. The results are counted below, and one result
    // proves that the second request was not queued.
    QVERIFY(!work->searchFiles(request));
    QVERIFY(!work->removeFiles({inDir(QStringLiteral("x.jpg"))}, false));
    // Spins the event loop until the result arrives, as it comes from another thread and is
    // delivered as an event.
    QTRY_COMPARE(results.count(), 1);
    QCOMPARE(relative(results.at(0).at(0).toStringList()),
             QStringList{QStringLiteral("pictures/Manual Capture/20240305/5_0_Gate_20240305140709.jpg")});
    QVERIFY(!work->isBusy());
    QVERIFY(work->waitingDialog() == nullptr);
    // The worker's thread is stopped with the result and runs again for the next request.
    QVERIFY(!work->findChild<QThread *>()->isRunning());
    // The same work and request again: a thread that was stopped once has to start anew and give
    // the same list.
    QVERIFY(work->searchFiles(request));
    QTRY_COMPARE(results.count(), 2);
    QCOMPARE(results.at(1), results.at(0));
}

// "left" is what must still be on disk afterwards, and "removed" is what the page is told. The two
// differ in more than sign: a file already gone counts as removed, and a companion picture
// vanishes without being reported.
void tst_FileSearchWork::remove_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("remove");
    QTest::addColumn<bool>("isRecord");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<int>("failed");

    // The picture of a record is the ".png" of the same name. The ".jpg" beside it must stay, and
    // only the record itself is reported.
    QTest::newRow("a record takes its png, never its jpg")
        << QStringList{QStringLiteral("d/x.rf"), QStringLiteral("d/x.png"), QStringLiteral("d/x.jpg")}
        << QStringList{QStringLiteral("d/x.rf")} << true << QStringList{QStringLiteral("d/x.jpg")}
        << QStringList{QStringLiteral("d/x.rf")} << 0;
    QTest::newRow("a picture leaves its neighbours")
        << QStringList{QStringLiteral("d/x.jpg"), QStringLiteral("d/x.png")} << QStringList{QStringLiteral("d/x.jpg")}
        << false << QStringList{QStringLiteral("d/x.png")} << QStringList{QStringLiteral("d/x.jpg")} << 0;
    QTest::newRow("two pictures")
        << QStringList{QStringLiteral("d/a.jpg"), QStringLiteral("d/b.jpg"), QStringLiteral("d/c.jpg")}
        << QStringList{QStringLiteral("d/a.jpg"), QStringLiteral("d/c.jpg")} << false
        << QStringList{QStringLiteral("d/b.jpg")} << QStringList{QStringLiteral("d/a.jpg"), QStringLiteral("d/c.jpg")}
        << 0;
    QTest::newRow("a file already gone is no failure")
        << QStringList{QStringLiteral("d/a.jpg")} << QStringList{QStringLiteral("d/gone.jpg")} << false
        << QStringList{QStringLiteral("d/a.jpg")} << QStringList{QStringLiteral("d/gone.jpg")} << 0;
    // "busy.jpg" is a folder with a file in it, so it cannot be deleted like a file. It comes
    // first in the list to show that a failure does not end the work: "a.jpg" is still deleted.
    QTest::newRow("a path that cannot be deleted is counted and kept")
        << QStringList{QStringLiteral("d/a.jpg"), QStringLiteral("d/busy.jpg/inside")}
        << QStringList{QStringLiteral("d/busy.jpg"), QStringLiteral("d/a.jpg")} << false
        << QStringList{QStringLiteral("d/busy.jpg/inside")} << QStringList{QStringLiteral("d/a.jpg")} << 1;
    QTest::newRow("a file in a read-only folder")
        << QStringList{QStringLiteral("ro/a.jpg"), QStringLiteral("d/b.jpg")}
        << QStringList{QStringLiteral("ro/a.jpg"), QStringLiteral("d/b.jpg")} << false
        << QStringList{QStringLiteral("ro/a.jpg")} << QStringList{QStringLiteral("d/b.jpg")} << 1;
}

void tst_FileSearchWork::remove()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, remove);
    QFETCH(bool, isRecord);
    QFETCH(QStringList, left);
    QFETCH(QStringList, removed);
    QFETCH(int, failed);
    for (const QString &file : qAsConst(files))
        writeFile(file);
    if (files.first().startsWith(QLatin1String("ro/"))) {
        // Root may delete in spite of the folder's permissions, so the failure this row expects
        // would not occur.
        if (geteuid() == 0)
            QSKIP("running as root: a read-only folder does not stop a deletion");
        // On Unix, deleting a file needs write permission on its folder, not on the file, so the
        // folder is what gets locked.
        QVERIFY(QFile::setPermissions(inDir(QStringLiteral("ro")), QFile::ReadOwner | QFile::ExeOwner));
    }
    QStringList paths;
    for (const QString &file : qAsConst(remove))
        paths << inDir(file);

    auto work = makeWork();
    // Has to be set up before the request, or a signal sent early would be missed.
    QSignalSpy finished(work.get(), &FileManagementWork::removeFileFinished);
    QVERIFY(work->removeFiles(paths, isRecord));
    QTRY_COMPARE(finished.count(), 1);
    // Done before the comparisons, because one that fails leaves the function, and init() of the
    // next row has to remove the folder. In rows without "ro" the call fails and its result is
    // ignored.
    QFile::setPermissions(inDir(QStringLiteral("ro")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QCOMPARE(relative(finished.at(0).at(0).toStringList()), removed);
    QStringList present;
    // Goes through the files written and the ones to be removed, so a path that was never there is
    // checked too. isFile() leaves out the folder "busy.jpg", and the contains() test keeps a path
    // named in both lists from being counted twice.
    for (const QString &file : qAsConst(files) + remove) {
        if (QFileInfo(inDir(file)).isFile() && !present.contains(file))
            present << file;
    }
    present.sort();
    QCOMPARE(present, left);
    if (failed == 0) {
        QCOMPARE(lastNotice(), LanguageTable::text(636));
    } else {
        // The notice carries the number of failures, so in a row with one file deleted and one
        // kept it says 1, not 2.
        QCOMPARE(lastNotice(), LanguageTable::text(627).arg(failed));
        QVERIFY(noticeIsFailure());
    }
}

void tst_FileSearchWork::deleteTellsThePageBeforeTheNotice()
{
    writeFile(QStringLiteral("d/a.jpg"));
    auto work = makeWork();
    QString noticeWhenTold;
    // Notes which notice was up at the moment the page was told. The marker from init() must still
    // be there, so the page can update its list before the popup appears.
    connect(work.get(), &FileManagementWork::removeFileFinished, this, [&] { noticeWhenTold = lastNotice(); });
    QVERIFY(work->removeFiles({inDir(QStringLiteral("d/a.jpg"))}, false));
    QVERIFY(work->waitingDialog() != nullptr);
    QTRY_COMPARE(lastNotice(), LanguageTable::text(636));
    QCOMPARE(noticeWhenTold, QStringLiteral("-"));
    QVERIFY(work->waitingDialog() == nullptr);
}

// "copies" holds pairs of target and source, and a file paired with itself must keep its own
// bytes. noticeType 0 stands for a failure, with the count as notice; 1 and 2 are the link kinds
// of a picture and a record, with the path of the first copy.
void tst_FileSearchWork::saveAs_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("list"); // sources, then the target
    QTest::addColumn<bool>("isRecord");
    QTest::addColumn<QStringList>("copies"); // target, then source of each copy made
    QTest::addColumn<QString>("notice"); // a path below the folder, or the failure count
    QTest::addColumn<int>("noticeType");

    QTest::newRow("a record under its own extension is copied")
        << QStringList{QStringLiteral("v/5_0_Gate_20240305140709.rf")}
        << QStringList{QStringLiteral("v/5_0_Gate_20240305140709.rf"), QStringLiteral("out/kept.rf")} << true
        << QStringList{QStringLiteral("out/kept.rf"), QStringLiteral("v/5_0_Gate_20240305140709.rf")}
        << QStringLiteral("out/kept.rf") << 2;
    // Pictures are copied byte for byte even when the extension changes. Only records are
    // converted, as the conversion tests show with ".rf" to ".mp4".
    QTest::newRow("a picture under another extension is copied")
        << QStringList{QStringLiteral("p/a.jpg")} << QStringList{QStringLiteral("p/a.jpg"), QStringLiteral("out/a.png")}
        << false << QStringList{QStringLiteral("out/a.png"), QStringLiteral("p/a.jpg")} << QStringLiteral("out/a.png")
        << 1;
    // The last entry is an existing folder, so every source keeps its name inside it. Of the two
    // copies the notice names the first.
    QTest::newRow("two records into a folder")
        << QStringList{QStringLiteral("v/a.rf"), QStringLiteral("v/b.mp4")}
        << QStringList{QStringLiteral("v/a.rf"), QStringLiteral("v/b.mp4"), QStringLiteral("out")} << true
        << QStringList{QStringLiteral("out/a.rf"), QStringLiteral("v/a.rf"), QStringLiteral("out/b.mp4"),
                       QStringLiteral("v/b.mp4")}
        << QStringLiteral("out/a.rf") << 2;
    // The existing target must win. The pair names "out/a.jpg" twice, so its old bytes are
    // expected and not those of "p/a.jpg".
    QTest::newRow("onto an existing file: kept unchanged, one failure")
        << QStringList{QStringLiteral("p/a.jpg"), QStringLiteral("out/a.jpg")}
        << QStringList{QStringLiteral("p/a.jpg"), QStringLiteral("out/a.jpg")} << false
        << QStringList{QStringLiteral("out/a.jpg"), QStringLiteral("out/a.jpg")} << QStringLiteral("1") << 0;
    QTest::newRow("into a folder holding one of the names: the other is copied")
        << QStringList{QStringLiteral("p/a.jpg"), QStringLiteral("p/b.jpg"), QStringLiteral("out/b.jpg")}
        << QStringList{QStringLiteral("p/a.jpg"), QStringLiteral("p/b.jpg"), QStringLiteral("out")} << false
        << QStringList{QStringLiteral("out/a.jpg"), QStringLiteral("p/a.jpg"), QStringLiteral("out/b.jpg"),
                       QStringLiteral("out/b.jpg")}
        << QStringLiteral("1") << 0;
    // The missing source comes first in the list, and the second one must still be copied.
    QTest::newRow("a source that is gone")
        << QStringList{QStringLiteral("p/b.jpg")}
        << QStringList{QStringLiteral("p/gone.jpg"), QStringLiteral("p/b.jpg"), QStringLiteral("out")} << false
        << QStringList{QStringLiteral("out/b.jpg"), QStringLiteral("p/b.jpg")} << QStringLiteral("1") << 0;
    // "out/file" is a plain file, so no folder can be made below it. Each source counts as a
    // failure of its own, which gives 2.
    QTest::newRow("into a folder that cannot be made (a file on its path)")
        << QStringList{QStringLiteral("p/a.jpg"), QStringLiteral("p/b.jpg"), QStringLiteral("out/file")}
        << QStringList{QStringLiteral("p/a.jpg"), QStringLiteral("p/b.jpg"), QStringLiteral("out/file/sub")}
        << false << QStringList() << QStringLiteral("2") << 0;
    QTest::newRow("into a read-only folder")
        << QStringList{QStringLiteral("p/a.jpg")} << QStringList{QStringLiteral("p/a.jpg"), QStringLiteral("ro/a.jpg")}
        << false << QStringList() << QStringLiteral("1") << 0;
}

void tst_FileSearchWork::saveAs()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, list);
    QFETCH(bool, isRecord);
    QFETCH(QStringList, copies);
    QFETCH(QString, notice);
    QFETCH(int, noticeType);
    for (const QString &file : qAsConst(files))
        writeFile(file);
    if (list.last().startsWith(QLatin1String("ro/"))) {
        if (geteuid() == 0)
            QSKIP("running as root: a read-only folder does not stop a copy");
        QVERIFY(QDir().mkpath(inDir(QStringLiteral("ro"))));
        QVERIFY(QFile::setPermissions(inDir(QStringLiteral("ro")), QFile::ReadOwner | QFile::ExeOwner));
    }
    // The bytes are noted before the copy, since the checks afterwards compare against these and
    // not against files the work may have touched.
    QMap<QString, QByteArray> before;
    for (const QString &file : qAsConst(files))
        before.insert(file, contents(file));
    QStringList paths;
    for (const QString &entry : qAsConst(list))
        paths << inDir(entry);

    auto work = makeWork();
    QVERIFY(work->copyFiles(paths, isRecord));
    QVERIFY(work->waitingDialog() != nullptr);
    // Success and failure both end in a notice, so waiting for the marker to change covers all
    // rows.
    QTRY_VERIFY(lastNotice() != QLatin1String("-"));
    QFile::setPermissions(inDir(QStringLiteral("ro")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(work->waitingDialog() == nullptr);
    // None of these rows may reach the device: a copy that asked for a conversion would show up
    // here.
    QVERIFY(m_device->requests.isEmpty());

    for (int i = 0; i + 1 < copies.size(); i += 2)
        QCOMPARE(contents(copies.at(i)), before.value(copies.at(i + 1)));
    // Every file that existed before must be unchanged, sources as well as targets already
    // present.
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QCOMPARE(contents(it.key()), it.value());
    if (noticeType != 0) {
        QCOMPARE(lastNotice(), inDir(notice));
        QCOMPARE(Model_MsgHelper::instance()->popupWindow()->linkKind(), noticeType);
        QVERIFY(!noticeIsFailure());
    } else {
        QCOMPARE(lastNotice(), LanguageTable::text(629).arg(notice));
        QVERIFY(noticeIsFailure());
    }
}

// A record with another extension as target goes to the device instead of the copy worker. The
// work stays busy until the device reports 100, and only then stops the conversion and shows the
// target's path.
void tst_FileSearchWork::conversionFollowsProgress()
{
    writeFile(QStringLiteral("v/5_0_Gate_20240305140709.rf"));
    auto work = makeWork();
    const QString source = inDir(QStringLiteral("v/5_0_Gate_20240305140709.rf"));
    const QString target = inDir(QStringLiteral("out/clip.mp4"));
    QVERIFY(work->copyFiles({source, target}, true));

    // The request has been made by the time copyFiles() returns, with no turn of the event loop
    // between.
    QCOMPARE(m_device->requests.size(), 1);
    const QJsonObject request = QJsonDocument::fromJson(m_device->requests.first()).object();
    QCOMPARE(request.value(QStringLiteral("source file")).toString(), source);
    QCOMPARE(request.value(QStringLiteral("target file")).toString(), target);
    QVERIFY(work->waitingDialog() != nullptr);
    // Refused although the target has the record's own extension and would need only a copy: one
    // job at a time, whatever its kind.
    QVERIFY(!work->copyFiles({source, inDir(QStringLiteral("out/again.rf"))}, true));

    // The device layer reports from its own threads.
    for (const char *report : {"{\"progress\": 0}", "{\"progress\": 50}", "{\"progress\": 99}"}) {
        // join() makes sure the report has been handed over before the check. The report itself
        // arrives at the work as a posted event, so the dialog is touched only on the main thread.
        std::thread([&] { m_device->report(report); }).join();
        // Delivers just the conversion events for this object, so no timer or other event can
        // change what is checked next. Even 99 must leave the dialog up.
        QCoreApplication::sendPostedEvents(work.get(), FileManagementWork::ConversionEventType);
        QVERIFY(work->waitingDialog() != nullptr);
        QCOMPARE(lastNotice(), QStringLiteral("-"));
        QVERIFY(m_device->stopped.isEmpty());
    }
    std::thread([&] { m_device->report("{\"progress\": 100}"); }).join();
    QTRY_COMPARE(lastNotice(), target);
    QCOMPARE(Model_MsgHelper::instance()->popupWindow()->linkKind(), 2);
    QVERIFY(work->waitingDialog() == nullptr);
    QVERIFY(!work->isBusy());
    QCOMPARE(m_device->stopped, QList<void *>{m_device->handle});

    // A late report of the stopped conversion changes nothing.
    Model_MsgHelper::instance()->showMessage(QStringLiteral("-"), NoticeKind::Information);
    // While a conversion is running, an empty report means failure, as conversionFails() shows.
    // After the end it must neither show a notice nor stop the handle a second time.
    m_device->report("");
    QCoreApplication::sendPostedEvents(work.get(), FileManagementWork::ConversionEventType);
    QCOMPARE(lastNotice(), QStringLiteral("-"));
    QCOMPARE(m_device->stopped.size(), 1);
}

// Whatever cannot be read as a progress object counts as a failure, and so do a negative progress
// and silence. All rows must end in the same state: dialog gone, not busy, handle stopped once.
void tst_FileSearchWork::conversionFails_data()
{
    QTest::addColumn<bool>("reports");
    QTest::addColumn<QByteArray>("report");

    QTest::newRow("empty report") << true << QByteArray("");
    QTest::newRow("not a JSON object") << true << QByteArray("[1, 2]");
    QTest::newRow("not JSON") << true << QByteArray("progress");
    QTest::newRow("the target could not be written") << true << QByteArray("{\"progress\": -1}");
    QTest::newRow("no report until the time-out") << false << QByteArray();
}

void tst_FileSearchWork::conversionFails()
{
    QFETCH(bool, reports);
    QFETCH(QByteArray, report);
    writeFile(QStringLiteral("v/5_0_Gate_20240305140709.rf"));
    auto work = makeWork();
    // Only the row without a report gets the short time-out. The others get a long one, so their
    // failure can come only from the report.
    work->setConversionTimeout(reports ? 600000 : 50);
    QVERIFY(work->copyFiles({inDir(QStringLiteral("v/5_0_Gate_20240305140709.rf")), inDir(QStringLiteral("out/c.avi"))},
                            true));
    QVERIFY(work->waitingDialog() != nullptr);
    if (reports)
        m_device->report(report.constData());
    QTRY_COMPARE(lastNotice(), LanguageTable::text(634));
    QVERIFY(work->waitingDialog() == nullptr);
    QVERIFY(!work->isBusy());
    QCOMPARE(m_device->stopped, QList<void *>{m_device->handle});
}

// "asked" tells whether the device was reached. All refusals but the last are made before that,
// from the mode, the group or the file name.
void tst_FileSearchWork::conversionRefused_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("deletedChannels");
    QTest::addColumn<bool>("deviceRefuses");
    QTest::addColumn<bool>("withGroup");
    QTest::addColumn<int>("notice");
    QTest::addColumn<bool>("asked");

    const QString ofChannel5 = QStringLiteral("v/5_0_Gate_20240305140709.rf");
    // The mode for deleted channels has a notice of its own and comes before the lookup: the file
    // is of channel 5, which could be converted otherwise.
    QTest::newRow("files of deleted channels") << ofChannel5 << true << false << true << 635 << false;
    QTest::newRow("a channel not in the group")
        << QStringLiteral("v/9_0_Yard_20240305140709.rf") << false << false << true << 634 << false;
    QTest::newRow("a name without a channel id")
        << QStringLiteral("v/Gate_20240305140709.rf") << false << false << true << 634 << false;
    QTest::newRow("no group chosen") << ofChannel5 << false << false << false << 634 << false;
    // The one row in which a request goes out. The device answers with a null handle, so nothing
    // is running and nothing has to be stopped.
    QTest::newRow("the device does not start it") << ofChannel5 << false << true << true << 634 << true;
}

void tst_FileSearchWork::conversionRefused()
{
    QFETCH(QString, source);
    QFETCH(bool, deletedChannels);
    QFETCH(bool, deviceRefuses);
    QFETCH(bool, withGroup);
    QFETCH(int, notice);
    QFETCH(bool, asked);
    writeFile(source);
    m_device->refuse = deviceRefuses;
    auto work = makeWork();
    work->setDeletedChannelsMode(deletedChannels);
    if (!withGroup)
        work->setConversionGroup(nullptr);
    // Returns true even though nothing will be converted; the user learns of the refusal from the
    // notice, which is already up when the call returns.
    QVERIFY(work->copyFiles({inDir(source), inDir(QStringLiteral("out/c.mp4"))}, true));
    QCOMPARE(lastNotice(), LanguageTable::text(notice));
    QCOMPARE(m_device->requests.size(), asked ? 1 : 0);
    QVERIFY(work->waitingDialog() == nullptr);
    QVERIFY(!work->isBusy());
    QVERIFY(!QFileInfo::exists(inDir(QStringLiteral("out/c.mp4"))));
}

void tst_FileSearchWork::closingDuringAConversionStopsIt()
{
    writeFile(QStringLiteral("v/5_0_Gate_20240305140709.rf"));
    auto work = makeWork();
    QVERIFY(work->copyFiles({inDir(QStringLiteral("v/5_0_Gate_20240305140709.rf")), inDir(QStringLiteral("out/c.mp4"))},
                            true));
    QVERIFY(work->isBusy());
    // Destroys the work in the middle of a conversion. The destructor has to stop the handle
    // itself, as no later report will do it.
    work.reset();
    QCOMPARE(m_device->stopped, QList<void *>{m_device->handle});
    // A report that was already under way when the page went finds no receiver.
    m_device->report("{\"progress\": 100}");
    // Gives an event that might have been posted for the destroyed work its chance to be
    // delivered, so that the unchanged marker below means something.
    QCoreApplication::processEvents();
    QCOMPARE(lastNotice(), QStringLiteral("-"));
}

QTEST_MAIN(tst_FileSearchWork)

#include "tst_filesearchwork.moc"
