// The maker's contact values of the two link labels, fixed when the program
// is built (CMake cache variables HYGROVANT_CONTACT_MAIL and
// HYGROVANT_WEB_HOST). The label texts are the same in both languages.
#pragma once

#include <string_view>

#if !defined(HYGROVANT_CONTACT_MAIL) || !defined(HYGROVANT_WEB_HOST)
#error "Link the hygrovant_contact_links target for the maker's contact values."
#endif

namespace hygrovant::res {

// Text of label 300 and the target the mail link opens; the handler uses
// this constant, never the label's text.
inline constexpr std::string_view kMailLinkText = "mailto:" HYGROVANT_CONTACT_MAIL;
inline constexpr std::string_view kMailTarget = kMailLinkText;

// Text of label 301: the host name without a scheme.
inline constexpr std::string_view kWebLinkText = HYGROVANT_WEB_HOST;

// The site's root, shown to German readers, and its English page.
inline constexpr std::string_view kGermanWebAddress = "http://" HYGROVANT_WEB_HOST;
inline constexpr std::string_view kEnglishWebAddress = "http://" HYGROVANT_WEB_HOST "/1_en.html";

// The web address for a UiLanguage value: German (0) gives the root, every
// other value the English page.
constexpr std::string_view WebAddressForLanguage(int language) {
    return language == 0 ? kGermanWebAddress : kEnglishWebAddress;
}

// What the link handlers rely on, checked when the program is built.
static_assert(kMailTarget == kMailLinkText, "the mail link opens what it shows");
static_assert(kMailLinkText.starts_with("mailto:") &&
                  kMailLinkText.find('@') != std::string_view::npos,
              "HYGROVANT_CONTACT_MAIL must be a mail address");
static_assert(kWebLinkText.find("://") == std::string_view::npos,
              "HYGROVANT_WEB_HOST is a host name without a scheme");
static_assert(kGermanWebAddress.substr(0, 7) == "http://" &&
                  kGermanWebAddress.substr(7) == kWebLinkText,
              "the German address is the shown host's root");
static_assert(kEnglishWebAddress.substr(0, kGermanWebAddress.size()) == kGermanWebAddress &&
                  kEnglishWebAddress.substr(kGermanWebAddress.size()) == "/1_en.html",
              "the English address is the English page of the same site");
static_assert(WebAddressForLanguage(0) == kGermanWebAddress &&
                  WebAddressForLanguage(1) == kEnglishWebAddress &&
                  WebAddressForLanguage(2) == kEnglishWebAddress &&
                  WebAddressForLanguage(-1) == kEnglishWebAddress &&
                  WebAddressForLanguage(550) == kEnglishWebAddress,
              "German gets the root, every other language the English page");

}  // namespace hygrovant::res
