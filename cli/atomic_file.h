// An output file that appears under its name only when it is complete: the
// bytes go to a temporary file in the same folder, which Commit renames over
// the target. Until then the target keeps its old contents (or stays absent);
// a destroyed uncommitted file, or a run ended by SIGINT, SIGTERM or SIGHUP,
// removes the temporary file. POSIX only.
#pragma once

#include <string>

namespace hygrovant::cli {

class AtomicOutputFile {
public:
    AtomicOutputFile() = default;
    AtomicOutputFile(const AtomicOutputFile&) = delete;
    AtomicOutputFile& operator=(const AtomicOutputFile&) = delete;
    ~AtomicOutputFile();

    // Creates the temporary file next to `target`; false with `error` set
    // when that is not possible.
    bool Open(const std::string& target, std::string& error);
    int Fd() const { return m_fd; }
    const std::string& TempPath() const { return m_tempPath; }
    // Flushes to disk and renames over the target. False with `error` set on
    // failure; the temporary file is removed either way.
    bool Commit(std::string& error);
    // Removes the temporary file; the target is not touched.
    void Discard();

private:
    std::string m_target;
    std::string m_tempPath;
    int m_fd = -1;
};

}  // namespace hygrovant::cli
