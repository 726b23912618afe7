#pragma once
// Small runs to export: the kinetics run, the Beer-Lambert standards and the spectrum of the
// examples every layout is checked against (a comma locale, 14 December 2024 at 10:05:00, Lumetra
// at C:\Lumetra), and the comparison of texts and bytes line by line.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "export/Textes.h"
#include "graph/Graphker.h"
#include "platform/Locale.h"
#include "tests/support/ChainesLisibles.h"
#include "util/Outils.h"

namespace donnees {

inline platform::LocaleSettings localeFrancaise(char separateur = ',')
{
    platform::LocaleSettings l;
    l.decimalSeparator = separateur;
    l.timeSeparator = ':';
    l.shortDateFormat = "dd/MM/yyyy";
    l.longTimeFormat = "HH:mm:ss";
    return l;
}

inline Provenance provenanceExemple()
{
    return {QStringLiteral("C:\\Lumetra\\Lumetra.exe"), QDateTime(QDate(2024, 12, 14), QTime(10, 5, 0))};
}

// The parameter C = 0,01 mol/L (concentration) and the comment "essai 1", as confirmed.
inline ValeursConstante constanteExemple()
{
    ValeursConstante c;
    c.avecConstante = true;
    c.symbole = QStringLiteral("C");
    c.unite = QStringLiteral("mol/L");
    c.signification = QStringLiteral("concentration");
    c.valeur = QStringLiteral("0,01");
    c.commentaire = QStringLiteral("essai 1");
    return c;
}

struct Repere {
    double valeur;
    const char* texte;
};

// The graph's table: these (X, Y) points, and their count.
inline void remplitPoints(Tgraphe& g, const std::vector<std::pair<double, double>>& points)
{
    g.NbrePoints = static_cast<int>(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        g.valeurX[i] = points[i].first;
        g.valeurY[i] = points[i].second;
    }
}

// A kinetics graph: times in X ("t", s), absorbances in Y ("A", no unit), the markers.
inline void remplitCinetique(Tgraphe& g, const std::vector<std::pair<double, double>>& points,
                             const std::vector<Repere>& reperes)
{
    g.mondeX->nom = "t";
    g.mondeX->unite = "s";
    g.mondeY->nom = "A";
    g.mondeY->unite = "";
    remplitPoints(g, points);
    g.ListeRepere.clear();
    for (const Repere& r : reperes) {
        auto m = std::make_unique<Trepere>();
        m->Valeur = r.valeur;
        m->Text = r.texte;
        g.ListeRepere.push_back(std::move(m));
    }
}

inline void remplitCinetiqueExemple(Tgraphe& g)
{
    remplitCinetique(g, {{0, 0.123}, {2, 0.245}, {4, 0.361}, {6, 0.472}, {8, 0.58}}, {{4, "ajout"}});
}

// A Beer-Lambert graph: the standards' concentrations in X ("C", mol/L, "concentration"), their
// absorbances in Y ("A", no unit, "absorbance").
inline void remplitBeer(Tgraphe& g, const std::vector<std::pair<double, double>>& etalons)
{
    g.mondeX->nom = "C";
    g.mondeX->unite = "mol/L";
    g.mondeX->signif = "concentration";
    g.mondeY->nom = "A";
    g.mondeY->unite = "";
    g.mondeY->signif = "absorbance";
    remplitPoints(g, etalons);
}

// A spectrum graph: no value anywhere but at the wavelengths given.
inline void remplitSpectre(Tgraphe& g, const std::vector<std::pair<int, double>>& mesures)
{
    g.valeurY.fill(PasDeMesure);
    for (const auto& [lambda, a] : mesures) g.valeurY[lambda] = a;
}

inline QStringList lignes(std::initializer_list<const char*> l)
{
    QStringList out;
    for (const char* s : l) out << QString::fromUtf8(s);
    return out;
}

// The clipboard's text of these lines: CR LF after each.
inline QString texteAttendu(std::initializer_list<const char*> l)
{
    QString t;
    for (const char* s : l) t += QString::fromUtf8(s) + QStringLiteral("\r\n");
    return t;
}

// The bytes of a file of these lines: Windows-1252 (Latin-1 for the texts used here), CR LF.
inline QByteArray octetsAttendus(const QStringList& l)
{
    QString t;
    for (const QString& s : l) t += s + QStringLiteral("\r\n");
    return t.toLatin1();
}

// Lines of a text split at its CR LF, for messages that show where two texts part.
inline QStringList decoupe(const QString& t) { return t.split(QStringLiteral("\r\n")); }
inline QStringList decoupe(const QByteArray& b) { return decoupe(QString::fromLatin1(b)); }

}  // namespace donnees
