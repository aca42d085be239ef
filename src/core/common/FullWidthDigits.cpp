/*
 * Turns half-width digits into two-byte CP932 digits and reports each non-digit.
 */
#include "core/common/FullWidthDigits.h"

#include <algorithm>

#include "core/common/Sjis.h"

namespace quendaris {

std::string ToFullWidthDigits(std::string_view halfWidth, Informer& informer)
{
    static const std::string digits = Sj("０１２３４５６７８９");
    static const std::string warning = Sj("半角→全角変換で数字以外の文字を検出した：対象データ＝");
    std::string result;
    const size_t positions = std::max<size_t>(halfWidth.size(), 1);
    for (size_t i = 0; i < positions; ++i) {
        int a = 0;
        if (i < halfWidth.size() && halfWidth[i] >= '0' && halfWidth[i] <= '9')
            a = halfWidth[i] - '0';
        else
            informer.Inform(warning + std::string(halfWidth));
        if (i == 0 && a == 0) continue;
        // Digit a sits at byte 2a of the table: "05" gives "５", "10" gives "１０", and an empty
        // input, read as one zero, gives nothing.
        result += digits.substr(size_t(a) * 2, 2);
    }
    return result;
}

}  // namespace quendaris
