#include "ui/shell/QtDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>

#include "ui/shell/QtText.h"
#include "ui/shell/StartAhead.h"

namespace quendaris {
namespace {

const QString kTitle = QStringLiteral("QUENDARIS32");

int Show(QMessageBox::Icon icon, QString text, QMessageBox::StandardButtons buttons, QMessageBox::StandardButton def)
{
    // The messages part their lines by a carriage return alone. The box draws
    // it as a break, but a screen reader given it reads the lines run
    // together: the box is given line feeds.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    WaitForThemeSearch();  // the box's picture comes from the theme too
    QMessageBox box(icon, kTitle, text, buttons, QApplication::activeWindow());
    box.setDefaultButton(def);
    // The icon tells the kind of box; a screen reader hears it in words.
    if (auto* picture = box.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label")))
        picture->setAccessibleName(icon == QMessageBox::Critical ? Qu("エラー") : icon == QMessageBox::Warning ? Qu("警告") : Qu("情報"));
    return box.exec();
}

}  // namespace

void QtDialogs::Inform(const std::string& cp932Text) { Show(QMessageBox::NoIcon, Qs(cp932Text), QMessageBox::Ok, QMessageBox::Ok); }

void QtDialogs::Error(const std::string& systemText)
{
    Show(QMessageBox::Critical, QString::fromStdString(systemText), QMessageBox::Ok, QMessageBox::Ok);
}

void QtDialogs::Warning(const std::string& utf8Text)
{
    Show(QMessageBox::Warning, QString::fromStdString(utf8Text), QMessageBox::Ok, QMessageBox::Ok);
}

Answer QtDialogs::YesNoCancel(const std::string& cp932Text)
{
    switch (Show(QMessageBox::Warning, Qs(cp932Text), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;  // the close box counts as Cancel
    }
}

bool QtDialogs::OkCancel(const std::string& cp932Text)
{
    return Show(QMessageBox::Warning, Qs(cp932Text), QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) == QMessageBox::Ok;
}

}  // namespace quendaris
