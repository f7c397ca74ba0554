// The read-only lookup of the registered web browser: the command line that
// the default value of HKEY_CLASSES_ROOT\http\shell\open\command holds on
// Windows. On Linux the same text is made from the freedesktop default handler
// of x-scheme-handler/http: its desktop entry's Exec= line, rendered as a
// Windows command line with the program quoted ("/usr/bin/firefox" %u), so
// that callers cut it exactly as they cut the registry value.
//
// On Linux the lookup also gives the handler's launch as the Desktop Entry
// rules make it (RegisteredBrowserLaunch): the argument vector of its Exec=
// line with the address put in for %u or %U, to be started as it is.
//
// Nothing is cached: each call reads the environment and the files anew. The
// lookup never writes and never starts anything.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hygrovant::platform {

// The registered browser's command line, empty when none is registered or it
// cannot be read.
std::string ReadRegisteredBrowserCommand();

// The program and arguments that open `url` in the default handler of
// x-scheme-handler/http (see xdg::DefaultHandlerLaunch); nothing when there
// is no usable handler. Not on Windows, where the registry command is cut.
std::optional<std::vector<std::string>> RegisteredBrowserLaunch(std::string_view url);

namespace xdg {

// The folders of the freedesktop base-directory rules, in their order of
// precedence. Every entry is an absolute path without a trailing slash.
struct BaseDirs {
    std::string configHome;
    std::vector<std::string> configDirs;
    std::string dataHome;
    std::vector<std::string> dataDirs;
    std::vector<std::string> desktops;  // XDG_CURRENT_DESKTOP, lowercase
};

// BaseDirs from XDG_CONFIG_HOME, XDG_CONFIG_DIRS, XDG_DATA_HOME, XDG_DATA_DIRS
// and XDG_CURRENT_DESKTOP, with the standard defaults (~/.config, /etc/xdg,
// ~/.local/share, /usr/local/share:/usr/share) for variables that are unset,
// empty or hold only relative paths; relative entries are never used.
// Not on Windows, where the registry answers.
#ifndef _WIN32
BaseDirs BaseDirsFromEnvironment();
#endif

// The mimeapps.list files to consult, most important first: for each config
// folder and then each data folder's applications/ folder, the desktop-specific
// "<desktop>-mimeapps.list" of each current desktop before "mimeapps.list".
std::vector<std::string> MimeAppsListPaths(const BaseDirs& dirs);

// The applications/ folders that hold desktop entries, most important first.
std::vector<std::string> ApplicationDirs(const BaseDirs& dirs);

// The desktop ids listed for `mimeType` in the [Default Applications] group of
// a mimeapps.list text, in their order. Ids that could name a file outside the
// applications folders (containing '/' or not ending in ".desktop") are left
// out. Empty when the group or the key is missing.
std::vector<std::string> ParseMimeAppsDefaults(std::string_view listText,
                                               std::string_view mimeType);

// The raw value of the Exec key in the [Desktop Entry] group of a desktop
// entry text, or nothing when the group has no such key. Localised keys
// (Exec[de]) and other groups do not count.
std::optional<std::string> FindDesktopEntryExec(std::string_view desktopFileText);

// Splits a raw Exec value into program and arguments: first the string escapes
// of desktop entries (\s \n \t \r \\), then the quoting rules of Exec (double
// quotes group; inside them \" \` \$ \\ stand for the character). Field codes
// (%u, %U, %%, ...) stay as written. Nothing for an unterminated quote or a
// value without a program.
std::optional<std::vector<std::string>> ParseDesktopExec(std::string_view execValue);

// A Windows command line for an argument vector: the program always in double
// quotes, each further argument quoted only when it holds white space or a
// double quote, with the backslash rules of the Windows command-line parser.
// Empty for an empty vector.
std::string RenderWindowsCommandLine(const std::vector<std::string>& argv);

// Replaces the field codes of a parsed Exec= argument vector for opening
// `url`: %u and %U become the address, %% a percent sign, every other field
// code (%f %F %i %c %k and the deprecated ones) is dropped, and an argument
// that consisted of dropped codes alone is left out. The program itself
// (argv[0]) is taken as written.
std::vector<std::string> ExpandExecFieldCodes(const std::vector<std::string>& argv,
                                              std::string_view url);

// The file of desktop id `id` in the applications folders of `dirs`, most
// important folder first: applications/<id>, or for an id with dashes the
// file in subfolders named by its leading parts ("vendor-web.desktop" may be
// applications/vendor/web.desktop). Folders reached again through links are
// not searched twice, and the search goes at most kMaxDesktopIdDepth folders
// deep, so that folder links cannot make it grow beyond the square of the
// id's parts. `probes`, when given, counts the folders and files looked at.
inline constexpr int kMaxDesktopIdDepth = 16;
std::optional<std::string> FindDesktopFile(const BaseDirs& dirs, std::string_view id,
                                           std::size_t* probes = nullptr);

// The absolute path of an executable regular file for a program of an Exec=
// line: an absolute path as it stands, a bare name looked up in the absolute
// folders of `pathVariable` (relative entries such as "." are never used).
// Nothing for a relative path with a slash, a name not found, or a file that
// is missing or not executable.
std::optional<std::string> ResolveLaunchProgram(const std::string& program,
                                                std::string_view pathVariable);

// The launch of the default handler of `mimeType` for `url`: the first
// listed id, in the first list file that names one, that resolves to an
// existing desktop entry decides; its Exec= line is split and expanded
// (ExpandExecFieldCodes) and its program resolved against PATH
// (ResolveLaunchProgram). Nothing when there is no such entry, its Exec=
// line is unusable or its program cannot be found. Not on Windows.
std::optional<std::vector<std::string>> DefaultHandlerLaunch(const BaseDirs& dirs,
                                                             std::string_view mimeType,
                                                             std::string_view url);

// The default handler's command line for `mimeType` as ReadRegisteredBrowserCommand
// renders it, looked up in `dirs`: the first listed id, in the first list file
// that names one, that resolves to an existing desktop entry decides. Empty
// when there is none, or when that entry has no usable Exec= line. Not on
// Windows.
#ifndef _WIN32
std::string DefaultHandlerCommand(const BaseDirs& dirs, std::string_view mimeType);
#endif

}  // namespace xdg

}  // namespace hygrovant::platform
