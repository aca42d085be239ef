#include "ui/shell/Fonts.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <QPalette>

#include "ui/shell/QtText.h"

namespace quendaris {

void InstallFontSubstitutions()
{
    QFont::insertSubstitution(Qu("ＭＳ ゴシック"), QStringLiteral("IPAGothic"));
    QFont::insertSubstitution(Qu("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
    QFont::insertSubstitution(Qu("ＭＳ 明朝"), QStringLiteral("IPAMincho"));
    QFont::insertSubstitution(Qu("ＭＳ Ｐ明朝"), QStringLiteral("IPAPMincho"));
}

bool InstallJapaneseTexts()
{
    static QTranslator translator;
    if (!translator.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) return false;
    QCoreApplication::installTranslator(&translator);
    return true;
}

QFont ListFont(const Settings& settings, const QFont& base)
{
    QFont font = base;
    if (!settings.FNTNAME.empty()) font.setFamilies({Qs(settings.FNTNAME)});
    if (settings.FNTSIZE > 0) font.setPointSize(settings.FNTSIZE);
    font.setBold(settings.FNTSTYL & kFontBold);
    font.setItalic(settings.FNTSTYL & kFontItalic);
    font.setUnderline(settings.FNTSTYL & kFontUnderline);
    font.setStrikeOut(settings.FNTSTYL & kFontStrikeOut);
    return font;
}

QColor ColourFromNumber(std::uint32_t number)
{
    if (number & 0x80000000u) {
        // The system colours, by index, mapped to the nearest palette role.
        static const QPalette::ColorRole kRoles[25] = {
            QPalette::Button,     QPalette::Window,          QPalette::Highlight,  QPalette::Mid,
            QPalette::Button,     QPalette::Base,            QPalette::Shadow,     QPalette::ButtonText,
            QPalette::Text,       QPalette::HighlightedText, QPalette::Button,     QPalette::Button,
            QPalette::Dark,       QPalette::Highlight,       QPalette::HighlightedText, QPalette::Button,
            QPalette::Dark,       QPalette::PlaceholderText, QPalette::ButtonText, QPalette::WindowText,
            QPalette::Light,      QPalette::Shadow,          QPalette::Midlight,   QPalette::ToolTipText,
            QPalette::ToolTipBase};
        const unsigned index = number & 0xFFu;
        if (index < 25) return QApplication::palette().color(kRoles[index]);
        return Qt::black;
    }
    return QColor(int(number & 0xFF), int((number >> 8) & 0xFF), int((number >> 16) & 0xFF));
}

}  // namespace quendaris
