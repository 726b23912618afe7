#include "Clock.h"

#include <QTime>
#include <chrono>
#include <thread>

namespace platform {

namespace {
RealClock& realClock()
{
    static RealClock clock;
    return clock;
}
Clock* installed = nullptr;

std::int64_t monotonicNs()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

Clock& Clock::current() { return installed ? *installed : realClock(); }
void Clock::setCurrent(Clock* c) { installed = c; }

RealClock::RealClock()
    : startNs_(monotonicNs()), startTimeOfDay_(QTime::currentTime().msecsSinceStartOfDay() / 86400000.0)
{
}

void RealClock::sleep(int ms)
{
    if (ms <= 0) return;
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<std::int64_t>(ms * 1000.0 * scale_)));
}

std::int64_t RealClock::elapsedMs() const
{
    return static_cast<std::int64_t>((monotonicNs() - startNs_) / 1e6 / scale_);
}

double RealClock::timeOfDay() const
{
    const double t = startTimeOfDay_ + elapsedMs() / 86400000.0;
    return t - static_cast<std::int64_t>(t);
}

void RealClock::setTimeScale(double f)
{
    if (f > 0 && f <= 1) {
        // Keep program time continuous across the change.
        const std::int64_t now = elapsedMs();
        scale_ = f;
        startNs_ = monotonicNs() - static_cast<std::int64_t>(now * 1e6 * scale_);
    }
}

VirtualClock::VirtualClock(double startTimeOfDay) : start_(startTimeOfDay) {}

void VirtualClock::sleep(int ms)
{
    if (ms < 0) ms = 0;
    slept_ += ms;
    advance(ms);
}

double VirtualClock::timeOfDay() const
{
    double t = start_ + now_ / 86400000.0;
    return t - static_cast<std::int64_t>(t);
}

void VirtualClock::schedule(std::int64_t atMs, Action action)
{
    queue_.emplace(std::make_pair(atMs < now_ ? now_ : atMs, seq_++), std::move(action));
}

void VirtualClock::runDue() { runUntil(now_); }

void VirtualClock::advance(std::int64_t ms)
{
    runUntil(now_ + (ms < 0 ? 0 : ms));
}

void VirtualClock::runUntil(std::int64_t t)
{
    while (!queue_.empty() && queue_.begin()->first.first <= t) {
        auto it = queue_.begin();
        now_ = it->first.first;
        Action a = std::move(it->second);
        queue_.erase(it);
        a();
    }
    if (t > now_) now_ = t;
}

}  // namespace platform
