#include "Retenue.h"

#include <QPointer>
#include <utility>
#include <vector>

namespace platform {

namespace {

struct Differee {
    QPointer<QObject> contexte;
    std::function<void()> action;
};

int profondeur = 0;
std::vector<Differee> differees;

// Posted back to the event loop: runs there, or waits for the end of a hold begun meanwhile.
void relance(QObject* contexte, std::function<void()> action)
{
    QMetaObject::invokeMethod(
        contexte,
        [contexte, action = std::move(action)] {
            if (Retenue::active())
                Retenue::differe(contexte, action);
            else
                action();
        },
        Qt::QueuedConnection);
}

}  // namespace

Retenue::Retenue() { ++profondeur; }

Retenue::~Retenue()
{
    if (--profondeur > 0) return;
    std::vector<Differee> a = std::exchange(differees, {});
    for (Differee& d : a)
        if (d.contexte) relance(d.contexte, std::move(d.action));
}

bool Retenue::active() { return profondeur > 0; }

void Retenue::differe(QObject* contexte, std::function<void()> action)
{
    if (!contexte) return;
    if (profondeur == 0) {
        relance(contexte, std::move(action));
        return;
    }
    differees.push_back({contexte, std::move(action)});
}

std::size_t Retenue::enAttente() { return differees.size(); }

}  // namespace platform
