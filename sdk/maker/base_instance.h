#pragma once

// Base of the wrapper's session instances (live preview, record play, search,
// download, talk...). An instance made on a connection sits in that
// connection's instance set until it is released or the connection logs out.
//
// Running flag and reports: the flag is atomic. Every report to the caller
// goes through reportWhileRunning, which tests the flag and calls the caller
// while holding the instance lock; stop clears the flag under the same lock
// (clearRunningFlag) before it ends the library sessions. So once stop has
// cleared the flag no report starts, a report that was running has finished,
// and nothing reaches the caller after stop returns. Frame and audio
// callbacks test the flag and the play handle without the lock, and the
// libraries refuse a play handle that was destroyed.

#include "sdk/wrapper_api.h"

#include "sdk/maker/instance_message_queue.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

class wrapper_connection;

// Type codes of the session kinds (4 to 14; 5 and 8 are not used).
enum InstanceTypeCode : int32_t
{
    InstanceConvertFileType = 0,
    InstanceDownloadRecord = 1,
    InstanceFaceAlarmReport = 2,
    InstanceFaceRemoteParam = 3,
    InstanceLocalPlayback = 4,
    InstancePreview = 6,
    InstanceRemotePlayback = 7,
    InstanceSearchRecord = 9,
    InstanceTalk = 10,
    InstanceUpgrade = 11,
    InstanceSyncPlayback = 12,
    InstanceP2pTunnel = 13,
    InstanceHttpClient = 14
};

// The kind name written in the call log for a type code; empty for a code
// that names no kind.
struct KTPlayZoomInfo;

const char *instanceKindName(int32_t typeCode);

class base_instance
{
public:
    base_instance(wrapper_connection *owner, int32_t typeCode, const std::string &kindName);

    base_instance(const base_instance &) = delete;
    base_instance &operator=(const base_instance &) = delete;

    // The operations, in their order. A kind that does not offer one answers
    // as its base body does (-1, null, false or nothing).
    virtual ~base_instance();
    // Synchronous: once it returns, no callback of the session reaches the
    // caller. Always 0.
    virtual int32_t stop() = 0;
    // The oldest queued message text, allocated with malloc (the caller frees
    // it with free); null when none is queued.
    virtual char *popMessage();
    virtual int32_t switchStream(const char *json);
    virtual int32_t seekTime(const char *json);
    virtual int32_t setOperation(const char *json);
    virtual int32_t seekKeyFrame(int32_t index);
    virtual int32_t sendJson(const char *data, int32_t length);
    virtual int32_t restartPlay();
    virtual int32_t stopPlay();
    // Whether the instance was opened with "sync play": it then belongs to
    // its synchronised-playback group, which stops and deletes it.
    virtual bool syncPlay() const;
    virtual void detachFromConnection();
    virtual int32_t addMember(base_instance *member);
    virtual int32_t removeMember(base_instance *member);
    virtual int32_t clearRunning();
    // Marks a playback as its synchronised group's ("sync play") or hands it
    // back to the caller; does nothing for kinds that do not play in groups.
    virtual void setSyncPlay(bool syncPlay);

    // Read without a lock from any thread.
    bool isRunning() const { return m_running.load(std::memory_order_acquire); }
    void *playHandle() const { return m_playHandle.load(std::memory_order_acquire); }

    wrapper_connection *ownerConnection() const { return m_owner; }
    // A logout that leaves the instance to its synchronised-playback group
    // (it is out of the connection's set): the connection may be destroyed
    // before the group, so the instance forgets it. Caller threads only.
    void forgetOwner() { m_owner = nullptr; }
    int32_t typeCode() const { return m_typeCode; }
    const std::string &kindName() const { return m_kindName; }
    const std::string &nameText() const { return m_nameText; }
    int32_t value() const { return m_value; }

    // Calls report() holding the instance lock while the instance runs;
    // returns whether it ran. Reports of every kind go through here.
    template<class Report>
    bool reportWhileRunning(Report &&report)
    {
        const std::lock_guard<std::recursive_mutex> guard(m_instanceLock);
        if (!isRunning())
            return false;
        report();
        return true;
    }

protected:
    void setRunning() { m_running.store(true, std::memory_order_release); }
    // The running flag read under the instance lock. A start holds the lock
    // from the library call until it sets the flag, and the library may
    // answer on its own thread before the call returns: such an early
    // result waits here for the flag instead of being taken for one that
    // came after a stop.
    bool runningOnceStarted()
    {
        const std::lock_guard<std::recursive_mutex> guard(m_instanceLock);
        return isRunning();
    }
    // Clears the running flag under the instance lock: returns after a report
    // that was running has finished.
    void clearRunningFlag();
    void setPlayHandle(void *play) { m_playHandle.store(play, std::memory_order_release); }
    // Creates a play instance of the kind and publishes it as the play
    // handle; null when the play library refuses.
    void *createPlay(int32_t kind);
    // Takes *play out (the play handle with it), then stops and destroys it.
    void releasePlay(void **play);
    // Stops and destroys a play instance already taken out.
    static void stopAndDestroyPlay(void *play);
    // Shows a play instance in the window (0: no window).
    static void setPlayWindow(void *play, uintptr_t window, bool disableHardwareDecode);
    // The caller's status callback and its user, under the instance lock.
    void setStatusTarget(WrapperStatusCallback callback, void *user);
    // Under the instance lock: no status or zoom report reaches the caller
    // afterwards.
    void forgetCallerCallbacks();
    // Hands text (null: nothing) to the status callback while the instance
    // runs.
    void reportToCaller(const char *text);
    // {"status": word} to the status callback; an empty word makes no report.
    void reportStatusWord(const char *word);
    // Hands a play instance the caller's window callbacks: the draw callback
    // with user, and zoom reports for zoomTarget, which reach it with user
    // while the instance runs (until forgetCallerCallbacks()).
    void registerDrawAndZoom(void *play, WrapperDrawCallback draw, void *user, WrapperStatusCallback zoomTarget);
    // The further callbacks, handed over together when any is set.
    static void registerMoreCallbacks(void *play, void *user, void *const moreCallbacks[3]);

    wrapper_connection *m_owner;
    std::recursive_mutex m_instanceLock;    // the running flag against the reports
    // Pending message texts; stop empties the queue.
    instance_message_queue m_messages;
    std::string m_nameText;
    int32_t m_value = 0;

private:
    static void onZoom(const KTPlayZoomInfo *zoom, void *user);

    std::atomic<bool> m_running{false};
    std::atomic<void *> m_playHandle{nullptr};
    int32_t m_typeCode;
    std::string m_kindName;
    WrapperStatusCallback m_statusTarget = nullptr; // the instance lock
    void *m_statusUser = nullptr;
    WrapperStatusCallback m_zoomTarget = nullptr; // the instance lock
    void *m_zoomUser = nullptr;
};

// The end of every creator: a failed start (non-zero) stops and deletes the instance
// and gives null; a started instance with an owner is entered in the owner's
// instance set under the owner's lock.
base_instance *enterStartedInstance(base_instance *instance, int32_t startResult);
