#include "Macro.h"

#include <QStringView>

namespace {

// Lines end with CR LF, LF or CR; a break at the very end closes the last line.
int nombreLignes(QStringView texte, QStringView* premiere)
{
    int lignes = 0;
    qsizetype debut = 0;
    for (qsizetype i = 0; i <= texte.size(); ++i) {
        const bool fin = i == texte.size();
        const QChar c = fin ? QChar() : texte[i];
        if (!fin && c != u'\r' && c != u'\n') continue;
        if (fin && i == debut) break;
        if (lignes == 0) *premiere = texte.mid(debut, i - debut);
        ++lignes;
        if (!fin && c == u'\r' && i + 1 < texte.size() && texte[i + 1] == u'\n') ++i;
        debut = i + 1;
    }
    return lignes;
}

// Unicode case folding would let "focuſ" pass for FOCUS; only ASCII letters fold here.
bool memeMot(QStringView mot, const char* attendu)
{
    qsizetype i = 0;
    for (; attendu[i]; ++i) {
        if (i >= mot.size()) return false;
        char16_t c = mot[i].unicode();
        if (c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
        if (c != char16_t(attendu[i])) return false;
    }
    return i == mot.size();
}

}  // namespace

TReponseMacro AnalyseMacro(const QString& commande)
{
    QStringView ligne;
    if (nombreLignes(commande, &ligne) != 1) return rmIgnoree;
    const qsizetype parenthese = ligne.indexOf(u'(');
    const QStringView mot = parenthese < 0 ? ligne : ligne.left(parenthese);
    if (memeMot(mot, "CONFIG|LOAD") || memeMot(mot, "CONFIG|SAVE")) return rmAcceptee;
    if (memeMot(mot, "FOCUS") || memeMot(mot, "GETDATA")) return rmFocus;
    return rmIgnoree;
}
