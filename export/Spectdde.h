#pragma once
// The link to Mesurion: the clipboard texts go on the clipboard and an order tells Mesurion to
// take them as a new file, page or column; Mesurion is started when it is not running. The same
// form answers the few commands Mesurion sends to this program. Created at start, never shown.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class Tgraphe;
struct InconnusBeer;
class ServeurDDE;

// The orders sent to Mesurion.
enum Tenvoi { eAdd, eLoad, eFocus, eAddCol };
// "CLIP|ADD", "CLIP|LOAD", "FOCUS", "CLIP|ADDCOL".
QString CommandeOrdre(Tenvoi ordre);

class TFormDDE : public QWidget {
    Q_OBJECT
public:
    explicit TFormDDE(QWidget* parent = nullptr);
    ~TFormDDE() override;

    // Number of the last spectrum sent: 1 after a new file or page, one more for each column.
    int NumeroSpectre = 0;
    // Mesurion's executable, read at creation.
    QString ServiceApplication;

    // Makes sure Mesurion runs, opens the link, sends the order's command and closes the link.
    // False when the order was not delivered; the operator has been told why.
    bool Execute(Tenvoi Ordre);

    // The main window's spectrum in the constant dialog's mode: its text on the clipboard, then
    // the matching order; the send choice moves from its first entry to its second. False when
    // the order was not delivered (the operator has been told; the text stays on the clipboard).
    bool EnvoieDonnees();
    // The kinetics run of g on the clipboard; with DDE, the order eAdd (second entry chosen) or
    // eLoad; the send choice then moves to its second entry in every case. False when the order
    // was not delivered; a copy to the clipboard alone is always done.
    bool EnvoieDonneesCinetique(const Tgraphe& g, bool DDE);
    // The same for the Beer-Lambert table of g, with its unknown samples when given.
    bool EnvoieDonneesBeer(const Tgraphe& g, const InconnusBeer* inconnus, bool DDE);
    // Appends the constant dialog's parameter block to a text being built.
    void AjouteConst(QStringList& donnees) const;
    // Unicode text on the clipboard, replacing its contents; CR LF after every line.
    void metAuPressePapiers(const QStringList& lignes);

    // A command received from Mesurion. True for the four words accepted (CONFIG|LOAD,
    // CONFIG|SAVE, FOCUS, GETDATA), false for anything ignored.
    bool ExecuteMacro(const QString& commande);
    // Brings the main window to the front and gives it the focus (FOCUS, GETDATA); set by the
    // application shell.
    std::function<void()> surFocus;

    // Answers Mesurion's commands on the session bus under this program's own name until the
    // form ends. False, with the reason, when there is no bus or another copy of the program
    // holds the name: this copy then runs on without answering.
    bool DemarreServeur(QString* pourquoi = nullptr);

private:
    std::unique_ptr<ServeurDDE> serveur_;
};

inline TFormDDE* FormDDE = nullptr;
