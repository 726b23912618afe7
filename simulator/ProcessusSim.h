#pragma once
// Starts the simulated instrument as a child process, for `lumetra --simulate[=MODEL]`: the
// program lumetra-sim on a pseudo-terminal at real time. The child prints the path of the
// terminal's slave device on its first line of output; the program then maps that device onto
// the configured port, and the ordinary detection finds the instrument there. The child's error
// output goes to the program's; it ends with the ProcessusSim object, and with the program if
// the program dies.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

#include "simulator/Instrument.h"

namespace sim {

class ProcessusSim {
public:
    // Starts lumetra-sim for the model, with further options of lumetra-sim appended (faults,
    // sample, "--time-scale" to follow the program's own time scale), and waits up to delaiMs
    // of real time for the device path. nullptr, with the reason in *erreur, when lumetra-sim
    // cannot be found or started or prints no path in time.
    static std::unique_ptr<ProcessusSim> demarre(Modele modele, const QStringList& options = {},
                                                 QString* erreur = nullptr, int delaiMs = 10000);
    ~ProcessusSim();
    ProcessusSim(const ProcessusSim&) = delete;
    ProcessusSim& operator=(const ProcessusSim&) = delete;

    const QString& peripherique() const { return peripherique_; }
    QProcess& processus() { return processus_; }

    // The lumetra-sim to start: $LUMETRA_SIM when set, else the first executable found beside
    // the running program, in ../simulator/ beside it (the build tree), in the build tree where
    // this library was built, or on the PATH. Empty when none is found.
    static QString executable();

private:
    ProcessusSim() = default;
    QProcess processus_;
    QString peripherique_;
};

}  // namespace sim
