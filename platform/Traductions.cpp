#include "Traductions.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace platform {

QString dossierTraductionsQt() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

bool installeTraductionsQt()
{
    static QTranslator* installe = nullptr;
    if (installe) return true;
    auto* t = new QTranslator(QCoreApplication::instance());
    if (!t->load(QStringLiteral("qtbase_fr"), dossierTraductionsQt())) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    installe = t;
    return true;
}

}  // namespace platform
