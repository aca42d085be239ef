/*
 * Folds CP932 text so typed searches match, then finds a folded needle in folded lines.
 * FoldForSearch walks the text a character at a time, taking a lead byte and its second byte as
 * one pair. HoldsFolded and PlacesHolding compare only texts that both went through FoldForSearch.
 */
#include "core/common/SearchText.h"

#include "core/common/Bytes.h"
#include "core/common/Sjis.h"

namespace quendaris {

std::string FoldForSearch(std::string_view cp932)
{
    std::string out;
    out.reserve(cp932.size());
    for (size_t i = 0; i < cp932.size(); ++i) {
        const auto b = static_cast<unsigned char>(cp932[i]);
        // A lead byte at the very end has no second byte, so it is copied alone like any single
        // byte.
        if (!IsLeadByte(b) || i + 1 == cp932.size()) {
            out += b >= 'A' && b <= 'Z' ? char(b - 'A' + 'a') : char(b);
            continue;
        }
        const auto t = static_cast<unsigned char>(cp932[++i]);
        // For example, full-width Ａ is 0x82 0x60, giving code 0x8260, which becomes 'a'.
        const unsigned code = unsigned(b) << 8 | t;
        if (code == 0x8140) out += ' ';                                          // ideographic space
        else if (code >= 0x824F && code <= 0x8258) out += char('0' + code - 0x824F);  // ０-９
        else if (code >= 0x8260 && code <= 0x8279) out += char('a' + code - 0x8260);  // Ａ-Ｚ
        else if (code >= 0x8281 && code <= 0x829A) out += char('a' + code - 0x8281);  // ａ-ｚ
        else out.append({char(b), char(t)});
    }
    return out;
}

bool HoldsFolded(std::string_view folded, std::string_view foldedNeedle)
{
    return foldedNeedle.empty() || FindOnBoundary(folded, foldedNeedle) != std::string_view::npos;
}

std::vector<std::uint32_t> PlacesHolding(const std::vector<std::string>& folded, std::string_view foldedNeedle)
{
    std::vector<std::uint32_t> places;
    // The index of each matching text is kept, narrowed to 32 bits.
    for (size_t i = 0; i < folded.size(); ++i)
        if (HoldsFolded(folded[i], foldedNeedle)) places.push_back(std::uint32_t(i));
    return places;
}

}  // namespace quendaris
