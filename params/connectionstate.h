#pragma once

// What a parameter page keeps for one device between its calls (record
// caches, inline records, scratch values), kept apart per connection. One
// page object serves every device, so nothing one device's get left in the
// page may be written to another device. A member
//
//     ConnectionState<std::vector<MotionRecord>> m_records{this};
//
// registers itself with its page; the page drops the connection's entry when
// the connection is destroyed (CParamBase::forgetConnection).

#include <map>
#include <memory>
#include <mutex>

class CParamBase;
class ParamConnection;

class ConnectionStateBase
{
public:
    explicit ConnectionStateBase(CParamBase *page);
    virtual ~ConnectionStateBase();

    ConnectionStateBase(const ConnectionStateBase &) = delete;
    ConnectionStateBase &operator=(const ConnectionStateBase &) = delete;

    virtual void forget(ParamConnection *connection) = 0;

private:
    CParamBase *m_page;
};

template <typename State>
class ConnectionState : public ConnectionStateBase
{
public:
    using ConnectionStateBase::ConnectionStateBase;

    // The connection's state, created (value-initialised) on first use.
    State &of(ParamConnection *connection)
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        std::unique_ptr<State> &state = m_states[connection];
        if (!state)
            state = std::make_unique<State>();
        return *state;
    }

    // The connection's state, or null when the page holds none for it.
    State *find(ParamConnection *connection)
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        const auto found = m_states.find(connection);
        return found == m_states.end() ? nullptr : found->second.get();
    }

    void forget(ParamConnection *connection) override
    {
        std::unique_ptr<State> dropped;
        const std::lock_guard<std::mutex> guard(m_lock);
        const auto found = m_states.find(connection);
        if (found == m_states.end())
            return;
        dropped = std::move(found->second);
        m_states.erase(found);
    }

    std::size_t connectionCount()
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        return m_states.size();
    }

private:
    std::mutex m_lock;
    std::map<ParamConnection *, std::unique_ptr<State>> m_states;
};
