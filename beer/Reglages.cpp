#include "Reglages.h"

#include <cmath>

#include "util/Outils.h"
#include "util/Texte.h"

namespace {
QString nombre(double v) { return depuisUtf8(FormatGeneral(v, 15, 0)); }
double lit(const QString& texte, double defaut) { return StrToReelLocale(versUtf8(texte), defaut); }
}  // namespace

double ConcentrationMaxi(double lue)
{
    // NaN fails the first test; an infinite size is above 1.
    const double c = std::fabs(lue);
    if (!(c >= 1e-9)) return 0.1;
    return c <= 1 ? c : 1;
}

ChampsModeBeer ChampsDuDialogue(const Tmonde& X, double concMax)
{
    ChampsModeBeer c;
    if (X.nom != "n") {
        c.nom = depuisUtf8(X.nom);
        c.unite = depuisUtf8(X.unite);
        c.signif = depuisUtf8(X.signif);
        c.maxi = nombre(X.maxi);
    } else {
        c.nom = QStringLiteral("c");
        c.unite = QStringLiteral("mol/L");
        c.signif = QStringLiteral("Concentration");
        c.maxi = nombre(concMax);
    }
    c.mini = nombre(X.mini);
    c.maxBeer = nombre(X.maxi);
    return c;
}

void ConfirmeDialogue(TModeAcquisition mode, const ChampsModeBeer& champs, Tmonde& X, double& concMax)
{
    switch (mode) {
    case maClavier:
        X.nom = versUtf8(champs.nom);
        X.unite = versUtf8(champs.unite);
        X.signif = versUtf8(champs.signif);
        X.mini = lit(champs.mini, 0);
        X.maxi = lit(champs.maxi, 5);
        Ordonne(X.mini, X.maxi);
        break;
    case maBeer:
        concMax = ConcentrationMaxi(lit(champs.maxBeer, 0.1));
        X.maxi = concMax;
        X.mini = 0;
        X.nom = "c";
        X.unite = "mol/L";
        X.signif = "Concentration";
        break;
    case maIncrement:
        break;
    }
}
