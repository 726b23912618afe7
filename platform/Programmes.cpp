#include "Programmes.h"

#include "Ecriture.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <cerrno>
#include <fcntl.h>
#include <semaphore.h>

namespace platform {

bool semaphoreExiste(const QString& nom)
{
    const QByteArray n = QFile::encodeName(nom);
    sem_t* s = ::sem_open(n.constData(), O_CREAT | O_EXCL, 0600, 0);
    if (s == SEM_FAILED) return errno == EEXIST;
    // Ours: kept, it would make every later question answer "running".
    ::sem_close(s);
    ::sem_unlink(n.constData());
    return false;
}

SemaphoreTenue::SemaphoreTenue(const QString& nom) : nom_(QFile::encodeName(nom))
{
    sem_t* s = ::sem_open(nom_.constData(), O_CREAT, 0600, 0);
    if (s == SEM_FAILED) {
        erreur_ = raisonSysteme(errno);
        return;
    }
    semaphore_ = s;
    tenue_ = true;
}

SemaphoreTenue::~SemaphoreTenue()
{
    if (!tenue_) return;
    ::sem_close(static_cast<sem_t*>(semaphore_));
    ::sem_unlink(nom_.constData());
}

bool lanceDetache(const QString& programme, const QStringList& arguments)
{
    if (programme.isEmpty()) return false;
    QProcess p;
    p.setProgram(programme);
    p.setArguments(arguments);
    // A start-up token inherited from our own launch would let the new program take the front.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DESKTOP_STARTUP_ID"));
    env.remove(QStringLiteral("XDG_ACTIVATION_TOKEN"));
    p.setProcessEnvironment(env);
    p.setStandardInputFile(QProcess::nullDevice());
    return p.startDetached();
}

}  // namespace platform
