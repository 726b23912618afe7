#include "Application.h"

#include <QApplication>

#include "app/About.h"
#include "platform/Ecriture.h"
#include "platform/Prompts.h"
#include "platform/Traductions.h"

QString titreApplication() { return QStringLiteral("Spectrophotomètre Lumetra"); }

QString entreeBureau() { return QStringLiteral("example.lumetra.Lumetra"); }

bool initialiseApplication()
{
    QApplication::setApplicationName(QStringLiteral("lumetra"));
    QApplication::setApplicationVersion(QStringLiteral(LUMETRA_VERSION));
    QApplication::setWindowIcon(iconeProgramme());
    QGuiApplication::setDesktopFileName(entreeBureau());
    // Not Qt's application display name: Qt would add it to the title of every window, where
    // only the window's own caption belongs.
    platform::Prompts::setApplicationTitle(titreApplication());
    // The system's reasons that Qt passes on (serial port, files) in French, as the program's own.
    platform::messagesSystemeEnFrancais();
    return platform::installeTraductionsQt();
}
