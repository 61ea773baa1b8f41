// The start/stop stress of the network library (logins, live previews,
// parameter pages, then record plays) as a plain program, built with
// ThreadSanitizer together with the library (see tests/tsan/tree). Starts
// its own devsim from $ZELVO_BIN_DIR; exits 0 when no callback ran after a
// stop, device messages reached the logins, previews and record plays got
// frames, parameter pages were read on the calling threads, no JSON set
// completed twice or after its login's stop, and the sanitizer found nothing.
#include "httpclientstress.h"
#include "ktnetstress.h"
#include "lanstress.h" // LAN search and tunnels
#include "recordplaystress.h"
#include "stresssupport.h"
#include "facestress.h" // face channels
#include "talkstress.h" // two-way talk
#include "upgradestress.h" // firmware from a file

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Port 0 leaves the choice to devsim, so main reads the real ports back from the ports file. The
// recording covers 10:00 to 11:00 on 2026-03-04 and must contain the start time the record plays
// ask for. The three log rows, sent one per chunk, give the log query its reply in parts. The user
// here has to match the name and password passed to every area below.
const char kConfig[] = R"({"control_port": 0, "devices": [{"id": "nvr", "class": "nvr", "channels": 8,
  "port": 0, "http_port": -1, "max_connections": 64,
  "media": {"main": {"codec": "h264", "width": 160, "height": 90, "bitrate": 100000},
            "sub": {"codec": "jpeg", "width": 160, "height": 90}, "loop_seconds": 2, "preview_limit": 64},
  "recordings": [{"days": ["2026-03-04"],
                  "spans": [{"begin": "10:00:00", "end": "11:00:00", "type": 1, "file_seconds": 600}]}],
  "logs": [{"main_type": 2, "time": "00:00:01", "channel": 0, "operation": 5},
           {"main_type": 0, "time": "00:00:02", "operation": 1},
           {"main_type": 3, "time": "00:00:03", "operation": 2}],
  "log_chunk_rows": 1,
  "users": [{"name": "admin", "password": "Stress2024!"}]}]})";

} // namespace

// Runs the areas one after another against a single devsim and keeps going after a failed one, so
// one run prints the counts of all of them. Returns 2 when the setup fails before devsim is
// started, 1 when devsim reports no port or a check fails, and 0 otherwise. The areas must not
// overlap: the HTTP client cycles change an environment variable of the whole process.
int main()
{
    const char *binDir = std::getenv("ZELVO_BIN_DIR");
    if (!binDir) {
        std::fprintf(stderr, "ZELVO_BIN_DIR is not set\n");
        return 2;
    }
    // mkdtemp writes the real name over the X characters, so this has to be a writable array;
    // every path below is built from it afterwards.
    char folder[] = "/tmp/ktnet-tsan.XXXXXX";
    if (!::mkdtemp(folder))
        return 2;
    const std::string configPath = std::string(folder) + "/devsim.json";
    const std::string portsPath = std::string(folder) + "/ports.json";
    const std::string cachePath = std::string(folder) + "/media-cache";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // devsim is started.
    std::ofstream(configPath) << kConfig;

    const std::string program = std::string(binDir) + "/devsim";
    // The fork comes before KTNetInit and before any stress thread is started, so the child does
    // not inherit locks held by them.
    const pid_t child = ::fork();
    if (child == 0) {
        // devsim ends with this program, also when the sanitizer ends it
        // early: left running, it would hold ctest's output open.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::execl(program.c_str(), program.c_str(), "--config", configPath.c_str(), "--ports-file", portsPath.c_str(),
                "--media-cache", cachePath.c_str(), static_cast<char *>(nullptr));
        // Reached only when execl failed. _Exit skips the exit handlers and stream buffers copied
        // from the parent, which then finds no ports file and gives up.
        std::_Exit(127);
    }
    int port = 0;
    // 300 tries of 50 ms wait about 15 seconds. A port of 0 from a file that is already there
    // keeps the loop going, so it is read again.
    for (int tries = 0; tries < 300 && port == 0; ++tries) {
        ::usleep(50000);
        if (::access(portsPath.c_str(), R_OK) == 0)
            port = stresssupport::devicePortOf(portsPath);
    }
    // Starts as a failure, so a devsim that never reports its port needs no case of its own.
    int result = 1;
    if (port > 0) {
        KTNetInit();
        const ktnetstress::Outcome outcome = ktnetstress::runStartStopCycles(port, "admin", "Stress2024!", 8, 20);
        const ktnetstress::PreviewOutcome previews =
            ktnetstress::runPreviewCycles(port, "admin", "Stress2024!", 8, 6, 12);
        const ktnetstress::ParamOutcome params = ktnetstress::runParamCycles(port, "admin", "Stress2024!", 6, 12);
        // record play
        TimeRecord recorded{};
        // 10:05:01 lies inside the recorded hour of the configuration; a time outside it would
        // leave the plays without recorded material.
        recorded.Year = 2026;
        recorded.Month = 3;
        recorded.Day = 4;
        recorded.Hour = 10;
        recorded.Minute = 5;
        recorded.Second = 1;
        const recordplaystress::Outcome plays =
            recordplaystress::runRecordPlayCycles(port, "admin", "Stress2024!", 8, recorded, 4, 10);
        // Each area's stress adds to the result: a failure sets it to 1.
        int sessionResult = 0;
        // These clients talk to a small server of their own on the loopback address, not to
        // devsim: 6 threads with 40 cycles make 240 clients. The queries after them make 4 times
        // 8, so 32, each on its own login, and the 8 with i % 4 == 3 are left for the login's stop
        // to end.
        const httpclientstress::Outcome http = httpclientstress::runHttpClientCycles(6, 40);
        const httpclientstress::Outcome queries =
            httpclientstress::runAsyncQueryCycles(port, "admin", "Stress2024!", 4, 8);
        std::printf("HTTP client cycles %d, answered %d, late callbacks %d, twice %d, refused starts %d\n",
                    http.cycles, http.answered, http.lateCalls, http.doubleCalls, http.refusedStarts);
        std::printf("JSON query cycles %d, answered %d, late callbacks %d, twice %d, refused starts %d\n",
                    queries.cycles, queries.answered, queries.lateCalls, queries.doubleCalls, queries.refusedStarts);
        // The device log query: its reply comes in three parts.
        const httpclientstress::Outcome parts = httpclientstress::runAsyncQueryCycles(
            port, "admin", "Stress2024!", 4, 8, httpclientstress::kLogQueryText);
        std::printf("JSON queries in parts %d, answered %d, late callbacks %d, refused starts %d\n", parts.cycles,
                    parts.answered, parts.lateCalls, parts.refusedStarts);
        // The double calls are left out here, since a query answered in parts may rightly call
        // back more than once.
        if (parts.lateCalls != 0 || parts.refusedStarts != 0 || parts.answered == 0)
            sessionResult = 1;
        // The answered counts must be above 0 because a run without any callback would also show
        // no late ones and prove nothing.
        if (http.lateCalls != 0 || http.doubleCalls != 0 || http.refusedStarts != 0 || http.answered == 0
            || queries.lateCalls != 0 || queries.doubleCalls != 0 || queries.refusedStarts != 0 || queries.answered == 0)
            sessionResult = 1;

        {
            // Talks while devsim drops every connection again and again; a
            // talk the drops meet while it opens is refused.
            const talkstress::TalkOutcome talks = talkstress::runTalkCycles(
                port, stresssupport::controlPortOf(portsPath), "admin", "Stress2024!", 8, 6, 12);
            std::printf("talks %d, with audio %d, late callbacks %d, refused starts %d, drops %d\n", talks.cycles,
                        talks.withAudio, talks.lateCalls, talks.refusedStarts, talks.drops);
            // Refused starts are printed but not judged. Audio and drops must both have occurred,
            // otherwise the talks never met what this area is about.
            if (talks.lateCalls != 0 || talks.withAudio == 0 || talks.drops == 0)
                sessionResult = 1;
        }

        {
            const upgradestress::Outcome upgrades = upgradestress::runUpgradeCycles(
                port, stresssupport::controlPortOf(portsPath), folder, "admin", "Stress2024!", 6, 8);
            std::printf("upgrade cycles %d, reported %d, drops %d, late callbacks %d, refused starts %d\n",
                        upgrades.cycles, upgrades.reported, upgrades.drops, upgrades.lateCalls,
                        upgrades.refusedStarts);
            // Unlike for the talks, a refused start fails this area, while the number of drops is
            // only printed.
            if (!upgrades.held || upgrades.lateCalls != 0 || upgrades.refusedStarts != 0 || upgrades.reported == 0)
                sessionResult = 1;
        }

        {
            const int controlPort = stresssupport::controlPortOf(portsPath);
            // 6 threads with 12 cycles make 72 channels, half of them alarm channels; the cycles
            // 2, 5, 8 and 11 of each thread, 24 in all, use a login of their own.
            const facestress::Outcome faces =
                facestress::runFaceCycles(port, controlPort, "nvr", "admin", "Stress2024!", 6, 12);
            std::printf("face channel cycles %d, opened %d, reports %d, messages %d, late callbacks %d, "
                        "refused starts %d\n",
                        faces.cycles, faces.opened, faces.reports, faces.messages, faces.lateCalls,
                        faces.refusedStarts);
            // The reports and drops are requested through the control port, so a port of 0 counts
            // as a failure. The messages are printed but not judged.
            if (controlPort == 0 || faces.lateCalls != 0 || faces.refusedStarts != 0 || faces.opened == 0
                || faces.reports == 0)
                sessionResult = 1;
        }

        // Declared by hand instead of through a header: if the parameters change in the other
        // source file, this line must follow, or the program no longer links.
        int runRemoteTestStress(int devicePort, const std::string &portsPath); // remoteteststress.cpp
        if (runRemoteTestStress(port, portsPath) != 0)
            sessionResult = 1;

        {
            // The responder lives until the end of this block, so it outlasts the cycles that
            // depend on it.
            lanstress::Responder responder(port);
            if (responder.port() > 0 && lanstress::useResponder(folder, responder.port())) {
                const lanstress::Outcome lan = lanstress::runCycles(port, "admin", "Stress2024!", 6, 8);
                std::printf("tunnels %d, opened %d, logins through them %d, late callbacks %d; searches %d, "
                            "not ended once %d, after the end %d, devices %d\n",
                            lan.tunnels, lan.opened, lan.loginsThrough, lan.lateCalls, lan.searches, lan.badEnds,
                            lan.lateSearchCalls, lan.devicesFound);
                if (lan.opened == 0 || lan.loginsThrough == 0 || lan.lateCalls != 0 || lan.searches == 0
                    || lan.badEnds != 0 || lan.lateSearchCalls != 0 || lan.devicesFound == 0)
                    sessionResult = 1;
            } else {
                // A responder that cannot be set up is a failure, not a skipped area.
                sessionResult = 1;
            }
            // Left behind, this file would keep the folder from being removed at the end. When it
            // was never written, the call just fails without effect.
            std::remove((std::string(folder) + "/KTNet.ini").c_str());
        }

        KTNetRelease();
        std::printf("cycles %d, logins %d, messages %d, late callbacks %d, refused starts %d\n", outcome.cycles,
                    outcome.logins, outcome.messages, outcome.lateCalls, outcome.refusedStarts);
        std::printf("preview cycles %d, with frames %d, late callbacks %d, refused starts %d\n", previews.cycles,
                    previews.withFrames, previews.lateCalls, previews.refusedStarts);
        std::printf("parameter queries %d, answered %d, sets %d, JSON sets started %d, on another thread %d, "
                    "twice completed %d, late completions %d\n",
                    params.queries, params.answeredQueries, params.sets, params.startedJsonSets,
                    params.foreignThreadRecords, params.doubleCompletions, params.lateCompletions);
        std::printf("record play cycles %d, with frames %d, late callbacks %d, refused starts %d\n", plays.cycles,
                    plays.withFrames, plays.lateCalls, plays.refusedStarts);
        // Each part needs both kinds of check: no late calls, and some real work done. A run with
        // 0 late calls but 0 logins therefore still gives 1. The numbers of sets and started JSON
        // sets are only printed.
        result = params.answeredQueries > 0 && params.foreignThreadRecords == 0 && params.doubleCompletions == 0
                    && params.lateCompletions == 0 && outcome.lateCalls == 0 && outcome.refusedStarts == 0 && outcome.logins > 0 && outcome.messages > 0
                    && previews.lateCalls == 0 && previews.refusedStarts == 0 && previews.withFrames > 0
                    && plays.lateCalls == 0 && plays.refusedStarts == 0 && plays.withFrames > 0
                    && sessionResult == 0
                     ? 0 : 1;
    } else {
        std::fprintf(stderr, "devsim did not report its ports\n");
    }
    ::kill(child, SIGTERM);
    // Waiting for devsim to end makes sure it no longer writes to the files removed below; its
    // exit status is not looked at.
    int status = 0;
    ::waitpid(child, &status, 0);
    std::remove(configPath.c_str());
    std::remove(portsPath.c_str());
    // The media cache of the run goes with it.
    std::error_code ignored;
    // This overload reports errors through its argument instead of throwing, so a cache that
    // cannot be removed does not change the result. It must come before rmdir, which removes only
    // an empty folder.
    std::filesystem::remove_all(cachePath, ignored);
    ::rmdir(folder);
    // Races the sanitizer found are not part of this value; ThreadSanitizer by default changes the
    // exit code itself when it has reported something.
    return result;
}
