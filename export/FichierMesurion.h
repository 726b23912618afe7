#pragma once
// The files the kinetics and Beer-Lambert windows save: the Mesurion data file (mz3) and the
// ASCII table (.txt), as Windows-1252 bytes with CR LF after every line and no byte-order mark;
// and the save procedure both windows run.

#include <QByteArray>
#include <QString>
#include <optional>
#include <string>

#include "export/Textes.h"

class Tgraphe;

// Kinetics run of g; modele is the instrument's name (spectro.NomConstructeur()).
QByteArray FichierCinetique(const Tgraphe& g, const ValeursConstante& c, const std::string& modele,
                            const Provenance& p);
QByteArray TableauCinetique(const Tgraphe& g, const ValeursConstante& c, const std::string& modele);
// Beer-Lambert table of g (its points only, never the unknown samples).
QByteArray FichierBeer(const Tgraphe& g, const Provenance& p);
QByteArray TableauBeer(const Tgraphe& g);

// The data-file layout goes with a name whose extension is .mz3 in any letter case; any other
// name gets the ASCII table, whichever filter the dialog showed.
bool FormatMZ3(const QString& nomFichier);

// The save dialog: title "Sauvegarde données", the Mesurion and ASCII filters, default suffix
// MZ3 for a name typed without extension. nullopt when the operator cancels.
std::optional<QString> DemandeFichierDonnees();

// What the window shows when a data file could not be written: the file's name and the system's
// reason (platform::EcritFichier writes these files; the older file is then left as it was).
QString MessageErreurDonnees(const QString& nomFichier, const QString& raison);
