#include "LienDBus.h"

#include <QDBusConnection>

#include "export/Conversation.h"
#include "platform/Clock.h"
#include "platform/Programmes.h"

namespace {

// How long a started Mesurion has to take its name, and the time between two looks at it.
constexpr int AttenteApparitionMs = 2000;
constexpr int PasApparitionMs = 50;

bool aUnProprietaire(const QDBusConnection& bus, const QString& nom)
{
    const QDBusMessage r = conversation::appelleLeBus(bus, QStringLiteral("NameHasOwner"), {nom});
    return r.type() == QDBusMessage::ReplyMessage && r.arguments().value(0).toBool();
}

bool repondAuPing(const QDBusConnection& bus, const QString& nom, const QString& objet)
{
    const QDBusMessage ping = QDBusMessage::createMethodCall(nom, objet, QStringLiteral("org.freedesktop.DBus.Peer"),
                                                             QStringLiteral("Ping"));
    return conversation::appelle(bus, ping).type() == QDBusMessage::ReplyMessage;
}

}  // namespace

QDBusConnection LienDBus::connexion()
{
    static const QString Nom = QStringLiteral("lumetra-lien");
    QDBusConnection c(Nom);
    if (c.isConnected()) return c;
    // A session bus that was not there before may be there now.
    QDBusConnection::disconnectFromBus(Nom);
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus, Nom);
}

LienDBus::LienDBus(QString semaphore) : semaphore_(std::move(semaphore)) {}

LienDBus::~LienDBus() { ferme(); }

bool LienDBus::enCours() { return platform::semaphoreExiste(semaphore_); }

bool LienDBus::lance(const QString& chemin) { return platform::lanceDetache(chemin); }

bool LienDBus::ouvre(const QString& service, const QString& sujet, const QString& chemin)
{
    ferme();
    QDBusConnection bus = connexion();
    if (!bus.isConnected()) return false;
    // A burst of calls from another program must not leave the link deaf to Mesurion's answers.
    conversation::recoitSansLimite(bus);
    const QString nom = conversation::nomBus(service);
    const QString objet = conversation::objet(sujet);
    if (!aUnProprietaire(bus, nom) && !chemin.isEmpty() && platform::lanceDetache(chemin)) {
        platform::Clock& horloge = platform::Clock::current();
        const std::int64_t debut = horloge.elapsedMs();
        while (horloge.elapsedMs() - debut < AttenteApparitionMs && !aUnProprietaire(bus, nom)) horloge.sleep(PasApparitionMs);
    }
    if (!aUnProprietaire(bus, nom) || !repondAuPing(bus, nom, objet)) return false;
    bus.connect(nom, objet, conversation::Interface, QStringLiteral("Advise"), {conversation::Item}, QString(), this,
                SLOT(advise(QString, QString)));
    nom_ = nom;
    objet_ = objet;
    ouvert_ = true;
    return true;
}

bool LienDBus::execute(const QString& commande)
{
    if (!ouvert_) return false;
    QDBusMessage m = QDBusMessage::createMethodCall(nom_, objet_, conversation::Interface, QStringLiteral("Execute"));
    m << commande;
    const QDBusMessage r = conversation::appelle(connexion(), m);
    const QVariantList a = r.arguments();
    return r.type() == QDBusMessage::ReplyMessage && a.size() == 1 && a[0].metaType() == QMetaType::fromType<bool>() &&
           a[0].toBool();
}

void LienDBus::ferme()
{
    if (!ouvert_) return;
    connexion().disconnect(nom_, objet_, conversation::Interface, QStringLiteral("Advise"),
                                             {conversation::Item}, QString(), this, SLOT(advise(QString, QString)));
    ouvert_ = false;
}

void LienDBus::advise(const QString&, const QString&) {}
