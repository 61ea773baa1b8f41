// The stream the live grid asks each vendor's device for, as the device sees
// it: simulated recorders of the maker, Hikvision and Dahua and an ONVIF
// camera on 127.0.0.1, reached through the real adapters and replacement
// libraries. Other vendors' channels open on the main stream whatever the
// live default says, the maker's follow the live default; in a saved view
// and in a restored preview the stream asked is the one the channel holds;
// a maximised cell plays the main stream and goes back to the sub stream.
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/iconhelper.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "preview/grid/ktvideoscreen.h"
#include "preview/grid/mainviewstatus.h"
#include "preview/grid/previewvideoframe.h"
#include "preview/ktpreview.h"
#include "preview/previewvideo/previewvideo.h"
#include "services/ktchannelright.h"
#include "services/ktcuruserright.h"
#include "storage/databasewrap.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"
#include "widgets/layouts/ktvideoscreenlayoutmanager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "support/basequeries.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"
#include "support/treeloader.h"

#include <zuziredi.h>

#include <memory>

namespace gridstreams {

// Given both to the simulated devices' admin user and to the client's sessions; the logins depend
// on the two being the same.
const char kPassword[] = "Stream#2024";

// One simulated device of each vendor: its devsim id, the client's device ID,
// vendor type, tree group and first channel ID (channels follow in order).
struct Vendor
{
    const char *devsimId;
    qulonglong deviceId;
    // 0 is the maker, whose channels follow the live default. 3 is ONVIF, which logs in through
    // the HTTP port and has its requests read from a log of its own.
    int factoryType;
    const char *vendor;
    const char *deviceClass;
    int channels;
    qulonglong group;
    // Channel i has the ID firstChannel + i. The ranges start 10 apart, so a device given more
    // than 10 channels would run into the next one's IDs.
    qulonglong firstChannel;
};

const Vendor kVendors[] = {
    {"rec", 1, 0, "maker", "nvr", 2, 10, 100},
    {"hik", 2, 1, "hikvision", "nvr", 2, 11, 110},
    {"dh", 3, 2, "dahua", "dvr", 2, 12, 120},
    {"onv", 4, 3, "onvif", "ipc", 1, 13, 130},
};

const Vendor *vendorOf(const QString &devsimId)
{
    // The result points into kVendors, which lets a caller compare it with the table's entries by
    // address. The tests dereference it without a check, so a row's device must be an ID from the
    // table.
    for (const Vendor &vendor : kVendors) {
        if (devsimId == QLatin1String(vendor.devsimId))
            return &vendor;
    }
    return nullptr;
}

QMap<qulonglong, DeviceIteminfo *> &sessions()
{
    // The sessions are created in initTestCase() and stay here until cleanupTestCase() deletes
    // them.
    static QMap<qulonglong, DeviceIteminfo *> devices;
    return devices;
}

DeviceIteminfo *findSession(qulonglong id)
{
    // Serves as the channels' device lookup; an unknown ID gives null and adds nothing to the map.
    return sessions().value(id, nullptr);
}

// Small pictures: the device codes each stream once, at first use.
QJsonObject media()
{
    return QJsonObject{
        {"main", QJsonObject{{"codec", "h264"}, {"width", 192}, {"height", 108}, {"bitrate", 100000}}},
        {"sub", QJsonObject{{"codec", "h264"}, {"width", 96}, {"height", 54}, {"bitrate", 50000}}},
        {"fps", 5},
        {"loop_seconds", 2},
        {"preview_limit", 16}};
}

} // namespace gridstreams

class tst_GridStreamsDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // init() and cleanup() run around each data row, so a row starts with a new grid and an empty
    // record of requests.
    void init();
    void cleanup();
    void cleanupTestCase();

    void deviceIsAskedForTheStream_data();
    void deviceIsAskedForTheStream();
    void maximisedCellAsksForTheMainStream_data();
    void maximisedCellAsksForTheMainStream();

private:
    QList<ktChannelData *> channelsOf(const gridstreams::Vendor &vendor) const;
    // The stream each channel (from 1) of the device was last asked for,
    // since the last call; an ONVIF camera is asked by profile.
    QMap<int, int> askedStreams(const gridstreams::Vendor &vendor);
    void clearAsked();
    static QString noticeText();

    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    // Borrowed from the service locator; the test does not delete it.
    ktTreeModel *m_tree = nullptr;
    std::unique_ptr<KTVideoScreen> m_grid;
    // What askedStreams() has gathered so far, by devsim ID and then channel. Reading a device's
    // log empties it, so without this record a polling check would lose the requests seen by its
    // earlier polls.
    QMap<QString, QMap<int, int>> m_asked;
};

void tst_GridStreamsDevsim::initTestCase()
{
    using namespace gridstreams;
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/Language/ENU.xml"));
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));

    QJsonArray devices;
    for (const Vendor &vendor : kVendors) {
        QJsonObject device{{"id", vendor.devsimId},
                           {"class", vendor.deviceClass},
                           {"channels", vendor.channels},
                           {"media", media()},
                           {"users", QJsonArray{QJsonObject{
                                         {"name", "admin"}, {"password", kPassword}, {"level", "admin"}}}}};
        // The maker's device is described without a vendor member.
        if (QLatin1String(vendor.vendor) != QLatin1String("maker"))
            device.insert(QStringLiteral("vendor"), vendor.vendor);
        // The ONVIF camera is the one device reached through its HTTP port, so the others are
        // given -1 instead of a port.
        if (QLatin1String(vendor.vendor) != QLatin1String("onvif"))
            device.insert(QStringLiteral("http_port"), -1);
        // The recorders' channels are analog ones, as in the demo.
        if (QLatin1String(vendor.deviceClass) != QLatin1String("ipc"))
            device.insert(QStringLiteral("analog_channels"), vendor.channels);
        devices.append(device);
    }
    // The simulator must be running before the sessions are made, since their ports are asked from
    // it.
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", devices}}), qPrintable(m_devsim.errorText()));
    // Has to come before the ONVIF camera's login; KTOnvifRelease() at the end is its counterpart.
    QCOMPARE(KTOnvifInit(), 0);

    // Every channel is stored on the sub stream: the grid's choice is what
    // the device is asked for.
    QVERIFY(BaseQueries::run(
        QStringLiteral("INSERT OR IGNORE INTO TGroup(ID,Name,parentID,GroupType) VALUES(1,'devices',0,1)")));
    QStringList groups;
    QStringList channels;
    for (const Vendor &vendor : kVendors) {
        // The first row reads (10,'rec',1,1): the device's group hangs under group 1, inserted
        // above.
        groups << QStringLiteral("(%1,'%2',1,1)").arg(vendor.group).arg(QLatin1String(vendor.devsimId));
        // The recorder's first channel becomes (100,'rec CH1',10,1,0,1). The name counts from 1,
        // the stored number from 0, and the last 1 is the sub stream.
        for (int i = 0; i < vendor.channels; ++i)
            channels << QStringLiteral("(%1,'%2 CH%3',%4,%5,%6,1)")
                            .arg(vendor.firstChannel + qulonglong(i))
                            .arg(QLatin1String(vendor.devsimId))
                            .arg(i + 1)
                            .arg(vendor.group)
                            .arg(vendor.deviceId)
                            .arg(i);
    }
    QVERIFY(BaseQueries::run(QStringLiteral("INSERT INTO TGroup(ID,Name,parentID,GroupType) VALUES ")
                             + groups.join(QLatin1Char(','))));
    QVERIFY(BaseQueries::run(QStringLiteral("INSERT INTO TGroupChannel(ID,Name,GroupID,DeviceID,NO,StreamType) VALUES ")
                             + channels.join(QLatin1Char(','))));

    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    ktChannelData::setDeviceLookup(&findSession);
    // Notices stay up long enough for noticeText() to quote one when a wait runs out.
    Model_MsgHelper::instance()->setShowTimes(60000, 60000);
    // The overlay pictures the cells upload (made at start-up after login).
    createMapIconsAndImages();
    deviceLoginMode = 0;

    // The tree is loaded before the devices log in, as at the client's start.
    m_tree = Model_ServiceLocator::getTreeModel();
    QVERIFY(m_tree != nullptr);
    // The groups and channels may arrive after loadFromDatabase() has returned, so both flags are
    // awaited before the fixed groups are attached and channels are looked up.
    TreeLoader loader(m_tree);
    m_tree->loadFromDatabase(&loader);
    QTRY_VERIFY(loader.groupsDone && loader.channelsDone);
    m_tree->attachFixedGroups();

    for (const Vendor &vendor : kVendors) {
        auto *device = new DeviceIteminfo(true);
        device->ID = vendor.deviceId;
        device->Name = QString::fromLatin1(vendor.devsimId);
        device->Address = QStringLiteral("127.0.0.1");
        const QString id = QString::fromLatin1(vendor.devsimId);
        // The ONVIF camera answers on its HTTP port, the recorders on their device port.
        device->Port = quint16(vendor.factoryType == 3 ? m_devsim.httpPort(id) : m_devsim.devicePort(id));
        device->User = QStringLiteral("admin");
        device->Password = QString::fromLatin1(kPassword);
        device->FactoryType = vendor.factoryType;
        device->ChannelNum = vendor.channels;
        // Entered before login(), so that a lookup by device ID made during the login already
        // finds the session.
        sessions().insert(device->ID, device);
        device->login(0, 1, QString());
    }
    // Waiting in a second loop lets the logins run side by side. The status alone is not enough:
    // the parameter object must exist too before a test opens a channel.
    for (DeviceIteminfo *device : qAsConst(sessions()))
        QTRY_VERIFY2_WITH_TIMEOUT(device->m_LoginStatus == 1 && device->m_ParamWrap != nullptr,
                                  qPrintable(device->Name), TestTimeScale::ms(60000));

    // An operator who may live-view every channel.
    auto *user = new KTUser;
    // The same ID is passed to the channel rights below, which belong to this operator.
    user->ID = 7;
    user->Name = QStringLiteral("operator");
    user->Type = 1;
    Model_ServiceLocator::setCurrentUser(user);
    for (const Vendor &vendor : kVendors) {
        // channelsOf() leaves out channels the tree does not have, so a failed insert or load
        // would otherwise show up much later as a stream that was not asked for.
        QCOMPARE(channelsOf(vendor).size(), vendor.channels);
        for (ktChannelData *channel : channelsOf(vendor)) {
            auto *right = new KTChannelRight;
            right->init(7, qint64(channel->id()));
            right->LiveView = true;
            Model_ServiceLocator::getCurrentUserRight()->cacheChannelRight(qint64(channel->id()), right);
        }
    }
}

void tst_GridStreamsDevsim::init()
{
    deviceLoginMode = 0;
    // The rows change this global and the live default, so both go back to the sub stream before
    // each one.
    previewStreamType = 1;
    getUserSettings()->setValue(QStringLiteral("gen/liveviewstatus"), true);
    getUserSettings()->setValue(QStringLiteral("gen/liveDefaultStream"), 1);
    for (const gridstreams::Vendor &vendor : gridstreams::kVendors) {
        for (ktChannelData *channel : channelsOf(vendor)) {
            channel->m_previewStatus = 1;
            // The saved-view and restore rows write their stream into the shared channel records;
            // without this reset the choice would leak into the following row.
            channel->m_streamType = 1;
        }
    }
    m_grid = std::make_unique<KTVideoScreen>();
    m_grid->resize(640, 360);
    // This is the four-window layout, which has room for the two channels of the largest device
    // here.
    m_grid->setScreenLayout(KTVideoScreenLayoutManager::instance()->layoutAt(1));
    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
    // Comes last, so that requests left over from the previous row are not counted for this one.
    clearAsked();
}

void tst_GridStreamsDevsim::cleanup()
{
    // The grid is missing if init() stopped before making it.
    if (m_grid) {
        // Streams are stopped while the cells still exist, then the grid goes.
        m_grid->stopAllPreview();
        m_grid.reset();
    }
    deviceLoginMode = 0;
    // The count is static and outlives the grid. A main stream that was not given back would be
    // carried into the next row, so the row that left it fails here.
    QCOMPARE(PreviewVideo::mainStreamCount(), 0);
}

void tst_GridStreamsDevsim::cleanupTestCase()
{
    // The cells hold channels whose sessions are deleted below, so the grid has to go first.
    m_grid.reset();
    Model_ServiceLocator::setCurrentUser(nullptr);
    // The locator's face object belongs to the sessions' logins: it goes first.
    m_locator.reset();
    // Taken away before the sessions are deleted; until the map is cleared, findSession() would
    // hand out pointers to deleted devices.
    ktChannelData::setDeviceLookup(nullptr);
    qDeleteAll(gridstreams::sessions());
    // The map is static and would otherwise keep the dangling pointers after the test.
    gridstreams::sessions().clear();
    m_devsim.stop();
    KTOnvifRelease();
    // The database lies in the temporary directory, which is removed when the test object is
    // destroyed, so it is closed before that.
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
}

QList<ktChannelData *> tst_GridStreamsDevsim::channelsOf(const gridstreams::Vendor &vendor) const
{
    QList<ktChannelData *> channels;
    for (int i = 0; i < vendor.channels; ++i) {
        // A channel the tree does not know is skipped, so the list can be shorter than
        // vendor.channels.
        if (ktChannelData *channel = m_tree->findChannel(vendor.firstChannel + qulonglong(i)))
            channels.append(channel);
    }
    return channels;
}

QMap<int, int> tst_GridStreamsDevsim::askedStreams(const gridstreams::Vendor &vendor)
{
    const QString id = QString::fromLatin1(vendor.devsimId);
    // New requests are merged into what earlier calls found. If a recorder's two channels ask at
    // different moments, one poll sees {1: 1} and a later one {1: 1, 2: 1}. For a repeated channel
    // the newer request replaces the older, which is how a change of stream becomes visible.
    QMap<int, int> &asked = m_asked[id];
    if (vendor.factoryType == 3) {
        // Profiles ch<N>_main and ch<N>_sub.
        static const QRegularExpression profile(QStringLiteral("ch(\\d+)_(main|sub)"));
        // The log is cleared as it is read, so a request is delivered to one call only and has to
        // be kept in the record.
        const QJsonArray requests =
            m_devsim.control({{"cmd", "onvif_requests"}, {"device", id}, {"clear", true}}).value("requests").toArray();
        for (const QJsonValue &request : requests) {
            // The camera logs its other operations as well; GetStreamUri is the one that names the
            // profile to be played.
            if (request.toObject().value("operation").toString() != QLatin1String("GetStreamUri"))
                continue;
            const QRegularExpressionMatch match = profile.match(request.toObject().value("body").toString());
            // A body naming ch2_sub gives channel 2, stream 1; ch1_main gives channel 1, stream 0.
            // These are the numbers the recorders report, so the tests need not tell the vendors
            // apart.
            if (match.hasMatch())
                asked.insert(match.captured(1).toInt(), match.captured(2) == QLatin1String("main") ? 0 : 1);
        }
    } else {
        // Recorders state channel and stream as numbers, with channels counted from 1 here too.
        for (const QJsonValue &request : m_devsim.mediaRequests(id, true))
            asked.insert(request.toObject().value("channel").toInt(), request.toObject().value("stream").toInt());
    }
    return asked;
}

void tst_GridStreamsDevsim::clearAsked()
{
    // Reading the logs empties them but fills the record again, so the record is cleared after
    // this loop and not before.
    for (const gridstreams::Vendor &vendor : gridstreams::kVendors)
        askedStreams(vendor);
    m_asked.clear();
}

QString tst_GridStreamsDevsim::noticeText()
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    // Text for a failed wait: an open notice often says why the stream did not start. Without a
    // popup it is empty.
    return popup != nullptr ? QStringLiteral("notice: ") + popup->textLabel()->text() : QString();
}

void tst_GridStreamsDevsim::deviceIsAskedForTheStream_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("operation");
    // "gen/liveDefaultStream", and the stream the page's stream buttons
    // chose, the saved view holds or the channel record holds.
    QTest::addColumn<int>("liveDefault");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<int>("expected");

    for (const gridstreams::Vendor &vendor : gridstreams::kVendors) {
        const QString id = QString::fromLatin1(vendor.devsimId);
        const QByteArray name = QByteArray(vendor.vendor) + ": ";
        const int otherVendor = vendor.factoryType != 0;
        // Prefixes the row's name with the vendor and fills in the device. The return type is
        // spelled out because the rest of the row is streamed into the test data itself, which a
        // plain auto would try to copy.
        const auto row = [&](const char *text) -> QTestData & { return QTest::newRow((name + text).constData()) << id; };
        // Default and chosen stream are both 1, so an expected 0 for another vendor can come from
        // the vendor rule alone.
        row("one channel, live default sub") << "channel" << 1 << 1 << (otherVendor ? 0 : 1);
        // The chosen stream stays 1 while the default is 0: the default must win over the page's
        // buttons for the maker too.
        row("one channel, live default main") << "channel" << 0 << 1 << 0;
        row("device's channels, live default sub") << "device" << 1 << 1 << (otherVendor ? 0 : 1);
        row("device's channels, live default main") << "device" << 0 << 1 << 0;
        // From here on the live default is the opposite of the chosen stream. A grid that followed
        // the default would ask for 0 here and fail.
        row("saved view on the sub stream") << "view" << 0 << 1 << 1;
        row("saved view on the main stream") << "view" << 1 << 0 << 0;
        row("restored preview, channel on the sub stream") << "restore" << 0 << 1 << 1;
        row("restored preview, channel on the main stream") << "restore" << 1 << 0 << 0;
    }
}

void tst_GridStreamsDevsim::deviceIsAskedForTheStream()
{
    QFETCH(QString, device);
    QFETCH(QString, operation);
    QFETCH(int, liveDefault);
    QFETCH(int, chosen);
    QFETCH(int, expected);

    const gridstreams::Vendor &vendor = *gridstreams::vendorOf(device);
    const QList<ktChannelData *> channels = channelsOf(vendor);
    // Written after init() has set its defaults and before the channels are opened, since the
    // grid's choice depends on it.
    getUserSettings()->setValue(QStringLiteral("gen/liveDefaultStream"), liveDefault);
    previewStreamType = chosen;
    int opened = 1;
    if (operation == QLatin1String("channel")) {
        // Opens the first channel alone, so one request is expected even from a device with two.
        m_grid->openChannel(channels.first());
    } else if (operation == QLatin1String("device")) {
        // The group holds exactly this device's channels, so opening it opens them all.
        m_grid->openGroupRequest(m_tree->findGroup(vendor.group));
        opened = channels.size();
    } else if (operation == QLatin1String("view")) {
        // The page puts the view's stream into the channel records.
        QMap<ktChannelData *, int> view;
        for (int i = 0; i < channels.size(); ++i) {
            channels.at(i)->m_streamType = qulonglong(chosen);
            // Maps the channel to the index of its cell: the first goes to cell 0, the second to
            // cell 1.
            view.insert(channels.at(i), i);
        }
        m_grid->openViewChannels(view);
        opened = channels.size();
    } else if (operation == QLatin1String("restore")) {
        MainViewStatus status;
        for (int i = 0; i < channels.size(); ++i) {
            channels.at(i)->m_streamType = qulonglong(chosen);
            StreamStatus entry;
            // A saved preview refers to a channel by its ID. The entry itself carries no stream
            // here; that is taken from the channel record set above.
            entry.groupChannelID = qint64(channels.at(i)->id());
            entry.videoIndex = i;
            status.stream_status.append(entry);
        }
        m_grid->restorePreviewStatus(status);
        opened = channels.size();
    } else {
        QFAIL("unknown operation");
    }

    // Keys count from 1, as the devices report channels. Two channels expected on the main stream
    // give {1: 0, 2: 0}.
    QMap<int, int> want;
    for (int i = 1; i <= opened; ++i)
        want.insert(i, expected);
    // The wait is for the number of channels, not for the right streams, so a wrong stream fails
    // at once in the comparison below instead of as a timeout.
    QTRY_VERIFY2_WITH_TIMEOUT(askedStreams(vendor).size() == opened, qPrintable(noticeText()),
                              TestTimeScale::ms(60000));
    // Reads the log once more, so a further request that has arrived meanwhile and names another
    // stream also counts.
    QCOMPARE(askedStreams(vendor), want);
    // Nothing reached the other devices.
    for (const gridstreams::Vendor &other : gridstreams::kVendors) {
        // Comparing addresses works because vendorOf() returns an entry of this same table.
        if (&other != &vendor)
            QVERIFY2(askedStreams(other).isEmpty(), other.devsimId);
    }
}

void tst_GridStreamsDevsim::maximisedCellAsksForTheMainStream_data()
{
    QTest::addColumn<QString>("device");
    for (const gridstreams::Vendor &vendor : gridstreams::kVendors)
        QTest::newRow(vendor.vendor) << QString::fromLatin1(vendor.devsimId);
}

void tst_GridStreamsDevsim::maximisedCellAsksForTheMainStream()
{
    QFETCH(QString, device);
    const gridstreams::Vendor &vendor = *gridstreams::vendorOf(device);
    ktChannelData *channel = channelsOf(vendor).first();
    // Opened on the sub stream, by a view of the four-window layout.
    channel->m_streamType = 1;
    // A saved view is used because it honours the channel's own stream; openChannel() would start
    // other vendors on the main stream, leaving no change to observe.
    m_grid->openViewChannels({{channel, 0}});
    // The -1 stands for a channel that has not been asked for yet, so it cannot be taken for the
    // main stream, which is 0.
    QTRY_COMPARE_WITH_TIMEOUT(askedStreams(vendor).value(1, -1), 1, TestTimeScale::ms(60000));
    PreviewVideoFrame *cell = m_grid->cells().at(0);
    QVERIFY(cell->channel() == channel);
    // The request reaches the device before a picture plays, so playback is awaited separately
    // before the cell is maximised.
    QTRY_VERIFY_WITH_TIMEOUT(cell->video()->isPlaying(), TestTimeScale::ms(60000));
    // maxmizeOrRestoreVideo() takes no cell, so the selection tells it which one to enlarge.
    m_grid->setSelectedVideo(cell);

    m_grid->maxmizeOrRestoreVideo();
    // The record still holds the 1 from the opening until a new request replaces it, so this wait
    // cannot end before the device has really been asked for the main stream.
    QTRY_COMPARE_WITH_TIMEOUT(askedStreams(vendor).value(1, -1), 0, TestTimeScale::ms(60000));
    QCOMPARE(cell->video()->streamType(), 0);

    // The same call switches back. Now the record holds 0, and again only a fresh request for the
    // sub stream can satisfy the wait.
    m_grid->maxmizeOrRestoreVideo();
    QTRY_COMPARE_WITH_TIMEOUT(askedStreams(vendor).value(1, -1), 1, TestTimeScale::ms(60000));
    QCOMPARE(cell->video()->streamType(), 1);
}

QTEST_MAIN(tst_GridStreamsDevsim)
#include "tst_gridstreams_devsim.moc"
