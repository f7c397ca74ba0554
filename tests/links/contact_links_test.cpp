/*
 * Checks that the shown link texts and the addresses behind them agree, and that a language number
 * picks the matching web page.
 */
#include "res/contact_links.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ContactLinks, MailTargetIsTheMailLabel) {
    EXPECT_EQ(kMailLinkText, std::string("mailto:") + HYGROVANT_CONTACT_MAIL);
    EXPECT_EQ(kMailTarget, kMailLinkText);
    EXPECT_NE(kMailLinkText.find('@'), std::string::npos);
}

TEST(ContactLinks, WebAddressesAreBuiltFromTheShownHost) {
    EXPECT_EQ(kWebLinkText, std::string(HYGROVANT_WEB_HOST));
    EXPECT_EQ(kWebLinkText.find("://"), std::string::npos);
    EXPECT_EQ(kGermanWebAddress, "http://" + std::string(kWebLinkText));
    EXPECT_EQ(kEnglishWebAddress, std::string(kGermanWebAddress) + "/1_en.html");
}

TEST(ContactLinks, GermanGetsTheRootEveryOtherLanguageTheEnglishPage) {
    EXPECT_EQ(WebAddressForLanguage(0), kGermanWebAddress);
    // Negative and unknown numbers are no error; these values that are not 0 get the English page.
    for (const int language : {1, 2, -1, 550}) {
        EXPECT_EQ(WebAddressForLanguage(language), kEnglishWebAddress) << language;
    }
}

}  // namespace
