#include "cli/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

namespace hygrovant::cli {

namespace {

// The temporary file a signal handler must remove; one at a time per process.
char g_tempPathForSignals[4096];
volatile std::sig_atomic_t g_tempPathSet = 0;

extern "C" void RemoveTempAndExit(int signal) {
    if (g_tempPathSet) ::unlink(g_tempPathForSignals);
    ::_exit(128 + signal);
}

void ArmSignals(const std::string& path) {
    if (path.size() >= sizeof g_tempPathForSignals) return;
    std::memcpy(g_tempPathForSignals, path.c_str(), path.size() + 1);
    g_tempPathSet = 1;
    struct sigaction action {};
    action.sa_handler = RemoveTempAndExit;
    sigemptyset(&action.sa_mask);
    for (const int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &action, nullptr);
}

void DisarmSignals() {
    g_tempPathSet = 0;
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &action, nullptr);
}

}  // namespace

AtomicOutputFile::~AtomicOutputFile() {
    Discard();
}

bool AtomicOutputFile::Open(const std::string& target, std::string& error) {
    Discard();
    m_target = target;
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    if (base.empty()) {
        error = "'" + target + "' names a folder, not a file";
        return false;
    }
    std::string pattern =
        (slash == std::string::npos ? std::string() : folder) + "." + base + ".tmp-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = ::mkstemp(buffer.data());
    if (fd < 0) {
        error = "cannot create a file in " + folder + ": " + std::strerror(errno);
        return false;
    }
    m_fd = fd;
    m_tempPath = buffer.data();
    ArmSignals(m_tempPath);
    // The result gets the mode of the file it replaces, or the usual mode
    // of a new file (mkstemp makes it private).
    struct stat existing {};
    mode_t mode = 0;
    if (::stat(target.c_str(), &existing) == 0) {
        mode = existing.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(m_fd, mode);
    return true;
}

bool AtomicOutputFile::Commit(std::string& error) {
    if (m_fd < 0) {
        error = "no output file is open";
        return false;
    }
    bool ok = true;
    if (::fsync(m_fd) != 0 && errno != EINVAL) {
        error = "cannot write " + m_target + ": " + std::strerror(errno);
        ok = false;
    }
    if (::close(m_fd) != 0 && ok) {
        error = "cannot write " + m_target + ": " + std::strerror(errno);
        ok = false;
    }
    m_fd = -1;
    if (ok && ::rename(m_tempPath.c_str(), m_target.c_str()) != 0) {
        error = "cannot replace " + m_target + ": " + std::strerror(errno);
        ok = false;
    }
    if (!ok) ::unlink(m_tempPath.c_str());
    m_tempPath.clear();
    DisarmSignals();
    return ok;
}

void AtomicOutputFile::Discard() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    if (!m_tempPath.empty()) {
        ::unlink(m_tempPath.c_str());
        m_tempPath.clear();
        DisarmSignals();
    }
}

}  // namespace hygrovant::cli
