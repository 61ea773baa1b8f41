#include "importlistbench.h"

#include "benchspread.h"

#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "devices/widget_device_table.h"
#include "model/kttreemodel.h"
#include "services/ktequipmentmodel.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/localconfig.h"
#include "storage/passwordcipher.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include <support/basequeries.h>
#include <support/treeloader.h>

#include <QCoreApplication>
#include <QDomDocument>
#include <QDomElement>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

namespace ImportListBench {

namespace {

constexpr int DevicesPerSite = 25;

QString writeList(const QString &path, int devices, int channelsPerDevice)
{
    const QString user = encryptPasswordText(QStringLiteral("admin"));
    const QString password = encryptPasswordText(QStringLiteral("Bench#2024"));
    QString xml = QStringLiteral("<tree>\n");
    for (int d = 1; d <= devices; ++d) {
        // Every device on a loopback address of its own, on a port nothing
        // listens on: the logins that follow fail at once.
        xml += QStringLiteral("    <Devices DeviceName=\"Recorder %1\" IP=\"127.1.%2.%3\" DeviceType=\"NVR\" "
                              "Protocol=\"0\" AgreementType=\"\" MediaPort=\"1\" ChannelNum=\"%4\" P2PID=\"\" "
                              "m_nLoginType=\"0\" nID=\"%1\" GroupID=\"%5\" encode=\"1\" Password=\"%6\" "
                              "UserName=\"%7\"/>\n")
                   .arg(d)
                   .arg(d / 250)
                   .arg(d % 250 + 1)
                   .arg(channelsPerDevice)
                   .arg(1000 + d)
                   .arg(password, user);
    }
    const int sites = (devices + DevicesPerSite - 1) / DevicesPerSite;
    for (int s = 1; s <= sites; ++s)
        xml += QStringLiteral("    <Groups GroupName=\"Site %1\" ID=\"%2\" ParentID=\"1\"/>\n").arg(s).arg(100 + s);
    for (int d = 1; d <= devices; ++d) {
        xml += QStringLiteral("    <Groups GroupName=\"Recorder %1\" ID=\"%2\" ParentID=\"%3\"/>\n")
                   .arg(d)
                   .arg(1000 + d)
                   .arg(100 + (d - 1) / DevicesPerSite + 1);
    }
    for (int d = 1; d <= devices; ++d) {
        for (int n = 0; n < channelsPerDevice; ++n) {
            xml += QStringLiteral("    <Channels ID=\"%1\" GroupID=\"%2\" DeviceID=\"%3\" ChannelName=\"Recorder %3 "
                                  "Camera %4\" number=\"%5\" StreamType=\"1\"/>\n")
                       .arg(100000 + (d - 1) * channelsPerDevice + n)
                       .arg(1000 + d)
                       .arg(d)
                       .arg(n + 1)
                       .arg(n);
        }
    }
    xml += QStringLiteral("</tree>\n");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(xml.toUtf8()) < 0)
        return QString();
    return path;
}

bool copyTemplate(const QString &name, const QString &path)
{
    QFile::remove(path);
    return QFile::copy(qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/sqldatabase/") + name
                           + QStringLiteral(".db"),
                       path)
        && QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// The baseline: the same file parsed, and its rows written with statements
// prepared once, one transaction per database.
bool bareImport(const QString &listPath, QSqlDatabase &base, QSqlDatabase &alarm, double *parseMs)
{
    QElapsedTimer clock;
    clock.start();
    QFile file(listPath);
    QDomDocument document;
    if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file, true))
        return false;
    *parseMs = clock.nsecsElapsed() / 1e6;

    QList<qlonglong> users;
    QSqlQuery query(base);
    if (!query.exec(QStringLiteral("SELECT ID FROM TUser ORDER BY ID")))
        return false;
    while (query.next())
        users << query.value(0).toLongLong();

    QHash<qlonglong, qlonglong> groups;
    QHash<qlonglong, qlonglong> devices;
    QList<qlonglong> channels;
    if (!query.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return false;
    QSqlQuery group(base);
    group.prepare(QStringLiteral("INSERT INTO TGroup(Name,parentID,GroupType) VALUES(?,?,1)"));
    QSqlQuery device(base);
    device.prepare(QStringLiteral(
        "INSERT INTO TDevice(Name, Address, IDType, Port, User, Password, ChannelNum, IsVirtualDevice, FactoryType, "
        "encode, AgreementType, EquipmentType, LoginType, GroupID, SupportFaceOP, AnalogNum, WebPort, MediaPort, "
        "EnableHttpCheck) VALUES(?,?,0,?,?,?,?,0,?,1,?,?,?,?,0,0,80,9000,1)"));
    QSqlQuery channel(base);
    channel.prepare(QStringLiteral(
        "INSERT INTO TGroupChannel(Name,GroupID,DeviceID,NO,StreamType,Reserve2) VALUES(?,?,?,?,?,0)"));
    QSqlQuery right(base);
    right.prepare(QStringLiteral(
        "INSERT INTO TChannelRight(UserID, GroupChannelID, LiveView, PTZControl, Capture, Record, Playback, "
        "DownloadRecord, RemoteRecord, LocalPlayBack) VALUES(?,?,1,1,1,1,1,1,1,1)"));
    bool ok = true;
    const QDomElement root = document.documentElement();
    for (QDomElement e = root.firstChildElement(QStringLiteral("Groups")); ok && !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("Groups"))) {
        const qlonglong parent = e.attribute(QStringLiteral("ParentID")).toLongLong();
        group.addBindValue(e.attribute(QStringLiteral("GroupName")));
        group.addBindValue(parent == 1 ? 1 : groups.value(parent));
        ok = group.exec();
        groups.insert(e.attribute(QStringLiteral("ID")).toLongLong(), group.lastInsertId().toLongLong());
    }
    for (QDomElement e = root.firstChildElement(QStringLiteral("Devices")); ok && !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("Devices"))) {
        device.addBindValue(e.attribute(QStringLiteral("DeviceName")));
        device.addBindValue(e.attribute(QStringLiteral("IP")));
        device.addBindValue(e.attribute(QStringLiteral("MediaPort")).toInt());
        device.addBindValue(e.attribute(QStringLiteral("UserName")));
        device.addBindValue(e.attribute(QStringLiteral("Password")));
        device.addBindValue(e.attribute(QStringLiteral("ChannelNum")).toInt());
        device.addBindValue(e.attribute(QStringLiteral("Protocol")).toInt());
        device.addBindValue(e.attribute(QStringLiteral("AgreementType")));
        device.addBindValue(e.attribute(QStringLiteral("DeviceType")));
        device.addBindValue(e.attribute(QStringLiteral("m_nLoginType")).toInt());
        device.addBindValue(groups.value(e.attribute(QStringLiteral("GroupID")).toLongLong()));
        ok = device.exec();
        devices.insert(e.attribute(QStringLiteral("nID")).toLongLong(), device.lastInsertId().toLongLong());
    }
    for (QDomElement e = root.firstChildElement(QStringLiteral("Channels")); ok && !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("Channels"))) {
        channel.addBindValue(e.attribute(QStringLiteral("ChannelName")));
        channel.addBindValue(groups.value(e.attribute(QStringLiteral("GroupID")).toLongLong()));
        channel.addBindValue(devices.value(e.attribute(QStringLiteral("DeviceID")).toLongLong()));
        channel.addBindValue(e.attribute(QStringLiteral("number")).toInt());
        channel.addBindValue(e.attribute(QStringLiteral("StreamType")).toInt());
        ok = channel.exec();
        const qlonglong id = channel.lastInsertId().toLongLong();
        channels << id;
        for (qlonglong user : qAsConst(users)) {
            right.addBindValue(user);
            right.addBindValue(id);
            ok = ok && right.exec();
        }
    }
    ok = query.exec(QStringLiteral("COMMIT")) && ok;

    QSqlQuery alarmQuery(alarm);
    ok = alarmQuery.exec(QStringLiteral("BEGIN IMMEDIATE")) && ok;
    QSqlQuery linkage(alarm);
    linkage.prepare(QStringLiteral(
        "INSERT INTO TChannelAlarmConfig(ChannelID,TriggerCapture,TriggerRecord,TriggerPopup,TriggerSound,"
        "AlarmType,IntelligentBit) VALUES(?,0,0,0,?,?,0)"));
    static const int linkageTypes[] = {0, 1, 2, 8, 4, 17};
    for (qlonglong id : qAsConst(channels)) {
        for (int type : linkageTypes) {
            linkage.addBindValue(id);
            linkage.addBindValue(type == 17 ? 1 : 0);
            linkage.addBindValue(type);
            ok = ok && linkage.exec();
        }
    }
    ok = alarmQuery.exec(QStringLiteral("COMMIT")) && ok;
    return ok;
}

bool openHome(const QString &folder)
{
    for (const char *name : {"base", "Alarm", "Local"}) {
        if (!BaseQueries::startFromTemplate(QString::fromLatin1(name),
                                            folder + QLatin1Char('/') + QString::fromLatin1(name) + ".db"))
            return false;
    }
    upgradeBaseSchema();
    return BaseQueries::run(QStringLiteral("INSERT INTO TUser(Name, Type) VALUES('admin', 0)"))
        && BaseQueries::run(QStringLiteral("INSERT INTO TUser(Name, Type) VALUES('operator', 1)"));
}

void closeHome()
{
    for (const char *name : {"base", "Alarm", "Local"})
        DataBaseWrap::closeDataBase(QString::fromLatin1(name));
}

} // namespace

Figures run(int devices, int channelsPerDevice)
{
    Figures figures;
    figures.devices = devices;
    figures.channels = devices * channelsPerDevice;
    QTemporaryDir dir;
    registerSqlCipherDriver();
    deviceLoginMode = 0;
    if (!qEnvironmentVariableIsEmpty("ZELVO_SOURCE_DIR"))
        LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    const QString listPath = writeList(dir.filePath(QStringLiteral("list.xml")), devices, channelsPerDevice);
    if (!dir.isValid() || listPath.isEmpty()) {
        figures.error = QStringLiteral("the device list was not written");
        return figures;
    }
    figures.fileBytes = QFile(listPath).size();
    if (!openHome(dir.path())) {
        figures.error = QStringLiteral("the templates did not open");
        closeHome();
        return figures;
    }

    // One untimed parse first: the XML reader's set-up on first use belongs
    // to neither side.
    {
        QFile file(listPath);
        QDomDocument warm;
        if (file.open(QIODevice::ReadOnly))
            warm.setContent(&file, true);
    }
    // The baseline first, on copies of the templates with the same accounts.
    {
        const QString basePath = dir.filePath(QStringLiteral("bare-base.db"));
        const QString alarmPath = dir.filePath(QStringLiteral("bare-alarm.db"));
        bool ok = copyTemplate(QStringLiteral("Alarm"), alarmPath);
        // The home's "base" as start-up leaves it: keyed, upgraded, with accounts.
        BaseQueries::base()->sendSql([&](ktDataBase *db) {
            QSqlQuery query(db->db);
            ok = ok && query.exec(QStringLiteral("ATTACH DATABASE '%1' AS bare KEY ''").arg(basePath))
                && query.exec(QStringLiteral("SELECT sqlcipher_export('bare')"))
                && query.exec(QStringLiteral("DETACH DATABASE bare"));
        });
        {
            QSqlDatabase base = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-bare-base"));
            base.setDatabaseName(basePath);
            QSqlDatabase alarm = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-bare-alarm"));
            alarm.setDatabaseName(alarmPath);
            ok = ok && base.open() && alarm.open();
            QElapsedTimer clock;
            clock.start();
            ok = ok && bareImport(listPath, base, alarm, &figures.bareParseMs);
            figures.bareMs = clock.nsecsElapsed() / 1e6;
            base.close();
            alarm.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench-bare-base"));
        QSqlDatabase::removeDatabase(QStringLiteral("bench-bare-alarm"));
        if (!ok) {
            figures.error = QStringLiteral("the baseline did not store the rows");
            closeHome();
            return figures;
        }
    }

    auto *locator = new Model_ServiceLocator;
    Model_ServiceLocator::createCoreObjects(locator);
    Model_ServiceLocator::createObjects(locator);
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    KTEquipmentModel *list = Model_ServiceLocator::getEquipmentModel();
    TreeLoader loader(tree);
    tree->loadFromDatabase(&loader);
    QElapsedTimer waited;
    waited.start();
    while (!(loader.groupsDone && loader.channelsDone) && waited.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    tree->attachFixedGroups();
    // The queue's first round would start after the import; none is wanted here.
    list->setLoginQueueInterval(3600 * 1000);

    {
        widget_device_table page;
        page.setFileChooser([listPath](bool) { return listPath; });
        page.resize(1200, 600);
        page.show();
        QCoreApplication::processEvents();

        QEventLoop loop;
        bool finished = false;
        QObject::connect(tree, &ktTreeModel::importFinished, &loop, [&] {
            finished = true;
            loop.quit();
        });
        QElapsedTimer clock;
        qint64 lastTick = 0;
        qint64 longestGap = 0;
        QTimer ticks;
        ticks.setTimerType(Qt::PreciseTimer);
        ticks.setInterval(1);
        QObject::connect(&ticks, &QTimer::timeout, &loop, [&] {
            const qint64 now = clock.nsecsElapsed();
            longestGap = std::max(longestGap, now - lastTick);
            lastTick = now;
        });
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        // A file that gave nothing to import ends the wait too.
        QTimer idle;
        QObject::connect(&idle, &QTimer::timeout, &loop, [&] {
            if (!page.isReadingDeviceList() && !tree->isImporting())
                loop.quit();
        });
        ticks.start();
        limit.start(600000);
        clock.start();
        page.importDevice();
        idle.start(10);
        loop.exec();
        figures.importMs = clock.nsecsElapsed() / 1e6;
        figures.longestGapMs = longestGap / 1e6;
        ticks.stop();
        figures.importedDevices = list->deviceList().size();
        figures.importedChannels = tree->channelMap().size();
        if (!finished)
            figures.error = QStringLiteral("the import did not finish");
    }
    list->logoutAll();
    delete locator;
    closeHome();
    return figures;
}

QJsonObject toJson(const Figures &figures)
{
    return QJsonObject{{"devices", figures.devices},
                       {"channels", figures.channels},
                       {"file_bytes", double(figures.fileBytes)},
                       {"import_ms", figures.importMs},
                       {"bare_ms", figures.bareMs},
                       {"bare_parse_ms", figures.bareParseMs},
                       {"ratio", BenchSpread::ratio(figures.importMs, figures.bareMs)},
                       {"longest_gap_ms", figures.longestGapMs},
                       {"imported_devices", figures.importedDevices},
                       {"imported_channels", figures.importedChannels},
                       {"error", figures.error}};
}

} // namespace ImportListBench
