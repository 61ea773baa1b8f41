/*
 * Turns one search result, a JSON object text, into a LanSearchAnswer while holding its numbers to
 * their ranges. read takes ports and channel counts through small tables that pair a key with a
 * field, classifies each value with answerNumber and lets checkedPort or checkedCount store it.
 * The type word has its own reader because it needs all 64 bits. The answer is built in a local
 * and copied out last, so a rejected text leaves the caller's struct untouched.
 */
#include "comm/lansearchanswer.h"

#include "sdk/wrapper_json.h"

#include <limits>

namespace {

QString answerText(const Json::Value &object, const char *key)
{
    return QString::fromStdString(wrapperjson::stringMember(object, key));
}

// Absent and OutOfRange are kept apart because read counts only the latter as a refused field.
enum class Number { Absent, Whole, OutOfRange };

// A whole number of the answer (an integral double counts, as JSON writers
// give counts). Another kind reads as absent; a fraction or a number beyond
// 64 signed bits as out of range.
Number answerNumber(const Json::Value &object, const char *key, qint64 *out)
{
    // Port values 80 and 80.0 are Whole, 80.5 is OutOfRange, and the text "80" or true is Absent.
    // *out is written only for Whole.
    const Json::Value &value = wrapperjson::member(object, key);
    if (value.isInt64()) {
        *out = value.asInt64();
        return Number::Whole;
    }
    return value.isNumeric() && !value.isBool() ? Number::OutOfRange : Number::Absent;
}

// The whole 64-bit word: a double would lose the digits above 2^53.
quint64 answerTypeWord(const Json::Value &object)
{
    const Json::Value &value = wrapperjson::member(object, "device type ull");
    // A negative or fractional number fails this test and, not being a string either, ends as 0.
    if (value.isUInt64())
        return value.asUInt64();
    if (!value.isString())
        return 0;
    const std::string digits = value.asString();
    // The largest 64-bit value, 18446744073709551615, has 20 digits. Longer texts are refused even
    // if they only have leading zeros.
    if (digits.empty() || digits.size() > 20)
        return 0;
    quint64 word = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return 0;
        const quint64 digit = quint64(c - '0');
        // Tested before multiplying, since unsigned overflow would wrap unnoticed. With word at
        // 1844674407370955161, a next digit 5 still passes, while 6 lowers the limit to
        // 1844674407370955160 and the text reads as 0.
        if (word > (std::numeric_limits<quint64>::max() - digit) / 10)
            return 0;
        word = word * 10 + digit;
    }
    return word;
}

} // namespace

namespace lansearchanswer {

bool checkedPort(qint64 value, quint16 *out)
{
    // Compared at 64 bits, before narrowing: 65536 cast first would become port 0 and pass.
    if (value < 0 || value > std::numeric_limits<quint16>::max())
        return false;
    *out = static_cast<quint16>(value);
    return true;
}

bool checkedCount(qint64 value, qint32 *out)
{
    // The limit itself is allowed: 1024 is kept, 1025 refused.
    if (value < 0 || value > MaxChannels)
        return false;
    *out = static_cast<qint32>(value);
    return true;
}

bool read(const QByteArray &text, LanSearchAnswer *out)
{
    if (out == nullptr)
        return false;
    Json::Value found;
    if (!wrapperjson::parse(text.toStdString(), &found) || !found.isObject() || found.empty())
        return false;
    LanSearchAnswer answer;
    const struct {
        const char *key;
        quint16 LanSearchAnswer::*field;
    } ports[] = {{"media port", &LanSearchAnswer::mediaPort}, {"web port", &LanSearchAnswer::webPort}};
    for (const auto &port : ports) {
        qint64 value = 0;
        const Number kind = answerNumber(found, port.key, &value);
        // The check runs, and stores, only for a Whole number, so a refused field keeps its
        // default 0. With "media port" 70000 and "web port" 80, mediaPort stays 0, webPort is 80,
        // refusedFields is 1 and read still returns true.
        if (kind == Number::OutOfRange || (kind == Number::Whole && !checkedPort(value, &(answer.*port.field))))
            ++answer.refusedFields;
    }
    const struct {
        const char *key;
        qint32 LanSearchAnswer::*field;
    } counts[] = {{"channel number", &LanSearchAnswer::channels},
                  {"analogy channel number", &LanSearchAnswer::analogChannels}};
    for (const auto &count : counts) {
        qint64 value = 0;
        const Number kind = answerNumber(found, count.key, &value);
        if (kind == Number::OutOfRange || (kind == Number::Whole && !checkedCount(value, &(answer.*count.field))))
            ++answer.refusedFields;
    }
    answer.ip = answerText(found, "ip");
    answer.p2pId = answerText(found, "p2p id");
    answer.dns1 = answerText(found, "dns1");
    answer.dns2 = answerText(found, "dns2");
    answer.mac = answerText(found, "mac addr");
    answer.name = answerText(found, "device name");
    answer.version = answerText(found, "device version");
    answer.model = answerText(found, "device type");
    answer.gateway = answerText(found, "gateway");
    answer.netmask = answerText(found, "netmask");
    answer.networkMode = answerText(found, "network mode");
    // A malformed type word gives 0 without adding to refusedFields.
    answer.typeWord = answerTypeWord(found);
    *out = answer;
    return true;
}

} // namespace lansearchanswer
