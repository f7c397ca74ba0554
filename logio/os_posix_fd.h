// The file descriptors of the POSIX side of logio/os_io.h as the stream
// interfaces of logio/byte_stream.h, shared by the standard streams, the
// input files and the output file. POSIX only.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "logio/byte_stream.h"

namespace hygrovant::logio {

// Reads a file descriptor; closes it when `owned`.
class FdSource final : public InputSource {
public:
    FdSource(int fd, bool owned) : m_fd(fd), m_owned(owned) {}
    ~FdSource() override {
        if (m_owned) ::close(m_fd);
    }
    FdSource(const FdSource&) = delete;
    FdSource& operator=(const FdSource&) = delete;

    std::size_t Read(char* buffer, std::size_t size) override {
        if (m_errno != 0) return 0;
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, size);
            if (n >= 0) return static_cast<std::size_t>(n);
            if (errno == EINTR) continue;
            m_errno = errno;
            return 0;
        }
    }
    bool Failed() const override { return m_errno != 0; }
    std::string ErrorText() const override { return std::strerror(m_errno); }
    bool WouldWait() const override {
        pollfd p{m_fd, POLLIN, 0};
        return ::poll(&p, 1, 0) == 0;
    }

private:
    int m_fd;
    bool m_owned;
    int m_errno = 0;
};

// Writes a file descriptor; does not close it.
class FdSink final : public OutputSink {
public:
    explicit FdSink(int fd) : m_fd(fd) {}

    bool Write(std::string_view bytes) override {
        while (!bytes.empty()) {
            const ssize_t n = ::write(m_fd, bytes.data(), bytes.size());
            if (n < 0) {
                if (errno == EINTR) continue;
                m_errno = errno;
                return false;
            }
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }
    std::string ErrorText() const override { return std::strerror(m_errno); }

private:
    int m_fd;
    int m_errno = 0;
};

}  // namespace hygrovant::logio
