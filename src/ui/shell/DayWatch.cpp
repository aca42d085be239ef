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
    connect(&minute_, &QTimer::timeout, this, &DayWatch::Tick);
}

void DayWatch::Start(QDBusConnection sleepBus)
{
    if (sleepBus.isConnected())
        sleepBus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                         QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
                         SLOT(PrepareForSleep(bool)));
    minute_.start();
    lastTick_ = clock_.Now();
    sinceTick_.start();
    ArmMidnight();
}

void DayWatch::Check() { CheckDay(); }

bool DayWatch::CheckDay()
{
    const auto today = DateOf(clock_.Now());
    const bool moved = today != shownDay_() && newDay_(today);
    ArmMidnight();
    return moved;
}

void DayWatch::Tick()
{
    using namespace std::chrono;
    const LocalTime now = clock_.Now();
    const auto wall = now - lastTick_;
    const milliseconds awake{sinceTick_.isValid() ? sinceTick_.restart() : 0};
    lastTick_ = now;
    // Minutes more on the wall clock than the machine ran: it slept. (A clock
    // set forward by hand looks the same; one sync too many does no harm.)
    const bool slept = wall - awake > minutes(2);
    if (!CheckDay() && slept && woke) woke();
}

void DayWatch::PrepareForSleep(bool goingToSleep)
{
    if (goingToSleep) return;
    if (!CheckDay() && woke) woke();
    // The minute's check must not take the same wake for a second one.
    lastTick_ = clock_.Now();
    sinceTick_.restart();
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
