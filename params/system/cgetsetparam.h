#pragma once

#include "params/connectionstate.h"
#include "params/cparambase.h"

#include <ktnet/ktnet_records.h>

#include <cstdint>
#include <memory>
#include <string>

// Export of a device's whole parameter set to a file on the PC, and import of
// such a file into a device (message 161121). Export: get type 900 with
// {"filePath": folder, "fileName": plain file name, "ipcParamPage" when
// empty} answers "suc" or "err"; the file holds the device's payload as
// delivered. Import: set type 2000 with {"filePath": file, "fileName": name
// kept in the block} answers 1 or 0; without file path or name it sends the
// block of this connection's last export or import, and fails without one.
// The block is opaque here: it goes to the file and to the device unread.
class CGetSetParam : public CParamBase
{
public:
    CGetSetParam();
    ~CGetSetParam() override;

    std::string queryWithArg(std::string arg) override;
    int setParam(std::string json) override;

    std::string exportBackup(const std::string &request);
    int importBackup(const std::string &request);

    // The library's BackupDataCallback: `user` is a Delivery.
    static void storeBackupBlock(const void *data, uint32_t length, void *user);
    // A name that stays in the chosen folder: not empty, no "/" and no NUL,
    // not "." nor "..".
    static bool isPlainFileName(const std::string &name);
    // How many payload bytes of a delivered block go to the file: its
    // payload length, but never past what was delivered, and never negative.
    static uint32_t payloadToWrite(const ParamBackupBlock &block, uint64_t delivered);

    // Where the callback of one export puts the block.
    struct Delivery
    {
        ParamBackupBlock *block = nullptr;
        uint64_t length = 0;
    };

private:
    struct State
    {
        // The block of the connection's last export or import.
        std::shared_ptr<ParamBackupBlock> block;
    };
    ConnectionState<State> m_state{this};
};
