#include "ServeurDDE.h"

#include <QDBusAbstractAdaptor>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <unistd.h>

#include "export/Conversation.h"

namespace {
const QString Objet = QStringLiteral("/ServeurDDE");
const QString Bus = QStringLiteral("org.freedesktop.DBus");
const QString CheminBus = QStringLiteral("/org/freedesktop/DBus");

// Answers of RequestName.
constexpr uint ProprietairePrincipal = 1;
// Flag of RequestName: fail at once rather than wait in the queue for the name.
constexpr uint SansFileAttente = 4;
// The bus daemon's answer about a caller, at most; its caller may have given up before.
constexpr int DelaiUtilisateurMs = 25000;
// Known connections kept at most: past that, every caller is asked about again.
constexpr int MaxConnus = 4096;

const QString Refus = QStringLiteral("commande refusée : l'appelant n'est pas de cet utilisateur");

// A UTF-8 character is at most three bytes per UTF-16 unit: most texts are told apart by their
// length alone.
bool tropLongue(const QString& commande)
{
    if (commande.size() > ServeurDDE::LongueurMaxCommande) return true;
    if (commande.size() * 3 <= ServeurDDE::LongueurMaxCommande) return false;
    return commande.toUtf8().size() > ServeurDDE::LongueurMaxCommande;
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
    : QObject(parent), gestionnaire_(std::move(gestionnaire)),
      utilisateurDe_([this](const QString& expediteur, ReponseUtilisateur reponse) {
          demandeAuBus(expediteur, std::move(reponse));
      })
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
    conversation::recoitSansLimite(b);
    if (!b.registerObject(Objet, this, QDBusConnection::ExportAdaptors))
        return refuse(QStringLiteral("l'objet %1 est déjà servi sur cette connexion").arg(Objet));
    const QDBusMessage r = conversation::appelleLeBus(b, QStringLiteral("RequestName"), {nomBus, SansFileAttente});
    if (r.type() != QDBusMessage::ReplyMessage || r.arguments().value(0).toUInt() != ProprietairePrincipal) {
        b.unregisterObject(Objet);
        return refuse(r.type() == QDBusMessage::ReplyMessage
                          ? QStringLiteral("le nom %1 est déjà pris sur le bus de session").arg(nomBus)
                          : QStringLiteral("le nom %1 est refusé par le bus : %2").arg(nomBus, r.errorMessage()));
    }
    // The connections that leave: their users are forgotten with them.
    b.connect(Bus, CheminBus, Bus, QStringLiteral("NameOwnerChanged"), this, SLOT(nomChange(QString, QString, QString)));
    bus_ = b;
    nomBus_ = nomBus;
    actif_ = true;
    return true;
}

void ServeurDDE::arrete()
{
    if (!actif_) return;
    bus_->disconnect(Bus, CheminBus, Bus, QStringLiteral("NameOwnerChanged"), this,
                     SLOT(nomChange(QString, QString, QString)));
    conversation::appelleLeBus(*bus_, QStringLiteral("ReleaseName"), {nomBus_});
    bus_->unregisterObject(Objet);
    // Calls still waiting for their caller's user get no answer: their callers see the bus's
    // own time-out.
    enAttente_.clear();
    nbEnAttente_ = 0;
    utilisateurs_.clear();
    bus_.reset();
    actif_ = false;
}

void ServeurDDE::demandeAuBus(const QString& expediteur, ReponseUtilisateur reponse)
{
    if (!bus_) {
        reponse(std::nullopt);
        return;
    }
    QDBusMessage m = QDBusMessage::createMethodCall(Bus, CheminBus, Bus, QStringLiteral("GetConnectionUnixUser"));
    m << expediteur;
    // Nothing waits for the answer: it may come behind a burst still being read.
    auto* veille = new QDBusPendingCallWatcher(bus_->asyncCall(m, DelaiUtilisateurMs), this);
    connect(veille, &QDBusPendingCallWatcher::finished, this, [veille, reponse = std::move(reponse)] {
        veille->deleteLater();
        const QDBusPendingReply<uint> r = *veille;
        reponse(r.isValid() ? std::optional<uint>(r.value()) : std::nullopt);
    });
}

bool ServeurDDE::recoit(const QString& commande)
{
    const QString expediteur = message().service();
    const bool longue = tropLongue(commande);
    if (const auto connu = utilisateurs_.constFind(expediteur); connu != utilisateurs_.constEnd()) {
        if (*connu != ::getuid()) {
            sendErrorReply(QDBusError::AccessDenied, Refus);
            return false;
        }
        return verdict(commande, longue);
    }
    if (nbEnAttente_ >= MaxAppelsEnAttente) {
        sendErrorReply(QDBusError::LimitsExceeded, QStringLiteral("trop d'appels en attente : réessayer plus tard"));
        return false;
    }
    // Answered once the caller's user is known; only a command short enough is kept.
    setDelayedReply(true);
    std::vector<Appel>& file = enAttente_[expediteur];
    const bool premier = file.empty();
    file.push_back({message().createReply(), message().createErrorReply(QDBusError::AccessDenied, Refus),
                    longue ? QString() : commande, longue});
    ++nbEnAttente_;
    if (premier)
        utilisateurDe_(expediteur, [this, expediteur](std::optional<uint> u) { utilisateurConnu(expediteur, u); });
    return false;
}

bool ServeurDDE::verdict(const QString& commande, bool longue)
{
    if (longue) return false;
    return gestionnaire_ ? gestionnaire_(commande) : false;
}

void ServeurDDE::utilisateurConnu(const QString& expediteur, std::optional<uint> utilisateur)
{
    std::vector<Appel> appels = enAttente_.take(expediteur);
    nbEnAttente_ -= int(appels.size());
    if (!bus_) return;
    // A name that has already left cannot be asked about: nothing is kept for it.
    if (utilisateur) {
        if (utilisateurs_.size() >= MaxConnus) utilisateurs_.clear();
        utilisateurs_.insert(expediteur, *utilisateur);
    }
    const bool admis = utilisateur && *utilisateur == ::getuid();
    for (Appel& a : appels) {
        QDBusMessage r = admis ? a.reponse << verdict(a.commande, a.tropLongue) : a.refus;
        // The handler may have stopped the server.
        if (!bus_) return;
        bus_->send(r);
    }
}

void ServeurDDE::nomChange(const QString& nom, const QString&, const QString& nouveau)
{
    if (nouveau.isEmpty() && nom.startsWith(QLatin1Char(':'))) utilisateurs_.remove(nom);
}

#include "ServeurDDE.moc"
