#pragma once
// The simulated instrument behind a pseudo-terminal, at real time (the program lumetra-sim).
// The other end (the program, a terminal) opens the slave device, whose path cheminEsclave()
// gives. Characters leave at the line time of the baud rate the other end has set on the
// terminal. On a pseudo-terminal the driver keeps the baud rate but neither the parity nor the
// data bits, so only the baud rate is checked: a 73xx opened at 1200 baud, or a 63xx at 9600,
// reads garbage and answers nothing.
//
// The host keeps a descriptor of the slave open itself, so the master never hangs up while no
// program holds the port (a program may close and reopen it, as the detection does).

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "simulator/Instrument.h"
#include "simulator/SimLink.h"

class QSocketNotifier;

namespace sim {

class HotePty {
public:
    explicit HotePty(Modele modele, std::uint64_t graine = 1);
    ~HotePty();
    HotePty(const HotePty&) = delete;
    HotePty& operator=(const HotePty&) = delete;

    // Opens the pseudo-terminal, its slave set raw at the model's line settings; false, with the
    // reason in *erreur, when it cannot.
    bool ouvre(QString* erreur = nullptr);
    void ferme();
    const QString& cheminEsclave() const { return chemin_; }
    Instrument& instrument() { return instrument_; }

    // The settings the other end has set: the baud rate read from the terminal, the parity and
    // data bits taken as the model's.
    FormatLigne formatActuel() const;

    // Called once the unplug fault has fired: the terminal is closed.
    std::function<void()> surDebranchement;
    // Every byte in (versInstrument true) or out, for a trace.
    std::function<void(bool versInstrument, char octet, std::int64_t aMs)> trace;

private:
    void lit();
    void versProgramme(const std::string& octets);

    OrdonnanceurHorloge ordonnanceur_;
    Instrument instrument_;
    int maitre_ = -1;
    int esclave_ = -1;
    QString chemin_;
    std::unique_ptr<QSocketNotifier> notificateur_;
    double ligneVersInstrument_ = 0;
    double ligneVersProgramme_ = 0;
};

}  // namespace sim
