#pragma once

#include "devicelog.h"
#include "pushlog.h"

#include <paramwire.h>

#include <QByteArray>
#include <QHash>
#include <QList>

struct SimDeviceConfig;

// A simulated device's parameter pages: per parameter id a device-level
// record and a list of per-channel (or per-item) records, as bytes, with the
// factory values beside them; and the device's JSON page (429) as one JSON
// document. Built from the configuration: the pages of the encoders (570,
// 571, 572, 704, 815), motion and PIR detection (516, 723) and alarm inputs
// (518, 531, 808), then the configuration's own records laid over them.
class ParamStore
{
public:
    struct Page
    {
        QByteArray deviceRecord;
        QList<QByteArray> channelRecords;
    };

    static constexpr int kJsonPageId = 429;

    explicit ParamStore(const SimDeviceConfig &config);

    // A query: the result, and for ParamDone the records the query takes (the
    // channels its mask names; none of a kind whose size it gives as 0).
    std::uint32_t query(const devsim::ParamQueryMessage &query, devsim::ParamRecordsMessage &reply);
    // A set (head: the parameter id). Refused (ParamFailed) and nothing stored
    // when the page is unknown or a record does not fit: a device-level record
    // of another size than the held one (or none held), more records than the
    // page holds, or a record of another size than the one it replaces.
    std::uint32_t set(const devsim::ParamRecordsMessage &set);

    // Sets of the page that reached the device, refused ones too.
    int setCount(int paramId) const { return m_setCounts.value(paramId); }

    // The JSON page: the stored document for a query, a set stores its text.
    // reply: the device's answer text.
    std::uint32_t jsonQuery(std::int32_t paramId, std::string &reply);
    std::uint32_t jsonSet(std::int32_t paramId, const std::string &text, std::string &reply);

    // The current records of a page; null when the device has no such page.
    const Page *page(int paramId) const;
    // The factory per-channel records of a page; none when it has no such page.
    QList<QByteArray> factoryChannelRecords(int paramId) const { return m_defaults.value(paramId).channelRecords; }
    // The device changes a record itself (no failure injected applies); false
    // when the page holds no such record.
    bool replaceChannelRecord(int paramId, int index, const QByteArray &record);
    QByteArray jsonDocument() const { return m_jsonDocument; }
    // Every page as the device holds it now; a backup import replaces them all.
    const QHash<int, Page> &currentPages() const { return m_current; }
    void replaceCurrentPages(const QHash<int, Page> &pages) { m_current = pages; }
    // The next query or set of the page answers result instead (ParamFailed
    // or ParamRefused).
    void failNext(int paramId, std::uint32_t result) { m_failNext.insert(paramId, result); }
    // The same for the next set of the page only; queries go on as before.
    void failNextSet(int paramId, std::uint32_t result) { m_failNextSet.insert(paramId, result); }
    // The injected failure the next query (or set) of a page takes, or
    // ParamDone: for the pages the device answers outside this store (its
    // accounts, the backup).
    std::uint32_t takeQueryFailure(int paramId) { return takeFailure(paramId); }
    std::uint32_t takeSetFailure(int paramId);

    // The delay before an asynchronous JSON set is answered.
    int jsonAsyncDelayMs() const { return m_jsonAsyncDelayMs; }
    void setJsonAsyncDelayMs(int ms) { m_jsonAsyncDelayMs = ms; }

    // The device's own log, served over HTTP, the JSON query "LOG_getlogInfo"
    // and the log search page 160608.
    DeviceLog &deviceLog() { return m_deviceLog; }
    const PushLog &pushLog() const { return m_pushLog; }
    static constexpr int kLogSearchPageId = 160608;
    // The log search: the query record, the block of found entries; the
    // result is ParamDone unless a failure was injected for the page (or the
    // record does not read).
    std::uint32_t logSearch(const QByteArray &queryRecord, QByteArray &block);

    // The factory records of the pages this simulator knows.
    static QHash<int, Page> factoryPages(const SimDeviceConfig &config);

private:
    // The result an injected failure gives, or ParamDone.
    std::uint32_t takeFailure(int paramId);

    QHash<int, Page> m_current;
    QHash<int, Page> m_defaults;
    QHash<int, std::uint32_t> m_failNext;
    QHash<int, std::uint32_t> m_failNextSet;
    QHash<int, int> m_setCounts;
    QByteArray m_jsonDocument = "{}";
    int m_jsonAsyncDelayMs = 0;
    DeviceLog m_deviceLog;
    PushLog m_pushLog;
};
