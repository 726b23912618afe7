// The simulated devices as the serial layer sees them: names, probing and opening, wake-ups on
// the virtual clock and on a clock that is not virtual, and one exchange through the program's
// own port component.

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>
#include <string>

#include "BancSim.h"
#include "platform/PortMap.h"
#include "platform/PortSerie.h"

using platform::ProbeResult;
using sim::Modele;
using simtest::BancSim;

TEST(SimLink, DevicesAreFoundByNameProbedAndOpenedOnceAtATime)
{
    platform::VirtualClock horloge;
    platform::Clock::setCurrent(&horloge);
    {
        sim::FournisseurSim fournisseur;
        sim::Appareil& a = fournisseur.ajoute("a", Modele::j6300);
        EXPECT_THROW(fournisseur.ajoute("a", Modele::j7305), std::invalid_argument);
        EXPECT_EQ(&platform::serialProviderFor("sim:a"), &fournisseur);
        EXPECT_EQ(&platform::serialProviderFor("sim:nothing"), &fournisseur);
        EXPECT_NE(&platform::serialProviderFor("/dev/ttyS0"), &fournisseur);
        EXPECT_EQ(fournisseur.cherche("sim:a"), &a);
        EXPECT_EQ(fournisseur.cherche("a"), &a);

        EXPECT_EQ(fournisseur.probe("sim:nothing"), ProbeResult::Absent);
        EXPECT_THROW(fournisseur.open("sim:nothing", simtest::Ligne7O1), platform::SerialError);
        EXPECT_EQ(fournisseur.probe("sim:a"), ProbeResult::Opens);
        {
            auto lien = fournisseur.open("sim:a", simtest::Ligne7O1);
            EXPECT_TRUE(a.ouvert());
            EXPECT_EQ(fournisseur.probe("sim:a"), ProbeResult::Held);
            EXPECT_THROW(fournisseur.open("sim:a", simtest::Ligne7O1), platform::SerialError);
        }
        EXPECT_FALSE(a.ouvert());
        a.setOccupe(true);
        EXPECT_EQ(fournisseur.probe("sim:a"), ProbeResult::Held);
        EXPECT_THROW(fournisseur.open("sim:a", simtest::Ligne7O1), platform::SerialError);
        a.setOccupe(false);
        EXPECT_EQ(a.ouvertures(), 1);

        // A link that outlives its device fails instead of touching it.
        auto lien = fournisseur.open("sim:a", simtest::Ligne7O1);
        fournisseur.retire("a");
        EXPECT_THROW(lien->write("A\r"), platform::SerialError);
        EXPECT_THROW(lien->takeReceived(), platform::SerialError);
    }
    EXPECT_EQ(dynamic_cast<sim::FournisseurSim*>(&platform::serialProviderFor("sim:a")), nullptr);
    platform::Clock::setCurrent(nullptr);
}

TEST(SimLink, OnTheVirtualClockBytesArriveDuringSleepsAndWakeTheReader)
{
    BancSim banc(Modele::j6300);
    std::vector<std::int64_t> reveils;
    banc.lien->onReadyRead = [&] { reveils.push_back(banc.horloge.elapsedMs()); };
    banc.ecrit("A");
    banc.horloge.sleep(1000);
    const auto& emis = banc.appareil->emis();
    ASSERT_EQ(emis.size(), 10u);
    // One wake-up for every byte, at its arrival.
    ASSERT_EQ(reveils.size(), emis.size());
    for (std::size_t i = 0; i < emis.size(); ++i) EXPECT_EQ(reveils[i], emis[i].aMs);
    EXPECT_EQ(banc.lien->takeReceived(), "0.000\t500\r");
    EXPECT_EQ(banc.lien->takeReceived(), "");
}

// A clock the test moves by hand that is not the virtual clock: the simulator then relies on
// timers and on the link's own calls, as with the real clock.
class HorlogeManuelle : public platform::Clock {
public:
    void sleep(int ms) override { t += ms; }
    std::int64_t elapsedMs() const override { return t; }
    double timeOfDay() const override { return 0.5; }
    std::int64_t t = 1000;
};

TEST(SimLink, WithoutTheVirtualClockTakeReceivedRunsWhatIsDue)
{
    HorlogeManuelle horloge;
    platform::Clock::setCurrent(&horloge);
    {
        sim::FournisseurSim fournisseur;
        sim::Appareil& a = fournisseur.ajoute("a", Modele::j6300);
        a.optique().setBruit(0);
        auto lien = fournisseur.open("sim:a", simtest::Ligne7O1);
        lien->write("A\r");
        // 17 ms for the request, 60 to measure, then a character every 8.3 ms; no Qt event is
        // processed meanwhile.
        horloge.t += 100;
        EXPECT_EQ(lien->takeReceived(), "0.");
        horloge.t += 100;
        EXPECT_EQ(lien->takeReceived(), "000\t500\r");
        EXPECT_EQ(a.ordonnanceur().enAttente(), 0u);
    }
    platform::Clock::setCurrent(nullptr);
}

TEST(SimLink, OnTheRealClockATimerDeliversTheReply)
{
    auto& reelle = dynamic_cast<platform::RealClock&>(platform::Clock::current());
    const double echelle = reelle.timeScale();
    reelle.setTimeScale(0.05);
    {
        sim::FournisseurSim fournisseur;
        sim::Appareil& a = fournisseur.ajoute("a", Modele::j7305);
        auto lien = fournisseur.open("sim:a", simtest::Ligne8N1);
        std::string recu;
        QEventLoop boucle;
        lien->onReadyRead = [&] {
            recu += lien->takeReceived().toStdString();
            if (!recu.empty() && recu.back() == '\r') boucle.quit();
        };
        QTimer::singleShot(5000, &boucle, [&] { boucle.quit(); });  // a guard, not a wait
        lien->write("CONNECT\r");
        boucle.exec();
        EXPECT_EQ(recu, "7305\r");
        EXPECT_TRUE(a.instrument().connecte());
    }
    reelle.setTimeScale(echelle);
}

TEST(SimLink, ThePortComponentReachesTheInstrumentThroughThePortMap)
{
    platform::PortMap carte;
    ASSERT_TRUE(carte.addPortOption("3=sim:banc"));
    carte.setSystemDevices({});
    platform::PortMap::setCurrent(&carte);
    {
        BancSim banc(Modele::j6310);
        banc.lien.reset();
        platform::PortSerie port;
        port.ComNumber = 3;
        port.Baud = 1200;
        port.Parity = platform::Parity::Odd;
        port.DataBits = 7;
        std::string ligne;
        std::vector<std::string> lignes;
        int ok = 0;
        const int cr = port.AddDataTrigger("\r", false);
        const int hgoto = port.AddDataTrigger("OK", false);
        port.OnTriggerAvail = [&](int n) {
            for (int i = 0; i < n && port.CharReady(); ++i) {
                const char c = port.GetChar();
                if (c == '\t' || static_cast<unsigned char>(c) > 32) ligne += c;
            }
        };
        port.OnTriggerData = [&](int h) {
            if (h == hgoto) ++ok;
            if (h == cr) lignes.push_back(std::exchange(ligne, std::string()));
        };
        port.open();
        EXPECT_TRUE(banc.appareil->ouvert());
        auto attend = [&](int pas) {
            for (int i = 0; i < pas; ++i) {
                platform::Clock::current().sleep(100);
                port.ProcessCommunications();
            }
        };
        port.PutString("ABS\r");
        attend(5);
        port.PutString("GOTO510\r");
        attend(12);
        EXPECT_EQ(ok, 1);
        ligne.clear();
        port.FlushInBuffer();
        port.PutString("ABS\r");
        attend(5);
        ASSERT_EQ(lignes.size(), 2u);
        EXPECT_EQ(lignes[0], "0.000\t500");
        EXPECT_EQ(lignes[1].substr(lignes[1].find('\t')), "\t510");
        port.close();
    }
    platform::PortMap::setCurrent(nullptr);
}
