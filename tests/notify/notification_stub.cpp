// A stand-in for the desktop's notification service, for the tests: it owns
// org.freedesktop.Notifications on the session bus, writes every Notify it
// receives to a file, and on request says that the user chose an action or
// (as logind does) that the machine woke up.
//
//   notification_stub RECORD [--markup]
//
// RECORD gets one block per Notify, "key=value" lines ended by "--"; the body's
// line breaks are written as "\n". "RECORD.ready" appears once the names are
// owned. The control object /stub (interface org.quendaris.TestStub) has
// Invoke(u id, s key) and Wake().
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <cstdio>

namespace {

class Notifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    Notifications(QString record, bool markup) : record_(std::move(record)), markup_(markup) {}

public slots:
    QStringList GetCapabilities()
    {
        QStringList caps{QStringLiteral("body"), QStringLiteral("actions")};
        if (markup_) caps << QStringLiteral("body-markup");
        return caps;
    }

    QString GetServerInformation(QString& vendor, QString& version, QString& protocolVersion)
    {
        vendor = QStringLiteral("tests");
        version = QStringLiteral("1");
        protocolVersion = QStringLiteral("1.2");
        return QStringLiteral("notification_stub");
    }

    uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap& hints, int timeout)
    {
        const uint id = replaces ? replaces : ++lastId_;
        QStringList hintNames = hints.keys();
        hintNames.sort();
        QString block;
        block += QStringLiteral("id=%1\n").arg(id);
        block += QStringLiteral("app=%1\nreplaces=%2\nicon=%3\n").arg(app).arg(replaces).arg(icon);
        block += QStringLiteral("title=%1\n").arg(summary);
        block += QStringLiteral("body=%1\n").arg(QString(body).replace(QLatin1Char('\n'), QStringLiteral("\\n")));
        block += QStringLiteral("actions=%1\n").arg(actions.join(QLatin1Char(',')));
        block += QStringLiteral("hints=%1\n").arg(hintNames.join(QLatin1Char(',')));
        block += QStringLiteral("timeout=%1\n--\n").arg(timeout);
        QFile f(record_);
        if (f.open(QIODevice::Append)) f.write(block.toUtf8());
        return id;
    }

    void CloseNotification(uint) {}

private:
    QString record_;
    bool markup_;
    uint lastId_ = 0;
};

class Control : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.quendaris.TestStub")
public slots:
    void Invoke(uint id, const QString& key)
    {
        auto signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                 QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
        signal << id << key;
        QDBusConnection::sessionBus().send(signal);
    }

    void Wake()
    {
        auto signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
                                                 QStringLiteral("PrepareForSleep"));
        signal << false;
        QDBusConnection::sessionBus().send(signal);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fputs("usage: notification_stub RECORD [--markup]\n", stderr);
        return 2;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    Notifications service(args[1], args.contains(QStringLiteral("--markup")));
    Control control;
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service, QDBusConnection::ExportAllSlots) ||
        !bus.registerObject(QStringLiteral("/stub"), &control, QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.Notifications")) ||
        !bus.registerService(QStringLiteral("org.freedesktop.login1"))) {
        std::fprintf(stderr, "notification_stub: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    QFile ready(args[1] + QStringLiteral(".ready"));
    ready.open(QIODevice::WriteOnly);
    ready.close();
    return app.exec();
}

#include "notification_stub.moc"
