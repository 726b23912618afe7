#include "Ecriture.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The French locales the C library may have, the most common first.
constexpr const char* LocalesFrancaises[] = {"fr_FR.UTF-8", "fr_FR.utf8", "fr_BE.UTF-8", "fr_CA.UTF-8",
                                              "fr_CH.UTF-8", "fr_LU.UTF-8"};

locale_t localeFrancaise()
{
    static const locale_t l = [] {
        for (const char* nom : LocalesFrancaises)
            if (const locale_t x = ::newlocale(LC_ALL_MASK, nom, locale_t{})) return x;
        return locale_t{};
    }();
    return l;
}

PanneEcriture::Crochet& crochet()
{
    static PanneEcriture::Crochet c;
    return c;
}

// The hook's error for this step, or 0.
int panne(EtapeEcriture etape, const QByteArray& temporaire)
{
    const PanneEcriture::Crochet& c = crochet();
    return c ? c(etape, QFile::decodeName(temporaire)) : 0;
}

ResultatEcriture echec(const QString& raison) { return {false, raison}; }

mode_t masqueCourant()
{
    // Read and put back at once: the program writes its files from the main thread only.
    const mode_t m = ::umask(0);
    ::umask(m);
    return m;
}

// Writes all of n bytes, through interruptions and short writes; 0 or the error number.
int ecritTout(int fd, const char* p, std::size_t n)
{
    while (n > 0) {
        const ssize_t k = ::write(fd, p, n);
        if (k < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (k == 0) return EIO;
        p += k;
        n -= static_cast<std::size_t>(k);
    }
    return 0;
}

// The file a target names: the target itself, or the file its symbolic link leads to.
QString cheminReel(const QString& cible)
{
    const QFileInfo info(cible);
    if (!info.isSymLink()) return cible;
    const QString c = info.canonicalFilePath();
    return c.isEmpty() ? info.symLinkTarget() : c;
}

}  // namespace

QString raisonSysteme(int numeroErreur)
{
    if (const locale_t fr = localeFrancaise()) return QString::fromUtf8(::strerror_l(numeroErreur, fr));
    char tampon[256];
    return QString::fromLocal8Bit(::strerror_r(numeroErreur, tampon, sizeof tampon));
}

QString raisonDeQt(const QString& texteQt)
{
    static const struct {
        const char* texte;
        int numero;
    } anglais[] = {{"Permission denied", EACCES},
                   {"Too many open files", EMFILE},
                   {"No such file or directory", ENOENT},
                   {"No space left on device", ENOSPC}};
    for (const auto& a : anglais)
        if (texteQt == QLatin1String(a.texte)) return raisonSysteme(a.numero);
    return texteQt;
}

void messagesSystemeEnFrancais()
{
    for (const char* nom : LocalesFrancaises)
        if (std::setlocale(LC_MESSAGES, nom)) return;
}

PanneEcriture::PanneEcriture(Crochet c) : precedent_(std::move(crochet())) { crochet() = std::move(c); }

PanneEcriture::~PanneEcriture() { crochet() = std::move(precedent_); }

ResultatEcriture EcritFichier(const QString& cible, const QByteArray& octets)
{
    const QByteArray nom = QFile::encodeName(cheminReel(cible));
    if (nom.isEmpty()) return echec(raisonSysteme(ENOENT));

    struct stat etat {};
    const bool existe = ::stat(nom.constData(), &etat) == 0;
    if (!existe && errno != ENOENT) return echec(raisonSysteme(errno));
    if (existe) {
        if (S_ISDIR(etat.st_mode)) return echec(raisonSysteme(EISDIR));
        // A device or a pipe would be replaced by a file, or would hold the program.
        if (!S_ISREG(etat.st_mode)) return echec(QStringLiteral("ce n'est pas un fichier ordinaire"));
        // A file marked read-only keeps its content, whoever runs the program.
        if (!(etat.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)))
            return echec(QStringLiteral("le fichier est protégé en écriture"));
    }

    // The temporary: hidden, beside the target (a rename does not cross file systems), its name
    // short enough for any file system whatever the target's.
    const qsizetype barre = nom.lastIndexOf('/');
    QByteArray base = nom.mid(barre + 1);
    if (base.size() > 200) base.truncate(200);
    QByteArray temporaire = nom.left(barre + 1) + '.' + base + ".XXXXXX";

    if (const int e = panne(EtapeEcriture::Creation, {})) return echec(raisonSysteme(e));
    int fd = ::mkostemp(temporaire.data(), O_CLOEXEC);
    if (fd < 0) return echec(raisonSysteme(errno));
    auto abandonne = [&](int e) {
        if (fd >= 0) ::close(fd);
        ::unlink(temporaire.constData());
        return echec(raisonSysteme(e));
    };

    // The new file gets the old one's mode and, where allowed, its owner; a new name the mode
    // any new file gets.
    if (existe) {
        (void)::fchown(fd, etat.st_uid, etat.st_gid);
        (void)::fchmod(fd, etat.st_mode & 07777);
    } else {
        (void)::fchmod(fd, 0666 & ~masqueCourant());
    }

    const char* p = octets.constData();
    qsizetype reste = octets.size();
    do {
        const qsizetype n = std::min<qsizetype>(reste, TailleBlocEcriture);
        int e = panne(EtapeEcriture::Bloc, temporaire);
        if (!e) e = ecritTout(fd, p, static_cast<std::size_t>(n));
        if (e) return abandonne(e);
        p += n;
        reste -= n;
    } while (reste > 0);

    int e = panne(EtapeEcriture::Synchronisation, temporaire);
    if (!e && ::fsync(fd) != 0 && errno != EINVAL) e = errno;
    if (e) return abandonne(e);

    e = panne(EtapeEcriture::Fermeture, temporaire);
    if (e) return abandonne(e);
    const int ferme = ::close(fd);
    // Closed by the system even when close reports an error.
    fd = -1;
    if (ferme != 0) return abandonne(errno);

    e = panne(EtapeEcriture::Renommage, temporaire);
    if (!e && ::rename(temporaire.constData(), nom.constData()) != 0) e = errno;
    if (e) return abandonne(e);

    // The new name reaches the disk with the folder; the file is in place whatever this gives.
    const QByteArray dossier = barre < 0 ? QByteArray(".") : barre == 0 ? QByteArray("/") : nom.left(barre);
    const int d = ::open(dossier.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d >= 0) {
        (void)::fsync(d);
        ::close(d);
    }
    return {true, {}};
}

}  // namespace platform
