#include "graph/Maxima.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

constexpr double ProminenceMini = 0.01;
constexpr double PartDeLEtendue = 0.03;
// The absorbances come rounded to a thousandth: a prominence worked out as 0.01 may come out of
// the subtraction a hair below it.
constexpr double Tolerance = 1e-9;

// For every point, the lowest value between it and the nearest strictly higher point before it
// (the curve's start when there is none), the point itself excluded; +inf for the first point.
// One pass with a stack of the points still waiting for a higher one: each holds the lowest
// value between it and the next point of the stack.
void basesAGauche(const double* v, int n, double* base, int* pile, double* creux)
{
    constexpr double Infini = std::numeric_limits<double>::infinity();
    int hauteur = 0;
    double minDepuisDebut = Infini;
    for (int i = 0; i < n; ++i) {
        double m = hauteur > 0 ? creux[hauteur - 1] : Infini;
        while (hauteur > 0 && v[pile[hauteur - 1]] <= v[i]) {
            --hauteur;
            m = std::min(m, v[pile[hauteur]]);
            if (hauteur > 0) m = std::min(m, creux[hauteur - 1]);
        }
        base[i] = hauteur > 0 ? m : minDepuisDebut;
        if (hauteur > 0) creux[hauteur - 1] = m;
        pile[hauteur] = i;
        creux[hauteur] = Infini;
        ++hauteur;
        minDepuisDebut = std::min(minDepuisDebut, v[i]);
    }
}

}  // namespace

std::vector<Maximum> chercheMaxima(const Vecteur& y, int debut, int fin)
{
    std::vector<Maximum> trouves;
    debut = std::max(debut, 0);
    fin = std::min(fin, TailleVecteur - 1);
    std::array<int, TailleVecteur> lambdas;
    std::array<double, TailleVecteur> v, vInverse, gauche, droite, creux;
    std::array<int, TailleVecteur> pile;
    int n = 0;
    for (int l = debut; l <= fin; ++l)
        if (y[l] != PasDeMesure) {
            lambdas[n] = l;
            v[n++] = y[l];
        }
    if (n < 3) return trouves;
    const auto [bas, haut] = std::minmax_element(v.begin(), v.begin() + n);
    const double etendue = *haut - *bas;
    if (!(etendue > 0)) return trouves;
    const double seuil = std::max(ProminenceMini, PartDeLEtendue * etendue) - Tolerance;

    basesAGauche(v.data(), n, gauche.data(), pile.data(), creux.data());
    for (int i = 0; i < n; ++i) vInverse[i] = v[n - 1 - i];
    basesAGauche(vInverse.data(), n, droite.data(), pile.data(), creux.data());

    for (int i = 1; i < n - 1;) {
        if (!(v[i] > v[i - 1])) {
            ++i;
            continue;
        }
        // A rise: the top runs over the equal points after it.
        int j = i;
        while (j + 1 < n && v[j + 1] == v[i]) ++j;
        if (j + 1 < n && v[j + 1] < v[i]) {
            const int milieu = i + (j - i) / 2;
            const double p = v[milieu] - std::max(gauche[milieu], droite[n - 1 - milieu]);
            if (p >= seuil) trouves.push_back({lambdas[milieu], v[milieu], p});
        }
        i = j + 1;
    }
    std::stable_sort(trouves.begin(), trouves.end(),
                     [](const Maximum& a, const Maximum& b) { return a.prominence > b.prominence; });
    return trouves;
}

const Maximum* plusHaut(const std::vector<Maximum>& maxima)
{
    const Maximum* m = nullptr;
    for (const Maximum& x : maxima)
        if (!m || x.A > m->A || (x.A == m->A && x.lambda < m->lambda)) m = &x;
    return m;
}
