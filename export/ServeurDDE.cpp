#include "ServeurDDE.h"

#include <QDBusAbstractAdaptor>
#include <unistd.h>

#include "export/Conversation.h"

namespace {
const QString Objet = QStringLiteral("/ServeurDDE");

// Answers of RequestName.
constexpr uint ProprietairePrincipal = 1;
// Flag of RequestName: fail at once rather than wait in the queue for the name.
constexpr uint SansFileAttente = 4;

std::optional<uint> utilisateurParLeBus(const QDBusConnection& bus, const QString& expediteur)
{
    const QDBusMessage r = conversation::appelleLeBus(bus, QStringLiteral("GetConnectionUnixUser"), {expediteur});
    if (r.type() != QDBusMessage::ReplyMessage || r.arguments().size() != 1) return std::nullopt;
    bool ok = false;
    const uint uid = r.arguments()[0].toUInt(&ok);
    return ok ? std::optional<uint>(uid) : std::nullopt;
}
}  // namespace

class AdaptateurConversation : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "dde.Conversation")
public:
    explicit AdaptateurConversation(ServeurDDE* serveur) : QDBusAbstractAdaptor(serveur), serveur_(serveur)
    {
        setAutoRelaySignals(true);
    }

public slots:
    bool Execute(const QString& commande) { return serveur_->recoit(commande); }

signals:
    void Advise(const QString& item, const QString& data);

private:
    ServeurDDE* serveur_;
};

ServeurDDE::ServeurDDE(Gestionnaire gestionnaire, QObject* parent)
    : QObject(parent), gestionnaire_(std::move(gestionnaire)), utilisateurDe_(utilisateurParLeBus)
{
    new AdaptateurConversation(this);
}

ServeurDDE::~ServeurDDE() { arrete(); }

bool ServeurDDE::demarre(const QDBusConnection& bus, const QString& nomBus, QString* pourquoi)
{
    auto refuse = [&](const QString& raison) {
        if (pourquoi) *pourquoi = raison;
        return false;
    };
    arrete();
    if (!bus.isConnected()) return refuse(QStringLiteral("pas de bus de session"));
    QDBusConnection b = bus;
    if (!b.registerObject(Objet, this, QDBusConnection::ExportAdaptors))
        return refuse(QStringLiteral("l'objet %1 est déjà servi sur cette connexion").arg(Objet));
    const QDBusMessage r = conversation::appelleLeBus(b, QStringLiteral("RequestName"), {nomBus, SansFileAttente});
    if (r.type() != QDBusMessage::ReplyMessage || r.arguments().value(0).toUInt() != ProprietairePrincipal) {
        b.unregisterObject(Objet);
        return refuse(r.type() == QDBusMessage::ReplyMessage
                          ? QStringLiteral("le nom %1 est déjà pris sur le bus de session").arg(nomBus)
                          : QStringLiteral("le nom %1 est refusé par le bus : %2").arg(nomBus, r.errorMessage()));
    }
    bus_ = b;
    nomBus_ = nomBus;
    actif_ = true;
    return true;
}

void ServeurDDE::arrete()
{
    if (!actif_) return;
    conversation::appelleLeBus(*bus_, QStringLiteral("ReleaseName"), {nomBus_});
    bus_->unregisterObject(Objet);
    bus_.reset();
    actif_ = false;
}

bool ServeurDDE::recoit(const QString& commande)
{
    const std::optional<uint> uid = utilisateurDe_(connection(), message().service());
    if (!uid || *uid != ::getuid()) {
        sendErrorReply(QDBusError::AccessDenied, QStringLiteral("commande refusée : l'appelant n'est pas de cet utilisateur"));
        return false;
    }
    return gestionnaire_ ? gestionnaire_(commande) : false;
}

#include "ServeurDDE.moc"
