#include "sdk/maker/remote_test.h"

#include "sdk/maker/recordreader.h"
#include "sdk/maker/wrapper_connection.h"
#include "sdk/maker/wrapper_notify.h"
#include "sdk/wrapper_json.h"

#include <ktnet/ktnet.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Kind of the connection's JSON notification that carries remote test results.
constexpr int32_t kRemoteTestKind = 7;

constexpr uint32_t kEmailRecordSize = 308;          // 36-byte texts
constexpr uint32_t kWideEmailRecordSize = 1044;     // 128-byte texts
constexpr uint32_t kAlgorithmQuerySize = 16;
constexpr uint32_t kRemoteAlgorithmRecordSize = 261152;
constexpr uint32_t kAlgorithmParamWidth = 261120;
constexpr uint32_t kRemoteWirelessItemSize = 236;
// A reply item of the PIR flags carries its flag at this offset.
constexpr uint32_t kPirFlagOffset = 280;

// Writing a parameter record ---------------------------------------------

class RemoteTestRecordWriter
{
public:
    RemoteTestRecordWriter(std::vector<uint8_t> &record, const Json::Value &json) : m_record(record), m_json(json) {}

    void number(uint32_t at, uint32_t width, int64_t value)
    {
        for (uint32_t i = 0; i < width && at + i < m_record.size(); ++i)
            m_record[at + i] = uint8_t((uint64_t(value) >> (8 * i)) & 0xff);
    }
    // Up to width bytes of the text; a text that fills the field has no NUL.
    void text(uint32_t at, uint32_t width, const std::string &value)
    {
        for (uint32_t i = 0; i < width && i < value.size() && at + i < m_record.size(); ++i)
            m_record[at + i] = uint8_t(value[i]);
    }
    // Always written: a missing key (or one of the wrong kind) is 0 or "".
    void numberKey(uint32_t at, uint32_t width, const char *key)
    {
        number(at, width, wrapperjson::intMember(m_json, key));
    }
    void textKey(uint32_t at, uint32_t width, const char *key)
    {
        text(at, width, wrapperjson::stringMember(m_json, key));
    }
    // Written only when the request has the key, of its kind.
    void numberIfPresent(uint32_t at, uint32_t width, const char *key)
    {
        if (wrapperjson::hasIntMember(m_json, key))
            numberKey(at, width, key);
    }
    void textIfPresent(uint32_t at, uint32_t width, const char *key)
    {
        if (wrapperjson::member(m_json, key).isString())
            textKey(at, width, key);
    }

private:
    std::vector<uint8_t> &m_record;
    const Json::Value &m_json;
};

// The integer part of a JSON number, clamped to int32; 0 for anything else.
int32_t remoteTestIntegerPart(const Json::Value &value)
{
    if (!value.isNumeric() || value.isBool())
        return 0;
    const double number = std::trunc(value.asDouble());
    if (std::isnan(number))
        return 0;
    if (number >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (number <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int32_t(number);
}

// The leading decimal digits of a text; 0 when there are none.
int64_t remoteTestLeadingNumber(const std::string &text)
{
    int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
        if (value > 0xffffffffll)
            break;
    }
    return value;
}

void emailRecord(std::vector<uint8_t> &record, const Json::Value &json, uint32_t width)
{
    record.assign(width == 36 ? kEmailRecordSize : kWideEmailRecordSize, 0);
    RemoteTestRecordWriter w(record, json);
    w.numberIfPresent(0, 2, "SSLSwitch");
    w.numberIfPresent(2, 2, "Port");
    w.textIfPresent(4, width, "SMTP");
    w.textIfPresent(4 + width, width, "SendEmail");
    w.textIfPresent(4 + 2 * width, width, "RecvEmail");
    w.textIfPresent(4 + 3 * width, width, "SendEmailPW");
    w.numberIfPresent(4 + 4 * width, 1, "TestType");
    w.numberIfPresent(5 + 4 * width, 1, "StopTest");
    // The three receivers; the first is "RecvEmail" again.
    w.textIfPresent(20 + 4 * width, width, "RecvEmail");
    w.textIfPresent(20 + 5 * width, width, "RecvEmail_1");
    w.textIfPresent(20 + 6 * width, width, "RecvEmail_2");
    w.textIfPresent(20 + 7 * width, width, "username");
}

void ddnsRecord(std::vector<uint8_t> &record, const Json::Value &json)
{
    record.assign(252, 0);
    RemoteTestRecordWriter w(record, json);
    w.numberKey(0, 1, "ServerAddr");
    w.textKey(1, 36, "HostName");
    w.textKey(37, 36, "UserName");
    w.textKey(73, 36, "UserPW");
    w.numberKey(110, 1, "s8C112UseLoginFlag");
    w.numberKey(111, 1, "s8UseDDNS");
    w.numberIfPresent(112, 1, "s8IpType");
    w.textIfPresent(124, 128, "s8UserUrl");
}

void maintenanceRecord(std::vector<uint8_t> &record, const Json::Value &json)
{
    record.assign(144, 0);
    RemoteTestRecordWriter w(record, json);
    w.number(0, 4, 144);
    const int64_t mode = wrapperjson::intMember(json, "mode");
    w.number(4, 1, mode);
    switch (mode) {
    case 0:
        w.textKey(8, 128, "caption");
        w.numberKey(136, 1, "RepaireType");
        w.numberKey(137, 1, "ErrorType");
        break;
    case 1:
        w.textKey(8, 128, "caption");
        w.numberKey(136, 1, "EquipMaintain");
        w.numberKey(137, 1, "MaintainRes");
        break;
    case 2:
        w.numberKey(8, 4, "ChannelMask");
        w.numberKey(12, 1, "type");
        break;
    default:
        break;
    }
}

void reportQueryRecord(std::vector<uint8_t> &record, const Json::Value &json)
{
    record.assign(24, 0);
    RemoteTestRecordWriter w(record, json);
    // "startTime": year-month-day, each part read by its leading digits.
    const std::string start = wrapperjson::stringMember(json, "startTime");
    const std::size_t first = start.find('-');
    const std::size_t second = first == std::string::npos ? std::string::npos : start.find('-', first + 1);
    const std::string year = start.substr(0, first);
    const std::string month = first == std::string::npos ? std::string() : start.substr(first + 1, second - first - 1);
    const std::string day = second == std::string::npos ? std::string() : start.substr(second + 1);
    w.number(0, 2, remoteTestLeadingNumber(year));
    w.number(2, 1, remoteTestLeadingNumber(month));
    w.number(3, 1, remoteTestLeadingNumber(day));
    w.numberKey(16, 1, "alarmType");
    w.numberKey(17, 1, "reportType");
    w.numberKey(18, 1, "censusType");
    w.numberKey(20, 4, "channel");
}

// False for a "subType" the device does not know.
bool algorithmRecord(std::vector<uint8_t> &record, const Json::Value &json)
{
    const int64_t subType = wrapperjson::intMember(json, "subType");
    if (subType != 0 && subType != 1)
        return false;
    record.assign(subType == 0 ? kAlgorithmQuerySize : kRemoteAlgorithmRecordSize, 0);
    RemoteTestRecordWriter w(record, json);
    const int64_t type = wrapperjson::intMember(json, "type");
    w.number(8, 4, type);
    if (subType == 0)
        return true;
    w.number(12, 1, 1);
    switch (type) {
    case 0:
        w.textKey(16, 8, "CtrlAlgName");
        w.numberKey(24, 1, "CtrlAlgEnable");
        break;
    case 1: {
        const Json::Value &modes = wrapperjson::member(json, "modeParam");
        for (uint32_t i = 0; i < 4; ++i) {
            const Json::Value &mode = modes.isArray() && i < modes.size() ? modes[i] : Json::Value::nullSingleton();
            const uint32_t entry = 16 + 520 * i;
            w.number(entry + 4, 4, wrapperjson::intMember(mode, "type"));
            w.text(entry + 8, 512, wrapperjson::stringMember(mode, "param"));
        }
        break;
    }
    case 3: {
        const std::string param = wrapperjson::stringMember(json, "algParam");
        const std::size_t copied = param.size() < kAlgorithmParamWidth ? param.size() : kAlgorithmParamWidth;
        w.number(16, 4, int64_t(copied));
        w.textKey(24, 8, "paramAlgName");
        w.text(32, kAlgorithmParamWidth, param);
        break;
    }
    default:
        break;
    }
    return true;
}

// Reading a reply ------------------------------------------------------------

// Bytes of the reply a type reads; 0: the whole reply.
uint32_t remoteTestReplySize(int32_t testType)
{
    switch (testType) {
    case 309: return 16;
    case 321: return 504;
    case 336: return 40;
    case 337: return 512;
    case 365: case 367: case 438: return 72;
    case 366: return 0;
    case 403: return 40;
    case 420: case 723: return 0;
    case 422: case 425: return 24;
    case 436: return kRemoteAlgorithmRecordSize;
    case 626: return 264;
    case 710: return 296;
    default: return 504;
    }
}

Json::Value algorithmJson(const RecordReader &r)
{
    Json::Value json(Json::objectValue);
    const uint32_t subType = uint32_t(r.unsignedAt(12, 1));
    const int32_t type = int32_t(uint32_t(r.unsignedAt(8, 4)));
    json["subType"] = Json::UInt(subType);
    json["type"] = type;
    if (subType != 0)
        return json;
    switch (type) {
    case 0:
        json["CtrlAlgName"] = r.text(16);
        json["CtrlAlgEnable"] = r.byte(24);
        break;
    case 1: {
        Json::Value modes(Json::arrayValue);
        for (std::size_t i = 0; i < 4; ++i) {
            Json::Value mode(Json::objectValue);
            mode["type"] = r.uint32(20 + 520 * i);
            mode["isSet"] = r.uint32(16 + 520 * i);
            mode["param"] = r.text(24 + 520 * i);
            modes.append(mode);
        }
        json["modeParam"] = modes;
        break;
    }
    case 2: {
        json["alg_num"] = r.int32(16);
        Json::Value status(Json::arrayValue);
        for (std::size_t i = 0; i < 8; ++i) {
            Json::Value entry(Json::objectValue);
            entry["alg_list"] = r.text(24 + 8 * i);
            entry["alg_status"] = r.int32(88 + 4 * i);
            status.append(entry);
        }
        json["statusParam"] = status;
        break;
    }
    case 3:
        json["paramAlgName"] = r.text(24);
        json["algParam"] = r.text(32);
        break;
    default:
        break;
    }
    return json;
}

Json::Value wirelessJson(const uint8_t *reply, uint32_t length)
{
    Json::Value json(Json::objectValue);
    const uint32_t count = length / kRemoteWirelessItemSize;
    json["COUNT"] = Json::UInt(count);
    if (count == 0)
        return json;
    const RecordReader r(reply, length);
    Json::Value items(Json::arrayValue);
    for (uint32_t i = 0; i < count; ++i) {
        const std::size_t item = std::size_t(i) * kRemoteWirelessItemSize;
        Json::Value entry(Json::objectValue);
        entry["ssid"] = r.text(item);
        entry["mac"] = r.text(item + 36);
        entry["security"] = r.text(item + 68);
        entry["rssi"] = r.int32(item + 196);
        entry["pskValue"] = r.text(item + 200);
        items.append(entry);
    }
    json["DATA"] = items;
    return json;
}

// The PIR flags: items as long as the first int32 says, one after another.
// An item size that could not hold the flag, or an item that would run past
// the reply, ends the walk.
Json::Value pirFlagsJson(const uint8_t *reply, uint32_t length)
{
    Json::Value flags(Json::arrayValue);
    const RecordReader r(reply, length);
    const int64_t itemSize = int32_t(uint32_t(r.unsignedAt(0, 4)));
    if (itemSize > int64_t(kPirFlagOffset)) {
        for (int64_t at = 0; at + itemSize <= int64_t(length); at += itemSize)
            flags.append(r.byte(std::size_t(at + kPirFlagOffset)));
    }
    Json::Value json(Json::objectValue);
    json["PirFlag"] = flags;
    return json;
}

} // namespace

CParamRemoteTest::CParamRemoteTest(wrapper_connection *owner)
    : m_owner(owner)
{
}

CParamRemoteTest::~CParamRemoteTest() = default;

CParamRemoteTest::Request CParamRemoteTest::buildRequest(int32_t testType, const Json::Value &json)
{
    Request request;
    std::vector<uint8_t> &param = request.param;
    uint32_t timeoutMs = 10000;
    RemoteTestRecordWriter w(param, json);
    switch (testType) {
    case 301: case 413:
        emailRecord(param, json, 36);
        timeoutMs = 60000;
        request.call = StartEx;
        break;
    case 412:
        emailRecord(param, json, 36);
        timeoutMs = 60000;
        request.call = StopEx;
        break;
    case 427:
        emailRecord(param, json, 128);
        timeoutMs = 60000;
        request.call = StartEx;
        break;
    case 302:
        ddnsRecord(param, json);
        timeoutMs = 12000;
        break;
    case 303:
        timeoutMs = 0;
        break;
    case 309:
        param.assign(20, 0);
        w.numberKey(0, 4, "HddBitmap");
        w.numberKey(4, 4, "ChBitmap");
        break;
    case 312: case 333: case 367: case 438:
        break;
    case 321:
        if (wrapperjson::member(json, "RetMsgInfo").isString()) {
            param.assign(504, 0);
            w.textKey(4, 500, "RetMsgInfo");
        }
        timeoutMs = 30000;
        break;
    case 323:
        param.assign(128, 0);
        w.textKey(0, 36, "FtpIpAddr");
        w.numberKey(36, 4, "FtpPort");
        w.textKey(40, 36, "FtpLoginName");
        w.textKey(76, 36, "FtpLoginPwd");
        timeoutMs = 60000;
        break;
    case 327:
        timeoutMs = 6000;
        break;
    case 329: case 330: {
        param.assign(48, 0);
        w.number(0, 4, 48);
        w.numberKey(4, 4, "ChannelMask");
        const Json::Value &extra = wrapperjson::member(json, "ChannelMask_EX");
        if (extra.isArray()) {
            for (Json::ArrayIndex i = 0; i < 8 && i < extra.size(); ++i)
                w.number(16 + 4 * i, 4, remoteTestIntegerPart(extra[i]));
        }
        break;
    }
    case 334:
        maintenanceRecord(param, json);
        timeoutMs = 6000;
        break;
    case 336:
        param.assign(32, 0);
        break;
    case 337:
        param.assign(32, 0);
        w.numberKey(0, 1, "ReqType");
        w.numberKey(1, 1, "ReqSubType");
        break;
    case 365:
        param.assign(72, 0);
        w.textKey(8, 32, "IP");
        break;
    case 366:
        timeoutMs = 30000;
        break;
    case 403: case 420: case 425:
        timeoutMs = 60000;
        break;
    case 421:
        param.assign(236, 0);
        w.textKey(0, 36, "ssid");
        w.textKey(200, 36, "pskValue");
        timeoutMs = 60000;
        break;
    case 422:
        param.assign(24, 0);
        w.number(0, 4, 24);
        w.numberKey(4, 4, "channel");
        timeoutMs = 60000;
        break;
    case 436:
        if (!algorithmRecord(param, json))
            return Request();
        timeoutMs = 12000;
        break;
    case 626:
        timeoutMs = 12000;
        break;
    case 710:
        reportQueryRecord(param, json);
        break;
    case 723:
        param.assign(36, 0xff);
        w.number(0, 4, 36);
        break;
    default:
        // Unknown to the device: an empty request without a result.
        return Request();
    }
    request.record.TestType = uint16_t(testType);
    request.record.ParamSize = uint32_t(param.size());
    request.record.ResultCallback = &CParamRemoteTest::onResult;
    request.record.TimeoutMs = timeoutMs;
    return request;
}

int32_t CParamRemoteTest::run(int32_t testType, const Json::Value &json)
{
    if (!m_owner)
        return -1;
    Request request = buildRequest(testType, json);
    if (request.record.ResultCallback)
        request.record.User = this;
    if (!request.param.empty())
        request.record.Param = request.param.data();
    const KTNetHandle login = m_owner->currentHandle();
    switch (request.call) {
    case StartEx: {
        const int32_t id = KTNetRemoteTestEx(login, &request.record);
        // A refused start keeps the id of the test that may still run.
        if (id > 0)
            m_testId = id;
        return id;
    }
    case StopEx:
        return KTNetRemoteTestStopEx(login, &request.record, m_testId);
    case Plain:
        break;
    }
    return KTNetRemoteTest(login, &request.record);
}

Json::Value CParamRemoteTest::replyJson(int32_t testType, const uint8_t *reply, uint32_t length)
{
    if (!reply)
        return Json::Value();
    if (testType == 420)
        return wirelessJson(reply, length);
    if (testType == 723)
        return pirFlagsJson(reply, length);
    // The type's reply size, zero-filled past what came, cut beyond it.
    const uint32_t size = remoteTestReplySize(testType);
    std::vector<uint8_t> buffer(size, 0);
    if (size > 0)
        std::memcpy(buffer.data(), reply, length < size ? length : size);
    const RecordReader r(buffer.data(), buffer.size());
    Json::Value json(Json::objectValue);
    switch (testType) {
    case 309:
        json["State"] = r.byte(2);
        json["Process"] = r.byte(1);
        json["HddNO"] = r.byte(0);
        break;
    case 321:
        json["ErrCode"] = r.signedByte(1);
        json["InfoFlag"] = r.signedByte(0);
        json["RetMsg"] = r.text(4);
        break;
    case 336: {
        json["SplitMode"] = r.byte(4);
        json["PreviewMode"] = r.byte(5);
        Json::Value channels(Json::arrayValue);
        for (std::size_t i = 8; i < 40; ++i)
            channels.append(r.byte(i));
        json["ChnList"] = channels;
        break;
    }
    case 337:
        json["MainType"] = r.byte(0);
        json["SubType"] = r.byte(1);
        json["RetValue"] = r.int32(4);
        break;
    case 365:
        json["ipValid"] = r.uint32(4);
        break;
    case 366:
        break;
    case 367:
        json["RetVal"] = r.int32(4);
        break;
    case 403:
        json["ErrCode"] = r.int32(36);
        json["RetMsg"] = r.text(0);
        break;
    case 422:
        json["ErrorCode"] = r.int32(4);
        break;
    case 425:
        json["TotalBandWidth"] = r.uint64(8);
        json["UsedBandWidth"] = r.uint64(16);
        break;
    case 436:
        return algorithmJson(r);
    case 438:
        json["RetVal"] = r.uint32(4);
        break;
    case 626:
        json["status"] = r.int32(4);
        break;
    case 710: {
        Json::Value report(Json::arrayValue);
        Json::Value reportExt(Json::arrayValue);
        for (std::size_t i = 0; i < 32; ++i) {
            Json::Value item(Json::objectValue);
            item["item"] = r.int32(8 + 4 * i);
            report.append(item);
            Json::Value ext(Json::objectValue);
            ext["item"] = r.int32(136 + 4 * i);
            reportExt.append(ext);
        }
        json["report"] = report;
        json["reportExt"] = reportExt;
        json["alarmType"] = r.byte(0);
        json["channel"] = r.uint32(4);
        json["version"] = r.byte(1);
        json["filename"] = true;
        break;
    }
    default:
        json["RetVal"] = r.int32(0);
        json["RetMsg"] = r.text(4);
        break;
    }
    return json;
}

int32_t CParamRemoteTest::onResult(int32_t testType, const uint8_t *reply, uint32_t length, void *user)
{
    auto *test = static_cast<CParamRemoteTest *>(user);
    if (!test || !reply)
        return 0;
    if (length == 0 && testType != 333 && testType != 420 && testType != 425)
        return 0;
    const Json::Value json = replyJson(testType, reply, length);
    if (!test->m_owner)
        return 0;
    wrapperNotifyJson(test->m_owner, testType, kRemoteTestKind, json);
    return 1;
}
