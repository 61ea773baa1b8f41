#include "accounts/ktdevforcmslogins.h"

#include "accounts/ktdevforcmslogin.h"
#include "accounts/ktdevforcmslogintable.h"

KTDevForCMSLogins::KTDevForCMSLogins(QObject *parent)
    : QObject(parent)
{
    m_entries = KTDevForCMSLoginTable(nullptr).selectLogins();
}

KTDevForCMSLogins::~KTDevForCMSLogins()
{
    qDeleteAll(m_entries);
}

KTDevForCMSLogin *KTDevForCMSLogins::findEntry(const QString &address, int port) const
{
    for (KTDevForCMSLogin *entry : m_entries) {
        if (entry->IP == address && entry->Port == port)
            return entry;
    }
    return nullptr;
}

bool KTDevForCMSLogins::selectLogin(const QString &address, int port, int *realPort)
{
    KTDevForCMSLogin *entry = findEntry(address, port);
    if (entry == nullptr)
        return false;
    m_current = entry;
    if (realPort != nullptr)
        *realPort = entry->realport;
    return true;
}

KTDevForCMSLogin *KTDevForCMSLogins::entryById(qlonglong id) const
{
    for (KTDevForCMSLogin *entry : m_entries) {
        if (entry->ID == id)
            return entry;
    }
    return nullptr;
}

bool KTDevForCMSLogins::addEntry(KTDevForCMSLogin *entry)
{
    if (entry == nullptr || !KTDevForCMSLoginTable(nullptr).insertLogin(entry))
        return false;
    m_entries.append(entry);
    return true;
}

bool KTDevForCMSLogins::clearLastLogin()
{
    return KTDevForCMSLoginTable(nullptr).clearLastLogin();
}

bool KTDevForCMSLogins::saveEntry(KTDevForCMSLogin *entry)
{
    return KTDevForCMSLoginTable(nullptr).updateLogin(entry);
}

void KTDevForCMSLogins::forgetRealPort(const QString &address, int port)
{
    KTDevForCMSLogin *entry = findEntry(address, port);
    if (entry == nullptr)
        return;
    m_current = entry;
    entry->realport = -1;
    saveEntry(entry);
}

void KTDevForCMSLogins::removeEntry(qlonglong id)
{
    KTDevForCMSLoginTable(nullptr).removeLogin(id);
    for (int i = m_entries.size() - 1; i >= 0; --i) {
        if (m_entries.at(i)->ID != id)
            continue;
        if (m_current == m_entries.at(i))
            m_current = nullptr;
        delete m_entries.takeAt(i);
    }
}
