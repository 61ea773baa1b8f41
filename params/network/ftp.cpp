#include "params/network/ftp.h"

#include "params/alarmrecordwriter.h"
#include "params/paramjson.h"

#include <memory>

FTP::FTP() = default;

FTP::~FTP() = default;

std::string FTP::getParam(bool useDefault)
{
    if (!connection)
        return errText;
    State &state = m_state.of(connection);
    // Two 4 KiB texts: the record is read on the heap, not on the caller's stack.
    const auto read = std::make_unique<State>();
    const QueryResult result = queryRecords(paramId, useDefault, &read->device, &read->channel);
    if (result != QueryDone) {
        state.valid = false;
        return failureText(result);
    }
    // When the device delivers several channel records, the last one stays.
    if (read->channel.size() > 1)
        read->channel.erase(read->channel.begin(), read->channel.end() - 1);
    read->valid = true;
    state = *read;
    return reply(recordToJson(state.device, state.channel.empty() ? nullptr : &state.channel.front()));
}

int FTP::setParam(std::string json)
{
    Json::Value object;
    if (!parseSetText(json, &object) || !object.isObject())
        return 0;
    State *held = connection ? m_state.find(connection) : nullptr;
    if (!held || !held->valid)
        return 0;
    const auto state = std::make_unique<State>(*held);
    if (!writeRecord(object, &state->device, state->channel.empty() ? nullptr : &state->channel.front()))
        return 0;
    *held = *state;
    if (held->channel.empty())
        return setDeviceRecord(paramId, &held->device);
    return setDeviceAndChannelRecords(paramId, &held->device, &held->channel);
}

Json::Value FTP::recordToJson(const FtpDeviceRecord &device, const FtpChannelRecord *channel)
{
    using paramjson::fieldText;
    Json::Value out(Json::objectValue);
    out["FtpIpAddr"] = fieldText(device.FtpIpAddr, sizeof device.FtpIpAddr);
    out["FtpLoginName"] = fieldText(device.FtpLoginName, sizeof device.FtpLoginName);
    out["FtpLoginPwd"] = fieldText(device.FtpLoginPwd, sizeof device.FtpLoginPwd);
    out["FtpPort"] = Json::UInt(device.FtpPort);
    out["UseFtp"] = int(device.UseFtp);
    out["VideoSwitch"] = int(device.VideoSwitch);
    out["useFtpIpAddr2"] = int(device.useFtpIpAddr2);
    out["SendFileSize"] = Json::UInt(device.SendFileSize);
    out["FilePath"] = fieldText(device.FilePath, sizeof device.FilePath);
    out["FtpServer2"] = fieldText(device.FtpServer2, sizeof device.FtpServer2);
    out["FtpIpAddr2"] = fieldText(device.FtpIpAddr2, sizeof device.FtpIpAddr2);
    out["CertPem"] = fieldText(device.CertPem, sizeof device.CertPem);
    out["CertPwd"] = fieldText(device.CertPwd, sizeof device.CertPwd);
    out["PrivateKey"] = fieldText(device.PrivateKey, sizeof device.PrivateKey);
    out["PrivateKeyPwd"] = fieldText(device.PrivateKeyPwd, sizeof device.PrivateKeyPwd);
    out["EncMode"] = int(device.EncMode);
    out["PicResolution"] = int(device.PicResolution);
    out["PicQulity"] = int(device.PicQulity);
    out["VideoStreamType"] = int(device.VideoStreamType);
    out["EnNormalVideo"] = int(device.EnNormalVideo);
    out["MaxPackInterval"] = int(device.MaxPackInterval);
    Json::Value normal(Json::arrayValue);
    for (uint8_t on : device.NormalVideoSwitch)
        normal.append(int(on));
    out["NormalVideoSwitch"] = normal;
    out["VideoFormat"] = int(device.VideoFormat);
    out["FileMode"] = int(device.FileMode);
    out["FileName"] = fieldText(device.FileName, sizeof device.FileName);
    out["PhotoSize"] = int(device.PhotoSize);
    out["ReqTypeMask"] = channel ? int(channel->ReqTypeMask) : 0;
    return out;
}

bool FTP::writeRecord(const Json::Value &object, FtpDeviceRecord *device, FtpChannelRecord *channel)
{
    AlarmRecordWriter write(object);
    write.byte("UseFtp", &device->UseFtp);
    write.word("FtpPort", &device->FtpPort);
    write.word("SendFileSize", &device->SendFileSize);
    write.text("FtpLoginName", device->FtpLoginName, sizeof device->FtpLoginName);
    write.text("FtpLoginPwd", device->FtpLoginPwd, sizeof device->FtpLoginPwd);
    write.text("FtpIpAddr", device->FtpIpAddr, sizeof device->FtpIpAddr);
    write.text("FtpIpAddr2", device->FtpIpAddr2, sizeof device->FtpIpAddr2);
    write.text("FilePath", device->FilePath, sizeof device->FilePath);
    uint8_t reqTypeMask = 0;
    write.byte("ReqTypeMask", &reqTypeMask);
    if (channel)
        channel->ReqTypeMask = reqTypeMask;
    write.byte("VideoSwitch", &device->VideoSwitch);
    write.text("FtpServer2", device->FtpServer2, sizeof device->FtpServer2);
    write.byte("EncMode", &device->EncMode);
    write.text("CertPem", device->CertPem, sizeof device->CertPem);
    write.text("CertPwd", device->CertPwd, sizeof device->CertPwd);
    write.text("PrivateKey", device->PrivateKey, sizeof device->PrivateKey);
    write.text("PrivateKeyPwd", device->PrivateKeyPwd, sizeof device->PrivateKeyPwd);
    write.byte("PicResolution", &device->PicResolution);
    write.byte("PicQulity", &device->PicQulity);
    write.byte("VideoStreamType", &device->VideoStreamType);
    write.byte("EnNormalVideo", &device->EnNormalVideo);
    write.byte("MaxPackInterval", &device->MaxPackInterval);
    write.byte("VideoFormat", &device->VideoFormat);
    write.optionalText("FileName", device->FileName, sizeof device->FileName);
    write.optionalByte("FileMode", &device->FileMode);
    write.optionalByte("PhotoSize", &device->PhotoSize);
    write.bytesBelow("NormalVideoSwitch", device->NormalVideoSwitch, 32);
    return write.ok();
}
