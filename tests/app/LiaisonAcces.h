#pragma once
// Reaches the main window's link fields, as the link procedures do (the tests and the
// dispatcher's fuzz target).

#include <cstdint>
#include <string>

#include "app/Specmain.h"

class LiaisonAcces {
public:
    static bool& LambdaEnCours(TSpectreMain& m) { return m.LambdaEnCours; }
    static bool& gotoEnCours(TSpectreMain& m) { return m.gotoEnCours; }
    static bool& blancEnCours73(TSpectreMain& m) { return m.blancEnCours73; }
    static bool& ObscuriteEnCours(TSpectreMain& m) { return m.ObscuriteEnCours; }
    static std::string& chaineLue(TSpectreMain& m) { return m.chaineLue; }
    static std::int32_t& Hcommande(TSpectreMain& m) { return m.Hcommande; }
    static std::int32_t& Hgoto(TSpectreMain& m) { return m.Hgoto; }
    static bool& dataOK(TSpectreMain& m) { return m.dataOK; }
    static std::int32_t& debutEffectif(TSpectreMain& m) { return m.debutEffectif; }
    static void controleLecture(TSpectreMain& m) { m.controleLecture(); }
    static bool pointEnCours(const TSpectreMain& m) { return m.pointEnCours_.has_value(); }
};
