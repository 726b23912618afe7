#include "EtatsActions.h"

namespace {

// Stop, Ouvrir, Blanc, Beer, Cinét., Config., Spectre, hourglass; in the order of TEtatSpectre.
constexpr AspectActions Table[] = {
    /* esBlancEnCours   */ {true, false, false, false, false, false, false, false},
    /* esSpectreEnCours */ {true, false, false, false, false, false, false, false},
    /* esAttente        */ {false, true, true, true, true, false, true, false},
    /* esConnect        */ {false, true, false, false, false, false, false, false},
    /* esTest           */ {false, true, false, false, false, true, false, false},
    /* esInit           */ {false, true, false, false, false, false, false, true},
    /* esAbsorbance     */ {false, true, false, false, false, false, false, false},
    /* esEcho           */ {false, true, false, false, false, false, false, false},
};
static_assert(sizeof Table / sizeof Table[0] == esEcho + 1);

}  // namespace

const AspectActions& aspectActions(TEtatSpectre etat) { return Table[etat]; }

bool spectrePossible(TEtatSpectre etat, bool blancFait) { return aspectActions(etat).Spectre && blancFait; }

AspectMode aspectMode(Tmode Acq)
{
    // The acquisition that holds the instrument keeps its own action; none holding it frees all.
    return {Acq == mNone || Acq == mSpectre, Acq == mNone || Acq == mCinetique, Acq == mNone || Acq == mBeer};
}
