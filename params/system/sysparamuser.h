#pragma once

#include "params/cparambase.h"

#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// One account of the device (parameter 505), exactly as KTNet64 exchanges it:
// little-endian, natural alignment, led by its own size.
struct UserRecord
{
    uint32_t StructSize;
    uint8_t reserved4[4];
    char Password[8];
    char Password2[8];
    char UserName[10];
    uint8_t HaveSwitch;
    uint8_t HaveUser;
    uint8_t UserStatus;
    uint8_t PageBit;
    uint8_t reserved38[2];
    uint32_t UserSetRight;
    uint32_t PreviewChannel;
    uint32_t PlayBackChannel;
    uint32_t BackupChannel;
    uint32_t PtzControlChannel;
    uint8_t UserPreview;
    uint8_t UserPlayBack;
    uint8_t UserBackup;
    uint8_t UserPtzControl;
    uint8_t RightFlags;             // bit 4: "UserRtsp"
    uint8_t OnivfRight;
    uint8_t reserved66[14];
    char c32Password[32];
    char UserName2[32];
    uint32_t PreviewChannel_EX[8];
    uint32_t PlayBackChannel_EX[8];
    uint32_t BackupChannel_EX[8];
    uint32_t PtzControlChannel_EX[8];
};
static_assert(sizeof(UserRecord) == 272, "UserRecord size");
static_assert(offsetof(UserRecord, Password) == 8, "UserRecord layout");
static_assert(offsetof(UserRecord, Password2) == 16, "UserRecord layout");
static_assert(offsetof(UserRecord, UserName) == 24, "UserRecord layout");
static_assert(offsetof(UserRecord, HaveSwitch) == 34, "UserRecord layout");
static_assert(offsetof(UserRecord, UserStatus) == 36, "UserRecord layout");
static_assert(offsetof(UserRecord, UserSetRight) == 40, "UserRecord layout");
static_assert(offsetof(UserRecord, PtzControlChannel) == 56, "UserRecord layout");
static_assert(offsetof(UserRecord, UserPreview) == 60, "UserRecord layout");
static_assert(offsetof(UserRecord, RightFlags) == 64, "UserRecord layout");
static_assert(offsetof(UserRecord, OnivfRight) == 65, "UserRecord layout");
static_assert(offsetof(UserRecord, c32Password) == 80, "UserRecord layout");
static_assert(offsetof(UserRecord, UserName2) == 112, "UserRecord layout");
static_assert(offsetof(UserRecord, PreviewChannel_EX) == 144, "UserRecord layout");
static_assert(offsetof(UserRecord, PtzControlChannel_EX) == 240, "UserRecord layout");

// The 48-byte common block of parameter 505; neither shown nor changed.
struct UserCommonRecord
{
    uint32_t StructSize;
    uint8_t reserved[44];
};
static_assert(sizeof(UserCommonRecord) == 48, "UserCommonRecord size");

// Parameter page of the device user accounts and rights (message 505): the
// account list as a JSON array (entry 0 the administrator) and back. The
// administrator's rights are never changed through it. A query with
// "nClient" 165 (type 900) shows every password as stars to that
// connection until its next query; its writes then leave the short
// passwords as the device holds them. A write may ask for two checks: no
// changed password equal to another account's ("needCheckPswSame", 21) and
// the operator's current password ("CheckCurPsw", 22). setParamEx changes
// the administrator's passwords alone.
class SysParamUSer : public CParamBase
{
public:
    // Results of a write besides 1, 2 and 0.
    static constexpr int samePassword = 21;
    static constexpr int wrongCurrentPassword = 22;
    // The client kind that sees the passwords masked.
    static constexpr int32_t maskingClient = 165;

    SysParamUSer();
    ~SysParamUSer() override;

    std::string queryWithArg(std::string arg) override;
    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;
    int setParamEx(std::string password) override;

    static Json::Value accountsToJson(const std::vector<UserRecord> &accounts, bool masking = false);
    // Writes the elements onto the held accounts of the same position;
    // elements beyond the held accounts are ignored. False, with the
    // accounts as they were, when a value has the wrong kind.
    static bool writeAccounts(const Json::Value &elements, std::vector<UserRecord> *accounts, bool masking = false);
    // The duplicate check of a write: true when a changed long password
    // equals another element's (changed) or another held account's.
    static bool hasSamePassword(const Json::Value &elements, const std::vector<UserRecord> &accounts);

private:
    static constexpr int32_t paramId = 505;

    struct Held
    {
        UserCommonRecord common{};
        std::vector<UserRecord> accounts;
        // The last "nClient" of this connection's queries; -1 before any.
        int32_t clientKind = -1;
    };
    // The list of the last read on each connection, which its next write starts from.
    ConnectionState<Held> m_held{this};
};
