#include "ServiceAttentes.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDBusVirtualObject>
#include <QEvent>
#include <QTimerEvent>
#include <QWidget>
#include <algorithm>
#include <climits>

namespace platform {

ServiceAttentes::ServiceAttentes()
{
    reveil_.setSingleShot(true);
    reveil_.setTimerType(Qt::PreciseTimer);
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
    Clock::setService(this);
}

ServiceAttentes::~ServiceAttentes()
{
    if (Clock::service() == this) Clock::setService(nullptr);
}

void ServiceAttentes::debut()
{
    retenue_.emplace();
    relais_.prendPlace();
}

void ServiceAttentes::pendant()
{
    if (!QCoreApplication::instance()) return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ServiceAttentes::attends(std::int64_t ns)
{
    // Below a millisecond no timer wakes the loop in time. And a widget's timer held for the end
    // of the sleep keeps falling due, since its owner stops it only once it has the event (an
    // item view's layout after a change of its cells): woken by it, the loop would spin. In both
    // cases the wait goes by slices, what has come done between them.
    constexpr std::int64_t Milliseconde = 1000000;
    const bool minuterieRetenue = std::any_of(retenus_.begin(), retenus_.end(), [](const Retenu& r) {
        return r.type == QEvent::Timer && !r.cible.isNull();
    });
    if (!QCoreApplication::instance() || ns < Milliseconde || minuterieRetenue) {
        Clock::Service::attends(ns);
        return;
    }
    // The timer falls due at most a millisecond before the end; the clock then asks for the rest.
    reveil_.start(static_cast<int>(std::min<std::int64_t>(ns / Milliseconde, INT_MAX)));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    reveil_.stop();
}

void ServiceAttentes::fin()
{
    retenue_.reset();
    // The input the slices left in the window system's queue does not wake the event loop by
    // itself: without this, a click made during the sleep would wait for the next movement of
    // the mouse.
    if (QCoreApplication* app = QCoreApplication::instance())
        if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance(app->thread())) d->wakeUp();
}

bool ServiceAttentes::eventFilter(QObject* watched, QEvent* event)
{
    // A request for the accessibility bridge, which has come onto the bus since the relay last
    // looked: the relay takes its place for the requests that follow.
    if (event->type() == QEvent::MetaCall && watched != &relais_ && qobject_cast<QDBusVirtualObject*>(watched))
        relais_.prendPlace();
    if (!Retenue::active() || !watched->isWidgetType()) return QObject::eventFilter(watched, event);
    // A widget's timer: a click an accessibility press asked for, a repeating key or button. A
    // window made active or inactive: its owner refreshes its actions. Both wait; a fresh event
    // of the same kind is sent at the end of the sleep.
    int id = 0;
    if (event->type() == QEvent::Timer)
        id = static_cast<QTimerEvent*>(event)->timerId();
    else if (event->type() != QEvent::ActivationChange || !static_cast<QWidget*>(watched)->isWindow())
        return QObject::eventFilter(watched, event);
    const Retenu r{watched, event->type(), id};
    retenus_.erase(std::remove_if(retenus_.begin(), retenus_.end(), [](const Retenu& x) { return x.cible.isNull(); }),
                   retenus_.end());
    if (std::find(retenus_.begin(), retenus_.end(), r) != retenus_.end()) return true;
    retenus_.push_back(r);
    QPointer<ServiceAttentes> moi(this);
    Retenue::differe(watched, [moi, r] {
        if (moi) moi->retenus_.erase(std::remove(moi->retenus_.begin(), moi->retenus_.end(), r), moi->retenus_.end());
        if (!r.cible) return;
        // A timer stopped meanwhile has no id any more: its owner ignores the event.
        if (r.type == QEvent::Timer) {
            QTimerEvent e(r.id);
            QCoreApplication::sendEvent(r.cible, &e);
        } else {
            QEvent e(r.type);
            QCoreApplication::sendEvent(r.cible, &e);
        }
    });
    return true;
}

}  // namespace platform
