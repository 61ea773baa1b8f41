#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class PlayInstance;

// The library's play instances by handle. A handle is a number handed out
// once, never an address: a destroyed or unknown handle finds nothing and is
// refused, never dereferenced. Lookups hand out shared references, so an
// instance destroyed during a call lives until that call ends.
class PlayHandleTable
{
public:
    static PlayHandleTable &instance();

    void *add(std::shared_ptr<PlayInstance> play);
    std::shared_ptr<PlayInstance> find(const void *handle) const;
    std::shared_ptr<PlayInstance> take(const void *handle);
    std::vector<std::shared_ptr<PlayInstance>> takeAll();
    // The instances now in the table, which stay in it.
    std::vector<std::shared_ptr<PlayInstance>> all() const;

private:
    PlayHandleTable() = default;

    mutable std::mutex m_mutex;
    std::map<std::uintptr_t, std::shared_ptr<PlayInstance>> m_instances;
    std::uintptr_t m_next = 0x10000;
};
