/*
 * Sends desktop notifications over D-Bus to the freedesktop notification service, with every call
 * asynchronous and each result passed to a callback. Show asks the service once whether it reads
 * markup in the body, then Notify sends the message; ShowAndWait runs Show inside a local event
 * loop. Ids the service returns are kept in shown_ until it signals the notification closed. That
 * set decides both which notification a new one replaces and which action signals are passed on,
 * so other clients' notifications are ignored.
 */
#include "notify/DesktopNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEventLoop>
#include <QStringList>
#include <QVariantMap>

namespace quendaris {
namespace {

// Each call uses the same name as destination and interface, at the fixed object path.
QDBusMessage ServiceCall(const char* method)
{
    return QDBusMessage::createMethodCall(QLatin1String(DesktopNotifier::kService), QLatin1String(DesktopNotifier::kPath),
                                          QLatin1String(DesktopNotifier::kService), QLatin1String(method));
}

// An unowned service name is reported as no running service; any other error gives its name and
// message.
QString Reason(const QDBusError& error)
{
    if (error.type() == QDBusError::ServiceUnknown || error.name() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
        return QStringLiteral("no desktop notification service is running");
    return error.name() + QStringLiteral(": ") + error.message();
}

// Calls the service and hands the reply to then, on this thread's event loop.
void Call(QDBusConnection& bus, const QDBusMessage& message, QObject* context, std::function<void(const QDBusMessage&)> then)
{
    // The watcher is parented to context, so it goes with the notifier if no reply comes;
    // deleteLater defers the deletion until after then has run.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message, DesktopNotifier::kCallTimeoutMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [watcher, then = std::move(then)] {
        watcher->deleteLater();
        then(watcher->reply());
    });
}

}  // namespace

DesktopNotifier::DesktopNotifier(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(std::move(bus))
{
    // Without a connection no signals are subscribed, and each Show reports the bus error instead.
    if (!bus_.isConnected()) return;
    const QString service = QLatin1String(kService), path = QLatin1String(kPath);
    bus_.connect(service, path, service, QStringLiteral("ActionInvoked"), this, SLOT(OnActionInvoked(uint, QString)));
    bus_.connect(service, path, service, QStringLiteral("NotificationClosed"), this, SLOT(OnClosed(uint, uint)));
}

void DesktopNotifier::Show(const NotificationText& text, std::function<void(std::optional<QString>)> done)
{
    // An empty callback is replaced so every path below can call done without checking.
    if (!done) done = [](std::optional<QString>) {};
    if (!bus_.isConnected()) {
        done(QStringLiteral("no session bus: ") + bus_.lastError().message());
        return;
    }
    // Once markup_ holds an answer, later calls skip the capabilities question.
    if (markup_) {
        Notify(text, std::move(done));
        return;
    }
    // A service that reads markup would take "<" or "&" in an entry for markup.
    Call(bus_, ServiceCall("GetCapabilities"), this, [this, text, done = std::move(done)](const QDBusMessage& reply) mutable {
        // On an error markup_ stays unset, so the next Show asks again.
        if (reply.type() == QDBusMessage::ErrorMessage) {
            done(Reason(QDBusError(reply)));
            return;
        }
        // A reply without arguments counts as no markup support.
        markup_ = !reply.arguments().isEmpty() && reply.arguments().first().toStringList().contains(QStringLiteral("body-markup"));
        Notify(text, std::move(done));
    });
}

void DesktopNotifier::Notify(const NotificationText& text, std::function<void(std::optional<QString>)> done)
{
    QDBusMessage call = ServiceCall("Notify");
    QStringList actions;
    // Actions go as key and label pairs: the default action, then the open action.
    if (text.withActions)
        actions << QStringLiteral("default") << QStringLiteral("開く") << QLatin1String(kOpenAction) << QStringLiteral("予定を見る");
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("quendaris32"));
    // Urgency 1 is the normal level of the notification specification.
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(1)));
    // The day before's notification, while still shown, gives way to this one.
    const uint replaces = shown_.contains(lastId_) ? lastId_ : 0;
    // The arguments follow Notify's order: app name, replaced id, icon, summary, body, actions,
    // hints, and a timeout of -1 that leaves expiry to the service. markup_ is always set here,
    // because Show calls Notify only after it has an answer.
    call << QStringLiteral("QUENDARIS32") << replaces << QStringLiteral("quendaris32") << text.title
         << (*markup_ ? text.body.toHtmlEscaped() : text.body) << actions << hints << qint32(-1);
    Call(bus_, call, this, [this, done = std::move(done)](const QDBusMessage& reply) {
        if (reply.type() == QDBusMessage::ErrorMessage) {
            done(Reason(QDBusError(reply)));
            return;
        }
        // A reply without arguments leaves id 0, which as a replaced id later asks for a new
        // notification.
        lastId_ = reply.arguments().isEmpty() ? 0 : reply.arguments().first().toUInt();
        shown_.insert(lastId_);
        done(std::nullopt);
    });
}

std::optional<QString> DesktopNotifier::ShowAndWait(const NotificationText& text)
{
    std::optional<QString> result;
    bool finished = false;
    QEventLoop loop;
    // A failure found at once runs this callback before Show returns, so finished keeps the loop
    // from being started with nothing left to quit it.
    Show(text, [&](std::optional<QString> failure) {
        result = std::move(failure);
        finished = true;
        loop.quit();
    });
    if (!finished) loop.exec();
    return result;
}

void DesktopNotifier::OnActionInvoked(uint id, const QString& actionKey)
{
    // The service tells every client of every notification's actions.
    if (shown_.contains(id)) emit ActionInvoked(actionKey);
}

// A closed id is no longer replaced and no longer passes its actions on.
void DesktopNotifier::OnClosed(uint id, uint /*reason*/) { shown_.remove(id); }

}  // namespace quendaris
