#include "params/localfile.h"

#include "params/localmultibyte.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

LocalFile::LocalFile(const std::string &path)
{
    const std::string local = utf8ToLocalMultiByte(path);
    if (local.empty())
        return;
    const int fd = ::open(local.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0) {
        ::close(fd);
        return;
    }
    m_fd = fd;
    m_length = uint64_t(status.st_size);
}

LocalFile::~LocalFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::size_t LocalFile::readAll(void *buffer, std::size_t capacity)
{
    if (m_fd < 0 || !buffer)
        return 0;
    const std::size_t wanted = m_length < capacity ? std::size_t(m_length) : capacity;
    auto *out = static_cast<char *>(buffer);
    std::size_t done = 0;
    while (done < wanted) {
        const ssize_t got = ::pread(m_fd, out + done, wanted - done, off_t(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += std::size_t(got);
    }
    return done;
}
