#pragma once
// The value typed in the Beer-Lambert window's keyboard box when Enter is pressed: is it a
// number in the locale's form, is it a concentration at all, is it inside the range expected,
// and how the axis follows an accepted value outside it.

#include <QString>

#include "beer/Acquisition.h"

struct Saisie {
    enum Genre {
        Acceptee,    // recorded at once
        MalEcrite,   // not a number: error box, the box emptied
        Refusee,     // error box, the text left for correction
        AConfirmer,  // Yes/No question; recorded on Yes, left for correction on No
    };
    Genre genre = Acceptee;
    double valeur = PasDeMesure;  // PasDeMesure when MalEcrite
    QString texte;                // the error message or the question
};

QString TexteNombreMalEcrit();
QString TexteConcentrationHorsLimites();

// texte read with the locale's decimal separator only (where it is ",", 0.5 is not a number).
Saisie ControleSaisie(const QString& texte, TModeAcquisition mode, double concMax, const Tmonde& X);

// The value v is taken (accepted, or confirmed): in maBeer a concentration above concMax makes
// concMax v x 1.05 and the axis end with it; in maClavier the axis stretches to take v in.
// True when the plot must be drawn again.
bool PrendSaisie(double v, TModeAcquisition mode, double& concMax, Tmonde& X);
