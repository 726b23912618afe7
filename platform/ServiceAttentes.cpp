#include "ServiceAttentes.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDBusVirtualObject>
#include <QEvent>
#include <QTimerEvent>
#include <QWidget>
#include <algorithm>

namespace platform {

ServiceAttentes::ServiceAttentes()
{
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
