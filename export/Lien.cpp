#include "Lien.h"

#include <QSettings>

#include "export/LienDBus.h"

namespace {
LienMesurion* installe = nullptr;
}  // namespace

LienMesurion& LienMesurion::current()
{
    static LienDBus bus;
    return installe ? *installe : bus;
}

void LienMesurion::setCurrent(LienMesurion* lien) { installe = lien; }

QString CheminMesurion()
{
    const QString cle = QStringLiteral("Path");
#ifdef Q_OS_WIN
    QSettings organisation(QStringLiteral("HKEY_CURRENT_USER\\Software\\Mesurion"), QSettings::NativeFormat);
    QSettings application(QStringLiteral("HKEY_CURRENT_USER\\Software\\Mesurion\\Mesurion"), QSettings::NativeFormat);
    const QString parDefaut = QStringLiteral("mesurion.exe");
#else
    QSettings organisation(QSettings::UserScope, QStringLiteral("Mesurion"));
    QSettings application(QSettings::UserScope, QStringLiteral("Mesurion"), QStringLiteral("Mesurion"));
    const QString parDefaut = QStringLiteral("mesurion");
#endif
    // Without this the application would read the organisation's value, and both the
    // system-wide files.
    organisation.setFallbacksEnabled(false);
    application.setFallbacksEnabled(false);
    QString chemin = organisation.value(cle).toString();
    if (application.contains(cle)) chemin = application.value(cle).toString();
    return chemin.isEmpty() ? parDefaut : chemin;
}
