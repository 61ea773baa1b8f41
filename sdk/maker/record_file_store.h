#pragma once

// The record files a day search found, per channel of one connection: every
// file gets a 32-bit index (MurmurHash3 of the file record, the device's name
// text, the channel and the media port), so that a later download names the
// file by that index alone. The store also estimates how many bytes a time
// range of a channel's recordings holds.
//
// 256 slots, one per channel, each made on first use and kept until the
// store is destroyed with its connection. Every slot has its own lock, which
// guards fill, lookup, estimate and clear; these run on the network library's
// threads and on caller threads alike.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct TimeRecord;

// The two forms of a device's file record (the form code the download sends).
enum RecordFileForm : int32_t
{
    RecordFileOlder = 1,    // 28 bytes
    RecordFileNewer = 2     // 48 bytes: also record id and disk event id
};

constexpr std::size_t OlderFileRecordBytes = 28;
constexpr std::size_t NewerFileRecordBytes = 48;

// What a lookup finds: the channel and stream type of the search that stored
// the file, and the file record in its form (the first 28 or 48 bytes used).
struct FoundRecordFile
{
    uint32_t channel = 0;
    uint32_t streamType = 0;
    RecordFileForm form = RecordFileOlder;
    std::array<uint8_t, NewerFileRecordBytes> record{};
};

class record_file_store
{
public:
    // Reads the connection's name text and media port; a slot keeps what it
    // read when it was made.
    using IdentityReader = std::function<void(std::string *nameText, int32_t *port)>;

    static constexpr uint32_t ChannelCount = 256;
    // "KTFm" read as a little-endian 32-bit number.
    static constexpr uint32_t IndexSeed = 0x6D46544BU;

    explicit record_file_store(IdentityReader identity);
    ~record_file_store();

    record_file_store(const record_file_store &) = delete;
    record_file_store &operator=(const record_file_store &) = delete;

    static std::size_t formBytes(RecordFileForm form);

    // Replaces the channel's files by a delivery of `count` device records in
    // `form`, stepping by the first record's own size (at least the form's
    // size) and keeping the form's bytes of each; appends each file's index
    // in record order. False for a channel outside 0..255, a first record
    // whose size is 0 or below the form's, or a failed allocation: the
    // channel then holds no files. No records or a zero count empties it.
    bool fill(uint32_t channel, uint32_t streamType, RecordFileForm form, const void *records, uint32_t count,
              std::vector<uint32_t> *indexes);

    // The file stored under `index` in `form`; false when the channel has no
    // slot or the index is not held.
    bool lookup(uint32_t channel, uint32_t index, RecordFileForm form, FoundRecordFile *found) const;

    // Bytes the stored files of `form` hold between begin and end, shared in
    // proportion to the overlap of each file. A file whose start equals its
    // end adds its whole size when it lies in the range, else nothing.
    uint64_t sizeEstimate(uint32_t channel, const TimeRecord &begin, const TimeRecord &end,
                          RecordFileForm form) const;

    // Empties one channel (made when missing: a day search starts on it) or
    // every channel (logout). Both forms, the count.
    void clearChannel(uint32_t channel);
    void clearAll();

    // Whether the channel has a slot (a download by time estimates only then).
    bool hasSlot(uint32_t channel) const;
    // Files of the channel's last delivery.
    uint32_t fileCount(uint32_t channel) const;

    // The index a file record gets on a slot of this identity and channel
    // (the key block of the record's form hashed with IndexSeed).
    static uint32_t indexOf(const uint8_t *record, RecordFileForm form, const std::string &nameText,
                            uint32_t channel, int32_t port);

private:
    struct Slot;

    Slot *slotOf(uint32_t channel) const;
    Slot *slotMade(uint32_t channel);

    IdentityReader m_identity;
    mutable std::mutex m_tableLock;     // making slots; slots live as long as the store
    std::array<std::unique_ptr<Slot>, ChannelCount> m_slots;
};
