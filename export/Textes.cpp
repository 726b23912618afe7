#include "Textes.h"

QStringList TexteNouveauSpectre(const Tgraphe&, const Tspectro&, const ValeursConstante&, const Provenance&) { return {}; }
QStringList TexteNouvelleColonne(const Tgraphe&, const Tspectro&, const ValeursConstante&, int) { return {}; }
QStringList TexteCinetique(const Tgraphe&, const ValeursConstante&, const Provenance&) { return {}; }
QStringList TexteBeer(const Tgraphe&, const ValeursConstante&, const Provenance&, const InconnusBeer*) { return {}; }
void AjouteConst(QStringList&, const ValeursConstante&) {}
QString texteCollage(const QStringList&) { return {}; }
