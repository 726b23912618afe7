// Replies spoiled on the line: noise before the text, a cut reply run into the next one, a late
// "OK" joined to a reading. Such a text is no number; it must never count as a settled reading
// nor replace a current.

#include "instrument/Cfgspect.h"

#include <gtest/gtest.h>

#include <vector>

TEST(TspectroIllisible, AReadingThatIsNoNumberIsNeverStable)
{
    struct Cas {
        const char* nom;
        TJenway modele;
        std::vector<const char*> reponses;  // at the requested 500 nm, after resetAbs
        bool stable;
        double abs;
    };
    const Cas cas[] = {
        // Each of these was taken as settled by the first-character rule (a character other
        // than "-", "0", "1", "2", or two texts that agree on their first characters).
        {"noise before the reply, twice", j6300, {"#%0.123\t500", "#%0.123\t500"}, false, PasDeMesure},
        {"a late OK before the reply, twice", j6300, {"OK0.123\t500", "OK0.123\t500"}, false, PasDeMesure},
        {"a cut reply run into the next, twice", j6300, {"0.1230.123\t500", "0.1230.123\t500"}, false, PasDeMesure},
        {"a lone minus sign, twice", j6300, {"-\t500", "-\t500"}, false, PasDeMesure},
        {"the 6320, always settled otherwise", j6320, {"#0.123\t500"}, false, PasDeMesure},
        {"noise after a good reply", j6300, {"0.123\t500", "\x93" "0.123\t500"}, false, PasDeMesure},
        // The spoiled text stays in the pair: the good replies after it need one more to agree.
        {"a good reply after noise", j6300, {"x0.123\t500", "0.123\t500"}, false, 0.123},
        {"two good replies after noise", j6300, {"x0.123\t500", "0.123\t500", "0.123\t500"}, true, 0.123},
        {"the 6320 after noise", j6320, {"x0.123\t500", "0.123\t500"}, true, 0.123},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Tspectro s;
        s.Jenway = c.modele;
        s.LambdaDemandee = 500;
        s.resetAbs();
        for (const char* r : c.reponses) s.SetAbsLambda(r);
        EXPECT_EQ(s.stable, c.stable);
        EXPECT_EQ(s.AbsCourante, c.abs);
        EXPECT_EQ(s.LambdaCourante, 500);
    }
}

TEST(TspectroIllisible, ACurrentThatIsNoNumberLeavesTheOneMeasuredBefore)
{
    struct Cas {
        const char* ligne;
        bool lu;
        double courant;
    };
    const Cas cas[] = {
        {"1523.40", true, 1523.4},
        {"1 523,40", true, 1523.4},
        {"#1523.40", false, 12.5},
        {"OK1523.40", false, 12.5},
        {"1523.401523.40", false, 12.5},
        {"", false, 12.5},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.ligne);
        Tspectro s;
        s.CourantObscurite = 12.5;
        s.CourantBlanc = 12.5;
        EXPECT_EQ(s.SetObscurite(c.ligne), c.lu);
        EXPECT_EQ(s.SetBlanc73(c.ligne), c.lu);
        EXPECT_EQ(s.CourantObscurite, c.courant);
        EXPECT_EQ(s.CourantBlanc, c.courant);
    }
}
