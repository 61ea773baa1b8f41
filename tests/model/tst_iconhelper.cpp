/*
 * Checks the lookup functions for icons and icon paths, the record file size setting and the
 * default channel names. Qt Test runs initTestCase() first, and the later tests rely on it: it
 * creates the icons and image lists and loads the language table that supplies the name prefix.
 * Icons are compared by cache key, which shows whether two calls return the same icon without
 * looking at pixels.
 */
#include "model/iconhelper.h"

#include "core/languagetable.h"
#include "model/ktchanneldata.h"
#include "storage/devtime.h"
#include "storage/localconfig.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

class tst_IconHelper : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void channelStateIcon_data();
    void channelStateIcon();
    void emapColourIcon();
    void cruiseIconPath_data();
    void cruiseIconPath();
    void imageListsFillOnce();
    void recordFileMaxSize_data();
    void recordFileMaxSize();
    void channelDefaultName_data();
    void channelDefaultName();
    void channelWithoutDevice();

private:
    QTemporaryDir m_dir;
};

void tst_IconHelper::initTestCase()
{
    // These checks have to come before the create calls, since the lists are filled for the rest
    // of the run afterwards.
    QVERIFY(getChannelStatusImages().isEmpty());
    QVERIFY(getMotionIoImages().isEmpty());
    createChannelIcons();
    createMapIconsAndImages();

    // A language file with the analog and the IP channel word.
    QVERIFY(m_dir.isValid());
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<resources>\n");
    // An entry's position is its text id, so 1161 entries must precede "Analog". The loop ends at
    // 1169, past both words in use.
    for (int id = 0; id < 1170; ++id) {
        const QString text = id == 1161 ? QStringLiteral("Analog") : id == 1162 ? QStringLiteral("IP") : QString();
        xml += QStringLiteral("<string>%1</string>\n").arg(text);
    }
    xml += QStringLiteral("</resources>\n");
    QFile file(m_dir.filePath(QStringLiteral("ENU.xml")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(xml.toUtf8());
    // Closing writes out buffered data, so the load on the next line sees the complete file.
    file.close();
    LanguageTable::load(file.fileName());
    QCOMPARE(LanguageTable::text(1162), QStringLiteral("IP"));
}

void tst_IconHelper::channelStateIcon_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("dome");
    // Names the state whose icon must come back. For 11 and -1 that is 5; a state with an icon of
    // its own names itself.
    QTest::addColumn<int>("sameAs");
    QTest::newRow("5 is alarm and playing") << 5 << false << 5;
    QTest::newRow("11 falls back to alarm and playing") << 11 << false << 5;
    QTest::newRow("-1 falls back to alarm and playing") << -1 << true << 5;
    QTest::newRow("local recording online keeps its own") << 7 << true << 7;
}

void tst_IconHelper::channelStateIcon()
{
    QFETCH(int, state);
    QFETCH(bool, dome);
    QFETCH(int, sameAs);
    QCOMPARE(getChannelStateIcon(state, dome).cacheKey(), getChannelStateIcon(sameAs, dome).cacheKey());
    // Null icons share one cache key, so this inequality also rules out that both lookups came
    // back empty.
    QVERIFY(getChannelStateIcon(5, false).cacheKey() != getChannelStateIcon(5, true).cacheKey());
    QCOMPARE(getChannelOnlineIcon(true, dome).cacheKey(), getChannelStateIcon(1, dome).cacheKey());
}

void tst_IconHelper::emapColourIcon()
{
    // 6 is the last index with an icon; 7, one past it, yields a null icon.
    QVERIFY(!getEmapColorIcon(6).isNull());
    QVERIFY(getEmapColorIcon(7).isNull());
}

void tst_IconHelper::cruiseIconPath_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("path");
    QTest::newRow("first") << 0 << ":/png/res/darkgreen/png/cruise/Cruise_1.png";
    // The index is a position in a list, not the number in the file name: 14 leads to Cruise_25
    // and the next one, 15, to Cruise_32.
    QTest::newRow("last png") << 14 << ":/png/res/darkgreen/png/cruise/Cruise_25.png";
    QTest::newRow("first svg") << 15 << ":/png/res/darkgreen/png/cruise/Cruise_32.svg";
    QTest::newRow("past the end") << 19 << "";
    QTest::newRow("negative") << -1 << "";
}

void tst_IconHelper::cruiseIconPath()
{
    QFETCH(int, index);
    QFETCH(QString, path);
    QCOMPARE(getCruiseIconPath(index), path);
}

void tst_IconHelper::imageListsFillOnce()
{
    // initTestCase() already made this call once. A repeat that appended again would leave 24 and
    // 18 entries instead of 12 and 9.
    createMapIconsAndImages();
    QCOMPARE(getChannelStatusImages().size(), 12);
    QCOMPARE(getMotionIoImages().size(), 9);
}

void tst_IconHelper::recordFileMaxSize_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("megabytes");
    QTest::newRow("absent") << QVariant() << 1024;
    QTest::newRow("0") << QVariant(0) << 1024;
    // The stored value is a choice, not a size: 3 means 4096 MB. Text that is no number gives 512,
    // like 4, and not the 1024 used for an absent key.
    QTest::newRow("3") << QVariant(3) << 4096;
    QTest::newRow("4") << QVariant(4) << 512;
    QTest::newRow("no number") << QVariant(QStringLiteral("big")) << 512;
}

void tst_IconHelper::recordFileMaxSize()
{
    QFETCH(QVariant, stored);
    QFETCH(int, megabytes);
    QSettings *settings = getUserSettings();
    // An invalid variant stands for a missing key. Removing the key matters because an earlier row
    // or run may have stored one.
    if (stored.isValid())
        settings->setValue(QStringLiteral("file/MaxSize"), stored);
    else
        settings->remove(QStringLiteral("file/MaxSize"));
    QCOMPARE(getRecordFileMaxSizeMB(), megabytes);
}

void tst_IconHelper::channelDefaultName_data()
{
    QTest::addColumn<int>("channelNo");
    QTest::addColumn<QString>("name");
    // Without a device session the analog count is 0: every channel is an IP one.
    QTest::newRow("first channel is IP 1") << 0 << "IP1";
    QTest::newRow("index 9 is IP 10") << 9 << "IP10";
}

void tst_IconHelper::channelDefaultName()
{
    QFETCH(int, channelNo);
    QFETCH(QString, name);
    ktChannelData channel;
    channel.m_channelNo = qulonglong(channelNo);
    // The number counts from 1 while m_channelNo counts from 0, so index 9 gives 10. The prefix is
    // language text 1162 from initTestCase().
    QCOMPARE(getChannelDefaultName(&channel), name);
}

void tst_IconHelper::channelWithoutDevice()
{
    ktChannelData channel;
    // A null channel and a channel without a device take the same fallback: type 4, and no SDK of
    // its own.
    QCOMPARE(getChannelFactoryType(nullptr), 4);
    QCOMPARE(getChannelFactoryType(&channel), 4);
    QVERIFY(!channelUsesOwnSdk(nullptr));
    QVERIFY(!channelUsesOwnSdk(&channel));
    QVERIFY(getGroupIcon(true).cacheKey() != getGroupIcon(false).cacheKey());
}

QTEST_MAIN(tst_IconHelper)
#include "tst_iconhelper.moc"
