#pragma once
// Every file the program writes goes through EcritFichier: the bytes go into a temporary file
// beside the target, are flushed to the disk, checked at every step, and the temporary is then
// renamed over the target. On any failure the temporary is removed and the target keeps the
// content it had; the caller gets the system's reason to show. A program killed in the middle
// leaves the older file or the new one complete under the target's name, never a part of one
// (at most a hidden temporary beside it).
//
// The system's reasons come from one place, raisonSysteme: the C library's own texts, in French
// where the system has the French catalogue (Debian: the locales and libc-l10n packages and a
// generated French locale), in the system's words otherwise.

#include <QByteArray>
#include <QString>
#include <functional>

namespace platform {

// The system's text for an error number (errno), in French when a French locale is installed.
QString raisonSysteme(int numeroErreur);

// A text Qt gives for a system error, in the same words as raisonSysteme: Qt writes a few of
// them ("Permission denied", "No such file or directory", "No space left on device", "Too many
// open files") in English whatever the language, and the others in the process's language.
QString raisonDeQt(const QString& texteQt);

// Puts the process's messages (LC_MESSAGES only: numbers and dates keep the user's settings)
// in French when a French locale is installed, so the texts Qt takes from the C library are
// French too. Called once at start, after the application object set the locale.
void messagesSystemeEnFrancais();

// What a write gives back: done, or the reason it was not (French, for the operator).
struct ResultatEcriture {
    bool ok = false;
    QString raison;
    explicit operator bool() const { return ok; }
};

// Writes octets as the whole new content of cible (a symbolic link is followed: the file it
// names is replaced). An existing target keeps its permissions; one whose mode allows no write
// is refused, whoever runs the program, as are a folder and anything that is not an ordinary file.
ResultatEcriture EcritFichier(const QString& cible, const QByteArray& octets);

// The steps of a write, in their order: the temporary is created, each block of at most
// TailleBlocEcriture bytes is written, the data go to the disk, the temporary is closed, then
// renamed over the target.
enum class EtapeEcriture { Creation, Bloc, Synchronisation, Fermeture, Renommage };
inline constexpr int TailleBlocEcriture = 65536;

// Tests: a hook called before each step (once per block) with the step and the temporary's
// path (empty before Creation). A non-zero return is an error number the step fails with, as
// if the system had given it; zero lets the step run. Installed for its lifetime.
class PanneEcriture {
public:
    using Crochet = std::function<int(EtapeEcriture, const QString& temporaire)>;
    explicit PanneEcriture(Crochet crochet);
    ~PanneEcriture();
    PanneEcriture(const PanneEcriture&) = delete;
    PanneEcriture& operator=(const PanneEcriture&) = delete;

private:
    Crochet precedent_;
};

}  // namespace platform
