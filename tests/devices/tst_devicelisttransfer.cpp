// The device table's import of a device list file against hostile files of
// the test's own: deeply nested, entities that expand, a DTD, an oversized
// file, more elements or attributes than the format has room for. Each is
// refused on the worker within a bounded memory, the GUI thread stays free,
// the operator gets a failure notice that says why, and the next import of
// a sound file goes through at once.
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "devices/devicelistreader.h"
#include "devices/devicelisttransfer.h"
#include "services/ktequipmentmodel.h"
#include "storage/localconfig.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"

#include "support/hostilefilemeters.h"
#include "support/testtimescale.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <memory>

namespace DeviceListTransferTest {

// A legacy list of one device, read in the legacy layout's build: what it
// gives reaches the page's store at once.
const char soundList[] = "<tree><Group><NO DeviceName=\"After\" Factory=\"0\" encode=\"0\" Password=\"pw\" "
                         "IP=\"127.0.0.80\" UserName=\"admin\" MediaPort=\"3\"/></Group></tree>";

QByteArray laughs()
{
    QByteArray text = "<!DOCTYPE tree [<!ENTITY l0 \"laugh\">";
    for (int i = 1; i < 10; ++i)
        text += "<!ENTITY l" + QByteArray::number(i) + " \"" + ("&l" + QByteArray::number(i - 1) + ";").repeated(10)
                + "\">";
    return text + "]><tree><Devices DeviceName=\"&l9;\"/></tree>";
}

QByteArray manyAttributes(int count)
{
    QByteArray text = "<tree><Devices";
    for (int i = 0; i < count; ++i)
        text += " a" + QByteArray::number(i) + "=\"\"";
    return text + "/></tree>";
}

} // namespace DeviceListTransferTest

class tst_DeviceListTransfer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void hostileFileIsRefusedWithANotice_data();
    void hostileFileIsRefusedWithANotice();
    void largeListIsReadWithoutBlocking();

private:
    // Imports path; true once the read has ended.
    bool importFile(const QString &path);
    QString noticeText() const;

    std::unique_ptr<Model_ServiceLocator> m_locator;
    QTemporaryDir m_dir;
    QWidget m_page;
    std::unique_ptr<DeviceListTransfer> m_transfer;
    QString m_path;
    QStringList m_stored;
    // What the page would register; freed after each case.
    QList<DeviceIteminfo *> m_storedDevices;
    QString m_brand;
};

void tst_DeviceListTransfer::initTestCase()
{
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    QVERIFY(Model_MsgHelper::instance() != nullptr);
    m_brand = LocalConfig::instance()->brandIdentity;
    LocalConfig::instance()->applyBrandDefaults(QStringLiteral("BRAND_003"), QStringLiteral("1.0"), false, true);
    m_transfer = std::make_unique<DeviceListTransfer>(
        &m_page, Model_ServiceLocator::getEquipmentModel(),
        DeviceListTransfer::NewDeviceStore{[] { return false; },
                                           [this](const QList<DeviceIteminfo *> &devices) {
                                               for (DeviceIteminfo *device : devices)
                                                   m_stored << device->Name;
                                               m_storedDevices += devices;
                                           }});
    m_transfer->setFileChooser([this](bool) { return m_path; });
}

void tst_DeviceListTransfer::cleanup()
{
    qDeleteAll(m_storedDevices);
    m_storedDevices.clear();
}

void tst_DeviceListTransfer::cleanupTestCase()
{
    m_transfer.reset();
    LocalConfig::instance()->applyBrandDefaults(m_brand, QStringLiteral("1.0"), false, true);
    m_locator.reset();
}

bool tst_DeviceListTransfer::importFile(const QString &path)
{
    m_path = path;
    m_transfer->importList();
    return QTest::qWaitFor([this] { return !m_transfer->isReading(); }, TestTimeScale::ms(60000));
}

QString tst_DeviceListTransfer::noticeText() const
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

void tst_DeviceListTransfer::hostileFileIsRefusedWithANotice_data()
{
    using namespace DeviceListTransferTest;
    QTest::addColumn<QByteArray>("content");
    // 0: a folder, -1: no file, else a sparse file of that many bytes.
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("notice");
    QTest::newRow("no such file") << QByteArray() << qint64(-1) << 2165;
    QTest::newRow("a folder") << QByteArray() << qint64(0) << 2165;
    QTest::newRow("cut off") << QByteArray("<tree><Devices nID=\"1\"") << qint64(1) << 2166;
    // The old parse took over 120 s on such a file and held every later import.
    QTest::newRow("300000 nested elements")
        << "<tree>" + QByteArray("<Group>").repeated(300000) + QByteArray("</Group>").repeated(300000) + "</tree>"
        << qint64(1) << 2168;
    QTest::newRow("a level below the legacy rows")
        << QByteArray("<tree><Group><NO><x/></NO></Group></tree>") << qint64(1) << 2168;
    QTest::newRow("entities that expand a billionfold") << laughs() << qint64(1) << 2167;
    QTest::newRow("an external entity")
        << QByteArray("<!DOCTYPE tree [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><tree><Devices DeviceName=\"&x;\"/>"
                      "</tree>")
        << qint64(1) << 2167;
    QTest::newRow("an undeclared entity") << QByteArray("<tree><Devices DeviceName=\"&x;\"/></tree>") << qint64(1)
                                          << 2167;
    QTest::newRow("a sparse file of 1 GiB") << QByteArray("<tree>") << (qint64(1) << 30) << 2169;
    QTest::newRow("one element more than the limit")
        << "<tree>" + QByteArray("<x/>").repeated(DeviceListReader::MaxElements) + "</tree>" << qint64(1)
        << 2169;
    // Qt's reader compares the attributes of a tag pairwise: 40000 took it 4 s.
    QTest::newRow("40000 attributes on one element") << manyAttributes(40000) << qint64(1) << 2169;
    QTest::newRow("a value one character longer than the limit")
        << "<tree><Devices DeviceName=\"" + QByteArray(DeviceListReader::MaxValueLength + 1, 'n') + "\"/></tree>"
        << qint64(1) << 2169;
}

void tst_DeviceListTransfer::hostileFileIsRefusedWithANotice()
{
    QFETCH(QByteArray, content);
    QFETCH(qint64, size);
    QFETCH(int, notice);
    const QString path = m_dir.filePath(QStringLiteral("hostile.xml"));
    QFile::remove(path);
    QDir(m_dir.path()).rmdir(QStringLiteral("hostile.xml"));
    if (size == 0) {
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("hostile.xml")));
    } else if (size > 0) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        if (size > content.size())
            QVERIFY(file.resize(size));
    }
    if (Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow())
        popup->textLabel()->clear();

    // Bound: a refused file costs less than 24 MiB of resident memory (the
    // largest one read here is 2.4 MB; nothing of the sparse one is read).
    const HostileFileMeters::ResidentGrowth memory;
    const HostileFileMeters::GuiThreadStall stall;
    QVERIFY(importFile(path));
    QVERIFY2(memory.bytes() < 24 * 1024 * 1024, qPrintable(QString::number(memory.bytes())));
    QVERIFY2(stall.longestBusyMs() < 100, qPrintable(QString::number(stall.longestBusyMs())));
    QVERIFY(!LanguageTable::text(notice).isEmpty());
    QCOMPARE(noticeText(), LanguageTable::text(notice));
    QVERIFY(Model_MsgHelper::instance()->popupWindow()->showsFailure());
    QFile::remove(path);
    QDir(m_dir.path()).rmdir(QStringLiteral("hostile.xml"));

    // The next import is not held up, and a sound file tells what it added.
    Model_MsgHelper::instance()->popupWindow()->textLabel()->clear();
    m_stored.clear();
    const QString sound = m_dir.filePath(QStringLiteral("sound.xml"));
    {
        QFile file(sound);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(DeviceListTransferTest::soundList);
    }
    QVERIFY(importFile(sound));
    QCOMPARE(m_stored, QStringList{QStringLiteral("After")});
    QTRY_COMPARE(noticeText(), LanguageTable::text(2207).arg(1).arg(0));
    QCOMPARE(Model_MsgHelper::instance()->popupWindow()->shownKind(), NoticeKind::Success);
}

void tst_DeviceListTransfer::largeListIsReadWithoutBlocking()
{
    // As many devices as a list may hold, in one legacy list: read on the
    // worker, made into sessions in turns; the GUI thread is never busy for
    // 100 ms at a stretch.
    QByteArray text = "<tree><Group>";
    for (int i = 0; i < DeviceListReader::MaxDevices; ++i) {
        text += "<NO DeviceName=\"Large " + QByteArray::number(i) + "\" Factory=\"0\" encode=\"0\" Password=\"pw\" "
                "IP=\"127.1." + QByteArray::number(i / 256) + "." + QByteArray::number(i % 256)
                + "\" UserName=\"admin\" MediaPort=\"3\"/>";
    }
    text += "</Group></tree>";
    const QString path = m_dir.filePath(QStringLiteral("large.xml"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    m_stored.clear();
    const HostileFileMeters::GuiThreadStall stall;
    QVERIFY(importFile(path));
    QVERIFY2(stall.longestBusyMs() < 100, qPrintable(QStringLiteral("busy %1 ms, longest gap %2 ms")
                                                            .arg(stall.longestBusyMs())
                                                            .arg(stall.longestWallGapMs())));
    QCOMPARE(m_stored.size(), DeviceListReader::MaxDevices);
    QCOMPARE(m_stored.last(), QStringLiteral("Large %1").arg(DeviceListReader::MaxDevices - 1));
}

QTEST_MAIN(tst_DeviceListTransfer)
#include "tst_devicelisttransfer.moc"
