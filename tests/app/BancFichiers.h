#pragma once
// The main window over a 400..700 nm instrument on the virtual clock, with the "." decimal
// separator and the test's own folder for files: what the tests of spectrum files start from.

#include <QFile>
#include <gtest/gtest.h>
#include <string>

#include "platform/Clock.h"
#include "platform/Locale.h"
#include "tests/app/SpectreAcces.h"

namespace bancfichiers {

inline Tspectro instrument(TJenway modele = j6300)
{
    Tspectro s;
    s.Jenway = modele;
    s.DebutLambda = 400;
    s.FinLambda = 700;
    s.AbsBlanc.fill(PasDeMesure);
    return s;
}

struct BancFichiers : ::testing::Test {
    platform::VirtualClock horloge;  // 10:00:00 at the start
    platform::ScopedLocale locale{platform::LocaleSettings{}};  // ".", dd/MM/yyyy, HH:mm:ss
    FenetreSpectre w{instrument()};

    BancFichiers() { platform::Clock::setCurrent(&horloge); }
    ~BancFichiers() override { platform::Clock::setCurrent(nullptr); }

    TSpectreMain& m() { return w.main(); }
    QString chemin(const char* nom) { return w.fenetres->dossier.filePath(QString::fromLatin1(nom)); }

    // A spectrum measured by 2 nm over 400..700 nm, as a scan leaves it.
    void mesure()
    {
        grapheSpectre->valeurY.fill(PasDeMesure);
        for (int l = 396; l <= 700; l += 2) grapheSpectre->valeurY[l] = 0.25 + (l - 400) / 2000.0;
        spectro.DebutLambda = 400;
        spectro.FinLambda = 700;
        SpectreAcces::dataOK(m()) = true;
        SpectreAcces::SauvegardeAfaire(m()) = true;
    }

    static void ecrit(const QString& nom, const std::string& octets)
    {
        QFile f(nom);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(octets.data(), static_cast<qint64>(octets.size()));
    }
};

}  // namespace bancfichiers
