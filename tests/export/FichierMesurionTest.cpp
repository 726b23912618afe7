#include "export/FichierMesurion.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

#include "graph/Graphker.h"
#include "platform/Locale.h"
#include "platform/Prompts.h"
#include "tests/export/Donnees.h"

using namespace donnees;

namespace {

QStringList depuis(const std::vector<const char*>& l)
{
    QStringList out;
    for (const char* s : l) out << QString::fromUtf8(s);
    return out;
}

}  // namespace

TEST(FichierCinetique, TheWorkedExampleGivesItsThirtyLinesAndItsThirteenLines)
{
    platform::ScopedLocale virgule(localeFrancaise(','));
    Tgraphe g;
    remplitCinetiqueExemple(g);
    const QByteArray fichier = FichierCinetique(g, constanteExemple(), "Jenway 6300", provenanceExemple());
    const QStringList trente = lignes({"TALVORIN MESURION WINDOWS 1.0", "£2 NOM VAR", "t", "A", "£2 UNITE VAR", "s", "",
                                       "£2 SIGNIF VAR", "durée", "Absorbance", "£1 NOM CONST", "C", "£1 UNITE CONST",
                                       "mol/L", "£1 SIGNIF CONST", "concentration", "£1 ACQUISITION",
                                       "C:\\Lumetra\\Lumetra.exe", "£1 PAGE COMMENT", "essai 1", "&5 VALEUR VAR",
                                       "0 0,123", "2 0,245", "4 0,361", "6 0,472", "8 0,58", "&1 VALEUR CONST", "0,01",
                                       "&1 REPERE", "4\tajout"});
    ASSERT_EQ(trente.size(), 30);
    EXPECT_EQ(fichier, octetsAttendus(trente)) << "\n" << ::testing::PrintToString(decoupe(fichier));
    // Windows-1252: the pound sign is A3 and é is E9; no byte-order mark.
    EXPECT_EQ(fichier.left(3), QByteArray("TAL"));
    EXPECT_TRUE(fichier.contains("\r\n\xA3" "2 NOM VAR\r\n"));
    EXPECT_TRUE(fichier.contains("dur\xE9" "e\r\n"));

    const QByteArray tableau = TableauCinetique(g, constanteExemple(), "Jenway 6300");
    const QStringList treize = lignes({"Cinétique avec Jenway 6300", "t\tA", "s\t", "0\t0.123", "2\t0.245", "4\t0.361",
                                       "6\t0.472", "8\t0.58", "", "REPERE", "4\tajout", "&1 VALEUR CONST", "0,01"});
    ASSERT_EQ(treize.size(), 13);
    EXPECT_EQ(tableau, octetsAttendus(treize)) << "\n" << ::testing::PrintToString(decoupe(tableau));
}

TEST(FichierCinetique, SectionsAppearOnlyWithTheirDataAndNumbersFollowEachLayout)
{
    struct Cas {
        const char* quoi;
        char separateur;
        const char* modele;
        std::vector<std::pair<double, double>> points;
        std::vector<Repere> reperes;
        ValeursConstante c;
        std::vector<const char*> fichier;
        std::vector<const char*> tableau;
    };
    ValeursConstante symboleSansValeur;
    symboleSansValeur.symbole = QStringLiteral("C");
    symboleSansValeur.unite = QStringLiteral("mol/L");
    ValeursConstante pointDecimal = constanteExemple();
    pointDecimal.valeur = QStringLiteral("0.5");
    pointDecimal.commentaire = QStringLiteral("essai 2");

    const Cas cas[] = {
        {"no marker, no parameter (a symbol without value), empty comment: the model and the moment",
         ',', "Jenway 6300",
         {{0, 0.123}, {2, 0.12345}},
         {},
         symboleSansValeur,
         {"TALVORIN MESURION WINDOWS 1.0", "£2 NOM VAR", "t", "A", "£2 UNITE VAR", "s", "", "£2 SIGNIF VAR", "durée",
          "Absorbance", "£1 ACQUISITION", "C:\\Lumetra\\Lumetra.exe", "£1 PAGE COMMENT",
          "Suivi de cinétique par spectro Jenway 630014/12/2024 10:05:00", "&2 VALEUR VAR", "0 0,123", "2 0,1235"},
         {"Cinétique avec Jenway 6300", "t\tA", "s\t", "0\t0.123", "2\t0.12345"}},
        {"a point locale, 4E-06, a negative absorbance, a marker without text",
         '.', "Jenway 7305",
         {{0, 0.000004}, {1234, -0.01234}},
         {{1234, ""}},
         pointDecimal,
         {"TALVORIN MESURION WINDOWS 1.0", "£2 NOM VAR", "t", "A", "£2 UNITE VAR", "s", "", "£2 SIGNIF VAR", "durée",
          "Absorbance", "£1 NOM CONST", "C", "£1 UNITE CONST", "mol/L", "£1 SIGNIF CONST", "concentration",
          "£1 ACQUISITION", "C:\\Lumetra\\Lumetra.exe", "£1 PAGE COMMENT", "essai 2", "&2 VALEUR VAR", "0 4E-06",
          "1234 -0.01234", "&1 VALEUR CONST", "0.5", "&1 REPERE", "1234\t"},
         {"Cinétique avec Jenway 7305", "t\tA", "s\t", "0\t4E-06", "1234\t-0.01234", "", "REPERE", "1234\t",
          "&1 VALEUR CONST", "0.5"}},
        {"no point at all", ',', "Genova", {}, {}, symboleSansValeur,
         {"TALVORIN MESURION WINDOWS 1.0", "£2 NOM VAR", "t", "A", "£2 UNITE VAR", "s", "", "£2 SIGNIF VAR", "durée",
          "Absorbance", "£1 ACQUISITION", "C:\\Lumetra\\Lumetra.exe", "£1 PAGE COMMENT",
          "Suivi de cinétique par spectro Genova14/12/2024 10:05:00", "&0 VALEUR VAR"},
         {"Cinétique avec Genova", "t\tA", "s\t"}},
    };
    for (const Cas& c : cas) {
        platform::ScopedLocale locale(localeFrancaise(c.separateur));
        Tgraphe g;
        remplitCinetique(g, c.points, c.reperes);
        const QByteArray fichier = FichierCinetique(g, c.c, c.modele, provenanceExemple());
        EXPECT_EQ(fichier, octetsAttendus(depuis(c.fichier)))
            << c.quoi << "\n" << ::testing::PrintToString(decoupe(fichier));
        const QByteArray tableau = TableauCinetique(g, c.c, c.modele);
        EXPECT_EQ(tableau, octetsAttendus(depuis(c.tableau)))
            << c.quoi << "\n" << ::testing::PrintToString(decoupe(tableau));
    }
}

TEST(FichierCinetique, ALineBreakPastedIntoABoxKeepsEverySectionItsCount)
{
    // A pasted text keeps its line breaks in the boxes; in the file each becomes one space, so the
    // count of every section still matches its lines.
    platform::ScopedLocale virgule(localeFrancaise(','));
    Tgraphe g;
    remplitCinetique(g, {{0, 0.123}}, {{4, "ajout\r\nbis"}});
    ValeursConstante c = constanteExemple();
    c.commentaire = QStringLiteral("essai 1\nsuite");
    c.signification = QStringLiteral("concentration\r");
    c.valeur = QStringLiteral("0,01\r\n");
    EXPECT_EQ(decoupe(FichierCinetique(g, c, "Jenway 6300", provenanceExemple())),
              lignes({"TALVORIN MESURION WINDOWS 1.0", "£2 NOM VAR", "t", "A", "£2 UNITE VAR", "s", "",
                      "£2 SIGNIF VAR", "durée", "Absorbance", "£1 NOM CONST", "C", "£1 UNITE CONST", "mol/L",
                      "£1 SIGNIF CONST", "concentration ", "£1 ACQUISITION", "C:\\Lumetra\\Lumetra.exe",
                      "£1 PAGE COMMENT", "essai 1 suite", "&1 VALEUR VAR", "0 0,123", "&1 VALEUR CONST", "0,01 ",
                      "&1 REPERE", "4\tajout bis", ""}));
    EXPECT_EQ(decoupe(TableauCinetique(g, c, "Jenway 6300")),
              lignes({"Cinétique avec Jenway 6300", "t\tA", "s\t", "0\t0.123", "", "REPERE", "4\tajout bis",
                      "&1 VALEUR CONST", "0,01 ", ""}));
}

TEST(FichierBeer, TheAxesNameTheVariablesAndEveryNumberHasAPoint)
{
    platform::ScopedLocale virgule(localeFrancaise(','));
    Tgraphe g;
    remplitBeer(g, {{0.01, 0.123}, {0.025, 0.30625}});

    EXPECT_EQ(FichierBeer(g, provenanceExemple()),
              octetsAttendus(lignes({"TALVORIN MESURION WINDOWS 1.0", "£2 NOM VAR", "C", "A", "£2 UNITE VAR", "mol/L",
                                     "", "£2 SIGNIF VAR", "concentration", "absorbance", "£1 ACQUISITION",
                                     "C:\\Lumetra\\Lumetra.exe", "£1 PAGE COMMENT", "Cinétique14/12/2024 10:05:00",
                                     "&2 VALEUR VAR", "0.01 0.123", "0.025 0.30625"})));
    EXPECT_EQ(TableauBeer(g), octetsAttendus(lignes({"Cinétique", "C\tA", "mol/L\t", "concentration\tabsorbance",
                                                     "0.01\t0.123", "0.025\t0.30625"})));
}

TEST(FormatMZ3, TheExtensionDecidesWhateverItsCaseAndTheFolder)
{
    struct Cas {
        const char* nom;
        bool mz3;
    };
    const Cas cas[] = {
        {"essai.mZ3", true},        {"ESSAI.MZ3", true},        {"essai.mz3", true},
        {"/tmp/a.txt/essai.Mz3", true}, {"essai.txt", false},   {"essai.dat", false},
        {"essai", false},           {"essai.mz3.txt", false},   {"/tmp/d.mz3/essai", false},
        {"essai.mz", false},
    };
    for (const Cas& c : cas) EXPECT_EQ(FormatMZ3(QString::fromUtf8(c.nom)), c.mz3) << c.nom;
}

TEST(FormatDuNom, CsvAndJcampGoByTheirExtensionInAnyCase)
{
    const std::pair<const char*, FormatNom> cas[] = {
        {"a.csv", FormatNom::csv},     {"A.CSV", FormatNom::csv},     {"a.jdx", FormatNom::jcamp},
        {"a.JDX", FormatNom::jcamp},   {"a.Dx", FormatNom::jcamp},    {"a.mz3", FormatNom::mz3},
        {"a.csv.txt", FormatNom::autre}, {"/d.csv/a", FormatNom::autre}, {"a.jdxx", FormatNom::autre},
        {"a", FormatNom::autre},
    };
    for (const auto& [nom, format] : cas) EXPECT_EQ(FormatDuNom(QString::fromUtf8(nom)), format) << nom;
}

TEST(DemandeFichierDonnees, AsksWithTheTitleTheFiltersAndTheSuffixAndCompletesANameWithoutExtension)
{
    struct Cas {
        std::optional<QString> reponse;
        std::optional<QString> nom;
    };
    const Cas cas[] = {
        {std::nullopt, std::nullopt},
        {QStringLiteral("/tmp/essai"), QStringLiteral("/tmp/essai.MZ3")},
        {QStringLiteral("/tmp/essai."), QStringLiteral("/tmp/essai.MZ3")},
        {QStringLiteral("/tmp/v1.2/essai"), QStringLiteral("/tmp/v1.2/essai.MZ3")},
        {QStringLiteral("/tmp/essai.txt"), QStringLiteral("/tmp/essai.txt")},
        {QStringLiteral("/tmp/essai.mZ3"), QStringLiteral("/tmp/essai.mZ3")},
    };
    for (const Cas& c : cas) {
        platform::ScriptedPrompts prompts;
        prompts.answerFile(c.reponse);
        EXPECT_EQ(DemandeFichierDonnees(), c.nom) << c.reponse.value_or(QStringLiteral("(abandon)")).toStdString();
        ASSERT_EQ(prompts.asked.size(), 1u);
        const auto& a = prompts.asked.front();
        EXPECT_EQ(a.kind, platform::ScriptedPrompts::Kind::SaveFile);
        EXPECT_EQ(a.caption, QStringLiteral("Sauvegarde données"));
        EXPECT_EQ(a.filter, QStringLiteral("Mesurion (*.mz3);;Tableur ASCII (*.txt);;CSV (*.csv)"));
        EXPECT_EQ(a.suffix, QStringLiteral("MZ3"));
    }
}

TEST(DemandeFichierDonnees, TheProgramsOwnDialogAddsTheSuffixToANameTypedWithoutOne)
{
    QTemporaryDir dossier;
    // The program's own dialogs, as main() installs them.
    platform::QtPrompts::installeParDefaut();
    bool vu = false;
    QTimer reponse;
    reponse.setSingleShot(true);
    QObject::connect(&reponse, &QTimer::timeout, [&] {
        auto* dialogue = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialogue) return;
        vu = true;
        EXPECT_EQ(dialogue->windowTitle(), QStringLiteral("Sauvegarde données"));
        EXPECT_EQ(dialogue->nameFilters(),
                  (QStringList{QStringLiteral("Mesurion (*.mz3)"), QStringLiteral("Tableur ASCII (*.txt)"),
                               QStringLiteral("CSV (*.csv)")}));
        dialogue->setDirectory(dossier.path());
        auto* nom = dialogue->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(nom, nullptr);
        QTest::keyClicks(nom, QStringLiteral("essai"));
        QTest::keyClick(nom, Qt::Key_Return);
    });
    reponse.start(0);
    EXPECT_EQ(DemandeFichierDonnees(), QDir(dossier.path()).filePath(QStringLiteral("essai.MZ3")));
    EXPECT_TRUE(vu);
}
