#include "ui/shell/Launcher.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace quendaris {
namespace {

class ProcessLauncher : public Launcher {
public:
    std::optional<QString> Start(const QString& program, const QStringList& args) override
    {
        QProcess process;
        process.setProgram(program);
        process.setArguments(args);
        process.setStandardInputFile(QProcess::nullDevice());
        if (process.startDetached()) return std::nullopt;
        return process.errorString();
    }

    std::optional<QString> OpenWithDesktop(const QString& file) override
    {
        const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (!xdgOpen.isEmpty()) return Start(xdgOpen, {file});
        if (QDesktopServices::openUrl(QUrl::fromLocalFile(file))) return std::nullopt;
        return QString::fromUtf8("テキストファイルを開くプログラムが見つかりません（xdg-open がありません）");
    }
};

}  // namespace

Launcher& SystemLauncher()
{
    static ProcessLauncher launcher;
    return launcher;
}

}  // namespace quendaris
