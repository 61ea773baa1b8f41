#pragma once

// A device connection of the Hikvision, Dahua or ONVIF adapter: its lock and
// the set of its live session instances, which it owns.

#include <mutex>
#include <set>

class adapter_instance;

class adapter_connection
{
public:
    adapter_connection() = default;
    ~adapter_connection();

    adapter_connection(const adapter_connection &) = delete;
    adapter_connection &operator=(const adapter_connection &) = delete;

    void addInstance(adapter_instance *instance);
    // Takes every instance out under the lock, then stops and deletes them.
    void stopAllInstances();
    bool hasInstance(adapter_instance *instance);

    std::recursive_mutex lock;
    std::set<adapter_instance *> instances;
};

// Takes the session out of the connection's set under the lock and, after the
// lock, stops and deletes it; a session not in the set is left alone. 0 always.
int destroy_instance(adapter_connection *connection, adapter_instance *session);

// Stops and deletes a session that belongs to no connection; -5 for null.
int delete_adapter_instance(adapter_instance *session);
