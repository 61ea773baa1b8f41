#pragma once

// A LAN search of one vendor's devices. Results reach the start record's
// receiver as event 1001 (text form) with the record's user pointer, only
// while the object is registered (createDevSearch to destroyDevSearch).
#include <QObject>

#include "comm/devrequests.h"

// What every LAN search keeps of its start record, in the record's order.
class searchBase : public QObject
{
    Q_OBJECT
public:
    explicit searchBase(const SearchStartRecord &record);

    // Starts the search with the JSON request.
    virtual int search(const char *json) = 0;
    // Network change of a found device.
    virtual int modifyDevice(const char *json) = 0;
    virtual int stopSearch() = 0;
    // Posts one found device's JSON text to the receiver as event 1001
    // (nothing without a receiver). Called under the search registry's mutex.
    // Beyond ResultLimit results of one search the rest are dropped; the end
    // (a null text) always goes.
    virtual void postResult(const char *json);

    // Far above the devices one installation's LAN holds; it bounds what a
    // flood of answers can queue for the receiver's thread.
    static constexpr int ResultLimit = 2048;
    int resultsDropped() const { return m_resultsDropped; }

    int vendorType() const { return m_vendorType; }
    QObject *receiver() const { return m_receiver; }
    void *user() const { return m_user; }

protected:
    int m_vendorType = 0;           // 0 the maker's devices, 1 Hikvision, 2 Dahua, 3 ONVIF
    QObject *m_receiver = nullptr;  // not owned
    void *m_user = nullptr;         // not owned; handed back with every result
    // The request the search was started with: valid only while it starts.
    const char *m_requestJson = nullptr;

private:
    int m_resultsPosted = 0;
    int m_resultsDropped = 0;
};

class ktDevSearch : public searchBase
{
    Q_OBJECT
public:
    explicit ktDevSearch(const SearchStartRecord &record);
    ~ktDevSearch() override;

    // Starts the vendor's search: vendor 1 starts nothing and gives 0; vendor 3
    // starts the ONVIF search without the JSON; an unknown vendor gives -1.
    int search(const char *json) override;
    // Network change of a found device (the maker's devices only; -1 otherwise).
    int modifyDevice(const char *json) override;
    // Dahua and ONVIF; -1 otherwise.
    int stopSearch() override;

    // Results stop going to receiver; called under the search registry's mutex.
    void forgetReceiver(QObject *receiver);
    // What the vendor's search calls back with: a number no other search of
    // the process ever had, so that a result that comes after the search was
    // destroyed never reaches a later search made at the same address.
    void *callbackToken() const { return reinterpret_cast<void *>(m_token); }

    // The callback every vendor search is given, on the vendor's thread: under
    // the search registry's mutex, posts the text through the search whose
    // token it carries while that search is registered; drops it otherwise.
    static void searchResultCallback(const char *json, void *token);

private:
    quintptr m_token;
};
