#include "simconfig.h"

#include "aistore.h"

#include "devicelog.h"
#include "devicewebconfig.h"
#include "occupancy.h"

#include "recordings/motioncells.h"
#include "recordings/recordingcatalogue.h"

#include <mediaframe.h>
#include <paramwire.h>

#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTime>
#include <QVariant>

#include <algorithm>

namespace {

bool vendorFromJson(const QJsonValue &value, SimVendor &vendor)
{
    static const QMap<QString, SimVendor> vendors{
        {QStringLiteral("maker"), SimVendor::Maker},
        {QStringLiteral("hikvision"), SimVendor::Hikvision},
        {QStringLiteral("dahua"), SimVendor::Dahua},
        {QStringLiteral("onvif"), SimVendor::Onvif},
    };
    if (value.isUndefined()) {
        vendor = SimVendor::Maker;
        return true;
    }
    const auto found = vendors.constFind(value.toString());
    if (found == vendors.constEnd())
        return false;
    vendor = found.value();
    return true;
}

int deviceClassFromJson(const QJsonValue &value, bool &ok)
{
    ok = true;
    if (value.isDouble()) {
        const int cls = value.toInt(-1);
        ok = cls >= 0 && cls <= 15;
        return cls;
    }
    const QString text = value.toString().toLower();
    if (text == QLatin1String("nvr"))
        return 3;
    if (text == QLatin1String("ipc") || text == QLatin1String("camera"))
        return 4;
    if (text == QLatin1String("hvr") || text == QLatin1String("hybrid"))
        return 6;
    if (text == QLatin1String("dvr"))
        return 1;
    if (text == QLatin1String("switch"))
        return 7;
    ok = false;
    return 0;
}

bool paramRecordFromHex(const QJsonValue &value, QByteArray &record)
{
    const QString text = value.toString();
    if (!value.isString() || text.size() % 2 != 0 || text.size() / 2 > int(devsim::kMaxParamRecordSize))
        return false;
    for (const QChar c : text) {
        if (!c.isDigit() && !(c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')))
            return false;
    }
    record = QByteArray::fromHex(text.toLatin1());
    return true;
}

// "params": {"570": {"device": hex, "channels": [hex, ...]}, ...}
bool parseParamPages(const QJsonObject &object, SimDeviceConfig &device, QString &error)
{
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        bool isNumber = false;
        const int id = it.key().toInt(&isNumber, 10);
        const QJsonObject page = it.value().toObject();
        if (!isNumber || !it.value().isObject()) {
            error = QStringLiteral("\"params\": \"%1\" is not a parameter id with an object").arg(it.key());
            return false;
        }
        SimParamPageConfig records;
        const QJsonValue deviceRecord = page.value(QLatin1String("device"));
        if (!deviceRecord.isUndefined()) {
            records.hasDeviceRecord = true;
            if (!paramRecordFromHex(deviceRecord, records.deviceRecord)) {
                error = QStringLiteral("\"params\" %1: \"device\" is not a record in hex").arg(id);
                return false;
            }
        }
        const QJsonValue channels = page.value(QLatin1String("channels"));
        if (!channels.isUndefined()) {
            records.hasChannelRecords = true;
            const QJsonArray list = channels.toArray();
            if (!channels.isArray() || list.size() > int(devsim::kMaxParamRecords)) {
                error = QStringLiteral("\"params\" %1: \"channels\" is not a list of at most %2 records")
                            .arg(id)
                            .arg(devsim::kMaxParamRecords);
                return false;
            }
            for (const QJsonValue &hex : list) {
                QByteArray record;
                if (!paramRecordFromHex(hex, record)) {
                    error = QStringLiteral("\"params\" %1: a channel record is not in hex").arg(id);
                    return false;
                }
                records.channelRecords.append(record);
            }
        }
        device.params.insert(id, records);
    }
    return true;
}

int boundedInt(const QJsonObject &object, const char *key, int fallback, int low, int high, bool &ok)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined())
        return fallback;
    if (!value.isDouble() || value.toDouble() < low || value.toDouble() > high) {
        ok = false;
        return fallback;
    }
    return value.toInt();
}

bool parseOnvifConfig(const QJsonObject &object, SimDeviceConfig &device, QString &error)
{
    SimOnvifConfig &onvif = device.onvif;
    const QString auth = object.value(QLatin1String("auth")).toString(QStringLiteral("wsse"));
    if (auth != QLatin1String("wsse") && auth != QLatin1String("digest")) {
        error = QStringLiteral("\"onvif\": \"auth\" must be \"wsse\" or \"digest\"");
        return false;
    }
    onvif.httpDigest = auth == QLatin1String("digest");
    bool ok = true;
    onvif.rebootMs = boundedInt(object, "reboot_ms", onvif.rebootMs, 0, 600000, ok);
    onvif.rtspPort = boundedInt(object, "rtsp_port", onvif.rtspPort, 0, 65535, ok);
    onvif.discoveryPort = boundedInt(object, "discovery_port", onvif.discoveryPort, -1, 65535, ok);
    if (!ok) {
        error = QStringLiteral("\"onvif\": a number is out of range");
        return false;
    }
    onvif.manufacturer = object.value(QLatin1String("manufacturer")).toString(onvif.manufacturer);
    onvif.hardwareId = object.value(QLatin1String("hardware_id")).toString(device.model);
    const struct
    {
        const char *key;
        bool *flag;
    } flags[] = {{"osd", &onvif.osd}, {"firmware_upgrade", &onvif.firmwareUpgrade}};
    for (const auto &flag : flags) {
        const QJsonValue value = object.value(QLatin1String(flag.key));
        if (value.isUndefined())
            continue;
        if (!value.isBool()) {
            error = QStringLiteral("\"onvif\": \"%1\" must be true or false").arg(QLatin1String(flag.key));
            return false;
        }
        *flag.flag = value.toBool();
    }
    onvif.location = object.value(QLatin1String("location")).toString(onvif.location);
    return true;
}

// Longest channel name kept, in UTF-8 bytes (the channel records hold 127).
constexpr int kMaxChannelNameBytes = 127;
constexpr int kMaxUpgradeSteps = 64;
constexpr int kMaxDisks = 8;

bool parseUpgradeConfig(const QJsonObject &object, SimDeviceConfig &device, QString &error)
{
    SimUpgradeConfig &upgrade = device.upgrade;
    upgrade.oldVersion = object.value(QLatin1String("old_version")).toString(device.firmware);
    upgrade.newVersion = object.value(QLatin1String("new_version")).toString(upgrade.oldVersion);
    upgrade.model = object.value(QLatin1String("model")).toString(device.model);
    upgrade.message = object.value(QLatin1String("message")).toString();
    bool ok = true;
    upgrade.stepMs = boundedInt(object, "step_ms", upgrade.stepMs, 10, 60000, ok);
    upgrade.restart = object.value(QLatin1String("restart")).toBool(upgrade.restart);
    if (!ok) {
        error = QStringLiteral("\"upgrade\": \"step_ms\" must be 10 to 60000");
        return false;
    }
    const QJsonValue maxFileBytes = object.value(QLatin1String("max_file_bytes"));
    if (!maxFileBytes.isUndefined()) {
        const double bytes = maxFileBytes.toDouble(-1);
        if (bytes < 1 || bytes > 2147483648.0 || bytes != double(qint64(bytes))) {
            error = QStringLiteral("\"upgrade\": \"max_file_bytes\" must be 1 to 2147483648");
            return false;
        }
        upgrade.maxFileBytes = qint64(bytes);
    }
    const QJsonValue steps = object.value(QLatin1String("steps"));
    if (steps.isUndefined())
        return true;
    const QJsonArray list = steps.toArray();
    if (!steps.isArray() || list.isEmpty() || list.size() > kMaxUpgradeSteps) {
        error = QStringLiteral("\"upgrade\": \"steps\" must hold 1 to %1 steps").arg(kMaxUpgradeSteps);
        return false;
    }
    upgrade.steps.clear();
    for (const QJsonValue &value : list) {
        const QJsonArray pair = value.toArray();
        const double progress = pair.at(0).toDouble(-1);
        const double status = pair.at(1).toDouble(-1);
        if (pair.size() != 2 || progress < 0 || progress > 100 || status < 0 || status > 255
            || progress != int(progress) || status != int(status)) {
            error = QStringLiteral("\"upgrade\": a step is not [progress 0..100, status 0..255]");
            return false;
        }
        upgrade.steps.append(SimUpgradeConfig::Step{int(progress), int(status)});
    }
    return true;
}

bool parseMediaEncoding(const QJsonObject &object, MediaEncoding &encoding, QString &error)
{
    bool ok = true;
    encoding.codec = object.value(QLatin1String("codec")).toString(encoding.codec);
    encoding.width = boundedInt(object, "width", encoding.width, 16, 4096, ok);
    encoding.height = boundedInt(object, "height", encoding.height, 16, 2160, ok);
    encoding.bitRate = boundedInt(object, "bitrate", encoding.bitRate, 16000, 50000000, ok);
    if (!ok || encoding.width % 2 || encoding.height % 2) {
        error = QStringLiteral("sizes must be even, 16..4096 x 16..2160, \"bitrate\" 16000..50000000");
        return false;
    }
    if (encoding.codec != QLatin1String("h264") && encoding.codec != QLatin1String("h265")
        && encoding.codec != QLatin1String("jpeg")) {
        error = QStringLiteral("\"codec\" must be h264, h265 or jpeg");
        return false;
    }
    return true;
}

bool parseMediaConfig(const QJsonObject &object, SimMediaConfig &media, QString &error)
{
    if (!parseMediaEncoding(object.value(QLatin1String("main")).toObject(), media.main, error)
        || !parseMediaEncoding(object.value(QLatin1String("sub")).toObject(), media.sub, error))
        return false;
    bool ok = true;
    const int fps = boundedInt(object, "fps", 25, 1, 60, ok);
    const int loopSeconds = boundedInt(object, "loop_seconds", 60, 2, 60, ok);
    media.previewLimit = boundedInt(object, "preview_limit", media.previewLimit, 0, 4096, ok);
    media.playbackLimit = boundedInt(object, "playback_limit", media.playbackLimit, 0, 4096, ok);
    if (!ok || 60 % loopSeconds != 0 || loopSeconds % 2 != 0) {
        error = QStringLiteral("\"fps\" must be 1..60, \"loop_seconds\" an even divisor of 60, "
                               "\"preview_limit\" and \"playback_limit\" 0..4096");
        return false;
    }
    for (MediaEncoding *encoding : {&media.main, &media.sub}) {
        encoding->framesPerSecond = fps;
        encoding->loopSeconds = loopSeconds;
    }
    const QString audio = object.value(QLatin1String("audio")).toString(QStringLiteral("none"));
    if (audio == QLatin1String("g711a"))
        media.audioCodec = devsim::CodecG711A;
    else if (audio == QLatin1String("g711u"))
        media.audioCodec = devsim::CodecG711U;
    else if (audio == QLatin1String("none"))
        media.audioCodec = 0;
    else {
        error = QStringLiteral("\"audio\" must be none, g711a or g711u");
        return false;
    }
    return true;
}

constexpr int kSecondsPerDay = 86400;
// Days of one recordings block: enough for a year of daily recordings.
constexpr int kMaxRecordingDays = 366;
constexpr int kMaxRecordingSpans = 1024;

// "hh:mm:ss" of a day; "24:00:00" (the end of the day) only where allowed.
bool secondOfDayFromText(const QJsonValue &value, bool endOfDayAllowed, int &second)
{
    const QString text = value.toString();
    if (endOfDayAllowed && text == QLatin1String("24:00:00")) {
        second = kSecondsPerDay;
        return true;
    }
    const QTime time = QTime::fromString(text, QStringLiteral("hh:mm:ss"));
    if (!value.isString() || !time.isValid())
        return false;
    second = time.msecsSinceStartOfDay() / 1000;
    return true;
}

bool parseRecordingBlock(const QJsonObject &object, int channelCount, const QDate &today, SimRecordingBlock &block,
                         QString &error)
{
    const QJsonArray days = object.value(QLatin1String("days")).toArray();
    if (days.isEmpty() || days.size() > kMaxRecordingDays) {
        error = QStringLiteral("\"days\" must list 1 to %1 days").arg(kMaxRecordingDays);
        return false;
    }
    for (const QJsonValue &day : days) {
        QDate date;
        if (day.isDouble() && day.toDouble() >= 0 && day.toDouble() <= 36600 && day.toDouble() == day.toInt())
            date = today.addDays(-day.toInt());
        else if (day.isString())
            date = QDate::fromString(day.toString(), QStringLiteral("yyyy-MM-dd"));
        if (!date.isValid() || date.year() < 1971 || date.year() > 2200) {
            error = QStringLiteral("a day is neither \"yyyy-MM-dd\" nor a number of days before today");
            return false;
        }
        if (!block.days.contains(date))
            block.days.append(date);
    }
    const QJsonValue channels = object.value(QLatin1String("channels"));
    for (const QJsonValue &channel : channels.toArray()) {
        const double number = channel.toDouble(-1);
        if (number < 1 || number > channelCount || number != int(number)) {
            error = QStringLiteral("a channel is not one of the device's, from 1");
            return false;
        }
        if (!block.channels.contains(int(number)))
            block.channels.append(int(number));
    }
    if (!channels.isUndefined() && (!channels.isArray() || block.channels.isEmpty())) {
        error = QStringLiteral("\"channels\" must list channels from 1");
        return false;
    }
    const QJsonArray spans = object.value(QLatin1String("spans")).toArray();
    if (spans.isEmpty() || spans.size() > kMaxRecordingSpans) {
        error = QStringLiteral("\"spans\" must hold 1 to %1 spans").arg(kMaxRecordingSpans);
        return false;
    }
    for (const QJsonValue &value : spans) {
        const QJsonObject spanObject = value.toObject();
        SimRecordingBlock::Span span;
        if (!secondOfDayFromText(spanObject.value(QLatin1String("begin")), false, span.beginSecond)
            || !secondOfDayFromText(spanObject.value(QLatin1String("end")), true, span.endSecond)
            || span.endSecond <= span.beginSecond) {
            error = QStringLiteral("a span's \"begin\" and \"end\" must be \"hh:mm:ss\", end after begin");
            return false;
        }
        const QJsonValue type = spanObject.value(QLatin1String("type"));
        const double typeNumber = type.toDouble(1);
        const quint32 bit = typeNumber >= 1 && typeNumber <= 2147483648.0 && typeNumber == double(quint32(typeNumber))
            ? quint32(typeNumber)
            : 0;
        if ((!type.isUndefined() && !type.isDouble()) || bit == 0 || (bit & (bit - 1)) != 0) {
            error = QStringLiteral("a span's \"type\" must be one record-type bit (1, 2, 4 ... 2147483648)");
            return false;
        }
        span.type = bit;
        bool ok = true;
        span.fileSeconds = boundedInt(spanObject, "file_seconds", span.fileSeconds, 2, kSecondsPerDay, ok);
        const QJsonValue fileSeconds = spanObject.value(QLatin1String("file_seconds"));
        if (!ok || (!fileSeconds.isUndefined() && fileSeconds.toDouble(2) != span.fileSeconds)) {
            error = QStringLiteral("a span's \"file_seconds\" must be whole seconds, 2 to %1").arg(kSecondsPerDay);
            return false;
        }
        if (!motioncells::parse(spanObject.value(QLatin1String("motion_cells")), span.motionCells, error))
            return false;
        block.spans.append(span);
    }
    return true;
}

QStringList textList(const QJsonValue &value)
{
    QStringList texts;
    for (const QJsonValue &entry : value.toArray())
        texts.append(entry.toString());
    return texts;
}

bool isIpv4Text(const QString &text)
{
    const QHostAddress address(text);
    return address.protocol() == QAbstractSocket::IPv4Protocol && address.toString() == text;
}

// "activated", "first_login", "password_enc", "password_rules", "recovery",
// "long_passwords", "login_lock", "p2p_exchange".
bool parsePasswordConfig(const QJsonObject &object, SimPasswordConfig &password, QString &error)
{
    password.activated = object.value(QLatin1String("activated")).toBool(password.activated);
    password.passwordEnc = object.value(QLatin1String("password_enc")).toBool(password.passwordEnc);
    // A first-login state is true/false, or names how the first password
    // travels: "plain" or "encrypted" (which sets "password_enc").
    const QJsonValue firstLogin = object.value(QLatin1String("first_login"));
    if (firstLogin.isString()) {
        const QString form = firstLogin.toString();
        if (form != QLatin1String("plain") && form != QLatin1String("encrypted")) {
            error = QStringLiteral("\"first_login\" must be true, false, \"plain\" or \"encrypted\"");
            return false;
        }
        password.firstLogin = true;
        password.passwordEnc = form == QLatin1String("encrypted");
    } else if (firstLogin.isUndefined() || firstLogin.isNull() || firstLogin.isBool()) {
        password.firstLogin = firstLogin.toBool(!password.activated);
    } else {
        error = QStringLiteral("\"first_login\" must be true, false, \"plain\" or \"encrypted\"");
        return false;
    }
    password.longPasswords = object.value(QLatin1String("long_passwords")).toBool(password.longPasswords);
    bool ok = true;
    if (object.contains(QLatin1String("login_lock"))) {
        const QJsonObject lock = object.value(QLatin1String("login_lock")).toObject();
        password.lockEnabled = true;
        password.lockLimit = boundedInt(lock, "limit", password.lockLimit, 1, 100, ok);
        password.lockSeconds = boundedInt(lock, "seconds", password.lockSeconds, 1, 86400, ok);
        if (!ok) {
            error = QStringLiteral("\"login_lock\": \"limit\" 1..100, \"seconds\" 1..86400");
            return false;
        }
    }
    const QJsonObject exchange = object.value(QLatin1String("p2p_exchange")).toObject();
    for (auto it = exchange.constBegin(); it != exchange.constEnd(); ++it) {
        if (!it.value().isString() || it.key().isEmpty() || it.key().size() > 64 || it.value().toString().size() > 64) {
            error = QStringLiteral("\"p2p_exchange\": uid texts to id texts, each 1..64 characters");
            return false;
        }
        password.p2pExchange.insert(it.key(), it.value().toString());
    }
    if (object.contains(QLatin1String("password_rules"))) {
        const QJsonObject rules = object.value(QLatin1String("password_rules")).toObject();
        password.minLength = boundedInt(rules, "min_length", password.minLength, 0, 256, ok);
        password.maxLength = boundedInt(rules, "max_length", password.maxLength, 0, 256, ok);
        password.classesRequired =
            boundedInt(rules, "character_combinations_num", password.classesRequired, 0, 5, ok);
        if (rules.contains(QLatin1String("character_combinations")))
            password.classes = textList(rules.value(QLatin1String("character_combinations")));
        password.special = rules.value(QLatin1String("special")).toString(password.special);
        password.notSameUser = rules.value(QLatin1String("not_same_username")).toBool(password.notSameUser);
        password.deny = textList(rules.value(QLatin1String("deny_password")));
        if (!ok || password.minLength > password.maxLength) {
            error = QStringLiteral("\"password_rules\": lengths 0..256, minimum not above maximum, 0..5 classes");
            return false;
        }
    }
    const QJsonObject recovery = object.value(QLatin1String("recovery")).toObject();
    password.supportRecover = recovery.value(QLatin1String("support")).toBool(password.supportRecover);
    password.answerAllowed = recovery.value(QLatin1String("answer")).toBool(password.answerAllowed);
    password.certificateAllowed = recovery.value(QLatin1String("certificate")).toBool(password.certificateAllowed);
    password.superCode = recovery.value(QLatin1String("super_code")).toString();
    password.superCodeAllowed = !password.superCode.isEmpty();
    password.answerMinLength = boundedInt(recovery, "answer_min_len", password.answerMinLength, 1, 256, ok);
    password.answerMaxLength = boundedInt(recovery, "answer_max_len", password.answerMaxLength, 1, 256, ok);
    password.iterations = boundedInt(recovery, "iterations", password.iterations, 1, 1000000, ok);
    password.saltLength = boundedInt(recovery, "salt_length", password.saltLength, 1, 64, ok);
    if (recovery.contains(QLatin1String("questions"))) {
        password.questionIds.clear();
        for (const QJsonValue &id : recovery.value(QLatin1String("questions")).toArray())
            password.questionIds.append(id.toInt());
    }
    const QJsonObject preset = recovery.value(QLatin1String("set")).toObject();
    for (const QJsonValue &id : preset.value(QLatin1String("questions")).toArray())
        password.presetQuestions.append(id.toInt());
    password.presetAnswers = textList(preset.value(QLatin1String("answers")));
    password.presetCertificate = preset.value(QLatin1String("certificate")).toBool(false);
    password.presetSuperCode = preset.value(QLatin1String("super_code")).toBool(false) && password.superCodeAllowed;
    if (!ok || password.answerMinLength > password.answerMaxLength || password.questionIds.size() > 15) {
        error = QStringLiteral("\"recovery\": a number is out of range or more than 15 questions");
        return false;
    }
    if (password.presetQuestions.size() != password.presetAnswers.size()
        || (!password.presetQuestions.isEmpty() && password.presetQuestions.size() != 3)) {
        error = QStringLiteral("\"recovery\": \"set\" needs three questions with three answers");
        return false;
    }
    return true;
}

// "multicast", "sdk_discovery", "dev_id", "lan_ip", "lan_netmask",
// "lan_gateway", "support_modify_net".
bool parseLanConfig(const QJsonObject &object, const QString &mac, SimLanConfig &lan, QString &error)
{
    lan.multicast = object.value(QLatin1String("multicast")).toBool(lan.multicast);
    lan.sdkDiscovery = object.value(QLatin1String("sdk_discovery")).toBool(lan.sdkDiscovery);
    lan.supportModifyNet = object.value(QLatin1String("support_modify_net")).toBool(lan.supportModifyNet);
    QString derived = mac;
    derived.remove(QLatin1Char(':')).remove(QLatin1Char('-'));
    lan.devId = object.value(QLatin1String("dev_id")).toString(derived.toLower());
    lan.ip = object.value(QLatin1String("lan_ip")).toString(lan.ip);
    lan.netmask = object.value(QLatin1String("lan_netmask")).toString(lan.netmask);
    lan.gateway = object.value(QLatin1String("lan_gateway")).toString(lan.gateway);
    if (!isIpv4Text(lan.ip) || !isIpv4Text(lan.netmask) || !isIpv4Text(lan.gateway)) {
        error = QStringLiteral("\"lan_ip\", \"lan_netmask\" and \"lan_gateway\" must be IPv4 addresses");
        return false;
    }
    if (lan.multicast && lan.devId.isEmpty()) {
        error = QStringLiteral("multicast discovery needs a \"dev_id\" or a \"mac\"");
        return false;
    }
    return true;
}

// A managed switch: its "switch" object, one channel per port unless
// "channels" says otherwise, its model's type word and a MAC in colon form.
bool parseSwitchDevice(const QJsonObject &object, SimDeviceConfig &device, QString &error)
{
    const QJsonValue switchObject = object.value(QLatin1String("switch"));
    if (!switchObject.isUndefined() && !switchObject.isObject()) {
        error = QStringLiteral("\"switch\" must be an object");
        return false;
    }
    if (!SimSwitchConfig::parse(switchObject.toObject(), device.switchConfig, error))
        return false;
    if (!object.contains(QLatin1String("channels")))
        device.channels = device.switchConfig.ports.size();
    device.devType = device.switchConfig.devType;
    if (device.mac.isEmpty())
        device.mac = QStringLiteral("02:5A:53:00:%1:%2")
                         .arg(device.index / 256, 2, 16, QLatin1Char('0'))
                         .arg(device.index % 256, 2, 16, QLatin1Char('0'))
                         .toUpper();
    device.mac.replace(QLatin1Char('-'), QLatin1Char(':'));
    return true;
}

QString utf8Prefix(const QString &text, int maxBytes)
{
    QString cut = text;
    while (cut.toUtf8().size() > maxBytes)
        cut.chop(cut.size() >= 2 && cut.at(cut.size() - 1).isLowSurrogate() ? 2 : 1);
    return cut;
}

} // namespace

// A 64-bit unsigned number given as a JSON number or as decimal text; text
// keeps values above 2^53 exact through tools that hold numbers as doubles.
bool unsigned64FromJson(const QJsonValue &value, quint64 &out)
{
    if (value.isString()) {
        bool ok = false;
        out = value.toString().toULongLong(&ok, 10);
        return ok;
    }
    if (!value.isDouble())
        return false;
    const QVariant exact = value.toVariant();
    if (exact.type() == QVariant::LongLong) {
        if (exact.toLongLong() < 0)
            return false;
        out = quint64(exact.toLongLong());
        return true;
    }
    const double number = value.toDouble();
    if (number < 0 || number >= 18446744073709551616.0 || number != double(quint64(number)))
        return false;
    out = quint64(number);
    return true;
}

QString SimDeviceConfig::boundedChannelName(const QString &name)
{
    return utf8Prefix(name, kMaxChannelNameBytes);
}

bool SimConfig::parse(const QByteArray &json, SimConfig &config, QString &error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (!document.isObject()) {
        error = QStringLiteral("configuration is not a JSON object: %1").arg(parseError.errorString());
        return false;
    }
    const QJsonObject root = document.object();
    bool ok = true;
    config.controlPort = boundedInt(root, "control_port", 0, 0, 65535, ok);
    if (!ok) {
        error = QStringLiteral("\"control_port\" is not a port number");
        return false;
    }
    config.discoveryPort = boundedInt(root, "discovery_port", -1, -1, 65535, ok);
    config.discoveryAddress = root.value(QLatin1String("discovery_address")).toString(config.discoveryAddress);
    if (!ok || QHostAddress(config.discoveryAddress).protocol() != QAbstractSocket::IPv4Protocol) {
        error = QStringLiteral("\"discovery_port\" or \"discovery_address\" is not usable");
        return false;
    }
    const QJsonArray devices = root.value(QLatin1String("devices")).toArray();
    QSet<QString> ids;
    for (int index = 0; index < devices.size(); ++index) {
        const QJsonObject object = devices.at(index).toObject();
        SimDeviceConfig device;
        device.index = index;
        device.name = object.value(QLatin1String("name")).toString();
        device.id = object.value(QLatin1String("id")).toString(device.name);
        if (device.id.isEmpty())
            device.id = QStringLiteral("device%1").arg(index + 1);
        if (device.name.isEmpty())
            device.name = device.id;
        const QString where = QStringLiteral("device \"%1\": ").arg(device.id);
        if (ids.contains(device.id)) {
            error = where + QStringLiteral("id used twice");
            return false;
        }
        ids.insert(device.id);
        if (object.contains(QLatin1String("class"))) {
            device.deviceClass = deviceClassFromJson(object.value(QLatin1String("class")), ok);
            if (!ok) {
                error = where + QStringLiteral("unknown \"class\"");
                return false;
            }
        }
        if (!vendorFromJson(object.value(QLatin1String("vendor")), device.vendor)) {
            error = where + QStringLiteral("unknown \"vendor\"");
            return false;
        }
        device.port = boundedInt(object, "port", 0, 0, 65535, ok);
        device.httpPort = boundedInt(object, "http_port", 0, -1, 65535, ok);
        device.channels = boundedInt(object, "channels", 1, 0, 255, ok);
        device.analogChannels = boundedInt(object, "analog_channels", 0, 0, 255, ok);
        device.alarmInputs = boundedInt(object, "alarm_inputs", 0, 0, 255, ok);
        device.alarmOutputs = boundedInt(object, "alarm_outputs", 0, 0, 255, ok);
        device.audioChannels = boundedInt(object, "audio_channels", 0, 0, 255, ok);
        device.uiType = boundedInt(object, "ui_type", 0, 0, 255, ok);
        device.maxConnections = boundedInt(object, "max_connections", 16, 1, 1024, ok);
        device.connectionLimit = boundedInt(object, "connection_limit", std::max(64, device.maxConnections + 16),
                                            1, 4096, ok);
        device.loginTimeoutMs = boundedInt(object, "login_timeout_ms", 5000, 50, 600000, ok);
        if (!ok) {
            error = where + QStringLiteral("a number is out of range");
            return false;
        }
        device.serial = object.value(QLatin1String("serial")).toString();
        device.model = object.value(QLatin1String("model")).toString();
        device.firmware = object.value(QLatin1String("firmware")).toString();
        device.product = object.value(QLatin1String("product")).toString(device.model);
        device.mac = object.value(QLatin1String("mac")).toString();
        device.p2pId = object.value(QLatin1String("p2p_id")).toString();
        device.iotId = object.value(QLatin1String("iot_id")).toString();
        device.dateFormat = object.value(QLatin1String("date_format")).toString(device.dateFormat);
        device.https = object.value(QLatin1String("https")).toBool(false);
        device.sdkOnWebPort = object.value(QLatin1String("sdk_on_web_port")).toBool(false);
        device.capabilities = object.value(QLatin1String("capabilities")).toObject();
        device.lights = object.value(QLatin1String("lights")).toObject();
        device.ptzLens = object.value(QLatin1String("ptz_lens")).toObject();
        device.osd = object.value(QLatin1String("osd")).toObject();
        device.pushSubscribe = object.value(QLatin1String("push_subscribe")).toObject();
        device.ipcSearch = object.value(QLatin1String("ipc_search")).toArray();
        device.ai = object.value(QLatin1String("ai")).toObject();
        if (!AiStore::checkConfig(device.ai, device.channels, error)) {
            error = where + error;
            return false;
        }
        const QJsonValue aiSetup = object.value(QLatin1String("ai_setup"));
        device.aiSetup = aiSetup.toObject();
        if (!aiSetup.isUndefined() && !aiSetup.isObject()) {
            error = where + QStringLiteral("\"ai_setup\" is an object");
            return false;
        }
        if (!AiStore::checkSetup(device.aiSetup, device.channels, error)) {
            error = where + error;
            return false;
        }
        const QJsonValue occupancy = object.value(QLatin1String("occupancy"));
        device.hasOccupancy = !occupancy.isUndefined();
        device.occupancy = occupancy.toObject();
        if (device.hasOccupancy && !occupancy.isObject()) {
            error = where + QStringLiteral("\"occupancy\" is an object");
            return false;
        }
        if (device.hasOccupancy && !OccupancyEngine::checkConfig(device.occupancy, device.channels, error)) {
            error = where + error;
            return false;
        }
        device.httpDeviceInfo = object.value(QLatin1String("device_info")).toObject();
        // A device that counts occupancy says so, unless its device_info says otherwise.
        if (device.hasOccupancy && !device.httpDeviceInfo.contains(QLatin1String("support_cc_scenario")))
            device.httpDeviceInfo.insert(QStringLiteral("support_cc_scenario"), true);
        device.devType = quint64(device.deviceClass & 0xf) << 40;
        if (device.deviceClass == SimSwitchConfig::kDeviceClass && !parseSwitchDevice(object, device, error)) {
            error = where + error;
            return false;
        }
        const QJsonValue devType = device.httpDeviceInfo.take(QLatin1String("dev_type"));
        if (!devType.isUndefined() && !unsigned64FromJson(devType, device.devType)) {
            error = where + QStringLiteral("\"dev_type\" is not an unsigned 64-bit number");
            return false;
        }
        device.channelInfo = object.value(QLatin1String("channel_info")).toArray();
        device.httpApi = object.value(QLatin1String("http_api")).toBool(true);
        if (!parseOnvifConfig(object.value(QLatin1String("onvif")).toObject(), device, error)) {
            error = where + error;
            return false;
        }
        device.webUi = object.value(QLatin1String("web_ui")).toBool(false);
        device.ipcParams = object.value(QLatin1String("ipc_params")).toObject();
        QString ipcError;
        if (!DeviceWebConfig::checkIpcParams(device.ipcParams, device.channels, ipcError)) {
            error = where + ipcError;
            return false;
        }
        device.logs = object.value(QLatin1String("logs")).toArray();
        device.hasLogs = object.contains(QLatin1String("logs"));
        QList<DeviceLog::Row> logRows;
        QString logError;
        if (!DeviceLog::parseRows(device.logs, logRows, logError)) {
            error = where + logError;
            return false;
        }
        device.logChunkRows = boundedInt(object, "log_chunk_rows", 50, 1, 10000, ok);
        if (!ok) {
            error = where + QStringLiteral("\"log_chunk_rows\" is not 1..10000");
            return false;
        }
        device.customText = object.value(QLatin1String("custom")).toString(device.customText);
        const QJsonArray names = object.value(QLatin1String("channel_names")).toArray();
        for (const QJsonValue &name : names)
            device.channelNames.append(SimDeviceConfig::boundedChannelName(name.toString()));
        if (object.contains(QLatin1String("disks"))) {
            const QJsonArray disks = object.value(QLatin1String("disks")).toArray();
            device.disks.clear();
            for (const QJsonValue &disk : disks) {
                const double state = disk.toDouble(-1);
                if (state < 0 || state > 255 || state != int(state)) {
                    error = where + QStringLiteral("a disk state is not a number 0..255");
                    return false;
                }
                device.disks.append(int(state));
            }
            if (device.disks.size() > kMaxDisks) {
                error = where + QStringLiteral("more than %1 disks").arg(kMaxDisks);
                return false;
            }
        }
        device.devicePages = object.value(QLatin1String("device_pages")).toArray();
        device.upgrade.oldVersion = device.firmware;
        device.upgrade.newVersion = device.firmware;
        device.upgrade.model = device.model;
        if (object.contains(QLatin1String("upgrade"))
            && !parseUpgradeConfig(object.value(QLatin1String("upgrade")).toObject(), device, error)) {
            error = where + error;
            return false;
        }
        if (!parseMediaConfig(object.value(QLatin1String("media")).toObject(), device.media, error)) {
            error = where + QStringLiteral("\"media\": ") + error;
            return false;
        }
        const QJsonValue recordings = object.value(QLatin1String("recordings"));
        if (!recordings.isUndefined() && !recordings.isArray()) {
            error = where + QStringLiteral("\"recordings\" must be a list of blocks");
            return false;
        }
        for (const QJsonValue &block : recordings.toArray()) {
            SimRecordingBlock recording;
            if (!parseRecordingBlock(block.toObject(), device.channels, QDate::currentDate(), recording, error)) {
                error = where + QStringLiteral("\"recordings\": ") + error;
                return false;
            }
            device.recordings.append(recording);
        }
        // The dense snapshot store records its channels around its snapshots.
        device.recordings += AiStore::storeRecordings(device.ai, QDate::currentDate());
        if (!PictureCatalogue::parse(object.value(QLatin1String("pictures")), device.channels, QDate::currentDate(),
                                     device.pictures, error)) {
            error = where + error;
            return false;
        }
        RecordingCatalogue catalogue;
        if (!catalogue.build(device, error)) {
            error = where + QStringLiteral("\"recordings\": ") + error;
            return false;
        }
        if (!parseParamPages(object.value(QLatin1String("params")).toObject(), device, error)) {
            error = where + error;
            return false;
        }
        const QJsonArray users = object.value(QLatin1String("users")).toArray();
        for (const QJsonValue &userValue : users) {
            const QJsonObject userObject = userValue.toObject();
            SimUser user;
            user.name = userObject.value(QLatin1String("name")).toString();
            user.password = userObject.value(QLatin1String("password")).toString();
            user.locked = userObject.value(QLatin1String("locked")).toBool();
            user.admin = userObject.value(QLatin1String("admin")).toBool(user.name == QLatin1String("admin"));
            user.ptz = userObject.value(QLatin1String("ptz")).toBool(true);
            user.level = userObject.value(QLatin1String("level")).toString(user.admin ? QStringLiteral("admin")
                                                                                      : QStringLiteral("user"));
            if (user.level != QLatin1String("admin") && user.level != QLatin1String("operator")
                && user.level != QLatin1String("user")) {
                error = where + QStringLiteral("\"level\" must be \"admin\", \"operator\" or \"user\"");
                return false;
            }
            if (user.name.isEmpty()) {
                error = where + QStringLiteral("a user without a name");
                return false;
            }
            device.users.append(user);
        }
        if (!parsePasswordConfig(object, device.password, error)
            || !parseLanConfig(object, device.mac, device.lan, error)) {
            error = where + error;
            return false;
        }
        config.devices.append(device);
    }
    return true;
}

bool SimConfig::load(const QString &path, SimConfig &config, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot open %1: %2").arg(path, file.errorString());
        return false;
    }
    // Generated topologies list every device behind every port of hundreds
    // of switches.
    return parse(file.read(256 * 1024 * 1024), config, error);
}
