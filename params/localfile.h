#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A file on the PC that a page sends to a device (certificates, keys,
// parameter backups). Only a regular file opens: a folder, a pipe or a device
// node does not, and opening never waits. The length is measured once, at
// open; reads never go past it, so a file that grows meanwhile cannot make a
// page write beyond its record's area.
class LocalFile
{
public:
    // `path` is UTF-8, converted with utf8ToLocalMultiByte.
    explicit LocalFile(const std::string &path);
    ~LocalFile();

    LocalFile(const LocalFile &) = delete;
    LocalFile &operator=(const LocalFile &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    // The length measured at open; 0 when not open.
    uint64_t length() const { return m_length; }
    // Reads from the start at most min(length(), capacity) bytes; answers how
    // many arrived (fewer when the file shrank).
    std::size_t readAll(void *buffer, std::size_t capacity);

private:
    int m_fd = -1;
    uint64_t m_length = 0;
};
