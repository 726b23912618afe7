// lumetra-sim on a real pseudo-terminal, at real time: the program is started as a child, the
// device it prints is opened with plain POSIX calls, and every read waits in poll() with a
// deadline.

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <optional>
#include <cstring>
#include <csignal>
#include <clocale>
#include <fcntl.h>
#include <locale.h>
#include <poll.h>
#include <regex>
#include <string>
#include <termios.h>
#include <unistd.h>

#include "instrument/Modeles.h"
#include "platform/PortMap.h"
#include "platform/PortSerie.h"
#include "simulator/Instrument.h"
#include "tests/support/LumetraSim.h"

namespace {

class PtySim {
public:
    ~PtySim()
    {
        if (fd_ >= 0) ::close(fd_);
        processus_.terminate();
        processus_.waitForFinished(3000);
    }

    // Starts lumetra-sim (under the locale named, or the suite's) and reads the device path it
    // prints.
    void demarre(const QStringList& options, const char* locale = nullptr)
    {
        if (locale) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(locale));
            processus_.setProcessEnvironment(env);
        }
        processus_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        processus_.start(QStringLiteral(LUMETRA_SIM_EXE), options);
        ASSERT_TRUE(processus_.waitForStarted(5000));
        for (int i = 0; i < 50 && !processus_.canReadLine(); ++i) processus_.waitForReadyRead(200);
        ASSERT_TRUE(processus_.canReadLine());
        chemin_ = processus_.readLine().trimmed().toStdString();
    }
    void ouvre(const std::string& chemin, speed_t vitesse)
    {
        fd_ = ::open(chemin.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(fd_, 0) << chemin << ": " << std::strerror(errno);
        regle(vitesse);
    }
    void ouvre(speed_t vitesse) { ouvre(chemin_, vitesse); }
    void regle(speed_t vitesse)
    {
        termios t{};
        ASSERT_EQ(::tcgetattr(fd_, &t), 0);
        ::cfmakeraw(&t);
        ::cfsetispeed(&t, vitesse);
        ::cfsetospeed(&t, vitesse);
        ASSERT_EQ(::tcsetattr(fd_, TCSANOW, &t), 0);
    }
    void ecrit(const std::string& commande)
    {
        const std::string s = commande + '\r';
        ASSERT_EQ(::write(fd_, s.data(), s.size()), static_cast<ssize_t>(s.size()));
    }
    // What arrives until the text ends with fin or delaiMs have passed. fini is set when the
    // other end has hung up.
    std::string lit(const std::string& fin, int delaiMs, bool* fini = nullptr)
    {
        std::string recu;
        const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(delaiMs);
        while (recu.size() < fin.size() || recu.compare(recu.size() - fin.size(), fin.size(), fin) != 0) {
            const auto reste = std::chrono::duration_cast<std::chrono::milliseconds>(limite - std::chrono::steady_clock::now()).count();
            if (reste <= 0) break;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, int(reste)) <= 0) break;
            char tampon[256];
            const ssize_t n = ::read(fd_, tampon, sizeof tampon);
            if (n <= 0 || (p.revents & POLLHUP)) {
                if (n > 0) recu.append(tampon, n);
                if (fini) *fini = true;
                break;
            }
            recu.append(tampon, n);
        }
        return recu;
    }
    std::string echange(const std::string& commande, const std::string& fin = "\r", int delaiMs = 3000)
    {
        ecrit(commande);
        return lit(fin, delaiMs);
    }
    // A line on its standard input, then readings until one gives attendu: the line is taken on
    // the simulator's own time, so a reading or two may come before it.
    std::string apresLigne(const char* ligne, const std::string& attendu)
    {
        processus_.write(ligne);
        if (!processus_.waitForBytesWritten(1000)) return "(entrée standard fermée)";
        std::string recu;
        for (int i = 0; i < 10 && recu != attendu; ++i) recu = echange("A");
        return recu;
    }
    QProcess& processus() { return processus_; }
    const std::string& chemin() const { return chemin_; }

private:
    QProcess processus_;
    std::string chemin_;
    int fd_ = -1;
};

}  // namespace

TEST(LumetraSim, AnswersOnAPseudoTerminalAtItsOwnSpeedOnly)
{
    struct Cas {
        const char* modele;
        speed_t vitesse;
        const char* requete;
        const char* reponse;
    };
    const Cas cas[] = {
        {"j6300", B1200, "A", R"(0\.000\t500\r)"},
        {"j6315", B1200, "ABS", R"(0\.000\t500\r)"},
        {"j7305", B9600, "CONNECT", R"(7305\r)"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.modele);
        PtySim sim;
        ASSERT_NO_FATAL_FAILURE(sim.demarre({"--model", c.modele, "--noise", "0"}));
        EXPECT_EQ(sim.chemin().rfind("/dev/pts/", 0), 0u) << sim.chemin();
        ASSERT_NO_FATAL_FAILURE(sim.ouvre(c.vitesse));
        // At the other family's speed the request is garbage to the instrument.
        ASSERT_NO_FATAL_FAILURE(sim.regle(c.vitesse == B1200 ? B9600 : B1200));
        EXPECT_EQ(sim.echange(c.requete, "\r", 800), "");
        ASSERT_NO_FATAL_FAILURE(sim.regle(c.vitesse));
        const std::string recu = sim.echange(c.requete);
        EXPECT_TRUE(std::regex_match(recu, std::regex(c.reponse))) << recu;
    }
}

TEST(LumetraSim, MovesAndFaultsFromTheCommandLine)
{
    PtySim sim;
    ASSERT_NO_FATAL_FAILURE(sim.demarre({"--model", "j6300", "--noise", "0", "--time-scale", "0.2", "--ok-cr", "--echo"}));
    ASSERT_NO_FATAL_FAILURE(sim.ouvre(B1200));
    EXPECT_EQ(sim.echange("G510", "OK\r"), "G510\rOK\r");
    EXPECT_EQ(sim.echange("Z", "\r"), "Z\r");
    EXPECT_EQ(sim.echange("A", "500\r", 3000).substr(0, 2), "A\r");
}

TEST(LumetraSim, LinesOnItsStandardInputChangeTheCuvetteWhileItRuns)
{
    PtySim sim;
    ASSERT_NO_FATAL_FAILURE(sim.demarre({"--model", "j6300", "--noise", "0", "--cuvette", "echantillon"}));
    ASSERT_NO_FATAL_FAILURE(sim.ouvre(B1200));
    EXPECT_EQ(sim.echange("A"), "0.040\t500\r");
    EXPECT_EQ(sim.apresLigne("concentration 0,5\n", "0.020\t500\r"), "0.020\t500\r");
    EXPECT_EQ(sim.apresLigne("ailleurs\ncuvette solvant\n", "0.000\t500\r"), "0.000\t500\r");
}

// Its options and its commands read a point or a comma whatever the locale it runs in.
TEST(LumetraSim, ItsNumbersTakeAPointOrACommaInEveryLocale)
{
    for (const char* locale : {"C.UTF-8", "fr_FR.UTF-8"}) {
        SCOPED_TRACE(locale);
        locale_t l = ::newlocale(LC_ALL_MASK, locale, nullptr);
        ASSERT_NE(l, locale_t(nullptr)) << locale << " n'est pas installée : lancer scripts/install-deps.sh";
        ::freelocale(l);
        PtySim sim;
        ASSERT_NO_FATAL_FAILURE(sim.demarre({"--model", "j6300", "--noise", "0", "--cuvette", "echantillon",
                                             "--concentration", "0,5", "--time-scale", "0.5", "--rate=0.0"},
                                            locale));
        ASSERT_NO_FATAL_FAILURE(sim.ouvre(B1200));
        EXPECT_EQ(sim.echange("A"), "0.020\t500\r");
        EXPECT_EQ(sim.apresLigne("concentration 0.25\n", "0.010\t500\r"), "0.010\t500\r");
        EXPECT_EQ(sim.apresLigne("concentration 0,75\n", "0.030\t500\r"), "0.030\t500\r");
    }
}

TEST(LumetraSim, UnpluggedAfterOneReplyItHangsUpAndEnds)
{
    PtySim sim;
    ASSERT_NO_FATAL_FAILURE(sim.demarre({"--model", "j6305", "--disconnect-after", "1"}));
    ASSERT_NO_FATAL_FAILURE(sim.ouvre(B1200));
    EXPECT_FALSE(sim.echange("A").empty());
    sim.ecrit("A");
    bool fini = false;
    EXPECT_EQ(sim.lit("\r", 3000, &fini), "");
    EXPECT_TRUE(fini);
    ASSERT_TRUE(sim.processus().waitForFinished(3000));
    EXPECT_EQ(sim.processus().exitCode(), 0);
}

TEST(LumetraSim, CommandLineErrorsAndHelp)
{
    struct Cas {
        QStringList options;
        int code;
        const char* sortie;
    };
    const Cas cas[] = {
        {{"--help"}, 0, "Usage : lumetra-sim"},
        {{"--list-samples"}, 0, "riboflavine"},
        {{"--model", "j9999"}, 2, ""},
        {{"--sample", "encre"}, 2, ""},
        {{"--garbage"}, 2, ""},
        {{"--noise", "abc"}, 2, ""},
        {{"--noise", "0,1,2"}, 2, ""},
        {{"--seed", "1,5"}, 2, ""},
        {{"--nothing"}, 2, ""},
        {{"--parent", "1"}, 0, ""},  // not its parent: it ends at once instead of outliving it
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        QProcess p;
        p.start(QStringLiteral(LUMETRA_SIM_EXE), c.options);
        ASSERT_TRUE(p.waitForFinished(5000));
        EXPECT_EQ(p.exitCode(), c.code);
        EXPECT_NE(p.readAllStandardOutput().indexOf(c.sortie), -1);
    }
}

TEST(LumetraSim, TheProgramStartsItAsAChildAndFindsItsDevice)
{
    prendLumetraSimDuBuild();
    EXPECT_EQ(QFileInfo(platform::ProcessusSim::executable()).canonicalFilePath(),
              QFileInfo(QStringLiteral(LUMETRA_SIM_EXE)).canonicalFilePath());
    QString erreur;
    auto enfant = demarreLumetraSim(QLatin1String(modeleJenway(j7300).cle), {"--noise", "0"}, &erreur);
    ASSERT_NE(enfant, nullptr) << erreur.toStdString();
    const qint64 pid = enfant->processus().processId();
    {
        PtySim port;
        ASSERT_NO_FATAL_FAILURE(port.ouvre(enfant->peripherique().toStdString(), B9600));
        EXPECT_EQ(port.echange("CONNECT"), "7300\r");
        EXPECT_EQ(port.echange("MEASURE WITH LAMP"), "0.000\t500\r");
    }
    enfant.reset();
    EXPECT_EQ(::kill(pid_t(pid), 0), -1);  // ended and reaped

    EXPECT_EQ(demarreLumetraSim(QLatin1String(sim::fiche(sim::Modele::j6300).nom), {"--no-such-option"}, &erreur),
              nullptr);
    EXPECT_FALSE(erreur.isEmpty());
}

// The program names the model on lumetra-sim's command line from its own table of models; the
// simulator, which keeps a table of its own, must know every one under that name as the same
// model.
TEST(LumetraSim, KnowsEveryModelOfTheProgramUnderTheNameTheProgramGives)
{
    for (int j = 0; j < NbreJenway; ++j) {
        const char* cle = ModelesJenway[j].cle;
        SCOPED_TRACE(cle);
        EXPECT_EQ(modeleParCle(cle), std::optional<TJenway>(TJenway(j)));
        EXPECT_EQ(sim::modeleParNom(cle), std::optional<sim::Modele>(sim::Modele(j)));
    }
    for (const char* inconnu : {"7305", "J6300", "Jenway 6300", ""})
        EXPECT_EQ(modeleParCle(inconnu), std::nullopt) << inconnu;
}

// What `lumetra --simulate` does: the child's device mapped onto a port number, opened by the
// program's port component (through QSerialPort), which finds the instrument there.
TEST(LumetraSim, ThePortComponentTalksToTheChildThroughQSerialPort)
{
    QString erreur;
    auto enfant = demarreLumetraSim(QLatin1String(sim::fiche(sim::Modele::j6305).nom), {"--noise", "0"}, &erreur);
    ASSERT_NE(enfant, nullptr) << erreur.toStdString();
    platform::PortMap carte;
    carte.setSystemDevices({});
    ASSERT_TRUE(carte.addPortOption(QStringLiteral("1=") + enfant->peripherique()));
    platform::PortMap::setCurrent(&carte);
    {
        platform::PortSerie port;
        port.ComNumber = 1;
        std::string ligne;
        std::vector<std::string> lignes;
        QEventLoop boucle;
        const int cr = port.AddDataTrigger("\r", false);
        const int ok = port.AddDataTrigger("OK", false);
        port.OnTriggerAvail = [&](int n) {
            for (int i = 0; i < n && port.CharReady(); ++i) ligne += port.GetChar();
        };
        port.OnTriggerData = [&](int h) {
            lignes.push_back(std::exchange(ligne, std::string()));
            if (h == cr || h == ok) boucle.quit();
        };
        auto attend = [&] {
            QTimer garde;
            garde.setSingleShot(true);
            QObject::connect(&garde, &QTimer::timeout, &boucle, &QEventLoop::quit);
            garde.start(5000);  // a guard, not a wait
            boucle.exec();
        };
        ASSERT_NO_THROW(port.open());
        port.PutString("A\r");
        attend();
        port.PutString("G505\r");
        attend();
        ASSERT_EQ(lignes.size(), 2u);
        EXPECT_EQ(lignes[0], "0.000\t500\r");
        EXPECT_EQ(lignes[1], "OK");
        port.close();
    }
    platform::PortMap::setCurrent(nullptr);
}
