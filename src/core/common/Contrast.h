#pragma once
// Colours as plain numbers, and how well one reads on another: the relative
// luminance and contrast ratio of the web's accessibility guidelines
// (1:1 for equal colours up to 21:1 for black on white).
namespace quendaris {

struct Rgb {
    int r, g, b;  // 0..255 each
    bool operator==(const Rgb&) const = default;
};

// 0 for black, 1 for white; sRGB channels made linear first.
double RelativeLuminance(Rgb c);

// (lighter + 0.05) / (darker + 0.05), from 1 to 21, the same either way round.
double ContrastRatio(Rgb a, Rgb b);

// The least a text needs against its background: 4.5:1, and 3:1 for large
// text (18 points, or 14 points bold).
inline constexpr double kTextContrast = 4.5;
inline constexpr double kLargeTextContrast = 3.0;

}  // namespace quendaris
