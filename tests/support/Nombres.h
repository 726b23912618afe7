#pragma once
// Numbers the tests read back from the instrument's replies and from files, written with a point:
// read the same whatever the locale the suite runs in (std::stod follows the C locale, which Qt
// sets from the environment). Like std::stod, leading blanks are skipped and the number may be
// followed by other text; NaN when no number starts the text.

#include <charconv>
#include <cmath>
#include <string>

inline double nombreLu(const std::string& texte)
{
    const char* debut = texte.data();
    const char* const fin = debut + texte.size();
    while (debut < fin && (*debut == ' ' || *debut == '\t')) ++debut;
    if (debut < fin && *debut == '+') ++debut;
    double v = std::nan("");
    std::from_chars(debut, fin, v);
    return v;
}
