#include "Chromato.h"

#include <array>

namespace {

// Entry j is the wavelength 375 + 5 j nm: the published values at 5 nm from 380 to 780 nm,
// to four decimals, with a zero before and two zeros after so that the cubic always has its
// four neighbours.
constexpr int NbreEntrees = 84;
constexpr std::array<double, NbreEntrees> xBarre = {
    0, 0.0014, 0.0022, 0.0042, 0.0077, 0.0143, 0.0232, 0.0435,
    0.0776, 0.1344, 0.2148, 0.2839, 0.3285, 0.3483, 0.3481, 0.3362,
    0.3187, 0.2908, 0.2511, 0.1954, 0.1421, 0.0956, 0.0580, 0.0320,
    0.0147, 0.0049, 0.0024, 0.0093, 0.0291, 0.0633, 0.1096, 0.1655,
    0.2257, 0.2904, 0.3597, 0.4334, 0.5121, 0.5945, 0.6784, 0.7621,
    0.8425, 0.9163, 0.9786, 1.0263, 1.0567, 1.0622, 1.0456, 1.0026,
    0.9384, 0.8544, 0.7514, 0.6424, 0.5419, 0.4479, 0.3608, 0.2835,
    0.2187, 0.1649, 0.1212, 0.0874, 0.0636, 0.0468, 0.0329, 0.0227,
    0.0158, 0.0114, 0.0081, 0.0058, 0.0041, 0.0029, 0.0020, 0.0014,
    0.0010, 0.0007, 0.0005, 0.0003, 0.0002, 0.0002, 0.0001, 0.0001,
    0.0001, 0.0000, 0, 0,
};
constexpr std::array<double, NbreEntrees> yBarre = {
    0, 0.0000, 0.0001, 0.0001, 0.0002, 0.0004, 0.0006, 0.0012,
    0.0022, 0.0040, 0.0073, 0.0116, 0.0168, 0.0230, 0.0298, 0.0380,
    0.0480, 0.0600, 0.0739, 0.0910, 0.1126, 0.1390, 0.1693, 0.2080,
    0.2586, 0.3230, 0.4073, 0.5030, 0.6082, 0.7100, 0.7932, 0.8620,
    0.9149, 0.9540, 0.9803, 0.9950, 1.0000, 0.9950, 0.9786, 0.9520,
    0.9154, 0.8700, 0.8163, 0.7570, 0.6949, 0.6310, 0.5668, 0.5030,
    0.4412, 0.3810, 0.3210, 0.2650, 0.2170, 0.1750, 0.1382, 0.1070,
    0.0816, 0.0610, 0.0446, 0.0320, 0.0232, 0.0170, 0.0119, 0.0082,
    0.0057, 0.0041, 0.0029, 0.0021, 0.0015, 0.0010, 0.0007, 0.0005,
    0.0004, 0.0002, 0.0002, 0.0001, 0.0001, 0.0001, 0.0000, 0.0000,
    0.0000, 0.0000, 0, 0,
};
constexpr std::array<double, NbreEntrees> zBarre = {
    0, 0.0065, 0.0105, 0.0201, 0.0362, 0.0679, 0.1102, 0.2074,
    0.3713, 0.6456, 1.0391, 1.3856, 1.6230, 1.7471, 1.7826, 1.7721,
    1.7441, 1.6692, 1.5281, 1.2876, 1.0419, 0.8130, 0.6162, 0.4652,
    0.3533, 0.2720, 0.2123, 0.1582, 0.1117, 0.0782, 0.0573, 0.0422,
    0.0298, 0.0203, 0.0134, 0.0087, 0.0057, 0.0039, 0.0027, 0.0021,
    0.0018, 0.0017, 0.0014, 0.0011, 0.0010, 0.0008, 0.0006, 0.0003,
    0.0002, 0.0002, 0.0001, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000,
    0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000,
    0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000,
    0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000,
    0.0000, 0.0000, 0, 0,
};
// The peaks, where each channel reaches 255: x̄ at 600 nm, ȳ at 555 nm, z̄ at 445 nm.
constexpr double picX = 1.0622;
constexpr double picY = 1.0;
constexpr double picZ = 1.7826;

// Catmull-Rom between T[k + 1] and T[k + 2]; exact at f = 0.
double interpole(const std::array<double, NbreEntrees>& T, int k, double f)
{
    const double p0 = T[k], p1 = T[k + 1], p2 = T[k + 2], p3 = T[k + 3];
    const double A = (-p0 + 3 * p1 - 3 * p2 + p3) / 2;
    const double B = (2 * p0 - 5 * p1 + 4 * p2 - p3) / 2;
    const double C = (p2 - p0) / 2;
    return ((A * f + B) * f + C) * f + p1;
}

std::uint32_t canal(double v)
{
    if (v <= 0) return 0;
    if (v >= 1) return 255;
    return static_cast<std::uint32_t>(255 * v);
}

}  // namespace

platform::Color couleurLambda(std::int32_t lambda)
{
    if (lambda >= 780 || lambda <= 380) return platform::clBlack;
    const double t = (lambda - 380) / 5.0;
    const int k = static_cast<int>(t);
    const double f = t - k;
    const std::uint32_t R = canal(interpole(xBarre, k, f) / picX);
    const std::uint32_t G = canal(interpole(yBarre, k, f) / picY);
    const std::uint32_t B = canal(interpole(zBarre, k, f) / picZ);
    return R + 256 * G + 65536 * B;
}
