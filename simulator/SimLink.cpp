#include "simulator/SimLink.h"

#include <QCoreApplication>
#include <QTimer>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "platform/Clock.h"

namespace sim {

struct OrdonnanceurHorloge::File {
    std::multimap<std::pair<std::int64_t, std::uint64_t>, Action> actions;
    std::uint64_t numero = 0;
    bool enCours = false;
    std::int64_t courant = 0;
    OrdonnanceurHorloge* proprio = nullptr;
};

OrdonnanceurHorloge::OrdonnanceurHorloge() : file_(std::make_shared<File>()) { file_->proprio = this; }

OrdonnanceurHorloge::~OrdonnanceurHorloge() { file_->proprio = nullptr; }

std::int64_t OrdonnanceurHorloge::maintenantMs() const
{
    return file_->enCours ? file_->courant : platform::Clock::current().elapsedMs();
}

void OrdonnanceurHorloge::apres(std::int64_t delaiMs, Action action)
{
    const std::int64_t a = maintenantMs() + (delaiMs < 0 ? 0 : delaiMs);
    file_->actions.emplace(std::make_pair(a, file_->numero++), std::move(action));
    demandeReveil(a);
}

void OrdonnanceurHorloge::avance()
{
    // A nested call (an action that makes the program read) leaves the work to the outer loop.
    std::shared_ptr<File> f = file_;
    if (f->enCours) return;
    f->enCours = true;
    const std::int64_t maintenant = platform::Clock::current().elapsedMs();
    while (f->proprio && !f->actions.empty() && f->actions.begin()->first.first <= maintenant) {
        auto it = f->actions.begin();
        f->courant = it->first.first;
        Action a = std::move(it->second);
        f->actions.erase(it);
        a();
    }
    f->enCours = false;
}

std::size_t OrdonnanceurHorloge::enAttente() const { return file_->actions.size(); }

void OrdonnanceurHorloge::demandeReveil(std::int64_t aMs)
{
    std::weak_ptr<File> faible = file_;
    const bool virtuelle = dynamic_cast<platform::VirtualClock*>(&platform::Clock::current()) != nullptr;
    auto reveil = [faible, virtuelle] {
        std::shared_ptr<File> f = faible.lock();
        if (!f || !f->proprio) return;
        OrdonnanceurHorloge* o = f->proprio;
        o->avance();
        if (o->apresReveil) o->apresReveil();
        // A real timer may wake us a little before the clock says the action is due.
        if (!virtuelle && f->proprio && !f->actions.empty()) o->demandeReveil(f->actions.begin()->first.first);
    };
    platform::Clock& horloge = platform::Clock::current();
    if (auto* v = dynamic_cast<platform::VirtualClock*>(&horloge)) {
        v->schedule(aMs, reveil);
        return;
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;  // no event loop: only takeReceived() and write() run the queue
    double echelle = 1.0;
    if (auto* r = dynamic_cast<platform::RealClock*>(&horloge)) echelle = r->timeScale();
    const double delai = double(aMs - horloge.elapsedMs()) * echelle;
    QTimer::singleShot(delai > 0 ? int(std::ceil(delai)) : 0, Qt::PreciseTimer, app, reveil);
}

FormatLigne formatDe(const platform::LineSettings& s)
{
    FormatLigne f;
    f.baud = s.baud > 0 ? s.baud : 1;
    f.parite = s.parity == platform::Parity::None ? 'N' : s.parity == platform::Parity::Odd ? 'O' : 'E';
    f.bitsDonnees = s.dataBits;
    f.bitsStop = s.stopBits;
    return f;
}

Appareil::Appareil(const std::string& nom, Modele modele, std::uint64_t graine)
    : nom_(nom), instrument_(modele, ordonnanceur_, graine)
{
    instrument_.envoie = [this](const std::string& octets) { versProgramme(octets); };
    // The link learns that the device is gone at its next read: wake it.
    instrument_.surDebranchement = [this] {
        if (lien_) lien_->nouveau_ = true;
    };
    ordonnanceur_.apresReveil = [this] {
        if (lien_ && lien_->nouveau_) {
            lien_->nouveau_ = false;
            if (lien_->onReadyRead) lien_->onReadyRead();
        }
    };
}

Appareil::~Appareil()
{
    if (lien_) lien_->appareil_ = nullptr;
}

std::string Appareil::texteRecu() const
{
    std::string s;
    for (const OctetTrace& o : recus_) s += o.octet;
    return s;
}

std::string Appareil::texteEmis() const
{
    std::string s;
    for (const OctetTrace& o : emis_) s += o.octet;
    return s;
}

std::vector<std::string> Appareil::lignesRecues() const
{
    std::vector<std::string> lignes;
    std::string ligne;
    for (const OctetTrace& o : recus_) {
        if (o.octet == '\r') {
            lignes.push_back(ligne);
            ligne.clear();
        } else {
            ligne += o.octet;
        }
    }
    return lignes;
}

void Appareil::effaceTrafic()
{
    recus_.clear();
    emis_.clear();
}

bool Appareil::reglagesConformes() const { return instrument_.ligneConforme(formatDe(reglages_)); }

double Appareil::msParCaractere() const { return formatDe(reglages_).msParCaractere(); }

std::unique_ptr<platform::SerialLink> Appareil::ouvre(const platform::LineSettings& reglages)
{
    if (lien_) throw platform::SerialError(peripherique().toStdString() + " : déjà ouvert par un autre programme");
    ordonnanceur_.avance();
    std::unique_ptr<SimLink> lien(new SimLink(*this));
    lien_ = lien.get();
    reglages_ = reglages;
    ++ouvertures_;
    ligneVersInstrument_ = ligneVersProgramme_ = double(ordonnanceur_.maintenantMs());
    return lien;
}

void Appareil::versInstrument(const QByteArray& octets)
{
    ordonnanceur_.avance();
    const std::int64_t maintenant = ordonnanceur_.maintenantMs();
    const bool lisible = reglagesConformes();
    double t = std::max(double(maintenant), ligneVersInstrument_);
    for (char octet : octets) {
        t += msParCaractere();
        const auto a = static_cast<std::int64_t>(std::ceil(t - 1e-9));
        ordonnanceur_.apres(a - maintenant, [this, octet, a, lisible, maintenant] {
            recus_.push_back({octet, a, lisible, maintenant});
            instrument_.recoit(octet, lisible);
        });
    }
    ligneVersInstrument_ = t;
}

void Appareil::versProgramme(const std::string& octets)
{
    const std::int64_t maintenant = ordonnanceur_.maintenantMs();
    const bool lisible = reglagesConformes();
    double t = std::max(double(maintenant), ligneVersProgramme_);
    for (char octet : octets) {
        t += msParCaractere();
        const auto a = static_cast<std::int64_t>(std::ceil(t - 1e-9));
        ordonnanceur_.apres(a - maintenant, [this, octet, a, lisible, maintenant] {
            if (!lien_ || instrument_.debranche()) return;
            emis_.push_back({octet, a, lisible, maintenant});
            lien_->recu_ += octet;
            lien_->nouveau_ = true;
        });
    }
    ligneVersProgramme_ = t;
}

SimLink::~SimLink()
{
    if (appareil_ && appareil_->lien_ == this) appareil_->lien_ = nullptr;
}

void SimLink::write(const QByteArray& bytes)
{
    if (!appareil_) throw platform::SerialLinkLost("périphérique simulé supprimé");
    if (appareil_->debranche())
        throw platform::SerialLinkLost(appareil_->peripherique().toStdString() + " : appareil débranché");
    appareil_->versInstrument(bytes);
}

QByteArray SimLink::takeReceived()
{
    nouveau_ = false;
    if (!appareil_) throw platform::SerialLinkLost("périphérique simulé supprimé");
    appareil_->ordonnanceur_.avance();
    if (appareil_->debranche())
        throw platform::SerialLinkLost(appareil_->peripherique().toStdString() + " : appareil débranché");
    return std::exchange(recu_, QByteArray());
}

FournisseurSim::FournisseurSim() { platform::registerSerialProvider(this); }

FournisseurSim::~FournisseurSim() { platform::unregisterSerialProvider(this); }

Appareil& FournisseurSim::ajoute(const std::string& nom, Modele modele, std::uint64_t graine)
{
    if (appareils_.count(nom)) throw std::invalid_argument("appareil simulé déjà présent : " + nom);
    auto a = std::make_unique<Appareil>(nom, modele, graine);
    Appareil& r = *a;
    appareils_.emplace(nom, std::move(a));
    return r;
}

Appareil* FournisseurSim::cherche(const QString& nomOuPeripherique) const
{
    QString nom = nomOuPeripherique;
    if (nom.startsWith(QStringLiteral("sim:"))) nom = nom.mid(4);
    auto it = appareils_.find(nom.toStdString());
    return it == appareils_.end() ? nullptr : it->second.get();
}

void FournisseurSim::retire(const std::string& nom) { appareils_.erase(nom); }

bool FournisseurSim::handles(const QString& device) const { return device.startsWith(QStringLiteral("sim:")); }

std::unique_ptr<platform::SerialLink> FournisseurSim::open(const QString& device, const platform::LineSettings& settings)
{
    Appareil* a = cherche(device);
    if (!a || a->debranche()) throw platform::SerialError(device.toStdString() + " : périphérique absent");
    if (a->occupe()) throw platform::SerialError(device.toStdString() + " : occupé par un autre programme");
    return a->ouvre(settings);
}

platform::ProbeResult FournisseurSim::probe(const QString& device)
{
    Appareil* a = cherche(device);
    if (!a || a->debranche()) return platform::ProbeResult::Absent;
    if (a->occupe() || a->ouvert()) return platform::ProbeResult::Held;
    return platform::ProbeResult::Opens;
}

}  // namespace sim
