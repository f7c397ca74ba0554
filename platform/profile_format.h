// The file format of the stored settings: INI-like text, "[Section]" lines and
// "key=value" lines, in UTF-8. Values are kept exactly as written after the
// first '=' (only a trailing carriage return is dropped): no quoting, no
// escapes, no lists, so a hand-edited "1,2" or "\"1\"" reads back as that
// very text. Writing produces the same form; QSettings replaces the file
// atomically.
#pragma once

#include <QSettings>

QSettings::Format ProfileFormat();

// The two halves of the format, for tests.
bool ReadProfileText(QIODevice& device, QSettings::SettingsMap& map);
bool WriteProfileText(QIODevice& device, const QSettings::SettingsMap& map);
