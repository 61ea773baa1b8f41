#include "comm/ktdevsearch.h"

#include "comm/devdispatch.h"
#include "comm/devregistry.h"
#include "comm/devrequests.h"

#include <atomic>

namespace {

std::atomic<quintptr> g_nextSearchToken{1};

} // namespace

ktDevSearch::ktDevSearch(const DevSearchRequest &request)
    : m_vendorType(request.vendorType)
    , m_receiver(request.receiver)
    , m_user(request.user)
    , m_requestJson(request.requestJson)
    , m_token(g_nextSearchToken.fetch_add(1))
{
}

ktDevSearch::~ktDevSearch() = default;

int ktDevSearch::search(const char *json)
{
    return devSearchDevice(m_vendorType, json, onDevSearchResult, callbackToken());
}

int ktDevSearch::modifyDevice(const char *json)
{
    return m_vendorType == 0 ? devModifyDevice(m_vendorType, json) : -1;
}

int ktDevSearch::stopSearch()
{
    if (m_vendorType != 2 && m_vendorType != 3)
        return -1;
    return devStopSearch(m_vendorType);
}

void ktDevSearch::forgetReceiver(QObject *receiver)
{
    if (m_receiver == receiver)
        m_receiver = nullptr;
}
