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

// The timer's period in milliseconds in that state.
int periodeMinuterie(TEtatAcquisition etat, std::uint16_t DeltatMesure);

// For messages and test traces.
const char* nomEtat(TEtatAcquisition etat);
