#pragma once
// The main window, which is also the spectrum window. It alone talks to the instrument; the
// kinetics and Beer-Lambert windows borrow it through TPiloteSpectro. Its spectrum graph holds
// the link state of the whole program, and MajAffichage brings caption, status line, actions
// and cursor in line with that state.

#include <QMainWindow>
#include <cstdint>
#include <memory>
#include <string>

#include "instrument/Pilote.h"

class QAction;
class QLabel;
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

    void FormActivate();
    // Writes the hint the application shows (the long part) into the status line.
    void ShowHint(const QString& hint);
    void MajAffichage();

    void CinetActionExecute();
    void BeerActionExecute();
    void AboutItemClick();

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
    QStatusBar* StatusBar;
    QPushButton* ConnectBtn;
    QPlainTextEdit* connectMemo;

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TSpectreMainAcces;  // tests

    void creeComposants();
    void creeActions();
    void FormCreate();
    void placeConnexion();
    // Draws the two scan-limit lines in inverting mode, so that a second call erases them.
    void traceBornes();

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
    Tmode AcquisitionEnCours = mNone;
    bool LambdaEnCours = false;
    bool gotoEnCours = false;
    bool blancEnCours73 = false;
    bool ObscuriteEnCours = false;

    std::unique_ptr<Tgraphe> graphe_;
};

inline TSpectreMain* SpectreMain = nullptr;
