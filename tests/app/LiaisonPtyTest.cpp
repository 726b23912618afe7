// The program's serial component against lumetra-sim on a pseudo-terminal, at real time: the
// ordinary detection finds it and one reading comes back.

#include <gtest/gtest.h>

#include "tests/app/Fenetres.h"
#include "tests/app/LiaisonBanc.h"
#include "tests/support/LumetraSim.h"

TEST(Pty, DetectionAndOneReadingAgainstLumetraSim)
{
    QString erreur;
    const auto simulateur =
        demarreLumetraSim(QStringLiteral("j6300"), {QStringLiteral("--cuvette"), QStringLiteral("echantillon")}, &erreur);
    ASSERT_TRUE(simulateur) << erreur.toStdString();

    platform::PortMap ports;
    ports.setSystemDevices({});
    ports.addPortOption(QStringLiteral("2=") + simulateur->peripherique());
    platform::PortMap::setCurrent(&ports);
    {
        FenetresDeTest f(liaisontest::instrumentDe(j6300, 2));
        f.main().liaison().InitAppareil();
        EXPECT_EQ(grapheSpectre->etatSpectre, esAttente);
        EXPECT_EQ(f.main().statusText(), QStringLiteral("Jenway 6300"));
        EXPECT_EQ(f.main().liaison().VoieSerie.device(), simulateur->peripherique());

        const double a = f.main().liaison().getAbsorbance();
        EXPECT_NE(a, PasDeMesure);
        EXPECT_GT(a, 0.0) << "the sample absorbs";
        EXPECT_EQ(grapheSpectre->etatSpectre, esAttente);
    }
    platform::PortMap::setCurrent(nullptr);
}
