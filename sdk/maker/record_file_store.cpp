/*
 * Keeps flat copies of the file records a search delivered for a channel and finds each again by a
 * 32-bit hash. fill copies a record, hashes it together with the connection's identity and notes
 * its position under that index; lookup goes from the index back to the record, and sizeEstimate
 * walks the copies. The table lock covers finding and making slots and is released before a slot's
 * own lock is taken. Slots are not replaced or removed while the store lives, so a slot pointer
 * stays valid after the table lock is gone.
 */
#include "sdk/maker/record_file_store.h"

#include "sdk/date_time_text.h"
#include "sdk/maker/murmur_hash3.h"

#include <ktnet/ktnet_records.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace recordfilestore {

constexpr std::size_t NameBytes = 64;
// Offsets into a file record: two 8-byte times, then the size word, which ends at byte 28. Both
// forms therefore hold all of these fields.
constexpr std::size_t StartOffset = 4;
constexpr std::size_t EndOffset = 12;
constexpr std::size_t SizeOffset = 24;

// Put together byte by byte, so neither the host's byte order nor the alignment of the device's
// buffer matters.
uint32_t readWord(const uint8_t *bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

void writeWord(uint8_t *bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = uint8_t(value >> (8 * i));
}

int64_t secondsOf(const uint8_t *timeRecord)
{
    // The year takes two bytes, low byte first: E8 07 is 2024. Month to second follow with one
    // byte each.
    const int year = int(timeRecord[0]) | int(timeRecord[1]) << 8;
    return utcSecondsFromCivil(year, timeRecord[2], timeRecord[3], timeRecord[4], timeRecord[5], timeRecord[6]);
}

int64_t secondsOf(const TimeRecord &time)
{
    // The same conversion as for the stored times, so a caller's range and a file's times can be
    // compared directly.
    return utcSecondsFromCivil(time.Year, time.Month, time.Day, time.Hour, time.Minute, time.Second);
}

// The key block of a form: the file record, the name text (at most its first
// 64 bytes, zero-padded), channel and port.
std::size_t keyBlockBytes(std::size_t recordBytes)
{
    // 28 + 64 + 8 = 100 bytes for the older form and 120 for the newer.
    return recordBytes + NameBytes + 8;
}

// Clears the whole block first, so the record must be copied to its front after this call. A name
// of 64 bytes or more fills its field without a terminator. Any change to this layout changes
// every index.
void fillKeyIdentity(uint8_t *block, std::size_t recordBytes, const std::string &nameText, uint32_t channel,
                     int32_t port)
{
    std::memset(block, 0, keyBlockBytes(recordBytes));
    std::memcpy(block + recordBytes, nameText.data(), std::min(nameText.size(), NameBytes));
    writeWord(block + recordBytes + NameBytes, channel);
    writeWord(block + recordBytes + NameBytes + 4, uint32_t(port));
}

} // namespace recordfilestore

// One channel's files. Name text, port and channel are set before the slot enters the table and
// stay as they are; the rest changes under `lock`.
struct record_file_store::Slot
{
    // One set of files per form: flat copies of the form's size, the index
    // map (index -> position of the file) and the key block.
    struct Files
    {
        std::vector<uint8_t> records;
        // The position is a byte offset into `records`, not a record number: the third older
        // record is at 56.
        std::map<uint32_t, std::size_t> byIndex;
        // Reused for every record: fill overwrites the front with the record, and the identity
        // behind it stays.
        std::vector<uint8_t> keyBlock;
    };

    std::mutex lock;
    std::string nameText;
    int32_t port = 0;
    uint32_t channel = 0;
    uint32_t count = 0;
    uint32_t streamType = 0;
    Files older;
    Files newer;

    // Any value but RecordFileNewer means the older form. formBytes decides the same way, and the
    // two must agree, or records would be stepped through with the wrong size.
    Files &filesOf(RecordFileForm form) { return form == RecordFileNewer ? newer : older; }
    const Files &filesOf(RecordFileForm form) const { return form == RecordFileNewer ? newer : older; }

    // The caller holds `lock`. The key blocks stay, because the identity does not change with a
    // new delivery.
    void empty()
    {
        for (Files *files : {&older, &newer}) {
            // Swapping with an empty vector gives the memory back; clear() would keep the
            // capacity.
            std::vector<uint8_t>().swap(files->records);
            files->byIndex.clear();
        }
        count = 0;
    }
};

record_file_store::record_file_store(IdentityReader identity)
    : m_identity(std::move(identity))
{
}

// Defined here because destroying the slots needs the complete Slot type, which the header does
// not have.
record_file_store::~record_file_store() = default;

std::size_t record_file_store::formBytes(RecordFileForm form)
{
    return form == RecordFileNewer ? NewerFileRecordBytes : OlderFileRecordBytes;
}

// Gives the index fill would give. For that the record must already carry the form's size in its
// first word, since fill writes it there before hashing.
uint32_t record_file_store::indexOf(const uint8_t *record, RecordFileForm form, const std::string &nameText,
                                    uint32_t channel, int32_t port)
{
    const std::size_t recordBytes = formBytes(form);
    std::vector<uint8_t> block(recordfilestore::keyBlockBytes(recordBytes));
    recordfilestore::fillKeyIdentity(block.data(), recordBytes, nameText, channel, port);
    std::memcpy(block.data(), record, recordBytes);
    return murmurHash3X86_32(block.data(), block.size(), IndexSeed);
}

// Never makes a slot, so a null result also means that nothing was searched on this channel yet.
record_file_store::Slot *record_file_store::slotOf(uint32_t channel) const
{
    if (channel >= ChannelCount)
        return nullptr;
    const std::lock_guard<std::mutex> guard(m_tableLock);
    return m_slots[channel].get();
}

record_file_store::Slot *record_file_store::slotMade(uint32_t channel)
{
    if (channel >= ChannelCount)
        return nullptr;
    const std::lock_guard<std::mutex> guard(m_tableLock);
    std::unique_ptr<Slot> &slot = m_slots[channel];
    if (!slot) {
        // Built completely before it enters the table, so no other thread sees a slot without its
        // identity.
        auto made = std::make_unique<Slot>();
        // Runs with the table lock held, which is not recursive, so the reader must not call back
        // into the store.
        if (m_identity)
            m_identity(&made->nameText, &made->port);
        made->channel = channel;
        for (RecordFileForm form : {RecordFileOlder, RecordFileNewer}) {
            const std::size_t recordBytes = formBytes(form);
            Slot::Files &files = made->filesOf(form);
            files.keyBlock.resize(recordfilestore::keyBlockBytes(recordBytes));
            recordfilestore::fillKeyIdentity(files.keyBlock.data(), recordBytes, made->nameText, channel,
                                             made->port);
        }
        slot = std::move(made);
    }
    return slot.get();
}

bool record_file_store::fill(uint32_t channel, uint32_t streamType, RecordFileForm form, const void *records,
                             uint32_t count, std::vector<uint32_t> *indexes)
{
    // Even a delivery that is empty or gets refused leaves the channel with a slot.
    Slot *slot = slotMade(channel);
    if (!slot)
        return false;
    const std::lock_guard<std::mutex> guard(slot->lock);
    // Each delivery replaces the previous one.
    slot->empty();
    if (!records || count == 0)
        return true;

    const auto *bytes = static_cast<const uint8_t *>(records);
    const std::size_t recordBytes = formBytes(form);
    // Every record of a delivery has the size of the first; a size that does
    // not hold the form's fields cannot be stepped through.
    const uint32_t deviceBytes = recordfilestore::readWord(bytes);
    // Larger records are fine: with 32-byte device records in the older form the loop steps by 32
    // and keeps 28 of each. The buffer must hold `count` records of that size.
    if (deviceBytes < recordBytes)
        return false;

    Slot::Files &files = slot->filesOf(form);
    try {
        files.records.resize(std::size_t(count) * recordBytes);
        // Reserved up front, so push_back in the loop does not have to reallocate.
        if (indexes)
            indexes->reserve(indexes->size() + count);
    } catch (const std::bad_alloc &) {
        slot->empty();
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t *copy = files.records.data() + std::size_t(i) * recordBytes;
        std::memcpy(copy, bytes + std::size_t(i) * deviceBytes, recordBytes);
        // The copy gets the form's size in place of the device's, so the index does not depend on
        // extra bytes a device appends.
        recordfilestore::writeWord(copy, uint32_t(recordBytes));
        std::memcpy(files.keyBlock.data(), copy, recordBytes);
        const uint32_t index = murmurHash3X86_32(files.keyBlock.data(), files.keyBlock.size(), IndexSeed);
        // The same file twice keeps its first copy.
        files.byIndex.emplace(index, std::size_t(i) * recordBytes);
        // Added for a repeated file as well, so the caller gets one index per record, in the
        // delivery's order.
        if (indexes)
            indexes->push_back(index);
    }
    slot->streamType = streamType;
    slot->count = count;
    return true;
}

bool record_file_store::lookup(uint32_t channel, uint32_t index, RecordFileForm form, FoundRecordFile *found) const
{
    Slot *slot = slotOf(channel);
    if (!slot)
        return false;
    const std::lock_guard<std::mutex> guard(slot->lock);
    const Slot::Files &files = slot->filesOf(form);
    // Each form has its own map, so an index stored for one form is not found under the other.
    const auto entry = files.byIndex.find(index);
    if (entry == files.byIndex.end())
        return false;
    if (found) {
        *found = FoundRecordFile{};
        found->channel = channel;
        found->streamType = slot->streamType;
        found->form = form;
        // Copied while the lock is held, so the result outlives the next fill. An older record
        // leaves the last 20 bytes zero.
        std::memcpy(found->record.data(), files.records.data() + entry->second, formBytes(form));
    }
    return true;
}

uint64_t record_file_store::sizeEstimate(uint32_t channel, const TimeRecord &begin, const TimeRecord &end,
                                         RecordFileForm form) const
{
    Slot *slot = slotOf(channel);
    if (!slot)
        return 0;
    const int64_t a = recordfilestore::secondsOf(begin);
    const int64_t b = recordfilestore::secondsOf(end);
    // A range that ends before it begins holds nothing.
    if (b < a)
        return 0;

    const std::lock_guard<std::mutex> guard(slot->lock);
    const Slot::Files &files = slot->filesOf(form);
    const std::size_t recordBytes = formBytes(form);
    uint64_t sum = 0;
    for (std::size_t at = 0; at + recordBytes <= files.records.size(); at += recordBytes) {
        const uint8_t *file = files.records.data() + at;
        const int64_t g = recordfilestore::secondsOf(file + recordfilestore::StartOffset);
        const int64_t o = recordfilestore::secondsOf(file + recordfilestore::EndOffset);
        const uint32_t size = recordfilestore::readWord(file + recordfilestore::SizeOffset);
        // A file that merely touches the range at one end gets past this test, but its overlap is
        // 0 and adds nothing.
        if (b < g || o < a)
            continue;
        // Whole file inside the range; this also takes a file whose start
        // equals its end, which has no duration to share its size by.
        if (a <= g && o <= b) {
            sum += size;
            continue;
        }
        // What is left is the file's tail, its head, or a range lying inside the file. A file of
        // 1000 bytes from second 0 to 100 and a range from 80 to 200 overlap by 20 seconds and add
        // 200 bytes.
        int64_t overlap = 0;
        if (a >= g && b >= o)
            overlap = o - a;
        else if (g >= a && o >= b)
            overlap = b - g;
        else
            overlap = b - a;
        // An estimate: a float has 24 significant bits, so sizes above 16777216 may be rounded,
        // and the fraction of a byte is dropped.
        sum += uint64_t(float(size) * float(overlap) / float(o - g));
    }
    return sum;
}

void record_file_store::clearChannel(uint32_t channel)
{
    Slot *slot = slotMade(channel);
    if (!slot)
        return;
    const std::lock_guard<std::mutex> guard(slot->lock);
    slot->empty();
}

// Takes one slot's lock at a time and makes no slots. Emptied slots remain, so hasSlot still
// answers true for them.
void record_file_store::clearAll()
{
    for (uint32_t channel = 0; channel < ChannelCount; ++channel) {
        if (Slot *slot = slotOf(channel)) {
            const std::lock_guard<std::mutex> guard(slot->lock);
            slot->empty();
        }
    }
}

bool record_file_store::hasSlot(uint32_t channel) const
{
    return slotOf(channel) != nullptr;
}

uint32_t record_file_store::fileCount(uint32_t channel) const
{
    Slot *slot = slotOf(channel);
    if (!slot)
        return 0;
    const std::lock_guard<std::mutex> guard(slot->lock);
    // Counts the records of the delivery, repeated files included, whichever form they came in.
    return slot->count;
}
