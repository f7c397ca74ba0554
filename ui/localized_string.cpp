/*
 * Maps a base id to the string id of the current language and copies the loaded text into the
 * shared buffer.
 */
#include "ui/localized_string.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "res/hygrovant_resources.h"
#include "ui/globals.h"

namespace hygrovant::ui {

const char* LocalizedString(unsigned id) {
    static char buffer[520] = {};
    const unsigned textId =
        g_language == static_cast<int>(UiLanguage::German) ? id : id + res::IDS_ENGLISH_OFFSET;
    std::string text;
    platform::LoadStringResource(textId, text);
    // If byte 519 continues a character that begins at 518, length drops to 518 and that character
    // is left out whole.
    std::size_t length = std::min(text.size(), sizeof buffer - 1);
    // Never end inside a UTF-8 sequence: back up over continuation bytes.
    if (length < text.size())
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return buffer;
}

}  // namespace hygrovant::ui
