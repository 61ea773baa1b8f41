#include "sdk/maker/sync_playback.h"

#include "sdk/maker/local_playback.h"
#include "sdk/maker/wrapper_log.h"
#include "sdk/session_reports.h"

#include <ktplay/ktplay.h>

#include <algorithm>
#include <mutex>

namespace syncplayback {

sync_playback *groupOf(void *user)
{
    return static_cast<sync_playback *>(user);
}

} // namespace syncplayback

sync_playback::sync_playback()
    : base_instance(nullptr, InstanceSyncPlayback, instanceKindName(InstanceSyncPlayback))
{
}

sync_playback::~sync_playback()
{
    stopGroup(true);
}

int32_t sync_playback::start(const SyncPlaybackRecord &record)
{
    // A start on a running group ends it keeping its members; members a
    // keeping stop left in the list stay listed.
    stopGroup(false);
    m_play = KTPlayCreatePlayInstance(KTPLAY_KIND_SYNC_GROUP);
    setPlayHandle(m_play);
    bool started = m_play && record.members && record.count > 0;
    if (started) {
        setStatusTarget(record.statusCallback, record.user);
        const auto *members = reinterpret_cast<base_instance *const *>(record.members);
        started = startMembers(members, record.count) == 0;
    }
    if (!started) {
        // The members added were handed back: the group play instance goes.
        if (KTPlayHandle play = m_play) {
            setPlayHandle(nullptr);
            m_play = nullptr;
            KTPlayDestroyPlayInstance(play);
        }
        wrapperLogLine("[:] call <sync_playback start> result:fail\n");
        return -1;
    }
    KTPlaySetCallbackMessageEx(m_play, onGroupMessage, this);
    KTPlayStartPlay(m_play);
    setRunning();
    wrapperLogLine("[:] call <sync_playback start> result:success\n");
    return 0;
}

int32_t sync_playback::startMembers(base_instance *const *members, int32_t count)
{
    std::vector<base_instance *> added;
    for (int32_t i = 0; i < count; ++i) {
        base_instance *member = members[i];
        bool joined = member && member->playHandle();
        if (joined) {
            KTPlayAddSyncPlayInstance(m_play, member->playHandle());
            added.push_back(member);
            joined = !member->ownerConnection() || member->restartPlay() == 0;
        }
        if (!joined) {
            handBack(added);
            // The members not reached come back too: their release is the
            // caller's again.
            for (int32_t j = i; j < count; ++j) {
                if (members[j])
                    members[j]->setSyncPlay(false);
            }
            return -1;
        }
        if (std::find(m_memberList.begin(), m_memberList.end(), member) == m_memberList.end())
            m_memberList.push_back(member);
        m_memberSet.insert(member);
    }
    return 0;
}

void sync_playback::handBack(const std::vector<base_instance *> &added)
{
    // The caller still holds these members: they leave the group as they
    // came, alive, so that the caller's release stops and deletes them.
    for (auto it = added.rbegin(); it != added.rend(); ++it) {
        base_instance *member = *it;
        KTPlayDelSyncPlayInstance(m_play, member->playHandle());
        if (member->ownerConnection())
            member->stopPlay();
        member->setSyncPlay(false);
        m_memberList.erase(std::remove(m_memberList.begin(), m_memberList.end(), member), m_memberList.end());
        m_memberSet.erase(member);
    }
}

int32_t sync_playback::stop()
{
    stopGroup(true);
    return 0;
}

void sync_playback::stopGroup(bool releasing)
{
    if (!isRunning() && !m_play) {
        // Members a keeping stop left behind stay the group's until it is
        // started again or deleted: nobody else can release them.
        if (releasing) {
            for (base_instance *member : m_memberList)
                delete member;
            m_memberList.clear();
        }
        return;
    }
    // No report starts from here on; one that was running has finished.
    clearRunningFlag();
    for (base_instance *member : m_memberList) {
        if (member->ownerConnection())
            member->stopPlay();
    }
    if (KTPlayHandle play = m_play) {
        KTPlayStopPlay(play);
        for (base_instance *member : m_memberList) {
            member->stop();
            if (member->ownerConnection())
                member->detachFromConnection();
            if (releasing) {
                delete member;
            } else {
                // Out of its connection's set, it stays the group's: the
                // connection may be destroyed before the group.
                member->forgetOwner();
                member->setSyncPlay(true);
            }
        }
        setPlayHandle(nullptr);
        m_play = nullptr;
        KTPlayDestroyPlayInstance(play);
    }
    if (releasing) {
        m_memberList.clear();
        forgetCallerCallbacks();
    }
    m_memberSet.clear();
    wrapperLogLine("[:] call <sync_playback stop> result:success\n");
}

int32_t sync_playback::seekTime(const char *text)
{
    if (!m_play)
        return -1;
    for (base_instance *member : m_memberList)
        member->seekTime(text);
    return 0;
}

int32_t sync_playback::setOperation(const char *json)
{
    return local_playback::applyOperation(m_play, json);
}

int32_t sync_playback::addMember(base_instance *member)
{
    if (!member || !member->ownerConnection())
        return -1;
    if (!m_play) {
        base_instance *members[] = {member};
        SyncPlaybackRecord record{};
        record.members = reinterpret_cast<void **>(members);
        record.count = 1;
        return start(record);
    }
    KTPlayAddSyncPlayInstance(m_play, member->playHandle());
    member->restartPlay();
    if (std::find(m_memberList.begin(), m_memberList.end(), member) == m_memberList.end())
        m_memberList.push_back(member);
    m_memberSet.insert(member);
    return 0;
}

int32_t sync_playback::removeMember(base_instance *member)
{
    if (!member || !member->ownerConnection())
        return -1;
    // A group left with fewer than two members plays nothing in step: it
    // stops, keeping its members.
    const std::size_t remaining = m_memberSet.size() - m_memberSet.count(member);
    if (remaining < 2) {
        stopGroup(false);
        return 0;
    }
    KTPlayDelSyncPlayInstance(m_play, member->playHandle());
    // It stays in the list: the releasing stop still stops and deletes it.
    m_memberSet.erase(member);
    return 0;
}

void sync_playback::reportStatus(const char *word)
{
    if (!word || !*word)
        return;
    reportToCaller(sessionreports::groupReport(word).c_str());
}

void sync_playback::onGroupMessage(int32_t code, void *user, int64_t, int64_t)
{
    if (sync_playback *group = syncplayback::groupOf(user))
        group->reportStatus(sessionreports::groupMessageText(code));
}
