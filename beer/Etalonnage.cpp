#include "Etalonnage.h"

#include <algorithm>
#include <cmath>

#include "beer/Acquisition.h"
#include "util/Outils.h"
#include "util/Texte.h"

bool EtalonRetenu(double c, double A) { return c > 1e-9 && A > 0.001; }

Etalonnage CalculeEtalonnage(const Vecteur& c, const Vecteur& A, int NbrePoints)
{
    const int N = std::clamp(NbrePoints, 0, TailleVecteur);
    Etalonnage e;
    double SA = 0, SC = 0;
    for (int i = 0; i < N; ++i) {
        if (!EtalonRetenu(c[i], A[i])) continue;
        SA += A[i];
        SC += c[i];
        ++e.n;
    }
    if (e.n == 0) return e;
    e.pente = SA / SC;
    if (e.n < 2) return e;
    double S2 = 0, maxA = 0;
    for (int i = 0; i < N; ++i) {
        if (!EtalonRetenu(c[i], A[i])) continue;
        const double r = A[i] - e.pente * c[i];
        S2 += r * r;
        maxA = std::max(maxA, A[i]);
    }
    e.ecartType = std::sqrt(S2 / (e.n - 1));
    // Standards exactly on the line leave residuals of the order of the rounding of doubles,
    // which are no spread at all.
    if (e.ecartType < 1e-12 * maxA) e.ecartType = 0;
    e.incertitude = e.ecartType * std::sqrt(static_cast<double>(e.n)) / SC;
    return e;
}

QString TexteQualite(const Etalonnage& e)
{
    if (e.n <= 2) return {};
    return QStringLiteral("pente = ") + depuisUtf8(ReelToStr4(e.pente)) + QStringLiteral(" ± ") +
           depuisUtf8(ReelToStr4(e.incertitude)) + QStringLiteral(" ; s = ") + depuisUtf8(ReelToStr4(e.ecartType));
}

QString TextePenteNulle() { return QStringLiteral("Aucun étalon utilisable : pente nulle"); }

QString RefusInconnu(double pente, int NbreCalc)
{
    if (pente == 0) return TextePenteNulle();
    if (NbreCalc >= MaxPoints) return TexteTableauPlein();
    return {};
}

void RecalculeInconnus(const Vecteur& AbsCalc, Vecteur& ConcCalc, int NbreCalc, double pente)
{
    const int n = std::clamp(NbreCalc, 0, TailleVecteur);
    for (int k = 0; k < n; ++k) ConcCalc[k] = AbsCalc[k] / pente;
}
