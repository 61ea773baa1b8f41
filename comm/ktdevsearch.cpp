#include "comm/ktdevsearch.h"

#include "comm/commlogging.h"
#include "comm/devdispatch.h"
#include "comm/devopcode.h"
#include "comm/devregistry.h"
#include "comm/qdevdataevent.h"

#include <QCoreApplication>

#include <atomic>

namespace {

std::atomic<quintptr> g_ktDevSearchNextToken{1};

} // namespace

searchBase::searchBase(const SearchStartRecord &record)
    : m_vendorType(record.vendorType)
    , m_receiver(record.receiver)
    , m_user(record.user)
    , m_requestJson(record.requestJson)
{
}

void searchBase::postResult(const char *json)
{
    if (!m_receiver)
        return;
    if (json != nullptr) {
        if (m_resultsPosted >= ResultLimit) {
            if (m_resultsDropped++ == 0)
                qCWarning(lcComm) << "LAN search: results beyond" << ResultLimit << "dropped, vendor" << m_vendorType;
            return;
        }
        ++m_resultsPosted;
    }
    QCoreApplication::postEvent(m_receiver, new QDevDataEvent(DevOpCode::SearchResult, json, m_user));
}

ktDevSearch::ktDevSearch(const SearchStartRecord &record)
    : searchBase(record)
    , m_token(g_ktDevSearchNextToken.fetch_add(1))
{
}

ktDevSearch::~ktDevSearch() = default;

int ktDevSearch::search(const char *json)
{
    const int result = devSearchDevice(m_vendorType, json, &ktDevSearch::searchResultCallback, callbackToken());
    m_requestJson = nullptr; // the caller's text is gone once the search started
    return result;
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

void ktDevSearch::searchResultCallback(const char *json, void *token)
{
    if (!token)
        return;
    onDevSearchResult(json, token);
}
