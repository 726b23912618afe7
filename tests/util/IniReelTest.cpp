#include "util/IniReel.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/Locale.h"
#include "util/Outils.h"

using platform::IniFile;
using platform::ScopedLocale;

TEST(IniReel, WritesFifteenDigitsWithTheLocaleSeparatorAndReadsThemBack)
{
    struct Cas {
        double valeur;
        const char* texte;  // "." stands for the locale separator
        double relu;
    };
    const Cas cas[] = {
        {PasDeMesure, "1E-26", PasDeMesure},
        {2, "2", 2},
        {0.05, "0.05", 0.05},
        {-0.000123, "-0.000123", -0.000123},
        {0.1 + 0.2, "0.3", 0.3},
        {1.0 / 3, "0.333333333333333", 0.333333333333333},
        {123456789012345678.0, "1.23456789012346E17", 1.23456789012346e17},
        {0, "0", 0},
    };
    for (char sep : {'.', ','}) {
        ScopedLocale loc(sep);
        QTemporaryDir dir;
        IniFile ini(dir.filePath(QStringLiteral("t.ini")));
        for (const auto& c : cas) {
            std::string attendu = c.texte;
            for (char& ch : attendu)
                if (ch == '.') ch = sep;
            WriteReel(ini, "R", "k", c.valeur);
            EXPECT_EQ(ini.ReadString("R", "k", ""), attendu) << c.valeur << " sep=" << sep;
            EXPECT_EQ(ReadReel(ini, "R", "k", -1), c.relu) << c.valeur << " sep=" << sep;
        }
    }
}

TEST(IniReel, ReadsTheLocaleSeparatorOnly)
{
    struct Cas {
        char locale;
        const char* texte;
        double valeur;
    };
    const Cas cas[] = {
        {'.', "0.25", 0.25}, {'.', "0,25", -1}, {',', "0,25", 0.25}, {',', "0.25", -1},
        {'.', "", -1},       {'.', "abc", -1},  {'.', "INF", -1},    {',', "-1E-5", -1e-5},
    };
    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("t.ini")));
    for (const auto& c : cas) {
        ScopedLocale loc(c.locale);
        ini.WriteString("R", "k", c.texte);
        EXPECT_EQ(ReadReel(ini, "R", "k", -1), c.valeur) << '"' << c.texte << "\" under " << c.locale;
    }
    EXPECT_EQ(ReadReel(ini, "R", "absent", 0.5), 0.5);
}
