// Start-up: the command line, the instrument object and its settings, the application title,
// the eight windows, the message loop, and the settings written back at the end.

#include <QApplication>
#include <QFile>
#include <cstdio>

#include "app/About.h"
#include "app/AppOptions.h"
#include "app/Fenetres.h"
#include "app/Specmain.h"
#include "instrument/Cfgspect.h"
#include "platform/Clock.h"
#include "platform/Paths.h"

namespace {
void ecrit(std::FILE* f, const QString& s) { std::fputs(s.toLocal8Bit().constData(), f); }
}  // namespace

int main(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    const AnalyseOptions lu = analyseOptions(args);
    if (!lu.erreur.isEmpty()) {
        ecrit(stderr, QStringLiteral("lumetra : ") + lu.erreur + QStringLiteral("\nVoir : lumetra --help\n"));
        return 2;
    }
    if (lu.options.aide) {
        ecrit(stdout, texteAide());
        return 0;
    }
    if (lu.options.version) {
        ecrit(stdout, texteVersion());
        return 0;
    }
    // Qt would abort with its own message about plugins; say what is wrong and what to do.
    if (!affichageDisponible([](const char* nom) { return qgetenv(nom); })) {
        ecrit(stderr, messageSansAffichage());
        return 1;
    }

    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("lumetra"));
    app.setApplicationVersion(QStringLiteral(LUMETRA_VERSION));
    app.setWindowIcon(iconeProgramme());
    if (auto* reel = dynamic_cast<platform::RealClock*>(&platform::Clock::current()))
        reel->setTimeScale(lu.options.echelleTemps);

    const QString ini = platform::chooseConfigFile(lu.options.config);
    const std::string nomIni = QFile::encodeName(ini).toStdString();
    spectro.lit(nomIni);

    app.setApplicationDisplayName(QStringLiteral("Spectrophotomètre Lumetra"));
    creeFenetres();
    SpectreMain->show();
    const int code = app.exec();
    detruitFenetres();
    spectro.ecrit(nomIni);
    return code;
}
