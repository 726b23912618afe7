#pragma once
// The fixed vector of measurements: for spectra and blanks the index is the wavelength in whole
// nanometres, for point graphs the point number. A slot without a measurement holds PasDeMesure.

#include <array>

#include "util/Outils.h"

using IndiceVecteur = int;  // 0..2048
inline constexpr int TailleVecteur = 2049;
using Vecteur = std::array<double, TailleVecteur>;
