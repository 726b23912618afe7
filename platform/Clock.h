#pragma once
// Every wait of the program goes through one clock. The real clock sleeps; the virtual clock of
// the tests moves time on at once and runs whatever was scheduled up to then (the simulated
// instrument's replies), so a run of minutes takes milliseconds and always goes the same way.
//
// A sleep may be serviced: the application installs a Service, and the real clock then lets the
// service wait in its place until the sleep's end, working as things come (the windows repaint
// while the link waits). The virtual clock services its sleeps only when a test asks it to, in
// slices, so that a run on it stays exactly what the program asked for.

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
    // Time of day as a fraction of a day (0 = midnight, 0.5 = noon), in program time: durations
    // counted on it (a kinetics run's seconds) shrink with the waits.
    virtual double timeOfDay() const = 0;
    // The wall clock's time of day: what the dates and times written for the operator say (files,
    // clipboard texts). The same as timeOfDay() where time is not scaled.
    virtual double wallTimeOfDay() const { return timeOfDay(); }
    // Milliseconds since the clock started on the wall clock (the serial trace's stamps).
    virtual std::int64_t wallElapsedMs() const { return elapsedMs(); }

    // The serial component's clock: one tick every 55 ms.
    std::int64_t ticks() const { return elapsedMs() / 55; }

    // The clock every wait of the program uses.
    static Clock& current();
    // Installs c (not owned) as the current clock; nullptr restores the real clock.
    static void setCurrent(Clock* c);

    // What a sleep does while it waits. debut() when a serviced sleep starts, fin() when it ends.
    // In between, the real clock calls attends() with what is left of the sleep until nothing is,
    // and the virtual clock's slices call pendant() between them (first at once, last before the
    // final slice). A sleep that starts inside the service's own work is a plain sleep.
    class Service {
    public:
        virtual ~Service() = default;
        virtual void debut() {}
        // One piece of the work: what has come is done, without waiting.
        virtual void pendant() = 0;
        // Waits at most ns nanoseconds of real time, doing the work as things come; returns once
        // some was done or the time is up (the clock calls again with what is left). By default
        // the work once, then a sleep of at most TrancheParDefautMs.
        virtual void attends(std::int64_t ns);
        virtual void fin() {}
        static constexpr int TrancheParDefautMs = 10;
    };
    // Installs s (not owned) for the sleeps of every clock that services them; nullptr removes it.
    static void setService(Service* s);
    static Service* service();

protected:
    // Runs a serviced sleep in the clock's own unit: reste() is what is left of it, dort(n) sleeps
    // n of it. With tranche > 0, in slices of at most tranche with the service's pendant() between
    // them; with tranche = 0 (real time, in nanoseconds), the service's attends() in place of the
    // sleep. Without a service (or inside its work) the sleep is plain.
    static void sommeilServi(std::int64_t tranche, const std::function<std::int64_t()>& reste,
                             const std::function<void(std::int64_t)>& dort);
};

// Wall-clock time. A time scale F (0 < F <= 1) shortens every wait by F and makes program time
// run 1/F times faster, so deadlines counted in ticks shrink with the waits. The time of day is
// the wall clock's at start plus program time since: it runs with the scale too (a kinetics run
// counts its seconds on it), and a change of the system's clock during a run does not move it.
// The wall time of day is the wall clock's at start plus real time since: dates and times stay
// the wall clock's whatever the scale.
// Its sleeps are serviced when a service is installed: the service waits until the sleep's end,
// woken by what comes rather than at fixed slices; a sleep lasts at least what was asked, and
// longer only by the service's last piece of work.
class RealClock : public Clock {
public:
    RealClock();
    void sleep(int ms) override;
    std::int64_t elapsedMs() const override;
    double timeOfDay() const override;
    double wallTimeOfDay() const override;
    std::int64_t wallElapsedMs() const override;
    void setTimeScale(double f);
    double timeScale() const { return scale_; }

private:
    std::int64_t startNs_;
    // The clock's start on the monotonic clock, never moved by a change of the scale.
    std::int64_t wallStartNs_;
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
