#pragma once

#include "ktdeviceaccess.h"
#include "ktmediaworker.h"

#include <ktnet/ktnet.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class SocketLink;
namespace devsim {
struct Frame;
}

// One firmware upgrade from a file: a media link of its own to the login's
// device, over which a worker thread sends the file in chunks and then
// passes the device's progress on to the progress callback, until the
// device is done (391), refuses, or the link ends (390). Callbacks run on
// that thread only, never with a lock of the library held. stop() is
// synchronous: when it returns no callback runs any more and the upload has
// ended (when a callback itself calls it, that callback is the last one).
//
// The upgrades of the library are kept here, by handle, until they are
// stopped or their login stops.
class KtRemoteUpgrade : public KtMediaWorker, public std::enable_shared_from_this<KtRemoteUpgrade>
{
public:
    static KTNetHandle startUpgrade(KTNetHandle login, const RemoteUpgradeRecord &request);
    // Stops an upgrade and sets *upgrade to 0; 0, or -1 for an unknown one.
    static int stopUpgrade(KTNetHandle *upgrade);
    // Stops the upgrades of a login (of every login for 0).
    static void stopUpgradesOfLogin(KTNetHandle login);

    // The channels a request's bits name, ascending (from 0).
    static std::vector<std::uint32_t> channelsOf(const RemoteUpgradeRecord &request);

    struct Settings : KtDeviceAccess
    {
        std::string path;
        std::int32_t fileType = 0;
        std::int32_t sleepTime = 0;
        std::vector<std::uint32_t> channels;
        KTNetUpgradeCallback progress = nullptr;
        void *callbackUser = nullptr;
    };

    KtRemoteUpgrade(KTNetHandle login, Settings settings);
    ~KtRemoteUpgrade();
    KtRemoteUpgrade(const KtRemoteUpgrade &) = delete;
    KtRemoteUpgrade &operator=(const KtRemoteUpgrade &) = delete;

    bool start();

private:
    void run();
    // Reads and sends the file, then follows the device's progress; the end
    // code to report, or 0 when stopped or already reported.
    int upgrade();
    // Offers the file, sends it and follows the device's progress on the
    // logged-in link; the end code.
    int serve(SocketLink &link, std::uint64_t size);
    // Sends the file's bytes in chunks of at most chunk; 0 when all went, else
    // the end code (0 also when stopped).
    int sendFile(SocketLink &link, std::uint64_t size, std::uint64_t chunk);
    // Passes the device's progress on until its end.
    int follow(SocketLink &link);
    // One progress message of the device; its code once it ends the upgrade.
    int takeProgress(const devsim::Frame &frame);
    void report(int code, std::int64_t value = 0);

    Settings m_settings;
    std::FILE *m_file = nullptr; // the worker's once started
};
