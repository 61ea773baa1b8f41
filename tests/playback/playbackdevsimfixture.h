#pragma once

// What the playback tests against a simulated recorder share: temporary
// databases from the templates, one recorder run by devsim on 127.0.0.1 and
// stored as the device table stores it, the client's services logged in to it
// as the administrator, the remote playback page over it, and the readers of
// what the page shows (notices, calendar marks, pictures, played time).
//
// A test class derives from QObject and from the fixture, and calls start()
// (or startDatabases() and startRecorder() with its own set-up between them)
// from initTestCase, and finish() from cleanupTestCase.

#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "playback/perioddatetimeedit.h"
#include "playback/perioddatetimepopup.h"
#include "playback/widget_playback.h"
#include "playback/widget_playback_ui.h"
#include "playback/widget_playback_video.h"
#include "services/ktequipmentmodel.h"
#include "storage/ktdatabase.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"
#include "widgets/inputs/ktcalendar.h"
#include "widgets/inputs/ktcalendarbutton.h"
#include "widgets/video/widget_video.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "support/basequeries.h"
#include "support/blockstripreader.h"
#include "support/devsimprocess.h"
#include "support/storedrecorder.h"
#include "support/testtimescale.h"

#include "playbackchainwindow.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace playbackdevsim {

// Every notice the toast window shows, in order: the label is read and
// emptied on a short timer (the modal search loops run it too), so a notice
// shown twice is seen twice. A test that reads the label itself
// (PlaybackDevsimFixture::noticeText) does without it.
class NoticeLog : public QObject
{
public:
    NoticeLog()
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] { take(); });
        m_timer.start();
    }
    QStringList texts()
    {
        take();
        return m_texts;
    }
    void clear()
    {
        take();
        m_texts.clear();
    }

private:
    void take()
    {
        Model_MsgHelper *notices = Model_MsgHelper::instance();
        if (notices == nullptr || notices->popupWindow() == nullptr)
            return;
        QLabel *label = notices->popupWindow()->textLabel();
        if (label->text().isEmpty())
            return;
        m_texts << label->text();
        label->clear();
    }

    QTimer m_timer;
    QStringList m_texts;
};

} // namespace playbackdevsim

class PlaybackDevsimFixture
{
public:
    struct Options
    {
        // devsim's device: its "id" names it, its "channels" counts them.
        QJsonObject recorder;
        // The recorder's row; the port and the channel count are taken from
        // devsim.
        StoredRecorder::Options stored;
        // The network library's pause between login attempts made short: a
        // recorder that comes back is logged in again at once.
        bool shortLoginRetry = true;
        // The most windows that play back at once, as start-up sets it for
        // every brand but one; 0 leaves the default.
        int maxPlaybackChannels = 16;
        // How many channels, from the first, must be online before the tests
        // start; -1 every channel.
        int onlineChannels = -1;
    };

    // The picture sizes of the simulated streams, with the extra keys of a
    // device's "media" (its loop, its playback limit).
    static QJsonObject media(const QJsonObject &extra = QJsonObject())
    {
        QJsonObject media{
            {"main", QJsonObject{{"codec", "h264"}, {"width", 320}, {"height", 180}, {"bitrate", 200000}}},
            {"sub", QJsonObject{{"codec", "h264"}, {"width", 160}, {"height", 96}, {"bitrate", 100000}}}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            media.insert(it.key(), it.value());
        return media;
    }

    // The text the toast window shows now; empty when it shows none.
    static QString noticeText()
    {
        Model_MsgHelper *notices = Model_MsgHelper::instance();
        return notices != nullptr && notices->popupWindow() != nullptr ? notices->popupWindow()->textLabel()->text()
                                                                       : QString();
    }

    static void clearNotice()
    {
        Model_MsgHelper *notices = Model_MsgHelper::instance();
        if (notices != nullptr && notices->popupWindow() != nullptr)
            notices->popupWindow()->textLabel()->clear();
    }

    // The days of the calendar's shown month that it marks, in order.
    static QList<int> markedDaysOf(KtCalendar *calendar)
    {
        QList<int> days;
        for (int i = 0; KtCalendarButton *button = calendar->dayButton(i); ++i) {
            const QDate date = button->date();
            if (button->recordMark() && date.year() == calendar->shownMonth().year()
                && date.month() == calendar->shownMonth().month())
                days << date.day();
        }
        std::sort(days.begin(), days.end());
        return days;
    }

    // The picture's strip of the window; channel 0 when none is read.
    static BlockStripCode shownCode(Widget_Playback_Video *video)
    {
        BlockStripCode code;
        auto *surface = video != nullptr ? video->findChild<Widget_Video *>() : nullptr;
        if (surface == nullptr || !BlockStripReader::read(surface->grab().toImage(), &code))
            code = BlockStripCode();
        return code;
    }

    // The window's played time (device time); invalid before its first picture.
    static QDateTime playedTime(Widget_Playback_Video *video)
    {
        if (video == nullptr || video->deviceObject() == nullptr || video->playbackHandle() == nullptr)
            return QDateTime();
        char text[64] = {};
        if (video->deviceObject()->getPlayedTimeText(video->playbackHandle(), text, int(sizeof text)) < 0)
            return QDateTime();
        return QDateTime::fromString(QString::fromLatin1(text).left(19), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }

protected:
    // The databases, the recorder and the logged-in services.
    void start(const Options &options)
    {
        startDatabases(options);
        if (!QTest::currentTestFailed())
            startRecorder(options);
    }

    // The language table and the temporary base, local and alarm databases
    // with the administrator's row.
    void startDatabases(const Options &options)
    {
        QVERIFY(m_dir.isValid());
        if (options.shortLoginRetry)
            qputenv("ZELVO_KTNET_RETRY_MAX_MS", "200");
        LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
        registerSqlCipherDriver();
        QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
        QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Local"), m_dir.filePath(QStringLiteral("Local.db"))));
        QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Alarm"), m_dir.filePath(QStringLiteral("Alarm.db"))));
        deviceLoginMode = 0;
        if (options.maxPlaybackChannels > 0)
            getMaxPlaybackChannels() = options.maxPlaybackChannels;
        upgradeBaseSchema();
        QVERIFY(BaseQueries::run(QStringLiteral("INSERT INTO TUser(ID, Name, Type) VALUES(1, 'admin', 0)")));
    }

    // devsim with the recorder, its row, and the services started as the
    // administrator: returns when the recorder is logged in and the channels
    // asked for are online.
    void startRecorder(const Options &options)
    {
        m_device = options.recorder.value(QLatin1String("id")).toString();
        m_channels = options.recorder.value(QLatin1String("channels")).toInt();
        QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{options.recorder}}}),
                 qPrintable(m_devsim.errorText()));
        // devsim's "today" is the date it started with.
        m_today = QDate::currentDate();
        StoredRecorder::Options stored = options.stored;
        stored.port = m_devsim.devicePort(m_device);
        stored.channels = m_channels;
        m_deviceId = StoredRecorder::store(stored);
        QVERIFY(m_deviceId != 0);

        m_locator = new Model_ServiceLocator;
        Model_ServiceLocator::createCoreObjects(m_locator);
        Model_ServiceLocator::createObjects(m_locator);
        Model_ServiceLocator::setCurrentUser(administrator());
        m_window = new playbackdevsim::ChainWindow;
        Model_ServiceLocator::setMainWindow(m_window);
        Model_ServiceLocator::startServices(m_locator);
        QVERIFY(waitForLogin());
        const int online = options.onlineChannels < 0 ? m_channels : options.onlineChannels;
        for (int n = 0; n < online; ++n)
            QTRY_VERIFY_WITH_TIMEOUT(channel(n) != nullptr && channel(n)->m_online, TestTimeScale::ms(60000));
        Model_MsgHelper::instance()->setShowTimes(60000, 60000);
    }

    // The notice log, for tests that read every notice shown.
    void startNotices() { m_notices = std::make_unique<playbackdevsim::NoticeLog>(); }

    // The page, shown at 1280x800; beforeShow sets it up before it shows.
    void openPage(const std::function<void(Widget_Playback *)> &beforeShow = nullptr)
    {
        m_page = new Widget_Playback;
        if (beforeShow)
            beforeShow(m_page);
        m_page->resize(1280, 800);
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page));
    }

    void closePage()
    {
        delete m_page;
        m_page = nullptr;
    }

    // The page gone, the recorder logged out, the services ended.
    void finish()
    {
        closePage();
        if (KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel())
            devices->logoutAll();
        m_notices.reset();
        delete m_locator;
        m_locator = nullptr;
        delete m_window;
        m_window = nullptr;
    }

    static KTUser *administrator()
    {
        auto *admin = new KTUser;
        admin->ID = 1;
        admin->Name = QStringLiteral("admin");
        admin->Type = 0;
        return admin;
    }

    // The rights an operator's account may lack on a channel.
    enum class ChannelRight { Playback, DownloadRecord };

    // The current account becomes an operator with every right on every
    // channel of the recorder but the right on the channel of the number
    // (from 0); the administrator comes back when the returned object goes.
    std::shared_ptr<void> becomeOperatorWithout(ChannelRight right, int number)
    {
        BaseQueries::run(QStringLiteral("INSERT OR REPLACE INTO TUser(ID, Name, Type) VALUES(2, 'operator', 1)"));
        BaseQueries::run(QStringLiteral("DELETE FROM TChannelRight WHERE UserID = 2"));
        for (int n = 0; n < m_channels; ++n) {
            const bool lacks = n == number;
            BaseQueries::run(QStringLiteral("INSERT INTO TChannelRight(UserID, GroupChannelID, LiveView, PTZControl, "
                                            "Capture, Record, Playback, DownloadRecord, RemoteRecord, LocalPlayBack) "
                                            "VALUES(2, %1, 1, 1, 1, 1, %2, %3, 1, 1)")
                                 .arg(channel(n)->m_id)
                                 .arg(lacks && right == ChannelRight::Playback ? 0 : 1)
                                 .arg(lacks && right == ChannelRight::DownloadRecord ? 0 : 1));
        }
        auto *operatorUser = new KTUser;
        operatorUser->ID = 2;
        operatorUser->Name = QStringLiteral("operator");
        operatorUser->Type = 1;
        Model_ServiceLocator::setCurrentUser(operatorUser);
        return std::shared_ptr<void>(nullptr, [](void *) { Model_ServiceLocator::setCurrentUser(administrator()); });
    }

    DeviceIteminfo *recorder() const
    {
        KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel();
        return devices != nullptr ? devices->findDeviceById(m_deviceId) : nullptr;
    }

    bool waitForLogin()
    {
        return QTest::qWaitFor([this] { return recorder() != nullptr && recorder()->m_LoginStatus == 1; },
                               TestTimeScale::ms(60000));
    }

    // The recorder takes the administrator's login again, and a session that
    // logged out logs in again (waitForLogin() tells when it has).
    void bringRecorderBack()
    {
        m_devsim.control(QJsonObject{{"cmd", "lock"}, {"device", m_device}, {"user", "admin"}, {"on", false}});
        if (recorder() != nullptr && recorder()->m_conn == nullptr)
            recorder()->login(0, 1, QString());
    }

    // The recorder's channel of the number (from 0) in the video tree.
    ktChannelData *channel(int number) const
    {
        QList<ktChannelData *> list;
        if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel())
            tree->findChannelsOfDevice(m_deviceId, list, number);
        return list.value(0);
    }

    // Checks exactly the channels of the numbers (from 0) in the tree of the
    // role: the video tree (RemotePlaybackCheckRole) or the picture tree
    // (PicturePlaybackCheckRole).
    void checkChannels(const QList<int> &numbers, int role = ktTreeModel::RemotePlaybackCheckRole)
    {
        ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
        for (int n = 0; n < m_channels; ++n) {
            ktChannelData *ch = channel(n);
            if (ch == nullptr)
                continue;
            const int wanted = numbers.contains(n) ? 2 : 0;
            const int checked = role == ktTreeModel::PicturePlaybackCheckRole ? int(ch->m_checkPicturePlayback)
                                                                              : int(ch->m_checkRemotePlayback);
            if (checked != wanted)
                tree->setData(tree->indexOf(ch), wanted, role);
        }
    }

    // The calendar of the page's record search.
    KtCalendar *searchCalendar() const { return m_page->form()->periodLineEdit->popup()->calendar(); }

    // The recorder's open playbacks and downloads; -1 when devsim does not tell.
    int recordPlays() { return m_devsim.recordSessions(m_device).value(QStringLiteral("plays")).toInt(-1); }
    int recordDownloads() { return m_devsim.recordSessions(m_device).value(QStringLiteral("downloads")).toInt(-1); }

    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    // devsim's id of the recorder.
    QString m_device;
    int m_channels = 0;
    qulonglong m_deviceId = 0;
    QDate m_today;
    Model_ServiceLocator *m_locator = nullptr;
    playbackdevsim::ChainWindow *m_window = nullptr;
    Widget_Playback *m_page = nullptr;
    std::unique_ptr<playbackdevsim::NoticeLog> m_notices;
};
