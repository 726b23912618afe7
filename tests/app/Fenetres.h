#pragma once
// A fresh set of the program's windows for one test, over a given instrument object, with
// scripted message boxes and a configuration file of the test's own.

#include <QTemporaryDir>

#include "app/Fenetres.h"
#include "app/Specmain.h"
#include "instrument/Cfgspect.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"

// Reaches the main window's private state, as the link procedures do.
class TSpectreMainAcces {
public:
    static bool& dataOK(TSpectreMain& m) { return m.dataOK; }
    static Tcurseur curseur(const TSpectreMain& m) { return m.curseur; }
};

struct FenetresDeTest {
    platform::ScriptedPrompts prompts;
    QTemporaryDir dossier;

    explicit FenetresDeTest(const Tspectro& instrument = Tspectro())
    {
        platform::setConfigFile(dossier.filePath(QStringLiteral("lumetra.ini")));
        spectro = instrument;
        creeFenetres();
    }
    ~FenetresDeTest()
    {
        detruitFenetres();
        spectro = Tspectro();
        platform::setConfigFile(QString());
    }
    FenetresDeTest(const FenetresDeTest&) = delete;
    FenetresDeTest& operator=(const FenetresDeTest&) = delete;

    TSpectreMain& main() { return *SpectreMain; }
};
