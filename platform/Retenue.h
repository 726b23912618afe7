#pragma once
// While the link sleeps, the windows repaint but nothing the program reacts to may run: the
// port's events, the window timers and the operator's actions keep to the places where the
// program lets them in (its full waiting steps and the event loop), so that replies are handled
// in the same order and at the same depth of nesting as without the repaint.
//
// A Retenue object holds them for its lifetime. A component whose events come from the event
// loop asks active() before running a handler and hands what it would have run to differe().
// When the last hold ends, every deferred action is posted back to the event loop, in the order
// it was deferred, and runs at the next event processing; if a hold has started again by then,
// it is deferred again.

#include <QObject>
#include <functional>

namespace platform {

class Retenue {
public:
    Retenue();
    ~Retenue();
    Retenue(const Retenue&) = delete;
    Retenue& operator=(const Retenue&) = delete;

    static bool active();
    // action runs later, outside every hold, on contexte's thread (the main thread); it is
    // dropped if contexte is destroyed first.
    static void differe(QObject* contexte, std::function<void()> action);
    // Actions deferred and not yet posted back.
    static std::size_t enAttente();
};

}  // namespace platform
