#pragma once

// Base of the wrapper's session instances (live preview, record play, search,
// download, talk...). An instance made on a connection sits in that
// connection's instance set until it is released or the connection logs out.

#include <cstdint>
#include <mutex>
#include <string>

class wrapper_connection;

class base_instance
{
public:
    base_instance(wrapper_connection *owner, int32_t typeCode, const std::string &kindName);
    virtual ~base_instance();

    base_instance(const base_instance &) = delete;
    base_instance &operator=(const base_instance &) = delete;

    virtual int32_t stop() = 0;

    // Session operations; a kind that does not offer one answers -1.
    virtual int32_t switchStream(const char *json);
    virtual int32_t setOperation(const char *json);
    virtual int32_t seekTime(const char *json);
    virtual int32_t sendJson(const char *data, int32_t length);

    // A member of a synchronised group stays alive for its group when its
    // connection releases it; it only forgets the connection.
    bool isSyncMember() const { return m_syncMember; }
    void setSyncMember(bool member) { m_syncMember = member; }
    void forgetOwner() { m_owner = nullptr; }
    void *playHandle() const { return m_playHandle; }

    wrapper_connection *ownerConnection() const { return m_owner; }
    int32_t typeCode() const { return m_typeCode; }
    const std::string &kindName() const { return m_kindName; }
    const std::string &nameText() const { return m_nameText; }

protected:
    wrapper_connection *m_owner;
    bool m_running = false;
    std::recursive_mutex m_instanceLock;    // the running flag against the status callbacks
    void *m_playHandle = nullptr;
    std::string m_nameText;
    int32_t m_value = 0;
    int32_t m_typeCode;
    std::string m_kindName;
    bool m_syncMember = false;
};
