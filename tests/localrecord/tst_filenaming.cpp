// Where the live view's snapshots and manual recordings go and how they are
// named: the origin's folder under the picture or record root, the day
// folder, the name's parts and the extension the settings choose.
#include "localrecord/files/filenaming.h"
#include "model/ktchanneldata.h"
#include "storage/localconfig.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

class tst_FileNaming : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void paths_data();
    void paths();
    void noRootGivesNothing();

private:
    QTemporaryDir m_dir;
};

void tst_FileNaming::initTestCase()
{
    QVERIFY(m_dir.isValid());
    deviceLoginMode = 0;
}

void tst_FileNaming::cleanup()
{
    getUserSettings()->remove(QStringLiteral("file"));
}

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
    if (formatSetting >= 0)
        settings->setValue((origin & 1) != 0 ? QStringLiteral("file/RecordType") : QStringLiteral("file/CaptureType"),
                           formatSetting);

    ktChannelData channel;
    channel.setId(77);
    channel.setName(channelName);
    const QDateTime time(QDate(2024, 2, 13), QTime(8, 9, 10));
    const QString path = (origin & 1) != 0 ? makeRecordFilePath(time, &channel, origin)
                                           : makeCaptureFilePath(time, &channel, origin);
    QCOMPARE(path, m_dir.filePath(QString(expected).replace(QStringLiteral("{day}"), QStringLiteral("20240213"))));
    // The folder is made; the file is the caller's to write.
    QVERIFY(QFileInfo(path).dir().exists());
    QVERIFY(!QFileInfo::exists(path));
}

void tst_FileNaming::noRootGivesNothing()
{
    getUserSettings()->setValue(QStringLiteral("file/picture"), QString());
    ktChannelData channel;
    QVERIFY(makeCaptureFilePath(QDateTime::currentDateTime(), &channel, FileOrigin::MainViewCapture).isEmpty());
}

QTEST_MAIN(tst_FileNaming)
#include "tst_filenaming.moc"
