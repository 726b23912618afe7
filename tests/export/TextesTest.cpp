#include "export/Textes.h"

#include <gtest/gtest.h>
#include <vector>

#include "graph/Graphker.h"
#include "instrument/Cfgspect.h"
#include "platform/Locale.h"
#include "tests/export/Donnees.h"

using namespace donnees;

namespace {

QStringList depuis(const std::vector<const char*>& l)
{
    QStringList out;
    for (const char* s : l) out << QString::fromUtf8(s);
    return out;
}

Tspectro instrument(int debut, int fin)
{
    Tspectro s;
    s.DebutLambda = debut;
    s.FinLambda = fin;
    s.NbreDecAbs = 3;
    return s;
}

ValeursConstante constante(const char* commentaire, const char* symbole, const char* valeur, bool avecConstante)
{
    ValeursConstante c;
    c.commentaire = QString::fromUtf8(commentaire);
    c.symbole = QString::fromUtf8(symbole);
    c.unite = QStringLiteral("mol/L");
    c.signification = QStringLiteral("concentration");
    c.valeur = QString::fromUtf8(valeur);
    c.avecConstante = avecConstante;
    return c;
}

}  // namespace

TEST(TexteSpectre, OneLinePerMeasuredWavelengthOfTheRangeAndTheParameterWhenASymbolIsTyped)
{
    platform::ScopedLocale virgule(localeFrancaise(','));
    struct Cas {
        const char* quoi;
        std::vector<std::pair<int, double>> mesures;
        ValeursConstante c;
        std::vector<const char*> attendu;
    };
    const char* const exe = "C:\\Lumetra\\Lumetra.exe";
    const Cas cas[] = {
        {"a 2 nm step leaves gaps; wavelengths outside the range are not sent",
         {{398, 0.1}, {400, 0.512}, {402, 0.515}, {404, -0.0123}, {406, 0.2}},
         constante("essai 1", "", "", false),
         {exe, "essai 1 spectre 14/12/2024 10:05:00", "lambda\tA", "nm\t", "400\t0,512", "402\t0,515",
          "404\t-0,012"}},
        {"an empty comment starts the second line with a space",
         {{400, 0.5}},
         constante("", "", "", false),
         {exe, " spectre 14/12/2024 10:05:00", "lambda\tA", "nm\t", "400\t0,500"}},
        {"no measured wavelength: the four header lines",
         {},
         constante("essai 1", "", "2", false),
         {exe, "essai 1 spectre 14/12/2024 10:05:00", "lambda\tA", "nm\t"}},
        {"no measured wavelength with a symbol: the header and the parameter",
         {},
         constante("essai 1", "C", "0,01", true),
         {exe, "essai 1 spectre 14/12/2024 10:05:00", "lambda\tA", "nm\t", "", "C", "mol/L", "0,01"}},
        {"a symbol typed with an empty value still gives the block, its value line empty",
         {{401, 1.25}},
         constante("essai 1", "C", "", false),
         {exe, "essai 1 spectre 14/12/2024 10:05:00", "lambda\tA", "nm\t", "401\t1,250", "", "C", "mol/L", ""}},
    };
    for (const Cas& c : cas) {
        Tgraphe g;
        remplitSpectre(g, c.mesures);
        EXPECT_EQ(TexteNouveauSpectre(g, instrument(400, 404), c.c, provenanceExemple()), depuis(c.attendu)) << c.quoi;
    }
}

TEST(TexteSpectre, AColumnHasItsNumberTheCommentAndTheAbsorbancesAlone)
{
    platform::ScopedLocale virgule(localeFrancaise(','));
    struct Cas {
        const char* quoi;
        std::vector<std::pair<int, double>> mesures;
        const char* commentaire;
        int numero;
        std::vector<const char*> attendu;
    };
    const Cas cas[] = {
        {"gaps and the wavelengths outside the range give no line", {{399, 0.3}, {400, 0.512}, {402, 0.519}, {405, 0.1}},
         "essai 1", 3, {"", "A3\t", "\t", "essai 1\t", "0,512", "0,519"}},
        {"no measured wavelength, no comment", {}, "", 2, {"", "A2\t", "\t", "\t"}},
    };
    for (const Cas& c : cas) {
        Tgraphe g;
        remplitSpectre(g, c.mesures);
        // The symbol never goes with a column.
        const ValeursConstante k = constante(c.commentaire, "C", "0,01", true);
        EXPECT_EQ(TexteNouvelleColonne(g, instrument(400, 404), k, c.numero), depuis(c.attendu)) << c.quoi;
    }
}

TEST(TexteCinetique, PointsWithAPointThenTheParameterThenTheMarkers)
{
    platform::ScopedLocale virgule(localeFrancaise(','));
    struct Cas {
        const char* quoi;
        std::vector<std::pair<double, double>> points;
        std::vector<Repere> reperes;
        ValeursConstante c;
        std::vector<const char*> attendu;
    };
    const char* const exe = "C:\\Lumetra\\Lumetra.exe";
    const Cas cas[] = {
        {"a symbol whose value was not a number, and no marker: nothing after the points",
         {{0, 0.123}, {30, 0.2}},
         {},
         constante("essai 1", "C", "", false),
         {exe, "Cinétique  14/12/2024 10:05:00", "essai 1", "t\tA", "s\t", "0\t0.123", "30\t0.2"}},
        {"4E-06, a negative absorbance, an empty comment and a marker without text",
         {{0, 0.000004}, {2, -0.012}},
         {{2, ""}},
         constante("", "", "", false),
         {exe, "Cinétique  14/12/2024 10:05:00", "", "t\tA", "s\t", "0\t4E-06", "2\t-0.012", "&1 REPERE", "2\t"}},
        {"parameter, then two markers in their order",
         {{0, 0.5}},
         {{10, "b"}, {5, "a"}},
         constante("x", "C", "0,01", true),
         {exe, "Cinétique  14/12/2024 10:05:00", "x", "t\tA", "s\t", "0\t0.5", "", "C", "mol/L", "0,01", "&2 REPERE",
          "10\tb", "5\ta"}},
    };
    for (const Cas& c : cas) {
        Tgraphe g;
        remplitCinetique(g, c.points, c.reperes);
        EXPECT_EQ(TexteCinetique(g, c.c, provenanceExemple()), depuis(c.attendu)) << c.quoi;
    }
}

TEST(TexteBeer, StandardsThenUnknownSamplesThenTheParameter)
{
    platform::ScopedLocale virgule(localeFrancaise(','));
    Tgraphe g;
    remplitBeer(g, {{0.01, 0.123}, {0.02, 0.245}});
    const double conc[] = {0.01534, 0.0005};
    const double abs[] = {0.19, 0.0075};
    const InconnusBeer inconnus{conc, abs, 2};

    ValeursConstante c;
    c.commentaire = QStringLiteral("étalons");
    c.symbole = QStringLiteral("λ");
    c.unite = QStringLiteral("nm");
    c.valeur = QStringLiteral("500");
    c.avecConstante = true;
    EXPECT_EQ(TexteBeer(g, c, provenanceExemple(), &inconnus),
              lignes({"C:\\Lumetra\\Lumetra.exe", "Loi de Beer-Lambert 14/12/2024 10:05:00", "étalons", "C\tA",
                      "mol/L\t", "0.01\t0.123", "0.02\t0.245", "0.01534\t0.19", "0.0005\t0.0075", "", "λ", "nm",
                      "500"}));

    c.avecConstante = false;
    EXPECT_EQ(TexteBeer(g, c, provenanceExemple(), nullptr),
              lignes({"C:\\Lumetra\\Lumetra.exe", "Loi de Beer-Lambert 14/12/2024 10:05:00", "étalons", "C\tA",
                      "mol/L\t", "0.01\t0.123", "0.02\t0.245"}));
}

TEST(TexteCollage, EveryLineEndsWithCrLfTheLastAndTheEmptyOnesIncluded)
{
    EXPECT_EQ(texteCollage({}), QString());
    EXPECT_EQ(texteCollage({QString(), QStringLiteral("A2\t"), QString()}), QStringLiteral("\r\nA2\t\r\n\r\n"));
}

TEST(TexteCollage, ALineBreakPastedIntoABoxStaysOnItsLine)
{
    // The dialog's boxes and the marker box take a pasted text whole, line breaks included; in
    // the text sent each break becomes one space, so every field keeps its own line.
    platform::ScopedLocale virgule(localeFrancaise(','));
    ValeursConstante c = constante("essai 1\r\nsuite", "C\n", "0,01", true);
    c.unite = QStringLiteral("mol\r/L");
    Tgraphe spectre;
    remplitSpectre(spectre, {{400, 0.512}});
    Tgraphe cinetique;
    remplitCinetique(cinetique, {{0, 0.123}}, {{4, "ajout\n\nbis"}});
    const char* const exe = "C:\\Lumetra\\Lumetra.exe";
    struct Cas {
        const char* quoi;
        QStringList lignes;
        std::vector<const char*> attendu;
    };
    const Cas cas[] = {
        {"spectrum: comment, symbol, unit",
         TexteNouveauSpectre(spectre, instrument(400, 400), c, provenanceExemple()),
         {exe, "essai 1 suite spectre 14/12/2024 10:05:00", "lambda\tA", "nm\t", "400\t0,512", "", "C ", "mol /L",
          "0,01", ""}},
        {"column: comment", TexteNouvelleColonne(spectre, instrument(400, 400), c, 2),
         {"", "A2\t", "\t", "essai 1 suite\t", "0,512", ""}},
        {"kinetics: comment, parameter, marker",
         TexteCinetique(cinetique, c, provenanceExemple()),
         {exe, "Cinétique  14/12/2024 10:05:00", "essai 1 suite", "t\tA", "s\t", "0\t0.123", "", "C ", "mol /L",
          "0,01", "&1 REPERE", "4\tajout  bis", ""}},
    };
    for (const Cas& k : cas)
        EXPECT_EQ(decoupe(texteCollage(k.lignes)), depuis(k.attendu)) << k.quoi;
}
