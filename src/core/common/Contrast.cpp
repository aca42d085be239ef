/*
 * Computes relative luminance and contrast ratio from 0..255 sRGB channels.
 */
#include "core/common/Contrast.h"

#include <algorithm>
#include <cmath>

namespace quendaris {
namespace {

double Linear(int channel)
{
    const double c = std::clamp(channel, 0, 255) / 255.0;
    // Out-of-range channels are clamped first; white gives 1, so white on black is 1.05 / 0.05 =
    // 21.
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

double RelativeLuminance(Rgb c) { return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b); }

double ContrastRatio(Rgb a, Rgb b)
{
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace quendaris
