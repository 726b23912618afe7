// A burst of Execute calls on the session bus, for the tests of the program's server: another
// program on the same bus. It says its unique name on its first line, waits for a line on its
// standard input, then sends --count calls of a command of --size bytes to --dest all at once,
// waits for every answer (each has --timeout ms), writes what came back on one line and ends:
//   vrai=0 faux=120 refus=0 autres=0 muets=0
// (muets: calls left unanswered; autres: any other error).

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QSocketNotifier>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    options.addOptions({{QStringLiteral("dest"), QStringLiteral("nom"), QStringLiteral("nom")},
                        {QStringLiteral("count"), QStringLiteral("appels"), QStringLiteral("n"), QStringLiteral("120")},
                        {QStringLiteral("size"), QStringLiteral("octets"), QStringLiteral("n"), QStringLiteral("1048576")},
                        {QStringLiteral("timeout"), QStringLiteral("ms"), QStringLiteral("ms"), QStringLiteral("20000")}});
    options.process(app);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::fprintf(stderr, "rafale-bus : pas de bus de session\n");
        return 1;
    }
    const int appels = options.value(QStringLiteral("count")).toInt();
    const int delai = options.value(QStringLiteral("timeout")).toInt();
    // One line, no line break: a command the server reads as one word it does not know.
    const QString commande(options.value(QStringLiteral("size")).toInt(), QLatin1Char('x'));
    std::printf("%s\n", qPrintable(bus.baseService()));
    std::fflush(stdout);

    int vrai = 0, faux = 0, refus = 0, autres = 0, muets = 0, restants = appels;
    auto fin = [&] {
        std::printf("vrai=%d faux=%d refus=%d autres=%d muets=%d\n", vrai, faux, refus, autres, muets);
        std::fflush(stdout);
        app.quit();
    };
    auto envoie = [&] {
        for (int i = 0; i < appels; ++i) {
            QDBusMessage m = QDBusMessage::createMethodCall(options.value(QStringLiteral("dest")), QStringLiteral("/ServeurDDE"),
                                                            QStringLiteral("dde.Conversation"), QStringLiteral("Execute"));
            m << commande;
            auto* veille = new QDBusPendingCallWatcher(bus.asyncCall(m, delai), &app);
            QObject::connect(veille, &QDBusPendingCallWatcher::finished, &app, [&, veille] {
                veille->deleteLater();
                const QDBusPendingReply<bool> r = *veille;
                if (r.isValid())
                    ++(r.value() ? vrai : faux);
                else if (r.error().type() == QDBusError::AccessDenied)
                    ++refus;
                else if (r.error().type() == QDBusError::NoReply || r.error().type() == QDBusError::Timeout)
                    ++muets;
                else
                    ++autres;
                if (--restants == 0) fin();
            });
        }
        if (appels <= 0) fin();
    };
    QSocketNotifier entree(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&entree, &QSocketNotifier::activated, &app, [&] {
        entree.setEnabled(false);
        char c[64];
        if (::read(STDIN_FILENO, c, sizeof c) <= 0) {
            app.exit(1);
            return;
        }
        envoie();
    });
    return app.exec();
}
