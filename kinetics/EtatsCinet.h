#pragma once
// The states of a kinetics run and what each one shows: which prompt and tool buttons are
// visible, which controls may be used, whether the sampling timer runs. One row per state; the
// window applies the row of the state it enters, in one place.

#include <cstdint>

enum TEtatAcquisition { eaReglageLambda, eaReglageZero, eaEnCours, eaTerminee, eaAttente };
inline constexpr int NbreEtatsAcquisition = 5;

struct AspectEtat {
    // Visible.
    bool StartBtn;
    bool ResetBtn;
    bool StopBtn;
    bool ExitBtn;
    bool LambdaBtn;
    bool ZeroBtn;
    bool ZeroBtnBis;
    bool SaveBtn;
    bool Panneaux;  // elapsed time and last absorbance
    // Enabled.
    bool RepereBtn;
    bool LambdaSE;
    // The sampling timer runs, every DeltatMesure seconds; otherwise it stands at 2000 ms.
    bool Minuterie;
};

const AspectEtat& aspectEtat(TEtatAcquisition etat);

// The timer's period in milliseconds in that state. Every period the window gives its timer comes
// from here: when it is made, when it enters a state, and when an arrow changes the step during a
// run (the sample already due then stays at its time).
int periodeMinuterie(TEtatAcquisition etat, std::uint16_t DeltatMesure);

// The state the window goes to when it is shown again, activated, reset or about to start, as
// the instrument stands: at the window's wavelength (aSaLongueur) nothing changes; anywhere else,
// or nobody knows where (a spectrum, a blank, the other window or a connection moved it), the
// set-up and the zero made for the window no longer hold, and it goes back to its wavelength
// step, then the zero. A run under way holds the instrument, and a finished run stays to be
// saved: both are left as they are (RàZ then leads to the wavelength step).
TEtatAcquisition EtatSelonInstrument(TEtatAcquisition etat, bool aSaLongueur);

// For messages and test traces.
const char* nomEtat(TEtatAcquisition etat);
