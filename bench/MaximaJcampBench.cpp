// The absorption maxima of a whole vector of 2049 slots, and the reading of a JCAMP-DX file of
// 10 000 points in the difference form with repeats (the densest the format has).

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <string>

#include "export/Jcamp.h"
#include "graph/Maxima.h"

namespace {

// Two bands and a ripple of noise over every slot: hundreds of local maxima to weigh.
Vecteur spectreBruite()
{
    Vecteur y;
    for (int l = 0; l < TailleVecteur; ++l)
        y[l] = 0.8 * std::exp(-std::pow((l - 540) / 30.0, 2)) + 0.4 * std::exp(-std::pow((l - 1400) / 80.0, 2)) +
               0.004 * std::sin(l * 2.1) + 0.002 * std::cos(l * 5.3);
    return y;
}

void BM_ChercheMaxima(benchmark::State& state)
{
    const Vecteur y = spectreBruite();
    for (auto _ : state) benchmark::DoNotOptimize(chercheMaxima(y, 0, TailleVecteur - 1));
}
BENCHMARK(BM_ChercheMaxima)->Unit(benchmark::kMicrosecond);

char chiffre(long long v, const char* positifs, const char* negatifs, std::string& suite)
{
    const std::string t = std::to_string(std::llabs(v));
    suite = t.substr(1);
    return v < 0 ? negatifs[t[0] - '1'] : positifs[t[0] - '0'];
}

// 10 000 ordinates, 20 to a line: the first squeezed, the others as differences, a run of equal
// differences as one difference and a repeat count, each line after the first starting with the
// check value.
std::string fichierCompresse()
{
    std::string f = "##TITLE=banc\r\n##JCAMP-DX=5.01\r\n##XUNITS=NANOMETERS\r\n##YUNITS=ABSORBANCE\r\n"
                    "##XFACTOR=0.1\r\n##YFACTOR=0.0001\r\n##FIRSTX=200\r\n##LASTX=1199.9\r\n##NPOINTS=10000\r\n"
                    "##XYDATA=(X++(Y..Y))\r\n";
    std::vector<long long> y(10000);
    for (int i = 0; i < 10000; ++i) y[i] = std::llround(8000 * std::exp(-std::pow((i - 3400) / 300.0, 2)) + (i / 50) % 3);
    std::string suite;
    for (int debut = 0; debut < 10000; debut += 19) {
        f += std::to_string(2000 + debut);
        f += chiffre(y[debut], "@ABCDEFGHI", "abcdefghi", suite) + suite;
        const int fin = std::min(debut + 19, 9999);
        for (int i = debut + 1; i <= fin;) {
            const long long d = y[i] - y[i - 1];
            int n = 1;
            while (i + n <= fin && y[i + n] - y[i + n - 1] == d && n < 9) ++n;
            f += chiffre(d, "%JKLMNOPQR", "jklmnopqr", suite) + suite;
            if (n > 1) f += "STUVWXYZs"[n - 1];
            i += n;
        }
        f += "\r\n";
        if (fin == 9999) break;
    }
    return f + "##END=\r\n";
}

void BM_LitJcamp10000(benchmark::State& state)
{
    const std::string f = fichierCompresse();
    if (LitJcamp(f).points.size() != 10000) state.SkipWithError("the bench's file does not read");
    for (auto _ : state) benchmark::DoNotOptimize(LitJcamp(f));
    state.counters["octets"] = static_cast<double>(f.size());
}
BENCHMARK(BM_LitJcamp10000)->Unit(benchmark::kMillisecond);

}  // namespace
