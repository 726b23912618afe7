// The instrument's reply parsers on sequences of lines, for the eight models.
//
// Input: a first line "M L" (model code, the digit M taken modulo 8; the wavelength asked for, L,
// read as digits), then one reply per line. The first character of a line picks the parser:
// 'L' SetAbsLambda, 'A' SetAbsorbance, 'C' setCourant, 'B' SetBlanc73, 'O' SetObscurite,
// 'T' SetAbsorbance73, 'R' resetAbs; the rest of the line is the reply, cleaned as the receiver
// cleans it (no character at or below the space but the tab). Any other first character: the
// whole line to SetAbsLambda, uncleaned.

#include <cmath>
#include <sstream>
#include <string>

#include "Verifie.h"
#include "instrument/Cfgspect.h"

namespace {

std::string commeRecu(const std::string& s)
{
    std::string r;
    for (char c : s)
        if (c == '\t' || static_cast<unsigned char>(c) > 32) r += c;
    return r;
}

bool dansLaPince(const Tspectro& s, double v) { return v >= 2 * s.MiniAbs && v <= 2 * s.MaxiAbs; }

void verifieLecture(const Tspectro& s)
{
    VERIFIE(std::isfinite(s.AbsCourante));
    VERIFIE(s.AbsCourante == PasDeMesure || dansLaPince(s, s.AbsCourante));
    VERIFIE(s.LambdaCourante == 0 || (s.LambdaCourante >= s.MiniLambda() && s.LambdaCourante <= s.MaxiLambda));
    VERIFIE(s.CompteurLambda >= 0);
    const std::string texte = s.StrAbs(s.AbsCourante);
    VERIFIE(!texte.empty() && texte.size() <= 8);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille)
{
    std::istringstream entree(fuzz::texte(donnees, taille));
    std::string ligne;
    std::getline(entree, ligne);
    Tspectro s;
    s.Jenway = static_cast<TJenway>((ligne.empty() ? 0 : static_cast<unsigned char>(ligne[0])) % NbreJenway);
    int demandee = 0;
    for (std::size_t i = 1; i < ligne.size() && i < 8; ++i)
        if (ligne[i] >= '0' && ligne[i] <= '9') demandee = demandee * 10 + (ligne[i] - '0');
    s.LambdaDemandee = demandee;
    s.CourantObscurite = 12.5;
    s.CourantBlanc = 8000;
    s.resetAbs();

    while (std::getline(entree, ligne)) {
        const char choix = ligne.empty() ? 'L' : ligne[0];
        const std::string reponse = commeRecu(ligne.empty() ? ligne : ligne.substr(1));
        switch (choix) {
        case 'L':
            s.SetAbsLambda(reponse);
            verifieLecture(s);
            // A settled reading always holds a value.
            VERIFIE(!s.stable || s.AbsCourante != PasDeMesure);
            break;
        case 'A': {
            const int lambda = s.LambdaCourante;
            const bool stable = s.stable;
            s.SetAbsorbance(reponse);
            verifieLecture(s);
            VERIFIE(s.LambdaCourante == lambda && s.stable == stable);
            break;
        }
        case 'C': {
            const double c = s.setCourant(reponse);
            VERIFIE(c == PasDeMesure || std::isfinite(c));
            break;
        }
        case 'B':
        case 'O': {
            double& courant = choix == 'B' ? s.CourantBlanc : s.CourantObscurite;
            const double avant = courant;
            const bool lu = choix == 'B' ? s.SetBlanc73(reponse) : s.SetObscurite(reponse);
            // A current that cannot be read never replaces the one measured before.
            VERIFIE(lu ? courant == s.setCourant(reponse) && courant != PasDeMesure : courant == avant);
            break;
        }
        case 'T':
            s.SetAbsorbance73(reponse);
            VERIFIE(std::isfinite(s.AbsCourante));
            VERIFIE(s.AbsCourante == PasDeMesure || dansLaPince(s, s.AbsCourante));
            break;
        case 'R':
            s.resetAbs();
            VERIFIE(!s.stable && s.CompteurLambda == 0 && !s.faireGOTO);
            break;
        default:
            s.SetAbsLambda(ligne);
            verifieLecture(s);
            VERIFIE(!s.stable || s.AbsCourante != PasDeMesure);
            break;
        }
    }
    return 0;
}
