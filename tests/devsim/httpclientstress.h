#pragma once

// Starts and stops of the network library's HTTP clients and asynchronous
// JSON queries from several threads. A small HTTP server on 127.0.0.1
// answers some requests at once and leaves the others silent, so that stops
// meet clients that connect, wait, time out or report; every callback that
// runs after its stop returned, or a second time, is counted. Plain C++ for
// the ThreadSanitizer build.

#include "ktnetstress.h"

#include <ktnet/ktnet.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace httpclientstress {

// Answers every second request with a short body; keeps the others open
// without an answer until it ends.
class Server
{
public:
    Server()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
            || ::listen(m_fd, 128) != 0 || ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { run(); });
    }
    ~Server()
    {
        m_stopping = true;
        if (m_thread.joinable())
            m_thread.join();
        for (int fd : m_silent)
            ::close(fd);
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int port() const { return m_port; }

private:
    void run()
    {
        int served = 0;
        while (!m_stopping) {
            pollfd listening{m_fd, POLLIN, 0};
            if (::poll(&listening, 1, 20) <= 0)
                continue;
            const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            std::string request;
            char buffer[4096];
            for (int waits = 0; waits < 50 && request.find("\r\n\r\n") == std::string::npos; ++waits) {
                pollfd client{fd, POLLIN, 0};
                if (::poll(&client, 1, 20) <= 0)
                    continue;
                const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
                if (got <= 0)
                    break;
                request.append(buffer, size_t(got));
            }
            if (++served % 2 == 0) {
                m_silent.push_back(fd);
                continue;
            }
            static const char answer[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
            ssize_t sent = ::send(fd, answer, sizeof answer - 1, MSG_NOSIGNAL);
            (void)sent;
            ::close(fd);
        }
    }

    int m_fd = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
    std::vector<int> m_silent;
};

struct Probe
{
    std::atomic<bool> stopped{false};
    std::atomic<int> calls{0};
    std::atomic<int> lateCalls{0};
};

// Stays in the callback a moment, so stops often meet a running callback.
inline void count(Probe *probe)
{
    if (probe->stopped)
        ++probe->lateCalls;
    ++probe->calls;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
}

inline void onResponse(const HttpClientResponseRecord *response, int32_t, int64_t)
{
    count(static_cast<Probe *>(response->User));
}

inline void onQueryReply(const char *, void *user)
{
    count(static_cast<Probe *>(user));
}

struct Outcome
{
    int cycles = 0;
    int answered = 0;
    int lateCalls = 0;
    int doubleCalls = 0;
    int refusedStarts = 0;
};

inline void tally(Outcome &outcome, const std::vector<std::unique_ptr<Probe>> &probes)
{
    for (const auto &probe : probes) {
        ++outcome.cycles;
        outcome.answered += probe->calls > 0 ? 1 : 0;
        outcome.lateCalls += probe->lateCalls;
        outcome.doubleCalls += probe->calls > 1 ? 1 : 0;
    }
}

// HTTP clients stopped at once, a moment later, or after they reported.
inline Outcome runHttpClientCycles(int threads, int cyclesPerThread)
{
    Server server;
    Outcome outcome;
    if (server.port() == 0) {
        outcome.refusedStarts = 1;
        return outcome;
    }
    // Silent requests time out within the cycles (read at each start; no
    // other thread reads the environment meanwhile).
    ::setenv("ZELVO_KTNET_HTTP_TIMEOUT_MS", "30", 1);
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/stress";
    auto probes = ktnetstress::makeProbes<Probe>(size_t(threads * cyclesPerThread));
    outcome.refusedStarts = ktnetstress::runOnThreads(threads, cyclesPerThread, [&](int, int i, size_t index) {
        Probe &probe = *probes[index];
        HttpClientRecord record;
        std::memset(&record, 0, sizeof record);
        record.Url = url.c_str();
        record.Method = uint8_t(i % 2);
        record.PostData = i % 2 ? "{\"stress\":1}" : nullptr;
        record.ResponseCallback = &onResponse;
        record.User = &probe;
        KTNetHandle client = KTNetStartHttpClient(&record);
        if (client == 0)
            return false;
        if (i % 3 == 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (i % 3 == 2) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (probe.calls == 0 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        KTNetStopHttpClient(&client);
        probe.stopped = true;
        return true;
    });
    ::unsetenv("ZELVO_KTNET_HTTP_TIMEOUT_MS");
    tally(outcome, probes);
    return outcome;
}

// A query the device answers in parts (one per row of its log).
constexpr const char *kLogQueryText =
    "{\"msgType\":\"LOG_getlogInfo\",\"data\":{\"StartTime\":{\"time\":{\"year\":2000,\"month\":1,"
    "\"day\":1}},\"EndTime\":{\"time\":{\"year\":2100,\"month\":1,\"day\":1}},\"MainType\":255,"
    "\"SubType\":0}}";

// Asynchronous JSON queries on logins of devsim, stopped at once, a moment
// later or after their (first) reply; some logins stop with queries still
// open. text: the query; one answered in parts may call back more than once.
inline Outcome runAsyncQueryCycles(int port, const char *user, const char *password, int threads,
                                   int cyclesPerThread,
                                   const char *text = "{\"msgType\":\"getPushSubscribe\",\"data\":{}}")
{
    Outcome outcome;
    auto probes = ktnetstress::makeProbes<Probe>(size_t(threads * cyclesPerThread));
    outcome.refusedStarts = ktnetstress::runOnThreads(threads, cyclesPerThread, [&](int, int i, size_t index) {
        ktnetstress::Cycle cycle;
        KTNetHandle login = ktnetstress::startLogin(port, user, password, cycle);
        Probe &probe = *probes[index];
        AsyncJsonQueryRecord record;
        std::memset(&record, 0, sizeof record);
        record.ParamId = 429;
        record.Text = text;
        record.TextLength = uint32_t(std::strlen(text));
        record.ReplyCallback = &onQueryReply;
        record.User = &probe;
        const int32_t query = login != 0 && cycle.loggedIn ? KTNetAsyncStartQueryParamJson(login, &record) : 0;
        if (query != 0 && i % 4 == 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (query != 0 && i % 4 == 2) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (probe.calls == 0 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The fourth kind is left open for the login's stop to drop.
        if (query != 0 && i % 4 != 3) {
            KTNetAsyncStopQueryParamJson(login, query);
            probe.stopped = true;
        }
        cycle.stopped = true;
        KTNetConnectionStop(&login);
        probe.stopped = true;
        return query != 0;
    });
    tally(outcome, probes);
    return outcome;
}

} // namespace httpclientstress
