/*
 * Checks ContrastRatio against known colour pairs. The ratio does not depend on the order of its
 * arguments, is 21 for black against white and is 1 for equal colours. White text must reach
 * kTextContrast on both date heading colours.
 */
#include <gtest/gtest.h>

#include "core/common/Contrast.h"
#include "core/eval/View.h"

using namespace quendaris;

TEST(Contrast, RatiosOfKnownPairs)
{
    struct Case {
        Rgb a, b;
        double ratio;
    } cases[] = {
        {{0, 0, 0}, {255, 255, 255}, 21.0},
        {{255, 255, 255}, {0, 0, 0}, 21.0},     // either way round
        {{119, 119, 119}, {255, 255, 255}, 4.48},  // the grey just below the text rule
        {{255, 0, 0}, {255, 255, 255}, 4.00},
        {{0, 0, 255}, {255, 255, 255}, 8.59},
        {{255, 255, 0}, {240, 240, 240}, 1.06},   // yellow text on a light face
        {{80, 80, 80}, {80, 80, 80}, 1.0},
    };
    // The expected ratios are given to two decimals, hence the 0.01 tolerance.
    for (const auto& c : cases) EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01) << c.a.r << "," << c.a.g << "," << c.a.b;
}

TEST(Contrast, WhiteHeadingsReadOnTheDateBar)
{
    for (Rgb bar : {kTodayHeadingColour, kWeekHeadingColour}) EXPECT_GE(ContrastRatio(bar, {255, 255, 255}), kTextContrast);
}
