/*
 * Keeps a simulated device's parameter pages as byte records and answers queries and sets on them.
 * The constructor takes the pages of factoryPages(), lays the configuration's records over them
 * and copies the result to m_defaults; set() then stores into m_current, and query() reads
 * whichever of the two the message asks for. Injected failures wait in two hashes, and the next
 * fitting request for their page uses them up. The JSON page and the log search live outside the
 * page hashes but take failures in the same way.
 */
#include "paramstore.h"

#include "deviceclock.h"
#include "devicecolour.h"
#include "devicelights.h"
#include "deviceosd.h"
#include "deviceptzlens.h"
#include "factoryrecords.h"
#include "paramrecordwriter.h"
#include "simconfig.h"

#include <messages.h>

#include <QJsonDocument>
#include <QJsonParseError>

namespace {

// The bit within one 32-bit word: channel 33 gives 1 << 1, so a caller with several mask words
// must pick the word itself, by channel / 32.
quint32 channelBit(int channel)
{
    return quint32(1) << (channel % 32);
}

// Any other codec name, an empty one included, is written as 0.
int videoCodecType(const MediaEncoding &encoding)
{
    return encoding.codec == QLatin1String("h265") ? 1 : encoding.codec == QLatin1String("jpeg") ? 2 : 0;
}

// The encoder fields of a stream (offsets of the 132-byte record; the mobile
// area record has them shift bytes further on): the stream devsim serves as
// capability entry 0 and the same at half size as entry 1.
void writeEncoderFields(ParamRecordWriter &record, int shift, const MediaEncoding &encoding, int audioCodec)
{
    const bool audio = audioCodec != 0;
    record.u8(shift + 8, 0);                                          // bit-rate mode: constant
    record.u8(shift + 9, 6);                                          // bit-rate preset
    // Division drops the remainder, so 2048500 bit/s becomes 2048; the cap keeps the number within
    // the field's 16 bits.
    record.u16(shift + 10, qMin(encoding.bitRate / 1000, 65535));     // custom bit rate, kbit/s
    record.u8(shift + 13, 4);                                         // video quality
    record.u8(shift + 14, audio ? 1 : 0);
    record.u8(shift + 15, 2);                                         // capability entries
    // Capped because the field is one byte: a group of 300 frames is written as 255 rather than
    // cut to its low byte.
    record.u8(shift + 16, qMin(encoding.framesPerGop(), 255));        // I-frame interval
    record.u8(shift + 17, encoding.framesPerSecond);
    record.u8(shift + 18, 0);                                         // the served resolution
    record.u8(shift + 19, audio ? 1 : 0);
    for (int entry = 0; entry < 2; ++entry) {
        const int at = shift + 20 + 12 * entry;
        record.u8(at, 1);
        record.u8(at + 1, encoding.framesPerSecond);
        // The shift halves the size for entry 1: 1920 x 1080 becomes 960 x 540.
        record.u16(at + 4, encoding.width >> entry);
        record.u16(at + 6, encoding.height >> entry);
        record.u32(at + 8, 0x0fff);
    }
    record.u8(shift + 116, 1);                                        // video on
    record.u8(shift + 117, audioCodec);
    record.u8(shift + 118, videoCodecType(encoding));
    record.u8(shift + 119, 2);                                        // profile level
    record.u8(shift + 120, videoCodecType(encoding));
    record.u8(shift + 123, encoding.codec == QLatin1String("jpeg") ? 1 : 0);
}

QByteArray streamEncoderRecord(int channel, const MediaEncoding &encoding, int audioCodec)
{
    ParamRecordWriter record(132);
    record.u32(4, channelBit(channel));
    writeEncoderFields(record, 0, encoding, audioCodec);
    return record.bytes();
}

// The picture and region sizes take the bytes up to 19, so the encoder fields move on by 20: the
// codec type at 118 of a stream record is at 138 here.
QByteArray mobileAreaRecord(int channel, const MediaEncoding &encoding, int audioCodec)
{
    ParamRecordWriter record(160);
    record.u32(4, channelBit(channel));
    record.u16(8, encoding.width);
    record.u16(10, encoding.height);
    record.u16(16, encoding.width);   // region: the whole picture
    record.u16(18, encoding.height);
    writeEncoderFields(record, 20, encoding, audioCodec);
    return record.bytes();
}

// Motion (440 bytes) and PIR (472 bytes) share everything but the flags
// between 280 and 311 and the PIR detection area behind.
QByteArray detectionRecord(int channel, int size, bool pir)
{
    ParamRecordWriter record(size);
    record.u32(4, channelBit(channel));
    record.u8(8, 3);                  // sensitivity
    record.u8(9, 1);                  // detection on
    record.u32(12, channelBit(channel));
    record.u8(16, 30);                // record delay
    record.u8(17, 1);                 // record
    record.u8(18, 1);                 // show message
    record.fill(20, 32, 0xff);        // every region
    record.u8(52, 18);                // grid rows
    record.u8(53, 22);                // grid columns
    record.u8(55, 10);                // alarm output time
    // One bit per block makes 18 x 22 = 396 bits, or 49.5 bytes, which is why 50 bytes are filled.
    record.fill(72, 50, 0xff);        // every block of the 18 x 22 grid
    record.u8(278, 10);               // alarm duration
    // This mask spans several words: channel 33 is bit 1 of the word at 316.
    record.u32(312 + 4 * (channel / 32), channelBit(channel));
    if (pir) {
        record.u8(280, 1);
        // The corners of the whole area on a scale of 0 to 1000, written as pairs from 440 to 455.
        // A motion record ends at 440 and has no room for them.
        const int corners[4][2] = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};
        for (int k = 0; k < 4; ++k) {
            record.u16(440 + 4 * k, corners[k][0]);
            record.u16(442 + 4 * k, corners[k][1]);
        }
    }
    return record.bytes();
}

QByteArray alarmInputRecord(int input, int channels)
{
    ParamRecordWriter record(136);
    record.u8(10, 10);                // alarm output time
    // An input is linked to the channel of the same number. With 4 channels, input 6 has none, and
    // both masks stay unwritten.
    if (input < channels) {
        record.u32(12, channelBit(input));
        record.u32(40 + 4 * (input / 32), channelBit(input));
    }
    record.u8(16, 30);                // record delay
    record.u8(17, 1);                 // show message
    record.u8(36, 1);                 // record
    return record.bytes();
}

// Three inputs per record: input i is block i / n of record i % n.
QList<QByteArray> newAlarmInputRecords(int inputs, int channels)
{
    // Rounds up, so that a partly used last record exists too: 4 inputs give 2 records, 3 give 1
    // and 0 give none.
    const int count = (inputs + 2) / 3;
    QList<QByteArray> records;
    for (int r = 0; r < count; ++r) {
        ParamRecordWriter record(3632);
        for (int block = 0; block < 3; ++block) {
            // With 4 inputs in 2 records, record 0 holds inputs 0 and 2 and record 1 holds 1 and
            // 3. The third blocks would be inputs 4 and 5 and are skipped.
            const int input = block * count + r;
            if (input >= inputs)
                continue;
            const int at = 8 + 152 * block;
            record.u8(at + 1, 10);    // alarm output time
            record.u8(at + 3, 30);    // record delay
            record.u8(at + 4, 1);     // record
            // A linked channel takes a whole byte here, from at + 8 to at + 39, so inputs from 32
            // on cannot be linked without leaving that range.
            if (input < channels && input < 32)
                record.u8(at + 8 + input, 1);
        }
        records.append(record.bytes());
    }
    return records;
}

} // namespace

QHash<int, ParamStore::Page> ParamStore::factoryPages(const SimDeviceConfig &config)
{
    QHash<int, Page> pages;
    const SimMediaConfig &media = config.media;
    const int channels = qMin(config.channels, int(devsim::kMaxParamRecords));
    // Channels are added in ascending order, because query() and set() take a record's index in
    // the list as its channel number.
    for (int channel = 0; channel < channels; ++channel) {
        pages[570].channelRecords.append(streamEncoderRecord(channel, media.main, media.audioCodec));
        pages[571].channelRecords.append(streamEncoderRecord(channel, media.sub, media.audioCodec));
        // The mobile stream is served in the sub stream's coding.
        pages[572].channelRecords.append(streamEncoderRecord(channel, media.sub, media.audioCodec));
        pages[704].channelRecords.append(mobileAreaRecord(channel, media.sub, media.audioCodec));
        pages[815].channelRecords.append(streamEncoderRecord(channel, media.main, media.audioCodec));
        pages[516].channelRecords.append(detectionRecord(channel, 440, false));
        pages[723].channelRecords.append(detectionRecord(channel, 472, true));
    }
    const int inputs = qMin(config.alarmInputs, int(devsim::kMaxParamRecords));
    // Makes sure these pages exist even when the loop added nothing: with no channels, value()
    // gives an empty Page for 570 and insert() stores it. A page that is there already is put back
    // unchanged.
    for (int id : {570, 571, 572, 704, 815, 516, 723, 518, 531, 808})
        pages.insert(id, pages.value(id));
    for (int input = 0; input < inputs; ++input) {
        pages[518].channelRecords.append(alarmInputRecord(input, config.channels));
        pages[531].channelRecords.append(alarmInputRecord(input, config.channels));
    }
    pages[808].channelRecords = newAlarmInputRecords(inputs, config.channels);
    // The system time page: its clock is written in as each query is answered.
    pages[DeviceClock::kParamId].deviceRecord = DeviceClock::emptyRecord();
    pages[DeviceLights::kParamId].channelRecords = DeviceLights::paramRecords(config);
    const QList<QByteArray> osdRecords = DeviceOsd::paramRecords(config);
    // The test comes before the hash is indexed, since operator[] would create the page, and a
    // query would then succeed without records instead of failing.
    if (!osdRecords.isEmpty())
        pages[DeviceOsd::kParamId].channelRecords = osdRecords;
    const QList<QByteArray> colourRecords = DeviceColour::paramRecords(config);
    if (!colourRecords.isEmpty())
        pages[DeviceColour::kParamId].channelRecords = colourRecords;
    pages[DevicePtzLens::kFocusParamId].channelRecords = DevicePtzLens::focusRecords(config);
    // The page families' own factory records (factoryrecords.h).
    factoryrecords::addSchedules(config, pages);
    factoryrecords::addAnalysis(config, pages);
    factoryrecords::addImage(config, pages);
    factoryrecords::addAlarmLinks(config, pages);
    factoryrecords::addUpkeep(config, pages);
    factoryrecords::addPlatform(config, pages);
    factoryrecords::addChannels(config, pages);
    factoryrecords::addCloud(config, pages);
    factoryrecords::addIpChannels(config, pages);
    factoryrecords::addSecurity(config, pages);
    factoryrecords::addIntelligence(config, pages);
    factoryrecords::addRecordPlans(config, pages);
    factoryrecords::addNetwork(config, pages);
    factoryrecords::addSystem(config, pages);
    factoryrecords::addVideo(config, pages);
    return pages;
}

ParamStore::ParamStore(const SimDeviceConfig &config)
    : m_current(factoryPages(config))
{
    // operator[] lets the configuration bring in ids that the factory pages lack. The two kinds of
    // record are replaced separately: an entry with channel records alone keeps the factory's
    // device record, but its list replaces the factory list whole.
    for (auto it = config.params.constBegin(); it != config.params.constEnd(); ++it) {
        Page &page = m_current[it.key()];
        if (it.value().hasDeviceRecord)
            page.deviceRecord = it.value().deviceRecord;
        if (it.value().hasChannelRecords)
            page.channelRecords = it.value().channelRecords;
    }
    // What the configuration gives is the device's factory state too.
    m_defaults = m_current;
    // Must follow the copy: it is given m_defaults alone, so what it adds shows in queries for the
    // defaults and not in the current pages.
    factoryrecords::addAnalysisDefaultSets(config, m_defaults);
    QList<DeviceLog::Row> logRows;
    QString logError;
    if (!config.hasLogs)
        m_deviceLog.setRows(DeviceLog::defaultRows(QDate::currentDate()));
    else if (DeviceLog::parseRows(config.logs, logRows, logError))
        m_deviceLog.setRows(logRows);
    m_deviceLog.setChunking(config.logChunkRows, false);
}

// The injected failure is taken before the query record is looked at, and the block is empty in
// that case.
std::uint32_t ParamStore::logSearch(const QByteArray &queryRecord, QByteArray &block)
{
    block.clear();
    const std::uint32_t failure = takeFailure(kLogSearchPageId);
    if (failure != devsim::ParamDone)
        return failure;
    return m_deviceLog.entryBlock(queryRecord, block) ? devsim::ParamDone : devsim::ParamFailed;
}

// Each injected failure works once. The value is copied out before erase(), which makes the
// iterator invalid.
std::uint32_t ParamStore::takeFailure(int paramId)
{
    const auto found = m_failNext.find(paramId);
    if (found == m_failNext.end())
        return devsim::ParamDone;
    const std::uint32_t result = found.value();
    m_failNext.erase(found);
    return result;
}

// The set-only failure goes first. When both kinds wait, this set takes that one and the general
// one stays for the next query or set.
std::uint32_t ParamStore::takeSetFailure(int paramId)
{
    return m_failNextSet.contains(paramId) ? m_failNextSet.take(paramId) : takeFailure(paramId);
}

// The pointer leads into m_current, so it must not be kept across a change of that hash, such as
// replaceCurrentPages().
const ParamStore::Page *ParamStore::page(int paramId) const
{
    const auto found = m_current.constFind(paramId);
    return found == m_current.constEnd() ? nullptr : &found.value();
}

// Makes no size check. The length stored here is the one that set() will demand from then on, so
// the caller must pass a record of the page's own length.
bool ParamStore::replaceChannelRecord(int paramId, int index, const QByteArray &record)
{
    const auto found = m_current.find(paramId);
    if (found == m_current.end() || index < 0 || index >= found->channelRecords.size())
        return false;
    found->channelRecords[index] = record;
    return true;
}

std::uint32_t ParamStore::query(const devsim::ParamQueryMessage &query, devsim::ParamRecordsMessage &reply)
{
    reply = devsim::ParamRecordsMessage();
    const QHash<int, Page> &pages = query.flags & devsim::ParamQueryDefaults ? m_defaults : m_current;
    const auto found = pages.constFind(query.paramId);
    // An unknown page returns before takeFailure(), so a failure injected for it is not used up.
    if (found == pages.constEnd())
        return reply.head = devsim::ParamFailed;
    const std::uint32_t failure = takeFailure(query.paramId);
    if (failure != devsim::ParamDone)
        return reply.head = failure;
    reply.head = devsim::ParamDone;
    // The sizes in the query act as switches: 0 leaves the kind out, and any other number brings
    // the records at their stored length.
    if (query.deviceRecordSize > 0)
        reply.deviceRecord = found->deviceRecord.toStdString();
    if (query.channelRecordSize > 0) {
        for (int i = 0; i < found->channelRecords.size(); ++i) {
            // Records left out do not renumber the others: a query naming channels 0 and 2 gets
            // records marked 0 and 2.
            if (query.names(std::uint32_t(i)))
                reply.channelRecords.push_back({std::uint32_t(i), found->channelRecords.at(i).toStdString()});
        }
    }
    return reply.head;
}

std::uint32_t ParamStore::set(const devsim::ParamRecordsMessage &set)
{
    const int paramId = int(std::int32_t(set.head));
    ++m_setCounts[paramId];
    const auto found = m_current.find(paramId);
    if (found == m_current.end())
        return devsim::ParamFailed;
    const std::uint32_t failure = takeSetFailure(paramId);
    if (failure != devsim::ParamDone)
        return failure;
    Page &page = found.value();
    // These pages' one-channel writes name their channel by the record's selector.
    const bool bySelector = paramId == DeviceLights::kParamId || paramId == DevicePtzLens::kFocusParamId
        || paramId == factoryrecords::kImageSettingsParamId || paramId == factoryrecords::kIpChannelsParamId
        || paramId == factoryrecords::kPtzParamId;
    const bool colour = paramId == DeviceColour::kParamId;
    // The incoming message is const, so pages whose records must be rearranged work on this copy.
    // The other pages read the message directly.
    devsim::ParamRecordsMessage placed;
    if (bySelector) {
        placed = set;
        DeviceLights::placeBySelector(placed);
    } else if (colour) {
        placed = set;
        DeviceColour::prepareSet(placed, m_defaults.value(paramId).channelRecords);
    }
    const devsim::ParamRecordsMessage &records = bySelector || colour ? placed : set;
    // Nothing is stored until the checks from here to the end of the loop have passed, so one
    // misfit among several records leaves the whole page as it was. An empty device record means
    // that none was sent.
    if (!set.deviceRecord.empty() && std::size_t(page.deviceRecord.size()) != set.deviceRecord.size())
        return devsim::ParamFailed;
    if (records.channelRecords.size() > std::size_t(page.channelRecords.size()))
        return devsim::ParamFailed;
    for (const devsim::ParamChannelRecord &record : records.channelRecords) {
        // The channel is tested first, because at() needs a valid index.
        if (record.channel >= std::uint32_t(page.channelRecords.size())
            || std::size_t(page.channelRecords.at(int(record.channel)).size()) != record.bytes.size())
            return devsim::ParamFailed;
    }
    if (!set.deviceRecord.empty())
        page.deviceRecord = QByteArray::fromStdString(set.deviceRecord);
    for (const devsim::ParamChannelRecord &record : records.channelRecords)
        page.channelRecords[int(record.channel)] = QByteArray::fromStdString(record.bytes);
    // The follow-ups run after the records are stored, so a refused set never reaches them and
    // they see the new values.
    if (paramId == factoryrecords::kRestoreDefaultsId)
        factoryrecords::restoreDefaults(page.deviceRecord, m_defaults, m_current);
    if (paramId == PushLog::kParamId)
        m_pushLog.record(set);
    // The emptiness test protects first(): a set without channel records passes the checks above
    // even when the page holds none.
    if (paramId == factoryrecords::kIpcNetworkParamId && !page.channelRecords.isEmpty())
        factoryrecords::applyIpcNetwork(page.channelRecords.first(), m_current);
    return devsim::ParamDone;
}

std::uint32_t ParamStore::jsonQuery(std::int32_t paramId, std::string &reply)
{
    reply.clear();
    if (paramId != kJsonPageId)
        return devsim::ParamFailed;
    const std::uint32_t failure = takeFailure(paramId);
    if (failure != devsim::ParamDone)
        return failure;
    reply = m_jsonDocument.toStdString();
    return devsim::ParamDone;
}

std::uint32_t ParamStore::jsonSet(std::int32_t paramId, const std::string &text, std::string &reply)
{
    // The refusal is written first, so every early return below leaves it in reply; the last step
    // alone replaces it.
    reply = "{\"data\":{\"result\":-1}}";
    if (paramId != kJsonPageId)
        return devsim::ParamFailed;
    const std::uint32_t failure = takeFailure(paramId);
    if (failure != devsim::ParamDone)
        return failure;
    QJsonParseError error;
    const QByteArray document = QByteArray::fromStdString(text);
    // Parsed for its syntax alone. The text itself is stored, so a later query returns the
    // sender's own spacing and order of keys.
    QJsonDocument::fromJson(document, &error);
    if (error.error != QJsonParseError::NoError)
        return devsim::ParamFailed;
    m_jsonDocument = document;
    reply = "{\"data\":{\"result\":0}}";
    return devsim::ParamDone;
}
