#pragma once
// What the start-up gives the instrument link before any window exists: the port numbers the
// configuration file names, and the port the simulated instrument takes under --simulate.

#include <QString>
#include <map>

namespace platform {
class PortMap;
}

// The entries of the section "Ports" of the configuration file (key N from 1 to 50, value the
// device, empty for a reserved number) go into the map.
void litPortsConfiguration(const QString& fichierIni, platform::PortMap& ports);

// The port number the simulated instrument is mapped onto: the configured port, so that the
// ordinary detection tries it first, unless the command line already gives that number a
// device; then the lowest number the command line leaves free. 0 when none is left.
int portDuSimulateur(int configure, const std::map<int, QString>& portsLigneCommande);
