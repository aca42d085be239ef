#pragma once
#include <QColor>
#include <QFont>
#include <QPalette>
#include <QWidget>
#include <cstdint>
#include <string>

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

// Gives a list the settings' font and font colour.
void ApplyListFont(QWidget* list, const Settings& settings);

// The settings' font colour on the main list, whose background is always
// light: a system colour name is read from the light desktop's palette.
QColor ListTextColour(const Settings& settings);

// The installed family that shows a stored face name: the face itself, its
// stand-in from the table above, or, for a face this machine lacks, the
// Japanese face fontconfig picks for it, so Japanese text never shows as boxes.
QString InstalledFace(const std::string& cp932Face);

// The face name to store for an installed family: a stand-in gives back the
// system face it stands for, so a file moved from the original platform keeps
// its names.
std::string StoredFace(const QString& family);

// A stored colour number (00BBGGRR, or a system colour 0x800000nn, read from `system`) as a Qt colour.
QColor ColourFromNumber(std::uint32_t number, const QPalette& system);
QColor ColourFromNumber(std::uint32_t number);  // system colours from the application's palette

}  // namespace quendaris
