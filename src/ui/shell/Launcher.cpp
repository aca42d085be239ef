/*
 * Implements Launcher with QProcess, and SystemLauncher returns the one shared instance. Start
 * launches a detached process with standard input from the null device and returns Qt's error text
 * when the launch fails. OpenWithDesktop uses xdg-open when it can be found, and its exit status
 * is reported later through failedLater. Without xdg-open it falls back to Qt's desktop services,
 * which give no later report.
 */
#include "ui/shell/Launcher.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace quendaris {
namespace {

// What xdg-open's exit status means.
QString XdgOpenFailure(int status)
{
    // Statuses 2, 3 and 4 get their own messages; every other status, 1 included, is shown with
    // its number.
    switch (status) {
    case 2:
        return QString::fromUtf8("ファイルが見つかりません");
    case 3:
        return QString::fromUtf8("テキストファイルを表示するプログラムが見つかりません");
    case 4:
        return QString::fromUtf8("テキストファイルを表示するプログラムを起動できませんでした");
    default:
        return QString::fromUtf8("xdg-open が終了コード %1 で終わりました").arg(status);
    }
}

class ProcessLauncher : public Launcher {
public:
    std::optional<QString> Start(const QString& program, const QStringList& args) override
    {
        // The QProcess only configures startDetached, so the started program does not depend on
        // this local object.
        QProcess process;
        process.setProgram(program);
        process.setArguments(args);
        process.setStandardInputFile(QProcess::nullDevice());
        // A null result means the program started.
        if (process.startDetached()) return std::nullopt;
        return process.errorString();
    }

    std::optional<QString> OpenWithDesktop(const QString& file, std::function<void(const QString&)> failedLater) override
    {
        const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (xdgOpen.isEmpty()) {
            // Desktop services report only whether they could hand the file on, and failedLater is
            // never called on this path.
            if (QDesktopServices::openUrl(QUrl::fromLocalFile(file))) return std::nullopt;
            return QString::fromUtf8("テキストファイルを開くプログラムが見つかりません（xdg-open がありません）");
        }
        // xdg-open tells by its exit status whether it found a viewer. No parent
        // and no pipes: the viewer it starts must outlive this program unharmed.
        auto* opener = new QProcess;
        opener->setProgram(xdgOpen);
        opener->setArguments({file});
        opener->setStandardInputFile(QProcess::nullDevice());
        opener->setStandardOutputFile(QProcess::nullDevice());
        opener->setStandardErrorFile(QProcess::nullDevice());
        // The opener is the connection's context, so the connection goes away with it. A crash
        // reports a message, a nonzero status reports its meaning, and status 0 reports nothing.
        QObject::connect(opener, &QProcess::finished, opener, [opener, failedLater](int status, QProcess::ExitStatus how) {
            if (how != QProcess::NormalExit)
                failedLater(QString::fromUtf8("xdg-open が異常終了しました"));
            else if (status != 0)
                failedLater(XdgOpenFailure(status));
            // Either way the opener deletes itself once it has finished.
            opener->deleteLater();
        });
        opener->start();
        // Blocks until xdg-open has started or failed. The error text is read before the opener is
        // deleted.
        if (opener->waitForStarted()) return std::nullopt;
        const QString reason = opener->errorString();
        delete opener;
        return reason;
    }
};

}  // namespace

Launcher& SystemLauncher()
{
    // A function-local static, built on the first call and shared by every later caller.
    static ProcessLauncher launcher;
    return launcher;
}

}  // namespace quendaris
