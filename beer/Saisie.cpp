#include "Saisie.h"

#include "util/Outils.h"
#include "util/Texte.h"

QString TexteNombreMalEcrit() { return QStringLiteral("Nombre mal écrit"); }

QString TexteConcentrationHorsLimites() { return QStringLiteral("Concentration supérieure à 1 mol/L !"); }

Saisie ControleSaisie(const QString& texte, TModeAcquisition mode, double concMax, const Tmonde& X)
{
    Saisie s;
    const double v = StrToReelLocale(versUtf8(texte), PasDeMesure);
    if (v == PasDeMesure) {
        s.genre = Saisie::MalEcrite;
        s.texte = TexteNombreMalEcrit();
        return s;
    }
    s.valeur = v;
    if (mode == maBeer) {
        if (v > 1 || v < 0) {
            s.genre = Saisie::Refusee;
            s.texte = TexteConcentrationHorsLimites();
        } else if (v > concMax) {
            s.genre = Saisie::AConfirmer;
            s.texte = depuisUtf8(X.nom) + QStringLiteral("=") + depuisUtf8(FormatFixe(v, 3, 2)) + QStringLiteral(">") +
                      depuisUtf8(FormatFixe(concMax, 3, 2));
        }
    } else if (mode == maClavier) {
        if (v > X.maxi || v < X.mini) {
            s.genre = Saisie::AConfirmer;
            s.texte = depuisUtf8(ReelToStr4(v)) + QStringLiteral(" ; mini=") + depuisUtf8(ReelToStr4(X.mini)) +
                      QStringLiteral(" ; maxi=") + depuisUtf8(ReelToStr4(X.maxi)) + QStringLiteral("\r\n    Vous confirmez ?");
        }
    }
    return s;
}

bool PrendSaisie(double v, TModeAcquisition mode, double& concMax, Tmonde& X)
{
    switch (mode) {
    case maBeer:
        if (!(v > concMax)) return false;
        concMax = v * 1.05;
        X.maxi = concMax;
        return true;
    case maClavier:
        if (v > X.maxi) X.maxi = v;
        if (v < X.mini) X.mini = v;
        return true;
    case maIncrement:
        break;
    }
    return false;
}
