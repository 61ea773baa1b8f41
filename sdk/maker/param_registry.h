#pragma once

// The parameter pages by message id: one object of each page class, built
// once on the first parameter request and kept until the process ends. The
// parameter entries run a page's operation under that page's lock; a
// connection's logout and destruction reach every page through here.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CParamBase;
class ParamConnection;

class ParamRegistry
{
public:
    // The registry, built on first use (once, whichever thread comes first).
    static ParamRegistry &instance();

    // The page of a message id, or null.
    CParamBase *page(int32_t messageId) const;
    std::size_t size() const { return m_pages.size(); }
    // The message ids of every page, in ascending order.
    std::vector<int32_t> messageIds() const;

    // The connection's login ended: pages let go of what was pending on it.
    // Builds nothing when no parameter request has run yet.
    static void loginEnded(ParamConnection *connection);
    // The connection is being destroyed: pages drop everything they hold for it.
    static void connectionDestroyed(ParamConnection *connection);

private:
    ParamRegistry();
    static ParamRegistry *built();

    std::map<int32_t, std::unique_ptr<CParamBase>> m_pages;
};
