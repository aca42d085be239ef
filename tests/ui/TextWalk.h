#pragma once
// Every text a window shows, found by walking its widgets: labels, buttons,
// tabs, group titles, boxes, choosers and the visible lines of lists, each
// with the rectangle it is drawn in and what it would need to be drawn whole.
#include <QAbstractButton>
#include <QApplication>
#include <QAbstractItemView>
#include <QListView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <vector>

namespace quendaris::testing {

struct ShownText {
    QWidget* widget;  // the widget drawing it (a list's viewport for a line)
    QString text;     // as shown, the mnemonic's "&" taken out
    QRect area;       // where it is drawn, in the widget's coordinates
    QSize needed;     // what it needs to be drawn whole (empty: not checked)
    QFont font;
    Qt::Alignment alignment = Qt::AlignCenter;
    bool paletteSelection = false;  // chosen, in the palette's own selection colours
    bool mustFit = true;            // false for boxes and lists, which scroll their text

    // Where the glyphs themselves lie: the text's own size placed in the area.
    QRect Drawn() const
    {
        const QSize size(needed.width() > 0 ? std::min(needed.width(), area.width()) : area.width(),
                         needed.height() > 0 ? std::min(needed.height(), area.height()) : area.height());
        return QStyle::alignedRect(Qt::LeftToRight, alignment, size, area);
    }
};

inline QString WithoutMnemonic(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

inline bool IsLarge(const QFont& f)
{
    // 18 points, or 14 points bold; a pixel size counts at 96 pixels to the inch.
    const double points = f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize() * 72.0 / 96.0;
    return points >= 18 || (f.bold() && points >= 14);
}

// The size a plain text needs in a font: its advance, and the height of its
// ink for one line or of its lines as drawn (each as high as its fonts) for more.
inline QSize TextSize(const QFont& font, const QString& text)
{
    const QFontMetrics fm(font);
    int width = 0;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines) width = std::max(width, fm.horizontalAdvance(line));
    if (lines.size() > 1) return QSize(width, fm.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft, text).height());
    return QSize(width, fm.tightBoundingRect(text).height());
}

inline void CollectTexts(QWidget* w, std::vector<ShownText>& out)
{
    QStyle* style = w->style();
    if (auto* label = qobject_cast<QLabel*>(w)) {
        if (label->text().isEmpty() || label->textFormat() == Qt::RichText) return;
        const QRect area = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
        const QString text = WithoutMnemonic(label->text());
        QSize needed = TextSize(label->font(), text);
        if (label->wordWrap())
            needed = QSize(0, QFontMetrics(label->font()).boundingRect(QRect(0, 0, area.width(), 100000), Qt::TextWordWrap, text).height());
        out.push_back({label, text, area, needed, label->font(), label->wordWrap() ? Qt::AlignCenter : label->alignment()});
        return;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        if (button->text().isEmpty()) return;
        const QString text = WithoutMnemonic(button->text());
        const QSize size = TextSize(button->font(), text);
        QStyleOptionButton opt;
        opt.initFrom(button);
        opt.text = button->text();
        QRect area;
        Qt::Alignment alignment = Qt::AlignCenter;
        if (qobject_cast<QCheckBox*>(button)) area = style->subElementRect(QStyle::SE_CheckBoxContents, &opt, button);
        else if (qobject_cast<QRadioButton*>(button)) area = style->subElementRect(QStyle::SE_RadioButtonContents, &opt, button);
        else if (qobject_cast<QPushButton*>(button)) area = style->subElementRect(QStyle::SE_PushButtonContents, &opt, button);
        else {
            const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
            area = button->rect().adjusted(frame, frame, -frame, -frame);
        }
        if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) alignment = Qt::AlignLeft | Qt::AlignVCenter;
        out.push_back({button, text, area, size, button->font(), alignment});
        return;
    }
    if (auto* tabs = qobject_cast<QTabBar*>(w)) {
        const int space = style->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs);
        for (int i = 0; i < tabs->count(); ++i) {
            const QString text = WithoutMnemonic(tabs->tabText(i));
            const QSize size = TextSize(tabs->font(), text);
            out.push_back({tabs, text, tabs->tabRect(i).adjusted(0, 3, 0, -2), QSize(size.width() + space, 0), tabs->font()});
        }
        return;
    }
    if (auto* group = qobject_cast<QGroupBox*>(w)) {
        if (group->title().isEmpty()) return;
        QStyleOptionGroupBox opt;
        opt.initFrom(group);
        opt.text = group->title();
        opt.lineWidth = 1;
        opt.midLineWidth = 0;
        opt.textAlignment = group->alignment();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect label = style->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, group);
        const QString text = WithoutMnemonic(group->title());
        // The title is drawn from its place at its own width; it is cut where the box ends.
        const QRect area(label.left(), label.top(), group->width() - label.left(), label.height());
        out.push_back({group, text, area, TextSize(group->font(), text), group->font(), Qt::AlignLeft | Qt::AlignVCenter});
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        if (edit->echoMode() != QLineEdit::Normal) return;
        // An empty box shows its hint (drawn in the palette's placeholder colour), which must read too.
        if (edit->text().isEmpty() && !edit->placeholderText().isEmpty()) {
            const QSize size = TextSize(edit->font(), edit->placeholderText());
            out.push_back({edit, edit->placeholderText(), edit->rect().adjusted(4, 3, -4, -3), QSize(size.width(), 0), edit->font(),
                           Qt::AlignLeft | Qt::AlignVCenter, false, false});
            return;
        }
        if (edit->text().isEmpty()) return;
        // Chosen text has the palette's own selection colours.
        const bool ownSelection = edit->hasSelectedText() && edit->palette().color(QPalette::Highlight) == QApplication::palette().color(QPalette::Highlight);
        const QSize size = TextSize(edit->font(), edit->text());
        out.push_back({edit, edit->text(), edit->rect().adjusted(4, 3, -4, -3), QSize(size.width(), 0), edit->font(),
                       Qt::AlignLeft | Qt::AlignVCenter, ownSelection, false});
        return;
    }
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        if (combo->currentText().isEmpty()) return;
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        opt.editable = combo->isEditable();
        QRect field = style->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
        if (!combo->itemIcon(combo->currentIndex()).isNull()) field.setLeft(field.left() + combo->iconSize().width() + 4);
        out.push_back({combo, combo->currentText(), field, TextSize(combo->font(), combo->currentText()), combo->font(),
                       Qt::AlignLeft | Qt::AlignVCenter});
        return;
    }
    if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
        QAbstractItemModel* model = view->model();
        QWidget* port = view->viewport();
        if (!model) return;
        // Every column a list shows (the entries in words, a calendar's days), each cell as its model aligns and sets it.
        auto* list = qobject_cast<QListView*>(view);
        const int columns = list ? 1 : model->columnCount(view->rootIndex());
        for (int row = 0; row < model->rowCount(view->rootIndex()); ++row)
            for (int column = 0; column < columns; ++column) {
                const QModelIndex index = model->index(row, list ? list->modelColumn() : column, view->rootIndex());
                const QRect r = view->visualRect(index).intersected(port->rect());
                const QString text = index.data().toString();
                if (r.height() < QFontMetrics(view->font()).height() || r.width() <= 0 || text.isEmpty()) continue;
                const bool chosen = view->selectionModel() && view->selectionModel()->isSelected(index);
                const bool ownSelection = chosen && view->palette().color(QPalette::Highlight) == QApplication::palette().color(QPalette::Highlight);
                const QVariant fontData = index.data(Qt::FontRole);
                const QFont font = fontData.isValid() ? fontData.value<QFont>() : view->font();
                const QVariant alignData = index.data(Qt::TextAlignmentRole);
                const Qt::Alignment align = alignData.isValid() ? Qt::Alignment(alignData.toInt()) : Qt::AlignLeft | Qt::AlignVCenter;
                const QSize size = TextSize(font, text);
                const QRect area = align & Qt::AlignLeft ? r.adjusted(2, 0, -1, 0) : r;
                out.push_back({port, text, area, QSize(size.width(), 0), font, align, ownSelection, false});
            }
        return;
    }
}

// The texts of a window's visible widgets, children before parents' siblings.
inline std::vector<ShownText> WindowTexts(QWidget* window)
{
    std::vector<ShownText> out;
    std::function<void(QWidget*)> walk = [&](QWidget* w) {
        if (!w->isVisibleTo(window)) return;
        CollectTexts(w, out);
        for (QObject* child : w->children())
            if (auto* cw = qobject_cast<QWidget*>(child); cw && !cw->isWindow()) walk(cw);
    };
    walk(window);
    return out;
}

// Whether the whole rectangle lies in the region (QRegion::contains(QRect) only tells of an overlap).
inline bool Covers(const QRegion& region, const QRect& r) { return region.intersected(r) == QRegion(r); }

// A short name for a failure message: class, object name, text.
inline QString Describe(const ShownText& t)
{
    QWidget* named = t.widget;
    if (qobject_cast<QAbstractItemView*>(named->parentWidget())) named = named->parentWidget();
    return QStringLiteral("%1 %2 \"%3\"").arg(QString::fromLatin1(named->metaObject()->className()), named->objectName(), t.text.left(30));
}

}  // namespace quendaris::testing
