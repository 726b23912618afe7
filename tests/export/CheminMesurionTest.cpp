// Where Mesurion is: the user's two settings files, the second one winning, and nothing else.

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "export/Lien.h"
#include "export/Spectdde.h"

namespace {

void ecrit(const QString& fichier, const char* contenu)
{
    QDir().mkpath(QFileInfo(fichier).path());
    QFile f(fichier);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(contenu);
}

}  // namespace

TEST(CheminMesurion, ApplicationFileReplacesOrganisationFileOtherwiseTheDefault)
{
    struct Cas {
        const char* nom;
        const char* organisation;  // ~/.config/Mesurion.conf, nullptr: no file
        const char* application;   // ~/.config/Mesurion/Mesurion.conf
        const char* systeme;       // the system-wide file of the organisation
        const char* attendu;
    };
    const Cas cas[] = {
        {"nothing set", nullptr, nullptr, nullptr, "mesurion"},
        {"organisation", "[General]\nPath=/opt/mesurion/bin/mesurion\n", nullptr, nullptr, "/opt/mesurion/bin/mesurion"},
        {"application", nullptr, "[General]\nPath=/usr/local/bin/mesurion\n", nullptr, "/usr/local/bin/mesurion"},
        {"both", "[General]\nPath=/opt/ancien/mesurion\n", "[General]\nPath=/opt/nouveau/mesurion\n", nullptr,
         "/opt/nouveau/mesurion"},
        {"application empty", "[General]\nPath=/opt/ancien/mesurion\n", "[General]\nPath=\n", nullptr, "mesurion"},
        {"other keys only", "[General]\nVersion=3\n", "[Fenetre]\nPath=/ailleurs\n", nullptr, "mesurion"},
        {"system-wide only", nullptr, nullptr, "[General]\nPath=/usr/bin/mesurion-systeme\n", "mesurion"},
        {"path with spaces", nullptr, "[General]\nPath=/home/op/Mes programmes/mesurion\n", nullptr,
         "/home/op/Mes programmes/mesurion"},
    };
    for (const Cas& c : cas) {
        // A folder per case: settings files are cached by their name.
        QTemporaryDir dossier;
        const QString utilisateur = dossier.filePath(QStringLiteral("config"));
        const QString systeme = dossier.filePath(QStringLiteral("xdg"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, utilisateur);
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, systeme);
        if (c.organisation) ecrit(utilisateur + QStringLiteral("/Mesurion.conf"), c.organisation);
        if (c.application) ecrit(utilisateur + QStringLiteral("/Mesurion/Mesurion.conf"), c.application);
        if (c.systeme) ecrit(systeme + QStringLiteral("/Mesurion.conf"), c.systeme);

        EXPECT_EQ(CheminMesurion().toStdString(), c.attendu) << c.nom;
        // The link form reads it when it is created.
        TFormDDE form;
        EXPECT_EQ(form.ServiceApplication.toStdString(), c.attendu) << c.nom;
    }
}
