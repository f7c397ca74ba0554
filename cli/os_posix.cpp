// The POSIX side of cli/os_io.h: file descriptors, stat, and the temporary
// file that becomes the output.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include "cli/os_io.h"

namespace hygrovant::cli {

namespace {

// Reads a file descriptor; closes it when `owned`.
class FdSource final : public InputSource {
public:
    // With owned false, as for standard input, destroying the source leaves the descriptor open.
    // An owning source closes it, and as copies are deleted it is closed only once.
    FdSource(int fd, bool owned) : m_fd(fd), m_owned(owned) {}
    ~FdSource() override {
        if (m_owned) ::close(m_fd);
    }
    FdSource(const FdSource&) = delete;
    FdSource& operator=(const FdSource&) = delete;

    // Returns 0 at the end of the input and also after an error, so a caller has to ask Failed()
    // to tell them apart. The error sticks: once m_errno is set, later calls return 0 without
    // reading. A read interrupted by a signal (EINTR) is repeated, not reported.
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

private:
    int m_fd;
    bool m_owned;
    int m_errno = 0;
};

// Writes a file descriptor; does not close it.
class FdSink final : public OutputSink {
public:
    explicit FdSink(int fd) : m_fd(fd) {}

    // write may take fewer bytes than it is offered, so the loop drops those taken and offers the
    // rest: if 4 of 10 are taken, the next call gets 6. On false, some of the bytes may already
    // have been written.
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

// The temporary file a signal handler must remove; one at a time per process.
char g_tempPathForSignals[4096];
volatile std::sig_atomic_t g_tempPathSet = 0;

// Runs inside a signal handler, so it calls only unlink and _exit, which are allowed there; no
// destructors or stream flushes happen. The exit status follows the shell convention, e.g. 130 for
// SIGINT (2).
extern "C" void RemoveTempAndExit(int signal) {
    if (g_tempPathSet) ::unlink(g_tempPathForSignals);
    ::_exit(128 + signal);
}

void ArmSignals(const std::string& path) {
    // Leaves room for the terminating zero: a path of 4095 bytes fits, one of 4096 does not.
    if (path.size() >= sizeof g_tempPathForSignals) return;
    std::memcpy(g_tempPathForSignals, path.c_str(), path.size() + 1);
    // Set after the path is copied and before the handlers are installed, so that the handler
    // never unlinks a half-written name.
    g_tempPathSet = 1;
    struct sigaction action {};
    action.sa_handler = RemoveTempAndExit;
    sigemptyset(&action.sa_mask);
    for (const int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &action, nullptr);
}

// Clears the flag first, so that a signal arriving before the handlers are reset no longer unlinks
// the path. The three signals then get the system's default action.
void DisarmSignals() {
    g_tempPathSet = 0;
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &action, nullptr);
}

}  // namespace

std::vector<std::string> StartProcess(int argc, char** argv) {
    if (argc < 1 || argv == nullptr) return {};
    return std::vector<std::string>(argv + 1, argv + argc);
}

bool IsTerminal(StandardStream stream) {
    const int fd = stream == StandardStream::Input ? 0 : stream == StandardStream::Output ? 1 : 2;
    return ::isatty(fd) != 0;
}

std::unique_ptr<InputSource> StandardInputSource() {
    return std::make_unique<FdSource>(0, false);
}

std::unique_ptr<OutputSink> StandardOutputSink() {
    return std::make_unique<FdSink>(1);
}

PathInfo InspectPath(const std::string& path) {
    PathInfo info;
    struct stat st {};
    // stat follows symbolic links, so the answer describes the file a link leads to. An empty path
    // never reaches stat and leaves no errno, hence the explicit ENOENT.
    if (path.empty() || ::stat(path.c_str(), &st) != 0) {
        info.error = std::strerror(path.empty() ? ENOENT : errno);
        return info;
    }
    info.exists = true;
    info.folder = S_ISDIR(st.st_mode);
    info.regular = S_ISREG(st.st_mode);
    info.size = info.regular ? static_cast<std::uint64_t>(st.st_size) : 0;
    return info;
}

std::unique_ptr<InputSource> OpenInputFile(const std::string& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    return std::make_unique<FdSource>(fd, true);
}

// fd is -1 when nothing is open, and tempPath is non-empty while there is a temporary file to
// remove. The two are separate because Commit closes the file before renaming it.
struct AtomicOutputFile::State {
    std::string target;
    std::string tempPath;
    int fd = -1;
    std::unique_ptr<FdSink> sink;
};

AtomicOutputFile::AtomicOutputFile() : m_state(std::make_unique<State>()) {}

AtomicOutputFile::~AtomicOutputFile() {
    Discard();
}

OutputSink& AtomicOutputFile::Sink() {
    // The sink is created by Open, so a successful Open has to come first.
    return *m_state->sink;
}

bool AtomicOutputFile::Open(const std::string& target, std::string& error) {
    // Opening again drops an earlier file that was not committed, including its temporary file and
    // signal handlers.
    Discard();
    State& s = *m_state;
    s.target = target;
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    if (base.empty()) {
        error = "'" + target + "' names a folder, not a file";
        return false;
    }
    // Target "out/a.csv" gives "out/.a.csv.tmp-XXXXXX". The same folder keeps both names on one
    // file system, which rename needs.
    std::string pattern =
        (slash == std::string::npos ? std::string() : folder) + "." + base + ".tmp-XXXXXX";
    // mkstemp writes the chosen name over the X's, so it needs a writable, zero-terminated buffer.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = ::mkstemp(buffer.data());
    if (fd < 0) {
        error = "cannot create a file in " + folder + ": " + std::strerror(errno);
        return false;
    }
    s.fd = fd;
    s.sink = std::make_unique<FdSink>(fd);
    s.tempPath = buffer.data();
    ArmSignals(s.tempPath);
    // The result gets the mode of the file it replaces, or the usual mode
    // of a new file (mkstemp makes it private).
    struct stat existing {};
    mode_t mode = 0;
    if (::stat(target.c_str(), &existing) == 0) {
        mode = existing.st_mode & 07777;
    } else {
        // The umask can only be read by setting it, so it is put back at once. fchmod does not
        // apply it, so that is done here: 0666 with umask 022 gives 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(s.fd, mode);
    return true;
}

bool AtomicOutputFile::Commit(std::string& error) {
    State& s = *m_state;
    if (s.fd < 0) {
        error = "no output file is open";
        return false;
    }
    bool ok = true;
    // The data is synced before the rename, so that the target's name is not given to contents
    // still waiting to be written. EINVAL means that the descriptor does not support syncing and
    // is not a failure.
    if (::fsync(s.fd) != 0 && errno != EINVAL) {
        error = "cannot write " + s.target + ": " + std::strerror(errno);
        ok = false;
    }
    // The file is closed even when the sync failed; testing ok second keeps the first error's
    // message.
    if (::close(s.fd) != 0 && ok) {
        error = "cannot write " + s.target + ": " + std::strerror(errno);
        ok = false;
    }
    // Keeps a later Discard from closing this descriptor number again, when it may belong to
    // another file.
    s.fd = -1;
    if (ok && ::rename(s.tempPath.c_str(), s.target.c_str()) != 0) {
        error = "cannot replace " + s.target + ": " + std::strerror(errno);
        ok = false;
    }
    if (!ok) ::unlink(s.tempPath.c_str());
    s.tempPath.clear();
    DisarmSignals();
    return ok;
}

// Can be called at any time: after Commit, or a second time, fd is -1 and tempPath is empty, so
// nothing happens.
void AtomicOutputFile::Discard() {
    State& s = *m_state;
    if (s.fd >= 0) ::close(s.fd);
    s.fd = -1;
    if (!s.tempPath.empty()) {
        ::unlink(s.tempPath.c_str());
        s.tempPath.clear();
        DisarmSignals();
    }
}

}  // namespace hygrovant::cli
