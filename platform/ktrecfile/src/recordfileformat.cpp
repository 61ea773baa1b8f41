/*
 * Byte-level helpers for the record container: the running CRC-32, little-endian numbers and the
 * eight-byte magic, which must agree between whatever writes a record file and whatever reads it.
 */
#include <ktrecfile/recordfileformat.h>

#include <array>

namespace ktrec {

namespace {

// Each entry is the CRC step of one byte, low bit first. For 128, seven shifts bring the bit down
// to 1 and the eighth step leaves 0xedb88320.
std::array<std::uint32_t, 256> makeRecordCrcTable()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

} // namespace

// The inversion on entry undoes the one on return, so a result passed back as crc continues the
// same checksum over a second buffer.
std::uint32_t recordCrc32(const void *data, std::size_t size, std::uint32_t crc)
{
    static const std::array<std::uint32_t, 256> table = makeRecordCrcTable();
    const auto *bytes = static_cast<const unsigned char *>(data);
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i)
        crc = table[(crc ^ bytes[i]) & 0xff] ^ (crc >> 8);
    return ~crc;
}

void putRecordLe(std::string &out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((value >> (8 * i)) & 0xff));
}

// Goes from the highest byte down; the unsigned view keeps bytes above 0x7f from sign-extending.
std::uint64_t recordLeAt(const char *data, int bytes)
{
    const auto *u = reinterpret_cast<const unsigned char *>(data);
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | u[i];
    return value;
}

std::string recordMagicField(const std::string &magic)
{
    std::string field = magic.substr(0, 8);
    field.resize(8, '\0');
    return field;
}

std::string knownRecordMagic(const char *head8)
{
    const std::string head(head8, 8);
    if (head == std::string(kRecordFileMagic, 8))
        return head;
    // The other makers' files carry more than their four letters in the
    // first eight bytes.
    for (const std::string &magic : {std::string(kHikvisionRecordMagic), std::string(kDahuaRecordMagic)}) {
        if (head.compare(0, magic.size(), magic) == 0)
            return magic;
    }
    return std::string();
}

} // namespace ktrec
