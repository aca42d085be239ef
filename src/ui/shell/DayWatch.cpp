#include "ui/shell/DayWatch.h"

namespace quendaris {

DayWatch::DayWatch(const Clock& clock, std::function<std::chrono::year_month_day()> shownDay,
                   std::function<bool(std::chrono::year_month_day)> newDay, QObject* parent)
    : QObject(parent), clock_(clock), shownDay_(std::move(shownDay)), newDay_(std::move(newDay))
{
    midnight_.setSingleShot(true);
    // A coarse timer may fire early by a twentieth of its interval: an hour on a long wait.
    midnight_.setTimerType(Qt::PreciseTimer);
    minute_.setInterval(60 * 1000);
    connect(&midnight_, &QTimer::timeout, this, &DayWatch::Check);
    connect(&minute_, &QTimer::timeout, this, &DayWatch::Check);
}

void DayWatch::Start(QDBusConnection sleepBus)
{
    if (sleepBus.isConnected())
        sleepBus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                         QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
                         SLOT(PrepareForSleep(bool)));
    minute_.start();
    ArmMidnight();
}

void DayWatch::Check()
{
    const auto today = DateOf(clock_.Now());
    if (today != shownDay_()) newDay_(today);
    ArmMidnight();
}

void DayWatch::PrepareForSleep(bool goingToSleep)
{
    if (!goingToSleep) Check();
}

void DayWatch::ArmMidnight()
{
    using namespace std::chrono;
    const LocalTime now = clock_.Now();
    const auto next = floor<days>(now) + days{1};
    // The clock reads whole seconds, so this never fires before midnight.
    midnight_.start(int(duration_cast<milliseconds>(next - now).count()));
}

}  // namespace quendaris
