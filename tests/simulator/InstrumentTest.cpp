// The simulated instrument seen from the serial line, on the virtual clock: the dialogues of each
// model family, the timing of moves and replies, the faults and the line settings.

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "BancSim.h"

using sim::Modele;
using simtest::BancSim;
using simtest::Echange;
using simtest::lignesLues;

namespace {

struct Dialogue {
    Modele modele;
    std::vector<Echange> echanges;
};

const char* const Lecture600 = R"(-?0\.\d{3}\t600\r)";

}  // namespace

TEST(Instrument, AnswersItsFamilysDialogueAndIgnoresTheOthers)
{
    const std::vector<Dialogue> dialogues{
        {Modele::j6300,
         {{"A", R"(0\.000\t500\r)"}, {"G600", "OK"}, {"A", Lecture600}, {"Z", ""}, {"A", R"(0\.000\t600\r)"},
          {"ABS", ""}, {"GOTO500", ""}, {"CONNECT", ""}, {"a", ""}, {" A ", R"(0\.000\t600\r)"}}},
        {Modele::j6305, {{"A", R"(0\.000\t500\r)"}, {"G600", "OK"}, {"Z", ""}, {"A", R"(0\.000\t600\r)"}}},
        {Modele::j6320, {{"A", R"(0\.000\t500\r)"}, {"G600", "OK"}, {"Z", ""}, {"A", R"(0\.000\t600\r)"}}},
        {Modele::genova, {{"A", R"(0\.000\t500\r)"}, {"G600", "OK"}, {"Z", ""}, {"A", R"(0\.000\t600\r)"}}},
        {Modele::j6310,
         {{"ABS", R"(0\.000\t500\r)"}, {"GOTO600", "OK"}, {"ABS", Lecture600}, {"ZERO", ""},
          {"ABS", R"(0\.000\t600\r)"}, {"A", ""}, {"G500", ""}, {"Z", ""}}},
        {Modele::j6315, {{"ABS", R"(0\.000\t500\r)"}, {"GOTO600", "OK"}, {"ABS", Lecture600}}},
        {Modele::j7300,
         {{"MEASURE WITH LAMP", ""}, {"GOTO600", ""}, {"CONNECT", R"(7300\r)"}, {"MEASURE NO LAMP", R"(12\.50\r)"},
          {"MEASURE WITH LAMP", R"(0\.000\t500\r)"}, {"MEASURE WITH LAMP", R"(0\.000\t500\r)"}, {"GOTO600", "OK"},
          {"MEASURE WITH LAMP", Lecture600}, {"SCAN:400:700:2", ""}, {"A", ""}, {"DISCONNECT", ""},
          {"MEASURE WITH LAMP", ""}, {"CONNECT", R"(7300\r)"}}},
        {Modele::j7305,
         {{"MEASURE NO LAMP", ""}, {"CONNECT", R"(7305\r)"}, {"MEASURE NO LAMP", R"(12\.50\r)"},
          {"MEASURE WITH LAMP", R"(\d{3,4}\.\d\d\r)"}, {"GOTO600", "OK"}, {"MEASURE WITH LAMP", R"(\d{3,4}\.\d\d\r)"},
          {"GOTO1001", ""}, {"GOTO197", ""}, {"DISCONNECT", ""}, {"MEASURE WITH LAMP", ""}}},
    };
    for (const Dialogue& d : dialogues) {
        BancSim banc(d.modele);
        simtest::joue(banc, d.echanges, 5000, sim::fiche(d.modele).nom + std::string(": "));
    }
}

TEST(Instrument, DetectionDialoguesFindOnlyTheirOwnFamily)
{
    // The program's two dialogues: a reading request at 1200 7O1 that counts any reply line of
    // 3 characters or more; "CONNECT" at 9600 8N1 that counts any line within one second.
    for (int m = 0; m < sim::NbreModeles; ++m) {
        const Modele modele = static_cast<Modele>(m);
        const bool famille73 = modele == Modele::j7300 || modele == Modele::j7305;
        const std::string requete = modele == Modele::j6310 || modele == Modele::j6315 ? "ABS" : "A";
        {
            BancSim banc(modele, simtest::Ligne7O1);
            banc.attend(500);
            const std::vector<std::string> l = lignesLues(banc.echange(requete, 1400));
            const bool trouve = !l.empty() && l[0].size() >= 3;
            EXPECT_EQ(trouve, !famille73) << sim::fiche(modele).nom << " probed with " << requete;
        }
        {
            BancSim banc(modele, simtest::Ligne8N1);
            const std::vector<std::string> l = lignesLues(banc.echange("CONNECT", 1000));
            EXPECT_EQ(!l.empty(), famille73) << sim::fiche(modele).nom << " probed with CONNECT";
            if (famille73 && !l.empty()) {
                EXPECT_EQ(l[0], sim::fiche(modele).texteModele);
            }
        }
    }
}

TEST(Instrument, WrongLineSettingsGetNoAnswerAndSpoilNoLaterLine)
{
    struct Cas {
        Modele modele;
        platform::LineSettings reglages;
        const char* requete;
        bool repond;
    };
    using platform::Parity;
    const Cas cas[] = {
        {Modele::j6300, simtest::Ligne8N1, "A", false},
        {Modele::j6300, simtest::reglages(1200, Parity::None, 8), "A", false},
        {Modele::j6300, simtest::reglages(1200, Parity::Even, 7), "A", false},
        {Modele::j6300, simtest::reglages(2400, Parity::Odd, 7), "A", false},
        {Modele::j6300, simtest::reglages(1200, Parity::Odd, 7, 2), "A", true},
        {Modele::j7305, simtest::Ligne7O1, "CONNECT", false},
        {Modele::j7305, simtest::reglages(9600, Parity::Odd, 7), "CONNECT", false},
        {Modele::j7300, simtest::reglages(9600, Parity::None, 8, 2), "CONNECT", true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(sim::fiche(c.modele).nom) + " at " + std::to_string(c.reglages.baud));
        BancSim banc(c.modele, c.reglages);
        EXPECT_EQ(!banc.echange(c.requete).empty(), c.repond);
        ASSERT_FALSE(banc.appareil->recus().empty());
        EXPECT_EQ(banc.appareil->recus().back().lisible, c.repond);
        if (c.repond) continue;
        // Half a line more at the wrong settings, then the right ones: the next line is understood.
        banc.lien->write(QByteArray(c.requete, 1));
        banc.attend(100);
        banc.ouvre(simtest::reglagesDe(c.modele));
        EXPECT_FALSE(banc.echange(c.requete).empty());
    }
}

TEST(Instrument, CharactersTakeTheirLineTime)
{
    struct Cas {
        Modele modele;
        double msParCaractere;  // 10 bits a character at both speeds
    };
    for (const Cas& c : {Cas{Modele::j6300, 1000.0 / 120}, Cas{Modele::j7305, 1000.0 / 960}}) {
        BancSim banc(c.modele);
        if (c.modele == Modele::j7305) banc.echange("CONNECT");
        banc.appareil->effaceTrafic();
        const std::int64_t t0 = banc.horloge.elapsedMs();
        banc.echange("GOTO600");
        const std::vector<sim::OctetTrace>& recus = banc.appareil->recus();
        ASSERT_EQ(recus.size(), 8u);
        for (std::size_t i = 0; i < recus.size(); ++i)
            EXPECT_EQ(recus[i].aMs, std::int64_t(std::ceil(t0 + (i + 1) * c.msParCaractere - 1e-9))) << i;
    }
}

TEST(Instrument, OkComesWhenTheMotorHasStoppedAndSettled)
{
    struct Cas {
        Modele modele;
        int depuis, vers;
    };
    const Cas cas[] = {{Modele::j6300, 500, 502}, {Modele::j6300, 500, 700}, {Modele::j6300, 1000, 320},
                       {Modele::j6320, 500, 510}, {Modele::genova, 500, 900}, {Modele::j7300, 500, 330}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(sim::fiche(c.modele).nom) + " " + std::to_string(c.depuis) + " -> " + std::to_string(c.vers));
        BancSim banc(c.modele);
        const sim::FicheModele& f = sim::fiche(c.modele);
        const std::string g = f.famille == sim::Famille::f6300 ? "G" : "GOTO";
        if (f.famille == sim::Famille::f7300) banc.echange("CONNECT");
        if (c.depuis != 500) {
            ASSERT_EQ(banc.echange(g + std::to_string(c.depuis), 20000), "OK");
        }
        banc.appareil->effaceTrafic();
        banc.ecrit(g + std::to_string(c.vers));
        banc.attend(20000);
        const auto& recus = banc.appareil->recus();
        const auto& emis = banc.appareil->emis();
        ASSERT_EQ(banc.appareil->texteEmis(), "OK");
        const double cr = recus.back().aMs;
        const double arret = cr + std::abs(c.vers - c.depuis) * f.msParNm + f.stabilisationMs;
        EXPECT_EQ(emis[1].aMs, std::int64_t(std::ceil(arret + 2 * f.ligne.msParCaractere())));
        EXPECT_DOUBLE_EQ(banc.instrument().position(), c.vers);
    }
}

// The program waits TimeOutLambda (1200 ms, 2500 ms on the 6320; twice near a filter) and then
// 6 steps of 100 ms for the "OK" of a short move, and (d div 20, at least 10) + 1 seconds for a
// long move of d nm. Every model's motor must answer inside those windows.
TEST(Instrument, MovesEndInsideTheProgramsWaits)
{
    for (int m = 0; m < sim::NbreModeles; ++m) {
        const Modele modele = static_cast<Modele>(m);
        const sim::FicheModele& f = sim::fiche(modele);
        SCOPED_TRACE(f.nom);
        BancSim banc(modele);
        const std::string g = f.famille == sim::Famille::f6300 ? "G" : "GOTO";
        if (f.famille == sim::Famille::f7300) banc.echange("CONNECT");
        const int court = modele == Modele::j6320 ? 2500 : 1200;
        struct Pas {
            int vers;
            std::int64_t delai;
        };
        const int d = 1000 - (f.lambdaMin + 10);
        for (const Pas& p : {Pas{f.lambdaMin, 11000}, Pas{f.lambdaMin + 10, court + 600}, Pas{1000, (d / 20 + 1) * 1000}}) {
            EXPECT_EQ(banc.echange(g + std::to_string(p.vers), p.delai), "OK") << "to " << p.vers;
            banc.attend(5000);
        }
    }
}

TEST(Instrument, ReadingsDuringAMoveReportWhereTheMotorStands)
{
    BancSim banc(Modele::j6300);
    banc.ecrit("G1000");
    banc.attend(42 + 2500);  // the command's line time, then a quarter of 500 nm at 10 ms/nm
    const std::vector<std::string> l = lignesLues(banc.echange("A", 300));
    ASSERT_EQ(l.size(), 1u);
    const int lambda = std::stoi(l[0].substr(l[0].find('\t') + 1));
    EXPECT_GT(lambda, 750);
    EXPECT_LT(lambda, 800);
    EXPECT_TRUE(banc.instrument().enMouvement());
}

TEST(Instrument, ANewMoveReplacesTheOneUnderWayWithASingleOk)
{
    BancSim banc(Modele::j6300);
    banc.ecrit("G900");
    banc.attend(1000);
    EXPECT_EQ(banc.echange("G600", 10000), "OK");
    EXPECT_DOUBLE_EQ(banc.instrument().position(), 600);
    // Outside the range nothing moves and no "OK" comes.
    EXPECT_EQ(banc.echange("G300"), "");
    EXPECT_EQ(banc.echange("G1001"), "");
    EXPECT_DOUBLE_EQ(banc.instrument().position(), 600);
}

TEST(Instrument, RequestsAreServedOneAfterTheOther)
{
    BancSim banc(Modele::j6300);
    banc.ecrit("Z");
    banc.ecrit("A");
    banc.ecrit("A");
    const std::vector<std::string> l = lignesLues(banc.attend(2000));
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0], "0.000\t500");
    // The first reply comes after the zero and the reading, not before.
    const auto& emis = banc.appareil->emis();
    const sim::FicheModele& f = sim::fiche(Modele::j6300);
    EXPECT_GE(emis.front().aMs, banc.appareil->recus()[1].aMs + f.zeroMs + f.mesureMs);
}

TEST(Instrument, FaultsChangeWhatComesBack)
{
    struct Cas {
        const char* nom;
        void (*arme)(sim::Pannes&);
        std::vector<Echange> echanges;
    };
    const std::vector<Cas> cas{
        {"echo", [](sim::Pannes& p) { p.echo = true; }, {{"A", R"(A\r0\.000\t500\r)"}, {"G600", R"(G600\rOK)"}}},
        {"silent", [](sim::Pannes& p) { p.muet = true; }, {{"A", ""}, {"G600", ""}}},
        {"two characters", [](sim::Pannes& p) { p.deuxCaracteres = true; }, {{"A", R"(0\.\r)"}, {"G600", "OK"}}},
        {"wrong wavelength twice",
         [](sim::Pannes& p) {
             p.lambdaFausse = 2;
             p.ecartLambda = -7;
         },
         {{"A", R"(0\.000\t493\r)"}, {"G600", "OK"}, {"A", R"(-?0\.\d{3}\t593\r)"}, {"A", Lecture600}}},
        {"no OK", [](sim::Pannes& p) { p.sansOK = true; }, {{"G600", ""}, {"A", Lecture600}}},
        {"OK with CR", [](sim::Pannes& p) { p.okAvecCR = true; }, {{"G600", "OK\r"}, {"A", Lecture600}}},
        {"garbage", [](sim::Pannes& p) { p.parasites = 4; }, {{"A", R"([^\r]{4}0\.000\t500\r)"}, {"G600", R"([^\r]{4}OK)"}}},
    };
    for (const Cas& c : cas) {
        BancSim banc(Modele::j6300);
        c.arme(banc.instrument().pannes());
        simtest::joue(banc, c.echanges, 3000, c.nom + std::string(": "));
    }
}

TEST(Instrument, EchoedReadingRequestIsTheProgramsEchoLine)
{
    BancSim banc(Modele::j6305);
    banc.instrument().pannes().echo = true;
    const std::vector<std::string> l = lignesLues(banc.echange("A", 1400));
    ASSERT_FALSE(l.empty());
    EXPECT_EQ(l[0], "A");
}

TEST(Instrument, GarbageIsDifferentEveryReplyButNeverACarriageReturn)
{
    BancSim banc(Modele::j6300);
    banc.instrument().pannes().parasites = 200;
    const std::string a = banc.echange("A"), b = banc.echange("A");
    EXPECT_NE(a.substr(0, 200), b.substr(0, 200));
    EXPECT_EQ(a.find('\r'), 200u + 9u);
    EXPECT_EQ(lignesLues(a).size(), 1u);
}

TEST(Instrument, SplitReplyArrivesInTwoHalvesThePauseApart)
{
    BancSim banc(Modele::j6300);
    banc.instrument().pannes().coupureMs = 400;
    banc.ecrit("A");
    const std::string premiere = banc.attend(300);
    EXPECT_EQ(premiere, "0.000");
    EXPECT_EQ(banc.attend(1000), "\t500\r");
    const auto& emis = banc.appareil->emis();
    ASSERT_EQ(emis.size(), 10u);
    EXPECT_GE(emis[5].aMs - emis[0].aMs, 400);
}

TEST(Instrument, UnpluggedAfterSomeRepliesTheLinkFails)
{
    BancSim banc(Modele::j6300);
    banc.instrument().pannes().debranchementApres = 2;
    bool prevenu = false;
    banc.lien->onReadyRead = [&] { prevenu = true; };
    EXPECT_EQ(banc.echange("G600"), "OK");
    EXPECT_EQ(lignesLues(banc.echange("A")).size(), 1u);
    prevenu = false;
    banc.ecrit("A");
    banc.horloge.advance(1000);
    EXPECT_TRUE(banc.appareil->debranche());
    EXPECT_TRUE(prevenu);  // the reader is woken to find out
    EXPECT_THROW(banc.lien->takeReceived(), platform::SerialError);
    EXPECT_THROW(banc.ecrit("A"), platform::SerialError);
    EXPECT_EQ(banc.fournisseur.probe("sim:banc"), platform::ProbeResult::Absent);

    banc.lien.reset();
    banc.appareil->rebranche();
    EXPECT_EQ(banc.fournisseur.probe("sim:banc"), platform::ProbeResult::Opens);
    banc.ouvre(simtest::reglagesDe(Modele::j6300));
    EXPECT_EQ(lignesLues(banc.echange("A")).size(), 1u);
}

TEST(Instrument, Scan7305SendsOneCurrentPerStepAtTheMotorsPace)
{
    BancSim banc(Modele::j7305);
    banc.echange("CONNECT");
    ASSERT_EQ(banc.echange("GOTO400", 5000), "OK");
    banc.appareil->effaceTrafic();
    struct Cas {
        const char* scan;
        std::vector<int> longueurs;
    };
    for (const Cas& c : {Cas{"SCAN:400:420:5", {400, 405, 410, 415, 420}}, Cas{"SCAN:400:418:5", {400, 405, 410, 415}}}) {
        SCOPED_TRACE(c.scan);
        const std::vector<std::string> l = lignesLues(banc.echange(c.scan, 10000));
        ASSERT_EQ(l.size(), c.longueurs.size());
        for (std::size_t i = 0; i < l.size(); ++i)
            EXPECT_EQ(l[i], sim::Instrument::texteCourant(banc.optique().courantAttendu(c.longueurs[i], 0, true)));
        EXPECT_FALSE(banc.instrument().balayageEnCours());
    }
    // At the pace of the motor: a 5 nm step, the settling and the measurement between lines.
    std::vector<std::int64_t> fins;
    for (const sim::OctetTrace& o : banc.appareil->emis())
        if (o.octet == '\r') fins.push_back(o.aMs);
    const sim::FicheModele& f = sim::fiche(Modele::j7305);
    EXPECT_NEAR(double(fins[2] - fins[1]), 5 * f.msParNm + f.stabilisationMs + f.mesureMs, 2.0);

    // Any other command stops a scan under way.
    banc.ecrit("SCAN:400:1000:2");
    banc.attend(2000);
    EXPECT_TRUE(banc.instrument().balayageEnCours());
    banc.echange("MEASURE NO LAMP", 500);
    EXPECT_FALSE(banc.instrument().balayageEnCours());
    EXPECT_EQ(banc.attend(5000), "");

    EXPECT_EQ(banc.echange("SCAN:420:400:5"), "");  // backwards: refused
    EXPECT_EQ(banc.echange("SCAN:400:420:0"), "");
}

TEST(Instrument, Scan7300RecordsTheRangeAndAnswersPointRequests)
{
    BancSim banc(Modele::j7300);
    banc.echange("CONNECT");
    EXPECT_EQ(banc.echange("SCAN:400:700:2"), "");
    ASSERT_TRUE(banc.instrument().plageBalayage().has_value());
    EXPECT_EQ(*banc.instrument().plageBalayage(), (std::vector<int>{400, 700, 2}));
    EXPECT_EQ(banc.echange("GOTO400", 5000), "OK");
    const std::vector<std::string> l = lignesLues(banc.echange("MEASURE WITH LAMP"));
    ASSERT_EQ(l.size(), 1u);
    EXPECT_TRUE(std::regex_match(l[0], std::regex(R"(-?\d\.\d{3}\t400)"))) << l[0];
}
