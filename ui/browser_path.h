// The program path of the registered web browser, as the web link starts it.
#pragma once

#include <string>

namespace hygrovant::ui {

// The browser program read from the registered browser command and cut out of
// it by CutBrowserPath; empty when no browser is registered. Looks up anew on
// every call.
std::string GetBrowserPath();

// Cuts the program path out of a registered command line:
// - with a double quote in it: the text strictly between the first and the
//   last double quote, or the whole text when there is exactly one;
// - without: when its last backslash is not the first character, the text up
//   to the first space after that backslash, if there is one;
// - in every other case the whole text.
// Options and placeholders are never interpreted; a command that these rules
// do not isolate is returned as cut.
std::string CutBrowserPath(const std::string& command);

// Opens `address` in the registered browser through the current shell: on
// Windows the program GetBrowserPath cuts out of the registry command, with
// the address as its parameter text, when that names an existing file;
// elsewhere the default handler's launch by the Desktop Entry rules
// (RegisteredBrowserLaunch). When there is no such browser, or it cannot be
// started, the address goes to the desktop's own URL opener instead, so that a
// click is never lost.
void OpenWebAddress(const std::string& address);

}  // namespace hygrovant::ui
