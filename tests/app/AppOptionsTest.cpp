#include "app/AppOptions.h"

#include <gtest/gtest.h>

TEST(Options, CommandLinesThatAreUnderstood)
{
    struct Cas {
        QStringList args;
        bool aide, version;
        QString config;
        bool simuler;
        QString modele;
        std::map<int, QString> ports;
        double echelle;
    };
    const Cas cas[] = {
        {{}, false, false, {}, false, {}, {}, 1.0},
        {{"--help"}, true, false, {}, false, {}, {}, 1.0},
        {{"-h"}, true, false, {}, false, {}, {}, 1.0},
        {{"--version"}, false, true, {}, false, {}, {}, 1.0},
        {{"--config", "/tmp/a.ini"}, false, false, "/tmp/a.ini", false, {}, {}, 1.0},
        {{"--config=/tmp/b.ini"}, false, false, "/tmp/b.ini", false, {}, {}, 1.0},
        {{"--simulate"}, false, false, {}, true, {}, {}, 1.0},
        {{"--simulate=7305"}, false, false, {}, true, "7305", {}, 1.0},
        {{"--port", "1=/dev/ttyUSB0", "--port=3=/dev/pts/4", "--port", "1=/dev/ttyS0"},
         false, false, {}, false, {}, {{1, "/dev/ttyS0"}, {3, "/dev/pts/4"}}, 1.0},
        {{"--time-scale", "0.05", "--simulate"}, false, false, {}, true, {}, {}, 0.05},
        {{"--time-scale=1"}, false, false, {}, false, {}, {}, 1.0},
        // A French operator writes a comma; either separator is read whatever the locale.
        {{"--time-scale", "0,1"}, false, false, {}, false, {}, {}, 0.1},
        {{"--time-scale=0,25"}, false, false, {}, false, {}, {}, 0.25},
        {{"--time-scale", "5e-2"}, false, false, {}, false, {}, {}, 0.05},
    };
    for (const Cas& c : cas) {
        const AnalyseOptions r = analyseOptions(c.args);
        const std::string ou = c.args.join(' ').toStdString();
        EXPECT_TRUE(r.erreur.isEmpty()) << ou << ": " << r.erreur.toStdString();
        EXPECT_EQ(r.options.aide, c.aide) << ou;
        EXPECT_EQ(r.options.version, c.version) << ou;
        EXPECT_EQ(r.options.config, c.config) << ou;
        EXPECT_EQ(r.options.simuler, c.simuler) << ou;
        EXPECT_EQ(r.options.modeleSimule, c.modele) << ou;
        EXPECT_EQ(r.options.ports, c.ports) << ou;
        EXPECT_DOUBLE_EQ(r.options.echelleTemps, c.echelle) << ou;
    }
}

TEST(Options, CommandLinesThatAreRefusedWithTheReason)
{
    struct Cas {
        QStringList args;
        const char* motif;
    };
    const Cas cas[] = {
        {{"--config"}, "--config"},
        {{"--config="}, "--config"},
        {{"--port", "0=/dev/ttyS0"}, "--port"},
        {{"--port", "256=/dev/ttyS0"}, "--port"},
        {{"--port", "1="}, "--port"},
        {{"--port", "/dev/ttyS0"}, "--port"},
        {{"--port"}, "--port"},
        {{"--time-scale", "0"}, "--time-scale"},
        {{"--time-scale", "1.5"}, "--time-scale"},
        {{"--time-scale", "0,1.5"}, "--time-scale"},
        {{"--time-scale", "0.1.5"}, "--time-scale"},
        {{"--time-scale", "0,1x"}, "--time-scale"},
        {{"--time-scale", "-0.1"}, "--time-scale"},
        {{"--time-scale"}, "--time-scale"},
        {{"--vitesse"}, "--vitesse"},
        {{"fichier.ini"}, "fichier.ini"},
        {{"--help=oui"}, "--help=oui"},
    };
    for (const Cas& c : cas) {
        const AnalyseOptions r = analyseOptions(c.args);
        EXPECT_TRUE(r.erreur.contains(QString::fromLatin1(c.motif))) << c.args.join(' ').toStdString() << " -> "
                                                                     << r.erreur.toStdString();
        EXPECT_FALSE(r.erreur.contains(QLatin1Char('\n')));
    }
}

TEST(Options, ADisplayIsNeededUnlessAPlatformIsChosen)
{
    struct Cas {
        const char* plateforme;
        const char* display;
        const char* wayland;
        bool disponible;
    };
    const Cas cas[] = {
        {"", "", "", false},
        {"", ":99", "", true},
        {"", "", "wayland-0", true},
        {"offscreen", "", "", true},
    };
    for (const Cas& c : cas) {
        const bool d = affichageDisponible([&](const char* nom) {
            const std::string n = nom;
            return QByteArray(n == "QT_QPA_PLATFORM" ? c.plateforme : n == "DISPLAY" ? c.display
                              : n == "WAYLAND_DISPLAY" ? c.wayland : "");
        });
        EXPECT_EQ(d, c.disponible) << c.plateforme << "|" << c.display << "|" << c.wayland;
    }
    const QString m = messageSansAffichage();
    EXPECT_EQ(m.count(QLatin1Char('\n')), 1);
    EXPECT_TRUE(m.contains(QStringLiteral("xvfb-run")));
}
