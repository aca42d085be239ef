#pragma once
#include <QColor>
#include <QFont>
#include <cstdint>

#include "core/settings/Settings.h"

namespace quendaris {

// The stored face names are the Japanese system faces; Debian's IPA fonts
// stand in for them: the fixed-pitch one for "ＭＳ ゴシック", the
// proportional one for "ＭＳ Ｐゴシック". Call once after the application starts.
void InstallFontSubstitutions();

// Qt's own texts in Japanese (はい / いいえ / キャンセル on message boxes)
// whatever the user's locale. Returns false when the translation is missing.
bool InstallJapaneseTexts();

// The main list's font from the settings: face (empty keeps the face), size, style bits.
QFont ListFont(const Settings& settings, const QFont& base);

// A stored colour number (00BBGGRR, or a system colour 0x800000nn) as a Qt colour.
QColor ColourFromNumber(std::uint32_t number);

}  // namespace quendaris
