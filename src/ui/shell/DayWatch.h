#pragma once
// Notices that the date changed while the program runs. A timer fires at the
// next midnight; Qt's timers run on a clock that stops while the machine
// sleeps, and a clock set by hand moves midnight, so the timer is armed again
// at every check. Checks come from that timer, from logind's word that the
// machine woke up (on the system bus, where there is one) and, for a clock
// set or a time zone changed and for a wake logind does not tell of, once a
// minute: a comparison of two dates, not a poll of anything. The same
// minute's check sees a wake by the wall clock having run on further than
// the monotonic clock, which stops while the machine sleeps.
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

#include "core/eval/Clock.h"

namespace quendaris {

class DayWatch : public QObject {
    Q_OBJECT
public:
    // shownDay: the day the program shows. newDay: told the clock's day when
    // it differs; false when it cannot move now (a question is open), so the
    // next check tries again.
    DayWatch(const Clock& clock, std::function<std::chrono::year_month_day()> shownDay,
             std::function<bool(std::chrono::year_month_day)> newDay, QObject* parent = nullptr);

    // Arms the timers; a machine's wake is heard on sleepBus when it is connected.
    void Start(QDBusConnection sleepBus);
    // Compares the clock's day with the shown one and arms the midnight timer again.
    void Check();
    // The minute's check: the day, and a wake that the clocks show.
    void Tick();
    // Told of a wake from sleep (by logind or by the clocks) that brought no
    // new day; a new day is told through newDay alone.
    std::function<void()> woke;
    // Milliseconds the midnight timer waits now; for tests.
    int MidnightIn() const { return midnight_.isActive() ? midnight_.remainingTime() : -1; }

private slots:
    void PrepareForSleep(bool goingToSleep);

private:
    // Check, telling whether the day moved.
    bool CheckDay();
    void ArmMidnight();

    const Clock& clock_;
    std::function<std::chrono::year_month_day()> shownDay_;
    std::function<bool(std::chrono::year_month_day)> newDay_;
    QTimer midnight_;
    QTimer minute_;
    QElapsedTimer sinceTick_;
    LocalTime lastTick_{};
};

}  // namespace quendaris
