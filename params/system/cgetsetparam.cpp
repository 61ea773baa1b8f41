#include "params/system/cgetsetparam.h"

#include "params/localfile.h"
#include "params/localmultibyte.h"
#include "params/paramjson.h"

#include <ktnet/ktnet.h>

#include <QFileInfo>
#include <QSaveFile>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

constexpr uint32_t kBlockHeader = offsetof(ParamBackupBlock, payload);

// "filePath" and "fileName" of a request object; false for another kind.
bool backupRequestTexts(const std::string &text, std::string *path, std::string *name)
{
    Json::Value request;
    if (!paramjson::parse(text, &request) || !request.isObject())
        return false;
    const Json::Value &pathValue = paramjson::member(request, "filePath");
    const Json::Value &nameValue = paramjson::member(request, "fileName");
    if ((!pathValue.isNull() && !pathValue.isString()) || (!nameValue.isNull() && !nameValue.isString()))
        return false;
    *path = utf8ToLocalMultiByte(pathValue.isString() ? pathValue.asString() : std::string());
    *name = utf8ToLocalMultiByte(nameValue.isString() ? nameValue.asString() : std::string());
    return true;
}

} // namespace

CGetSetParam::CGetSetParam() = default;

CGetSetParam::~CGetSetParam() = default;

std::string CGetSetParam::queryWithArg(std::string arg)
{
    return exportBackup(arg);
}

int CGetSetParam::setParam(std::string json)
{
    return importBackup(json);
}

bool CGetSetParam::isPlainFileName(const std::string &name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos
        && name.find('\0') == std::string::npos;
}

uint32_t CGetSetParam::payloadToWrite(const ParamBackupBlock &block, uint64_t delivered)
{
    if (delivered <= kBlockHeader || block.payloadLength <= 0)
        return 0;
    const uint64_t room = std::min<uint64_t>(delivered - kBlockHeader, uint64_t(ParamBackupBlock::maxPayload));
    return uint32_t(std::min<uint64_t>(uint64_t(block.payloadLength), room));
}

void CGetSetParam::storeBackupBlock(const void *data, uint32_t length, void *user)
{
    auto *delivery = static_cast<Delivery *>(user);
    if (!delivery || !delivery->block || !data || length < 1 || length > sizeof(ParamBackupBlock))
        return;
    std::memset(delivery->block, 0, sizeof(ParamBackupBlock));
    std::memcpy(delivery->block, data, length);
    delivery->length = length;
}

std::string CGetSetParam::exportBackup(const std::string &request)
{
    std::string folder, name;
    if (!connection || !backupRequestTexts(request, &folder, &name) || folder.empty())
        return errText;
    if (name.empty())
        name = "ipcParamPage";
    // Only a plain name: "../x" would write outside the chosen folder.
    if (!isPlainFileName(name) || !QFileInfo(QString::fromStdString(folder)).isDir())
        return errText;
    const auto block = std::make_shared<ParamBackupBlock>();
    Delivery delivery{block.get(), 0};
    const BackupExportRequest exportRequest{&delivery, &CGetSetParam::storeBackupBlock};
    if (KTNetExportBackupNew(loginHandle(), &exportRequest) == 0)
        return errText;
    const uint32_t length = payloadToWrite(*block, delivery.length);
    // Written whole or not at all: a file that cannot be created leaves nothing.
    QSaveFile file(QString::fromStdString(folder + "/" + name));
    if (!file.open(QIODevice::WriteOnly)
        || file.write(reinterpret_cast<const char *>(block->payload), qint64(length)) != qint64(length)
        || !file.commit())
        return errText;
    m_state.of(connection).block = block;
    return "suc";
}

int CGetSetParam::importBackup(const std::string &request)
{
    std::string path, name;
    if (!connection || !backupRequestTexts(request, &path, &name))
        return 0;
    State &state = m_state.of(connection);
    if (!path.empty() && !name.empty()) {
        LocalFile file(path);
        if (!file.isOpen() || file.length() > uint64_t(ParamBackupBlock::maxPayload))
            return 0;
        const auto block = std::make_shared<ParamBackupBlock>();
        // A name of 32 bytes or more is cut to 31 and its NUL.
        std::memcpy(block->fileName, name.data(), std::min(name.size(), sizeof block->fileName - 1));
        block->payloadLength = int32_t(file.readAll(block->payload, sizeof block->payload));
        block->blockSize = uint32_t(block->payloadLength) + kBlockHeader;
        state.block = block;
    }
    if (!state.block)
        return 0;
    return KTNetRemoteParamImportNew(loginHandle(), state.block.get()) != 0 ? 1 : 0;
}
