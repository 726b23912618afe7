#pragma once
// This program's end of the conversations Mesurion opens with it: the object "/ServeurDDE",
// under the name "dde." + the program's service, interface dde.Conversation. Execute hands each
// command to a handler and answers its verdict; a caller that is not of our own Unix user gets
// an error and its command is dropped.
//
// The server never waits inside a call. The caller's user is asked of the bus daemon without
// waiting: the call is answered once the daemon's answer is in, and the answer is kept for that
// connection until it leaves the bus, so that its next calls are answered at once. A command
// longer than LongueurMaxCommande answers false without reaching the handler. However many
// calls come at once, from whoever, the program goes on answering on the bus.

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class ServeurDDE : public QObject, protected QDBusContext {
    Q_OBJECT
public:
    // True when the command is accepted.
    using Gestionnaire = std::function<bool(const QString& commande)>;
    // The answer about a connection's Unix user: nullopt when it cannot be told.
    using ReponseUtilisateur = std::function<void(std::optional<uint> utilisateur)>;
    // Asks which Unix user runs the connection expediteur; reponse may come at once or later.
    using UtilisateurDe = std::function<void(const QString& expediteur, ReponseUtilisateur reponse)>;

    // Longest command taken, in bytes as it travels (UTF-8): no command of Mesurion comes near.
    static constexpr qsizetype LongueurMaxCommande = 64 * 1024;
    // Calls held while their caller's user is asked, all callers together; more get an error.
    static constexpr int MaxAppelsEnAttente = 256;

    explicit ServeurDDE(Gestionnaire gestionnaire, QObject* parent = nullptr);
    ~ServeurDDE() override;

    // Registers the object, then takes the name nomBus (never queued for it, never handed
    // over). False, with the reason in French, when there is no bus or the name is taken.
    bool demarre(const QDBusConnection& bus, const QString& nomBus, QString* pourquoi = nullptr);
    void arrete();
    bool actif() const { return actif_; }

    // The bus daemon's answer by default (demandeAuBus).
    void setUtilisateurDe(UtilisateurDe u) { utilisateurDe_ = std::move(u); }
    // Asks the bus daemon, without waiting; the answer comes through the event loop.
    void demandeAuBus(const QString& expediteur, ReponseUtilisateur reponse);
    // Connections whose user is known.
    int connus() const { return int(utilisateurs_.size()); }

signals:
    // Part of the interface; this program publishes no item.
    void Advise(const QString& item, const QString& donnees);

private slots:
    void nomChange(const QString& nom, const QString& ancien, const QString& nouveau);

private:
    friend class AdaptateurConversation;
    // A command received, while the bus call is being answered (the adaptor's calls come with
    // the registered object's context).
    bool recoit(const QString& commande);
    // The verdict on a command from a caller whose user is known.
    bool verdict(const QString& commande, bool tropLongue);
    void utilisateurConnu(const QString& expediteur, std::optional<uint> utilisateur);

    // Both answers are made from the call at once: the call itself, with its argument, is not
    // kept.
    struct Appel {
        QDBusMessage reponse;
        QDBusMessage refus;
        QString commande;  // empty when too long
        bool tropLongue;
    };

    Gestionnaire gestionnaire_;
    UtilisateurDe utilisateurDe_;
    std::optional<QDBusConnection> bus_;
    QString nomBus_;
    bool actif_ = false;
    // Unix user per unique name, dropped when the name leaves the bus.
    QHash<QString, uint> utilisateurs_;
    // Calls waiting for their caller's user, per unique name.
    QHash<QString, std::vector<Appel>> enAttente_;
    int nbEnAttente_ = 0;
};
