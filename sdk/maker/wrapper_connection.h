#pragma once

// One device of the maker (vendor type 0): its login to the network library,
// the login's status reports, the device information read after login and the
// instances running on it.
//
// Locking: `lock` (the connection lock) guards the instance set and the whole
// of a logout. `stateLock` guards what the library's callbacks read and write
// (callbacks, connected flag, handle, records, status state); the status
// handling holds it while it reports, so a logout that has cleared the
// connected flag under it knows no report is running or will run. Logout never
// holds `stateLock` across KTNetConnectionStop, which waits for the callbacks.

#include "params/paramconnection.h"
#include "sdk/maker/channel_status.h"
#include "sdk/maker/record_file_store.h"
#include "sdk/wrapper_api.h"

#include <ktnet/ktnet_records.h>

#include <QJsonObject>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class base_instance;
class CParamRemoteTest;

// Status text of a network library status code; empty when none is reported.
const char *connectionStatusText(int32_t status);

// Codes of the "p2p type" and "oem type" texts of the login request.
uint32_t p2pTypeCode(const std::string &text);
uint8_t oemTypeCode(const std::string &text);

// Device class: bits 8 to 11 of the upper half of the device type.
int32_t deviceClassOf(const DeviceInfoRecord &info);

class wrapper_connection : public ParamConnection
{
public:
    wrapper_connection();
    ~wrapper_connection();

    wrapper_connection(const wrapper_connection &) = delete;
    wrapper_connection &operator=(const wrapper_connection &) = delete;

    int32_t login(const LoginCallRecord &call);
    int32_t logoutClearInstances();
    void onConnectionStatus(int32_t status, const char *deviceInfoText, const char *channelInfoText,
                            const ConnectionStatusRecord *record);
    void onAlarmMessage(uint16_t code, const uint8_t *data, uint32_t length);

    // Copies of the records and the last status report, taken under stateLock.
    void snapshot(DeviceInfoRecord *info, QJsonObject *lastStatus);
    KTNetHandle currentHandle();
    bool isConnected();

    // Login copies, emptied at logout.
    std::string passwordCopy;
    std::string addressCopy;
    int32_t mediaPortCopy = 0;

    KTNetHandle loginHandle = 0;
    std::string logName;
    std::string address;
    std::string password;
    int32_t mediaPort = 0;
    bool disableAutoSendMsg = false;

    DeviceInfoRecord deviceInfo;
    HttpDeviceInfoRecord httpDeviceInfo;

    // Device-message state (sdk/device_messages.h, sdk/channel_status.h):
    // per-channel status entries of message 611 (312 bytes each), the last
    // all-status record (610), the last custom report (286) and the
    // per-channel online and alarm-state tables.
    std::vector<uint8_t> channelStatusEntries;
    std::array<uint8_t, 2220> allStatusRecord;
    std::array<uint8_t, 768> customReportRecord;
    channel_status channelStatus;

    bool connected = false;
    WrapperStatusCallback statusCallback = nullptr;
    WrapperMessageCallback messageCallback = nullptr;
    WrapperRawAlarmCallback rawAlarmCallback = nullptr;
    void *user = nullptr;
    uint32_t loginMode = 0;

    // Talk and ability state of the HTTP login: eight bytes per channel and
    // the device's talk and feature bytes.
    std::array<std::array<uint8_t, 8>, 256> channelAbilities;
    std::array<uint8_t, 5> deviceAbilities;

    QJsonObject lastStatusReport;
    std::string connectionModeText;
    uint16_t vid = 0;
    uint16_t pid = 0;
    uint16_t gid = 0;

    std::recursive_mutex lock;
    std::set<base_instance *> instances;

    std::recursive_mutex stateLock;

    // record file store: the files day searches found, per channel, under
    // their indexes; emptied by logout, freed with the connection. Its slots
    // keep the address and media port of the login they were made on.
    record_file_store recordFiles{[this](std::string *nameText, int32_t *port) {
        const std::lock_guard<std::recursive_mutex> guard(stateLock);
        *nameText = addressCopy;
        *port = mediaPortCopy;
    }};

    // Parameter pages: what they read of the connection, under stateLock,
    // and the receivers of wrapperNotifyJson. The page-reply receiver has no
    // setter: the pages' reports reach no caller.
    KTNetHandle paramLoginHandle() override;
    uint64_t dev_type() override;
    uint8_t AlarmOutNum() override;
    uint32_t PageControl() override;
    uint8_t VideoFormat() override;
    uint8_t UiType() override;
    uint8_t AnalogChNum() override;
    uint32_t UserKey() override;
    bool matchesLoginPassword(const std::string &text) override;
    void notifyJson(int32_t code, int32_t kind, const Json::Value &value) override;
    WrapperRemoteTestCallback remoteTestCallback = nullptr;
    void *remoteTestUser = nullptr;
    WrapperRemoteTestCallback pageReplyCallback = nullptr;
    void *pageReplyUser = nullptr;

    // Remote tests of this connection; the callback and user above (set
    // under stateLock) receive their results. Lives as long as the connection.
    std::unique_ptr<CParamRemoteTest> remoteTest;

private:
    void clearLoginTables();
    void readHttpDeviceInfo();
    void readDeviceInfoAfterLogin(bool direct);
    void reportChannelsOnline();
    void sendStartupCommand(uint32_t command);
};
