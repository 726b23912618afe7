#pragma once
// Other programs of the desktop: whether one runs, told by the named semaphore it holds while it
// runs, and starting one that outlives this program, as the shell's "open" did.

#include <QString>
#include <QStringList>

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

}  // namespace platform
