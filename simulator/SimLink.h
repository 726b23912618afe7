#pragma once
// The simulated instrument inside the program: serial devices named "sim:<name>", served by a
// platform::SerialProvider, on the program's clock (platform::Clock::current()).
//
// Every character crosses the line in its line time at the baud rate of the settings the port
// was opened with (start, data, parity and stop bits: 10 bits at 1200 baud 7O1 and 9600 8N1).
// With the virtual clock every event (a character arriving, the motor stopping) is scheduled on
// that clock, so the bytes arrive during the program's sleeps at their exact time. With the real
// clock the events wait in a queue of their own: a single-shot Qt timer on the main thread wakes
// it, and the link's takeReceived() and write() run whatever is due first, so bytes also arrive
// while the main thread sleeps without processing events. Times are program milliseconds: under
// a real-clock time scale F the instrument runs 1/F times faster, like the program.
//
// Typical test:
//     platform::VirtualClock horloge;  platform::Clock::setCurrent(&horloge);
//     sim::FournisseurSim fournisseur;                      // registered for "sim:" names
//     sim::Appareil& spectro = fournisseur.ajoute("a", sim::Modele::j6300);
//     spectro.optique().setBruit(0);
//     spectro.instrument().remplit(sim::Contenu::Echantillon);
//     ... the program opens "sim:a" through platform::serialProviderFor ...
//     spectro.recus(), spectro.emis(): every byte with its time.

#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Serial.h"
#include "simulator/Instrument.h"

namespace sim {

// The instrument's scheduler on platform::Clock::current(); see above.
class OrdonnanceurHorloge : public Ordonnanceur {
public:
    OrdonnanceurHorloge();
    ~OrdonnanceurHorloge() override;
    OrdonnanceurHorloge(const OrdonnanceurHorloge&) = delete;
    OrdonnanceurHorloge& operator=(const OrdonnanceurHorloge&) = delete;

    // The clock's time; inside an action, the time the action was due.
    std::int64_t maintenantMs() const override;
    void apres(std::int64_t delaiMs, Action action) override;
    // Runs every action that is due, in time order.
    void avance();
    std::size_t enAttente() const;
    // Called after a wake-up of the clock or of the timer has run actions.
    std::function<void()> apresReveil;

private:
    struct File;
    void demandeReveil(std::int64_t aMs);
    std::shared_ptr<File> file_;
};

// One byte on the line, the time it arrived and the time its sender put it on the line (program
// ms). lisible false: the receiver could not read it (the two ends disagree on the line settings).
struct OctetTrace {
    char octet;
    std::int64_t aMs;
    bool lisible;
    std::int64_t envoyeA;
};

class SimLink;

// A simulated instrument that the program reaches by a device name.
class Appareil {
public:
    Appareil(const std::string& nom, Modele modele, std::uint64_t graine = 1);
    ~Appareil();
    Appareil(const Appareil&) = delete;
    Appareil& operator=(const Appareil&) = delete;

    const std::string& nom() const { return nom_; }
    QString peripherique() const { return QStringLiteral("sim:") + QString::fromStdString(nom_); }
    Instrument& instrument() { return instrument_; }
    Optique& optique() { return instrument_.optique(); }
    Pannes& pannes() { return instrument_.pannes(); }
    OrdonnanceurHorloge& ordonnanceur() { return ordonnanceur_; }

    // What crossed the line: bytes from the program at their arrival at the instrument, bytes
    // from the instrument at their arrival at the program.
    const std::vector<OctetTrace>& recus() const { return recus_; }
    const std::vector<OctetTrace>& emis() const { return emis_; }
    std::string texteRecu() const;
    std::string texteEmis() const;
    // The received text cut at each carriage return (the CR removed).
    std::vector<std::string> lignesRecues() const;
    void effaceTrafic();

    // The port.
    bool ouvert() const { return lien_ != nullptr; }
    int ouvertures() const { return ouvertures_; }
    // The settings of the last opening.
    const platform::LineSettings& reglages() const { return reglages_; }
    bool reglagesConformes() const;
    // Another program holds the device: probing says Held, opening fails.
    void setOccupe(bool oui) { occupe_ = oui; }
    bool occupe() const { return occupe_; }
    // The unplug fault (Pannes::debranchementApres) fired: the device is gone until rebranche.
    bool debranche() const { return instrument_.debranche(); }
    void rebranche() { instrument_.rebranche(); }

private:
    friend class SimLink;
    friend class FournisseurSim;
    std::unique_ptr<platform::SerialLink> ouvre(const platform::LineSettings& reglages);
    void versInstrument(const QByteArray& octets);
    void versProgramme(const std::string& octets);
    double msParCaractere() const;

    std::string nom_;
    OrdonnanceurHorloge ordonnanceur_;
    Instrument instrument_;
    platform::LineSettings reglages_;
    SimLink* lien_ = nullptr;
    int ouvertures_ = 0;
    bool occupe_ = false;
    double ligneVersInstrument_ = 0;  // when each direction of the line is free again
    double ligneVersProgramme_ = 0;
    std::vector<OctetTrace> recus_;
    std::vector<OctetTrace> emis_;
};

// One open connection to an Appareil. Once the device is unplugged (or removed), write() and
// takeReceived() throw platform::SerialError, as a port whose adapter was pulled out does; the
// link calls onReadyRead at that moment so that its reader finds out.
class SimLink : public platform::SerialLink {
public:
    ~SimLink() override;
    void write(const QByteArray& bytes) override;
    QByteArray takeReceived() override;
    Appareil* appareil() const { return appareil_; }

private:
    friend class Appareil;
    explicit SimLink(Appareil& a) : appareil_(&a) {}
    Appareil* appareil_;
    QByteArray recu_;
    bool nouveau_ = false;
};

// The devices "sim:<name>". Registers itself with platform::registerSerialProvider for its
// lifetime; every name that begins with "sim:" is its own, existing or not.
class FournisseurSim : public platform::SerialProvider {
public:
    FournisseurSim();
    ~FournisseurSim() override;
    FournisseurSim(const FournisseurSim&) = delete;
    FournisseurSim& operator=(const FournisseurSim&) = delete;

    // Throws std::invalid_argument when the name is taken.
    Appareil& ajoute(const std::string& nom, Modele modele, std::uint64_t graine = 1);
    // By name ("a") or by device name ("sim:a"); nullptr when absent.
    Appareil* cherche(const QString& nomOuPeripherique) const;
    void retire(const std::string& nom);

    bool handles(const QString& device) const override;
    // Throws platform::SerialError when the device is absent, held, unplugged or already open.
    std::unique_ptr<platform::SerialLink> open(const QString& device, const platform::LineSettings& settings) override;
    platform::ProbeResult probe(const QString& device) override;

private:
    std::map<std::string, std::unique_ptr<Appareil>> appareils_;
};

FormatLigne formatDe(const platform::LineSettings& s);

}  // namespace sim
