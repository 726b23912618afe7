#pragma once
// The dialog shown before data go to Mesurion: as a new file, a new page or a new column, with
// an optional named parameter and a comment. One instance for the whole run; what the operator
// typed stays from one send to the next.

#include <QDialog>

#include "export/Textes.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class RadioGroup;
}

// How the next spectrum goes to Mesurion.
enum TmodeMesurion { rFichier, rColonne, rPage };

// The entry chosen under "Envoyer comme", by its place: a new file; the file's next piece (a new
// page, or a new column while the spectra go in column mode); a spectrum added as a column to
// the file just sent. The kinetics and Beer-Lambert sends add a page for the second entry and
// start a new file for the other two.
enum class ChoixEnvoi { NouveauFichier, Suite, Colonne };

class TConstanteDlg : public QDialog {
    Q_OBJECT
public:
    explicit TConstanteDlg(QWidget* parent = nullptr);
    ~TConstanteDlg() override;

    // Each time the dialog is shown: the entries of the send choice by mode and AddColPermis.
    // A column is offered only while the spectrum's range and step are those of the last one
    // sent; otherwise the second entry reads "Nouvelle &page", even in column mode. When the
    // selected entry goes, the new last entry is selected.
    void FormActivate();
    // OK (runs before the dialog accepts): the mode from the selected entry, then the parameter:
    // avecConstante when a symbol is typed and the value reads as a number with the locale's
    // decimal separator (valeurConst 0 when it does not).
    void OKBtnClick();
    // The boxes as they stand, with avecConstante: what the texts and files read.
    ValeursConstante valeurs() const;

    // The send choice, which the radio group shows and the operator sets there by any route.
    ChoixEnvoi choixEnvoi() const { return choixEnvoi_; }
    // Selects the entry; an entry not offered at the moment (the third one while only two are
    // shown) selects the last entry.
    void choisitEnvoi(ChoixEnvoi choix);

    TmodeMesurion modeMesurion = rFichier;
    bool AddColPermis = false;
    bool avecConstante = false;
    double valeurConst = 0;

    QGroupBox* GroupBox2;
    QLabel* UniteL1;
    QLineEdit* NomConstEdit;
    QLabel* Label1;
    QLineEdit* UniteConstEdit;
    QLabel* Label2;
    QLineEdit* ValeurConstEdit;
    QLabel* Label4;
    QLineEdit* SignifConstEdit;
    platform::RadioGroup* NewPageCB;
    QLabel* Label3;
    QLineEdit* CommEdit;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void nommeEntrees();
    // The choice from the entry the group shows selected.
    void suitEntree();

    ChoixEnvoi choixEnvoi_ = ChoixEnvoi::NouveauFichier;
};

inline TConstanteDlg* ConstanteDlg = nullptr;
