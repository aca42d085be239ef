#include "ui/shell/Fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QWidget>
#include <QLibraryInfo>
#include <QTranslator>
#include <QPalette>

#include "ui/shell/Colours.h"
#include "ui/shell/QtText.h"

#include <fontconfig/fontconfig.h>

namespace quendaris {
namespace {

// `face` is a stored name; `family` is the installed family used in its place.
struct StandIn {
    const char* face;  // UTF-8
    const char* family;
};
// Both directions scan this table in order, and the first entry that matches wins.
const StandIn kStandIns[] = {
    {"ＭＳ ゴシック", "IPAGothic"},
    {"ＭＳ Ｐゴシック", "IPAPGothic"},
    {"ＭＳ 明朝", "IPAMincho"},
    {"ＭＳ Ｐ明朝", "IPAPMincho"},
};

// What fontconfig offers for the name when Japanese text is to be shown.
QString FontconfigJapaneseFace(const QString& name)
{
    // An empty result means fontconfig matched nothing; InstalledFace then keeps the stored name.
    QString family;
    FcPattern* pattern = FcPatternCreate();
    const QByteArray utf8 = name.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.constData()));
    // The language makes fontconfig prefer a font that covers Japanese when the named family is
    // missing.
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    // Without the config and default substitutions, aliases and the user's rules would not apply,
    // and FcFontMatch would see a bare pattern.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8* found = nullptr;
        // `found` points into `match`, so it is copied into a QString before `match` is destroyed.
        if (FcPatternGetString(match, FC_FAMILY, 0, &found) == FcResultMatch) family = QString::fromUtf8(reinterpret_cast<const char*>(found));
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return family;
}

// Every name of the installed face called `family` ("IPAPGothic", "IPA Pゴシック"); none when no face is.
QStringList FamilyNames(const QString& family)
{
    QStringList names;
    FcPattern* pattern = FcPatternCreate();
    const QByteArray utf8 = family.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.constData()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8* name = nullptr;
        // FC_FAMILY can hold several values, such as a family's name in more than one language;
        // the index walks them until none is left.
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
            names << QString::fromUtf8(reinterpret_cast<const char*>(name));
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    // A face fontconfig put in its place is another face.
    return names.contains(family) ? names : QStringList();
}

}  // namespace

void InstallFontSubstitutions()
{
    for (const auto& s : kStandIns) QFont::insertSubstitution(Qu(s.face), QString::fromLatin1(s.family));
}

QString InstalledFace(const std::string& cp932Face)
{
    const QString name = Qs(cp932Face);
    if (QFontDatabase::hasFamily(name)) return name;
    for (const auto& s : kStandIns)
        if (name == Qu(s.face) && QFontDatabase::hasFamily(QString::fromLatin1(s.family))) return QString::fromLatin1(s.family);
    const QString fallback = FontconfigJapaneseFace(name);
    return fallback.isEmpty() ? name : fallback;
}

std::string StoredFace(const QString& family)
{
    // A stand-in is known by its own name or by the one the desktop's language gives it ("IPA Pゴシック").
    for (const auto& s : kStandIns)
        if (family == QLatin1String(s.family) || FamilyNames(QString::fromLatin1(s.family)).contains(family)) return Sj(s.face);
    // A family name CP932 cannot hold is kept with "?" in place of what it lacks.
    return EncodeCp932(family.toStdString()).value_or(Sj(family.toStdString()));
}

bool InstallJapaneseTexts()
{
    // Static because installTranslator keeps a pointer to the translator, so the translator must
    // outlive the call.
    static QTranslator translator;
    // Loads the Japanese file from Qt's own translations directory. On failure no translator is
    // installed.
    if (!translator.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) return false;
    QCoreApplication::installTranslator(&translator);
    return true;
}

QFont ListFont(const Settings& settings, const QFont& base)
{
    // Starts from `base`, so the face and the size keep base's values when the settings leave them
    // unset (an empty name, or a size of 0 or less).
    QFont font = base;
    if (!settings.FNTNAME.empty()) font.setFamilies({InstalledFace(settings.FNTNAME)});
    if (settings.FNTSIZE > 0) font.setPointSize(settings.FNTSIZE);
    // Each style bit always sets or clears its attribute. If FNTSTYL holds only kFontBold, italic,
    // underline and strike-out end up off, even when `base` had them on.
    font.setBold(settings.FNTSTYL & kFontBold);
    font.setItalic(settings.FNTSTYL & kFontItalic);
    font.setUnderline(settings.FNTSTYL & kFontUnderline);
    font.setStrikeOut(settings.FNTSTYL & kFontStrikeOut);
    return font;
}

void ApplyListFont(QWidget* list, const Settings& settings)
{
    // Only the font and the Text role change; the list's background and its other palette roles
    // stay as they were.
    list->setFont(ListFont(settings, list->font()));
    QPalette pal = list->palette();
    pal.setColor(QPalette::Text, ListTextColour(settings));
    list->setPalette(pal);
}

// System colour numbers are resolved against DesignPalette, not the application's palette.
QColor ListTextColour(const Settings& settings) { return ColourFromNumber(settings.FNTCOLR, DesignPalette()); }

QColor ColourFromNumber(std::uint32_t number) { return ColourFromNumber(number, QApplication::palette()); }

QColor ColourFromNumber(std::uint32_t number, const QPalette& system)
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
        // Example: 0x80000008 gives index 8, which maps to QPalette::Text. Any index of 25 or more
        // gives black.
        if (index < 25) return system.color(kRoles[index]);
        return Qt::black;
    }
    // Red is in the low byte and blue in the third byte: 0x000000FF gives pure red, 0x00FF0000
    // gives pure blue. Bits 24 to 30 are ignored.
    return QColor(int(number & 0xFF), int((number >> 8) & 0xFF), int((number >> 16) & 0xFF));
}

}  // namespace quendaris
