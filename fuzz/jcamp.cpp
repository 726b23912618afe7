// The reader of JCAMP-DX spectra.
//
// Input: the bytes of a file. Either it is refused with a reason and no point, or every point has
// a finite wavelength and an absorbance that is finite or unknown (NaN), and at least one block
// holds a spectrum. Placed on the slots, every slot it sets lies in the model's range and holds a
// finite number; the others keep what the spectrum on screen held. What the writer makes of
// those slots reads back to the same slots and the same texts.

#include <cmath>
#include <string_view>

#include "Verifie.h"
#include "app/Fichiers.h"
#include "export/Jcamp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille)
{
    const std::string_view texte(reinterpret_cast<const char*>(donnees), taille);
    const SpectreJcamp s = LitJcamp(texte);
    if (!s.erreur.empty()) {
        VERIFIE(s.points.empty());
        return 0;
    }
    VERIFIE(s.spectres >= 1);
    for (const PointLu& p : s.points) VERIFIE(std::isfinite(p.lambda) && (std::isfinite(p.A) || std::isnan(p.A)));

    Vecteur depart;
    depart.fill(0.5);
    const SpectreLu lu = placeSurSlots(s.points, depart, 320, 1000);
    VERIFIE(lu.mesures >= 0 && static_cast<std::size_t>(lu.mesures) <= s.points.size());
    int mesures = 0;
    for (int l = 0; l < TailleVecteur; ++l) {
        if (l < 320 || l > 1000) {
            VERIFIE(lu.y[l] == 0.5);
        } else if (lu.y[l] != PasDeMesure) {
            VERIFIE(std::isfinite(lu.y[l]));
            ++mesures;
        }
    }
    VERIFIE(mesures == lu.mesures);

    // Written again and read back: the same slots, the same texts.
    Tspectro spectre;
    spectre.DebutLambda = 320;
    spectre.FinLambda = 1000;
    const std::vector<PointSpectre> points = PointsSpectre(lu.y, spectre);
    const SpectreJcamp relu = LitJcamp(EcritJcamp({"t", "", "2026/12/16 10:00:00", "Jenway 6300"}, points, 3));
    VERIFIE(relu.erreur.empty() || points.empty());
    if (points.empty()) return 0;
    Vecteur vide;
    vide.fill(PasDeMesure);
    const SpectreLu encore = placeSurSlots(relu.points, vide, 320, 1000);
    VERIFIE(encore.mesures == static_cast<int>(points.size()));
    const std::vector<PointSpectre> deNouveau = PointsSpectre(encore.y, spectre);
    for (std::size_t i = 0; i < points.size(); ++i)
        VERIFIE(deNouveau[i].lambda == points[i].lambda && deNouveau[i].absorbance == points[i].absorbance);
    return 0;
}
