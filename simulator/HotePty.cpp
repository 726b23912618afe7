#include "simulator/HotePty.h"

#include <QSocketNotifier>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace sim {

namespace {

struct Vitesse {
    speed_t code;
    int baud;
};
constexpr Vitesse Vitesses[] = {
    {B300, 300},     {B600, 600},     {B1200, 1200},   {B2400, 2400},     {B4800, 4800},
    {B9600, 9600},   {B19200, 19200}, {B38400, 38400}, {B57600, 57600},   {B115200, 115200},
};

speed_t codeVitesse(int baud)
{
    for (const Vitesse& v : Vitesses)
        if (v.baud == baud) return v.code;
    return B9600;
}

int baudDe(speed_t code)
{
    for (const Vitesse& v : Vitesses)
        if (v.code == code) return v.baud;
    return 0;
}

}  // namespace

HotePty::HotePty(Modele modele, std::uint64_t graine) : instrument_(modele, ordonnanceur_, graine)
{
    instrument_.envoie = [this](const std::string& octets) { versProgramme(octets); };
    instrument_.surDebranchement = [this] {
        ferme();
        if (surDebranchement) surDebranchement();
    };
}

HotePty::~HotePty() { ferme(); }

bool HotePty::ouvre(QString* erreur)
{
    auto echec = [&](const char* etape) {
        if (erreur) *erreur = QStringLiteral("%1 : %2").arg(QString::fromLatin1(etape), QString::fromLocal8Bit(std::strerror(errno)));
        ferme();
        return false;
    };
    maitre_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (maitre_ < 0) return echec("posix_openpt");
    if (::grantpt(maitre_) != 0 || ::unlockpt(maitre_) != 0) return echec("grantpt");
    char nom[128];
    if (::ptsname_r(maitre_, nom, sizeof nom) != 0) return echec("ptsname");
    chemin_ = QString::fromLocal8Bit(nom);
    esclave_ = ::open(nom, O_RDWR | O_NOCTTY);
    if (esclave_ < 0) return echec("open");
    termios t{};
    if (::tcgetattr(esclave_, &t) != 0) return echec("tcgetattr");
    // Raw, so that the terminal neither echoes nor edits what crosses it.
    ::cfmakeraw(&t);
    const FormatLigne& f = instrument_.fiche().ligne;
    ::cfsetispeed(&t, codeVitesse(f.baud));
    ::cfsetospeed(&t, codeVitesse(f.baud));
    t.c_cflag |= CLOCAL | CREAD;
    if (::tcsetattr(esclave_, TCSANOW, &t) != 0) return echec("tcsetattr");
    // A full buffer (nobody reading the slave) must drop bytes, not block the instrument.
    ::fcntl(maitre_, F_SETFL, ::fcntl(maitre_, F_GETFL) | O_NONBLOCK);
    notificateur_ = std::make_unique<QSocketNotifier>(maitre_, QSocketNotifier::Read);
    QObject::connect(notificateur_.get(), &QSocketNotifier::activated, [this] { lit(); });
    ligneVersInstrument_ = ligneVersProgramme_ = double(ordonnanceur_.maintenantMs());
    return true;
}

void HotePty::ferme()
{
    if (notificateur_) {
        // ferme() may run inside the notifier's own signal (the unplug fault fires while a
        // request is read): let the event loop delete it.
        notificateur_->setEnabled(false);
        notificateur_.release()->deleteLater();
    }
    if (esclave_ >= 0) ::close(esclave_);
    if (maitre_ >= 0) ::close(maitre_);
    esclave_ = maitre_ = -1;
}

FormatLigne HotePty::formatActuel() const
{
    FormatLigne f = instrument_.fiche().ligne;
    termios t{};
    // On Linux the master reports the slave's settings.
    if (maitre_ >= 0 && ::tcgetattr(maitre_, &t) == 0) f.baud = baudDe(::cfgetospeed(&t));
    return f;
}

void HotePty::lit()
{
    char tampon[256];
    const ssize_t n = ::read(maitre_, tampon, sizeof tampon);
    if (n <= 0) return;
    ordonnanceur_.avance();
    const FormatLigne f = formatActuel();
    const bool lisible = f.baud > 0 && instrument_.ligneConforme(f);
    const std::int64_t maintenant = ordonnanceur_.maintenantMs();
    double t = std::max(double(maintenant), ligneVersInstrument_);
    for (ssize_t i = 0; i < n; ++i) {
        const char octet = tampon[i];
        t += f.baud > 0 ? f.msParCaractere() : 0;
        const auto a = static_cast<std::int64_t>(std::ceil(t - 1e-9));
        ordonnanceur_.apres(a - maintenant, [this, octet, a, lisible] {
            if (trace) trace(true, octet, a);
            instrument_.recoit(octet, lisible);
        });
    }
    ligneVersInstrument_ = t;
}

void HotePty::versProgramme(const std::string& octets)
{
    const FormatLigne f = formatActuel();
    const std::int64_t maintenant = ordonnanceur_.maintenantMs();
    double t = std::max(double(maintenant), ligneVersProgramme_);
    for (char octet : octets) {
        t += f.baud > 0 ? f.msParCaractere() : 0;
        const auto a = static_cast<std::int64_t>(std::ceil(t - 1e-9));
        ordonnanceur_.apres(a - maintenant, [this, octet, a] {
            if (maitre_ < 0) return;
            if (trace) trace(false, octet, a);
            [[maybe_unused]] const ssize_t n = ::write(maitre_, &octet, 1);
        });
    }
    ligneVersProgramme_ = t;
}

}  // namespace sim
