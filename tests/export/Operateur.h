#pragma once
// The operator in front of the constant dialog: finds its controls by their accessible names and
// answers a modal showing once it is up. A link that notes the clipboard when it is asked
// something, and a bench of the dialog and the link form over a small spectrum.

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

#include "export/Const.h"
#include "export/Spectdde.h"
#include "graph/Graphker.h"
#include "instrument/Cfgspect.h"
#include "instrument/Pilote.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/Prompts.h"
#include "platform/RadioGroup.h"
#include "tests/export/Donnees.h"
#include "tests/export/LienFactice.h"

namespace operateur {

inline QAbstractButton* bouton(QWidget& fenetre, const QString& nom)
{
    for (QAbstractButton* b : fenetre.findChildren<QAbstractButton*>())
        if (b->accessibleName() == nom) return b;
    ADD_FAILURE() << "no button named " << nom.toStdString();
    return nullptr;
}

inline QLineEdit* boite(QWidget& fenetre, const QString& nom)
{
    for (QLineEdit* e : fenetre.findChildren<QLineEdit*>())
        if (e->accessibleName() == nom) return e;
    ADD_FAILURE() << "no box named " << nom.toStdString();
    return nullptr;
}

inline void clique(QWidget& fenetre, const QString& nom)
{
    if (QAbstractButton* b = bouton(fenetre, nom)) b->click();
}

// The entries of the send choice as the operator reads them.
inline QStringList entrees(const TConstanteDlg& d) { return d.NewPageCB->items(); }

// Once d is up (shown modally by whoever), agit plays the operator, who must close it. The
// answer is dropped with the returned timer if the dialog never came.
inline std::unique_ptr<QTimer> repond(TConstanteDlg& d, std::function<void(TConstanteDlg&)> agit)
{
    auto t = std::make_unique<QTimer>();
    t->setSingleShot(true);
    QObject::connect(t.get(), &QTimer::timeout, &d, [&d, agit = std::move(agit)] {
        if (!d.isVisible()) {
            ADD_FAILURE() << "the dialog is not shown";
            return;
        }
        agit(d);
        if (d.isVisible()) {
            ADD_FAILURE() << "the operator left the dialog open";
            d.reject();
        }
    });
    t->start(0);
    return t;
}

// Shows d modally, answered by agit.
inline int montre(TConstanteDlg& d, std::function<void(TConstanteDlg&)> agit)
{
    const auto t = repond(d, std::move(agit));
    return d.exec();
}

}  // namespace operateur

// Also notes the clipboard's text when Mesurion is first asked about and when an order goes.
class LienTemoin : public LienFactice {
public:
    QStringList presseAuDebut;   // at the first question of each order (is Mesurion running?)
    QStringList presseALOrdre;   // when the order itself goes
    bool enCours() override
    {
        presseAuDebut << QGuiApplication::clipboard()->text();
        return LienFactice::enCours();
    }
    bool execute(const QString& commande) override
    {
        presseALOrdre << QGuiApplication::clipboard()->text();
        return LienFactice::execute(commande);
    }
};

// The program's waits (before a second attempt, after starting Mesurion) on test time.
struct HorlogeDeTest {
    platform::VirtualClock horloge;
    HorlogeDeTest() { platform::Clock::setCurrent(&horloge); }
    ~HorlogeDeTest() { platform::Clock::setCurrent(nullptr); }
    HorlogeDeTest(const HorlogeDeTest&) = delete;
    HorlogeDeTest& operator=(const HorlogeDeTest&) = delete;
};

// The dialog and the link form over a three-point spectrum from 400 to 402 nm, on a comma
// locale, with a recording link; the clipboard starts empty.
struct BancEnvoi {
    HorlogeDeTest temps;
    platform::ScopedLocale locale{donnees::localeFrancaise(',')};
    platform::ScriptedPrompts prompts;
    LienTemoin lien;
    Tgraphe graphe;
    Tspectro spectroAvant = spectro;
    TConstanteDlg dlg;
    TFormDDE dde;

    BancEnvoi()
    {
        fixeProvenance(donnees::provenanceExemple());
        spectro.DebutLambda = 400;
        spectro.FinLambda = 402;
        spectro.NbreDecAbs = 3;
        donnees::remplitSpectre(graphe, {{400, 0.512}, {401, 0.515}, {402, 0.519}});
        grapheSpectre = &graphe;
        QGuiApplication::clipboard()->clear();
    }
    ~BancEnvoi()
    {
        grapheSpectre = nullptr;
        spectro = spectroAvant;
        fixeProvenance(std::nullopt);
    }
};

