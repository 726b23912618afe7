#pragma once
// Other programs of the desktop: whether one runs, told by the named semaphore it holds while it
// runs, starting one that outlives this program, as the shell's "open" did, and the simulated
// instrument lumetra-sim started as this program's child.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

namespace platform {

// Whether the POSIX named semaphore `nom` ("/Mesurion") exists, that is whether the program that
// holds it runs. The question is an exclusive creation: a semaphore it creates is removed at
// once, so the next question gets a true answer too. Named semaphores belong to the machine: a
// semaphore of another user exists too. A name the system refuses counts as absent.
bool semaphoreExiste(const QString& nom);

// The named semaphore of a running program: created (or taken over, when an ended run left it
// behind) on construction, removed on destruction. The holder makes sure first that it is the
// only copy running (by its bus name, say): a second holder would remove the first one's.
class SemaphoreTenue {
public:
    explicit SemaphoreTenue(const QString& nom);
    ~SemaphoreTenue();
    SemaphoreTenue(const SemaphoreTenue&) = delete;
    SemaphoreTenue& operator=(const SemaphoreTenue&) = delete;

    bool tenue() const { return tenue_; }
    // Why it could not be created ("" when held).
    QString erreur() const { return erreur_; }

private:
    QByteArray nom_;
    void* semaphore_ = nullptr;
    bool tenue_ = false;
    QString erreur_;
};

// Starts programme (a path, or a name found on PATH) with arguments, detached: it keeps running
// when this program ends, and is not asked to come to the front. True when it started.
bool lanceDetache(const QString& programme, const QStringList& arguments = {});

// The simulated instrument for `lumetra --simulate[=MODEL]`: the program lumetra-sim, started as
// a child process, on a pseudo-terminal at real time. The child prints the path of the terminal's
// slave device on its first line of output; the program then maps that device onto the
// configured port, and the ordinary detection finds the instrument there. The child's error
// output goes to the program's; it ends with the ProcessusSim object, and with the program if
// the program dies.
class ProcessusSim {
public:
    // Starts lumetra-sim for the model named modele on its command line ("j6300"), with further
    // options of lumetra-sim appended (faults, sample, "--time-scale" to follow the program's own
    // time scale), and waits up to delaiMs of real time for the device path. nullptr, with the
    // reason in *erreur, when lumetra-sim is not there or cannot be started or prints no path in
    // time.
    static std::unique_ptr<ProcessusSim> demarre(const QString& modele, const QStringList& options = {},
                                                 QString* erreur = nullptr, int delaiMs = 10000);
    ~ProcessusSim();
    ProcessusSim(const ProcessusSim&) = delete;
    ProcessusSim& operator=(const ProcessusSim&) = delete;

    const QString& peripherique() const { return peripherique_; }
    QProcess& processus() { return processus_; }

    // The lumetra-sim to start: the one beside the running program
    // (QCoreApplication::applicationDirPath()), where both the build and the installation put
    // it; or, when the environment variable LUMETRA_SIM is set, the file it names (the tests,
    // whose programs stand elsewhere). The path whether or not a program is there.
    static QString executable();

private:
    ProcessusSim() = default;
    QProcess processus_;
    QString peripherique_;
};

}  // namespace platform
