// The file format of the stored settings: INI-like text, "[Section]" lines and
// "key=value" lines, in UTF-8. Values are kept exactly as written after the
// first '=' (only a trailing carriage return is dropped): no quoting, no
// escapes, no lists, so a hand-edited "1,2" or "\"1\"" reads back as that
// very text. Writing produces the same form; QSettings replaces the file
// atomically.
#pragma once

#include <QSettings>

namespace hygrovant::platform {

QSettings::Format ProfileFormat();

// The two halves of the format, for tests.
bool ReadProfileText(QIODevice& device, QSettings::SettingsMap& map);
bool WriteProfileText(QIODevice& device, const QSettings::SettingsMap& map);

// Where the settings file of `organization`/`application` lives outside
// Windows: <folder>/<organization>/<application>.conf, the folder being the
// one SetProfileUserFolder gave, else the configuration home of the
// base-directory rules: XDG_CONFIG_HOME when it is an absolute path (a
// relative one is ignored), else ~/.config with the home from HOME when that
// is absolute, else from the account's entry in the password database.
QString ProfileFilePath(const QString& organization, const QString& application);
QString ProfileUserFolder();

// Puts the settings files under `folder` instead (for tests; an empty folder
// goes back to the configuration home).
void SetProfileUserFolder(const QString& folder);

// How the settings file at `path` can be used. Only a regular file (or a
// link to one) is read or replaced; anything else at the path (a named pipe,
// a device, a folder, a socket) counts as no settings, and is left in place
// when the settings are saved.
enum class ProfileFileState { Missing, Regular, NotAFile };
ProfileFileState ProfileFileStateOf(const QString& path);

// Reads the settings file at `path` into `map` without ever blocking: it is
// opened without waiting for a writer and read only when it is a regular
// file. False when it is not one, cannot be read or is not in the format.
bool ReadProfileFile(const QString& path, QSettings::SettingsMap& map);

}  // namespace hygrovant::platform
