#pragma once
// The main window, which is also the spectrum window. It alone talks to the instrument; the
// kinetics and Beer-Lambert windows borrow it through TPiloteSpectro. Its spectrum graph holds
// the link state of the whole program, and MajAffichage brings caption, status line, actions
// and cursor in line with that state.

#include <QMainWindow>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "instrument/Pilote.h"
#include "platform/PortSerie.h"

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QToolBar;
class QToolButton;
class Tgraphe;

namespace platform {
class PaintBox;
class SpinEdit;
}  // namespace platform

// Which scan-limit line the mouse is dragging on the spectrum plot.
enum Tcurseur { curNormal, curDebut, curFin };

class TSpectreMain : public QMainWindow, public TPiloteSpectro {
    Q_OBJECT
public:
    explicit TSpectreMain(QWidget* parent = nullptr);
    ~TSpectreMain() override;

    void SetLambdaLoin(int lambda) override;
    void SetZeroProc() override;
    double getAbsorbance() override;
    void SetMode(Tmode Acq) override;
    bool LiaisonOuverte() const override;

    void FormActivate();
    // Writes the hint the application shows (the long part) into the status line.
    void ShowHint(const QString& hint);
    void MajAffichage();
    // The readouts: "Lambda=" λ " nm", and "A=" with the absorbance's text.
    void montreLambda(int lambda);
    void montreAbs(double valeur);

    void CinetActionExecute();
    void BeerActionExecute();
    void AboutItemClick();
    // "&Mesurion" (EnvoiMesurion.cpp): the constant dialog, a column offered when the range and
    // step are those of the last spectrum sent; on OK the spectrum goes to Mesurion.
    void RegSaveBtnClick();

    void BornesChange(platform::SpinEdit* Sender);
    void PasLambdaSEChange(platform::SpinEdit* Sender);

    // An action of the tool bar by its name ("BlancAction", "FileExit1", ...); nullptr if none.
    QAction* action(const QString& nom) const;
    QString statusText() const;

    QWidget* PanelBoutons;
    QLabel* PasLabel;
    platform::SpinEdit* PasLambdaSE;
    QLabel* Label1;
    platform::SpinEdit* DebutSE;
    QLabel* Label2;
    platform::SpinEdit* FinSE;
    QLabel* Label3;
    QToolButton* SatureBtn;
    QLabel* PanelLambda;
    QLabel* PanelAbs;
    QToolBar* ActionToolBar1;
    QAction* ConfigComAction;
    QAction* FileOpen;
    QAction* FileSaveAs;
    QAction* BlancAction;
    QAction* SpectreAction;
    QAction* StopAction;
    QAction* RegSaveAction;
    QAction* BeerAction;
    QAction* CinetAction;
    QAction* Action1;
    QAction* FileExit1;
    platform::PaintBox* PaintBox;
    QProgressBar* ProgressBar1;
    QLabel* PanelBlocage;
    // "Maximum d'absorption : 540 nm (A = 0,800)" in the status bar, its text its accessible
    // name; empty with no maximum and during a scan.
    QLabel* MaximumLabel;
    QStatusBar* StatusBar;
    QPushButton* ConnectBtn;
    QPlainTextEdit* connectMemo;

    // ---- Spectrum block: the plot and its scan-limit lines (Vue.cpp), the blank and the zero
    // (Blanc.cpp), the scan (Spectre.cpp), the spectrum files (Fichiers.cpp).
    void PaintBoxPaint(platform::PaintBox* Sender);
    // X and Y are pixels of the paint box; the buttons and the keyboard play no part.
    void PaintBoxMouseDown(int X, int Y);
    void PaintBoxMouseMove(int X, int Y);
    void PaintBoxMouseUp(int X, int Y);
    // The right button or the menu key: the menu to kinetics and Beer-Lambert at the maximum or
    // at the crosshair's measured wavelength, for pixel X, shown at global (nothing is shown for
    // an empty menu). Returns the menu, which stays open without holding the caller.
    QMenu* PaintBoxContextMenu(int X, const QPoint& global);
    // After a scan ended (by itself or by Stop) and after a spectrum file was opened: the
    // absorption maxima of the measured curve, in the label and on the plot.
    void MajMaxima();
    void BlancActionExecute();
    void SpectreBtnClick();
    // The file actions ask for a name, then write or read that file; false when the operator
    // cancelled or the file could not be written or read (the operator has been told why).
    bool FileSaveAsExecute();
    bool FileOpenExecute();
    bool SauveSpectreClick(const QString& NomFichier);
    bool FileOpenAccept(const QString& NomFichier);

private:
    friend class SpectreAcces;  // tests
    // Called at the end of FormCreate: the paint box's painting and mouse, the spectrum actions.
    void brancheSpectre();
    void traceFiltres();
    void majBornes();
    void valideSpectre();
    // No maxima in the label nor on the plot (a scan starts).
    void effaceMaxima();
    // The kinetics or Beer-Lambert window opened (or brought back) at lambda.
    void ouvreALambda(bool cinetique, int lambda);
    void CompleteBlanc();
    void RecoitPointBlanc();
    void RecoitPointBlanc73();
    void LanceSpectre63xx();
    void LanceScan73xx();
    void RecoitPointSpectre();
    void RecoitPointSpectre73();
    void StockePointSpectre();
    void repeintSpectre();
    // A new point of a scan: drawn alone over the plot when nothing else changed since the last
    // paint, else the whole plot is painted again.
    void repeintPointSpectre();
    // Sends a request whose reply is a current, on a fresh line: the port's input is discarded
    // and chaineLue emptied, as for a reading request.
    void demandeCourant(const std::string& commande);
    // The zero's dark or blank current: requete sent, enCours set, the reply awaited.
    void mesureCourant(const std::string& requete, bool& enCours);
    // The 7305's scan started again at lambda, to the end of the range.
    void reprendBalayage73(int lambda);
    // ---- end of the spectrum block

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TSpectreMainAcces;  // tests
    friend class EnvoiMesurionAcces;  // tests

    void creeComposants();
    void creeActions();
    void FormCreate();
    void placeConnexion();
    // Draws the two scan-limit lines in inverting mode, so that a second call erases them.
    void traceBornes();
    // The same on the paint box's image only, leaving the screen to the caller.
    void dessineBornes();

    std::string chaineLue;
    std::int32_t oldFin = 0;
    std::int32_t oldDebut = 0;
    std::int32_t oldPas = 0;
    std::int32_t debutEffectif = 0;
    bool SauvegardeAfaire = false;
    bool dataOK = false;
    std::int32_t Hcommande = 0;
    std::int32_t Hgoto = 0;
    Tcurseur curseur = curNormal;
    std::int32_t debutPB = 0;
    std::int32_t finPB = 0;
    // What the last paint drew over the graph besides the scan limits.
    bool blancAffiche = false;
    int filtresAffiches = -1;  // the model whose filter lines are drawn
    Tmode AcquisitionEnCours = mNone;
    bool LambdaEnCours = false;
    bool gotoEnCours = false;
    bool blancEnCours73 = false;
    bool ObscuriteEnCours = false;

    // ---- Link block (Liaison.cpp): detection of the instrument, the reply dispatcher, moves,
    // single readings, Stop, and closing the port with the window.
public:
    // The instrument's port. Only this window writes to it; its events run the two handlers below.
    platform::PortSerie VoieSerie;

    void InitAppareil();
    void ConfigComActionExecute();
    void ConnectBtnClick();
    void SupprimeTriggers();
    void VoieSerieTriggerAvail(platform::PortSerie* CP, int Count);
    void VoieSerieTriggerData(platform::PortSerie* CP, int TriggerHandle);
    void demandeAbsLambda();
    void SetLambdaProche(int lambda);
    void StopActionExecute();
    // The device went away: the run ends as Stop ends it, and the window is as after a search
    // that found nothing, saying which device was lost.
    void LiaisonPerdue();
    void FormClose();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    friend class LiaisonAcces;  // tests
    // Called by the constructor once the actions exist: the port's settings and events, and the
    // actions and button that start a detection or stop a run.
    void brancheLiaison();
    void TestePort63xx(int N);
    void TestePort73xx(int N);
    void abandonnePort(int N);
    // Writes to the port. A failure is shown in the status line (and kept in the port's log)
    // instead of being thrown: the waits then run out as with a silent instrument.
    void envoie(const std::string& texte);
    // The waiting steps. A full step also lets the window work (Stop, the other windows).
    void pasComplet();
    void pasPort(int ms);
    // A sleep of the link; none without an open port, since nothing can come.
    void attends(int ms);
    // Full steps until fini() or one second (18 ticks of the serial clock) after debutTicks;
    // ends at once when the port is not open.
    void attendsReponse(const std::function<bool()>& fini);
    void attendsReponse(std::int64_t debutTicks, const std::function<bool()>& fini);
    // The reading check: LambdaEnCours set, a reading asked for, its reply awaited one second.
    void controleLecture();
    // What Stop and the lost link do to a blank or a spectrum: the range shortened past its
    // middle, the spectrum validated or the blank completed.
    void termineRun();
    void rendBornes();
    // True, with the move's flags cleared, when a run ended since interruptions was read.
    bool abandonneAttente(std::uint64_t interruptions);

    bool detectionEnCours_ = false;
    bool fermeture_ = false;
    // Runs ended by Stop or by the lost link. A handler or a move that reads it before a wait
    // and finds it changed after sends nothing more: its run is over.
    std::uint64_t interruptions_ = 0;
    // A dark or blank current came back as no number: the zero asks for it again.
    bool courantIllisible_ = false;
    // While a blank or spectrum point handler runs: interruptions_ when it started.
    std::optional<std::uint64_t> pointEnCours_;
    // The device of the link lost, until the next search: the status line keeps saying so.
    QString liaisonPerdue_;
    // ---- end of the link block

    std::unique_ptr<Tgraphe> graphe_;
};

inline TSpectreMain* SpectreMain = nullptr;
