// The commands Mesurion sends to this program: which are accepted, which bring the main window
// to the front, and that whatever goes wrong while doing so stays here.

#include <gtest/gtest.h>

#include "export/Macro.h"
#include "export/Spectdde.h"

TEST(Macro, OneLineWordBeforeTheParenthesisAnyCase)
{
    struct Cas {
        const char16_t* commande;
        TReponseMacro attendu;
    };
    const Cas cas[] = {
        {u"focus", rmFocus},
        {u"Focus(x)", rmFocus},
        {u"GETDATA(abc)", rmFocus},
        {u"GetData", rmFocus},
        {u"focus(", rmFocus},
        {u"FOCUS()(", rmFocus},
        {u"CONFIG|LOAD", rmAcceptee},
        {u"config|save(C:\\Mesurion\\essai.cfg)", rmAcceptee},
        // A break at the very end closes the line; it does not open another.
        {u"FOCUS\r\n", rmFocus},
        {u"FOCUS\n", rmFocus},
        {u"GETDATA(a)\r", rmFocus},
        // Two lines, whatever separates them.
        {u"FOCUS\r\nGETDATA", rmIgnoree},
        {u"FOCUS\nFOCUS", rmIgnoree},
        {u"FOCUS\rGETDATA", rmIgnoree},
        {u"FOCUS\r\n\r\n", rmIgnoree},
        {u"GETDATA(a\nb)", rmIgnoree},
        {u"\r\nFOCUS", rmIgnoree},
        // No line, an empty word, other words.
        {u"", rmIgnoree},
        {u"\r\n", rmIgnoree},
        {u"(FOCUS)", rmIgnoree},
        {u"FOCUS ", rmIgnoree},
        {u" FOCUS", rmIgnoree},
        {u"FOCUS (x)", rmIgnoree},
        {u"FOCUSED", rmIgnoree},
        {u"FOCU", rmIgnoree},
        {u"CONFIG", rmIgnoree},
        {u"CONFIG|", rmIgnoree},
        {u"CLIP|LOAD", rmIgnoree},
        {u"OUVRE(fichier)", rmIgnoree},
        // Letters that Unicode folds onto S and K are not theirs.
        {u"focu\u017F", rmIgnoree},
        {u"CONFIG|\u017FAVE", rmIgnoree},
    };
    for (const Cas& c : cas) {
        const QString commande = QString::fromUtf16(c.commande);
        EXPECT_EQ(AnalyseMacro(commande), c.attendu) << commande.toStdString();
    }
}

TEST(Macro, FocusWordsRaiseTheMainWindowOthersNot)
{
    TFormDDE form;
    int focus = 0;
    form.surFocus = [&] { ++focus; };
    struct Cas {
        const char* commande;
        bool accepte;
        int focus;
    };
    const Cas cas[] = {
        {"focus", true, 1}, {"GETDATA(abc)", true, 1}, {"CONFIG|SAVE", true, 0}, {"FOCUS\r\nFOCUS", false, 0}, {"AUTRE", false, 0},
    };
    for (const Cas& c : cas) {
        focus = 0;
        EXPECT_EQ(form.ExecuteMacro(QString::fromLatin1(c.commande)), c.accepte) << c.commande;
        EXPECT_EQ(focus, c.focus) << c.commande;
    }
}

TEST(Macro, AFailureWhileRaisingIsSwallowedAndTheCommandStillAccepted)
{
    TFormDDE form;
    form.surFocus = [] { throw std::runtime_error("fenêtre détruite"); };
    EXPECT_TRUE(form.ExecuteMacro(QStringLiteral("FOCUS")));
    form.surFocus = nullptr;
    EXPECT_TRUE(form.ExecuteMacro(QStringLiteral("GETDATA")));
}
