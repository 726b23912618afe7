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
// The service works on the thread that installed it (the windows' thread) and nowhere else.
Clock::Service* serviceInstalle = nullptr;
std::thread::id filDuService;
bool dansLeService = false;

// A piece of the service's work: a sleep inside it is a plain one.
template <class F>
void travailDuService(F&& f)
{
    struct Marque {
        Marque() { dansLeService = true; }
        ~Marque() { dansLeService = false; }
    } marque;
    f();
}

std::int64_t monotonicNs()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

Clock& Clock::current() { return installed ? *installed : realClock(); }
void Clock::setCurrent(Clock* c) { installed = c; }

void Clock::setService(Service* s)
{
    serviceInstalle = s;
    filDuService = std::this_thread::get_id();
}
Clock::Service* Clock::service() { return serviceInstalle; }

void Clock::Service::attends(std::int64_t ns)
{
    pendant();
    const std::int64_t tranche = std::int64_t{TrancheParDefautMs} * 1000000;
    std::this_thread::sleep_for(std::chrono::nanoseconds(ns < tranche ? ns : tranche));
}

void Clock::sommeilServi(std::int64_t tranche, const std::function<std::int64_t()>& reste,
                         const std::function<void(std::int64_t)>& dort)
{
    Service* s = serviceInstalle;
    if (!s || dansLeService || tranche < 0 || std::this_thread::get_id() != filDuService) {
        if (const std::int64_t r = reste(); r > 0) dort(r);
        return;
    }
    travailDuService([s] { s->debut(); });
    // The end of the service runs however the sleep ends.
    struct Fin {
        Service* s;
        ~Fin() { travailDuService([this] { s->fin(); }); }
    } fin{s};
    if (tranche == 0) {
        // The service waits in the sleep's place, with the clock's view of what is left.
        for (std::int64_t r = reste(); r > 0; r = reste()) travailDuService([s, r] { s->attends(r); });
        return;
    }
    for (;;) {
        if (reste() <= 0) break;
        travailDuService([s] { s->pendant(); });
        const std::int64_t r = reste();
        if (r <= 0) break;
        dort(r < tranche ? r : tranche);
    }
}

RealClock::RealClock()
    : startNs_(monotonicNs()), wallStartNs_(startNs_),
      startTimeOfDay_(QTime::currentTime().msecsSinceStartOfDay() / 86400000.0)
{
}

void RealClock::sleep(int ms)
{
    if (ms <= 0) return;
    // The end is fixed first: the service's work eats into the slices, not into the sleep.
    const std::int64_t fin = monotonicNs() + static_cast<std::int64_t>(ms * 1e6 * scale_);
    sommeilServi(
        0, [fin] { return fin - monotonicNs(); },
        [](std::int64_t ns) { std::this_thread::sleep_for(std::chrono::nanoseconds(ns)); });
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

std::int64_t RealClock::wallElapsedMs() const { return (monotonicNs() - wallStartNs_) / 1000000; }

double RealClock::wallTimeOfDay() const
{
    const double t = startTimeOfDay_ + (monotonicNs() - wallStartNs_) / 86400e9;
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
    if (tranche_ == 0) {
        advance(ms);
        return;
    }
    const std::int64_t fin = now_ + ms;
    sommeilServi(
        tranche_, [this, fin] { return fin - now_; }, [this](std::int64_t t) { advance(t); });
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
