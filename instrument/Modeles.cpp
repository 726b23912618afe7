#include "Modeles.h"

namespace {
constexpr Dialecte C = Dialecte::court;
constexpr Dialecte L = Dialecte::long_;
constexpr Dialecte M = Dialecte::lampe;
constexpr Dialogue D12 = Dialogue::lecture1200;
constexpr Dialogue D96 = Dialogue::connect9600;
constexpr Balayage PaP = Balayage::pointParPoint;
}  // namespace

const ModeleJenway ModelesJenway[NbreJenway] = {
    // code, name, key, lowest λ, filters, move wait, dialect, search, zero, scan,
    // settles by itself, position read, currents, "DISCONNECT"
    {j6300, "Jenway 6300", "j6300", 320, {360, 1200}, 1200, C, D12, Zero::commande, PaP, false, true, false, false},
    {j6305, "Jenway 6305", "j6305", 198, {391, 551}, 1200, C, D12, Zero::commande, PaP, false, true, false, false},
    {j6310, "Jenway 6310", "j6310", 320, {391, 551}, 1200, L, D12, Zero::commande, PaP, false, true, false, false},
    {j6315, "Jenway 6315", "j6315", 198, {391, 551}, 1200, L, D12, Zero::aLaMain, PaP, false, true, false, false},
    {j6320, "Jenway 6320", "j6320", 320, {360, 1200}, 2500, C, D12, Zero::commande, PaP, true, true, false, false},
    {genova, "Genova", "genova", 320, {360, 1200}, 1200, C, D12, Zero::commande, PaP, false, true, false, false},
    // The 7300 takes the scan text as the range it will be asked for, then answers point
    // requests; the 7305 scans by itself and sends one current per step.
    {j7300, "Jenway 7300", "j7300", 320, {360, 1200}, 1200, M, D96, Zero::courants, Balayage::texteDuBalayage, false,
     false, false, true},
    {j7305, "Jenway 7305", "j7305", 198, {391, 551}, 1200, M, D96, Zero::courants, Balayage::parLuiMeme, false, false,
     true, false},
};

std::optional<TJenway> modeleParCle(std::string_view cle)
{
    for (const ModeleJenway& m : ModelesJenway)
        if (cle == m.cle) return m.code;
    return std::nullopt;
}
