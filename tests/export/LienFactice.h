#pragma once
// A link to Mesurion that records what it is asked and answers as the test says: whether
// Mesurion runs, whether starting it works, how many openings fail before one succeeds, whether
// orders are accepted. Installed for its lifetime.

#include <QString>
#include <QStringList>

#include "export/Lien.h"

class LienFactice : public LienMesurion {
public:
    LienFactice() { LienMesurion::setCurrent(this); }
    ~LienFactice() override { LienMesurion::setCurrent(nullptr); }
    LienFactice(const LienFactice&) = delete;
    LienFactice& operator=(const LienFactice&) = delete;

    bool tourne = true;
    bool lancementReussi = true;
    int ouverturesRatees = 0;  // openings that fail before the next ones succeed; -1: all fail
    bool accepte = true;

    QStringList journal;   // every call, in order: "enCours", "lance <path>", "ouvre <service> <topic>", "execute <cmd>", "ferme"
    QStringList commandes; // the commands sent

    bool enCours() override
    {
        journal << QStringLiteral("enCours");
        return tourne;
    }
    bool lance(const QString& chemin) override
    {
        journal << QStringLiteral("lance ") + chemin;
        return lancementReussi;
    }
    bool ouvre(const QString& service, const QString& sujet, const QString&) override
    {
        journal << QStringLiteral("ouvre %1 %2").arg(service, sujet);
        if (ouverturesRatees < 0) return false;
        if (ouverturesRatees > 0) {
            --ouverturesRatees;
            return false;
        }
        return true;
    }
    bool execute(const QString& commande) override
    {
        journal << QStringLiteral("execute ") + commande;
        commandes << commande;
        return accepte;
    }
    void ferme() override { journal << QStringLiteral("ferme"); }
};
