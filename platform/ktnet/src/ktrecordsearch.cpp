#include "ktrecordsearch.h"

#include "jsonread.h"
#include "ktconnection.h"
#include "ktnetlog.h"
#include "ktrecordtime.h"

#include <messages.h>

#include <json/json.h>

#include <cstring>
#include <map>

namespace {

struct KtRecordSearchRegistry
{
    std::mutex mutex;
    std::map<KTNetHandle, std::shared_ptr<KtRecordSearch>> searches;
    KTNetHandle nextHandle = 1;
};

// Never destroyed, like the library's registry of logins.
KtRecordSearchRegistry &searchRegistry()
{
    static KtRecordSearchRegistry *instance = new KtRecordSearchRegistry;
    return *instance;
}

KTNetHandle registerSearch(const std::shared_ptr<KtRecordSearch> &search)
{
    KtRecordSearchRegistry &reg = searchRegistry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    const KTNetHandle handle = reg.nextHandle++;
    reg.searches.emplace(handle, search);
    return handle;
}

void forgetSearch(KTNetHandle handle)
{
    KtRecordSearchRegistry &reg = searchRegistry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    reg.searches.erase(handle);
}

// The reply's refusal text, never empty.
std::string searchRefusalText(const Json::Value &reply)
{
    const std::string text = ktJsonString(reply, "error");
    return text.empty() ? std::string("the device refused the record search") : text;
}

// Reads a search's reply; false, with the failure in outcome, when it cannot
// be read or the device refused the search.
bool searchReplyAccepted(const std::string &replyText, Json::Value &reply, KtRecordSearch::Outcome &outcome)
{
    if (!ktParseJsonObject(replyText, reply)) {
        outcome.failed = true;
        outcome.error = "the device's answer to the record search is unreadable";
        return false;
    }
    if (ktJsonInt(reply, "result", -1) != 0) {
        outcome.failed = true;
        outcome.error = searchRefusalText(reply);
        return false;
    }
    return true;
}

} // namespace

KtRecordSearch::KtRecordSearch(KTNetHandle login, bool month)
    : m_login(login)
    , m_month(month)
{
}

KtRecordSearch::~KtRecordSearch() = default;

KTNetHandle KtRecordSearch::startDay(KTNetHandle login, const RecordSearchDayRecord &request)
{
    if (!request.ResultCallback
        || (request.ResultForm != KTNET_RECORD_RESULT_OLDER && request.ResultForm != KTNET_RECORD_RESULT_NEWER)
        || !ktrecordtime::isValid(request.Begin) || !ktrecordtime::isValid(request.End)
        || ktrecordtime::microsecondsOf(request.End) < ktrecordtime::microsecondsOf(request.Begin)
        || request.Channel > 255)
        return 0;
    const std::shared_ptr<KtConnection> connection = ktnetFindLogin(login);
    if (!connection)
        return 0;
    auto search = std::make_shared<KtRecordSearch>(login, false);
    search->m_form = request.ResultForm;
    search->m_files = request.ResultCallback;
    search->m_error = request.ErrorCallback;
    search->m_user = request.User;

    Json::Value ask(Json::objectValue);
    ask["channel"] = Json::UInt(request.Channel + 1);
    ask["type"] = Json::UInt(request.RecordType);
    ask["begin"] = ktrecordtime::textOf(request.Begin);
    ask["end"] = ktrecordtime::textOf(request.End);
    // A motion search names the cells of the picture it asks about; a plain
    // search sends neither key, as before.
    if (request.SmartSearch == 1) {
        ask["smart"] = 1;
        Json::Value region(Json::arrayValue);
        for (const std::uint32_t word : request.SmartRegions)
            region.append(Json::UInt(word));
        ask["smart_region"] = region;
    }

    return search->begin(connection, devsim::MsgRecordSearchDay, devsim::MsgRecordSearchDayReply,
                         ktJsonText(ask));
}

KTNetHandle KtRecordSearch::startMonth(KTNetHandle login, const RecordSearchMonthRecord &request)
{
    const int year = request.Begin.Year;
    const int month = request.Begin.Month;
    if (!request.ResultCallback || year < 1970 || year > 9999 || month < 1 || month > 12)
        return 0;
    const std::shared_ptr<KtConnection> connection = ktnetFindLogin(login);
    if (!connection)
        return 0;
    auto search = std::make_shared<KtRecordSearch>(login, true);
    search->m_year = year;
    search->m_monthOfYear = month;
    search->m_days = request.ResultCallback;
    search->m_error = request.ErrorCallback;
    search->m_user = request.User;

    Json::Value ask(Json::objectValue);
    ask["year"] = year;
    ask["month"] = month;
    Json::Value channels(Json::arrayValue);
    for (std::uint32_t channel = 0; channel < 256; ++channel) {
        if (request.ChannelMask[channel / 32] & (1u << (channel % 32)))
            channels.append(Json::UInt(channel + 1));
    }
    ask["channels"] = channels;

    return search->begin(connection, devsim::MsgRecordSearchMonth, devsim::MsgRecordSearchMonthReply,
                         ktJsonText(ask));
}

int KtRecordSearch::stopSearch(KTNetHandle login, KTNetHandle search)
{
    std::shared_ptr<KtRecordSearch> found;
    {
        KtRecordSearchRegistry &reg = searchRegistry();
        std::lock_guard<std::mutex> lock(reg.mutex);
        const auto entry = reg.searches.find(search);
        // Only the login that started a search stops it.
        if (entry != reg.searches.end() && entry->second->login() == login) {
            found = entry->second;
            reg.searches.erase(entry);
        }
    }
    if (!found)
        return -1;
    found->stop();
    return 0;
}

void KtRecordSearch::stopSearchesOfLogin(KTNetHandle login)
{
    std::vector<std::shared_ptr<KtRecordSearch>> taken;
    {
        KtRecordSearchRegistry &reg = searchRegistry();
        std::lock_guard<std::mutex> lock(reg.mutex);
        for (auto entry = reg.searches.begin(); entry != reg.searches.end();) {
            if (login == 0 || entry->second->login() == login) {
                taken.push_back(entry->second);
                entry = reg.searches.erase(entry);
            } else {
                ++entry;
            }
        }
    }
    for (const std::shared_ptr<KtRecordSearch> &search : taken)
        search->stop();
}

KTNetHandle KtRecordSearch::begin(const std::shared_ptr<KtConnection> &connection, std::uint16_t type,
                                  std::uint16_t replyType, const std::string &payload)
{
    const KTNetHandle handle = registerSearch(shared_from_this());
    // The login keeps the search alive until it completes the request (or
    // drops it when the login stops).
    std::shared_ptr<KtRecordSearch> self = shared_from_this();
    const std::uint32_t id = connection->startAsync(
        type, replyType, payload,
        [self](std::uint32_t, bool answered, const devsim::Frame &reply) { self->complete(answered, reply); });
    // A login stopped meanwhile has ended its searches already, or drops
    // this request unanswered: either way the search is over.
    if (id == 0 || !ktnetFindLogin(m_login)) {
        forgetSearch(handle);
        stop();
        return 0;
    }
    // Results wait until the handle is on its way to the caller.
    releaseReports();
    return handle;
}

void KtRecordSearch::releaseReports()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_released = true;
    m_changed.notify_all();
}

void KtRecordSearch::stop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_stopped = true;
    m_changed.notify_all();
    // A callback stopping its own search cannot wait for itself; nothing is
    // called after it returns.
    if (m_delivering && m_deliveringThread == std::this_thread::get_id())
        return;
    m_changed.wait(lock, [this] { return !m_delivering; });
}

void KtRecordSearch::complete(bool answered, const devsim::Frame &reply)
{
    // The reply is read before the search counts as delivering: a stop that
    // comes meanwhile waits for no parse (a month's reply may take seconds).
    if (m_stopped)
        return;
    Outcome outcome;
    if (!answered) {
        outcome.failed = true;
        outcome.error = "the device did not answer the record search";
    } else if (reply.isError()) {
        outcome.failed = true;
        outcome.error = "the device does not serve record searches";
    } else {
        outcome = m_month ? monthOutcome(reply.payload, m_year, m_monthOfYear) : dayOutcome(reply.payload, m_form);
    }
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_released || m_stopped; });
        if (m_stopped)
            return;
        m_delivering = true;
        m_deliveringThread = std::this_thread::get_id();
    }
    if (outcome.failed)
        ktnetLog("record search: %s", outcome.error.c_str());
    deliver(outcome);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_delivering = false;
    m_changed.notify_all();
}

void KtRecordSearch::deliver(const Outcome &outcome)
{
    if (outcome.failed && m_error && !m_stopped)
        m_error(outcome.error.c_str(), m_user);
    if (m_stopped)
        return;
    const void *records = outcome.count ? outcome.records.data() : nullptr;
    if (m_month)
        m_days(records, outcome.count, m_user);
    else
        m_files(records, outcome.count, m_user);
}

KtRecordSearch::Outcome KtRecordSearch::dayOutcome(const std::string &replyText, std::uint32_t form)
{
    Outcome outcome;
    Json::Value reply;
    if (!searchReplyAccepted(replyText, reply, outcome))
        return outcome;
    const Json::Value &files = reply["files"];
    if (!files.isArray())
        return outcome;
    const std::size_t size = form == KTNET_RECORD_RESULT_NEWER ? sizeof(RecordFileRecordEx) : sizeof(RecordFileRecord);
    for (const Json::Value &file : files) {
        if (outcome.count >= kMaxFiles)
            break;
        TimeRecord begin{};
        TimeRecord end{};
        std::uint64_t type = 0;
        std::uint64_t bytes = 0;
        if (!file.isObject() || !ktrecordtime::parseText(ktJsonString(file, "begin"), begin)
            || !ktrecordtime::parseText(ktJsonString(file, "end"), end) || !ktJsonUnsigned(file["type"], type)
            || !ktJsonUnsigned(file["size"], bytes))
            continue; // a file the device describes badly is left out
        RecordFileRecordEx record{};
        record.StructSize = std::uint32_t(size);
        record.Begin = begin;
        record.End = end;
        record.Type = std::uint32_t(type);
        record.Size = bytes > 0xffffffffu ? 0xffffffffu : std::uint32_t(bytes);
        record.RecordId = std::int32_t(ktJsonInt(file, "record id", 0));
        record.DiskEventId = std::int32_t(ktJsonInt(file, "disk event id", 0));
        const std::size_t at = outcome.records.size();
        outcome.records.resize(at + size);
        std::memcpy(outcome.records.data() + at, &record, size);
        ++outcome.count;
    }
    return outcome;
}

KtRecordSearch::Outcome KtRecordSearch::monthOutcome(const std::string &replyText, int year, int month)
{
    Outcome outcome;
    Json::Value reply;
    if (!searchReplyAccepted(replyText, reply, outcome))
        return outcome;
    const Json::Value &days = reply["days"];
    if (!days.isArray())
        return outcome;
    bool seen[32] = {};
    const int last = ktrecordtime::daysInMonth(year, month);
    for (const Json::Value &value : days) {
        std::uint64_t day = 0;
        if (!ktJsonUnsigned(value, day) || day < 1 || day > std::uint64_t(last))
            continue;
        seen[day] = true;
    }
    // Each day once, in the order of the month.
    for (int day = 1; day <= last; ++day) {
        if (!seen[day])
            continue;
        RecordDayRecord record{};
        record.StructSize = sizeof(RecordDayRecord);
        record.Date.Year = std::uint16_t(year);
        record.Date.Month = std::uint8_t(month);
        record.Date.Day = std::uint8_t(day);
        const std::size_t at = outcome.records.size();
        outcome.records.resize(at + sizeof record);
        std::memcpy(outcome.records.data() + at, &record, sizeof record);
        ++outcome.count;
    }
    return outcome;
}
