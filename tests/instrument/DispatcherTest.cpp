// The reception of reply characters and the dispatcher that routes each line by the pending-reply
// flags, then by the link state. The replies are written by the test on a scripted device; the
// link runs alone, with no window.

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

#include "tests/instrument/BancLiaison.h"

using liaisontest::BancLiaison;
using liaisontest::instrumentDe;

namespace {

// A link connected to a scripted device on COM1 that now stays silent unless the test writes to
// it.
class Dispatcher : public ::testing::Test {
protected:
    void SetUp() override
    {
        b.emplace(instrumentDe(j6300, 1));
        b->placeScript(1);
        b->scripts.repond = [](const std::string&) { return QByteArray("0.000\t500\r"); };
        b->liaison.InitAppareil();
        ASSERT_EQ(b->etat, esAttente);
        b->scripts.repond = nullptr;
        m().chaineLue.clear();
        spectro.LambdaCourante = 0;
        spectro.AbsCourante = 0;
        spectro.sature = false;
    }
    void TearDown() override { b.reset(); }

    TLiaisonSpectro& m() { return b->liaison; }
    void recoit(const QByteArray& octets)
    {
        ASSERT_NE(b->scripts.ouvert, nullptr);
        b->scripts.ouvert->recoit(octets);
        m().VoieSerie.ProcessCommunications();
    }

    std::optional<BancLiaison> b;
};

struct Drapeaux {
    bool gotoEnCours = false;
    bool LambdaEnCours = false;
    bool blancEnCours73 = false;
    bool ObscuriteEnCours = false;
    bool operator==(const Drapeaux&) const = default;
};

Drapeaux drapeaux(TLiaisonSpectro& m)
{
    return {m.gotoEnCours, m.LambdaEnCours, m.blancEnCours73,
            m.ObscuriteEnCours};
}

void pose(TLiaisonSpectro& m, const Drapeaux& d)
{
    m.gotoEnCours = d.gotoEnCours;
    m.LambdaEnCours = d.LambdaEnCours;
    m.blancEnCours73 = d.blancEnCours73;
    m.ObscuriteEnCours = d.ObscuriteEnCours;
}

// What a line may change.
struct Effets {
    TEtatSpectre etat;
    Drapeaux drapeaux;
    double AbsCourante = 0;
    int LambdaCourante = 0;
    double CourantBlanc = 0;
    double CourantObscurite = 0;
    std::string modelNumber;
    std::optional<int> lambdaMontree;
};

Effets effets(const BancLiaison& b)
{
    return {b.etat, drapeaux(const_cast<TLiaisonSpectro&>(b.liaison)), spectro.AbsCourante, spectro.LambdaCourante,
            spectro.CourantBlanc, spectro.CourantObscurite, spectro.modelNumber, b.ecoute.lambda};
}

}  // namespace

TEST_F(Dispatcher, EachLineGoesToTheFirstRuleThatApplies)
{
    struct Cas {
        const char* quoi;
        TJenway modele;
        TEtatSpectre etat;
        Drapeaux avant;
        QByteArray octets;
        std::function<void(Effets&)> change;  // applied to the effects before the line
    };
    const Drapeaux aucun;
    const Cas cas[] = {
        {"OK with no move pending changes nothing", j6300, esAttente, aucun, "OK", [](Effets&) {}},
        {"OK ends a move", j6300, esAttente, {true, false, false, false}, "OK",
         [](Effets& e) { e.drapeaux.gotoEnCours = false; }},
        {"OK leaves a position check waiting", j6300, esAttente, {true, true, false, false}, "OK",
         [](Effets& e) { e.drapeaux.gotoEnCours = false; }},
        {"a line during a move is dropped", j6300, esAbsorbance, {true, true, true, true}, "0.500\t600\r",
         [](Effets&) {}},
        {"position check, 63xx", j6300, esAbsorbance, {false, true, true, false}, "0.500\t600\r",
         [](Effets& e) {
             e.drapeaux.LambdaEnCours = false;
             e.AbsCourante = 0.5;
             e.LambdaCourante = 600;
             e.lambdaMontree = 600;
         }},
        {"position check at no wavelength", j6300, esAttente, {false, true, false, false}, "0.500\r",
         [](Effets& e) {
             e.drapeaux.LambdaEnCours = false;
             e.AbsCourante = PasDeMesure;
         }},
        {"position check, 73xx: not parsed", j7300, esAttente, {false, true, false, false}, "0.500\t600\r",
         [](Effets& e) { e.drapeaux.LambdaEnCours = false; }},
        {"blank current before dark current", j7305, esAttente, {false, false, true, true}, "1234.5\r",
         [](Effets& e) {
             e.drapeaux.blancEnCours73 = false;
             e.CourantBlanc = 1234.5;
         }},
        {"dark current", j7305, esSpectreEnCours, {false, false, false, true}, "12 .5\r",
         [](Effets& e) {
             e.drapeaux.ObscuriteEnCours = false;
             e.CourantObscurite = 12.5;
         }},
        {"single reading", j6300, esAbsorbance, aucun, "0.500\t600\r",
         [](Effets& e) {
             e.etat = esAttente;
             e.AbsCourante = 0.5;
         }},
        {"answer to CONNECT", j7305, esConnect, aucun, "7305\r",
         [](Effets& e) {
             e.etat = esAttente;
             e.modelNumber = "7305";
         }},
        {"detection: three characters", j6300, esInit, aucun, "abc\r", [](Effets& e) { e.etat = esAttente; }},
        {"detection: the echo", j6300, esInit, aucun, "A\r", [](Effets& e) { e.etat = esEcho; }},
        {"detection: two characters", j6300, esInit, aucun, "AB\r", [](Effets&) {}},
        {"idle", j6300, esAttente, aucun, "0.500\t600\r", [](Effets&) {}},
        {"after a failed search", j6300, esTest, aucun, "0.500\t600\r", [](Effets&) {}},
        {"after an echo", j6300, esEcho, aucun, "0.500\t600\r", [](Effets&) {}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        spectro.Jenway = c.modele;
        spectro.LambdaCourante = 0;
        spectro.AbsCourante = 0;
        spectro.CourantBlanc = 0;
        spectro.CourantObscurite = 0;
        spectro.modelNumber.clear();
        b->ecoute.lambda.reset();
        b->etat = c.etat;
        pose(m(), c.avant);
        m().chaineLue.clear();
        Effets attendu = effets(*b);
        c.change(attendu);

        recoit(c.octets);

        const Effets vu = effets(*b);
        EXPECT_EQ(vu.etat, attendu.etat);
        EXPECT_EQ(vu.drapeaux, attendu.drapeaux);
        EXPECT_EQ(vu.AbsCourante, attendu.AbsCourante);
        EXPECT_EQ(vu.LambdaCourante, attendu.LambdaCourante);
        EXPECT_EQ(vu.CourantBlanc, attendu.CourantBlanc);
        EXPECT_EQ(vu.CourantObscurite, attendu.CourantObscurite);
        EXPECT_EQ(vu.modelNumber, attendu.modelNumber);
        EXPECT_EQ(vu.lambdaMontree, attendu.lambdaMontree);
    }
}

TEST_F(Dispatcher, APositionCheckShowsTheSaturationAndClearsTheAbsorbanceReadout)
{
    for (const char* ligne : {"2.61\t500\r", "0.100\t500\r"}) {
        SCOPED_TRACE(ligne);
        b->ecoute.abs = 0.1;
        m().chaineLue.clear();
        m().LambdaEnCours = true;
        recoit(ligne);
        EXPECT_EQ(b->ecoute.sature, spectro.sature);
        EXPECT_EQ(spectro.sature, std::string(ligne) == "2.61\t500\r");
        EXPECT_FALSE(b->ecoute.abs.has_value());
    }
}

TEST_F(Dispatcher, TheSingleReadingOfA7305IsReadFromItsCurrent)
{
    spectro.Jenway = j7305;
    spectro.CourantObscurite = 10;
    spectro.CourantBlanc = 1010;
    b->etat = esAbsorbance;
    recoit("110\r");
    EXPECT_EQ(b->etat, esAttente);
    EXPECT_NEAR(spectro.AbsCourante, 1.0, 1e-12);
}

TEST_F(Dispatcher, OnlyTabsAndCharactersAboveTheSpaceMakeTheLine)
{
    b->etat = esConnect;
    recoit(QByteArray("\n 0,5\x01\t6\xe9" "0 0\x7f\r"));
    EXPECT_EQ(spectro.modelNumber, "0,5\t6\xe9" "00\x7f");
}

TEST_F(Dispatcher, AReplyCutAtAnyPlaceGivesTheSameLine)
{
    const QByteArray reponse = "0.123\t500\r";
    for (int coupure = 1; coupure < reponse.size(); ++coupure) {
        SCOPED_TRACE(coupure);
        b->etat = esAbsorbance;
        spectro.AbsCourante = 0;
        m().demandeAbsLambda();
        recoit(reponse.left(coupure));
        EXPECT_EQ(b->etat, esAbsorbance);
        recoit(reponse.mid(coupure));
        EXPECT_EQ(b->etat, esAttente);
        EXPECT_DOUBLE_EQ(spectro.AbsCourante, 0.123);
    }
}

TEST_F(Dispatcher, LinesWithoutARequestBetweenThemAreJoined)
{
    recoit("abc\r");  // idle: ignored, but kept
    b->etat = esConnect;
    recoit("def\r");
    EXPECT_EQ(spectro.modelNumber, "abcdef");

    // A request starts a new line.
    m().demandeAbsLambda();
    b->etat = esConnect;
    recoit("ghi\r");
    EXPECT_EQ(spectro.modelNumber, "ghi");
}

TEST_F(Dispatcher, ALineThatNeverEndsKeepsOnlyItsLast4096Characters)
{
    QByteArray bavard;
    for (int i = 0; i < 10000; ++i) bavard += static_cast<char>('a' + i % 26);
    for (int i = 0; i < bavard.size(); i += 700) recoit(bavard.mid(i, 700));
    EXPECT_EQ(m().chaineLue.size(), 4096u);
    b->etat = esConnect;
    recoit("\r");
    EXPECT_EQ(spectro.modelNumber, bavard.right(4096).toStdString());
}
