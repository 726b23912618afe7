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

// The layout a file name asks for, by its extension in any letter case, whichever filter the
// dialog showed: .mz3 the Mesurion data file, .csv comma-separated values, .jdx and .dx JCAMP-DX
// (spectra only); any other name the window's other layout (the ASCII table, the spectrum file).
enum class FormatNom { mz3, csv, jcamp, autre };
FormatNom FormatDuNom(const QString& nomFichier);
bool FormatMZ3(const QString& nomFichier);

// The save dialog: title "Sauvegarde données", the Mesurion, ASCII and CSV filters, default suffix
// MZ3 for a name typed without extension. nullopt when the operator cancels.
std::optional<QString> DemandeFichierDonnees();

// What the window shows when a data file could not be written: the file's name and the system's
// reason (platform::EcritFichier writes these files; the older file is then left as it was).
QString MessageErreurDonnees(const QString& nomFichier, const QString& raison);
