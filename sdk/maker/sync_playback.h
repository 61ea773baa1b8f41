#pragma once

// Several playbacks (remote playbacks of logged-in devices, or local
// playbacks opened with "sync play") played in step: a group play instance to
// which the members' play instances are added drives them on one clock. The
// group starts the members' record plays and, from then on, owns its members:
// its releasing stop (stop, the destructor) stops and deletes every member it
// lists.
//
// A start that fails after members were added hands those members back to the
// caller as they came: off the group play instance, record plays stopped,
// "sync play" cleared, so that the caller's release stops and deletes them.
//
// The member list and set are used by the caller's threads only. The group's
// message reports go through the instance lock; stop clears the running flag
// under it before the group play instance stops, so nothing reaches the
// caller once stop returns.

#include "sdk/maker/base_instance.h"
#include "sdk/wrapper_api.h"

#include <ktplay/ktplay_records.h>

#include <set>
#include <vector>

class sync_playback : public base_instance
{
public:
    sync_playback();
    ~sync_playback() override;

    // Starts the group with the record's members, in array order: 0 or -1.
    int32_t start(const SyncPlaybackRecord &record);

    // The releasing stop: members stopped and deleted. Always 0.
    int32_t stop() override;
    // A time text "YYYY-MM-DD HH:MM:SS" handed to every member's seekTime in
    // list order; 0 whatever the members answer, -1 without a group.
    int32_t seekTime(const char *text) override;
    // JSON {"operation type"} on the group play instance (the local
    // playback's body): 0, -1, -3.
    int32_t setOperation(const char *json) override;
    // 0 or -1 (null member, member without owner connection, or the restart
    // of a stopped group failed).
    int32_t addMember(base_instance *member) override;
    // 0 or -1 (null member, member without owner connection). A removal
    // that would leave fewer than two members stops the group keeping its
    // members.
    int32_t removeMember(base_instance *member) override;

    // The members in start order, and those still playing in the group.
    const std::vector<base_instance *> &memberList() const { return m_memberList; }
    const std::set<base_instance *> &memberSet() const { return m_memberSet; }

private:
    static void onGroupMessage(int32_t code, void *user, int64_t value1, int64_t value2);

    // The members of a start; a start that fails hands back what it added.
    int32_t startMembers(base_instance *const *members, int32_t count);
    void handBack(const std::vector<base_instance *> &added);
    void stopGroup(bool releasing);
    void reportStatus(const char *word);

    KTPlayHandle m_play = nullptr;
    std::vector<base_instance *> m_memberList;
    std::set<base_instance *> m_memberSet;
};
