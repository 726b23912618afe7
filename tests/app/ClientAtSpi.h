#pragma once
// An accessibility client, as a screen reader or a test driver is one: it reaches the
// applications through the accessibility bus of the session (AT-SPI over D-Bus) on a connection
// of its own, and times every request. It may be used from any thread, one thread at a time.

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QString>
#include <optional>
#include <vector>

#include "tests/app/HorlogeEspion.h"

namespace attentes {

class ClientAtSpi {
public:
    struct Objet {
        QString service;
        QString chemin;
    };
    struct Appel {
        QString membre;
        std::int64_t envoiNs;
        std::int64_t reponseNs;
        bool ok;
        double ms() const { return (reponseNs - envoiNs) / 1e6; }
    };

    explicit ClientAtSpi(const QString& nomConnexion) : nom_(nomConnexion)
    {
        QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                        QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
        const QDBusMessage r = QDBusConnection::sessionBus().call(m, QDBus::Block, 10000);
        if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty()) return;
        bus_.emplace(QDBusConnection::connectToBus(r.arguments().at(0).toString(), nom_));
    }
    ~ClientAtSpi()
    {
        bus_.reset();
        QDBusConnection::disconnectFromBus(nom_);
    }
    ClientAtSpi(const ClientAtSpi&) = delete;
    ClientAtSpi& operator=(const ClientAtSpi&) = delete;

    bool connecte() const { return bus_ && bus_->isConnected(); }

    // The applications the registry knows.
    std::vector<Objet> applications() { return enfants({QStringLiteral("org.a11y.atspi.Registry"), racine()}); }
    std::vector<Objet> enfants(const Objet& o)
    {
        std::vector<Objet> out;
        const QDBusMessage r = appelle(o, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetChildren"), {});
        if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty()) return out;
        const QDBusArgument a = r.arguments().at(0).value<QDBusArgument>();
        a.beginArray();
        while (!a.atEnd()) {
            QString service;
            QDBusObjectPath chemin;
            a.beginStructure();
            a >> service >> chemin;
            a.endStructure();
            out.push_back({service, chemin.path()});
        }
        a.endArray();
        return out;
    }
    QString nom(const Objet& o) { return propriete(o, QStringLiteral("Name")).toString(); }
    QString role(const Objet& o)
    {
        const QDBusMessage r = appelle(o, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetRoleName"), {});
        return r.arguments().isEmpty() ? QString() : r.arguments().at(0).toString();
    }
    // The state bits (two words of AT-SPI's state set); empty when there was no answer.
    std::vector<quint32> etat(const Objet& o)
    {
        const QDBusMessage r = appelle(o, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetState"), {});
        std::vector<quint32> out;
        if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty()) return out;
        const QDBusArgument a = r.arguments().at(0).value<QDBusArgument>();
        a.beginArray();
        while (!a.atEnd()) {
            quint32 v = 0;
            a >> v;
            out.push_back(v);
        }
        a.endArray();
        return out;
    }
    static bool actif(const std::vector<quint32>& etat) { return !etat.empty() && (etat[0] & (1u << 8)) != 0; }  // ENABLED
    // Runs action i of o ("Press" for a button): the bridge's answer.
    bool agit(const Objet& o, int i)
    {
        const QDBusMessage r = appelle(o, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("DoAction"), {i});
        return r.type() == QDBusMessage::ReplyMessage && !r.arguments().isEmpty() && r.arguments().at(0).toBool();
    }
    // The first object under o (depth first) with that name and role.
    std::optional<Objet> cherche(const Objet& o, const QString& n, const QString& r, int profondeur = 12)
    {
        if (nom(o) == n && role(o) == r) return o;
        if (profondeur == 0) return std::nullopt;
        for (const Objet& e : enfants(o))
            if (auto t = cherche(e, n, r, profondeur - 1)) return t;
        return std::nullopt;
    }

    static QString racine() { return QStringLiteral("/org/a11y/atspi/accessible/root"); }
    const std::vector<Appel>& appels() const { return appels_; }

private:
    QVariant propriete(const Objet& o, const QString& p)
    {
        const QDBusMessage r = appelle(o, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                       {QStringLiteral("org.a11y.atspi.Accessible"), p});
        if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty()) return {};
        return r.arguments().at(0).value<QDBusVariant>().variant();
    }
    QDBusMessage appelle(const Objet& o, const QString& interface, const QString& membre, const QVariantList& args)
    {
        if (!connecte()) return {};
        QDBusMessage m = QDBusMessage::createMethodCall(o.service, o.chemin, interface, membre);
        m.setArguments(args);
        const std::int64_t envoi = maintenantNs();
        const QDBusMessage r = bus_->call(m, QDBus::Block, 30000);
        appels_.push_back({membre, envoi, maintenantNs(), r.type() == QDBusMessage::ReplyMessage});
        return r;
    }

    QString nom_;
    std::optional<QDBusConnection> bus_;
    std::vector<Appel> appels_;
};

}  // namespace attentes
