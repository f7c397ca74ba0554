// The text of a base text id in the current language: the German text is
// string id n, the English one n + 19000, chosen by g_language (German for 0,
// English for every other value).
#pragma once

namespace hygrovant::ui {

// Returns the one static buffer shared by every call (520 bytes with the
// terminating zero), which now holds the text of `id`; empty for an id
// without a text. The text stays valid until the next call. UTF-8; a longer
// text would be cut to 519 bytes at a character boundary.
const char* LocalizedString(unsigned id);

}  // namespace hygrovant::ui
