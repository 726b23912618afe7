// This program's server on a private session bus, called as Mesurion would (dbus-send stands
// in for it): the commands it accepts and the ones it ignores, the longest command it takes,
// callers of another user, bursts of large calls from another program, a second copy of the
// program, and the program itself started twice.

#include <QDBusConnection>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

#include "export/Macro.h"
#include "platform/Clock.h"
#include "export/ServeurDDE.h"
#include "export/Spectdde.h"
#include "tests/export/BancBus.h"

namespace {
// This test program's name on the bus: "dde." and its file name up to the first ".".
const QString NomServeur = QStringLiteral("dde.test_bus");
}  // namespace

TEST(Serveur, AnswersTheFourWordsAndRaisesTheMainWindowForFocusAndGetdata)
{
    TFormDDE form;
    int focus = 0;
    form.surFocus = [&] { ++focus; };
    QString pourquoi;
    ASSERT_TRUE(form.DemarreServeur(&pourquoi)) << pourquoi.toStdString();

    struct Cas {
        QString commande;
        const char* reponse;
        int focus;
    };
    const Cas cas[] = {
        {QStringLiteral("focus"), "boolean true", 1},
        {QStringLiteral("Focus(x)"), "boolean true", 1},
        {QStringLiteral("GETDATA(abc)"), "boolean true", 1},
        {QStringLiteral("CONFIG|LOAD"), "boolean true", 0},
        {QStringLiteral("config|save"), "boolean true", 0},
        {QStringLiteral("FOCUS\nGETDATA"), "boolean false", 0},
        {QStringLiteral("IMPRIME(1)"), "boolean false", 0},
    };
    for (const Cas& c : cas) {
        focus = 0;
        EXPECT_EQ(bus::envoieParDbusSend(NomServeur, c.commande), c.reponse) << c.commande.toStdString();
        EXPECT_EQ(focus, c.focus) << c.commande.toStdString();
    }
}

TEST(Serveur, CallerOfAnotherUserOrOfUnknownUserIsRefusedWithAnError)
{
    struct Cas {
        const char* nom;
        std::optional<uint> utilisateur;
    };
    const Cas cas[] = {{"another user", ::getuid() + 1}, {"the bus cannot tell", std::nullopt}};
    for (const Cas& c : cas) {
        int commandes = 0;
        ServeurDDE serveur([&](const QString&) {
            ++commandes;
            return true;
        });
        QString appelant;
        serveur.setUtilisateurDe([&](const QString& expediteur, const ServeurDDE::ReponseUtilisateur& reponse) {
            appelant = expediteur;
            reponse(c.utilisateur);
        });
        ASSERT_TRUE(serveur.demarre(QDBusConnection::sessionBus(), NomServeur));

        const std::string reponse = bus::envoieParDbusSend(NomServeur, QStringLiteral("FOCUS"));
        EXPECT_EQ(reponse.rfind("Error org.freedesktop.DBus.Error.AccessDenied", 0), 0u) << c.nom << ": " << reponse;
        EXPECT_EQ(commandes, 0) << c.nom;
        EXPECT_TRUE(appelant.startsWith(QLatin1Char(':'))) << "asked about the caller's own connection";
    }
}

TEST(Serveur, ACommandLongerThanTheBoundIsRefusedWithoutReachingTheHandler)
{
    int commandes = 0;
    ServeurDDE serveur([&](const QString& commande) {
        ++commandes;
        return AnalyseMacro(commande) != rmIgnoree;
    });
    ASSERT_TRUE(serveur.demarre(QDBusConnection::sessionBus(), NomServeur));
    // FOCUS(xx...x): as long as the bound, then one byte longer.
    auto focus = [](qsizetype octets) {
        return QStringLiteral("FOCUS(") + QString(octets - 7, QLatin1Char('x')) + QLatin1Char(')');
    };
    EXPECT_EQ(bus::envoieParDbusSend(NomServeur, focus(ServeurDDE::LongueurMaxCommande)), "boolean true");
    EXPECT_EQ(commandes, 1);
    EXPECT_EQ(bus::envoieParDbusSend(NomServeur, focus(ServeurDDE::LongueurMaxCommande + 1)), "boolean false");
    EXPECT_EQ(commandes, 1) << "a command over the bound reached the handler";
}

// Another program sends 120 calls of a megabyte each, all at once: first as our own user, then
// as a caller the check refuses (the bus's answer about its connection is changed). Every call
// is answered, its caller's user is asked of the bus once, and through the burst and after it
// the link still reaches Mesurion, the server answers a ping and FOCUS within a second, and the
// callers that left are forgotten.
TEST(Serveur, ABurstOfLargeCallsLeavesTheServerAndTheLinkAnswering)
{
    bus::Banc b;
    b.substitut({});
    TFormDDE form;
    struct Cas {
        const char* nom;
        bool refuse;
        const char* bilan;
    };
    const Cas cas[] = {
        {"our own user", false, "vrai=0 faux=120 refus=0 autres=0 muets=0"},
        {"a caller the check refuses", true, "vrai=0 faux=0 refus=120 autres=0 muets=0"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        int focus = 0;
        ServeurDDE serveur([&](const QString& commande) {
            focus += AnalyseMacro(commande) == rmFocus;
            return AnalyseMacro(commande) != rmIgnoree;
        });
        QString rafale;
        int demandes = 0;
        serveur.setUtilisateurDe([&](const QString& expediteur, ServeurDDE::ReponseUtilisateur reponse) {
            const bool refuse = c.refuse && expediteur == rafale;
            demandes += expediteur == rafale;
            serveur.demandeAuBus(expediteur, [refuse, reponse = std::move(reponse)](std::optional<uint> u) {
                reponse(refuse && u ? std::optional<uint>(*u + 1) : u);
            });
        });
        ASSERT_TRUE(serveur.demarre(QDBusConnection::sessionBus(), NomServeur));

        QProcess p;
        p.start(QStringLiteral(RAFALE_EXE), {QStringLiteral("--dest"), NomServeur, QStringLiteral("--count"),
                                             QStringLiteral("120"), QStringLiteral("--size"), QStringLiteral("1048576")});
        ASSERT_TRUE(QTest::qWaitFor([&] { return p.canReadLine() || p.state() == QProcess::NotRunning; }, 10000));
        rafale = QString::fromUtf8(p.readLine()).trimmed();
        ASSERT_TRUE(rafale.startsWith(QLatin1Char(':'))) << rafale.toStdString();
        p.write("go\n");
        p.waitForBytesWritten(1000);
        // The program busy with a wait of its own while the calls pour in, then an order to
        // Mesurion.
        platform::Clock::current().sleep(5000);
        EXPECT_TRUE(form.Execute(eLoad));
        EXPECT_TRUE(QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 60000)) << "the burst never ended";
        EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed().toStdString(), c.bilan);
        EXPECT_EQ(demandes, 1) << "the user of one connection is asked once";
        EXPECT_EQ(focus, 0);

        EXPECT_TRUE(bus::pingParDbusSend(NomServeur, 1000)) << "no answer to a ping after the burst";
        EXPECT_EQ(bus::envoieParDbusSend(NomServeur, QStringLiteral("FOCUS"), 1000), "boolean true");
        EXPECT_EQ(focus, 1);
        EXPECT_TRUE(form.Execute(eAdd)) << "the link after the burst";
        EXPECT_TRUE(QTest::qWaitFor([&] { return serveur.connus() == 0; }, 5000)) << "callers that left are kept";
    }
    EXPECT_TRUE(b.prompts.messages().empty()) << b.prompts.messages().front().toStdString();
}

TEST(Serveur, SecondCopyCannotTakeTheNameAndTheFirstAnswersOn)
{
    ServeurDDE premier([](const QString&) { return true; });
    ASSERT_TRUE(premier.demarre(QDBusConnection::sessionBus(), NomServeur));

    const QDBusConnection autre = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("deuxieme copie"));
    ServeurDDE deuxieme([](const QString&) { return true; });
    QString pourquoi;
    EXPECT_FALSE(deuxieme.demarre(autre, NomServeur, &pourquoi));
    EXPECT_EQ(pourquoi.toStdString(), "le nom dde.test_bus est déjà pris sur le bus de session");
    EXPECT_FALSE(deuxieme.actif());
    EXPECT_EQ(bus::envoieParDbusSend(NomServeur, QStringLiteral("FOCUS")), "boolean true");

    // Once the first copy stops, the name is free again.
    premier.arrete();
    EXPECT_TRUE(bus::attendsNom(NomServeur, false));
    EXPECT_TRUE(deuxieme.demarre(autre, NomServeur, &pourquoi)) << pourquoi.toStdString();
    deuxieme.arrete();
    QDBusConnection::disconnectFromBus(QStringLiteral("deuxieme copie"));
}

TEST(Serveur, ProgramAnswersUnderItsNameAndItsSecondCopySaysItRunsWithout)
{
    QTemporaryDir dossier;
    const QStringList arguments{QStringLiteral("--config"), dossier.filePath(QStringLiteral("lumetra.ini"))};
    QProcess premier;
    premier.setWorkingDirectory(dossier.path());
    premier.start(QStringLiteral(LUMETRA_EXE), arguments);
    ASSERT_TRUE(bus::attendsNom(QStringLiteral("dde.lumetra"), true, 10000));
    EXPECT_EQ(bus::envoieParDbusSend(QStringLiteral("dde.lumetra"), QStringLiteral("FOCUS")), "boolean true");

    QProcess deuxieme;
    deuxieme.setWorkingDirectory(dossier.path());
    deuxieme.start(QStringLiteral(LUMETRA_EXE), arguments);
    QString erreurs;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            erreurs += QString::fromLocal8Bit(deuxieme.readAllStandardError());
            return erreurs.contains(QLatin1Char('\n'));
        },
        10000));
    EXPECT_EQ(erreurs.trimmed().toStdString(),
              "lumetra : pas de serveur pour Mesurion (le nom dde.lumetra est déjà pris sur le bus de session)");
    EXPECT_EQ(deuxieme.state(), QProcess::Running) << "the second copy runs on";
    EXPECT_EQ(bus::envoieParDbusSend(QStringLiteral("dde.lumetra"), QStringLiteral("GETDATA")), "boolean true");

    for (QProcess* p : {&deuxieme, &premier}) {
        p->terminate();
        EXPECT_TRUE(p->waitForFinished(5000));
    }
}
