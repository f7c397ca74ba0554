// Colour contrast as the web content accessibility guidelines measure it,
// and the one adjustment the program makes with it: a colour kept in its hue
// but lightened or darkened until it reads on a given background. Used for
// the link labels, the warning look of fields and the choice of the logo.
#pragma once

#include <QColor>

namespace hygrovant::platform {

// Relative luminance, 0 (black) to 1 (white), of an sRGB colour.
double RelativeLuminance(const QColor& colour);

// (L1 + 0.05) / (L2 + 0.05) with L1 the lighter of the two: 1 to 21.
double ContrastRatio(const QColor& a, const QColor& b);

// The contrast the guidelines ask of normal text (level AA).
inline constexpr double kMinimumTextContrast = 4.5;

// Whether light text reads better on `background` than dark text does.
bool IsDarkBackground(const QColor& background);

// `colour` itself when it already has `minimum` contrast against
// `background`; else the same hue and saturation with the lightness moved
// away from the background (lighter on a dark one, darker on a light one)
// just far enough, or as far as it goes.
QColor WithContrast(const QColor& colour, const QColor& background,
                    double minimum = kMinimumTextContrast);

}  // namespace hygrovant::platform
