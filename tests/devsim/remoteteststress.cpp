// Remote tests in the network library's start/stop stress: logins on several
// threads start tests (answered, delayed, never answered, stopped by id, with
// short time-outs) while devsim drops the logins now and then, and stop at
// varying points. Every result that comes after its login's stop returned
// counts as late; a clean run has none, and some results.
#include "ktnetstress.h"
#include "stresssupport.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Probe
{
    std::atomic<bool> stopped{false};
    std::atomic<int> late{0};
    std::atomic<int> results{0};
    std::atomic<int> ended{0}; // without a reply
};

int32_t onResult(int32_t, const uint8_t *reply, uint32_t, void *user)
{
    auto *probe = static_cast<Probe *>(user);
    if (probe->stopped)
        ++probe->late;
    ++(reply ? probe->results : probe->ended);
    // Stay a moment, so that stops often meet a running result.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    return 1;
}

KTNetRemoteTestRequest request(int type, Probe &probe, const std::vector<uint8_t> *param, uint32_t timeoutMs)
{
    KTNetRemoteTestRequest test{};
    test.TestType = uint16_t(type);
    if (param) {
        test.Param = param->data();
        test.ParamSize = uint32_t(param->size());
    }
    test.User = &probe;
    test.ResultCallback = &onResult;
    test.TimeoutMs = timeoutMs;
    return test;
}

} // namespace

int runRemoteTestStress(int devicePort, const std::string &portsPath)
{
    const int controlPort = stresssupport::controlPortOf(portsPath);
    if (controlPort == 0
        || !stresssupport::control(controlPort, R"({"cmd":"remote_test","device":"nvr","type":413,"none":true})")
        || !stresssupport::control(controlPort, R"({"cmd":"remote_test","device":"nvr","type":366,"delay_ms":20})")) {
        std::fprintf(stderr, "remote tests: devsim's control port did not answer\n");
        return 1;
    }
    std::atomic<bool> done{false};
    std::atomic<int> drops{0};
    std::thread dropper([&] {
        while (!done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            if (stresssupport::control(controlPort, R"({"cmd":"drop","device":"nvr"})"))
                ++drops;
        }
    });
    const int threads = 6;
    const int cyclesPerThread = 10;
    const auto probes = ktnetstress::makeProbes<Probe>(size_t(threads * cyclesPerThread));
    const std::vector<uint8_t> mail(308, 0);
    const std::vector<uint8_t> disk(20, 0);
    const int refused = ktnetstress::runOnThreads(threads, cyclesPerThread, [&](int t, int i, size_t index) {
        Probe &probe = *probes[index];
        ktnetstress::Cycle login;
        KTNetHandle handle = ktnetstress::startLogin(devicePort, "admin", "Stress2024!", login);
        if (!handle)
            return false;
        const int mode = (t + i) % 3;
        for (int round = 0; round < 3; ++round) {
            const KTNetRemoteTestRequest answered = request(425, probe, nullptr, 0);
            KTNetRemoteTest(handle, &answered);
            const KTNetRemoteTestRequest delayed = request(366, probe, nullptr, 0);
            KTNetRemoteTest(handle, &delayed);
            const KTNetRemoteTestRequest withRecord = request(309, probe, &disk, 0);
            KTNetRemoteTest(handle, &withRecord);
            // Never answered: ends at its short time-out, at a drop, or at the stop.
            const KTNetRemoteTestRequest silent = request(413, probe, &mail, round == 0 ? 30 : 600000);
            const int32_t id = KTNetRemoteTestEx(handle, &silent);
            if (id > 0 && round == 1) {
                const KTNetRemoteTestRequest stop = request(412, probe, &mail, 0);
                KTNetRemoteTestStopEx(handle, &stop, id);
            }
            if (mode == 0)
                break;
            if (mode == 2)
                std::this_thread::sleep_for(std::chrono::milliseconds(15));
        }
        KTNetConnectionStop(&handle);
        probe.stopped = true;
        return true;
    });
    done = true;
    dropper.join();
    // Anything still to come would arrive now.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    int late = 0;
    int results = 0;
    int ended = 0;
    for (const auto &probe : probes) {
        late += probe->late;
        results += probe->results;
        ended += probe->ended;
    }
    std::printf("remote test cycles %d, results %d, ended without reply %d, late results %d, refused logins %d, "
                "drops %d\n",
                threads * cyclesPerThread, results, ended, late, refused, drops.load());
    return late == 0 && results > 0 && refused == 0 ? 0 : 1;
}
