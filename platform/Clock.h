#pragma once
// Every wait of the program goes through one clock. The real clock sleeps; the virtual clock of
// the tests moves time on at once and runs whatever was scheduled up to then (the simulated
// instrument's replies), so a run of minutes takes milliseconds and always goes the same way.
//
// A sleep may be serviced: the application installs a Service, and the real clock then sleeps in
// short slices and lets the service work between them (the windows repaint while the link
// waits). The virtual clock services its sleeps only when a test asks it to, so that a run on it
// stays exactly what the program asked for.

#include <cstdint>
#include <functional>
#include <map>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;

    // Waits ms milliseconds (scaled by the time scale on the real clock).
    virtual void sleep(int ms) = 0;
    // Monotonic milliseconds since the clock started, in program time.
    virtual std::int64_t elapsedMs() const = 0;
    // Time of day as a fraction of a day (0 = midnight, 0.5 = noon).
    virtual double timeOfDay() const = 0;

    // The serial component's clock: one tick every 55 ms.
    std::int64_t ticks() const { return elapsedMs() / 55; }

    // The clock every wait of the program uses.
    static Clock& current();
    // Installs c (not owned) as the current clock; nullptr restores the real clock.
    static void setCurrent(Clock* c);

    // What a sleep does while it waits. debut() when a serviced sleep starts, pendant() between
    // its slices (first at once, last before its final slice), fin() when it ends. A sleep that
    // starts inside the service's own work is a plain sleep.
    class Service {
    public:
        virtual ~Service() = default;
        virtual void debut() {}
        virtual void pendant() = 0;
        virtual void fin() {}
    };
    // Installs s (not owned) for the sleeps of every clock that services them; nullptr removes it.
    static void setService(Service* s);
    static Service* service();

protected:
    // Runs a serviced sleep in the clock's own unit: reste() is what is left of it, dort(n) sleeps
    // n of it; slices of at most tranche. Without a service (or inside its work) the sleep is one
    // slice.
    static void sommeilServi(std::int64_t tranche, const std::function<std::int64_t()>& reste,
                             const std::function<void(std::int64_t)>& dort);
};

// Wall-clock time. A time scale F (0 < F <= 1) shortens every wait by F and makes program time
// run 1/F times faster, so deadlines counted in ticks shrink with the waits. The time of day is
// the wall clock's at start plus program time since: it runs with the scale too (a kinetics run
// counts its seconds on it), and a change of the system's clock during a run does not move it.
// Its sleeps are serviced when a service is installed, in slices of TrancheMs of real time; a
// slice ends at the sleep's end, so a sleep lasts at least what was asked, and longer only by
// the service's last piece of work.
class RealClock : public Clock {
public:
    static constexpr int TrancheMs = 10;

    RealClock();
    void sleep(int ms) override;
    std::int64_t elapsedMs() const override;
    double timeOfDay() const override;
    void setTimeScale(double f);
    double timeScale() const { return scale_; }

private:
    std::int64_t startNs_;
    double startTimeOfDay_;
    double scale_ = 1.0;
};

// Test time: sleep advances at once, running scheduled actions in time order as it goes.
class VirtualClock : public Clock {
public:
    explicit VirtualClock(double startTimeOfDay = 10.0 / 24.0);
    // With trancheMs > 0 the sleeps are serviced like the real clock's, in slices of that many
    // virtual milliseconds (for tests of what a serviced sleep lets run); 0, the default: never.
    void serviceEnTranches(int trancheMs) { tranche_ = trancheMs > 0 ? trancheMs : 0; }
    void sleep(int ms) override;
    std::int64_t elapsedMs() const override { return now_; }
    double timeOfDay() const override;

    using Action = std::function<void()>;
    // Runs action when virtual time reaches atMs (at once, during the next sleep, if already past).
    void schedule(std::int64_t atMs, Action action);
    // Runs every action due at the current time without moving time on.
    void runDue();
    // Moves time on by ms, running due actions in order.
    void advance(std::int64_t ms);
    std::size_t pending() const { return queue_.size(); }
    // Total milliseconds the program asked to sleep.
    std::int64_t sleptMs() const { return slept_; }

private:
    void runUntil(std::int64_t t);
    std::int64_t now_ = 0;
    std::int64_t slept_ = 0;
    int tranche_ = 0;
    double start_;
    std::uint64_t seq_ = 0;
    std::multimap<std::pair<std::int64_t, std::uint64_t>, Action> queue_;
};

}  // namespace platform
