#pragma once
// The dialog choosing how Beer-Lambert points are recorded: by the space bar, as standards of
// the calibration line, or as values of a quantity the operator names. It reads and sets the
// Beer-Lambert window's mode, X axis and highest concentration.

#include <QDialog>

#include "beer/Reglages.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace platform {
class RadioGroup;
}

class TModeBeerDlg : public QDialog {
    Q_OBJECT
public:
    explicit TModeBeerDlg(QWidget* parent = nullptr);
    ~TModeBeerDlg() override;

    // Each time the dialog opens: the boxes from the window's X axis and concMax, the radio
    // group (and its page) on the window's mode.
    void FormActivate();
    // The page follows the radio button chosen.
    void ModeAcqRGClick();
    // The mode chosen and what its page's boxes give go to the window; the dialog closes with OK.
    void OKBtnClick();

    ChampsModeBeer champs() const;

    platform::RadioGroup* ModeAcqRG;
    QStackedWidget* NoteBook;
    QWidget* BarreTS;
    QPlainTextEdit* BarreMemo;
    QWidget* BeerTS;
    QPlainTextEdit* BeerMemo;
    QLabel* LabelMaxBeer;
    QLineEdit* EditMaxBeer;
    QWidget* ClavierTS;
    QGroupBox* GroupBoxClavier;
    QLineEdit* EditNom;
    QLineEdit* EditUnite;
    QLineEdit* EditMin;
    QLineEdit* EditMax;
    QLineEdit* EditSignif;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;

protected:
    void showEvent(QShowEvent* event) override;
};

inline TModeBeerDlg* ModeBeerDlg = nullptr;
