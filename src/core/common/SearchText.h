#pragma once
// Finding typed text in CP932 lines as a reader expects: full-width and
// half-width digits and letters alike, letters in either case, kana and
// kanji as they are typed.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quendaris {

// The text with full-width digits, letters and the ideographic space as
// half-width ones and ASCII letters in lower case; every other character as it is.
std::string FoldForSearch(std::string_view cp932);

// Whether a folded text holds a folded needle starting at a character (never
// inside a two-byte one); an empty needle is held by every text.
bool HoldsFolded(std::string_view folded, std::string_view foldedNeedle);

// The places of the folded texts that hold the folded needle, in their order.
std::vector<std::uint32_t> PlacesHolding(const std::vector<std::string>& folded, std::string_view foldedNeedle);

}  // namespace quendaris
