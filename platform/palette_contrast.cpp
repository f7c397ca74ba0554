/*
 * Contrast is measured on linear light: channels are freed of the sRGB curve, weighted into a
 * luminance and compared as a ratio. Both the dark-or-light decision and the colour adjustment
 * rest on that ratio.
 */
#include "platform/palette_contrast.h"

#include <algorithm>
#include <cmath>

namespace hygrovant::platform {

namespace {

double Linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

}  // namespace

double RelativeLuminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) +
           0.0722 * Linear(rgb.blueF());
}

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The turning point is a luminance near 0.18, not 0.5: mid-grey 128,128,128 has about 0.22 and
// counts as light.
bool IsDarkBackground(const QColor& background) {
    return ContrastRatio(background, Qt::white) > ContrastRatio(background, Qt::black);
}

QColor WithContrast(const QColor& colour, const QColor& background, double minimum) {
    if (ContrastRatio(colour, background) >= minimum) return colour;
    const QColor hsl = colour.toHsl();
    // A grey has no hue; Qt reports -1, which fromHslF accepts, so greys stay grey.
    const float hue = hsl.hslHueF();
    const float saturation = hsl.hslSaturationF();
    const bool lighten = IsDarkBackground(background);
    // Lightness in steps of 1/256: the first step that reaches the contrast
    // is the least change; the search ends at white or black.
    QColor best = colour;
    // Pure blue on black starts at ratio 2.44 and lightness 0.5, and stops near 0.68 for a minimum
    // of 4.5.
    for (int step = 1; step <= 256; ++step) {
        const float delta = static_cast<float>(step) / 256.0f;
        const float lightness =
            std::clamp(hsl.lightnessF() + (lighten ? delta : -delta), 0.0f, 1.0f);
        best = QColor::fromHslF(hue, saturation, lightness).toRgb();
        if (ContrastRatio(best, background) >= minimum) break;
        if (lightness <= 0.0f || lightness >= 1.0f) break;
    }
    return best;
}

}  // namespace hygrovant::platform
