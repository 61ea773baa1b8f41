#pragma once

// A LAN search of one vendor's devices. Results reach the request's receiver
// as event 1001 (text form) with the request's user pointer, only while the
// object is registered (createDevSearch to destroyDevSearch).
#include <QByteArray>

class QObject;
struct DevSearchRequest;

class ktDevSearch
{
public:
    explicit ktDevSearch(const DevSearchRequest &request);
    ~ktDevSearch();

    ktDevSearch(const ktDevSearch &) = delete;
    ktDevSearch &operator=(const ktDevSearch &) = delete;

    // Starts the search: vendor 1 starts nothing and gives 0; vendor 3 starts
    // the ONVIF search without the JSON.
    int search(const char *json);
    // Network change of a found device (the maker's devices only; -1 otherwise).
    int modifyDevice(const char *json);
    // Dahua and ONVIF; -1 otherwise.
    int stopSearch();

    int vendorType() const { return m_vendorType; }
    QObject *receiver() const { return m_receiver; }
    void *user() const { return m_user; }
    // Results stop going to receiver; called under the search registry's mutex.
    void forgetReceiver(QObject *receiver);
    // What the vendor's search calls back with: a number no other search of
    // the process ever had, so that a result that comes after the search was
    // destroyed never reaches a later search made at the same address.
    void *callbackToken() const { return reinterpret_cast<void *>(m_token); }

private:
    int m_vendorType = 0;
    QObject *m_receiver = nullptr;
    void *m_user = nullptr;
    QByteArray m_requestJson;
    quintptr m_token;
};
