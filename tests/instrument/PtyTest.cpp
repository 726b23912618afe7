// The link's serial component against lumetra-sim on a pseudo-terminal, at real time: the
// ordinary search finds it and one reading comes back.

#include <gtest/gtest.h>

#include "tests/instrument/BancLiaison.h"
#include "tests/support/LumetraSim.h"

TEST(Pty, DetectionAndOneReadingAgainstLumetraSim)
{
    QString erreur;
    const auto simulateur =
        demarreLumetraSim(QStringLiteral("j6300"), {QStringLiteral("--cuvette"), QStringLiteral("echantillon")}, &erreur);
    ASSERT_TRUE(simulateur) << erreur.toStdString();

    liaisontest::BancLiaison b(liaisontest::instrumentDe(j6300, 2));
    // The bench's virtual clock gives way to the real one.
    platform::Clock::setCurrent(nullptr);
    b.ports.addPortOption(QStringLiteral("2=") + simulateur->peripherique());

    b.liaison.InitAppareil();
    EXPECT_EQ(b.etat, esAttente);
    EXPECT_EQ(b.ecoute.trouve, std::optional<bool>(true));
    ASSERT_FALSE(b.ecoute.statuts.empty());
    EXPECT_EQ(b.ecoute.statuts.back(), QStringLiteral("Spectro trouvé sur COM2"));
    EXPECT_EQ(b.liaison.VoieSerie.device(), simulateur->peripherique());

    const double a = b.liaison.getAbsorbance();
    EXPECT_NE(a, PasDeMesure);
    EXPECT_GT(a, 0.0) << "the sample absorbs";
    EXPECT_EQ(b.etat, esAttente);
}
