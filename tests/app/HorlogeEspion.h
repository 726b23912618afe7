#pragma once
// The real clock, with a record of the program's sleeps in steady time, so that a test can tell
// whether something happened inside a sleep, and other threads can time their actions to fall
// inside one.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/Clock.h"

namespace attentes {

inline std::int64_t maintenantNs()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

class HorlogeEspion : public platform::Clock {
public:
    struct Sommeil {
        std::int64_t debutNs;
        std::int64_t finNs;
        int ms;
    };

    void sleep(int ms) override
    {
        const std::int64_t debut = maintenantNs();
        const bool dehors = profondeur_++ == 0;
        if (dehors) {
            msEnCours_ = ms;
            finPrevueNs_ = debut + std::int64_t{ms} * 1000000;
        }
        reelle_.sleep(ms);
        if (dehors) {
            finPrevueNs_ = 0;
            sommeils_.push_back({debut, maintenantNs(), ms});
        }
        --profondeur_;
    }
    std::int64_t elapsedMs() const override { return reelle_.elapsedMs(); }
    double timeOfDay() const override { return reelle_.timeOfDay(); }

    // Main thread: inside a sleep now.
    bool dort() const { return profondeur_ > 0; }
    // Any thread: when the sleep under way ends, 0 when none is; how long it is.
    std::int64_t finDuSommeilNs() const { return finPrevueNs_; }
    int msDuSommeil() const { return msEnCours_; }
    // Main thread, once the run is over.
    const std::vector<Sommeil>& sommeils() const { return sommeils_; }
    // The sleep under way at t, if any.
    const Sommeil* sommeilA(std::int64_t tNs) const
    {
        for (const Sommeil& s : sommeils_)
            if (s.debutNs <= tNs && tNs < s.finNs) return &s;
        return nullptr;
    }

    // Counts the slices of the serviced sleeps, in place of the service the program installed
    // (which still does the work of each slice). Install after the program's service.
    class ServiceEspion : public platform::Clock::Service {
    public:
        ServiceEspion() : vrai_(platform::Clock::service()) { platform::Clock::setService(this); }
        ~ServiceEspion() override
        {
            if (platform::Clock::service() == this) platform::Clock::setService(vrai_);
        }
        ServiceEspion(const ServiceEspion&) = delete;
        ServiceEspion& operator=(const ServiceEspion&) = delete;
        void debut() override { vrai_->debut(); }
        void pendant() override
        {
            ++tranches_;
            vrai_->pendant();
        }
        void fin() override { vrai_->fin(); }
        // Any thread: the slices begun so far.
        std::int64_t tranches() const { return tranches_; }

    private:
        platform::Clock::Service* vrai_;
        std::atomic<std::int64_t> tranches_{0};
    };

private:
    platform::RealClock reelle_;
    int profondeur_ = 0;
    std::atomic<std::int64_t> finPrevueNs_{0};
    std::atomic<int> msEnCours_{0};
    std::vector<Sommeil> sommeils_;
};

}  // namespace attentes
