/*
 * Finds the command that opens web links. On Windows that is one registry read; elsewhere the
 * environment gives the base folders, these give the mimeapps.list files, their entry for the MIME
 * type names desktop ids, an id leads to a desktop file, and its Exec value is split into an
 * argument vector. DefaultHandlerArgv runs that chain. DefaultHandlerCommand then renders the
 * vector as one line of text, while DefaultHandlerLaunch puts in the address and insists on an
 * executable program. The functions that only work on text are built on both systems.
 */
#include "platform/browser_registry.h"

#include "platform/account_home.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <QString>
#include <cwchar>
#else
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>
#include <utility>
#endif

#include <algorithm>
#include <cstddef>

namespace hygrovant::platform {

namespace xdg {
namespace {

// Neither a mimeapps.list nor a desktop entry comes anywhere near this; the
// cap keeps a mistaken path (a huge log, a device) from being read whole.
constexpr std::size_t kMaxFileBytes = 1 << 20;

constexpr std::string_view kWhiteSpace = " \t";

std::string_view Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(kWhiteSpace);
    return text.substr(first, last - first + 1);
}

// Unlike std::tolower this does not depend on the locale and accepts negative char values, so
// UTF-8 bytes pass through unchanged.
char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return AsciiLower(x) == AsciiLower(y);
           });
}

// Calls `onEntry(group, key, value)` for every key of a desktop-entry-format
// text (desktop entries and mimeapps.list share it), in file order. Comments,
// blank lines and lines before the first group are skipped.
template <typename OnEntry>
void ForEachEntry(std::string_view text, OnEntry onEntry) {
    // The views handed to `onEntry` point into `text`; a callback that keeps one beyond the life
    // of `text` must copy it.
    std::string_view group;
    bool inGroup = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Trim knows only blanks and tabs, so the carriage return of a CRLF line has to go first
        // or it would end up in the value.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = Trim(line);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            // A header without its closing bracket ends the current group: the keys below it are
            // skipped instead of being counted to the group before.
            inGroup = close != std::string_view::npos;
            if (inGroup) group = line.substr(1, close - 1);
            continue;
        }
        // Only the first equals sign separates, so "Exec=env A=1 prog" gives the key "Exec" and
        // the value "env A=1 prog".
        const std::size_t equals = line.find('=');
        if (!inGroup || equals == std::string_view::npos) continue;
        onEntry(group, Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)));
    }
}

bool IsSafeDesktopId(std::string_view id) {
    constexpr std::string_view kSuffix = ".desktop";
    // The size test comes first because it keeps the subtraction from wrapping around and front()
    // from meeting an empty view. Being strict, it also refuses a bare ".desktop".
    return id.size() > kSuffix.size() && id.substr(id.size() - kSuffix.size()) == kSuffix &&
           id.find('/') == std::string_view::npos && id.find('\0') == std::string_view::npos &&
           id.front() != '.';
}

}  // namespace

std::vector<std::string> MimeAppsListPaths(const BaseDirs& dirs) {
    std::vector<std::string> folders;
    folders.push_back(dirs.configHome);
    folders.insert(folders.end(), dirs.configDirs.begin(), dirs.configDirs.end());
    for (const std::string& dir : ApplicationDirs(dirs)) folders.push_back(dir);

    std::vector<std::string> paths;
    for (const std::string& folder : folders) {
        // The config folder is empty when no home is known; without this test the path would
        // become "/mimeapps.list" in the root folder.
        if (folder.empty()) continue;
        for (const std::string& desktop : dirs.desktops) {
            paths.push_back(folder + "/" + desktop + "-mimeapps.list");
        }
        paths.push_back(folder + "/mimeapps.list");
    }
    return paths;
}

std::vector<std::string> ApplicationDirs(const BaseDirs& dirs) {
    std::vector<std::string> result;
    if (!dirs.dataHome.empty()) result.push_back(dirs.dataHome + "/applications");
    for (const std::string& dir : dirs.dataDirs) {
        if (!dir.empty()) result.push_back(dir + "/applications");
    }
    return result;
}

std::vector<std::string> ParseMimeAppsDefaults(std::string_view listText,
                                               std::string_view mimeType) {
    std::vector<std::string> ids;
    bool found = false;
    ForEachEntry(listText, [&](std::string_view group, std::string_view key,
                               std::string_view value) {
        if (found || group != "Default Applications" || !EqualsIgnoringAsciiCase(key, mimeType)) {
            return;
        }
        // Set before the value is looked at: the first matching key settles the matter, even when
        // none of its ids is usable, and a later duplicate key is ignored.
        found = true;
        // Empty pieces fail the id check and vanish, so "a.desktop;; b.desktop;" gives "a.desktop"
        // and "b.desktop".
        while (!value.empty()) {
            const std::size_t semicolon = value.find(';');
            const std::string_view id = Trim(value.substr(0, semicolon));
            value = semicolon == std::string_view::npos ? std::string_view{}
                                                        : value.substr(semicolon + 1);
            if (IsSafeDesktopId(id)) ids.emplace_back(id);
        }
    });
    return ids;
}

std::optional<std::string> FindDesktopEntryExec(std::string_view desktopFileText) {
    std::optional<std::string> exec;
    ForEachEntry(desktopFileText,
                 [&](std::string_view group, std::string_view key, std::string_view value) {
                     // The first Exec key wins. An empty value still counts as found here;
                     // ParseDesktopExec is what turns it down.
                     if (!exec && group == "Desktop Entry" && key == "Exec") exec.emplace(value);
                 });
    return exec;
}

// Works in two passes, so a backslash inside quotes is written four times in the file: the first
// pass turns "a\\\\b" into "a\\b", and the second makes the argument a\b of it.
std::optional<std::vector<std::string>> ParseDesktopExec(std::string_view execValue) {
    // String escapes of the value first; a backslash before any other
    // character stays, so that the quoting rules below can see it.
    std::string unescaped;
    unescaped.reserve(execValue.size());
    for (std::size_t i = 0; i < execValue.size(); ++i) {
        const char c = execValue[i];
        // A backslash that ends the value has nothing to escape and is kept as it is.
        if (c != '\\' || i + 1 == execValue.size()) {
            unescaped += c;
            continue;
        }
        switch (execValue[++i]) {
            case 's': unescaped += ' '; break;
            case 'n': unescaped += '\n'; break;
            case 't': unescaped += '\t'; break;
            case 'r': unescaped += '\r'; break;
            case '\\': unescaped += '\\'; break;
            default:
                unescaped += '\\';
                unescaped += execValue[i];
                break;
        }
    }

    std::vector<std::string> argv;
    std::string current;
    // Tells an empty argument from none at all: in `prog ""` the quotes set it although `current`
    // stays empty, so the result has two arguments.
    bool inArgument = false;
    bool inQuotes = false;
    for (std::size_t i = 0; i < unescaped.size(); ++i) {
        const char c = unescaped[i];
        if (inQuotes) {
            if (c == '"') {
                // The closing quote ends the quoting but not the argument: `a"b c"d` is the single
                // argument "ab cd".
                inQuotes = false;
            } else if (c == '\\' && i + 1 < unescaped.size() &&
                       std::string_view("\"`$\\").find(unescaped[i + 1]) !=
                           std::string_view::npos) {
                current += unescaped[++i];
            } else {
                current += c;
            }
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (inArgument) argv.push_back(std::move(current));
            // After the move the string's content is unspecified, so it is cleared before the next
            // argument is collected.
            current.clear();
            inArgument = false;
        } else if (c == '"') {
            inQuotes = true;
            inArgument = true;
        } else if (c == '\\' && i + 1 < unescaped.size()) {
            // Reserved characters ought to be quoted; an escaped one is
            // taken literally, as a shell would.
            current += unescaped[++i];
            inArgument = true;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inQuotes) return std::nullopt;
    if (inArgument) argv.push_back(std::move(current));
    // Whatever is returned has a non-empty program in front, which lets the callers use
    // argv.front() without a check.
    if (argv.empty() || argv.front().empty()) return std::nullopt;
    return argv;
}

std::string RenderWindowsCommandLine(const std::vector<std::string>& argv) {
    std::string line;
    for (std::size_t n = 0; n < argv.size(); ++n) {
        const std::string& arg = argv[n];
        if (n > 0) line += ' ';
        // The Windows parser reads the program up to the closing quote with no
        // escapes at all, so the program is quoted as it stands.
        if (n == 0) {
            line += '"' + arg + '"';
            continue;
        }
        // An empty argument has to take the quoted path below, or it would disappear from the
        // line.
        if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) {
            line += arg;
            continue;
        }
        line += '"';
        // Backslashes are held back until the next character shows what they mean. Before an
        // ordinary character they are written as counted; before a quote, one becomes three: two
        // that stand for the backslash and one that escapes the quote.
        std::size_t backslashes = 0;
        for (const char c : arg) {
            if (c == '\\') {
                ++backslashes;
                continue;
            }
            // Backslashes only escape when a double quote follows them.
            if (c == '"') backslashes = backslashes * 2 + 1;
            line.append(backslashes, '\\');
            backslashes = 0;
            line += c;
        }
        // The closing quote comes right after these, so they are doubled to keep it from being
        // escaped: `C:\my dir\` becomes `"C:\my dir\\"`.
        line.append(backslashes * 2, '\\');
        line += '"';
    }
    return line;
}

std::vector<std::string> ExpandExecFieldCodes(const std::vector<std::string>& argv,
                                              std::string_view url) {
    std::vector<std::string> expanded;
    expanded.reserve(argv.size() + 1);
    for (std::size_t n = 0; n < argv.size(); ++n) {
        const std::string& arg = argv[n];
        if (n == 0) {
            expanded.push_back(arg);
            continue;
        }
        std::string out;
        // Starts out false for an argument that was empty from the beginning, so a deliberate `""`
        // is kept. "%f" alone disappears, whereas "--file=%f" stays as "--file=".
        bool onlyDroppedCodes = !arg.empty();
        for (std::size_t i = 0; i < arg.size(); ++i) {
            // A percent sign at the very end has no code after it and is taken literally.
            if (arg[i] != '%' || i + 1 == arg.size()) {
                out += arg[i];
                onlyDroppedCodes = false;
                continue;
            }
            const char code = arg[++i];
            if (code == 'u' || code == 'U') {
                // The address is added to this argument and never split or scanned again, so
                // blanks, quotes or percent signs in it create no further arguments or codes.
                out += url;
                onlyDroppedCodes = false;
            } else if (code == '%') {
                // Both characters are used up here, so "%%u" comes out as the literal "%u" and not
                // as the address.
                out += '%';
                onlyDroppedCodes = false;
            }
            // Every other code stands for something a web link does not
            // have (files, the icon, the name, the entry's path): dropped.
        }
        if (!onlyDroppedCodes) expanded.push_back(std::move(out));
    }
    return expanded;
}

#ifndef Q_OS_WIN
namespace {

std::optional<std::string> ReadSmallFile(const std::string& path) {
    std::error_code error;
    // Opening only regular files keeps the read from blocking on something like a named pipe.
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    std::ifstream in(path, std::ios::binary);
    // file_size reports failure through `error`, so `size` may only be used after this test.
    if (error || !in) return std::nullopt;
    // A file above the cap is cut off, not refused: the caller gets its first kMaxFileBytes bytes.
    std::string text(static_cast<std::size_t>(std::min<std::uintmax_t>(size, kMaxFileBytes)), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // The file may have shrunk since its size was asked; without this the text would end in null
    // characters.
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

// The search for a desktop id's file below the applications folders. An id
// "vendor-browser.desktop" names applications/vendor-browser.desktop or
// applications/vendor/browser.desktop; only existing subfolders are tried.
// A folder is known by its canonical path, so a link back to a folder
// already searched for the same rest of the id adds nothing.
class DesktopFileSearch {
public:
    explicit DesktopFileSearch(std::size_t* probes) : m_probes(probes) {}

    // Tries the whole id as a file first, then splits it at each dash from the left. With all
    // subfolders present, "a-b-c.desktop" is looked for as a-b-c.desktop, a/b-c.desktop,
    // a/b/c.desktop and a-b/c.desktop, in that order. `depth` is the number of subfolders entered
    // so far.
    std::optional<std::string> In(const std::string& folder, std::string_view id, int depth) {
        std::error_code error;
        const std::filesystem::path canonical = std::filesystem::canonical(folder, error);
        Count();
        // A missing folder makes canonical fail and ends here. A pair already in the set was
        // searched without success, because a hit is returned straight up through all levels.
        if (error || !m_searched.emplace(canonical.native(), std::string(id)).second)
            return std::nullopt;
        const std::string direct = folder + "/" + std::string(id);
        Count();
        if (std::filesystem::is_regular_file(direct, error)) return direct;
        if (depth >= kMaxDesktopIdDepth) return std::nullopt;
        for (std::size_t dash = id.find('-'); dash != std::string_view::npos;
             dash = id.find('-', dash + 1)) {
            // A leading dash would give an empty subfolder name, which is this same folder again.
            if (dash == 0) continue;
            const std::string sub = folder + "/" + std::string(id.substr(0, dash));
            Count();
            if (!std::filesystem::is_directory(sub, error)) continue;
            if (auto found = In(sub, id.substr(dash + 1), depth + 1)) return found;
        }
        return std::nullopt;
    }

private:
    void Count() {
        if (m_probes) ++*m_probes;
    }

    std::size_t* m_probes;
    std::set<std::pair<std::string, std::string>> m_searched;
};

}  // namespace

std::optional<std::string> FindDesktopFile(const BaseDirs& dirs, std::string_view id,
                                           std::size_t* probes) {
    for (const std::string& folder : ApplicationDirs(dirs)) {
        // Each applications folder starts with an empty set of searched folders, while the probe
        // count runs on across all of them.
        DesktopFileSearch search(probes);
        if (auto found = search.In(folder, id, 0)) return found;
    }
    return std::nullopt;
}

std::optional<std::string> ResolveLaunchProgram(const std::string& program,
                                                std::string_view pathVariable) {
    // Folders usually have the execute bit too, so the regular-file test is needed beside
    // access().
    auto executable = [](const std::string& candidate) {
        std::error_code error;
        return std::filesystem::is_regular_file(candidate, error) &&
               ::access(candidate.c_str(), X_OK) == 0;
    };
    if (program.empty()) return std::nullopt;
    if (program.find('/') != std::string::npos) {
        // A path with a slash is never looked up in PATH: it is either absolute and executable, or
        // refused.
        if (program.front() != '/' || !executable(program)) return std::nullopt;
        return program;
    }
    std::string_view rest = pathVariable;
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
        // Also skips empty entries, which a shell would read as the current folder.
        if (folder.empty() || folder.front() != '/') continue;
        const std::string candidate = std::string(folder) + "/" + program;
        if (executable(candidate)) return candidate;
    }
    return std::nullopt;
}

namespace {

// An unset variable and an empty one look the same to the callers, as getenv's null must not reach
// std::string.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The program of a rendered command line: a bare name found in PATH becomes
// its absolute path (the same walk as for a launch); anything else, a name
// with a slash or one not found, is shown as it stands.
std::string ResolveProgram(const std::string& program) {
    if (program.find('/') != std::string::npos) return program;
    return ResolveLaunchProgram(program, Environment("PATH")).value_or(program);
}

// Stops at one character so that the root folder "/" does not become an empty path.
std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string AbsoluteOrEmpty(const std::string& path) {
    return !path.empty() && path.front() == '/' ? WithoutTrailingSlashes(path) : std::string{};
}

// Splits at colons and drops empty items: "KDE::GNOME" with `lowercase` gives "kde" and "gnome".
std::vector<std::string> SplitList(const std::string& text, bool lowercase) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t colon = text.find(':', start);
        if (colon == std::string::npos) colon = text.size();
        std::string item = text.substr(start, colon - start);
        if (lowercase) std::transform(item.begin(), item.end(), item.begin(), AsciiLower);
        if (!item.empty()) items.push_back(std::move(item));
        // After the last item this is one past the size, which ends the loop; a start equal to the
        // size is still valid for substr and yields an empty item.
        start = colon + 1;
    }
    return items;
}

std::vector<std::string> AbsoluteFolders(const std::string& text, const char* fallback) {
    std::vector<std::string> folders;
    for (const std::string& item : SplitList(text, false)) {
        std::string folder = AbsoluteOrEmpty(item);
        if (!folder.empty()) folders.push_back(std::move(folder));
    }
    // The fallback steps in only when no usable folder is left: "rel:/opt/x/" gives "/opt/x", but
    // "rel" alone gives the fallback. It is split without further checks, so it must hold absolute
    // paths without trailing slashes.
    return folders.empty() ? SplitList(fallback, false) : folders;
}

}  // namespace

BaseDirs BaseDirsFromEnvironment() {
    std::string home = AbsoluteOrEmpty(Environment("HOME"));
    if (home.empty()) home = platform::AccountHomeFolder();
    BaseDirs dirs;
    dirs.configHome = AbsoluteOrEmpty(Environment("XDG_CONFIG_HOME"));
    // With no home known either, the folder stays empty; MimeAppsListPaths and ApplicationDirs
    // leave empty folders out.
    if (dirs.configHome.empty() && !home.empty()) dirs.configHome = home + "/.config";
    dirs.dataHome = AbsoluteOrEmpty(Environment("XDG_DATA_HOME"));
    if (dirs.dataHome.empty() && !home.empty()) dirs.dataHome = home + "/.local/share";
    dirs.configDirs = AbsoluteFolders(Environment("XDG_CONFIG_DIRS"), "/etc/xdg");
    dirs.dataDirs = AbsoluteFolders(Environment("XDG_DATA_DIRS"), "/usr/local/share:/usr/share");
    for (std::string& desktop : SplitList(Environment("XDG_CURRENT_DESKTOP"), true)) {
        // The name becomes part of a file name in MimeAppsListPaths, where a slash would lead into
        // another folder.
        if (desktop.find('/') == std::string::npos) dirs.desktops.push_back(std::move(desktop));
    }
    return dirs;
}

namespace {

// The parsed Exec= line of the default handler of `mimeType`, or nothing.
std::optional<std::vector<std::string>> DefaultHandlerArgv(const BaseDirs& dirs,
                                                           std::string_view mimeType) {
    for (const std::string& listPath : MimeAppsListPaths(dirs)) {
        const std::optional<std::string> listText = ReadSmallFile(listPath);
        if (!listText) continue;
        for (const std::string& id : ParseMimeAppsDefaults(*listText, mimeType)) {
            const std::optional<std::string> desktopPath = FindDesktopFile(dirs, id);
            // An id whose desktop file is not there, say of a program since removed, is passed
            // over for the next id and then the next list.
            if (!desktopPath) continue;
            const std::optional<std::string> desktopText = ReadSmallFile(*desktopPath);
            const std::optional<std::string> exec =
                desktopText ? FindDesktopEntryExec(*desktopText) : std::nullopt;
            // Ends both loops even when the entry cannot be read or has no usable Exec value, so a
            // less preferred handler never takes the place of a broken one.
            return exec ? ParseDesktopExec(*exec) : std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::vector<std::string>> DefaultHandlerLaunch(const BaseDirs& dirs,
                                                             std::string_view mimeType,
                                                             std::string_view url) {
    std::optional<std::vector<std::string>> argv = DefaultHandlerArgv(dirs, mimeType);
    if (!argv) return std::nullopt;
    const std::optional<std::string> program =
        ResolveLaunchProgram(argv->front(), Environment("PATH"));
    // Here a program that cannot be found means no launch at all, whereas DefaultHandlerCommand
    // still shows its name.
    if (!program) return std::nullopt;
    std::vector<std::string> launch = ExpandExecFieldCodes(*argv, url);
    // ExpandExecFieldCodes copies the program unchanged, so the front element exists and can be
    // replaced by the resolved path.
    launch.front() = *program;
    return launch;
}

std::string DefaultHandlerCommand(const BaseDirs& dirs, std::string_view mimeType) {
    std::optional<std::vector<std::string>> argv = DefaultHandlerArgv(dirs, mimeType);
    if (!argv) return {};
    // Only the program changes. The field codes stay in the rendered line, so a caller still finds
    // "%u" where the address belongs.
    argv->front() = ResolveProgram(argv->front());
    return RenderWindowsCommandLine(*argv);
}
#endif

}  // namespace xdg

std::string ReadRegisteredBrowserCommand() {
#ifdef Q_OS_WIN
    // The key's default (unnamed) value, taken as it is stored (an
    // expandable text is not expanded). Read through RegGetValueW, which
    // only reads: a missing key stays missing, where opening it for
    // QSettings would create it.
    const wchar_t* const subKey = L"http\\shell\\open\\command";
    // Both string types are accepted; a value of any other type makes the call fail and the result
    // empty.
    const DWORD flags = RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND;
    DWORD bytes = 0;
    // Without a data buffer the call only reports the size in bytes.
    if (::RegGetValueW(HKEY_CLASSES_ROOT, subKey, nullptr, flags, nullptr, nullptr, &bytes) !=
        ERROR_SUCCESS)
        return {};
    // The value may grow between asking its size and reading it.
    for (int attempt = 0; attempt < 4; ++attempt) {
        // The spare character leaves room for a terminating null in any case, which wcslen below
        // relies on.
        std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
        // `bytes` goes in as the size of the buffer and comes back as the size needed; after
        // ERROR_MORE_DATA the next round allocates by that new figure.
        bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
        const LSTATUS status =
            ::RegGetValueW(HKEY_CLASSES_ROOT, subKey, nullptr, flags, nullptr, text.data(), &bytes);
        if (status == ERROR_SUCCESS) {
            // Cuts off the terminating null and the unused rest of the buffer, which would
            // otherwise count as part of the string.
            text.resize(std::wcslen(text.c_str()));
            return QString::fromStdWString(text).toStdString();
        }
        // Only a value that has outgrown the buffer is worth another attempt; any other error is
        // final.
        if (status != ERROR_MORE_DATA) break;
    }
    return {};
#else
    return xdg::DefaultHandlerCommand(xdg::BaseDirsFromEnvironment(), "x-scheme-handler/http");
#endif
}

#ifndef Q_OS_WIN
// The handler type is fixed and `url` is not inspected, so an https address goes to the http
// handler as well.
std::optional<std::vector<std::string>> RegisteredBrowserLaunch(std::string_view url) {
    return xdg::DefaultHandlerLaunch(xdg::BaseDirsFromEnvironment(), "x-scheme-handler/http", url);
}
#endif

}  // namespace hygrovant::platform
