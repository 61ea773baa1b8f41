#pragma once

#include <ktnet/ktnet.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class KtConnection;
namespace devsim {
struct Frame;
}

// One record search of a login, by day (a channel's record files) or by month
// (the days with recordings). The request goes out on the login's link; the
// reply is turned into the records of the form asked and delivered on the
// login's thread in one result call, the end of the search. A refusal or a
// missing reply gives a text to the error callback, then an empty result
// call. stop() is synchronous: when it returns no callback runs any more
// (when a callback itself calls it, that callback is the last one).
//
// The searches of the library are kept here, by handle, until they are
// stopped or their login stops.
class KtRecordSearch : public std::enable_shared_from_this<KtRecordSearch>
{
public:
    static KTNetHandle startDay(KTNetHandle login, const RecordSearchDayRecord &request);
    static KTNetHandle startMonth(KTNetHandle login, const RecordSearchMonthRecord &request);
    // 0, or -1 for a search that this login does not have.
    static int stopSearch(KTNetHandle login, KTNetHandle search);
    // Stops the searches of a login (of every login for 0).
    static void stopSearchesOfLogin(KTNetHandle login);

    // The most file records one day search delivers.
    static constexpr std::size_t kMaxFiles = 65536;

    KtRecordSearch(KTNetHandle login, bool month);
    ~KtRecordSearch();
    KtRecordSearch(const KtRecordSearch &) = delete;
    KtRecordSearch &operator=(const KtRecordSearch &) = delete;

    KTNetHandle login() const { return m_login; }
    void stop();

    // What a reply gives: the records to deliver, or the text of a failure.
    struct Outcome
    {
        bool failed = false;
        std::string error;
        std::vector<std::uint8_t> records;
        std::uint32_t count = 0;
    };
    // Turns a day search's reply into file records of the form (3 or 4).
    static Outcome dayOutcome(const std::string &reply, std::uint32_t form);
    // Turns a month search's reply into day records of that month.
    static Outcome monthOutcome(const std::string &reply, int year, int month);

private:
    // Registers the search and sends its request; the handle, or 0 when the
    // login is not logged in or stopped meanwhile.
    KTNetHandle begin(const std::shared_ptr<KtConnection> &connection, std::uint16_t type, std::uint16_t replyType,
                      const std::string &payload);
    void complete(bool answered, const devsim::Frame &reply);
    void deliver(const Outcome &outcome);
    void releaseReports();

    const KTNetHandle m_login;
    const bool m_month;
    // The day search's form and callbacks, or the month search's.
    std::uint32_t m_form = 0;
    int m_year = 0;
    int m_monthOfYear = 0;
    KTNetRecordFileCallback m_files = nullptr;
    KTNetRecordDayCallback m_days = nullptr;
    KTNetRecordSearchErrorCallback m_error = nullptr;
    void *m_user = nullptr;

    std::atomic<bool> m_stopped{false};
    std::mutex m_mutex; // guards the members below
    std::condition_variable m_changed;
    bool m_released = false;
    bool m_delivering = false;
    std::thread::id m_deliveringThread;
};
