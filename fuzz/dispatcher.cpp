// The reply dispatcher with its pending-reply flags, and the handlers and waits it runs, fed
// through the port component from a device whose every read hands over the next piece of the
// input. Nested waits read on, so the input reaches the handlers at every depth.
//
// Input: one operation per line, its first character naming it:
//   'M' d   the model d (digit, modulo 8), and a fresh start: state esAttente, flags cleared,
//           range 500..540 nm by 2 nm, a blank over it, no spectrum
//   'E' d   the link state d (modulo 8)
//   'F' bbbb  the flags gotoEnCours, LambdaEnCours, blancEnCours73, ObscuriteEnCours ('1': set)
//   'R' ... the rest of the line is the next piece the device hands over (raw bytes but '\n')
//   'r' ... once the pieces run out, the device hands this one over at every read, as an
//           instrument stuck in one answer would
//   'P'     the port delivers what it has (ProcessCommunications)
//   'T' n   the event loop for n x 5 ms
//   'S'     Stop, when it can be pressed
//   'G'     a single reading (getAbsorbance)
//   'p' n / 'L' n   a short / long move to n nm
//   'Z'     the zero
//   'B' / 'X'  Blanc / Spectre, when they can be pressed
// After every operation: every handler has returned, the spectrum and the blank hold finite
// values or none, and Stop never takes the range's end beyond where it was.

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <cmath>
#include <deque>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "Verifie.h"
#include "app/Fenetres.h"
#include "app/Specmain.h"
#include "graph/Graphker.h"
#include "instrument/Cfgspect.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/PortMap.h"
#include "platform/Prompts.h"
#include "platform/Serial.h"

namespace {

std::deque<QByteArray> morceaux;
std::optional<QByteArray> enBoucle;

class LienFuzz : public platform::SerialLink {
public:
    void write(const QByteArray&) override {}
    QByteArray takeReceived() override
    {
        if (morceaux.empty()) return enBoucle.value_or(QByteArray());
        QByteArray m = std::move(morceaux.front());
        morceaux.pop_front();
        return m;
    }
};

class Appareils : public platform::SerialProvider {
public:
    bool handles(const QString& device) const override { return device.startsWith(QLatin1String("fuzz:")); }
    std::unique_ptr<platform::SerialLink> open(const QString&, const platform::LineSettings&) override
    {
        return std::make_unique<LienFuzz>();
    }
    platform::ProbeResult probe(const QString&) override { return platform::ProbeResult::Opens; }
};

// The program as a search that found the instrument on port 1 leaves it, made once.
struct Monde {
    Monde()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
        platform::Clock::setCurrent(&horloge);
        ports.setSystemDevices({});
        ports.addPortOption(QStringLiteral("1=fuzz:spectro"));
        platform::PortMap::setCurrent(&ports);
        platform::registerSerialProvider(&appareils);
        platform::setConfigFile(dossier.filePath(QStringLiteral("lumetra.ini")));
        QDir::setCurrent(dossier.path());
        prompts = std::make_unique<platform::ScriptedPrompts>();
        creeFenetres();
    }
    TSpectreMain& m() { return *SpectreMain; }

    int argc = 1;
    char nom[5] = "fuzz";
    char* argv[2] = {nom, nullptr};
    std::unique_ptr<QApplication> app;
    platform::VirtualClock horloge;
    platform::PortMap ports;
    Appareils appareils;
    QTemporaryDir dossier;
    std::unique_ptr<platform::ScriptedPrompts> prompts;
};

Monde& monde()
{
    static Monde m;
    return m;
}

void depart(TSpectreMain& m, int modele)
{
    morceaux.clear();
    enBoucle.reset();
    monde().prompts->asked.clear();
    spectro.Jenway = static_cast<TJenway>(modele % NbreJenway);
    spectro.pasLambda = 2;
    spectro.DebutLambda = 500;
    spectro.FinLambda = 540;
    spectro.LambdaCourante = 500;
    spectro.LambdaDemandee = 500;
    spectro.CourantObscurite = 12.5;
    spectro.CourantBlanc = 8000;
    spectro.resetAbs();
    const double blanc = spectro.modele().lecturesEnCourant ? 8000.0 : 0.05;
    spectro.AbsBlanc.fill(PasDeMesure);
    for (int l = 480; l <= 560; ++l) spectro.AbsBlanc[l] = blanc;
    grapheSpectre->valeurY.fill(PasDeMesure);
    m.liaison().gotoEnCours = false;
    m.liaison().LambdaEnCours = false;
    m.liaison().blancEnCours73 = false;
    m.liaison().ObscuriteEnCours = false;
    m.liaison().chaineLue.clear();
    m.liaison().VoieSerie.ComNumber = 1;
    m.liaison().VoieSerie.open();
    m.liaison().VoieSerie.FlushInBuffer();
    if (m.liaison().Hcommande == 0) m.liaison().Hcommande = m.liaison().VoieSerie.AddDataTrigger("\r", false);
    if (m.liaison().Hgoto == 0) m.liaison().Hgoto = m.liaison().VoieSerie.AddDataTrigger("OK", false);
    grapheSpectre->etatSpectre = esAttente;
    m.MajAffichage();
}

int nombre(const std::string& s)
{
    int n = 0;
    for (std::size_t i = 0; i < s.size() && i < 5; ++i)
        if (s[i] >= '0' && s[i] <= '9') n = n * 10 + (s[i] - '0');
    return n;
}

void verifie(TSpectreMain& m)
{
    VERIFIE(!m.liaison().pointEnCours());
    VERIFIE(grapheSpectre->etatSpectre >= esBlancEnCours && grapheSpectre->etatSpectre <= esEcho);
    for (int l = 0; l < TailleVecteur; ++l) {
        VERIFIE(grapheSpectre->valeurY[l] == PasDeMesure || std::isfinite(grapheSpectre->valeurY[l]));
        VERIFIE(spectro.AbsBlanc[l] == PasDeMesure || std::isfinite(spectro.AbsBlanc[l]));
    }
    VERIFIE(std::isfinite(spectro.AbsCourante));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille)
{
    TSpectreMain& m = monde().m();
    std::istringstream entree(fuzz::texte(donnees, taille));
    depart(m, 0);
    std::string ligne;
    int operations = 0;
    while (std::getline(entree, ligne) && ++operations <= 200) {
        if (ligne.empty()) continue;
        const char op = ligne[0];
        const std::string arg = ligne.substr(1);
        switch (op) {
        case 'M': depart(m, nombre(arg)); break;
        case 'E': grapheSpectre->etatSpectre = static_cast<TEtatSpectre>(nombre(arg) % 8); break;
        case 'F':
            m.liaison().gotoEnCours = arg.size() > 0 && arg[0] == '1';
            m.liaison().LambdaEnCours = arg.size() > 1 && arg[1] == '1';
            m.liaison().blancEnCours73 = arg.size() > 2 && arg[2] == '1';
            m.liaison().ObscuriteEnCours = arg.size() > 3 && arg[3] == '1';
            break;
        case 'R': morceaux.push_back(QByteArray::fromStdString(arg)); break;
        case 'r': enBoucle = QByteArray::fromStdString(arg); break;
        case 'P': m.liaison().VoieSerie.ProcessCommunications(); break;
        case 'T':
            for (int i = 0; i < nombre(arg) % 400; ++i) {
                QCoreApplication::processEvents();
                m.liaison().VoieSerie.ProcessCommunications();
                monde().horloge.advance(5);
            }
            break;
        case 'S':
            if (m.StopAction->isEnabled()) {
                const int fin = spectro.FinLambda;
                m.liaison().StopActionExecute();
                VERIFIE(spectro.FinLambda <= fin);
            }
            break;
        case 'G': {
            const double a = m.liaison().getAbsorbance();
            VERIFIE(a == PasDeMesure || (a >= 2 * spectro.MiniAbs && a <= 2 * spectro.MaxiAbs));
            break;
        }
        case 'p': m.liaison().SetLambdaProche(nombre(arg) % 1200); break;
        case 'L': m.liaison().SetLambdaLoin(nombre(arg) % 1200); break;
        case 'Z': m.liaison().SetZeroProc(); break;
        case 'B':
            if (m.BlancAction->isEnabled()) m.BlancActionExecute();
            break;
        case 'X':
            if (m.SpectreAction->isEnabled()) m.SpectreBtnClick();
            break;
        default: break;
        }
        verifie(m);
    }
    return 0;
}
