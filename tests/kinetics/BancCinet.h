#pragma once
// The kinetics window alone on the virtual clock, over an instrument the test plays: moves,
// zeros and readings take the time the test gives them and return what it says. As the main
// window's waits do, they let the window's events run meanwhile (the timer among them), and the
// test may act in the middle of one, as the operator can. The constant dialog and the link form exist for the saves; the prompts are
// scripted; the configuration file is the test's own.

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "export/Const.h"
#include "export/Spectdde.h"
#include "graph/Graphker.h"
#include "instrument/Cfgspect.h"
#include "instrument/Pilote.h"
#include "kinetics/Cinet.h"
#include "platform/Clock.h"
#include "platform/Minuterie.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "tests/app/Environnement.h"

namespace cinet_test {

class PiloteFactice : public TPiloteSpectro {
public:
    explicit PiloteFactice(platform::VirtualClock& horloge) : horloge_(horloge) { PiloteSpectro = this; }
    ~PiloteFactice() override
    {
        if (PiloteSpectro == this) PiloteSpectro = nullptr;
    }
    PiloteFactice(const PiloteFactice&) = delete;
    PiloteFactice& operator=(const PiloteFactice&) = delete;

    void SetLambdaLoin(int lambda) override
    {
        journal.push_back("lambda " + std::to_string(lambda));
        position = lambda;
        attend(dureeDeplacementMs);
        if (pendantDeplacement) pendantDeplacement();
    }
    void SetZeroProc() override
    {
        journal.push_back("zero");
        attend(dureeZeroMs);
        if (pendantZero) pendantZero();
    }
    // Reading number n (from 1) returns lecture(n), 0.1 without one.
    double getAbsorbance() override
    {
        ++lectures;
        attend(dureeLectureMs);
        if (pendantLecture) pendantLecture(lectures);
        return lecture ? lecture(lectures) : 0.1;
    }
    void SetMode(Tmode Acq) override { modes.push_back(Acq); }
    bool LiaisonOuverte() const override { return liaison; }
    std::optional<int> LambdaInstrument() const override { return position; }

    int dureeDeplacementMs = 3000;
    int dureeZeroMs = 1500;
    int dureeLectureMs = 200;
    std::function<double(int n)> lecture;
    std::function<void(int n)> pendantLecture;
    std::function<void()> pendantDeplacement;
    std::function<void()> pendantZero;
    bool liaison = true;
    // Where the instrument stands: the last move, or wherever a test puts it (another window, a
    // spectrum); unknown at first.
    std::optional<int> position;

    int lectures = 0;
    std::vector<std::string> journal;
    std::vector<Tmode> modes;

private:
    void attend(int ms)
    {
        for (int reste = ms; reste > 0; reste -= 100) {
            QCoreApplication::processEvents();
            horloge_.sleep(std::min(reste, 100));
        }
    }
    platform::VirtualClock& horloge_;
};

class Banc : public EnvironnementDeTest {
public:
    // configuration: the text of the configuration file before the window is created.
    explicit Banc(const std::string& configuration = std::string())
    {
        platform::setConfigFile(fichierConfig());
        if (!configuration.empty()) {
            QFile f(fichierConfig());
            f.open(QIODevice::WriteOnly);
            f.write(configuration.data(), static_cast<qint64>(configuration.size()));
        }
        spectro = Tspectro();
        constantes = std::make_unique<TConstanteDlg>();
        dde = std::make_unique<TFormDDE>();
        cree();
    }
    ~Banc()
    {
        fenetre.reset();
        dde.reset();
        constantes.reset();
        spectro = Tspectro();
        platform::setConfigFile(QString());
    }
    Banc(const Banc&) = delete;
    Banc& operator=(const Banc&) = delete;

    QString fichierConfig() const { return config_.filePath(QStringLiteral("lumetra.ini")); }
    TCinetiqueForm& f() { return *fenetre; }
    Tgraphe& g() { return *fenetre->Graphe; }
    TEtatAcquisition etat() const { return fenetre->EtatAcq; }

    // The program ends and starts again on the same configuration file.
    void redemarre()
    {
        fenetre.reset();
        cree();
    }

    // The event loop for ms of program time: the timer's events run when they fall due.
    void tourne(std::int64_t ms)
    {
        const std::int64_t fin = horloge.elapsedMs() + ms;
        while (horloge.elapsedMs() < fin) {
            QCoreApplication::processEvents();
            horloge.advance(10);
        }
        QCoreApplication::processEvents();
    }
    // Until the run is over, or limiteMs have passed.
    void jusquaFin(std::int64_t limiteMs = 24 * 3600 * 1000)
    {
        const std::int64_t fin = horloge.elapsedMs() + limiteMs;
        while (etat() == eaEnCours && horloge.elapsedMs() < fin) {
            QCoreApplication::processEvents();
            horloge.advance(10);
        }
    }
    // Lambda, then Zéro: ready for the sample.
    void pret()
    {
        fenetre->LambdaBtn->click();
        fenetre->ZeroBtn->click();
    }
    // Ready, then Start, then n samples (one per interval).
    void lance(int echantillons = 1)
    {
        pret();
        fenetre->StartBtn->click();
        while (etat() == eaEnCours && g().NbrePoints < echantillons) tourne(10);
    }

    platform::ScriptedPrompts prompts;
    PiloteFactice pilote{horloge};
    std::unique_ptr<TConstanteDlg> constantes;
    std::unique_ptr<TFormDDE> dde;
    std::unique_ptr<TCinetiqueForm> fenetre;

private:
    void cree()
    {
        fenetre = std::make_unique<TCinetiqueForm>();
        fenetre->show();
        QCoreApplication::processEvents();
    }
    QTemporaryDir config_;
};

}  // namespace cinet_test
