#include "platform/Hint.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ConfigFile, PlaceFollowsOverrideThenExecutableFolderThenUserFolder)
{
    struct Case {
        const char* executable;
        const char* overrideFile;
        bool folderWritable;
        const char* expected;
        const char* shared;  // read while the expected file does not exist
    };
    const Case cases[] = {
        {"/opt/lumetra/lumetra", "", true, "/opt/lumetra/lumetra.ini", ""},
        {"/opt/lumetra/Lumetra.EXE", "", true, "/opt/lumetra/Lumetra.ini", ""},
        {"/opt/lumetra/lumetra", "", false, "/home/op/.config/lumetra.ini", "/opt/lumetra/lumetra.ini"},
        {"/opt/lumetra/lumetra", "/tmp/essai.ini", false, "/tmp/essai.ini", ""},
        {"/opt/lumetra/lumetra", "/tmp/essai.ini", true, "/tmp/essai.ini", ""},
    };
    for (const Case& c : cases) {
        QString askedFolder;
        const platform::ConfigLocation got = platform::locateConfigFile(
            QString::fromLatin1(c.executable), QStringLiteral("/home/op/.config"),
            QString::fromLatin1(c.overrideFile), [&](const QString& dir) {
                askedFolder = dir;
                return c.folderWritable;
            });
        EXPECT_EQ(got.file, QString::fromLatin1(c.expected)) << c.executable << " " << c.overrideFile;
        EXPECT_EQ(got.shared, QString::fromLatin1(c.shared)) << c.executable << " " << c.overrideFile;
        if (!*c.overrideFile) {
            EXPECT_EQ(askedFolder, QStringLiteral("/opt/lumetra"));
        }
    }
}

namespace {

QByteArray contenu(const QString& chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(ConfigFile, AReadOnlyFolderBesideTheExecutableIsReadUntilTheUsersOwnFileExists)
{
    QTemporaryDir installation, utilisateur;
    const QString partage = installation.filePath(QStringLiteral("lumetra.ini"));
    {
        QFile f(partage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[IC6300]\r\nDebut=400\r\nFin=440\r\n[Lumetra]\r\nPageMiseAJour=https://labo.example/maj\r\n");
    }
    const QByteArray original = contenu(partage);
    QFile::setPermissions(installation.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                   QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
    const QString executable = installation.filePath(QStringLiteral("lumetra"));

    // A folder marked read-only counts as such for any account, an administrator's too.
    EXPECT_FALSE(platform::folderWritable(installation.path()));
    EXPECT_TRUE(platform::folderWritable(utilisateur.path()));
    const platform::ConfigLocation lieu =
        platform::locateConfigFile(executable, utilisateur.path(), QString(), platform::folderWritable);
    ASSERT_EQ(lieu.file, utilisateur.filePath(QStringLiteral("lumetra.ini")));
    ASSERT_EQ(lieu.shared, partage);
    platform::setConfigLocation(lieu);

    // First run of this user: the lab's file is read.
    const platform::IniFile debut(platform::configFile());
    EXPECT_EQ(debut.ReadInteger("IC6300", "Fin", 0), 440);
    EXPECT_EQ(debut.ReadString("Lumetra", "PageMiseAJour", ""), "https://labo.example/maj");

    // The end of the run writes the user's own file, which starts from the lab's.
    platform::IniFile fin(platform::configFile());
    fin.WriteInteger("IC6300", "Fin", 500);
    fin.WriteInteger("Cinetique", "Lambda", 550);
    ASSERT_TRUE(fin.UpdateFile());
    EXPECT_EQ(contenu(partage), original);
    const platform::IniFile propre(lieu.file);
    EXPECT_EQ(propre.ReadInteger("IC6300", "Debut", 0), 400);
    EXPECT_EQ(propre.ReadInteger("IC6300", "Fin", 0), 500);
    EXPECT_EQ(propre.ReadString("Lumetra", "PageMiseAJour", ""), "https://labo.example/maj");
    EXPECT_EQ(propre.ReadInteger("Cinetique", "Lambda", 0), 550);

    // From then on the user's file is the one read, whatever the lab's says.
    const platform::IniFile suivant(platform::configFile());
    EXPECT_EQ(suivant.ReadInteger("IC6300", "Fin", 0), 500);
    // Another file of the same folder is never read in the configuration's place.
    EXPECT_EQ(platform::configSource(utilisateur.filePath(QStringLiteral("autre.ini"))),
              utilisateur.filePath(QStringLiteral("autre.ini")));

    platform::setConfigFile(QString());
    QFile::setPermissions(installation.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(ConfigFile, ChosenFileIsTheOneEveryReaderGets)
{
    const QString relative = QStringLiteral("essai-lumetra.ini");
    const QString chosen = platform::chooseConfigFile(relative);
    EXPECT_EQ(chosen, QDir::current().absoluteFilePath(relative));
    EXPECT_EQ(platform::configFile(), chosen);
    platform::setConfigFile(QString());
}

TEST(Hint, ShortPartBeforeTheBarLongPartAfter)
{
    struct Case {
        const char* hint;
        const char* shortPart;
        const char* longPart;
    };
    const Case cases[] = {
        {"Quitter|Quitter l'application", "Quitter", "Quitter l'application"},
        {"Faire le blanc", "Faire le blanc", "Faire le blanc"},
        {"|Remise à zéro de l'acquisition", "", "Remise à zéro de l'acquisition"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const QString h = QString::fromUtf8(c.hint);
        EXPECT_EQ(platform::shortHint(h), QString::fromUtf8(c.shortPart)) << c.hint;
        EXPECT_EQ(platform::longHint(h), QString::fromUtf8(c.longPart)) << c.hint;
    }
}
