#include "Conversation.h"

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QFileInfo>
#include <climits>
#include <utility>
#include <dlfcn.h>

#include "platform/Clock.h"

namespace conversation {

namespace {
// Answers come in well under a millisecond on a quiet bus.
constexpr int PasAttenteMs = 2;
}  // namespace

QString serviceDuProgramme(const QString& executable)
{
    return QFileInfo(executable).baseName();
}

QDBusMessage appelle(const QDBusConnection& bus, const QDBusMessage& m, int delaiMs)
{
    if (!bus.isConnected()) return m.createErrorReply(QDBusError::Disconnected, QStringLiteral("pas de bus"));
    // The bus library gives up after the same time, so nothing is left pending for long.
    const QDBusPendingCall reponse = bus.asyncCall(m, delaiMs);
    platform::Clock& horloge = platform::Clock::current();
    const std::int64_t debut = horloge.elapsedMs();
    while (!reponse.isFinished() && horloge.elapsedMs() - debut < delaiMs) horloge.sleep(PasAttenteMs);
    if (!reponse.isFinished()) return m.createErrorReply(QDBusError::NoReply, QStringLiteral("pas de réponse"));
    return reponse.reply();
}

void recoitSansLimite(const QDBusConnection& bus)
{
    using Limite = void (*)(void* connexion, long valeur);
    // The library Qt's bus module runs on, already loaded with it.
    static const auto [taille, descripteurs] = [] {
        void* bibliotheque = ::dlopen("libdbus-1.so.3", RTLD_NOW | RTLD_NOLOAD);
        if (!bibliotheque) return std::pair<Limite, Limite>{nullptr, nullptr};
        return std::pair{reinterpret_cast<Limite>(::dlsym(bibliotheque, "dbus_connection_set_max_received_size")),
                         reinterpret_cast<Limite>(::dlsym(bibliotheque, "dbus_connection_set_max_received_unix_fds"))};
    }();
    void* connexion = bus.internalPointer();
    if (!connexion) return;
    if (taille) taille(connexion, LONG_MAX);
    if (descripteurs) descripteurs(connexion, LONG_MAX);
}

QDBusMessage appelleLeBus(const QDBusConnection& bus, const QString& methode, const QVariantList& arguments)
{
    QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                    QStringLiteral("/org/freedesktop/DBus"),
                                                    QStringLiteral("org.freedesktop.DBus"), methode);
    m.setArguments(arguments);
    return appelle(bus, m);
}

}  // namespace conversation
