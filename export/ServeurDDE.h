#pragma once
// This program's end of the conversations Mesurion opens with it: the object "/ServeurDDE",
// under the name "dde." + the program's service, interface dde.Conversation. Execute hands each
// command to a handler and answers its verdict; a caller that is not of our own Unix user gets
// an error and its command is dropped.

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class ServeurDDE : public QObject, protected QDBusContext {
    Q_OBJECT
public:
    // True when the command is accepted.
    using Gestionnaire = std::function<bool(const QString& commande)>;
    // The Unix user of a connection on the bus; nullopt when it cannot be told.
    using UtilisateurDe = std::function<std::optional<uint>(const QDBusConnection& bus, const QString& expediteur)>;

    explicit ServeurDDE(Gestionnaire gestionnaire, QObject* parent = nullptr);
    ~ServeurDDE() override;

    // Registers the object, then takes the name nomBus (never queued for it, never handed
    // over). False, with the reason in French, when there is no bus or the name is taken.
    bool demarre(const QDBusConnection& bus, const QString& nomBus, QString* pourquoi = nullptr);
    void arrete();
    bool actif() const { return actif_; }

    // The bus daemon's answer by default.
    void setUtilisateurDe(UtilisateurDe u) { utilisateurDe_ = std::move(u); }

signals:
    // Part of the interface; this program publishes no item.
    void Advise(const QString& item, const QString& donnees);

private:
    friend class AdaptateurConversation;
    // A command received, while the bus call is being answered (the adaptor's calls come with
    // the registered object's context).
    bool recoit(const QString& commande);

    Gestionnaire gestionnaire_;
    UtilisateurDe utilisateurDe_;
    std::optional<QDBusConnection> bus_;
    QString nomBus_;
    bool actif_ = false;
};
