// The instrument link of the main window: the search for the instrument over the ports, the
// dispatcher that routes every reply line, wavelength moves, single readings, Stop, and the
// port's end when the window closes.
//
// Everything runs on the main thread. The waits below let the port deliver its events, so the
// dispatcher runs inside them, and the blank and spectrum reply handlers wait again inside the
// dispatcher: the pending-reply flags, not the call stack, say which wait a line belongs to.

#include "Specmain.h"
#include "Liaison.h"

#include <QAction>
#include <QFile>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "beer/Beer.h"
#include "graph/Graphker.h"
#include "instrument/Cfgspect.h"
#include "instrument/Choixspe.h"
#include "kinetics/Cinet.h"
#include "platform/Clock.h"
#include "platform/PaintBox.h"
#include "platform/IniFile.h"
#include "platform/PortMap.h"
#include "platform/Prompts.h"
#include "platform/Sablier.h"
#include "platform/SpinEdit.h"

namespace {

// A device that chatters without ever sending a carriage return must not make the line grow
// without end: beyond this the oldest characters go.
constexpr std::size_t LongueurMaxLigne = 4096;
// One second on the serial component's clock of 55 ms ticks.
constexpr std::int64_t TicksUneSeconde = 18;
constexpr int PortMax = platform::PortMap::MaxPort;

QString numero(int n) { return QString::number(n); }

TEtatSpectre etat() { return grapheSpectre->etatSpectre; }
void changeEtat(TEtatSpectre e) { grapheSpectre->etatSpectre = e; }

bool famille63xx() { return spectro.Jenway <= genova; }

}  // namespace

void TSpectreMain::brancheLiaison()
{
    VoieSerie.ComNumber = 1;
    VoieSerie.Baud = 1200;
    VoieSerie.Parity = platform::Parity::Odd;
    VoieSerie.DataBits = 7;
    VoieSerie.InSize = 1024;
    VoieSerie.OutSize = 1024;
    VoieSerie.HWFlowOptions = platform::FlowOptions{true, true, true, true};
    VoieSerie.TraceSize = 64000;
    VoieSerie.TraceName = QStringLiteral("Lumetra.TRC");
    VoieSerie.LogSize = 64000;
    VoieSerie.LogName = QStringLiteral("Lumetra.LOG");
    VoieSerie.OnTriggerAvail = [this](int count) { VoieSerieTriggerAvail(&VoieSerie, count); };
    VoieSerie.OnTriggerData = [this](int handle) { VoieSerieTriggerData(&VoieSerie, handle); };
    VoieSerie.OnLinkLost = [this] { LiaisonPerdue(); };

    connect(ConfigComAction, &QAction::triggered, this, &TSpectreMain::ConfigComActionExecute);
    connect(StopAction, &QAction::triggered, this, &TSpectreMain::StopActionExecute);
    connect(ConnectBtn, &QPushButton::clicked, this, &TSpectreMain::ConnectBtnClick);
}

// ---- Detection

void TSpectreMain::ConfigComActionExecute()
{
    // The detection's waits let the window work; a second detection inside the first would
    // reopen ports under it.
    if (detectionEnCours_) return;
    SupprimeTriggers();
    if (!ChoixSpectroDlg || ChoixSpectroDlg->exec() != QDialog::Accepted) return;
    grapheSpectre->mondeX->mini = spectro.MiniLambda();
    DebutSE->setMinValue(spectro.MiniLambda());
    InitAppareil();
}

void TSpectreMain::ConnectBtnClick() { InitAppareil(); }

void TSpectreMain::InitAppareil()
{
    if (detectionEnCours_ || fermeture_) return;
    detectionEnCours_ = true;
    liaisonPerdue_.clear();
    setCursor(Qt::WaitCursor);
    ProgressBar1->show();

    LambdaEnCours = false;
    gotoEnCours = false;
    ObscuriteEnCours = false;
    blancEnCours73 = false;
    // Found again or elsewhere, the instrument stands where it was left, or where it started.
    spectro.Position.oubliee();

    changeEtat(esInit);
    PanelLambda->clear();
    PanelAbs->clear();

    auto essaie = [this](int n) {
        if (famille63xx())
            TestePort63xx(n);
        else
            TestePort73xx(n);
    };
    const int configure = spectro.ComNumberS;
    if (platform::PortComDisponible(configure)) essaie(configure);
    for (int n = 1; n <= PortMax && etat() == esInit && !fermeture_; ++n) {
        if (n == configure || !platform::PortComDisponible(n)) continue;
        essaie(n);
    }

    if (etat() != esAttente) changeEtat(esTest);
    ProgressBar1->hide();
    const bool rechercheARefaire = etat() == esTest;
    ConnectBtn->setVisible(rechercheARefaire);
    connectMemo->setVisible(rechercheARefaire);
    // A hidden button passes the keyboard to the next edit, which would swallow the plain-letter
    // shortcuts: the plot takes it back.
    if (!rechercheARefaire) PaintBox->setFocus();
    unsetCursor();
    VoieSerie.Logging = true;
    VoieSerie.Tracing = true;
    detectionEnCours_ = false;
    MajAffichage();
}

void TSpectreMain::TestePort63xx(int N)
{
    try {
        VoieSerie.Baud = 1200;
        VoieSerie.Parity = platform::Parity::Odd;
        VoieSerie.DataBits = 7;
        VoieSerie.ComNumber = N;
        VoieSerie.open();
        StatusBar->showMessage(QStringLiteral("Recherche du spectro sur COM") + numero(N));
        if (Hcommande == 0) Hcommande = VoieSerie.AddDataTrigger(std::string(1, spectro.FinCommande), false);
        if (Hgoto == 0) Hgoto = VoieSerie.AddDataTrigger("OK", false);
        attends(500);
        ProgressBar1->setValue(0);
        ProgressBar1->setMaximum(28);
        for (int essai = 0; essai < 2 && etat() == esInit && VoieSerie.isOpen(); ++essai) {
            demandeAbsLambda();
            for (int tour = 0; tour < 14 && etat() == esInit && VoieSerie.isOpen(); ++tour) {
                ProgressBar1->setValue(ProgressBar1->value() + 1);
                pasComplet();
            }
        }

        switch (etat()) {
        case esAttente:
            spectro.ComNumberS = static_cast<std::uint16_t>(N);
            StatusBar->showMessage(QStringLiteral("Spectro trouvé sur COM") + numero(N));
            break;
        case esEcho:
            SupprimeTriggers();
            platform::Prompts::current().message(QString(),
                                                 QStringLiteral("Spectro trouvé sur COM") + numero(N) +
                                                     QStringLiteral("\r\nmais réponse incorrecte : écho ?"),
                                                 platform::Icon::Warning, platform::Buttons::Ok);
            StatusBar->showMessage(QStringLiteral("Spectro trouvé sur COM") + numero(N) + QStringLiteral(" mais ?!"));
            VoieSerie.close();
            break;
        default:
            abandonnePort(N);
            break;
        }
    } catch (const platform::SerialError&) {
        abandonnePort(N);
    }
}

void TSpectreMain::TestePort73xx(int N)
{
    try {
        VoieSerie.Baud = 9600;
        VoieSerie.Parity = platform::Parity::None;
        VoieSerie.DataBits = 8;
        VoieSerie.ComNumber = N;
        VoieSerie.open();
        if (Hcommande == 0) Hcommande = VoieSerie.AddDataTrigger(std::string(1, spectro.FinCommande), false);
        StatusBar->showMessage(QStringLiteral("Recherche du spectro sur COM") + numero(N));

        envoie(std::string("CONNECT") + spectro.FinCommande);
        chaineLue.clear();
        changeEtat(esConnect);
        const std::int64_t debut = platform::Clock::current().ticks();
        while (platform::Clock::current().ticks() - debut < TicksUneSeconde && etat() == esConnect &&
               VoieSerie.isOpen()) {
            ProgressBar1->setValue(ProgressBar1->value() + 1);
            pasComplet();
        }
        if (Hgoto == 0) Hgoto = VoieSerie.AddDataTrigger("OK", false);

        if (etat() == esConnect) {
            // Back to the search's own state, or the search would end at the first silent port
            // instead of going on to the next one.
            changeEtat(esInit);
            abandonnePort(N);
        } else {
            spectro.ComNumberS = static_cast<std::uint16_t>(N);
            StatusBar->showMessage(QStringLiteral("Jenway73xx ") + QString::fromLatin1(spectro.modelNumber.c_str()) +
                                   QStringLiteral("trouvé sur COM") + numero(N));
        }
    } catch (const platform::SerialError&) {
        if (etat() == esConnect) changeEtat(esInit);
        abandonnePort(N);
    }
}

// A port without an instrument (silent, or failing) is left as the search found it: closed, with
// no trigger.
void TSpectreMain::abandonnePort(int N)
{
    SupprimeTriggers();
    StatusBar->showMessage(QStringLiteral("Spectro non trouvé sur COM") + numero(N));
    VoieSerie.close();
}

void TSpectreMain::SupprimeTriggers()
{
    if (Hcommande != 0) VoieSerie.RemoveTrigger(Hcommande);
    if (Hgoto != 0) VoieSerie.RemoveTrigger(Hgoto);
    Hcommande = 0;
    Hgoto = 0;
}

// ---- Closing

void TSpectreMain::closeEvent(QCloseEvent* event)
{
    // The program ends with this window. The kinetics and Beer-Lambert windows close first, as
    // the operator would close them: a run not saved yet is offered for saving, and their
    // settings are written, while the instrument is still there.
    for (QWidget* w : {static_cast<QWidget*>(CinetiqueForm), static_cast<QWidget*>(BeerForm)})
        if (w && w->isVisible()) w->close();
    FormClose();
    QMainWindow::closeEvent(event);
}

void TSpectreMain::FormClose()
{
    // A detection or a run still waiting underneath must not open another port for a window
    // that is gone.
    fermeture_ = true;
    if (VoieSerie.isOpen() && spectro.Jenway == j7300) envoie(std::string("DISCONNECT") + spectro.FinCommande);
    // The trace and the log matter most after a run that found nothing, when the port is
    // already closed: they are written whenever they were recorded.
    if (VoieSerie.Tracing) VoieSerie.writeTrace();
    if (VoieSerie.Logging) VoieSerie.writeLog();
    VoieSerie.close();
}

// ---- Reception and dispatch

void TSpectreMain::VoieSerieTriggerAvail(platform::PortSerie* CP, int Count)
{
    std::string recus;
    for (int i = 0; i < Count; ++i) {
        if (!CP->CharReady()) break;
        const auto c = static_cast<unsigned char>(CP->GetChar());
        if (c == 9 || c > 32) recus += static_cast<char>(c);
    }
    chaineLue += recus;
    if (chaineLue.size() > LongueurMaxLigne) chaineLue.erase(0, chaineLue.size() - LongueurMaxLigne);
}

void TSpectreMain::VoieSerieTriggerData(platform::PortSerie*, int TriggerHandle)
{
    if (TriggerHandle == Hgoto) {
        gotoEnCours = false;
        return;
    }
    if (gotoEnCours) return;
    if (LambdaEnCours) {
        if (famille63xx()) {
            spectro.SetAbsLambda(chaineLue);
            SatureBtn->setVisible(spectro.sature);
            spectro.Position.lue(spectro.LambdaCourante);
        }
        if (spectro.LambdaCourante != 0) {
            montreLambda(spectro.LambdaCourante);
            PanelAbs->clear();
        }
        LambdaEnCours = false;
        return;
    }
    // On the 7305 a current that cannot be read is not the one awaited: the flag stays, and the
    // zero asks for it again. The 7300 reads absorbances itself and answers its zero with one,
    // no current: any line is its answer.
    if (blancEnCours73) {
        if (spectro.SetBlanc73(chaineLue) || spectro.Jenway != j7305)
            blancEnCours73 = false;
        else
            courantIllisible_ = true;
        return;
    }
    if (ObscuriteEnCours) {
        if (spectro.SetObscurite(chaineLue) || spectro.Jenway != j7305)
            ObscuriteEnCours = false;
        else
            courantIllisible_ = true;
        return;
    }
    switch (etat()) {
    case esBlancEnCours:
    case esSpectreEnCours: {
        // A point handler of this run is still at work underneath, in the wait of its move: no
        // procedure awaits this line, which only an instrument at fault sends (an echo, the CR
        // of an "OK" followed by one). Taken as a point it would start a move inside the move,
        // and the next such line another, until the stack runs out. A handler left over from a
        // run that Stop ended is no reason to drop the lines of the next run.
        if (pointEnCours_ && *pointEnCours_ == interruptions_) break;
        const std::optional<std::uint64_t> dehors = std::exchange(pointEnCours_, interruptions_);
        if (etat() == esBlancEnCours)
            spectro.Jenway == j7305 ? RecoitPointBlanc73() : RecoitPointBlanc();
        else
            spectro.Jenway == j7305 ? RecoitPointSpectre73() : RecoitPointSpectre();
        pointEnCours_ = dehors;
        break;
    }
    case esConnect:
        changeEtat(esAttente);
        spectro.modelNumber = chaineLue;
        break;
    case esInit:
        if (chaineLue.size() >= 3)
            changeEtat(esAttente);
        else if (chaineLue == "A")
            changeEtat(esEcho);
        break;
    case esAbsorbance:
        if (spectro.Jenway == j7305)
            spectro.SetAbsorbance73(chaineLue);
        else
            spectro.SetAbsorbance(chaineLue);
        changeEtat(esAttente);
        break;
    case esAttente:
    case esTest:
    case esEcho:
        break;
    }
}

// ---- Sending and waiting

void TSpectreMain::envoie(const std::string& texte)
{
    // No port, nothing to send: a lost link has said so already.
    if (!VoieSerie.isOpen()) return;
    try {
        VoieSerie.PutString(texte);
    } catch (const platform::SerialError& e) {
        // A device that has gone closed the port: LiaisonPerdue tells the operator.
        if (!fermeture_ && VoieSerie.isOpen())
            StatusBar->showMessage(QStringLiteral("Erreur de la voie série : ") + QString::fromStdString(e.what()));
    }
}

void TSpectreMain::pasComplet()
{
    QCoreApplication::processEvents();
    platform::Clock::current().sleep(100);
    VoieSerie.ProcessCommunications();
}

void TSpectreMain::pasPort(int ms)
{
    platform::Clock::current().sleep(ms);
    VoieSerie.ProcessCommunications();
}

void TSpectreMain::attends(int ms)
{
    if (VoieSerie.isOpen()) platform::Clock::current().sleep(ms);
}

void TSpectreMain::attendsReponse(const std::function<bool()>& fini)
{
    attendsReponse(platform::Clock::current().ticks(), fini);
}

void TSpectreMain::attendsReponse(std::int64_t debutTicks, const std::function<bool()>& fini)
{
    while (VoieSerie.isOpen() && !fini() && platform::Clock::current().ticks() - debutTicks < TicksUneSeconde)
        pasComplet();
}

void TSpectreMain::controleLecture()
{
    const std::int64_t debut = platform::Clock::current().ticks();
    LambdaEnCours = true;
    demandeAbsLambda();
    attendsReponse(debut, [this] { return !LambdaEnCours; });
}

void TSpectreMain::demandeAbsLambda()
{
    VoieSerie.FlushInBuffer();
    envoie(spectro.getGetAbsLambda());
    chaineLue.clear();
}

// ---- Moves and readings

// A run ended by Stop or by the lost link while a move waited: nothing more is sent, and no
// flag of the move is left for the lines still to come.
bool TSpectreMain::abandonneAttente(std::uint64_t interruptions)
{
    if (interruptions_ == interruptions) return false;
    gotoEnCours = false;
    LambdaEnCours = false;
    return true;
}

void TSpectreMain::SetLambdaProche(int lambda)
{
    const std::uint64_t interruptions = interruptions_;
    envoie(spectro.GotoLambda(lambda));
    spectro.LambdaDemandee = lambda;
    spectro.Position.envoyee(lambda);
    // Near a filter wavelength the instrument may change its filter as well: twice the wait.
    if (spectro.IsFiltreUV()) attends(spectro.TimeOutLambda());
    attends(spectro.TimeOutLambda());
    if (abandonneAttente(interruptions)) return;

    gotoEnCours = true;
    for (int i = 0; i < 6 && gotoEnCours && VoieSerie.isOpen(); ++i) pasPort(100);
    if (abandonneAttente(interruptions) || !gotoEnCours) return;

    // No "OK": see where the instrument stands instead.
    gotoEnCours = false;
    for (int i = 0; i < 2; ++i) {
        spectro.resetAbs();
        controleLecture();
        if (abandonneAttente(interruptions)) return;
        if (spectro.LambdaCourante == lambda) break;
    }
    LambdaEnCours = false;
    attends(spectro.TimeOutAbs);
}

void TSpectreMain::SetLambdaLoin(int lambda)
{
    const std::uint64_t interruptions = interruptions_;
    // The kinetics and Beer-Lambert windows move the instrument through here too.
    const platform::Sablier sablier;
    spectro.resetAbs();
    controleLecture();
    if (abandonneAttente(interruptions)) return;

    // The motor's run, hence the wait for its "OK", grows with the distance: one second for
    // every 20 nm, never less than ten.
    const int depuis = std::max(spectro.LambdaCourante, spectro.MiniLambda());
    int n = std::abs(lambda - depuis) / 20;
    if (n < 10) n = 10;

    envoie(spectro.GotoLambda(lambda));
    spectro.LambdaDemandee = lambda;
    spectro.Position.envoyee(lambda);
    gotoEnCours = true;
    for (int i = 0; i < n + 1 && gotoEnCours && VoieSerie.isOpen(); ++i) pasPort(1000);
    if (abandonneAttente(interruptions)) return;
    if (!gotoEnCours) return;

    spectro.resetAbs();
    gotoEnCours = false;
    for (int i = 0; i < 2; ++i) {
        controleLecture();
        if (abandonneAttente(interruptions)) return;
        if (spectro.stable) break;
    }
    LambdaEnCours = false;
    attends(500);
}

double TSpectreMain::getAbsorbance()
{
    // Without a link the state stays that of the lost link until the operator connects again.
    if (!VoieSerie.isOpen()) return PasDeMesure;
    changeEtat(esAbsorbance);
    demandeAbsLambda();
    attendsReponse([] { return etat() == esAttente; });
    return etat() == esAttente ? spectro.AbsCourante : PasDeMesure;
}

// While a search runs, the port open is only being tried.
bool TSpectreMain::LiaisonOuverte() const { return VoieSerie.isOpen() && !detectionEnCours_; }

std::optional<int> TSpectreMain::LambdaInstrument() const
{
    return LiaisonOuverte() ? spectro.Position.lambda() : std::nullopt;
}

// ---- Stop

void TSpectreMain::StopActionExecute()
{
    termineRun();
    changeEtat(esAttente);
    MajAffichage();
}

void TSpectreMain::termineRun()
{
    // The handlers still waiting underneath send nothing more.
    ++interruptions_;
    // The last wavelength that holds a value, walking down from where the instrument stands,
    // never from beyond the end of the range: there the blank holds an older blank's values, and
    // a reply at a wrong wavelength would have made the range longer instead of shorter.
    auto dernierMesure = [](const Vecteur& valeurs) {
        int v = std::clamp<int>(std::min(spectro.LambdaCourante, spectro.FinLambda), 0, TailleVecteur - 1);
        while (v > spectro.DebutLambda && valeurs[v] == PasDeMesure) --v;
        return v;
    };
    // Past the middle of the range, what was measured becomes the range; before it, the range
    // stays and the rest of it is left empty (spectrum) or filled by CompleteBlanc (blank).
    auto raccourcit = [this](int v) {
        if (v - spectro.DebutLambda > (spectro.FinLambda - spectro.DebutLambda) / 2) {
            spectro.FinLambda = v;
            FinSE->setValue(v);
            // The change went through BornesChange while the start is still disabled.
            rendBornes();
        }
    };
    // The end measured may lie below the limit of the run.
    rendBornes();
    if (etat() == esSpectreEnCours) {
        raccourcit(dernierMesure(grapheSpectre->valeurY));
        valideSpectre();
    } else if (etat() == esBlancEnCours) {
        raccourcit(dernierMesure(spectro.AbsBlanc));
        CompleteBlanc();
    }
}

// While a blank or a scan runs, the end may not come below where the instrument goes; once it
// is over, the end may again come down to 30 nm above the start.
void TSpectreMain::rendBornes() { FinSE->setMinValue(DebutSE->value() + 30); }

// ---- The lost link

void TSpectreMain::LiaisonPerdue()
{
    // A port that fails while the search tries it is a port without instrument: the search
    // goes on by itself.
    if (detectionEnCours_ || fermeture_) return;
    // What was measured stays, as after Stop; then the window is as after a search that found
    // nothing, so that "Connection" finds the instrument again once it is back.
    termineRun();
    SupprimeTriggers();
    spectro.Position.oubliee();
    liaisonPerdue_ = VoieSerie.lostDevice();
    changeEtat(esTest);
    ConnectBtn->show();
    connectMemo->show();
    MajAffichage();
}

// ---- Start-up

void litPortsConfiguration(const QString& fichierIni, platform::PortMap& ports)
{
    const platform::IniFile ini(fichierIni);
    std::vector<std::pair<QString, QString>> entrees;
    for (int n = 1; n <= PortMax; ++n) {
        const std::string cle = std::to_string(n);
        if (!ini.ValueExists("Ports", cle)) continue;
        entrees.emplace_back(QString::number(n), QFile::decodeName(QByteArray::fromStdString(ini.ReadString("Ports", cle, ""))));
    }
    ports.addIniEntries(entrees);
}

int portDuSimulateur(int configure, const std::map<int, QString>& portsLigneCommande)
{
    if (configure >= 1 && configure <= PortMax && !portsLigneCommande.count(configure)) return configure;
    for (int n = 1; n <= PortMax; ++n)
        if (!portsLigneCommande.count(n)) return n;
    return 0;
}
