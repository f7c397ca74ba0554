// The operating system as hygrovant-calc sees it: files to read, the
// standard streams, and an output file that appears under its name only when
// it is complete. Platform-neutral; cli/os_posix.cpp implements it for POSIX
// systems, cli/os_windows.cpp for Windows, and they are the only files of
// cli/ that call the system directly. Paths and arguments are UTF-8 on every
// system, and every file and standard stream carries bytes: no line-end or
// end-of-file translation.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cli/byte_stream.h"

namespace hygrovant::cli {

// The program's arguments after its name, UTF-8 encoded (on Windows taken from
// the wide command line, so that no file name is lost to a code page). Also
// puts the standard streams in binary mode where a system has another one.
// Called once, first thing in main.
std::vector<std::string> StartProcess(int argc, char** argv);

enum class StandardStream { Input, Output, Error };

// The stream is a terminal (a person types or reads there).
bool IsTerminal(StandardStream stream);

// Standard input and output as byte streams; neither closes the stream.
std::unique_ptr<InputSource> StandardInputSource();
std::unique_ptr<OutputSink> StandardOutputSink();

// What a path names.
struct PathInfo {
    bool exists = false;
    bool folder = false;
    bool regular = false;    // a plain file, whose size is known
    std::uint64_t size = 0;  // bytes, for a regular file
    std::string error;       // why it cannot be looked at, when !exists
};
PathInfo InspectPath(const std::string& path);

// Opens a file for reading; on failure returns null and sets `error`.
std::unique_ptr<InputSource> OpenInputFile(const std::string& path, std::string& error);

// An output file that replaces its target only when it is complete: the
// bytes go to a temporary file in the same folder, which Commit renames over
// the target (on Windows moves it over the target in one step, replacing an
// existing file). Until then the target keeps its old contents (or stays
// absent); a destroyed uncommitted file, or a run ended by SIGINT, SIGTERM or
// SIGHUP (on Windows Ctrl+C, Ctrl+Break or the console closing), removes the
// temporary file.
class AtomicOutputFile {
public:
    AtomicOutputFile();
    AtomicOutputFile(const AtomicOutputFile&) = delete;
    AtomicOutputFile& operator=(const AtomicOutputFile&) = delete;
    ~AtomicOutputFile();

    // Creates the temporary file next to `target`; false with `error` set
    // when that is not possible.
    bool Open(const std::string& target, std::string& error);
    // Where the bytes go while the file is open.
    OutputSink& Sink();
    // Flushes to disk and renames over the target. False with `error` set on
    // failure; the temporary file is removed either way.
    bool Commit(std::string& error);
    // Removes the temporary file; the target is not touched.
    void Discard();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace hygrovant::cli
