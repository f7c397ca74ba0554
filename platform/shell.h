// The shell's execute requests as the program makes them: open a target with
// the desktop's handler for its scheme, or start a program with a parameter
// text or with an argument vector. Every request goes through the process-wide current shell, which
// is the desktop's own unless a test has put a fake in its place.
//
// No request ever runs a command line through a command interpreter: a
// parameter text is split into an argument vector (QProcess::splitCommand
// rules: white space separates, double quotes group, tripled double quotes
// give one literal quote) and handed to the program as it is.
//
// Callers ignore the results, as the window reports no failure; they exist so
// that tests and the desktop shell itself can tell a refused request apart.
#pragma once

#include <string>
#include <vector>

namespace hygrovant::platform {

class Shell {
public:
    virtual ~Shell() = default;

    // Asks the desktop to open `target`, a URL such as "mailto:..." or
    // "http://...", with the handler registered for its scheme (xdg-open on
    // Linux, the shell's "open" verb on Windows). Returns false when the text
    // is no valid URL or the desktop refuses it. The desktop shell needs the
    // QGuiApplication to exist.
    virtual bool OpenTarget(const std::string& target) = 0;

    // Starts `program` detached, in the current working directory, with
    // `parameters` split into its arguments. An empty `program` starts
    // nothing and returns false without a message. Returns whether the
    // process was started.
    virtual bool StartProgram(const std::string& program, const std::string& parameters) = 0;

    // Starts `program` detached, in the current working directory, with
    // exactly `arguments` as its arguments (no splitting, no quoting). An
    // empty `program` starts nothing. Returns whether the process was
    // started.
    virtual bool StartProgramWithArguments(const std::string& program,
                                           const std::vector<std::string>& arguments) = 0;

protected:
    Shell() = default;
    Shell(const Shell&) = default;
    Shell& operator=(const Shell&) = default;
};

// The shell that every request goes through: the one set by
// SetShellForTesting, or else the desktop shell.
Shell& CurrentShell();

// The desktop's own shell, whatever CurrentShell() answers.
Shell& DesktopShell();

// Puts `shell` in the place of the current shell until it is replaced again;
// nullptr puts the desktop shell back. The caller keeps ownership and keeps
// `shell` alive while it is current. Returns the shell that was set before
// (nullptr for the desktop shell). For tests; the program never calls it.
Shell* SetShellForTesting(Shell* shell);

// Puts a shell in place for the lifetime of a scope and restores the one
// before on leaving it.
class ScopedShellOverride {
public:
    explicit ScopedShellOverride(Shell& shell) : m_previous(SetShellForTesting(&shell)) {}
    ~ScopedShellOverride() { SetShellForTesting(m_previous); }
    ScopedShellOverride(const ScopedShellOverride&) = delete;
    ScopedShellOverride& operator=(const ScopedShellOverride&) = delete;

private:
    Shell* m_previous;
};

}  // namespace hygrovant::platform
