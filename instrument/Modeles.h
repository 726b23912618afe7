#pragma once
// One row per instrument model: every fact of a model the program uses. Nothing outside
// instrument/ branches on the model; it asks this table or the link.

#include <cstdint>
#include <optional>
#include <string_view>

// The supported models; the ordinal is the model code stored in the configuration file.
enum TJenway : std::uint8_t { j6300, j6305, j6310, j6315, j6320, genova, j7300, j7305 };
inline constexpr int NbreJenway = 8;

// The dialect of the command set: "A", "G"λ, "Z" / "ABS", "GOTO"λ, "ZERO" / "MEASURE ..." with
// the lamp on or off.
enum class Dialecte { court, long_, lampe };
// How the search talks to the model: 1200 baud, odd parity, 7 bits and a reading request; or
// 9600 baud, no parity, 8 bits and "CONNECT".
enum class Dialogue { lecture1200, connect9600 };
// How the zero is made: the zero command until a reading of 0, by hand on the instrument, or
// the dark and the blank currents.
enum class Zero { commande, aLaMain, courants };
// How a spectrum is taken: point by point; point by point after the scan text; or the model's
// own scan, one current per step.
enum class Balayage { pointParPoint, texteDuBalayage, parLuiMeme };

struct ModeleJenway {
    TJenway code;
    const char* nom;  // as shown ("Jenway 6300")
    const char* cle;  // on command lines ("j6300"): --simulate=j6300, lumetra-sim --model j6300
    int lambdaMin;    // nm
    int filtres[2];   // filter wavelengths, nm
    int attenteDeplacement;  // ms after a move
    Dialecte dialecte;
    Dialogue dialogue;
    Zero zero;
    Balayage balayage;
    bool stableSeul;         // settles by itself: every reading at the wavelength is stable
    bool positionLue;        // position checks answer in the tab format (absorbance, tab, λ)
    bool lecturesEnCourant;  // blank, spectrum and single readings are detector currents
    bool deconnexion;        // "DISCONNECT" sent when the program closes the port
};

extern const ModeleJenway ModelesJenway[NbreJenway];

inline const ModeleJenway& modeleJenway(TJenway j) { return ModelesJenway[j]; }

// The model whose ModeleJenway::cle is cle; nullopt when none has it.
std::optional<TJenway> modeleParCle(std::string_view cle);
