#include "core/calendar/ForeignText.h"

#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include <vector>

#include "core/common/Sjis.h"

namespace quendaris {
namespace {

// Characters of other systems' Japanese text whose Shift-JIS form is another
// code point: glibc's CP932 converter knows most of them, but it turns "¥"
// into a backslash and "‾" into a tilde, and has no "¦" at all.
struct Twin {
    char32_t from, to;
};
constexpr Twin kTwins[] = {
    {U'\u301C', U'\uFF5E'},  // 〜 wave dash -> ～
    {U'\u2016', U'\u2225'},  // ‖ -> ∥
    {U'\u2212', U'\uFF0D'},  // − minus -> －
    {U'\u2014', U'\u2015'},  // — em dash -> ―
    {U'\u00A2', U'\uFFE0'},  // ¢ -> ￠
    {U'\u00A3', U'\uFFE1'},  // £ -> ￡
    {U'\u00AC', U'\uFFE2'},  // ¬ -> ￢
    {U'\u00A5', U'\uFFE5'},  // ¥ -> ￥
    {U'\u203E', U'\uFFE3'},  // ‾ -> ￣
    {U'\u00A6', U'\uFFE4'},  // ¦ -> ￤
};

// NFC through ICU; nothing when the text is no valid UTF-8.
std::optional<std::string> Nfc(std::string_view utf8)
{
    for (size_t i = 0; i < utf8.size();) {
        const Utf8Step step = NextUtf8(utf8, i);
        if (!step.valid) return std::nullopt;
        i += step.length;
    }
    // Text that is all ASCII is already in NFC.
    bool ascii = true;
    for (unsigned char c : utf8) ascii = ascii && c < 0x80;
    if (ascii) return std::string(utf8);

    UErrorCode error = U_ZERO_ERROR;
    const UNormalizer2* nfc = unorm2_getNFCInstance(&error);
    if (U_FAILURE(error)) return std::nullopt;
    std::vector<UChar> wide(utf8.size() + 1);
    int32_t wideLength = 0;
    u_strFromUTF8(wide.data(), int32_t(wide.size()), &wideLength, utf8.data(), int32_t(utf8.size()), &error);
    if (U_FAILURE(error)) return std::nullopt;
    // NFC of a text is at most three times its length in UTF-16 units.
    std::vector<UChar> composed(size_t(wideLength) * 3 + 1);
    const int32_t composedLength = unorm2_normalize(nfc, wide.data(), wideLength, composed.data(), int32_t(composed.size()), &error);
    if (U_FAILURE(error)) return std::nullopt;
    std::string out(size_t(composedLength) * 3 + 1, '\0');
    int32_t outLength = 0;
    u_strToUTF8(out.data(), int32_t(out.size()), &outLength, composed.data(), composedLength, &error);
    if (U_FAILURE(error)) return std::nullopt;
    out.resize(size_t(outLength));
    return out;
}

// Each character of an NFC text, twins replaced, given to f(utf8 of one character).
template <class F>
void ForEachCharacter(std::string_view utf8, F f)
{
    std::string one;
    for (size_t i = 0; i < utf8.size();) {
        const Utf8Step step = NextUtf8(utf8, i);
        char32_t c = step.code;
        for (const Twin& t : kTwins)
            if (c == t.from) c = t.to;
        one.clear();
        AppendUtf8(one, c);
        f(one);
        i += step.length;
    }
}

}  // namespace

ForeignText FromCalendarText(std::string_view utf8)
{
    ForeignText result;
    const std::optional<std::string> composed = Nfc(utf8);
    if (!composed) {
        result.invalid = true;
        return result;
    }
    std::string cp932;
    bool fits = true;
    ForEachCharacter(*composed, [&](const std::string& one) {
        if (auto bytes = EncodeCp932(one)) {
            cp932 += *bytes;
            return;
        }
        fits = false;
        if (result.unfit.find(one) == std::string::npos) result.unfit += one;
    });
    if (fits) result.cp932 = std::move(cp932);
    return result;
}

std::string ShownCalendarText(std::string_view utf8)
{
    static const std::string geta = Sj("〓");
    const std::optional<std::string> composed = Nfc(utf8);
    if (!composed) return geta;
    std::string cp932;
    ForEachCharacter(*composed, [&](const std::string& one) { cp932 += EncodeCp932(one).value_or(geta); });
    return cp932;
}

}  // namespace quendaris
