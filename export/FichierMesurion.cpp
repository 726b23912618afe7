#include "FichierMesurion.h"

QByteArray FichierCinetique(const Tgraphe&, const ValeursConstante&, const std::string&, const Provenance&) { return {}; }
QByteArray TableauCinetique(const Tgraphe&, const ValeursConstante&, const std::string&) { return {}; }
QByteArray FichierBeer(const Tgraphe&, const Provenance&) { return {}; }
QByteArray TableauBeer(const Tgraphe&) { return {}; }
bool FormatMZ3(const QString&) { return false; }
std::optional<QString> DemandeFichierDonnees() { return std::nullopt; }
ResultatEcriture EcritFichierDonnees(const QString&, const QByteArray&) { return {}; }
