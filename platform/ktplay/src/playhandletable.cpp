/*
 * Keeps shared ownership of play instances under numeric handles, with one mutex around each
 * access. add() gives out a number, find() lends a reference, and take() and takeAll() hand the
 * table's own reference to the caller, so that an instance is not torn down under the table's
 * lock.
 */
#include "playhandletable.h"

#include "playinstance.h"

PlayHandleTable &PlayHandleTable::instance()
{
    // Never destroyed: instances still in it at exit are not stopped while
    // the program's statics go away.
    static PlayHandleTable *table = new PlayHandleTable;
    return *table;
}

void *PlayHandleTable::add(std::shared_ptr<PlayInstance> play)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Spaced out so that a handle off by a little is refused as well.
    m_next += 16;
    // The first handle is 0x10010, 16 past the starting value, so a null handle matches no entry.
    m_instances.emplace(m_next, std::move(play));
    return reinterpret_cast<void *>(m_next);
}

std::shared_ptr<PlayInstance> PlayHandleTable::find(const void *handle) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_instances.find(reinterpret_cast<std::uintptr_t>(handle));
    return it == m_instances.end() ? nullptr : it->second;
}

std::shared_ptr<PlayInstance> PlayHandleTable::take(const void *handle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_instances.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == m_instances.end())
        return nullptr;
    // Moved out before the erase, so removing the entry does not release the instance here.
    std::shared_ptr<PlayInstance> play = std::move(it->second);
    m_instances.erase(it);
    return play;
}

std::vector<std::shared_ptr<PlayInstance>> PlayHandleTable::takeAll()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::shared_ptr<PlayInstance>> all;
    for (auto &entry : m_instances)
        all.push_back(std::move(entry.second));
    m_instances.clear();
    return all;
}

std::vector<std::shared_ptr<PlayInstance>> PlayHandleTable::all() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::shared_ptr<PlayInstance>> all;
    for (const auto &entry : m_instances)
        all.push_back(entry.second);
    return all;
}
