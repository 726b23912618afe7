#include "ServiceAttentes.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <QTimerEvent>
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
    if (event->type() != QEvent::Timer || !Retenue::active() || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    const int id = static_cast<QTimerEvent*>(event)->timerId();
    auto memeMinuterie = [&](const std::pair<QPointer<QObject>, int>& m) { return m.first == watched && m.second == id; };
    minuteriesRetenues_.erase(std::remove_if(minuteriesRetenues_.begin(), minuteriesRetenues_.end(),
                                             [](const auto& m) { return m.first.isNull(); }),
                              minuteriesRetenues_.end());
    if (std::none_of(minuteriesRetenues_.begin(), minuteriesRetenues_.end(), memeMinuterie)) {
        minuteriesRetenues_.emplace_back(watched, id);
        QPointer<QObject> cible(watched);
        QPointer<ServiceAttentes> moi(this);
        Retenue::differe(watched, [moi, cible, id] {
            if (moi) {
                auto& r = moi->minuteriesRetenues_;
                r.erase(std::remove_if(r.begin(), r.end(), [&](const auto& m) { return m.first == cible && m.second == id; }),
                        r.end());
            }
            // A timer stopped meanwhile has no id any more: its owner ignores the event.
            if (cible) {
                QTimerEvent e(id);
                QCoreApplication::sendEvent(cible, &e);
            }
        });
    }
    return true;
}

}  // namespace platform
