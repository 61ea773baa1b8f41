// The device list file on the device table, against simulated devices on
// 127.0.0.1: the export writes "list.xml" beside the chosen name, for its owner
// only, with every device (credentials scrambled), the groups and the channels
// but no custom group; imported into a new home the devices, groups and
// channels come back under new ids with their rights and alarm defaults and
// log in; a second import adds no device and brings the plain groups back
// under new names; what is not a device list changes nothing. The reader's
// rules (duplicates, "(n)" names, groups of skipped devices, the legacy
// layout, the login queue beyond 30) run on sessions that reach no network.
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "devices/devicelistfile.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "storage/ktdatabase.h"
#include "storage/localconfig.h"
#include "storage/passwordcipher.h"
#include "support/testtimescale.h"

#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "devicetableclient.h"
#include "support/basequeries.h"
#include "support/devsimprocess.h"

#include <sys/stat.h>

namespace DeviceListFileTest {

// The simulated devices accept this password for "admin" and initTestCase() stores the same one in
// the device rows, so the logins succeed; the export test later looks for it behind the scrambled
// attribute.
const char kPassword[] = "Record#2024";

using BaseQueries::count;

// Takes the first entry of what BaseQueries::column() returns, or an invalid QVariant when there
// is no row. Read with toULongLong() that becomes 0, which is why callers check an id against 0
// before trusting a name lookup.
QVariant value(const QString &sql)
{
    const QVariantList values = BaseQueries::column(sql);
    return values.isEmpty() ? QVariant() : values.first();
}

// Keeps duplicates. Callers subtract an earlier list from a later one with removeOne(), so a name
// that was there once and is there twice now still counts as one added.
QStringList texts(const QString &sql)
{
    QStringList list;
    for (const QVariant &v : BaseQueries::column(sql))
        list << v.toString();
    return list;
}

// Gives the permission bits alone, or -1 when the file cannot be examined. The mask drops the file
// type: a regular file's 0100600 becomes 0600, so the result compares directly with an octal
// literal.
int fileMode(const QString &path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 0777);
}

// The elements of a device list file, as an exporting client writes them.
QString deviceXml(qint64 id, const QString &name, const QString &ip, int port, qint64 groupId,
                  const QString &p2pId = QString(), int loginType = 0, int protocol = 99)
{
    // Each arg() call fills the lowest-numbered markers left, so the calls follow the marker
    // numbers and not the parameter order. Name and address go in together, as do the two
    // scrambled texts, so that a percent sign in one is not taken for a marker by the other.
    // Nothing is escaped for XML: names passed in must be free of quotes, ampersands and angle
    // brackets. The default protocol 99 is the number the tests use for a vendor whose login
    // reaches no network.
    return QStringLiteral("<Devices DeviceName=\"%1\" IP=\"%2\" DeviceType=\"\" Protocol=\"%3\" AgreementType=\"\" "
                          "MediaPort=\"%4\" ChannelNum=\"1\" P2PID=\"%5\" m_nLoginType=\"%6\" nID=\"%7\" "
                          "GroupID=\"%8\" encode=\"1\" Password=\"%9\" UserName=\"%10\"/>")
        .arg(name, ip)
        .arg(protocol)
        .arg(port)
        .arg(p2pId)
        .arg(loginType)
        .arg(id)
        .arg(groupId)
        .arg(encryptPasswordText(QStringLiteral("pw")), encryptPasswordText(QStringLiteral("admin")));
}

QString groupXml(qint64 id, const QString &name, qint64 parentId)
{
    // The ids are the file's own and are replaced on import. Parent 1 puts a group directly under
    // the root, whose id is the same in the file and in the database.
    return QStringLiteral("<Groups GroupName=\"%1\" ID=\"%2\" ParentID=\"%3\"/>").arg(name).arg(id).arg(parentId);
}

QString channelXml(qint64 id, const QString &name, qint64 groupId, qint64 deviceId, int number)
{
    // The name is the second parameter but the fourth marker, so it is filled in after the three
    // ids. The number counts from 0, as the NO column does.
    return QStringLiteral("<Channels ID=\"%1\" GroupID=\"%2\" DeviceID=\"%3\" ChannelName=\"%4\" number=\"%5\" "
                          "StreamType=\"1\"/>")
        .arg(id)
        .arg(groupId)
        .arg(deviceId)
        .arg(name)
        .arg(number);
}

// A file that cannot be opened gives a null document. elements() then returns an empty list, so a
// failed export shows up as a wrong element count and not as a crash.
QDomDocument readXml(const QString &path)
{
    QFile file(path);
    QDomDocument document;
    if (file.open(QIODevice::ReadOnly))
        document.setContent(&file, true);
    return document;
}

// Walks the direct children of the root element, in file order. Elements nested deeper are not
// found, which suits the flat layout the export writes.
QList<QDomElement> elements(const QDomDocument &document, const QString &tag)
{
    QList<QDomElement> list;
    for (QDomElement e = document.documentElement().firstChildElement(tag); !e.isNull();
         e = e.nextSiblingElement(tag))
        list << e;
    return list;
}

} // namespace DeviceListFileTest

class tst_DeviceListFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void exportWritesListXmlForItsOwner();
    void overlongPasswordExportsEmpty_data();
    void overlongPasswordExportsEmpty();
    void importIntoNewHomeAddsAndLogsIn();
    void secondImportAddsNoDeviceAndRenamesGroups();
    void unreadableOrMalformedFileChangesNothing_data();
    void unreadableOrMalformedFileChangesNothing();
    void duplicates_data();
    void duplicates();
    void takenNamesGetDistinctSuffixes();
    void groupsOfSkippedDevices();
    void legacyLayout();
    void loginQueueBeyondThirty_data();
    void loginQueueBeyondThirty();

private:
    void openHome(const QString &folder);
    void startClient();
    void stopClient();
    // Imports the file; true when an import was handed to the tree and has
    // finished.
    bool importFile(const QString &path);
    QString writeFile(const QString &name, const QString &body);
    QStringList deviceNames() const;
    // Asks the simulator and not the client, so it shows what reached the device. The number falls
    // when sessions end: the import test waits for it to return to 0 after stopping the client. A
    // reply without the field counts as 0.
    int logins(const QString &device)
    {
        return m_devsim.control({{"cmd", "sessions"}, {"device", device}}).value("logins").toInt();
    }
    KTEquipmentModel *devices() const { return DeviceTableClient::devices(); }
    ktTreeModel *tree() const { return Model_ServiceLocator::getTreeModel(); }

    // Declared before the simulator and the client, so it is destroyed after them and the folder
    // outlives whatever they still have open in it.
    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    DeviceTableClient m_client;
    // Borrowed from m_client and valid between startClient() and stopClient(); it is null outside
    // that span.
    widget_device_table *m_page = nullptr;
    // Path of the file written by the export test, read by both import tests.
    QString m_exported;
    // The page's file chooser returns this and m_openPath when it is called, so a test sets the
    // path before it starts an export or import.
    QString m_savePath;
    QString m_openPath;
};

void tst_DeviceListFile::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("ZELVO_KTNET_RETRY_MAX_MS", "200");
    // legacyLayout() compares a stored text with an entry of this table, so the table has to be
    // loaded before the client adds devices.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    const QJsonArray users{DevsimProcess::user("admin", DeviceListFileTest::kPassword)};
    const QJsonObject nvr{{"id", "nvr"}, {"class", "nvr"}, {"channels", 4}, {"http_port", -1}, {"users", users}};
    const QJsonObject ipc{{"id", "ipc"}, {"class", "ipc"}, {"channels", 1}, {"http_port", -1}, {"users", users}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{nvr, ipc}}}), qPrintable(m_devsim.errorText()));

    // Home A: a site with a floor, the recorder's group on that floor, the
    // camera's under the root, and a custom group holding a copy of a channel.
    openHome(QStringLiteral("a"));
    // A failed check inside a helper returns from the helper alone. Without this test the setup
    // would go on with a home that was not opened.
    if (QTest::currentTestFailed())
        return;
    // The ids are fixed because the export test expects them literally, as in "Floor/10". Groups
    // 10 to 13 are plain ones below root 1; 14 is a custom group below 2, the custom groups' root.
    QVERIFY(BaseQueries::run("INSERT INTO TGroup(ID,Name,parentID,GroupType) VALUES(10,'Site',1,1)"));
    QVERIFY(BaseQueries::run("INSERT INTO TGroup(ID,Name,parentID,GroupType) VALUES(11,'Floor',10,1)"));
    QVERIFY(BaseQueries::run("INSERT INTO TGroup(ID,Name,parentID,GroupType) VALUES(12,'Lobby NVR',11,1)"));
    QVERIFY(BaseQueries::run("INSERT INTO TGroup(ID,Name,parentID,GroupType) VALUES(13,'Gate IPC',1,1)"));
    QVERIFY(BaseQueries::run("INSERT INTO TGroup(ID,Name,parentID,GroupType) VALUES(14,'Tour',2,2)"));
    // The id is the one the database is expected to assign, checked after each insert; group
    // refers to the rows above.
    const struct
    {
        qulonglong id;
        const char *name;
        const char *devsimId;
        qint64 group;
        int channels;
    } rows[] = {{1, "Lobby NVR", "nvr", 12, 4}, {2, "Gate IPC", "ipc", 13, 1}};
    for (const auto &row : rows) {
        DeviceIteminfo device(false);
        device.Name = QString::fromLatin1(row.name);
        device.Address = QStringLiteral("127.0.0.1");
        device.Port = static_cast<quint16>(m_devsim.devicePort(QString::fromLatin1(row.devsimId)));
        device.User = QStringLiteral("admin");
        device.Password = QString::fromLatin1(DeviceListFileTest::kPassword);
        device.ChannelNum = row.channels;
        device.GroupID = row.group;
        bool stored = false;
        // The result is read on the next line through a captured local, so this counts on
        // sendSql() having run the function by the time it returns.
        BaseQueries::base()->sendSql([&](ktDataBase *db) { stored = device.insertRow(db); });
        QVERIFY(stored);
        // Later code uses the ids 1 and 2 as they are: the copied channel below belongs to device
        // 1, and the password test looks up device 2.
        QCOMPARE(device.ID, row.id);
        // Names count from 1 and the NO column from 0, so the recorder gets "Lobby NVR 1" with NO
        // 0 up to "Lobby NVR 4" with NO 3.
        for (int n = 0; n < row.channels; ++n) {
            QVERIFY(BaseQueries::run(QStringLiteral("INSERT INTO TGroupChannel(Name,GroupID,DeviceID,NO,StreamType,"
                                                    "Reserve2) VALUES('%1 %2',%3,%4,%5,1,0)")
                                         .arg(QString::fromLatin1(row.name))
                                         .arg(n + 1)
                                         .arg(row.group)
                                         .arg(row.id)
                                         .arg(n)));
        }
    }
    // The export has to leave this row out: the export test expects the 4 + 1 = 5 channels of the
    // plain groups, and a copy in the file would make six.
    QVERIFY(BaseQueries::run("INSERT INTO TGroupChannel(Name,GroupID,DeviceID,NO,StreamType,Reserve2) "
                             "VALUES('Lobby copy',14,1,0,1,0)"));
    // Everything above goes straight into the database, past the models, so the client starts
    // after the rows are in place.
    startClient();
    if (QTest::currentTestFailed())
        return;
    // The size is tested first, so at(0) and at(1) are not reached while the list is still
    // shorter.
    QTRY_VERIFY_WITH_TIMEOUT(devices()->deviceList().size() == 2 && devices()->deviceList().at(0)->m_LoginStatus == 1
                                 && devices()->deviceList().at(1)->m_LoginStatus == 1,
                             TestTimeScale::ms(60000));
}

void tst_DeviceListFile::cleanupTestCase()
{
    // takenNamesGetDistinctSuffixes() leaves its fixed clock in place if its import fails, because
    // the check returns before the reset there.
    DeviceListFile::ImportNames::setClock({});
    stopClient();
}

void tst_DeviceListFile::openHome(const QString &folder)
{
    // The number of accounts matters: each gets a right on each imported channel, so the import
    // test expects 2 * 5 = 10 rights for five channels.
    DeviceTableClient::openHome(m_dir.filePath(folder), {QStringLiteral("admin"), QStringLiteral("operator")});
}

void tst_DeviceListFile::startClient()
{
    m_client.start();
    if (QTest::currentTestFailed())
        return;
    m_page = m_client.page();
    // Stands in for the file dialog, which would block the test. It captures this and reads the
    // paths at the time of the call, so changing m_savePath or m_openPath is enough to steer the
    // next export or import.
    m_page->setFileChooser([this](bool save) { return save ? m_savePath : m_openPath; });
}

void tst_DeviceListFile::stopClient()
{
    m_client.stop();
    m_page = nullptr;
}

bool tst_DeviceListFile::importFile(const QString &path)
{
    // Connected before the import starts, because the tree may finish while the wait below is
    // still turning the event loop. A spy made afterwards would miss that signal and time out.
    QSignalSpy finished(tree(), &ktTreeModel::importFinished);
    m_openPath = path;
    m_page->importDevice();
    // The file is parsed and read over several turns; then the tree imports.
    if (!QTest::qWaitFor([this] { return !m_page->isReadingDeviceList(); }, TestTimeScale::ms(60000)))
        return false;
    // The signal may already have come. QSignalSpy::wait() looks for a further one, so waiting now
    // would fail an import that succeeded.
    if (!finished.isEmpty())
        return true;
    // Neither finished nor running means that nothing was handed to the tree: the file was
    // rejected, or it had the legacy layout, whose devices are stored without the tree. So false
    // does not by itself mean that no device was added.
    if (!tree()->isImporting())
        return false;
    return finished.wait(TestTimeScale::ms(60000)) || !finished.isEmpty();
}

QString tst_DeviceListFile::writeFile(const QString &name, const QString &body)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    // An empty path reports the failure. On success the QFile closes when the function returns, so
    // the content is flushed before the caller hands the path to an import.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    file.write(body.toUtf8());
    return path;
}

QStringList tst_DeviceListFile::deviceNames() const
{
    QStringList names;
    for (const DeviceIteminfo *device : devices()->deviceList())
        names << device->Name;
    // Sorted so that tests can compare with a fixed list whatever order the devices were loaded or
    // added in.
    names.sort();
    return names;
}

void tst_DeviceListFile::exportWritesListXmlForItsOwner()
{
    using DeviceListFileTest::elements;
    using DeviceListFileTest::fileMode;
    using DeviceListFileTest::kPassword;
    using DeviceListFileTest::readXml;
    // An older list.xml that anyone may read, held open by another reader.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("site.a")));
    const QString target = m_dir.filePath(QStringLiteral("site.a/list.xml"));
    {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    // Sets the mode explicitly, since the one a new file gets depends on the umask. The export
    // must tighten 0644 to 0600 and not inherit it.
    QVERIFY(::chmod(QFile::encodeName(target).constData(), 0644) == 0);
    QFile reader(target);
    // Opened before the export so that it holds the old file itself and not just its path. It can
    // still read "old" afterwards only if the export puts a new file in its place; writing into
    // the existing one would show the new content here.
    QVERIFY(reader.open(QIODevice::ReadOnly));

    // Both the folder and the name contain dots. The expected result "site.a/list.xml" means that
    // the name is cut at its first dot, "list.old.backup" to "list", while the dot in the folder
    // stays untouched.
    m_savePath = m_dir.filePath(QStringLiteral("site.a/list.old.backup"));
    m_page->exportDevice();
    m_exported = target;
    QVERIFY(!QFile::exists(m_savePath));
    QCOMPARE(fileMode(target), 0600);
    // The reader that had the old file open does not see the credentials.
    QCOMPARE(reader.readAll(), QByteArray("old"));

    const QDomDocument document = readXml(target);
    QCOMPARE(document.documentElement().tagName(), QStringLiteral("tree"));
    const QList<QDomElement> listed = elements(document, QStringLiteral("Devices"));
    QCOMPARE(listed.size(), 2);
    for (const QDomElement &element : listed) {
        DeviceIteminfo *device = devices()->findDeviceById(element.attribute("nID").toULongLong());
        QVERIFY(device != nullptr);
        QCOMPARE(element.attribute("DeviceName"), device->Name);
        QCOMPARE(element.attribute("IP"), QStringLiteral("127.0.0.1"));
        QCOMPARE(element.attribute("MediaPort").toInt(), int(device->Port));
        QCOMPARE(element.attribute("GroupID").toLongLong(), device->GroupID);
        QCOMPARE(element.attribute("Protocol"), QStringLiteral("0"));
        QCOMPARE(element.attribute("encode"), QStringLiteral("1"));
        // These two checks show that the text is not plain, the two after them that it can be
        // turned back. Either pair alone would let a broken export pass: plain text fails the
        // first, an unrecoverable text the second.
        QVERIFY(element.attribute("UserName") != QLatin1String("admin"));
        QVERIFY(element.attribute("Password") != QLatin1String(kPassword));
        QCOMPARE(decryptPasswordText(element.attribute("UserName")), QStringLiteral("admin"));
        QCOMPARE(decryptPasswordText(element.attribute("Password")), QString::fromLatin1(kPassword));
    }
    QStringList groups;
    QStringList groupIds;
    for (const QDomElement &element : elements(document, QStringLiteral("Groups"))) {
        // Pairs each name with its parent's id, so one comparison covers both: "Floor/10" says
        // that Floor still hangs below Site, which has id 10.
        groups << element.attribute("GroupName") + QLatin1Char('/') + element.attribute("ParentID");
        groupIds << element.attribute("ID");
    }
    // Looks for the four plain groups instead of comparing the whole list, so further groups that
    // a home may contain do not matter.
    QVERIFY2(groups.contains("Site/1") && groups.contains("Floor/10") && groups.contains("Lobby NVR/11")
                 && groups.contains("Gate IPC/1"),
             qPrintable(groups.join(',')));
    // Neither the custom groups' root nor a custom group.
    QVERIFY2(!groupIds.contains("2") && !groupIds.contains("14"), qPrintable(groups.join(',')));
    QStringList channels;
    for (const QDomElement &element : elements(document, QStringLiteral("Channels")))
        channels << element.attribute("ChannelName") + QLatin1Char('/') + element.attribute("GroupID");
    channels.sort();
    QCOMPARE(channels, (QStringList{"Gate IPC 1/13", "Lobby NVR 1/12", "Lobby NVR 2/12", "Lobby NVR 3/12",
                                    "Lobby NVR 4/12"}));
}

void tst_DeviceListFile::overlongPasswordExportsEmpty_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("exported");
    // The limit is 32 bytes of UTF-8 and not 32 characters. The last row separates the two: 17
    // characters are well below 32, but their 17 * 2 = 34 bytes are above it.
    QTest::newRow("32 bytes are kept") << QString(32, QLatin1Char('p')) << QString(32, QLatin1Char('p'));
    QTest::newRow("33 bytes export empty") << QString(33, QLatin1Char('p')) << QString();
    // 17 two-byte characters: 34 bytes of UTF-8.
    QTest::newRow("34 bytes of 17 characters export empty") << QString(17, QChar(0x00e9)) << QString();
}

void tst_DeviceListFile::overlongPasswordExportsEmpty()
{
    QFETCH(QString, password);
    QFETCH(QString, exported);
    DeviceIteminfo *device = devices()->findDeviceById(2);
    const QString kept = device->Password;
    // Changes the live device alone, which the export reads; nothing is stored or logged in again.
    // The old password goes back before the first check, because a failing check returns at once
    // and would leave the device with the wrong one.
    device->Password = password;
    // A different file from m_exported, which the import tests still need with its real passwords.
    m_savePath = m_dir.filePath(QStringLiteral("password.xml"));
    m_page->exportDevice();
    device->Password = kept;
    for (const QDomElement &element : DeviceListFileTest::elements(DeviceListFileTest::readXml(m_savePath),
                                                                   QStringLiteral("Devices"))) {
        if (element.attribute("nID") != QLatin1String("2"))
            continue;
        // Compares the raw attribute first: an overlong password has to leave it truly empty, not
        // filled with the scrambled form of an empty text.
        QCOMPARE(element.attribute("Password").isEmpty(), exported.isEmpty());
        QCOMPARE(DeviceListFile::plainCredential(element.attribute("Password"), true), exported);
        return;
    }
    // Reached when the loop found no device 2. Without it the test would pass without having
    // checked anything.
    QFAIL("the device is not in the file");
}

void tst_DeviceListFile::importIntoNewHomeAddsAndLogsIn()
{
    using DeviceListFileTest::count;
    using DeviceListFileTest::value;
    stopClient();
    // The sessions of home A have to be gone before home B starts, or they would be counted in the
    // login numbers checked at the end.
    QTRY_COMPARE_WITH_TIMEOUT(logins("nvr") + logins("ipc"), 0, TestTimeScale::ms(60000));
    // Home B already holds a group and a device, so no id of the file is free
    // by chance.
    openHome(QStringLiteral("b"));
    if (QTest::currentTestFailed())
        return;
    QVERIFY(BaseQueries::run("INSERT INTO TGroup(Name,parentID,GroupType) VALUES('Existing',1,1)"));
    {
        DeviceIteminfo device(false);
        device.Name = QStringLiteral("Existing");
        // Address, port, P2P id and login type together are what duplicates() later matches
        // against; groupsOfSkippedDevices() and legacyLayout() rely on the address and port too.
        device.Address = QStringLiteral("127.0.0.9");
        device.Port = 1;
        device.P2PID = QStringLiteral("ZX0123456789");
        device.LoginType = 4;
        // A vendor no dispatch knows: its login reaches no network.
        device.FactoryType = 99;
        device.GroupID = value("SELECT ID FROM TGroup WHERE Name = 'Existing'").toLongLong();
        bool stored = false;
        BaseQueries::base()->sendSql([&](ktDataBase *db) { stored = device.insertRow(db); });
        QVERIFY(stored);
    }
    startClient();
    if (QTest::currentTestFailed())
        return;
    // Waits for the device to be listed and not for a login, since this one does not get that far.
    QTRY_COMPARE_WITH_TIMEOUT(devices()->deviceList().size(), 1, TestTimeScale::ms(60000));

    QVERIFY(importFile(m_exported));
    QCOMPARE(deviceNames(), (QStringList{"Existing", "Gate IPC", "Lobby NVR"}));
    QMap<QString, DeviceIteminfo *> byName;
    for (DeviceIteminfo *device : devices()->deviceList())
        byName.insert(device->Name, device);
    const qulonglong site = value("SELECT ID FROM TGroup WHERE Name = 'Site'").toULongLong();
    const qulonglong floor = value("SELECT ID FROM TGroup WHERE Name = 'Floor'").toULongLong();
    // Not 0 means that the group was found at all, not 10 that it did not keep its id from the
    // file.
    QVERIFY(site != 0 && site != 10);
    // Floor names parent 10 in the file, so finding the new id of Site here shows that references
    // between groups are translated along with the ids.
    QCOMPARE(value("SELECT parentID FROM TGroup WHERE ID = " + QString::number(floor)).toULongLong(), site);
    QCOMPARE(count("base", "SELECT COUNT(*) FROM TGroup WHERE Name = 'Tour'"), 0);
    int channelCount = 0;
    const QMap<QString, qulonglong> fileIds{{"Lobby NVR", 1}, {"Gate IPC", 2}};
    for (const char *name : {"Lobby NVR", "Gate IPC"}) {
        DeviceIteminfo *device = byName.value(QString::fromLatin1(name));
        // The file numbers the devices 1 and 2. A device that kept its number could hide a channel
        // or group still pointing at the old id.
        QVERIFY(device->ID != fileIds.value(QString::fromLatin1(name)));
        const QString id = QString::number(device->ID);
        const QString group = QString::number(device->GroupID);
        QCOMPARE(value("SELECT Name FROM TGroup WHERE ID = " + group).toString(), QString::fromLatin1(name));
        QCOMPARE(count("base", "SELECT COUNT(*) FROM TDevice WHERE ID = " + id + " AND GroupID = " + group), 1);
        // Filters by device and group at once, so a channel counts only if both of its references
        // were translated. The next checks hold this number against the device and against the
        // tree in memory.
        const int channels = count("base", "SELECT COUNT(*) FROM TGroupChannel WHERE DeviceID = " + id
                                               + " AND GroupID = " + group);
        QCOMPARE(channels, device->ChannelNum);
        QCOMPARE(tree()->channelsOfDevice(device->ID).size(), channels);
        QVERIFY(tree()->findGroup(static_cast<qulonglong>(device->GroupID)) != nullptr);
        channelCount += channels;
    }
    QCOMPARE(value("SELECT parentID FROM TGroup WHERE ID = " + QString::number(byName["Lobby NVR"]->GroupID))
                 .toULongLong(),
             floor);
    QCOMPARE(tree()->findGroup(floor)->parentItem(), tree()->findGroup(site));
    QCOMPARE(tree()->findGroup(site)->parentItem(), tree()->findGroup(1));
    // Home B had no channels before, so the total must equal the sum over the two devices, 4 + 1 =
    // 5. A stray row, such as one left without its device, would show up here.
    QCOMPARE(count("base", "SELECT COUNT(*) FROM TGroupChannel"), channelCount);
    // Every account holds every right on every imported channel; each has
    // its alarm defaults.
    QCOMPARE(count("base", "SELECT COUNT(*) FROM TChannelRight r JOIN TGroupChannel c ON c.ID = r.GroupChannelID "
                           "WHERE r.LiveView = 1 AND r.Playback = 1"),
             2 * channelCount);
    QStringList ids;
    for (ktChannelData *channel : tree()->channelMap())
        ids << QString::number(channel->m_id);
    QCOMPARE(count("Alarm", "SELECT COUNT(DISTINCT ChannelID) FROM TChannelAlarmConfig WHERE ChannelID IN ("
                                + ids.join(',') + ")"),
             channelCount);

    // Both log in, once each.
    QTRY_VERIFY_WITH_TIMEOUT(byName["Lobby NVR"]->m_LoginStatus == 1 && byName["Gate IPC"]->m_LoginStatus == 1,
                             TestTimeScale::ms(60000));
    QCOMPARE(logins("nvr"), 1);
    QCOMPARE(logins("ipc"), 1);
}

void tst_DeviceListFile::secondImportAddsNoDeviceAndRenamesGroups()
{
    using DeviceListFileTest::count;
    const int channels = count("base", "SELECT COUNT(*) FROM TGroupChannel");
    const QStringList before = DeviceListFileTest::texts("SELECT Name FROM TGroup");
    QVERIFY(importFile(m_exported));
    QCOMPARE(deviceNames(), (QStringList{"Existing", "Gate IPC", "Lobby NVR"}));
    QCOMPARE(count("base", "SELECT COUNT(*) FROM TDevice"), 3);
    QCOMPARE(count("base", "SELECT COUNT(*) FROM TGroupChannel"), channels);
    QStringList added = DeviceListFileTest::texts("SELECT Name FROM TGroup");
    // Takes away one entry for each earlier name, which leaves exactly what the import added, even
    // where a name occurs twice.
    for (const QString &name : before)
        added.removeOne(name);
    // The plain groups come back under names of their own; the devices' own
    // groups stay with the devices already configured.
    QCOMPARE(added.size(), 2);
    const QRegularExpression site(QStringLiteral("^Site\\(\\d{1,4}\\)$"));
    const QRegularExpression floor(QStringLiteral("^Floor\\(\\d{1,4}\\)$"));
    // value(0) gives an empty text when nothing matches, so the check below can fail with the list
    // of names instead of reading past the end.
    const QString newSite = added.filter(site).value(0);
    const QString newFloor = added.filter(floor).value(0);
    QVERIFY2(!newSite.isEmpty() && !newFloor.isEmpty(), qPrintable(added.join(',')));
    // The new Floor has to hang below the new Site and not below the one from the first import,
    // although both came from the same file entry.
    QCOMPARE(DeviceListFileTest::value("SELECT parentID FROM TGroup WHERE Name = '" + newFloor + "'").toULongLong(),
             DeviceListFileTest::value("SELECT ID FROM TGroup WHERE Name = '" + newSite + "'").toULongLong());
}

void tst_DeviceListFile::unreadableOrMalformedFileChangesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    // Both pieces are complete and importable. In the damaged files below they come before the
    // damage, so a reader that added devices while still parsing would leave "Broken" behind.
    const QString device = DeviceListFileTest::deviceXml(900, "Broken", "127.0.0.30", 1, 901);
    const QString group = DeviceListFileTest::groupXml(901, "Broken", 1);
    // Empty content tells the test not to write a file: here the path does not exist, and in the
    // next row it is a folder.
    QTest::newRow("no such file") << "missing.xml" << QByteArray();
    QTest::newRow("a folder") << "folder.xml" << QByteArray();
    // The length is given because the bytes are not plain text; 16 takes in the 15 bytes written
    // here and the literal's closing zero.
    QTest::newRow("not XML") << "garbage.xml" << QByteArray("\x01\x02 not a list \xff", 16);
    // 120 characters end inside the opening tag of the first device.
    QTest::newRow("cut off") << "cut.xml" << ("<tree>" + device + group).left(120).toUtf8();
    // Here the device and the group are whole and just the closing root tag is missing.
    QTest::newRow("unclosed document") << "unclosed.xml" << ("<tree>" + device + group).toUtf8();
    QTest::newRow("no children") << "empty.xml" << QByteArray("<tree/>");
}

void tst_DeviceListFile::unreadableOrMalformedFileChangesNothing()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    const QString path = m_dir.filePath(name);
    if (name == QLatin1String("folder.xml"))
        QVERIFY(QDir(m_dir.path()).mkpath(name));
    if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    const QStringList devicesBefore = deviceNames();
    const int groups = DeviceListFileTest::count("base", "SELECT COUNT(*) FROM TGroup");
    const int channels = DeviceListFileTest::count("base", "SELECT COUNT(*) FROM TGroupChannel");
    QVERIFY(!importFile(path));
    QCOMPARE(deviceNames(), devicesBefore);
    QCOMPARE(DeviceListFileTest::count("base", "SELECT COUNT(*) FROM TGroup"), groups);
    QCOMPARE(DeviceListFileTest::count("base", "SELECT COUNT(*) FROM TGroupChannel"), channels);
    // A rejected file must not leave the page believing that it is still storing devices.
    QVERIFY(!m_page->storingDevices());
}

void tst_DeviceListFile::duplicates_data()
{
    // Configured: "Existing" on 127.0.0.9 port 1 with P2P id ZX0123456789.
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("p2pId");
    QTest::addColumn<int>("loginType");
    QTest::addColumn<bool>("added");
    QTest::newRow("same address and port: skipped") << "127.0.0.9" << 1 << "" << 0 << false;
    QTest::newRow("same address, other port: added") << "127.0.0.9" << 2 << "" << 0 << true;
    QTest::newRow("same P2P id by address login: added") << "127.0.0.40" << 1 << "ZX0123456789" << 0 << true;
    QTest::newRow("same P2P id by P2P login: skipped") << "127.0.0.41" << 1 << "ZX0123456789" << 4 << false;
}

void tst_DeviceListFile::duplicates()
{
    QFETCH(QString, address);
    QFETCH(int, port);
    QFETCH(QString, p2pId);
    QFETCH(int, loginType);
    QFETCH(bool, added);
    // Added devices stay configured for the next rows, so each row needs its own name, ids and
    // file. The first row is "Dup 1" with device 301, group 401 and channel 501 in dup1.xml.
    static int row = 0;
    ++row;
    const QString name = QStringLiteral("Dup %1").arg(row);
    const QString body = QStringLiteral("<tree>") + DeviceListFileTest::deviceXml(300 + row, name, address, port,
                                                                                400 + row, p2pId, loginType)
                         + DeviceListFileTest::groupXml(400 + row, name, 1)
                         + DeviceListFileTest::channelXml(500 + row, name + " 1", 400 + row, 300 + row, 0)
                         + QStringLiteral("</tree>");
    const int channels = DeviceListFileTest::count("base", "SELECT COUNT(*) FROM TGroupChannel");
    // The result is not checked, as the rows differ in whether anything is left to import; the
    // device list and the tables below decide.
    importFile(writeFile(QStringLiteral("dup%1.xml").arg(row), body));
    QCOMPARE(deviceNames().contains(name), added);
    // A skipped device takes its channel and its own group with it, so neither count may move.
    QCOMPARE(DeviceListFileTest::count("base", "SELECT COUNT(*) FROM TGroupChannel"), channels + (added ? 1 : 0));
    QCOMPARE(DeviceListFileTest::count("base", "SELECT COUNT(*) FROM TGroup WHERE Name = '" + name + "'"),
             added ? 1 : 0);
}

void tst_DeviceListFile::takenNamesGetDistinctSuffixes()
{
    // One second for the whole import: the generator's first number is the
    // same for every clash.
    DeviceListFile::ImportNames::setClock([] { return 4242; });
    // "Existing" and "Site" are both taken in this home, and each also occurs twice in the file. A
    // suffix therefore has to be new against the home and against the names given earlier in the
    // same import. The two addresses differ, so neither device is skipped as a duplicate.
    const QString body = QStringLiteral("<tree>") + DeviceListFileTest::deviceXml(601, "Existing", "127.0.0.50", 1, 611)
                         + DeviceListFileTest::deviceXml(602, "Existing", "127.0.0.51", 1, 612)
                         + DeviceListFileTest::groupXml(611, "Existing", 1)
                         + DeviceListFileTest::groupXml(612, "Existing", 1)
                         + DeviceListFileTest::groupXml(613, "Site", 1) + DeviceListFileTest::groupXml(614, "Site", 1)
                         + DeviceListFileTest::channelXml(621, "Cam", 611, 601, 0)
                         + DeviceListFileTest::channelXml(622, "Cam", 612, 602, 0) + QStringLiteral("</tree>");
    const QStringList before = deviceNames();
    const QStringList groupsBefore = DeviceListFileTest::texts("SELECT Name FROM TGroup");
    QVERIFY(importFile(writeFile(QStringLiteral("names.xml"), body)));
    DeviceListFile::ImportNames::setClock({});
    QStringList added = deviceNames();
    for (const QString &name : before)
        added.removeOne(name);
    QCOMPARE(added.size(), 2);
    const QRegularExpression suffixed(QStringLiteral("^Existing\\(\\d{1,4}\\)$"));
    QVERIFY2(added.filter(suffixed).size() == 2 && added.at(0) != added.at(1), qPrintable(added.join(',')));
    // Each device's own group carries its device's name; each channel knows it.
    for (const QString &name : added) {
        DeviceIteminfo *device = nullptr;
        // Keeps the device whose name matches; the check above has made sure that the two names
        // differ.
        for (DeviceIteminfo *d : devices()->deviceList())
            device = d->Name == name ? d : device;
        QCOMPARE(tree()->findGroup(static_cast<qulonglong>(device->GroupID))->name(), name);
        for (ktChannelData *channel : tree()->channelsOfDevice(device->ID))
            QCOMPARE(channel->m_deviceName, name);
    }
    QStringList groups = DeviceListFileTest::texts("SELECT Name FROM TGroup");
    for (const QString &name : groupsBefore)
        groups.removeOne(name);
    const QStringList sites = groups.filter(QRegularExpression(QStringLiteral("^Site\\(\\d{1,4}\\)$")));
    // The home already holds a suffixed "Site" from the second import, so it is subtracted first
    // and two new ones must remain.
    QVERIFY2(sites.size() == 2 && sites.at(0) != sites.at(1), qPrintable(groups.join(',')));
}

void tst_DeviceListFile::groupsOfSkippedDevices()
{
    using DeviceListFileTest::channelXml;
    using DeviceListFileTest::count;
    using DeviceListFileTest::deviceXml;
    using DeviceListFileTest::groupXml;
    using DeviceListFileTest::texts;
    using DeviceListFileTest::value;
    // 700 is skipped (the address and port of "Existing"); its own group 710
    // goes. Below it: 711, the own group of the imported 701, moves under the
    // root; 712 and 713 below it go. The skipped device's channel goes even
    // in a group that stays.
    const QString body = QStringLiteral("<tree>") + deviceXml(700, "Skipped", "127.0.0.9", 1, 710)
                         + deviceXml(701, "Kept", "127.0.0.60", 1, 711) + groupXml(1, "Root", 0)
                         + groupXml(710, "Skipped", 1) + groupXml(711, "Kept", 710) + groupXml(712, "Plain", 710)
                         + groupXml(713, "Plain child", 712) + channelXml(720, "Kept 1", 711, 701, 0)
                         + channelXml(721, "Skipped 1", 711, 700, 0) + channelXml(722, "Skipped 2", 710, 700, 1)
                         + QStringLiteral("</tree>");
    const int groups = count("base", "SELECT COUNT(*) FROM TGroup");
    QVERIFY(importFile(writeFile(QStringLiteral("dropped.xml"), body)));
    QVERIFY(deviceNames().contains(QStringLiteral("Kept")));
    QVERIFY(!deviceNames().contains(QStringLiteral("Skipped")));
    // Of the five groups in the file one arrives: 1 is the root, which exists already, and 710,
    // 712 and 713 go. Hence groups + 1.
    QCOMPARE(count("base", "SELECT COUNT(*) FROM TGroup"), groups + 1);
    QCOMPARE(value("SELECT parentID FROM TGroup WHERE Name = 'Kept'").toULongLong(), 1ULL);
    const qulonglong kept = value("SELECT ID FROM TDevice WHERE Name = 'Kept'").toULongLong();
    // The file puts channels 720 and 721 into the same group 711. Just "Kept 1" may be there,
    // since 721 belongs to the skipped device.
    QCOMPARE(texts("SELECT Name FROM TGroupChannel WHERE GroupID = (SELECT GroupID FROM TDevice WHERE ID = "
                   + QString::number(kept) + ")"),
             QStringList{"Kept 1"});
    QCOMPARE(count("base", "SELECT COUNT(*) FROM TGroupChannel WHERE Name LIKE 'Skipped%'"), 0);
}

void tst_DeviceListFile::legacyLayout()
{
    using DeviceListFileTest::deviceXml;
    using DeviceListFileTest::groupXml;
    // Kept so that the last line can put it back; the brand decides whether the legacy layout is
    // read, and later tests share the same configuration.
    const QString brand = LocalConfig::instance()->brandIdentity;
    // The first entry has a scrambled password and a free address, the second a plain password and
    // the address and port of "Existing", so one is added and one skipped. Neither names a login
    // type or a P2P id.
    const QString legacy = QStringLiteral("<tree><Group>"
                                          "<NO DeviceName=\"Old DVR\" Factory=\"99\" encode=\"1\" Password=\"%1\" "
                                          "IP=\"127.0.0.70\" UserName=\"admin\" MediaPort=\"3\"/>"
                                          "<NO DeviceName=\"Old Known\" Factory=\"99\" encode=\"0\" Password=\"pw\" "
                                          "IP=\"127.0.0.9\" UserName=\"admin\" MediaPort=\"1\"/>"
                                          "</Group></tree>")
                               .arg(encryptPasswordText(QStringLiteral("secret")));
    const QString path = writeFile(QStringLiteral("legacy.xml"), legacy);
    // An empty legacy list followed by a device in the current layout, which would be importable
    // if the reader went on past the list.
    const QString stopped = writeFile(QStringLiteral("legacy-empty.xml"),
                                      QStringLiteral("<tree><Group/>") + deviceXml(800, "After", "127.0.0.71", 1, 810)
                                          + groupXml(810, "After", 1) + QStringLiteral("</tree>"));

    // Other builds ignore the layout.
    LocalConfig::instance()->applyBrandDefaults(QStringLiteral("BRAND_006"), QStringLiteral("1.0"), false, true);
    QVERIFY(!importFile(path));
    QVERIFY(!m_page->storingDevices());
    QVERIFY(!deviceNames().contains(QStringLiteral("Old DVR")));

    LocalConfig::instance()->applyBrandDefaults(QStringLiteral("BRAND_003"), QStringLiteral("1.0"), false, true);
    // Connected before the import, since storing the devices can end while importFile() is still
    // waiting.
    QSignalSpy stored(m_page, &widget_device_table::StopWaitForDialgRequest);
    // False is the expected result although a device is added: legacy devices do not go through
    // the tree, so the signal above tells when they are stored.
    QVERIFY(!importFile(path));
    QTRY_COMPARE_WITH_TIMEOUT(stored.count(), 1, TestTimeScale::ms(60000));
    QVERIFY(deviceNames().contains(QStringLiteral("Old DVR")));
    QVERIFY(!deviceNames().contains(QStringLiteral("Old Known")));
    for (DeviceIteminfo *device : devices()->deviceList()) {
        if (device->Name != QLatin1String("Old DVR"))
            continue;
        QCOMPARE(device->Address, QStringLiteral("127.0.0.70"));
        QCOMPARE(int(device->Port), 3);
        // The file holds this password scrambled, so the reader has to have honoured encode="1".
        QCOMPARE(device->Password, QStringLiteral("secret"));
        QCOMPARE(device->LoginType, 0);
        QCOMPARE(device->AgreementType, LanguageTable::text(584));
    }
    // An empty legacy list ends the import where it stands.
    QVERIFY(!importFile(stopped));
    QVERIFY(!deviceNames().contains(QStringLiteral("After")));
    LocalConfig::instance()->applyBrandDefaults(brand, QStringLiteral("1.0"), false, true);
}

void tst_DeviceListFile::loginQueueBeyondThirty_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("atOnce");
    QTest::addColumn<bool>("queued");
    // The step is all or nothing. With 30 devices all 30 start at once; with 31 none does, rather
    // than 30 with one left over, and the whole batch waits for the queue.
    QTest::newRow("thirty log in at once") << 30 << 30 << false;
    QTest::newRow("thirty-one wait for the queue") << 31 << 0 << true;
}

void tst_DeviceListFile::loginQueueBeyondThirty()
{
    QFETCH(int, count);
    QFETCH(int, atOnce);
    QFETCH(bool, queued);
    // The queue's timer does not run out during the test.
    devices()->setLoginQueueInterval(3600 * 1000);
    QString body = QStringLiteral("<tree>");
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("Queue %1-%2").arg(count).arg(i);
        body += DeviceListFileTest::deviceXml(1000 + i, name, QStringLiteral("127.0.%1.%2").arg(count).arg(i + 1), 1,
                                              2000 + i)
                + DeviceListFileTest::groupXml(2000 + i, name, 1);
    }
    body += QStringLiteral("</tree>");
    QVERIFY(importFile(writeFile(QStringLiteral("queue%1.xml").arg(count), body)));
    int imported = 0;
    int loggedIn = 0;
    for (DeviceIteminfo *device : devices()->deviceList()) {
        // The devices of the previous row are still configured, so they are left out by their
        // prefix, such as "Queue 30-".
        if (!device->Name.startsWith(QStringLiteral("Queue %1-").arg(count)))
            continue;
        ++imported;
        // Counts a device as logging in as soon as it has a connection object. The login status
        // would not do, because with protocol 99 no login completes.
        loggedIn += device->m_conn != nullptr ? 1 : 0;
    }
    QCOMPARE(imported, count);
    QCOMPARE(loggedIn, atOnce);
    QCOMPARE(devices()->isLoginQueueRunning(), queued);
}

// Supplies main(). The class is declared in this source file, so its generated meta-object code
// has to be included after it for the Q_OBJECT macro to link.
QTEST_MAIN(tst_DeviceListFile)
#include "tst_devicelistfile.moc"
