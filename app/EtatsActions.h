#pragma once
// The main window's actions by the link state and the data on screen: which are enabled, which
// visible, and the panels that go with them. One row per link state, applied by the window in
// one place; the acquisition that holds the instrument (SetMode) and the range's blank are the
// two columns beside the state.

#include "instrument/Cfgspect.h"
#include "instrument/Pilote.h"

struct AspectActions {
    bool Stop;         // also shows the hint on a stuck instrument, and locks the range's start
    bool FichierOuvrir;
    bool Blanc;
    bool Beer;
    bool Cinet;
    bool Config;       // enabled and visible
    bool Spectre;      // when the blank covers the range
    bool Sablier;      // the window's cursor
};

// The row of a link state.
const AspectActions& aspectActions(TEtatSpectre etat);

// Spectre may be started: the link idle and a blank over the whole range.
bool spectrePossible(TEtatSpectre etat, bool blancFait);

// While acquisition Acq holds the instrument (SetMode), until the next update by state: which of
// Spectre, Cinétique and Beer-Lambert are enabled, whatever the state.
struct AspectMode {
    bool Spectre;
    bool Cinet;
    bool Beer;
};
AspectMode aspectMode(Tmode Acq);
