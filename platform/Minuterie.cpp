#include "Minuterie.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <utility>

#include "Clock.h"
#include "Retenue.h"

namespace platform {

Minuterie::Minuterie(QObject* parent) : QObject(parent)
{
    reel_.setTimerType(Qt::PreciseTimer);
    connect(&reel_, &QTimer::timeout, this, [this] {
        if (std::exchange(periodeAReprendre_, false)) reel_.start(periodeReelle());
        sonne(generation_);
    });
}

Minuterie::~Minuterie() { desarme(); }

void Minuterie::setInterval(int ms)
{
    interval_ = ms < 0 ? 0 : ms;
    if (enabled_) demarre();
}

void Minuterie::changePeriode(int ms)
{
    ms = ms < 0 ? 0 : ms;
    if (ms == interval_) return;
    interval_ = ms;
    // On the virtual clock the event due stays scheduled, and schedules the next one at the
    // period it then finds.
    if (!enabled_ || !reel_.isActive()) return;
    reel_.start(std::max(reel_.remainingTime(), 0));
    periodeAReprendre_ = true;
}

void Minuterie::setEnabled(bool on)
{
    if (on == enabled_) return;
    enabled_ = on;
    if (on)
        demarre();
    else
        desarme();
}

void Minuterie::suitFenetre(QWidget* fenetre)
{
    if (fenetre_) fenetre_->removeEventFilter(this);
    fenetre_ = fenetre;
    fenetreCachee_ = fenetre && fenetre->isHidden();
    if (fenetre) fenetre->installEventFilter(this);
    if (enabled_) demarre();
}

bool Minuterie::arme() const { return arme_; }

bool Minuterie::eventFilter(QObject* watched, QEvent* event)
{
    // Shown or hidden by the program; the window system's minimising and restoring are
    // spontaneous and change nothing.
    if (watched == fenetre_ && !event->spontaneous() &&
        (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        const bool cachee = event->type() == QEvent::Hide;
        if (cachee != fenetreCachee_) {
            fenetreCachee_ = cachee;
            if (enabled_) demarre();
        }
    }
    return QObject::eventFilter(watched, event);
}

void Minuterie::desarme()
{
    ++generation_;
    arme_ = false;
    periodeAReprendre_ = false;
    reel_.stop();
}

int Minuterie::periodeReelle() const
{
    double echelle = 1.0;
    if (auto* r = dynamic_cast<RealClock*>(&Clock::current())) echelle = r->timeScale();
    return static_cast<int>(interval_ * echelle);
}

void Minuterie::demarre()
{
    desarme();
    if (fenetre_ && fenetreCachee_) return;
    arme_ = true;
    if (auto* v = dynamic_cast<VirtualClock*>(&Clock::current())) {
        planifie(v, generation_, v->elapsedMs() + interval_);
        return;
    }
    reel_.start(periodeReelle());
}

void Minuterie::planifie(VirtualClock* v, std::uint64_t generation, std::int64_t aMs)
{
    QPointer<Minuterie> moi(this);
    v->schedule(aMs, [v, moi, generation, aMs] {
        if (!moi || moi->generation_ != generation) return;
        QMetaObject::invokeMethod(
            moi.data(), [moi, generation] { if (moi) moi->sonne(generation); }, Qt::QueuedConnection);
        // Periodic: the next event counts from this one's due time.
        moi->planifie(v, generation, aMs + std::max(moi->interval_, 1));
    });
}

void Minuterie::sonne(std::uint64_t generation)
{
    // Inside a sleep the event waits for the event loop proper; like a window timer's, the
    // events that fall due meanwhile make one, and an event that comes before the held one has
    // run takes its place.
    if (Retenue::active()) {
        generationRetenue_ = generation;
        if (!retenue_) {
            retenue_ = true;
            Retenue::differe(this, [this] {
                if (!retenue_) return;
                retenue_ = false;
                sonne(generationRetenue_);
            });
        }
        return;
    }
    retenue_ = false;
    declenche(generation);
}

void Minuterie::declenche(std::uint64_t generation)
{
    if (!enabled_ || generation != generation_) return;
    if (OnTimer) OnTimer();
}

}  // namespace platform
