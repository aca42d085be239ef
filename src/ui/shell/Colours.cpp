#include "ui/shell/Colours.h"

namespace quendaris {
namespace {

QColor Blend(const QColor& a, const QColor& b)
{
    return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}

}  // namespace

void FixColours(QWidget* w, const QColor& text, const QColor& background)
{
    QPalette pal = w->palette();
    const QColor greyed = Blend(text, background);
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor& shown = group == QPalette::Disabled ? greyed : text;
        for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) pal.setColor(group, role, shown);
        for (auto role : {QPalette::Window, QPalette::Button, QPalette::Base}) pal.setColor(group, role, background);
        pal.setColor(group, QPalette::Light, background.lighter(150));
        pal.setColor(group, QPalette::Midlight, background.lighter(115));
        pal.setColor(group, QPalette::Mid, background.darker(130));
        pal.setColor(group, QPalette::Dark, background.darker(150));
        pal.setColor(group, QPalette::Shadow, background.darker(300));
    }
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
