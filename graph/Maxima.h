#pragma once
// The absorption maxima of a spectrum: the local maxima of its measured points that stand out
// of the curve. A maximum's prominence is its height above the higher of the two lowest points
// that separate it from a higher point of the curve (or from the curve's end) on either side;
// it counts when the prominence is at least 0.01 A and at least 3 % of the curve's span.
// Wavelengths are the measured ones: nothing is interpolated.

#include <vector>

#include "instrument/Cfgspect.h"

struct Maximum {
    int lambda = 0;         // nm, a measured slot
    double A = 0;           // the measured absorbance there
    double prominence = 0;  // A above the curve around it
};

// The maxima of the slots debut..fin of y that hold a value (PasDeMesure slots are not measured
// and are skipped), the most prominent first (equal prominences: the shorter wavelength first).
// None for fewer than three measured points or a flat curve. The two ends of the curve are never
// maxima; a flat top counts once, at its middle (the left one of two middles).
std::vector<Maximum> chercheMaxima(const Vecteur& y, int debut, int fin);

// The highest of them (the shorter wavelength between equal absorbances); nullptr when none.
const Maximum* plusHaut(const std::vector<Maximum>& maxima);
