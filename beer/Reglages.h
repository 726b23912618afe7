#pragma once
// What the mode dialog shows when it opens and what its boxes give when it is confirmed: the
// quantity typed for the keyboard mode (unreadable bounds become 0 and 5, put in order), and the
// highest concentration of the Beer-Lambert mode (ConcentrationMaxi).

#include <QString>

#include "beer/Acquisition.h"

// The highest concentration of the standards from a value typed in the dialog or read from the
// configuration: its size, at most 1; 0.1 when it is not a finite number or is too small to span
// an axis (below 1e-9, zero among them).
double ConcentrationMaxi(double lue);

// The texts of the dialog's boxes.
struct ChampsModeBeer {
    QString nom;      // EditNom
    QString unite;    // EditUnite
    QString signif;   // EditSignif
    QString mini;     // EditMin
    QString maxi;     // EditMax
    QString maxBeer;  // EditMaxBeer
};

// From the current X axis; while the increment axis is current the keyboard quantity offered is
// the concentration up to concMax. Numbers in the general format, 15 digits, locale separator.
ChampsModeBeer ChampsDuDialogue(const Tmonde& X, double concMax);

// Confirming the dialog with the mode of the radio button chosen: the X axis and concMax as
// that mode sets them (the increment mode changes nothing here).
void ConfirmeDialogue(TModeAcquisition mode, const ChampsModeBeer& champs, Tmonde& X, double& concMax);
