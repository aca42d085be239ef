#pragma once
// Desktop notifications through the freedesktop notification service on the
// session bus: the window's and the terminal companion's one sender. Qt Core
// and Qt D-Bus only, so a program without a display can use it too.
#include <QDBusConnection>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

namespace quendaris {

struct NotificationText {
    QString title;
    QString body;          // plain text, lines separated by '\n'
    bool withActions = false;  // offer "default" and a named action (only a running window can answer them)
};

class DesktopNotifier : public QObject {
    Q_OBJECT
public:
    // The service on this bus; by default the session bus.
    explicit DesktopNotifier(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    // Asks the service to show the notification, in place of the one this
    // notifier showed last. done (when given) gets nothing once it is shown,
    // or the reason it was not (no bus, no service, an error of the service).
    void Show(const NotificationText& text, std::function<void(std::optional<QString>)> done = {});
    // The same, waiting for the answer in an event loop of its own.
    std::optional<QString> ShowAndWait(const NotificationText& text);
    // The id the service gave the notification shown last; 0 before the first.
    uint LastShown() const { return lastId_; }

    // How long a call to the service may take: one being started may take a moment.
    static constexpr int kCallTimeoutMs = 10000;
    static constexpr const char* kService = "org.freedesktop.Notifications";
    static constexpr const char* kPath = "/org/freedesktop/Notifications";
    static constexpr const char* kOpenAction = "open";

signals:
    // The user chose one of the actions of a notification this notifier showed.
    void ActionInvoked(const QString& actionKey);

private slots:
    void OnActionInvoked(uint id, const QString& actionKey);
    void OnClosed(uint id, uint reason);

private:
    void Notify(const NotificationText& text, std::function<void(std::optional<QString>)> done);

    QDBusConnection bus_;
    std::optional<bool> markup_;  // whether the service reads markup in the body; asked once
    uint lastId_ = 0;
    QSet<uint> shown_;  // ours, still on the screen
};

}  // namespace quendaris
