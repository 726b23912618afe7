// This program's server on a private session bus, called as Mesurion would (dbus-send stands
// in for it): the commands it accepts and the ones it ignores, callers of another user, a second
// copy of the program, and the program itself started twice.

#include <QDBusConnection>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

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
        serveur.setUtilisateurDe([&](const QDBusConnection&, const QString& expediteur) {
            appelant = expediteur;
            return c.utilisateur;
        });
        ASSERT_TRUE(serveur.demarre(QDBusConnection::sessionBus(), NomServeur));

        const std::string reponse = bus::envoieParDbusSend(NomServeur, QStringLiteral("FOCUS"));
        EXPECT_EQ(reponse.rfind("Error org.freedesktop.DBus.Error.AccessDenied", 0), 0u) << c.nom << ": " << reponse;
        EXPECT_EQ(commandes, 0) << c.nom;
        EXPECT_TRUE(appelant.startsWith(QLatin1Char(':'))) << "asked about the caller's own connection";
    }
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
