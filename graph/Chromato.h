#pragma once
// The colour a wavelength is drawn in: red follows the CIE 1931 2° colour-matching function x̄,
// green ȳ and blue z̄, each scaled by its own peak. A display mapping, not a colorimetric
// conversion: the visible part of a spectrum comes out in rainbow colours, the rest in black.

#include <cstdint>

#include "platform/Canvas.h"

// Black at 380 nm and below and at 780 nm and above; a colour from 381 to 779 nm.
platform::Color couleurLambda(std::int32_t lambda);
