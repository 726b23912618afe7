// The main window's actions by the link state, the blank and the acquisition that holds the
// instrument, as the plain table gives them: no window, no display.

#include <gtest/gtest.h>
#include <string>

#include "app/EtatsActions.h"

namespace {

// The row as one digit per column, in the order of AspectActions: a failure shows which one.
std::string texte(const AspectActions& a)
{
    std::string s;
    for (bool b : {a.Stop, a.FichierOuvrir, a.Blanc, a.Beer, a.Cinet, a.Config, a.Spectre, a.Sablier}) s += b ? '1' : '0';
    return s;
}

}  // namespace

TEST(EtatsActions, EachLinkStateGivesItsActions)
{
    struct Cas {
        const char* quoi;
        TEtatSpectre etat;
        AspectActions attendu;  // Stop, Ouvrir, Blanc, Beer, Cinét., Config., Spectre, hourglass
    };
    const Cas cas[] = {
        // A run holds the instrument: only Stop, and no file may be opened under it.
        {"blank in progress", esBlancEnCours, {true, false, false, false, false, false, false, false}},
        {"scan in progress", esSpectreEnCours, {true, false, false, false, false, false, false, false}},
        // Idle: every measurement, Spectre still waiting for the blank.
        {"idle", esAttente, {false, true, true, true, true, false, true, false}},
        // No instrument: the port and model dialog, and files.
        {"no instrument", esTest, {false, true, false, false, false, true, false, false}},
        // The search: the hourglass, nothing that would talk to a port being tried.
        {"search", esInit, {false, true, false, false, false, false, false, true}},
        // A reply awaited: nothing new is started over it.
        {"model asked", esConnect, {false, true, false, false, false, false, false, false}},
        {"reading awaited", esAbsorbance, {false, true, false, false, false, false, false, false}},
        {"after an echo", esEcho, {false, true, false, false, false, false, false, false}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        EXPECT_EQ(texte(aspectActions(c.etat)), texte(c.attendu));
    }
}

TEST(EtatsActions, SpectreNeedsTheLinkIdleAndABlankOverTheRange)
{
    for (int e = esBlancEnCours; e <= esEcho; ++e) {
        const auto etat = static_cast<TEtatSpectre>(e);
        SCOPED_TRACE(e);
        EXPECT_FALSE(spectrePossible(etat, false)) << "no blank: no spectrum";
        EXPECT_EQ(spectrePossible(etat, true), etat == esAttente);
    }
}

TEST(EtatsActions, TheAcquisitionHoldingTheInstrumentKeepsOnlyItsOwnAction)
{
    struct Cas {
        Tmode mode;
        bool spectre, cinet, beer;
    };
    const Cas cas[] = {
        {mNone, true, true, true},
        {mSpectre, true, false, false},
        {mCinetique, false, true, false},
        {mBeer, false, false, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.mode);
        const AspectMode a = aspectMode(c.mode);
        EXPECT_EQ(a.Spectre, c.spectre);
        EXPECT_EQ(a.Cinet, c.cinet);
        EXPECT_EQ(a.Beer, c.beer);
    }
}
