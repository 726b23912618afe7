// The tolerant number reader and the reader of typed durations, under both decimal separators.
//
// Input: any text. Whatever it holds, StrToReel gives PasDeMesure or a finite number, the same
// under "," and "." (a comma and a point are one separator to it); StrToDuree gives at least one
// second, the same under both; a number read back from its text for Mesurion is the same number
// to seven significant digits.

#include <cmath>
#include <cstring>

#include "Verifie.h"
#include "platform/Locale.h"
#include "util/Outils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille)
{
    const std::string texte = fuzz::texte(donnees, taille);
    double reel[2];
    int duree[2];
    const char separateurs[2] = {'.', ','};
    for (int i = 0; i < 2; ++i) {
        platform::ScopedLocale locale(separateurs[i]);
        reel[i] = StrToReel(texte);
        duree[i] = StrToDuree(texte);
        VERIFIE(reel[i] == PasDeMesure || std::isfinite(reel[i]));
        VERIFIE(duree[i] >= 1);
    }
    VERIFIE(std::memcmp(&reel[0], &reel[1], sizeof reel[0]) == 0);
    VERIFIE(duree[0] == duree[1]);

    const double x = reel[0];
    if (x != PasDeMesure && x != 0 && std::fabs(x) >= 1e-300 && std::fabs(x) <= 1e300) {
        const std::string ecrit = ReelToStrPoint(x);
        VERIFIE(ecrit.find(',') == std::string::npos);
        const double relu = StrToReel(ecrit);
        VERIFIE(std::fabs(relu - x) <= 5e-7 * std::fabs(x));
    }
    return 0;
}
