#include "params/connectionstate.h"

#include "params/cparambase.h"

ConnectionStateBase::ConnectionStateBase(CParamBase *page)
    : m_page(page)
{
    if (m_page)
        m_page->addConnectionState(this);
}

ConnectionStateBase::~ConnectionStateBase()
{
    if (m_page)
        m_page->removeConnectionState(this);
}
