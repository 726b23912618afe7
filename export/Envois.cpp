// What the senders put on the clipboard and which order follows.

#include "export/Spectdde.h"

void TFormDDE::EnvoieDonnees() {}

void TFormDDE::EnvoieDonneesCinetique(const Tgraphe&, bool) {}

void TFormDDE::AjouteConst(QStringList&) const {}

void TFormDDE::metAuPressePapiers(const QStringList&) {}
