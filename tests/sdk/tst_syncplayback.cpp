// Synchronised playback groups against the play library fake: the group
// start, a start that fails after adding members (they come back alive and
// releasable), removal from a group of two (keeping stop) and from a larger
// group (still deleted at release), a logout while a group lists a member,
// group seeks and operations reaching all, the group's status words and
// nothing after stop. The members stand in for remote playbacks of a
// connection (record play counted) and are local playbacks opened with
// "sync play".

#include "wrapperfixtures.h"

#include "sdk/maker/base_instance.h"
#include "sdk/maker/local_playback.h"
#include "sdk/maker/remote_playback.h"
#include "sdk/maker/sync_playback.h"
#include "sdk/maker/wrapper_connection.h"
#include "sdk/maker/wrapper_log.h"
#include "sdk/wrapper_api.h"
#include "support/fakektnet.h"
#include "support/fakektplay.h"

#include <ktplay/ktplay.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <mutex>
#include <set>

using wrapperfixtures::g_received;
using wrapperfixtures::logLines;
using wrapperfixtures::statusReceived;

namespace {

// What happened to the members, by name; kept after they are deleted.
struct MemberLog
{
    QStringList events;
    std::set<QString> deleted;
};

MemberLog g_members;

// A remote playback opened with "sync play": a record play started by the
// group's restartPlay, its own play instance, and a place in its connection's
// instance set.
class RemoteMember : public base_instance
{
public:
    RemoteMember(wrapper_connection *owner, const QString &name, int32_t restartResult = 0)
        : base_instance(owner, InstanceRemotePlayback, instanceKindName(InstanceRemotePlayback))
        , m_name(name)
        , m_restartResult(restartResult)
    {
        m_play = KTPlayCreatePlayInstance(KTPLAY_KIND_REMOTE);
        setPlayHandle(m_play);
        m_syncPlay = true;
        setRunning();
    }
    ~RemoteMember() override
    {
        stop();
        g_members.deleted.insert(m_name);
    }
    int32_t stop() override
    {
        g_members.events << m_name + " stop";
        clearRunningFlag();
        stopPlay();
        if (KTPlayHandle play = m_play) {
            setPlayHandle(nullptr);
            m_play = nullptr;
            KTPlayStopPlay(play);
            KTPlayDestroyPlayInstance(play);
        }
        m_syncPlay = false;
        return 0;
    }
    int32_t seekTime(const char *text) override
    {
        g_members.events << m_name + " seek " + QString::fromLatin1(text);
        return -1;
    }
    int32_t restartPlay() override
    {
        g_members.events << m_name + " restartPlay";
        if (m_restartResult == 0)
            m_recordPlaying = true;
        return m_restartResult;
    }
    int32_t stopPlay() override
    {
        if (m_recordPlaying)
            g_members.events << m_name + " stopPlay";
        m_recordPlaying = false;
        return 0;
    }
    bool syncPlay() const override { return m_syncPlay; }
    void setSyncPlay(bool syncPlay) override { m_syncPlay = syncPlay; }
    void detachFromConnection() override
    {
        g_members.events << m_name + " detach";
        const std::lock_guard<std::recursive_mutex> guard(m_owner->lock);
        m_owner->instances.erase(this);
    }
    int32_t clearRunning() override
    {
        clearRunningFlag();
        return 0;
    }

    bool recordPlaying() const { return m_recordPlaying; }
    KTPlayHandle play() const { return m_play; }

private:
    QString m_name;
    int32_t m_restartResult;
    KTPlayHandle m_play = nullptr;
    bool m_syncPlay = false;
    bool m_recordPlaying = false;
};

SyncPlaybackRecord groupRecord(QVector<void *> &members)
{
    SyncPlaybackRecord record{};
    record.members = members.data();
    record.count = members.size();
    record.statusCallback = statusReceived;
    record.user = &g_received;
    return record;
}

// The group of `members` started through the entry; null when refused.
sync_playback *startGroup(QVector<void *> members)
{
    const SyncPlaybackRecord record = groupRecord(members);
    return static_cast<sync_playback *>(wrapperStartSyncPlayback(&record));
}

} // namespace

class tst_SyncPlayback : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void groupStart();
    void refusedStarts_data();
    void refusedStarts();
    void failureOnSecondMemberLeavesTheFirstAlive_data();
    void failureOnSecondMemberLeavesTheFirstAlive();
    void failedStartHandsBackALocalMember();
    void removalFromTwoKeepsBothAlive();
    void addMemberRestartsAStoppedGroup();
    void memberRemovedFromALargerGroupIsDeletedAtRelease();
    void releasedMemberStaysWithItsGroup();
    void logoutWithAGroupMember();
    void groupSeekReachesEveryMember();
    void groupOperations_data();
    void groupOperations();
    void addAndRemoveRefusals();
    void groupStatusWords_data();
    void groupStatusWords();
    void nothingAfterStop();
    void stopWaitsForARunningReport();

    void remotePlaybacksPlayAsOneGroup();
    void remoteStartFailingOnTheSecondMember_data();
    void remoteStartFailingOnTheSecondMember();
    void remoteMemberOutlivesItsConnection();

private:
    RemoteMember *member(const QString &name, int32_t restartResult = 0);
    remote_playback *openRemote();

    QTemporaryDir m_logFolder;
    wrapper_connection *m_connection = nullptr;
};

void tst_SyncPlayback::initTestCase()
{
    QVERIFY(wrapperfixtures::openLog(m_logFolder.path()));
}

void tst_SyncPlayback::init()
{
    fakektnet::reset();
    fakektplay::reset();
    g_received.clear();
    g_members = MemberLog();
    QFile::resize(wrapperlog::path(), 0);
    m_connection = static_cast<wrapper_connection *>(wrapperCreateConnection());
    QCOMPARE(wrapperfixtures::logIn(m_connection), 0);
}

void tst_SyncPlayback::cleanup()
{
    wrapperDestroyConnection(m_connection);
    m_connection = nullptr;
}

RemoteMember *tst_SyncPlayback::member(const QString &name, int32_t restartResult)
{
    auto *instance = new RemoteMember(m_connection, name, restartResult);
    return static_cast<RemoteMember *>(enterStartedInstance(instance, 0));
}

remote_playback *tst_SyncPlayback::openRemote()
{
    static const QByteArray request = R"({"channel":1,"record type":4294967295,"stream type":"main stream",
        "begin time":"2024-03-01 10:05:00","end time":"2024-03-01 23:59:59","sync play":true})";
    PlaybackOpenRecord record{};
    record.connection = m_connection;
    record.request = request.constData();
    record.statusCallback = statusReceived;
    record.user = &g_received;
    return static_cast<remote_playback *>(wrapperOpenRemotePlayback(&record));
}

void tst_SyncPlayback::groupStart()
{
    RemoteMember *a = member("a");
    RemoteMember *b = member("b");
    auto *group = startGroup({a, b});
    QVERIFY(group);
    QVERIFY(group->isRunning());
    KTPlayHandle play = fakektplay::lastInstance();
    QCOMPARE(group->playHandle(), static_cast<void *>(play));
    QCOMPARE(fakektplay::callsOf("KTPlayCreatePlayInstance").last().value1, int64_t(KTPLAY_KIND_SYNC_GROUP));
    QCOMPARE(fakektplay::syncMembers(play), (QVector<KTPlayHandle>{a->play(), b->play()}));
    QCOMPARE(g_members.events, (QStringList{"a restartPlay", "b restartPlay"}));
    QCOMPARE(group->memberList(), (std::vector<base_instance *>{a, b}));
    QCOMPARE(group->memberSet().size(), std::size_t(2));
    QCOMPARE(fakektplay::callsOf("KTPlaySetCallbackMessageEx").last().play, play);
    QCOMPARE(fakektplay::callsOf("KTPlaySetCallbackMessageEx").last().value1,
             int64_t(reinterpret_cast<intptr_t>(group)));
    QCOMPARE(fakektplay::callsOf("KTPlayStartPlay").size(), 1);
    QCOMPARE(fakektplay::callsOf("KTPlayStartPlay").last().play, play);
    QVERIFY(logLines().contains("[:] call <sync_playback start> result:success\n"));

    // The releasing stop: record plays first, then the group, then every
    // member stopped, detached and deleted.
    g_members.events.clear();
    QCOMPARE(wrapperDeleteInstance(group), 0);
    QCOMPARE(g_members.events, (QStringList{"a stopPlay", "b stopPlay", "a stop", "a detach", "a stop", "b stop",
                                            "b detach", "b stop"}));
    QCOMPARE(g_members.deleted, (std::set<QString>{"a", "b"}));
    QVERIFY(fakektplay::isDestroyed(play));
    QVERIFY(m_connection->instances.empty());
    QVERIFY(logLines().contains("[:] call <sync_playback stop> result:success\n"));
}

void tst_SyncPlayback::refusedStarts_data()
{
    QTest::addColumn<int>("kind");     // 0 no array, 1 count 0, 2 null member, 3 member without play, 4 no group play

    QTest::newRow("no member array") << 0;
    QTest::newRow("no members") << 1;
    QTest::newRow("null member") << 2;
    QTest::newRow("member without play instance") << 3;
    QTest::newRow("no group play instance") << 4;
}

void tst_SyncPlayback::refusedStarts()
{
    QFETCH(int, kind);

    RemoteMember *a = member("a");
    if (kind == 3)
        a->stop();
    QVector<void *> members{kind == 2 ? nullptr : a};
    SyncPlaybackRecord record = groupRecord(members);
    if (kind == 0)
        record.members = nullptr;
    if (kind == 1)
        record.count = 0;
    if (kind == 4)
        fakektplay::setCreateFails(true);
    QVERIFY(wrapperStartSyncPlayback(&record) == nullptr);
    QVERIFY(wrapperStartSyncPlayback(nullptr) == nullptr);
    QVERIFY(logLines().contains("[:] call <sync_playback start> result:fail\n"));
    QVERIFY(fakektplay::callsOf("KTPlayAddSyncPlayInstance").isEmpty());
    QVERIFY(fakektplay::callsOf("KTPlayStartPlay").isEmpty());
    QVERIFY(g_members.deleted.empty());
    for (KTPlayHandle play : fakektplay::instances()) {
        if (play != a->play())
            QVERIFY(fakektplay::isDestroyed(play));
    }
    // No group took it: the logout deletes it.
    a->setSyncPlay(false);
}

void tst_SyncPlayback::failureOnSecondMemberLeavesTheFirstAlive_data()
{
    QTest::addColumn<bool>("secondIsNull");

    QTest::newRow("record play refused") << false;
    QTest::newRow("null second member") << true;
}

void tst_SyncPlayback::failureOnSecondMemberLeavesTheFirstAlive()
{
    QFETCH(bool, secondIsNull);

    RemoteMember *a = member("a");
    RemoteMember *b = secondIsNull ? nullptr : member("b", -1);
    QVERIFY(startGroup({a, b}) == nullptr);
    KTPlayHandle group = fakektplay::lastInstance();

    // Off the group, record plays stopped, "sync play" cleared, alive.
    QVERIFY(fakektplay::syncMembers(group).isEmpty());
    QCOMPARE(fakektplay::callsOf("KTPlayDelSyncPlayInstance").size(), secondIsNull ? 1 : 2);
    QVERIFY(!a->recordPlaying());
    QVERIFY(!a->syncPlay());
    QVERIFY(a->isRunning());
    QVERIFY(!fakektplay::isDestroyed(a->play()));
    QVERIFY(g_members.deleted.empty());
    QVERIFY(fakektplay::isDestroyed(group));
    QVERIFY(fakektplay::callsOf("KTPlayStartPlay").isEmpty());
    QVERIFY(g_members.events.contains("a stopPlay"));
    QVERIFY(!g_members.events.contains("a stop"));

    // The caller's handles are still good: their release stops and deletes them.
    QCOMPARE(wrapperReleaseInstance(m_connection, a), 0);
    QVERIFY(g_members.deleted.count("a"));
    if (b) {
        QVERIFY(!b->syncPlay());
        QCOMPARE(wrapperReleaseInstance(m_connection, b), 0);
        QVERIFY(g_members.deleted.count("b"));
    }
    QVERIFY(m_connection->instances.empty());
}

void tst_SyncPlayback::failedStartHandsBackALocalMember()
{
    const QByteArray request = R"({"file name":"/rec/a.alkt","sync play":true})";
    LocalPlaybackRecord localRecord{};
    localRecord.request = request.constData();
    auto *local = static_cast<local_playback *>(wrapperOpenLocalPlayback(&localRecord));
    QVERIFY(local);
    KTPlayHandle localPlay = fakektplay::lastInstance();
    QVERIFY(startGroup({local, nullptr}) == nullptr);
    QVERIFY(!local->syncPlay());
    QVERIFY(!fakektplay::isDestroyed(localPlay));
    QCOMPARE(wrapperCloseSyncMember(local, local), 0);
    QVERIFY(fakektplay::isDestroyed(localPlay));
}

void tst_SyncPlayback::removalFromTwoKeepsBothAlive()
{
    RemoteMember *a = member("a");
    RemoteMember *b = member("b");
    auto *group = startGroup({a, b});
    QVERIFY(group);
    KTPlayHandle play = fakektplay::lastInstance();

    g_members.events.clear();
    QCOMPARE(group->removeMember(b), 0);
    // The keeping stop: the whole group stops, both members are stopped and
    // detached but stay alive, listed and the group's.
    QVERIFY(!group->isRunning());
    QVERIFY(group->playHandle() == nullptr);
    QVERIFY(fakektplay::isDestroyed(play));
    QCOMPARE(g_members.events, (QStringList{"a stopPlay", "b stopPlay", "a stop", "a detach", "b stop",
                                            "b detach"}));
    QVERIFY(g_members.deleted.empty());
    QVERIFY(group->memberSet().empty());
    QCOMPARE(group->memberList().size(), std::size_t(2));
    QVERIFY(m_connection->instances.empty());
    QVERIFY(a->syncPlay() && b->syncPlay());
    QVERIFY(a->ownerConnection() == nullptr && b->ownerConnection() == nullptr);
    // The caller's release does not reach them; the group's release deletes
    // them once each.
    QCOMPARE(wrapperReleaseInstance(m_connection, a), 0);
    QVERIFY(g_members.deleted.empty());
    QCOMPARE(group->seekTime("2024-03-01 08:00:00"), -1);
    QCOMPARE(wrapperDeleteInstance(group), 0);
    QCOMPARE(g_members.deleted, (std::set<QString>{"a", "b"}));
}

void tst_SyncPlayback::addMemberRestartsAStoppedGroup()
{
    RemoteMember *a = member("a");
    RemoteMember *b = member("b");
    auto *group = startGroup({a, b});
    QVERIFY(group);
    QCOMPARE(group->removeMember(a), 0);
    QVERIFY(!group->isRunning());

    RemoteMember *c = member("c");
    g_members.events.clear();
    QCOMPARE(group->addMember(c), 0);
    QVERIFY(group->isRunning());
    KTPlayHandle play = fakektplay::lastInstance();
    QCOMPARE(group->playHandle(), static_cast<void *>(play));
    QCOMPARE(fakektplay::syncMembers(play), QVector<KTPlayHandle>{c->play()});
    QCOMPARE(g_members.events, QStringList{"c restartPlay"});
    QCOMPARE(group->memberSet().size(), std::size_t(1));
    // The restarted group carries no status callback.
    fakektplay::deliverMessage(play, 11);
    QVERIFY(g_received.all().isEmpty());

    // Adding to a running group: the member's play instance and record play.
    RemoteMember *d = member("d");
    QCOMPARE(group->addMember(d), 0);
    QCOMPARE(fakektplay::syncMembers(play), (QVector<KTPlayHandle>{c->play(), d->play()}));
    QVERIFY(d->recordPlaying());
    QCOMPARE(group->memberList().size(), std::size_t(4));

    QCOMPARE(wrapperDeleteInstance(group), 0);
    QCOMPARE(g_members.deleted, (std::set<QString>{"a", "b", "c", "d"}));
}

void tst_SyncPlayback::memberRemovedFromALargerGroupIsDeletedAtRelease()
{
    RemoteMember *a = member("a");
    RemoteMember *b = member("b");
    RemoteMember *c = member("c");
    auto *group = startGroup({a, b, c});
    QVERIFY(group);
    KTPlayHandle play = fakektplay::lastInstance();

    QCOMPARE(group->removeMember(b), 0);
    QVERIFY(group->isRunning());
    QCOMPARE(fakektplay::syncMembers(play), (QVector<KTPlayHandle>{a->play(), c->play()}));
    QCOMPARE(group->memberSet().size(), std::size_t(2));
    QCOMPARE(group->memberList().size(), std::size_t(3));
    QVERIFY(g_members.deleted.empty());

    g_members.events.clear();
    QCOMPARE(wrapperDeleteInstance(group), 0);
    QCOMPARE(g_members.deleted, (std::set<QString>{"a", "b", "c"}));
    QVERIFY(g_members.events.contains("b stopPlay"));
    QVERIFY(m_connection->instances.empty());
}

void tst_SyncPlayback::releasedMemberStaysWithItsGroup()
{
    RemoteMember *a = member("a");
    RemoteMember *b = member("b");
    auto *group = startGroup({a, b});
    QVERIFY(group);
    QCOMPARE(wrapperReleaseInstance(m_connection, a), 0);
    QVERIFY(!a->isRunning());
    QVERIFY(g_members.deleted.empty());
    QCOMPARE(m_connection->instances.size(), std::size_t(1));
    // Out of the set, it no longer points at a connection that may go first.
    QVERIFY(a->ownerConnection() == nullptr);
    QCOMPARE(wrapperReleaseInstance(m_connection, a), 0);
    wrapperDestroyConnection(m_connection);
    m_connection = nullptr;
    QCOMPARE(g_members.deleted, std::set<QString>{});
    QCOMPARE(wrapperDeleteInstance(group), 0);
    QCOMPARE(g_members.deleted, (std::set<QString>{"a", "b"}));
    QVERIFY(!g_members.events.contains("a detach"));
    QVERIFY(!g_members.events.contains("b detach"));
}

void tst_SyncPlayback::logoutWithAGroupMember()
{
    RemoteMember *a = member("a");
    RemoteMember *b = member("b");
    b->setSyncPlay(false);      // an ordinary playback of the same connection
    auto *group = startGroup({a});
    QVERIFY(group);
    QVERIFY(a->recordPlaying());

    // The connection goes away: the ordinary playback is stopped and
    // deleted; the group's member is stopped, taken out and left to it.
    g_members.events.clear();
    wrapperDestroyConnection(m_connection);
    m_connection = nullptr;
    QCOMPARE(g_members.deleted, std::set<QString>{"b"});
    QVERIFY(!a->recordPlaying());
    QVERIFY(!a->isRunning());
    QVERIFY(a->ownerConnection() == nullptr);
    QVERIFY(a->syncPlay());
    QVERIFY(!fakektplay::isDestroyed(a->play()));
    QVERIFY(logLines().contains("call <logout_clear_instance> name:remote_playback\n"));

    // The group still reaches it and deletes it without its connection.
    QCOMPARE(group->seekTime("2024-03-01 08:00:00"), 0);
    QCOMPARE(wrapperDeleteInstance(group), 0);
    QCOMPARE(g_members.deleted, (std::set<QString>{"a", "b"}));
    QVERIFY(!g_members.events.contains("a detach"));
}

void tst_SyncPlayback::groupSeekReachesEveryMember()
{
    RemoteMember *a = member("a");
    RemoteMember *b = member("b");
    auto *group = startGroup({a, b});
    QVERIFY(group);
    g_members.events.clear();
    const char *text = R"({"curDateTime":"2040-05-06 07:08:09","isBrand102":false})";
    // Members that fail do not fail the group's seek.
    QCOMPARE(group->seekTime(text), 0);
    QCOMPARE(g_members.events, (QStringList{QString("a seek ") + text, QString("b seek ") + text}));
    QCOMPARE(wrapperDeleteInstance(group), 0);
}

void tst_SyncPlayback::groupOperations_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("mode");

    QTest::newRow("pause") << QByteArray(R"({"operation type":"pause"})") << 0 << 3;
    QTest::newRow("2 times faster") << QByteArray(R"({"operation type":"2 times faster"})") << 0 << 16;
    QTest::newRow("16 times slower") << QByteArray(R"({"operation type":"16 times slower"})") << 0 << 7;
    QTest::newRow("normal") << QByteArray(R"({"operation type":"normal"})") << 0 << 1;
    QTest::newRow("reverse not offered") << QByteArray(R"({"operation type":"2 times reverse"})") << -1 << 0;
    QTest::newRow("unparsable") << QByteArray("[") << -3 << 0;
}

void tst_SyncPlayback::groupOperations()
{
    QFETCH(QByteArray, request);
    QFETCH(int, result);
    QFETCH(int, mode);

    RemoteMember *a = member("a");
    RemoteMember *b = member("b");
    auto *group = startGroup({a, b});
    QVERIFY(group);
    KTPlayHandle play = fakektplay::lastInstance();
    QCOMPARE(group->setOperation(request.constData()), result);
    // The mode goes to the group play instance, which drives every member.
    const QVector<fakektplay::Call> modes = fakektplay::callsOf("KTPlaySetPlayMode");
    QCOMPARE(modes.size(), mode ? 1 : 0);
    if (mode) {
        QCOMPARE(modes[0].play, play);
        QCOMPARE(modes[0].value1, int64_t(mode));
    }
    QCOMPARE(wrapperDeleteInstance(group), 0);
}

void tst_SyncPlayback::addAndRemoveRefusals()
{
    RemoteMember *a = member("a");
    RemoteMember *b = member("b");
    auto *group = startGroup({a, b});
    QVERIFY(group);
    local_playback local;
    QCOMPARE(group->addMember(nullptr), -1);
    QCOMPARE(group->addMember(&local), -1);
    QCOMPARE(group->removeMember(nullptr), -1);
    QCOMPARE(group->removeMember(&local), -1);
    QVERIFY(group->isRunning());
    QCOMPARE(group->memberSet().size(), std::size_t(2));
    // The other operations of the slot table are not the group's.
    QCOMPARE(group->switchStream("{}"), -1);
    QCOMPARE(group->seekKeyFrame(0), -1);
    QCOMPARE(group->restartPlay(), -1);
    QVERIFY(!group->syncPlay());
    QCOMPARE(wrapperDeleteInstance(group), 0);
}

void tst_SyncPlayback::groupStatusWords_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("word");

    QTest::newRow("11") << 11 << "file play end";
    QTest::newRow("21") << 21 << "create decoder failed";
    QTest::newRow("31") << 31 << "file create failed";
    QTest::newRow("32") << 32 << "file write failed";
    QTest::newRow("35") << 35 << "unknown error";
    QTest::newRow("1") << 1 << "unknown error";
}

void tst_SyncPlayback::groupStatusWords()
{
    QFETCH(int, code);
    QFETCH(QString, word);

    RemoteMember *a = member("a");
    auto *group = startGroup({a});
    QVERIFY(group);
    fakektplay::deliverMessage(fakektplay::lastInstance(), code);
    const QByteArrayList texts = g_received.all();
    QCOMPARE(texts.size(), 1);
    const QJsonObject report = QJsonDocument::fromJson(texts[0]).object();
    QCOMPARE(report.value("status").toString(), word);
    QCOMPARE(report.value("channel").toDouble(), 4294967295.0);
    QCOMPARE(wrapperDeleteInstance(group), 0);
}

void tst_SyncPlayback::nothingAfterStop()
{
    RemoteMember *a = member("a");
    auto *group = startGroup({a});
    QVERIFY(group);
    KTPlayHandle play = fakektplay::lastInstance();
    QCOMPARE(group->stop(), 0);
    QVERIFY(!group->isRunning());
    QVERIFY(group->memberList().empty());
    fakektplay::deliverMessage(play, 11);
    QVERIFY(g_received.all().isEmpty());
    QCOMPARE(group->seekTime("2024-03-01 08:00:00"), -1);
    QCOMPARE(group->setOperation(R"({"operation type":"pause"})"), -1);
    QFile::resize(wrapperlog::path(), 0);
    QCOMPARE(group->stop(), 0);
    QVERIFY(logLines().isEmpty());
    QCOMPARE(wrapperDeleteInstance(group), 0);
    QCOMPARE(g_members.deleted, std::set<QString>{"a"});
}

void tst_SyncPlayback::stopWaitsForARunningReport()
{
    RemoteMember *a = member("a");
    void *group = startGroup({a});
    QVERIFY(group);
    const KTPlayHandle play = fakektplay::lastInstance();
    QVERIFY(wrapperfixtures::endWaitsForRunningReport([&] { fakektplay::postMessage(play, 11); },
                                                      [&] { wrapperDeleteInstance(group); }));
    fakektplay::waitIdle();
    QCOMPARE(g_received.all().size(), 1);
    QVERIFY(fakektplay::isDestroyed(play));
    QCOMPARE(g_members.deleted, std::set<QString>{"a"});
    fakektplay::deliverMessage(play, 11);
    QCOMPARE(g_received.all().size(), 1);
}

void tst_SyncPlayback::remotePlaybacksPlayAsOneGroup()
{
    remote_playback *a = openRemote();
    remote_playback *b = openRemote();
    QVERIFY(a && b);
    QVERIFY(a->syncPlay() && b->syncPlay());
    QVERIFY(fakektnet::openRecordPlays().isEmpty());

    auto *group = startGroup({a, b});
    QVERIFY(group);
    KTPlayHandle play = group->playHandle();
    QCOMPARE(fakektplay::syncMembers(play), (QVector<KTPlayHandle>{a->playHandle(), b->playHandle()}));
    QCOMPARE(fakektnet::openRecordPlays(), (QVector<KTNetHandle>{a->recordPlayHandle(), b->recordPlayHandle()}));

    // The caller's release leaves them to the group, which deletes them.
    QCOMPARE(wrapperReleaseInstance(m_connection, a), 0);
    QVERIFY(a->syncPlay());
    QVERIFY(!a->isRunning());
    QVERIFY(a->ownerConnection() == nullptr);
    const KTPlayHandle aPlay = a->playHandle();
    const KTPlayHandle bPlay = b->playHandle();
    QCOMPARE(wrapperDeleteInstance(group), 0);
    QVERIFY(fakektnet::openRecordPlays().isEmpty());
    QVERIFY(fakektplay::isDestroyed(aPlay));
    QVERIFY(fakektplay::isDestroyed(bPlay));
    QVERIFY(fakektplay::isDestroyed(play));
    QVERIFY(m_connection->instances.empty());
}

void tst_SyncPlayback::remoteStartFailingOnTheSecondMember_data()
{
    QTest::addColumn<bool>("recordPlayRefused");

    QTest::newRow("second member lost its player") << false;
    QTest::newRow("first member's record play refused") << true;
}

void tst_SyncPlayback::remoteStartFailingOnTheSecondMember()
{
    QFETCH(bool, recordPlayRefused);

    remote_playback *a = openRemote();
    remote_playback *b = openRemote();
    remote_playback *c = openRemote();
    QVERIFY(a && b && c);
    const KTPlayHandle aPlay = a->playHandle();
    if (!recordPlayRefused) {
        // The play library asked b to release its player.
        fakektplay::deliverMessage(b->playHandle(), KTPLAY_MSG_RELEASE_REQUEST);
        QVERIFY(b->playHandle() == nullptr);
    }
    if (recordPlayRefused)
        fakektnet::setRecordPlayStartResult(0);
    QVERIFY(startGroup({a, b, c}) == nullptr);
    KTPlayHandle group = fakektplay::instances().last();

    // Every member comes back alive, off the group, without record play, and
    // the caller's: its release stops and deletes it.
    QVERIFY(fakektplay::syncMembers(group).isEmpty());
    QVERIFY(fakektplay::isDestroyed(group));
    QVERIFY(fakektnet::openRecordPlays().isEmpty());
    for (remote_playback *member : {a, b, c}) {
        QVERIFY(!member->syncPlay());
        QVERIFY(member->recordPlayHandle() == 0);
    }
    QVERIFY(a->isRunning());
    QVERIFY(!fakektplay::isDestroyed(aPlay));
    QCOMPARE(m_connection->instances.size(), std::size_t(3));
    for (remote_playback *member : {a, b, c})
        QCOMPARE(wrapperReleaseInstance(m_connection, member), 0);
    QVERIFY(m_connection->instances.empty());
    QVERIFY(fakektplay::isDestroyed(aPlay));
}

void tst_SyncPlayback::remoteMemberOutlivesItsConnection()
{
    remote_playback *a = openRemote();
    QVERIFY(a);
    auto *group = startGroup({a});
    QVERIFY(group);
    const KTPlayHandle aPlay = a->playHandle();
    QCOMPARE(fakektnet::openRecordPlays().size(), 1);

    wrapperDestroyConnection(m_connection);
    m_connection = nullptr;
    QVERIFY(fakektnet::openRecordPlays().isEmpty());
    QVERIFY(!fakektplay::isDestroyed(aPlay));
    QVERIFY(a->ownerConnection() == nullptr);
    QCOMPARE(wrapperDeleteInstance(group), 0);
    QVERIFY(fakektplay::isDestroyed(aPlay));
}

QTEST_GUILESS_MAIN(tst_SyncPlayback)
#include "tst_syncplayback.moc"
