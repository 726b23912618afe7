#include "platform/Hint.h"
#include "platform/Paths.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(ConfigFile, PlaceFollowsOverrideThenExecutableFolderThenUserFolder)
{
    struct Case {
        const char* executable;
        const char* overrideFile;
        bool folderWritable;
        const char* expected;
    };
    const Case cases[] = {
        {"/opt/lumetra/lumetra", "", true, "/opt/lumetra/lumetra.ini"},
        {"/opt/lumetra/Lumetra.EXE", "", true, "/opt/lumetra/Lumetra.ini"},
        {"/opt/lumetra/lumetra", "", false, "/home/op/.config/lumetra.ini"},
        {"/opt/lumetra/lumetra", "/tmp/essai.ini", false, "/tmp/essai.ini"},
        {"/opt/lumetra/lumetra", "/tmp/essai.ini", true, "/tmp/essai.ini"},
    };
    for (const Case& c : cases) {
        QString askedFolder;
        const QString got = platform::locateConfigFile(
            QString::fromLatin1(c.executable), QStringLiteral("/home/op/.config"),
            QString::fromLatin1(c.overrideFile), [&](const QString& dir) {
                askedFolder = dir;
                return c.folderWritable;
            });
        EXPECT_EQ(got, QString::fromLatin1(c.expected)) << c.executable << " " << c.overrideFile;
        if (!*c.overrideFile) {
            EXPECT_EQ(askedFolder, QStringLiteral("/opt/lumetra"));
        }
    }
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
