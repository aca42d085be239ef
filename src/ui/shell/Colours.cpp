#include "ui/shell/Colours.h"

#include <QApplication>
#include <QEvent>

#include "core/common/Contrast.h"

namespace quendaris {
namespace {

double Contrast(const QColor& a, const QColor& b) { return ContrastRatio({a.red(), a.green(), a.blue()}, {b.red(), b.green(), b.blue()}); }

// The hint colour of one palette group for the text and background it stands
// between. A grey's thin strokes are drawn paler than the grey itself where
// they cover a pixel only in part, so the shade chosen keeps a margin.
QColor ReadableHint(const QColor& hint, const QColor& text, const QColor& base)
{
    constexpr double kWithMargin = kTextContrast * 1.25;
    if (hint.alpha() == 255 && Contrast(hint, base) >= kWithMargin) return hint;
    for (int towardsBase = 60; towardsBase > 0; towardsBase -= 5) {
        const auto mix = [towardsBase](int t, int b) { return (t * (100 - towardsBase) + b * towardsBase) / 100; };
        const QColor shade(mix(text.red(), base.red()), mix(text.green(), base.green()), mix(text.blue(), base.blue()));
        if (Contrast(shade, base) >= kWithMargin) return shade;
    }
    return text;
}

class HintColour : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::PaletteChange || e->type() == QEvent::Polish) Apply(static_cast<QWidget*>(watched));
        return false;
    }
    static void Apply(QWidget* w)
    {
        QPalette pal = w->palette();
        bool changed = false;
        for (auto group : {QPalette::Active, QPalette::Inactive}) {
            const QColor hint = ReadableHint(pal.color(group, QPalette::PlaceholderText), pal.color(group, QPalette::Text),
                                             pal.color(group, QPalette::Base));
            if (hint != pal.color(group, QPalette::PlaceholderText)) {
                pal.setColor(group, QPalette::PlaceholderText, hint);
                changed = true;
            }
        }
        // Setting it sends another palette change, which then finds nothing to do.
        if (changed) w->setPalette(pal);
    }
};

}  // namespace

QColor ReadableOn(const QColor& wanted, const QColor& text, const QColor& background)
{
    constexpr double kWithMargin = kTextContrast * 1.15;
    for (int towardsText = 0; towardsText < 100; towardsText += 10) {
        const auto mix = [towardsText](int w, int t) { return (w * (100 - towardsText) + t * towardsText) / 100; };
        const QColor shade(mix(wanted.red(), text.red()), mix(wanted.green(), text.green()), mix(wanted.blue(), text.blue()));
        if (Contrast(shade, background) >= kWithMargin) return shade;
    }
    return text;
}

void KeepPlaceholderReadable(QWidget* edit)
{
    edit->installEventFilter(new HintColour(edit));
    HintColour::Apply(edit);
}

void FixColours(QWidget* w, const QColor& text, const QColor& background)
{
    QPalette pal = w->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) pal.setColor(group, role, text);
        for (auto role : {QPalette::Window, QPalette::Button, QPalette::Base}) pal.setColor(group, role, background);
        pal.setColor(group, QPalette::Light, background.lighter(150));
        pal.setColor(group, QPalette::Midlight, background.lighter(115));
        pal.setColor(group, QPalette::Mid, background.darker(130));
        pal.setColor(group, QPalette::Dark, background.darker(150));
        pal.setColor(group, QPalette::Shadow, background.darker(300));
    }
    // Disabled, the control looks as every disabled control of the desktop
    // does: a light face kept on a dark desktop would stand out as if usable.
    const QPalette desktop = QApplication::palette(w);
    for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text, QPalette::Window, QPalette::Button, QPalette::Base,
                      QPalette::Light, QPalette::Midlight, QPalette::Mid, QPalette::Dark, QPalette::Shadow})
        pal.setColor(QPalette::Disabled, role, desktop.color(QPalette::Disabled, role));
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

void PaletteColours(QWidget* w)
{
    w->setPalette(QPalette());
    w->setAutoFillBackground(false);
}

void FixListColours(QWidget* list, const QColor& text, const QColor& background)
{
    QPalette pal = list->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::Text, text);
        pal.setColor(group, QPalette::Base, background);
        pal.setColor(group, QPalette::Highlight, kNavy);
        pal.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    pal.setColor(QPalette::Disabled, QPalette::Base, background);
    list->setPalette(pal);
}

QPalette DesignPalette()
{
    // Black text on white boxes and a light face; chosen lines white on navy.
    QPalette pal(Qt::black, kDesignFace, Qt::white, QColor(0xA0, 0xA0, 0xA0), QColor(0xC0, 0xC0, 0xC0), Qt::black, Qt::white,
                 Qt::white, kDesignFace);
    pal.setColor(QPalette::Highlight, kNavy);
    pal.setColor(QPalette::HighlightedText, Qt::white);
    pal.setColor(QPalette::ToolTipBase, kInfoBackground);
    pal.setColor(QPalette::ToolTipText, Qt::black);
    return pal;
}

}  // namespace quendaris
