#pragma once
// Every wait of the program goes through one clock. The real clock sleeps; the virtual clock of
// the tests moves time on at once and runs whatever was scheduled up to then (the simulated
// instrument's replies), so a run of minutes takes milliseconds and always goes the same way.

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
};

// Wall-clock time. A time scale F (0 < F <= 1) shortens every wait by F and makes program time
// run 1/F times faster, so deadlines counted in ticks shrink with the waits. The time of day is
// the wall clock's at start plus program time since: it runs with the scale too (a kinetics run
// counts its seconds on it), and a change of the system's clock during a run does not move it.
class RealClock : public Clock {
public:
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
    double start_;
    std::uint64_t seq_ = 0;
    std::multimap<std::pair<std::int64_t, std::uint64_t>, Action> queue_;
};

}  // namespace platform
