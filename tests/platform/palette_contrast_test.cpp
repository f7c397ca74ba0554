// The contrast measure and the hue-keeping adjustment of colours.
#include "platform/palette_contrast.h"

#include <gtest/gtest.h>

namespace hygrovant::platform {

namespace {

using platform::ContrastRatio;
using platform::WithContrast;

// The measure is (L1 + 0.05) / (L2 + 0.05) with the lighter luminance on top. White and black
// therefore give 1.05 / 0.05 = 21 in either argument order, and a colour against itself gives 1.
TEST(ContrastRatio, MatchesTheGuidelinesFigures) {
    EXPECT_NEAR(ContrastRatio(Qt::white, Qt::black), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(QColor(0x77, 0x77, 0x77), Qt::white), 4.48, 0.01);
    // Pure blue has a luminance of 0.0722, so against white it gives 1.05 / 0.1222 = 8.59. Pure
    // red has 0.2126 and gives only 1.05 / 0.2626 = 4.00.
    EXPECT_NEAR(ContrastRatio(QColor(0, 0, 255), Qt::white), 8.59, 0.01);
    EXPECT_NEAR(ContrastRatio(QColor(255, 0, 0), Qt::white), 4.0, 0.01);
    EXPECT_NEAR(ContrastRatio(QColor(0x12, 0x34, 0x56), QColor(0x12, 0x34, 0x56)), 1.0, 1e-9);
}

TEST(IsDarkBackground, SplitsWhereLightAndDarkTextReadEqually) {
    EXPECT_TRUE(platform::IsDarkBackground(Qt::black));
    EXPECT_TRUE(platform::IsDarkBackground(QColor(0x2b, 0x2b, 0x2b)));
    EXPECT_FALSE(platform::IsDarkBackground(QColor(0xef, 0xef, 0xef)));
    EXPECT_FALSE(platform::IsDarkBackground(Qt::white));
}

struct AdjustCase {
    const char* name;
    QRgb colour;
    QRgb background;
};

class WithContrastTest : public ::testing::TestWithParam<AdjustCase> {};

TEST_P(WithContrastTest, KeepsTheHueAndReachesTheContrastWithTheLeastChange) {
    // The table values carry no alpha byte. QColor::fromRgb(QRgb) ignores alpha, so both colours
    // come out opaque.
    const QColor colour = QColor::fromRgb(GetParam().colour);
    const QColor background = QColor::fromRgb(GetParam().background);
    const QColor adjusted = WithContrast(colour, background);
    EXPECT_GE(ContrastRatio(adjusted, background), platform::kMinimumTextContrast);
    EXPECT_EQ(adjusted.hslHue(), colour.hslHue());
    // A colour that already reads well must come back untouched. QColor equality also compares the
    // colour spec, so returning the same colour converted to HSL would fail here.
    if (ContrastRatio(colour, background) >= platform::kMinimumTextContrast) {
        EXPECT_EQ(adjusted, colour);
    } else {
        // One step less of a change would not have been enough.
        const QColor hsl = adjusted.toHsl();
        const bool lighter = platform::IsDarkBackground(background);
        // Moves the lightness 2/256, about 0.008, back towards the original colour: down after
        // lightening on a dark background, up after darkening on a light one. If the minimum still
        // held there, the adjustment went further than it had to.
        const float back = hsl.lightnessF() + (lighter ? -2.0f : 2.0f) / 256.0f;
        const QColor lessChanged = QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), back);
        EXPECT_LT(ContrastRatio(lessChanged, background), platform::kMinimumTextContrast);
    }
}

// The words Stays, Darkens and Lightens are only labels. The test chooses its branch from the
// measured ratio.
INSTANTIATE_TEST_SUITE_P(Colours, WithContrastTest,
                         ::testing::Values(AdjustCase{"BlueOnWhiteStays", 0x0000FF, 0xFFFFFF},
                                           AdjustCase{"PurpleOnWhiteStays", 0x800080, 0xFFFFFF},
                                           AdjustCase{"RedOnWhiteDarkens", 0xFF0000, 0xFFFFFF},
                                           AdjustCase{"BlueOnDarkGreyLightens", 0x0000FF, 0x2B2B2B},
                                           AdjustCase{"PurpleOnDarkGreyLightens", 0x800080,
                                                      0x2B2B2B},
                                           AdjustCase{"RedOnBlackLightens", 0xFF0000, 0x000000},
                                           AdjustCase{"BlueOnNavyLightens", 0x0000FF, 0x000040}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace

}  // namespace hygrovant::platform
