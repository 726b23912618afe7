// mesurion-substitut: plays Mesurion on the session bus, for a user without Mesurion and for the
// tests. It owns the name dde.MESURION, holds the semaphore "/Mesurion" while it runs, answers
// the orders and writes each one, with the clipboard's text at that moment, as one JSON line.

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "export/Conversation.h"
#include "platform/Minuterie.h"
#include "platform/Programmes.h"

namespace {

const char* const Aide = R"(Usage : mesurion-substitut [options]
Tient la place de Mesurion sur le bus de session : possède le nom dde.MESURION, tient le
sémaphore /Mesurion tant qu'il tourne, répond aux ordres (méthode Execute de l'objet
/ServeurDDE, interface dde.Conversation) et écrit chaque ordre reçu, avec le texte du
presse-papiers à ce moment, sur une ligne JSON :
  {"accepte":true,"commande":"CLIP|LOAD","numero":1,"pressePapiers":"..."}
("pressePapiers" vaut null quand aucun affichage ne permet de le lire).

  --output FICHIER     ajouter les lignes à FICHIER (défaut : la sortie standard)
  --refuse             refuser les ordres (Execute répond false)
  --delay MS           répondre MS millisecondes après chaque ordre
  --max-orders N       s'arrêter après N ordres
  --semaphore NOM      nom du sémaphore tenu (défaut /Mesurion)
  --help               cette aide

S'arrête proprement (sémaphore retiré) sur SIGTERM, SIGINT ou SIGHUP.
)";

[[noreturn]] void arrete(const QString& message, int code = 2)
{
    std::fprintf(stderr, "mesurion-substitut : %s\n", message.toLocal8Bit().constData());
    if (code == 2) std::fputs("(mesurion-substitut --help pour l'aide)\n", stderr);
    std::exit(code);
}

struct Reglages {
    QString sortie;
    bool refuse = false;
    int retardMs = 0;
    int maxOrdres = 0;  // 0: no limit
    QString semaphore = QStringLiteral("/Mesurion");
};

int entier(const QString& option, const QString& texte)
{
    bool ok = false;
    const int v = texte.toInt(&ok);
    if (!ok || v < 0) arrete(QStringLiteral("%1 attend un entier positif, pas « %2 »").arg(option, texte));
    return v;
}

Reglages litArguments(int argc, char** argv)
{
    Reglages r;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        auto valeur = [&]() {
            if (i + 1 >= argc) arrete(arg + QStringLiteral(" attend une valeur"));
            return QString::fromLocal8Bit(argv[++i]);
        };
        if (arg == QLatin1String("--help")) {
            std::fputs(Aide, stdout);
            std::exit(0);
        } else if (arg == QLatin1String("--output")) {
            r.sortie = valeur();
        } else if (arg == QLatin1String("--refuse")) {
            r.refuse = true;
        } else if (arg == QLatin1String("--delay")) {
            r.retardMs = entier(arg, valeur());
        } else if (arg == QLatin1String("--max-orders")) {
            r.maxOrdres = entier(arg, valeur());
        } else if (arg == QLatin1String("--semaphore")) {
            r.semaphore = valeur();
        } else {
            arrete(QStringLiteral("argument inattendu : ") + arg);
        }
    }
    return r;
}

// SIGTERM and the like end the event loop, so that what is held is given back on the way out.
int tubeSignaux[2] = {-1, -1};
void surSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(tubeSignaux[1], &c, 1);
}

// The object /ServeurDDE.
class Substitut : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "dde.Conversation")
public:
    Substitut(const Reglages& r, QFile& sortie, bool pressePapiersLisible)
        : reglages_(r), sortie_(sortie), lisible_(pressePapiersLisible)
    {
    }

public slots:
    Q_SCRIPTABLE bool Execute(const QString& commande)
    {
        const int numero = ++recus_;
        const bool accepte = !reglages_.refuse;
        if (reglages_.retardMs > 0) {
            setDelayedReply(true);
            const QDBusMessage reponse = message().createReply(accepte);
            const QDBusConnection bus = connection();
            auto* m = new platform::Minuterie(this);
            m->setInterval(reglages_.retardMs);
            m->OnTimer = [=, this] {
                m->setEnabled(false);
                bus.send(reponse);
                enregistre(numero, commande, accepte);
                m->deleteLater();
            };
            m->setEnabled(true);
            return false;
        }
        // The answer goes first; the order is carried out afterwards, as Mesurion queues it.
        QMetaObject::invokeMethod(
            this, [=, this] { enregistre(numero, commande, accepte); }, Qt::QueuedConnection);
        return accepte;
    }

signals:
    Q_SCRIPTABLE void Advise(const QString& item, const QString& data);

private:
    void enregistre(int numero, const QString& commande, bool accepte)
    {
        QJsonObject ligne{{QStringLiteral("numero"), numero},
                          {QStringLiteral("commande"), commande},
                          {QStringLiteral("accepte"), accepte}};
        ligne.insert(QStringLiteral("pressePapiers"),
                     lisible_ ? QJsonValue(QGuiApplication::clipboard()->text()) : QJsonValue(QJsonValue::Null));
        sortie_.write(QJsonDocument(ligne).toJson(QJsonDocument::Compact) + '\n');
        sortie_.flush();
        if (reglages_.maxOrdres > 0 && ++ecrits_ >= reglages_.maxOrdres) QCoreApplication::quit();
    }

    Reglages reglages_;
    QFile& sortie_;
    bool lisible_;
    int recus_ = 0;
    int ecrits_ = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    const Reglages reglages = litArguments(argc, argv);

    // The clipboard of other programs is readable only on a real display; on a desktop with
    // both, the X one is shared by every program.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        if (!qEnvironmentVariableIsEmpty("DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "xcb");
        else if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    const QString plateforme = QGuiApplication::platformName();
    const bool lisible = plateforme != QLatin1String("offscreen") && plateforme != QLatin1String("minimal");
    if (!lisible) std::fputs("mesurion-substitut : pas d'affichage, le presse-papiers ne sera pas lu\n", stderr);

    QFile sortie;
    const bool ouvert = reglages.sortie.isEmpty()
                            ? sortie.open(stdout, QIODevice::WriteOnly)
                            : (sortie.setFileName(reglages.sortie), sortie.open(QIODevice::WriteOnly | QIODevice::Append));
    if (!ouvert) arrete(QStringLiteral("impossible d'écrire dans ") + reglages.sortie, 1);

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) arrete(QStringLiteral("pas de bus de session : ") + bus.lastError().message(), 1);
    Substitut substitut(reglages, sortie, lisible);
    const QString nom = conversation::nomBus(QStringLiteral("MESURION"));
    if (!bus.registerObject(QStringLiteral("/ServeurDDE"), &substitut, QDBusConnection::ExportScriptableContents))
        arrete(QStringLiteral("impossible de servir l'objet /ServeurDDE"), 1);
    // The name first: a second copy must not take the first one's semaphore away.
    if (bus.interface()->registerService(nom, QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::DontAllowReplacement)
            .value() != QDBusConnectionInterface::ServiceRegistered)
        arrete(QStringLiteral("le nom %1 est déjà pris : un autre Mesurion tourne").arg(nom), 1);
    const platform::SemaphoreTenue semaphore(reglages.semaphore);
    if (!semaphore.tenue())
        arrete(QStringLiteral("impossible de tenir le sémaphore %1 : %2").arg(reglages.semaphore, semaphore.erreur()), 1);

    if (::pipe2(tubeSignaux, O_CLOEXEC) != 0) arrete(QStringLiteral("pipe2 impossible"), 1);
    QSocketNotifier signaux(tubeSignaux[0], QSocketNotifier::Read);
    QObject::connect(&signaux, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    for (int s : {SIGTERM, SIGINT, SIGHUP}) std::signal(s, surSignal);

    std::fprintf(stderr, "mesurion-substitut : prêt (%s, objet /ServeurDDE, sémaphore %s)\n", nom.toUtf8().constData(),
                 reglages.semaphore.toLocal8Bit().constData());
    return app.exec();
}

#include "mesurion-substitut.moc"
