// The yardstick of the start-up bench: about the least a Japanese window on
// the same Qt can be — the IPA face, one Japanese label and a list of three
// lines. The bench times it beside quendaris, start for start.
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>
#include <QWidget>

#include "ui/shell/StartupTrace.h"

int main(int argc, char** argv)
{
    quendaris::StartupMark("main");
    QApplication app(argc, argv);
    quendaris::StartupMark("application");
    QWidget window;
    window.setWindowTitle(QStringLiteral("hello"));
    window.setFont(QFont(QStringLiteral("IPAPGothic"), 11));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QString::fromUtf8("今日（２０２４年５月８日 水曜日）の予定です"), &window));
    auto* list = new QListWidget(&window);
    list->addItems({QString::fromUtf8("会議の準備"), QString::fromUtf8("歯医者"), QString::fromUtf8("ゴミ出し")});
    layout->addWidget(list);
    window.resize(602, 295);
    window.show();
    quendaris::StartupMark("show");
    return app.exec();
}
