// Several threads run one record page and the JSON page for several
// connections, as the parameter entries do (one operation at a time under
// the page lock), while a thread of the network library stub completes the
// asynchronous JSON sets; two more threads run the on-screen text page (573)
// and the floodlight page (838) for two connections of their own. Fails
// (exit 1) when a connection's set sends records another connection read, a
// get shows another connection's records, or a completion reaches the wrong
// connection; ThreadSanitizer reports the races. Two more threads share the
// account page (505, one masking its passwords, one not) and the recording
// schedule page (520) for a connection each.

#include "params/alarm/floodlight.h"
#include "params/cparambase.h"
#include "params/image/chlive.h"
#include "params/jsonpage.h"
#include "params/paramjson.h"
#include "params/record/recplan.h"
#include "params/system/sysparamuser.h"

#include <ktnet/ktnet.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace paramstsan {

constexpr int32_t recordParamId = 600;
constexpr int connections = 3;
constexpr int channels = 4;

struct Record
{
    uint32_t StructSize;
    uint32_t ChannelMask;
    uint32_t Login;
    uint32_t Channel;
};

std::atomic<int> failures{0};

// The channel name the stub gives channel c of a login's on-screen text records.
std::string osdName(KTNetHandle login, uint32_t channel)
{
    return "login " + std::to_string(login) + " ch " + std::to_string(channel);
}

// The word after StructSize of the page records: the channel's bit, and the
// login in the high half, which no JSON key carries back.
uint32_t channelWordOf(KTNetHandle login, uint32_t channel)
{
    return (1u << channel) | (uint32_t(login) << 16);
}

void stampChannelWord(void *record, KTNetHandle login, uint32_t channel)
{
    const uint32_t word = channelWordOf(login, channel);
    std::memcpy(static_cast<char *>(record) + 4, &word, sizeof word);
}

bool hasChannelWord(const void *record, KTNetHandle login, uint32_t channel)
{
    uint32_t word = 0;
    std::memcpy(&word, static_cast<const char *>(record) + 4, sizeof word);
    return word == channelWordOf(login, channel);
}

void fail(const char *what)
{
    std::fprintf(stderr, "params_tsan_stress: %s\n", what);
    ++failures;
}

// One operation of a page for a connection, under the page lock, as the
// parameter entries run it.
template <typename Operation>
auto runPage(CParamBase &page, ParamConnection *device, Operation operation)
{
    const std::lock_guard<std::mutex> guard(page.pageLock());
    page.connection = device;
    return operation(page);
}

// A get of the page on the connection: a JSON array of `size` elements that
// `showsOwn` accepts; then that text set back unchanged.
template <typename Check>
void getAndSetBack(CParamBase &page, ParamConnection *device, Json::ArrayIndex size, Check showsOwn,
                   const std::string &what)
{
    const std::string text = runPage(page, device, [](CParamBase &p) { return p.getParam(false); });
    Json::Value elements;
    if (!paramjson::parse(text, &elements) || !elements.isArray() || elements.size() != size || !showsOwn(elements))
        fail((what + " get showed another connection's records").c_str());
    if (runPage(page, device, [&](CParamBase &p) { return p.setParam(text); }) != 1)
        fail((what + " set failed").c_str());
}

constexpr int32_t accountsParamId = 505;
constexpr uint32_t accountsPerLogin = 2;

// Account i of a login: its name, and the password the stub hands out.
std::string accountName(KTNetHandle login, uint32_t i)
{
    return "u" + std::to_string(login) + "-" + std::to_string(i);
}

std::string accountPassword(KTNetHandle login)
{
    return "pw" + std::to_string(login);
}

// The administrator password each login's threads set with setParamEx.
std::string newAdminPassword(KTNetHandle login)
{
    return "new" + std::to_string(login);
}

void deliverAccounts(KTNetHandle login, const ParamQueryHeader *query)
{
    UserCommonRecord common;
    std::memset(&common, 0, sizeof common);
    common.StructSize = sizeof common;
    common.reserved[0] = uint8_t(login);
    query->onDeviceRecord(&common, query->userData);
    for (uint32_t i = 0; i < accountsPerLogin; ++i) {
        UserRecord account;
        std::memset(&account, 0, sizeof account);
        account.StructSize = sizeof account;
        std::snprintf(account.UserName, sizeof account.UserName, "%s", accountName(login, i).c_str());
        std::snprintf(account.c32Password, sizeof account.c32Password, "%s", accountPassword(login).c_str());
        std::snprintf(account.Password, sizeof account.Password, "%s", accountPassword(login).c_str());
        query->onChannelRecord(&account, query->userData);
    }
}

// A set of the accounts: this login's list, the administrator's long
// password either as handed out or as this login's threads set it.
void checkAccountsSet(KTNetHandle login, const ParamSetHeader *set)
{
    const auto *accounts = static_cast<const UserRecord *>(set->channelRecords);
    if (set->channelCount != accountsPerLogin || !accounts)
        return fail("an account set sent another number of records");
    for (uint32_t i = 0; i < set->channelCount; ++i) {
        const std::string password = paramjson::fieldText(accounts[i].c32Password, sizeof accounts[i].c32Password);
        if (paramjson::fieldText(accounts[i].UserName, sizeof accounts[i].UserName) != accountName(login, i)
            || (password != accountPassword(login) && (i != 0 || password != newAdminPassword(login))))
            return fail("an account set sent another connection's accounts");
    }
}

// The recording schedules: the schedule mode and the first slot carry the
// login, so a set built from another connection's read shows.
void deliverRecordPlans(KTNetHandle login, const ParamQueryHeader *query, uint32_t channelCount)
{
    for (uint32_t c = 0; c < channelCount; ++c) {
        RecPlanRecord record;
        std::memset(&record, 0, sizeof record);
        record.StructSize = sizeof record;
        record.ScheduleMode = uint8_t(login);
        record.SmartScheduleEnable = uint8_t(login & 1);
        record.slotBytes[0] = uint8_t(login & 1);
        query->onChannelRecord(&record, query->userData);
    }
}

void checkRecordPlanSet(KTNetHandle login, const ParamSetHeader *set, uint32_t channelCount)
{
    const auto *records = static_cast<const RecPlanRecord *>(set->channelRecords);
    if (set->channelCount != channelCount || !records)
        return fail("a schedule set sent another number of records");
    for (uint32_t i = 0; i < set->channelCount; ++i) {
        if (records[i].ScheduleMode != uint8_t(login) || records[i].slotBytes[0] != uint8_t(login & 1)
            || records[i].SmartScheduleEnable != uint8_t(login & 1))
            return fail("a schedule set sent another connection's schedules");
    }
}

// A record page: every channel's record carries the login it came from.
class StressPage : public CParamBase
{
public:
    std::string getParam(bool useDefault) override
    {
        std::vector<Record> &records = m_records.of(connection);
        const QueryResult result = queryChannelRecords(recordParamId, useDefault, &records);
        return result == QueryDone ? std::to_string(records.size()) : failureText(result);
    }

    int setParam(std::string) override
    {
        return setChannelRecords(recordParamId, m_records.find(connection));
    }

private:
    ConnectionState<std::vector<Record>> m_records{this};
};

class Connection : public ParamConnection
{
public:
    explicit Connection(KTNetHandle login) : m_login(login) {}
    KTNetHandle paramLoginHandle() override { return m_login; }
    uint64_t dev_type() override { return uint64_t(3) << 40; }
    uint8_t AlarmOutNum() override { return 1; }
    void notifyJson(int32_t code, int32_t kind, const Json::Value &value) override
    {
        // The stub's completion names the login that started the set.
        if (code != 35 || kind != 5 || value["ParamData"]["login"].asInt64() != m_login)
            fail("a completion reached another connection");
        ++completions;
    }
    std::atomic<int> completions{0};

private:
    KTNetHandle m_login;
};

// The library's side: asynchronous JSON sets complete on a thread of its own.
struct PendingSet
{
    KTNetHandle request;
    KTNetHandle login;
    JsonDoneCallback onDone;
    void *user;
};

std::mutex queueLock;
std::condition_variable queueChanged;
std::deque<PendingSet> queue;
bool quitting = false;
std::atomic<KTNetHandle> nextRequest{1};

void completeSets()
{
    for (;;) {
        PendingSet pending;
        {
            std::unique_lock<std::mutex> guard(queueLock);
            queueChanged.wait(guard, [] { return quitting || !queue.empty(); });
            if (queue.empty())
                return;
            pending = queue.front();
            queue.pop_front();
        }
        const std::string reply = "{\"login\":" + std::to_string(pending.login) + "}";
        pending.onDone(pending.request, reply.c_str(), 1, pending.user);
    }
}

} // namespace paramstsan

extern "C" {

int32_t KTNetQueryParam(KTNetHandle login, const ParamQueryHeader *query)
{
    if (query->paramId == paramstsan::accountsParamId) {
        paramstsan::deliverAccounts(login, query);
        return 1;
    }
    if (query->paramId == RecPlan::paramId) {
        paramstsan::deliverRecordPlans(login, query, paramstsan::channels);
        return 1;
    }
    for (uint32_t c = 0; c < paramstsan::channels; ++c) {
        // Every record names the login it came from.
        if (query->paramId == ChLive::paramId) {
            ChLiveRecord record;
            std::memset(&record, 0, sizeof record);
            record.StructSize = sizeof record;
            paramstsan::stampChannelWord(&record, login, c);
            std::snprintf(record.ChnName, sizeof record.ChnName, "%s", paramstsan::osdName(login, c).c_str());
            query->onChannelRecord(&record, query->userData);
        } else if (query->paramId == FloodLight::paramId) {
            FloodLightRecord record;
            std::memset(&record, 0, sizeof record);
            record.StructSize = sizeof record;
            paramstsan::stampChannelWord(&record, login, c);
            record.BrightTime = uint8_t(login);
            record.FloodLightValue = uint8_t(c);
            record.MbRow = uint8_t(c % 2 ? 16 : 201);
            query->onChannelRecord(&record, query->userData);
        } else {
            const paramstsan::Record record{sizeof(paramstsan::Record), 1u << c, uint32_t(login), c};
            query->onChannelRecord(&record, query->userData);
        }
    }
    return 1;
}

int32_t KTNetQueryDefaultParam(KTNetHandle login, const ParamQueryHeader *query, int32_t)
{
    return KTNetQueryParam(login, query);
}

int32_t KTNetQueryParamEx(KTNetHandle, const ParamQueryExHeader *)
{
    return 0;
}

int32_t KTNetQueryDefaultParamEx(KTNetHandle, const ParamQueryExHeader *, int32_t)
{
    return 0;
}

int32_t KTNetSetParam(KTNetHandle login, const ParamSetHeader *set)
{
    if (set->paramId == paramstsan::accountsParamId) {
        paramstsan::checkAccountsSet(login, set);
        return 1;
    }
    if (set->paramId == RecPlan::paramId) {
        paramstsan::checkRecordPlanSet(login, set, paramstsan::channels);
        return 1;
    }
    if (set->channelCount != paramstsan::channels)
        paramstsan::fail("a set sent another number of records");
    if (set->paramId == ChLive::paramId) {
        const auto *osd = static_cast<const ChLiveRecord *>(set->channelRecords);
        for (uint32_t i = 0; i < set->channelCount; ++i) {
            if (!paramstsan::hasChannelWord(&osd[i], login, i)
                || paramjson::fieldText(osd[i].ChnName, sizeof osd[i].ChnName) != paramstsan::osdName(login, i))
                paramstsan::fail("an on-screen text set sent another connection's records");
        }
        return 1;
    }
    if (set->paramId == FloodLight::paramId) {
        const auto *flood = static_cast<const FloodLightRecord *>(set->channelRecords);
        for (uint32_t i = 0; i < set->channelCount; ++i) {
            if (!paramstsan::hasChannelWord(&flood[i], login, i) || flood[i].BrightTime != uint8_t(login)
                || flood[i].FloodLightValue != i)
                paramstsan::fail("a floodlight set sent another connection's records");
        }
        return 1;
    }
    const auto *records = static_cast<const paramstsan::Record *>(set->channelRecords);
    for (uint32_t i = 0; i < set->channelCount; ++i) {
        if (records[i].Login != uint32_t(login) || records[i].Channel != i)
            paramstsan::fail("a set sent another connection's records");
    }
    return 1;
}

int32_t KTNetQueryParamJson(KTNetHandle, const JsonQueryRecord *query)
{
    query->onReply("{}", 2, query->userData);
    return 1;
}

int32_t KTNetSetParamJson(KTNetHandle login, const JsonSetRecord *set)
{
    const std::string reply = "{\"login\":" + std::to_string(login) + "}";
    set->onDone(0, reply.c_str(), 1, set->userData);
    return 1;
}

KTNetHandle KTNetAsyncStartSetParamJson(KTNetHandle login, const JsonSetRecord *set)
{
    const KTNetHandle request = paramstsan::nextRequest++;
    {
        const std::lock_guard<std::mutex> guard(paramstsan::queueLock);
        paramstsan::queue.push_back({request, login, set->onDone, set->userData});
    }
    paramstsan::queueChanged.notify_all();
    return request;
}

} // extern "C"

int main(int argc, char **argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 300;
    paramstsan::StressPage recordPage;
    JsonPage jsonPage;
    std::vector<std::unique_ptr<paramstsan::Connection>> devices;
    for (int i = 0; i < paramstsan::connections; ++i)
        devices.push_back(std::make_unique<paramstsan::Connection>(KTNetHandle(11 + i)));

    ChLive osdPage;
    FloodLight floodPage;
    std::vector<std::unique_ptr<paramstsan::Connection>> cameras;
    for (int i = 0; i < 2; ++i)
        cameras.push_back(std::make_unique<paramstsan::Connection>(KTNetHandle(21 + i)));

    SysParamUSer accountsPage;
    RecPlan planPage;
    std::vector<std::unique_ptr<paramstsan::Connection>> recorders;
    for (int i = 0; i < 2; ++i)
        recorders.push_back(std::make_unique<paramstsan::Connection>(KTNetHandle(31 + i)));

    std::thread library(paramstsan::completeSets);
    std::vector<std::thread> callers;
    // The account and schedule pages: the first thread's connection reads the
    // accounts masked, the second's with the passwords; each writes its own
    // read back and changes its administrator's password.
    for (int i = 0; i < 2; ++i) {
        callers.emplace_back([&, i] {
            paramstsan::Connection *device = recorders[std::size_t(i)].get();
            const KTNetHandle login = KTNetHandle(31 + i);
            const bool masked = i == 0;
            auto run = [&](CParamBase &page, auto operation) { return paramstsan::runPage(page, device, operation); };
            const std::string query = masked ? "{\"nClient\": 165}" : "{\"nClient\": 0}";
            for (int round = 0; round < rounds; ++round) {
                // The masking stays with the connection for its plain gets too.
                const std::string shown = masked ? "********" : paramstsan::accountPassword(login);
                auto showsOwnAccounts = [&](const std::string &accounts) {
                    Json::Value list;
                    return paramjson::parse(accounts, &list) && list.size() == paramstsan::accountsPerLogin
                        && list[1]["UserName"].asString() == paramstsan::accountName(login, 1)
                        && list[1]["Password"].asString() == shown;
                };
                if (round % 2 == 0
                    && !showsOwnAccounts(run(accountsPage, [&](CParamBase &page) { return page.queryWithArg(query); })))
                    paramstsan::fail("an account query showed another connection's accounts or masking");
                const std::string accounts = run(accountsPage, [](CParamBase &page) { return page.getParam(false); });
                if (!showsOwnAccounts(accounts))
                    paramstsan::fail("an account get showed another connection's accounts or masking");
                if (run(accountsPage, [&](CParamBase &page) { return page.setParam(accounts); }) != 1)
                    paramstsan::fail("an account set failed");
                if (run(accountsPage, [&](CParamBase &page) {
                        return page.setParamEx(paramstsan::newAdminPassword(login));
                    }) != 1)
                    paramstsan::fail("an administrator password set failed");
                paramstsan::getAndSetBack(
                    planPage, device, paramstsan::channels,
                    [&](const Json::Value &plans) { return plans[2]["ScheduleMode"].asInt() == int(uint8_t(login)); },
                    "a schedule");
            }
        });
    }
    // The on-screen text and floodlight pages: each thread reads back its own
    // connection's records and writes them back unchanged.
    for (int i = 0; i < 2; ++i) {
        callers.emplace_back([&, i] {
            paramstsan::Connection *device = cameras[std::size_t(i)].get();
            const KTNetHandle login = KTNetHandle(21 + i);
            for (int round = 0; round < rounds; ++round) {
                paramstsan::getAndSetBack(
                    osdPage, device, paramstsan::channels,
                    [&](const Json::Value &names) { return names[3]["ChnName"].asString() == paramstsan::osdName(login, 3); },
                    "an on-screen text");
                paramstsan::getAndSetBack(
                    floodPage, device, paramstsan::channels,
                    [&](const Json::Value &lights) { return lights[1]["BrightTime"].asInt() == int(uint8_t(login)); },
                    "a floodlight");
            }
        });
    }
    for (int i = 0; i < paramstsan::connections; ++i) {
        callers.emplace_back([&, i] {
            paramstsan::Connection *device = devices[std::size_t(i)].get();
            auto run = [&](CParamBase &page, auto operation) { return paramstsan::runPage(page, device, operation); };
            for (int round = 0; round < rounds; ++round) {
                if (run(recordPage, [](CParamBase &page) { return page.getParam(false); }) != "4")
                    paramstsan::fail("a get did not deliver the records");
                if (run(recordPage, [](CParamBase &page) { return page.setParam("[]"); }) != 1)
                    paramstsan::fail("a set failed");
                const int started = run(jsonPage, [](CParamBase &page) { return page.setParam("{\"Async\":true}"); });
                if (started != -1 && started != -3)
                    paramstsan::fail("an asynchronous set did not start");
                if (run(jsonPage, [](CParamBase &page) { return page.queryWithArg("{}"); }) != "{}")
                    paramstsan::fail("a query lost its reply");
            }
        });
    }
    for (std::thread &caller : callers)
        caller.join();
    {
        const std::lock_guard<std::mutex> guard(paramstsan::queueLock);
        paramstsan::quitting = true;
    }
    paramstsan::queueChanged.notify_all();
    library.join();
    for (const auto &device : devices) {
        jsonPage.loginEnded(device.get());
        if (device->completions == 0)
            paramstsan::fail("a connection's asynchronous sets never completed");
    }
    std::printf("params_tsan_stress: %d rounds, %d failures\n", rounds, paramstsan::failures.load());
    return paramstsan::failures == 0 ? 0 : 1;
}
