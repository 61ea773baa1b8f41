// Where the client's snapshots and clips go and how they are named: the
// origin's folder under the picture or record root, the day folder, the name's
// parts and the extension the settings choose; the extension tests, the
// tooltip read back from a name, and the microsecond conversions, which carry
// the date and time fields unchanged whatever the local time zone.
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/utcmicroseconds.h"
#include "model/ktchanneldata.h"
#include "services/filenaming.h"
#include "storage/devtime.h"
#include "storage/localconfig.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <ctime>
#include <memory>

// Qt Test runs the private slots in the order declared here and feeds each slot from the _data
// slot of the same name. User settings, download folder, device lookup and brand flag are
// process-wide, so one test can disturb the next. cleanup() takes back the "file" settings and the
// download folder after every row; the folders made in m_dir stay until the test object goes.
class tst_FileNaming : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void paths_data();
    void paths();
    void noRootGivesNothing();
    void origins_data();
    void origins();
    void downloadFolder_data();
    void downloadFolder();
    void extensionTests_data();
    void extensionTests();
    void companionPicture_data();
    void companionPicture();
    void toolTip_data();
    void toolTip();
    void playedSnapshot();
    void microseconds_data();
    void microseconds();
    void sortByStartTime_data();
    void sortByStartTime();
    // Last: the brand flag cannot be taken back.
    void brandOwnFormat();

private:
    // Has to be called by each test that needs roots, in every data row, because cleanup() removes
    // both settings again.
    void setRoots();
    QString inDir(const QString &relative) const;

    // Shared by all tests and not emptied between them, so a test that needs a file to be missing
    // must use a name no other row has used.
    QTemporaryDir m_dir;
};

namespace {

// The device sessions the channels of this test find by device id.
DeviceIteminfo *sessionOf(qulonglong deviceId)
{
    // Built on the first lookup and kept for the rest of the run. The callers only borrow the
    // pointer, and each lookup of the same id gives the same session.
    static std::unique_ptr<DeviceIteminfo> hikvision;
    // A channel whose device id was not set to 9 has no session, so its file names follow the
    // settings alone.
    if (deviceId != 9)
        return nullptr;
    if (!hikvision) {
        hikvision = std::make_unique<DeviceIteminfo>(false);
        // This factory type is what makes the snapshot row with device id 9 expect ".jpg" although
        // its setting asks for BMP.
        hikvision->FactoryType = 1;
    }
    return hikvision.get();
}

// Gives a file name of channel 5 with the wanted origin index as second part: index 3 and
// "C_20240101000000.png" make "5_3_C_20240101000000.png".
QString nameWithOrigin(int originIndex, const QString &rest)
{
    // The text is put in by the last arg() call, so a percent sign in it would not be taken for a
    // place marker.
    return QStringLiteral("5_%1_%2").arg(originIndex).arg(rest);
}

} // namespace

void tst_FileNaming::setRoots()
{
    QSettings *settings = getUserSettings();
    settings->setValue(QStringLiteral("file/picture"), m_dir.filePath(QStringLiteral("pictures")));
    settings->setValue(QStringLiteral("file/video"), m_dir.filePath(QStringLiteral("videos")));
}

QString tst_FileNaming::inDir(const QString &relative) const
{
    return m_dir.filePath(relative);
}

// Runs once before all tests. What it sets besides the folder is global and is not put back by
// cleanup(), so it holds for every test.
void tst_FileNaming::initTestCase()
{
    QVERIFY(m_dir.isValid());
    deviceLoginMode = 0;
    // Must be in place before a channel with a device id is used, as the path functions are given
    // only the channel and reach its session through this lookup.
    ktChannelData::setDeviceLookup(&sessionOf);
}

// Runs after each test and after each data row, also when the row failed.
void tst_FileNaming::cleanup()
{
    // Removing the group's name drops every key below it, so the roots go together with RecordType
    // and CaptureType. A row with format -1 relies on that: it writes no format and must meet the
    // default, not the previous row's choice.
    getUserSettings()->remove(QStringLiteral("file"));
    // A null string stands for "no download folder set". The row "none in progress" calls no
    // setter and depends on this state.
    setDownloadingDir(QString());
}

// Each row pairs an origin and a format number with the whole path expected. For snapshots 0 gives
// JPEG and 1 BMP, with PNG as the default; for recordings 2 gives MP4, and both the default and
// the unknown number 9 give ".rf".
void tst_FileNaming::paths_data()
{
    QTest::addColumn<int>("origin");
    QTest::addColumn<int>("formatSetting"); // -1: the default
    QTest::addColumn<QString>("channelName");
    QTest::addColumn<QString>("expected");  // below the root, with the day folder as {day}

    QTest::newRow("snapshot, default PNG") << int(FileOrigin::MainViewCapture) << -1 << "Gate"
                                           << "pictures/Manual Capture/{day}/77_0_Gate_20240213080910.png";
    QTest::newRow("snapshot as JPEG") << int(FileOrigin::MainViewCapture) << 0 << "Gate"
                                      << "pictures/Manual Capture/{day}/77_0_Gate_20240213080910.jpg";
    QTest::newRow("snapshot as BMP") << int(FileOrigin::MainViewCapture) << 1 << "Gate"
                                     << "pictures/Manual Capture/{day}/77_0_Gate_20240213080910.bmp";
    QTest::newRow("recording, own format") << int(FileOrigin::MainViewRecord) << -1 << "Gate"
                                           << "videos/Manual Record/{day}/77_1_Gate_20240213080910.rf";
    QTest::newRow("recording as MP4") << int(FileOrigin::MainViewRecord) << 2 << "Gate"
                                      << "videos/Manual Record/{day}/77_1_Gate_20240213080910.mp4";
    QTest::newRow("recording, unknown format") << int(FileOrigin::MainViewRecord) << 9 << "Gate"
                                               << "videos/Manual Record/{day}/77_1_Gate_20240213080910.rf";
    // Nine characters, from the slash to the line break, become one underscore each, while the
    // question mark and the underscore already there stay. A channel name can therefore hold
    // underscores of its own, which a reader of the file name has to allow for.
    QTest::newRow("characters a file name cannot hold") << int(FileOrigin::MainViewCapture) << -1
                                                        << "a/b:c\\d*e<f>g|h\"i\nj?k_l"
                                                        << "pictures/Manual Capture/{day}/77_0_a_b_c_d_e_f_g_h_i_j?k_l_20240213080910.png";
}

void tst_FileNaming::paths()
{
    QFETCH(int, origin);
    QFETCH(int, formatSetting);
    QFETCH(QString, channelName);
    QFETCH(QString, expected);

    QSettings *settings = getUserSettings();
    settings->setValue(QStringLiteral("file/picture"), m_dir.filePath(QStringLiteral("pictures")));
    settings->setValue(QStringLiteral("file/video"), m_dir.filePath(QStringLiteral("videos")));
    // The low bit of the origin code tells recordings from snapshots and so picks the setting to
    // write. With -1 the key stays absent, which is not the same case as a stored 0.
    if (formatSetting >= 0)
        settings->setValue((origin & 1) != 0 ? QStringLiteral("file/RecordType") : QStringLiteral("file/CaptureType"),
                           formatSetting);

    ktChannelData channel;
    channel.setId(77);
    channel.setName(channelName);
    const QDateTime time(QDate(2024, 2, 13), QTime(8, 9, 10));
    // The same low bit picks the function, since snapshots and recordings have separate roots and
    // separate format settings.
    const QString path = (origin & 1) != 0 ? makeRecordFilePath(time, &channel, origin)
                                           : makeCaptureFilePath(time, &channel, origin);
    // The day folder comes from the time passed in, not from today: 13 February 2024, 08:09:10
    // gives the folder 20240213 and the stamp 20240213080910, with leading zeros kept.
    QCOMPARE(path, m_dir.filePath(QString(expected).replace(QStringLiteral("{day}"), QStringLiteral("20240213"))));
    // The folder is made; the file is the caller's to write.
    QVERIFY(QFileInfo(path).dir().exists());
    QVERIFY(!QFileInfo::exists(path));
}

// With no picture root the result must be empty. A path built on an empty root would start at the
// file system's root or at the working directory.
void tst_FileNaming::noRootGivesNothing()
{
    getUserSettings()->setValue(QStringLiteral("file/picture"), QString());
    ktChannelData channel;
    QVERIFY(makeCaptureFilePath(QDateTime::currentDateTime(), &channel, FileOrigin::MainViewCapture).isEmpty());
}

// Covers what paths_data() leaves out: the index each origin writes into the name, the folder
// origins share, and the cases in which the format setting is overruled.
void tst_FileNaming::origins_data()
{
    QTest::addColumn<int>("origin");
    QTest::addColumn<int>("formatSetting"); // -1: the default
    QTest::addColumn<qulonglong>("deviceId"); // 9: a Hikvision device
    QTest::addColumn<QString>("channelName");
    QTest::addColumn<QString>("expected");  // below the test folder

    QTest::newRow("live snapshot of Gate/1")
        << int(FileOrigin::MainViewCapture) << 2 << qulonglong(0) << "Gate/1"
        << "pictures/Manual Capture/20240305/12_0_Gate_1_20240305140709.png";
    QTest::newRow("live recording as AVI")
        << int(FileOrigin::MainViewRecord) << 1 << qulonglong(0) << "Gate/1"
        << "videos/Manual Record/20240305/12_1_Gate_1_20240305140709.avi";
    // The slash would otherwise start a new folder level, "12_1_A", with the file "B_C_..." inside
    // it.
    QTest::newRow("separators and colon in the name, not in the folder")
        << int(FileOrigin::MainViewRecord) << 0 << qulonglong(0) << "A/B:C"
        << "videos/Manual Record/20240305/12_1_A_B_C_20240305140709.rf";
    // Playback recordings keep their own index, 3, in the name but share the folder of manual
    // ones, so the folder alone does not tell the two origins apart.
    QTest::newRow("record format 2 is MP4")
        << int(FileOrigin::PlaybackRecord) << 2 << qulonglong(0) << "Gate"
        << "videos/Manual Record/20240305/12_3_Gate_20240305140709.mp4";
    QTest::newRow("record format 3 is the own format")
        << int(FileOrigin::AlarmRecord) << 3 << qulonglong(0) << "Gate"
        << "videos/Alarm Record/20240305/12_6_Gate_20240305140709.rf";
    QTest::newRow("record format 7 is the own format")
        << int(FileOrigin::DownloadRecord) << 7 << qulonglong(0) << "Gate"
        << "videos/Download Record/20240305/12_8_Gate_20240305140709.rf";
    // Setting 2 gives PNG for the live snapshot above. The same number here still ends in ".jpg",
    // so for alarm snapshots the origin decides and not the setting.
    QTest::newRow("alarm snapshot always JPEG")
        << int(FileOrigin::AlarmCapture) << 2 << qulonglong(0) << "Gate"
        << "pictures/Alarm Capture/20240305/12_7_Gate_20240305140709.jpg";
    // Device id 9 leads through sessionOf() to a session, and its factory type overrules setting
    // 1, which gives BMP in the local playback row below.
    QTest::newRow("Hikvision snapshot always JPEG")
        << int(FileOrigin::PlaybackCapture) << 1 << qulonglong(9) << "Gate"
        << "pictures/Manual Capture/20240305/12_2_Gate_20240305140709.jpg";
    QTest::newRow("local playback snapshot")
        << int(FileOrigin::LocalCapture) << 1 << qulonglong(0) << "Gate"
        << "pictures/Manual Capture/20240305/12_11_Gate_20240305140709.bmp";
    // The low bit of 4096 is clear, so it is handled as a snapshot. With no table entry it gets
    // index 0 and no origin folder: the day folder lies directly under the picture root.
    QTest::newRow("a code outside the table lies in the day folder")
        << 4096 << 0 << qulonglong(0) << "Gate"
        << "pictures/20240305/12_0_Gate_20240305140709.jpg";
}

void tst_FileNaming::origins()
{
    QFETCH(int, origin);
    QFETCH(int, formatSetting);
    QFETCH(qulonglong, deviceId);
    QFETCH(QString, channelName);
    QFETCH(QString, expected);

    setRoots();
    if (formatSetting >= 0)
        getUserSettings()->setValue((origin & 1) != 0 ? QStringLiteral("file/RecordType")
                                                      : QStringLiteral("file/CaptureType"),
                                    formatSetting);
    ktChannelData channel;
    channel.setId(12);
    channel.setName(channelName);
    // The id is the only link from the channel to a device; 0 finds no session.
    channel.m_deviceId = deviceId;
    const QDateTime time(QDate(2024, 3, 5), QTime(14, 7, 9));
    const QString path = (origin & 1) != 0 ? makeRecordFilePath(time, &channel, origin)
                                           : makeCaptureFilePath(time, &channel, origin);
    QCOMPARE(path, inDir(expected));
    QVERIFY(QFileInfo(path).dir().exists());
}

// Three states are told apart: no folder set, a folder that is set, and one that is set but empty.
// Only a folder other than the record root replaces the usual "Download Record" and day folders.
void tst_FileNaming::downloadFolder_data()
{
    QTest::addColumn<QString>("downloading"); // "{videos}": the record folder itself; "-": null
    QTest::addColumn<QString>("expected");    // "" for a refusal

    QTest::newRow("none in progress") << "-" << "videos/Download Record/20240305/12_8_Gate_20240305140709.rf";
    QTest::newRow("a folder of its own, no day folder") << "mine/dl" << "mine/dl/12_8_Gate_20240305140709.rf";
    QTest::newRow("the record folder itself") << "{videos}"
                                              << "videos/Download Record/20240305/12_8_Gate_20240305140709.rf";
    QTest::newRow("empty but set: refused") << "" << "";
}

void tst_FileNaming::downloadFolder()
{
    QFETCH(QString, downloading);
    QFETCH(QString, expected);
    setRoots();
    // For "-" no setter is called, so the null left by cleanup() stays. An empty QStringLiteral is
    // not null, and that difference is what the refused row tests.
    if (downloading == QLatin1String("{videos}"))
        setDownloadingDir(m_dir.filePath(QStringLiteral("videos")));
    else if (downloading != QLatin1String("-"))
        setDownloadingDir(downloading.isEmpty() ? QStringLiteral("") : m_dir.filePath(downloading));
    ktChannelData channel;
    channel.setId(12);
    channel.setName(QStringLiteral("Gate"));
    const QDateTime time(QDate(2024, 3, 5), QTime(14, 7, 9));
    const QString path = makeRecordFilePath(time, &channel, FileOrigin::DownloadRecord);
    QCOMPARE(path, expected.isEmpty() ? QString() : inDir(expected));
    // Only downloads follow the download folder.
    const QString snapshot = makeCaptureFilePath(time, &channel, FileOrigin::MainViewCapture);
    QVERIFY(snapshot.startsWith(m_dir.filePath(QStringLiteral("pictures/Manual Capture/20240305/"))));
}

// Each name is put to all three tests at once, so a row also shows what the name must not be taken
// for.
void tst_FileNaming::extensionTests_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<bool>("record");
    QTest::addColumn<bool>("partial");

    QTest::newRow("upper-case JPG") << "a/b.JPG" << true << false << false;
    QTest::newRow("jpeg is not listed") << "b.jpeg" << false << false << false;
    QTest::newRow("tiff") << "c.tiff" << true << false << false;
    QTest::newRow("own record") << "d.rf" << false << true << false;
    QTest::newRow("brand record") << "e.LF" << false << true << false;
    QTest::newRow("mp4 and avi") << "f.avi" << false << true << false;
    QTest::newRow("export file") << "g.xlsx" << false << false << false;
    // Without a dot the whole name counts as the extension, so a file called just "png" passes as
    // a picture.
    QTest::newRow("no dot: the whole name") << "png" << true << false << false;
    QTest::newRow("no dot, nothing listed") << "x" << false << false << false;
    QTest::newRow("last dot counts") << "h.png.rf" << false << true << false;
    // A download before its whole record came is no record.
    QTest::newRow("partial download") << "d/1_0_Gate_20260102100000.rf.part" << false << false << true;
    QTest::newRow("partial download, upper case") << "e.MP4.PART" << false << false << true;
}

void tst_FileNaming::extensionTests()
{
    QFETCH(QString, name);
    QFETCH(bool, picture);
    QFETCH(bool, record);
    QFETCH(bool, partial);
    QCOMPARE(isPictureFile(name), picture);
    QCOMPARE(isRecordFile(name), record);
    QCOMPARE(isPartialDownload(name), partial);
    // chopped(5) takes off ".part", and partialDownloadPath() has to put it back. Both sides are
    // lowered because "e.MP4.PART" comes back with the suffix in the function's own case.
    if (partial)
        QCOMPARE(partialDownloadPath(name.chopped(5)).toLower(), name.toLower());
}

void tst_FileNaming::companionPicture_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("jpg");
    QTest::addColumn<QString>("expected");

    QTest::newRow("png beside a record") << "/r/20240305/12_1_Gate_20240305140709.rf" << false
                                         << "/r/20240305/12_1_Gate_20240305140709.png";
    QTest::newRow("jpg") << "/r/x.mp4" << true << "/r/x.jpg";
    // Only the part after the last dot is exchanged: "a.b.avi" becomes "a.b.png", and the dot in
    // the folder "r.d" is left alone.
    QTest::newRow("dots in folder and name") << "/r.d/a.b.avi" << false << "/r.d/a.b.png";
}

void tst_FileNaming::companionPicture()
{
    QFETCH(QString, path);
    QFETCH(bool, jpg);
    QFETCH(QString, expected);
    QCOMPARE(companionPicturePath(path, jpg), expected);
}

// A name is read from both ends: channel id and origin index from the front, the stamp after the
// last underscore. What lies between may hold further underscores.
void tst_FileNaming::toolTip_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("time");

    QTest::newRow("alarm snapshot, dashed stamp") << "5_7_Door_20240101-101010.jpg" << "Alarm Capture"
                                                  << "2024-01-01 10:10:10";
    QTest::newRow("underscores in the channel name")
        << nameWithOrigin(3, QStringLiteral("Back_door_x_20240229235959.rf")) << "Playback Record"
        << "2024-02-29 23:59:59";
    QTest::newRow("local playback snapshot") << nameWithOrigin(11, QStringLiteral("C_20240101000000.png"))
                                             << "Local Captrue" << "2024-01-01 00:00:00";
    // Index 11 in the row above is still known and 12 is not. An unknown type does not keep the
    // time from being read.
    QTest::newRow("origin index outside the table") << nameWithOrigin(12, QStringLiteral("C_20240101000000.png"))
                                                    << "UNKNOWN_TYPE" << "2024-01-01 00:00:00";
    QTest::newRow("origin that is no number reads 0") << "5_x_C_20240101000000.png" << "MainView Capture"
                                                      << "2024-01-01 00:00:00";
    // The reverse case: the origin is still read, and only the time stays empty.
    QTest::newRow("stamp that does not parse") << "5_8_C_yesterday.rf" << "Download Record" << "";
    QTest::newRow("placed by hand") << "holiday.png" << "UNKNOWN_TYPE" << "";
}

void tst_FileNaming::toolTip()
{
    QFETCH(QString, fileName);
    QFETCH(QString, type);
    QFETCH(QString, time);
    const QString folder = m_dir.filePath(QStringLiteral("tips"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QLatin1Char('/') + fileName;
    // The tooltip is given only for a file that exists. Files stay in "tips" from row to row, so
    // each row needs a file name of its own for this check to hold.
    QCOMPARE(fileToolTip(path), QString());

    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QStringList lines = fileToolTip(path).split(QLatin1Char('\n'));
    // The order of the five lines is fixed. One label comes from the language table and is looked
    // up here too, so the comparison does not depend on its wording.
    QCOMPARE(lines, QStringList({QStringLiteral("Type:") + type, QStringLiteral("Time:") + time,
                                 QStringLiteral("Path:") + folder, LanguageTable::text(794) + fileName,
                                 QStringLiteral("Sharding:false")}));
}

void tst_FileNaming::playedSnapshot()
{
    setRoots();
    const QString record = m_dir.filePath(QStringLiteral("played/12_1_Gate_20240305140000.rf"));
    // The picture root is set, so the empty result comes from the missing record alone. The last
    // check turns this round: the record exists and the root is empty.
    QCOMPARE(videoCaptureFilePath(record, QStringLiteral("2024-03-05 14:07:09")), QString());
    QVERIFY(QDir().mkpath(QFileInfo(record).path()));
    QFile file(record);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString path = videoCaptureFilePath(record, QStringLiteral("2024-03-05 14:07:09"));
    // The name is only the digits of the time passed in, without channel id or origin index. The
    // time in the record's own name, 14:00:00, plays no part.
    QCOMPARE(path, m_dir.filePath(QStringLiteral("pictures/Manual Capture/20240305/20240305140709.png")));
    QVERIFY(QFileInfo(path).dir().exists());

    getUserSettings()->setValue(QStringLiteral("file/picture"), QString());
    QCOMPARE(videoCaptureFilePath(record, QStringLiteral("2024-03-05 14:07:09")), QString());
}

// A time is stored half a second before its whole second: second 1 becomes 1000000 - 500000 =
// 500000. The date and time fields are read as if they were UTC, so 14:07:09 on 5 March 2024 is
// second 1709647629 in any zone.
void tst_FileNaming::microseconds_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<quint64>("micros");

    QTest::newRow("first second") << QDateTime(QDate(1970, 1, 1), QTime(0, 0, 1)) << quint64(500000);
    QTest::newRow("local fields taken as UTC")
        << QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)) << quint64(1709647629) * 1000000 - 500000;
    QTest::newRow("around midnight, as a day switch sees it")
        << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)) << quint64(1735689599) * 1000000 - 500000;
    QTest::newRow("already UTC") << QDateTime(QDate(2024, 3, 5), QTime(0, 0, 0), Qt::UTC)
                                 << quint64(1709596800) * 1000000 - 500000;
    QTest::newRow("milliseconds dropped") << QDateTime(QDate(2024, 3, 5), QTime(0, 0, 0, 999))
                                          << quint64(1709596800) * 1000000 - 500000;
}

void tst_FileNaming::microseconds()
{
    QFETCH(QDateTime, time);
    QFETCH(quint64, micros);
    // The process runs in Asia/Tokyo (main), nine hours from UTC: a converted
    // field would show here.
    QCOMPARE(QDateTime(QDate(2024, 1, 1), QTime(9, 0)).toUTC().time(), QTime(0, 0));

    QCOMPARE(dateTimeToUtcMicroseconds(time), micros);
    const QDateTime back = utcMicrosecondsToDateTime(micros);
    QCOMPARE(back.timeSpec(), Qt::UTC);
    QCOMPARE(back.date(), time.date());
    // Milliseconds do not survive the way there and back, so the fields are compared without them.
    QCOMPARE(back.time(), QTime(time.time().hour(), time.time().minute(), time.time().second()));
    // Rounded to the nearest second: the value lies on the lower edge of its
    // second's half-open span.
    QCOMPARE(utcMicrosecondsToDateTime(micros + 999999), back);
    // For second 1, stored as 500000, the span runs from 500000 to 1499999; 1500000 is already
    // second 2 and 499999 still second 0.
    QCOMPARE(utcMicrosecondsToDateTime(micros + 1000000), back.addSecs(1));
    QCOMPARE(utcMicrosecondsToDateTime(micros - 1), back.addSecs(-1));
}

void tst_FileNaming::sortByStartTime_data()
{
    QTest::addColumn<QVariantList>("starts");
    QTest::addColumn<QVariantList>("expected");

    QTest::newRow("numbers") << QVariantList{30, 10, 20} << QVariantList{10, 20, 30};
    // Compared as text the order would be "100", "20", "9". The values keep their string type and
    // only their order changes.
    QTest::newRow("texts as numbers, not as text") << QVariantList{"100", "9", "20"}
                                                   << QVariantList{"9", "20", "100"};
    QTest::newRow("large values") << QVariantList{1709647629.0, 1609459200.0} << QVariantList{1609459200.0, 1709647629.0};
    QTest::newRow("already in order") << QVariantList{1, 2, 3} << QVariantList{1, 2, 3};
    QTest::newRow("empty") << QVariantList{} << QVariantList{};
}

void tst_FileNaming::sortByStartTime()
{
    QFETCH(QVariantList, starts);
    QFETCH(QVariantList, expected);
    QList<QJsonObject> records;
    for (const QVariant &start : qAsConst(starts))
        records.append(QJsonObject{{QStringLiteral("StartTime"), QJsonValue::fromVariant(start)}});
    sortJsonByStartTime(records);
    // A number may come back from JSON in another numeric type than the one put in. QVariant
    // compares such numbers by value, so the rows can be written with plain integers.
    QVariantList sorted;
    for (const QJsonObject &record : qAsConst(records))
        sorted.append(record.value(QStringLiteral("StartTime")).toVariant());
    QCOMPARE(sorted, expected);
}

// Makes the same path before and after the brand is applied, so the change of extension can only
// come from the brand and the format number.
void tst_FileNaming::brandOwnFormat()
{
    setRoots();
    ktChannelData channel;
    channel.setId(12);
    channel.setName(QStringLiteral("Gate"));
    const QDateTime time(QDate(2024, 3, 5), QTime(14, 7, 9));
    QVERIFY(makeRecordFilePath(time, &channel, FileOrigin::MainViewRecord).endsWith(QLatin1String(".rf")));
    LocalConfig::instance()->applyBrandDefaults(QStringLiteral("BRAND_001"), QString(), false, true);
    // Number 0 is the own format, and it alone turns into ".lf" here. The roots need no second
    // call, since cleanup() runs only after the whole test.
    getUserSettings()->setValue(QStringLiteral("file/RecordType"), 0);
    QVERIFY(makeRecordFilePath(time, &channel, FileOrigin::MainViewRecord).endsWith(QLatin1String("_20240305140709.lf")));
    // Any other format number still gives the own extension ".rf".
    getUserSettings()->setValue(QStringLiteral("file/RecordType"), 3);
    QVERIFY(makeRecordFilePath(time, &channel, FileOrigin::MainViewRecord).endsWith(QLatin1String(".rf")));
}

// Written out instead of using QTEST_MAIN because the time zone has to be set before the
// application object and any date exist.
int main(int argc, char *argv[])
{
    // The conversions must carry fields unchanged in a zone far from UTC.
    qputenv("TZ", "Asia/Tokyo");
    // Makes the C library read TZ again; without it a zone it had already taken over could stay in
    // use.
    tzset();
    QApplication app(argc, argv);
    tst_FileNaming test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_filenaming.moc"
