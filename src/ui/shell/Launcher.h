#pragma once
// Starting other programs. The program and each argument are passed as they
// are, never through a shell or a command line that would be split again, so
// a path with blanks or shell characters arrives whole and is never run.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace quendaris {

class Launcher {
public:
    virtual ~Launcher() = default;
    // Starts program with args, not waiting for it; the reason when it could not start.
    virtual std::optional<QString> Start(const QString& program, const QStringList& args) = 0;
    // Opens a file in the desktop's default viewer; the reason when none could start.
    // The desktop's opener may only find out later that it has no viewer to run:
    // failedLater then gets the reason.
    virtual std::optional<QString> OpenWithDesktop(const QString& file, std::function<void(const QString&)> failedLater) = 0;
};

// The real one: QProcess, and xdg-open or Qt's desktop services for the default viewer.
Launcher& SystemLauncher();

}  // namespace quendaris
