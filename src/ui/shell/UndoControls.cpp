#include "ui/shell/UndoControls.h"

#include <QAction>
#include <QApplication>
#include <QImageReader>
#include <QKeySequence>
#include <QStyle>

#include "core/setup/UndoRedo.h"
#include "ui/shell/QtText.h"

namespace quendaris {

void AddUndoShortcuts(QWidget* window, std::function<void()> undo, std::function<void()> redo)
{
    auto* undoAction = new QAction(window);
    undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    auto* redoAction = new QAction(window);
    redoAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    for (auto* a : {undoAction, redoAction}) {
        a->setShortcutContext(Qt::WindowShortcut);
        window->addAction(a);
    }
    QObject::connect(undoAction, &QAction::triggered, window, std::move(undo));
    QObject::connect(redoAction, &QAction::triggered, window, std::move(redo));
}

QIcon UndoArrow(const QWidget* button, bool back)
{
    const QStyle::StandardPixmap arrow = back ? QStyle::SP_ArrowBack : QStyle::SP_ArrowForward;
    QStyle* style = button->style();
    // Fusion gives the icon theme's go-previous or go-next, else Qt's own
    // arrows, read from its resources. Qt reads them with every image plugin
    // asked about the format first (a few ms at login); naming PNG skips that.
    // Any other style, a right-to-left desktop or a theme with the arrow goes
    // the style's own way.
    if (style != QApplication::style() || style->name() != QLatin1String("fusion") || QGuiApplication::isRightToLeft())
        return style->standardIcon(arrow);
    if (QGuiApplication::desktopSettingsAware() && !QIcon::themeName().isEmpty() &&
        !QIcon::fromTheme(back ? QStringLiteral("go-previous") : QStringLiteral("go-next")).isNull())
        return style->standardIcon(arrow);
    QIcon icon;
    for (int size : {16, 32, 128}) {
        QImageReader reader(QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-%2.png").arg(back ? "left" : "right").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (image.size() != QSize(size, size)) return style->standardIcon(arrow);  // another Qt, other files
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

void ShowUndoState(QAbstractButton* undo, QAbstractButton* redo, const AppState& state)
{
    const QString undoName = Qs(UndoCaption(state));
    const QString redoName = Qs(RedoCaption(state));
    undo->setEnabled(state.undo.CanUndo());
    redo->setEnabled(state.undo.CanRedo());
    undo->setToolTip(undoName + QStringLiteral(" (Ctrl+Z)"));
    redo->setToolTip(redoName + QStringLiteral(" (Ctrl+Shift+Z, Ctrl+Y)"));
    undo->setAccessibleName(undoName);
    redo->setAccessibleName(redoName);
}

}  // namespace quendaris
