#pragma once
// The texts that go to Mesurion through the clipboard: a spectrum as a new file or page, a
// spectrum as a new column, a kinetics run, a Beer-Lambert calibration, and the parameter block
// some of them carry. Functions from data to lines; the senders decide where the lines go.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

class Tgraphe;
class Tspectro;

// What the constant dialog holds when a text or a file is made: the raw texts of its boxes, and
// whether its last confirmation found a parameter (a symbol and a value that is a number).
struct ValeursConstante {
    bool avecConstante = false;
    QString symbole;        // NomConstEdit
    QString unite;          // UniteConstEdit
    QString signification;  // SignifConstEdit
    QString valeur;         // ValeurConstEdit, exactly as typed
    QString commentaire;    // CommEdit
};

// Where the data come from and when: the running executable's full path, the moment of sending.
struct Provenance {
    QString executable;
    QDateTime moment;
};
// The running program's path and the present moment (maintenant()), unless fixed.
Provenance provenanceCourante();
// Fixes what provenanceCourante gives (tests); nullopt goes back to the running program and the
// clock.
void fixeProvenance(const std::optional<Provenance>& p);

// The spectrum in s's range (DebutLambda ... FinLambda, 1 nm steps, measured wavelengths only):
// path, comment and moment, titles, one line per wavelength, and the parameter block when a
// symbol is typed.
QStringList TexteNouveauSpectre(const Tgraphe& g, const Tspectro& s, const ValeursConstante& c, const Provenance& p);
// The same spectrum as column numeroSpectre (already increased by the sender) of the page.
QStringList TexteNouvelleColonne(const Tgraphe& g, const Tspectro& s, const ValeursConstante& c, int numeroSpectre);
// A kinetics run: times and absorbances, the parameter block, the markers.
QStringList TexteCinetique(const Tgraphe& g, const ValeursConstante& c, const Provenance& p);

// The unknown samples of a Beer-Lambert calibration, sent after the standards.
struct InconnusBeer {
    const double* conc = nullptr;
    const double* abs = nullptr;
    int nombre = 0;
};
// A Beer-Lambert table: the points of g, then the unknown samples when given (maBeer only), then
// the parameter block.
QStringList TexteBeer(const Tgraphe& g, const ValeursConstante& c, const Provenance& p, const InconnusBeer* inconnus);

// Appends the parameter block (an empty line, symbol, unit, value as typed) when avecConstante.
void AjouteConst(QStringList& donnees, const ValeursConstante& c);

// The clipboard's text: every line, the last included, followed by CR LF. A line break inside a
// line (a text pasted into a box keeps its breaks) becomes one space, so that every field stays
// on its line and every count of lines holds.
QString texteCollage(const QStringList& lignes);
