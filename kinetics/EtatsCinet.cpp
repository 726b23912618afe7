#include "EtatsCinet.h"

namespace {

// Start  RàZ    Stop   Quitter Lambda Zéro   Zéro/Blanc Sauver Panneaux | Repère LambdaSE | timer
constexpr AspectEtat Table[NbreEtatsAcquisition] = {
    /* eaReglageLambda */ {false, false, false, true, true, false, true, false, false, false, true, false},
    /* eaReglageZero   */ {false, false, false, true, false, true, false, false, false, false, true, false},
    /* eaEnCours       */ {false, false, true, false, false, false, true, false, true, true, false, true},
    /* eaTerminee      */ {false, true, false, true, false, false, true, true, false, false, false, false},
    /* eaAttente       */ {true, false, false, true, false, false, true, false, false, false, true, false},
};

constexpr const char* Noms[NbreEtatsAcquisition] = {"eaReglageLambda", "eaReglageZero", "eaEnCours", "eaTerminee",
                                                     "eaAttente"};

}  // namespace

const AspectEtat& aspectEtat(TEtatAcquisition etat) { return Table[etat]; }

int periodeMinuterie(TEtatAcquisition etat, std::uint16_t DeltatMesure)
{
    return aspectEtat(etat).Minuterie ? DeltatMesure * 1000 : 2000;
}

TEtatAcquisition EtatSelonInstrument(TEtatAcquisition etat, bool aSaLongueur)
{
    if (aSaLongueur) return etat;
    switch (etat) {
    case eaReglageZero:
    case eaAttente: return eaReglageLambda;
    case eaReglageLambda:
    case eaEnCours:
    case eaTerminee: break;
    }
    return etat;
}

const char* nomEtat(TEtatAcquisition etat) { return Noms[etat]; }
