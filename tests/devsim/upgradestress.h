#pragma once

// Firmware upgrades started and stopped from several threads while devsim
// drops the device's connections: each upgrade's progress callback counts
// the calls made after its stop (KTNetStopRemoteUpgrade, or the stop of its
// login) returned. devsim holds every upload back from its first byte (the
// control command "upgrade-hold"), so no upgrade completes and restarts the
// device under the stresses that follow; its drops and missing files make
// the library report while the stops come. Plain C++ over POSIX sockets, for
// the ThreadSanitizer build.

#include "ktnetstress.h"
#include "stresssupport.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace upgradestress {

struct Probe
{
    std::atomic<bool> stopped{false};
    std::atomic<int> lateCalls{0};
    std::atomic<int> calls{0};
};

inline void onProgress(int32_t, int64_t, void *user)
{
    auto *probe = static_cast<Probe *>(user);
    ++probe->calls;
    // Stay in the callback a moment, so stops often meet a running callback;
    // a stop must wait for it, so it may not have returned at either end.
    const bool stoppedBefore = probe->stopped;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
    if (stoppedBefore || probe->stopped)
        ++probe->lateCalls;
}

struct Outcome
{
    int cycles = 0;
    int reported = 0;
    int lateCalls = 0;
    int refusedStarts = 0;
    int drops = 0;
    bool held = false;
};

// A firmware file far larger than the socket buffers between client and
// device hold: no upload can have left the client whole before its stop.
inline bool writeFirmware(const std::string &path)
{
    std::ofstream file(path, std::ios::binary);
    const std::string block(1024 * 1024, '\x5a');
    for (int i = 0; i < 32 && file; ++i)
        file.write(block.data(), std::streamsize(block.size()));
    return bool(file);
}

inline Outcome runUpgradeCycles(int port, int controlPort, const std::string &folder, const char *user,
                                const char *password, int threads, int cyclesPerThread)
{
    Outcome outcome;
    const std::string firmware = folder + "/firmware.bin";
    const std::string missing = folder + "/missing.bin";
    outcome.held = writeFirmware(firmware)
                   && stresssupport::control(controlPort, R"({"cmd": "upgrade-hold", "device": "nvr", "bytes": 0})");
    if (!outcome.held)
        return outcome;
    std::atomic<bool> cyclesDone{false};
    std::atomic<int> drops{0};
    std::thread dropper([&] {
        while (!cyclesDone) {
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            if (stresssupport::control(controlPort, R"({"cmd": "drop", "device": "nvr"})"))
                ++drops;
        }
    });
    const std::vector<std::unique_ptr<ktnetstress::Cycle>> logins =
        ktnetstress::makeProbes<ktnetstress::Cycle>(size_t(threads * cyclesPerThread));
    const std::vector<std::unique_ptr<Probe>> all = ktnetstress::makeProbes<Probe>(size_t(threads * cyclesPerThread));
    outcome.refusedStarts = ktnetstress::runOnThreads(threads, cyclesPerThread, [&](int t, int i, size_t index) {
        Probe &probe = *all[index];
        KTNetHandle login = ktnetstress::startLogin(port, user, password, *logins[index]);
        if (!login)
            return false;
        RemoteUpgradeRecord request{};
        request.FileName = (t + i) % 2 ? firmware.c_str() : missing.c_str();
        request.ProgressCallback = &onProgress;
        request.User = &probe;
        request.FileType = KTNET_UPGRADE_FILE_NORMAL;
        KTNetHandle upgrade = KTNetStartRemoteUpgradeEx(login, &request);
        const bool started = upgrade != 0;
        // A missing file is reported at once: its stop comes at once too.
        if ((t + i) % 2)
            std::this_thread::sleep_for(std::chrono::milliseconds((t * 7 + i * 13) % 30));
        if ((t + i) % 3 == 0) {
            // The login's stop ends its upgrade first.
            KTNetConnectionStop(&login);
            probe.stopped = true;
            logins[index]->stopped = true;
            KTNetStopRemoteUpgrade(&upgrade);
        } else {
            KTNetStopRemoteUpgrade(&upgrade);
            probe.stopped = true;
            KTNetConnectionStop(&login);
            logins[index]->stopped = true;
        }
        return started;
    });
    cyclesDone = true;
    dropper.join();
    // Anything still to come would arrive now.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The held links of stopped uploads are read to their end again.
    stresssupport::control(controlPort, R"({"cmd": "upgrade-hold", "device": "nvr"})");
    std::remove(firmware.c_str());
    outcome.drops = drops;
    for (size_t index = 0; index < all.size(); ++index) {
        ++outcome.cycles;
        outcome.reported += all[index]->calls > 0 ? 1 : 0;
        outcome.lateCalls += all[index]->lateCalls + logins[index]->lateCalls;
    }
    return outcome;
}

} // namespace upgradestress
