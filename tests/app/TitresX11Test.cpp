// The titles the window system gets, read back from the X server: each window's caption as it
// stands, with nothing added, for the program's windows, its message boxes and its file dialogs.
// Run under Xvfb on Qt's xcb platform (see tests/app/CMakeLists.txt).

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <functional>
#include <string>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include "app/Application.h"
#include "app/About.h"
#include "beer/Beer.h"
#include "beer/ModeBeer.h"
#include "export/Const.h"
#include "graph/Graphker.h"
#include "instrument/Choixspe.h"
#include "kinetics/Cinet.h"
#include "tests/app/ConnexionX11.h"
#include "tests/app/Fenetres.h"

namespace {

using x11::atome;
using x11::connexion;

// The window's _NET_WM_NAME, the UTF-8 title window managers show (as UTF-8, for readable
// failure messages).
std::string titreX11(QWidget* w)
{
    xcb_connection_t* c = connexion();
    const auto fenetre = static_cast<xcb_window_t>(w->window()->winId());
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, fenetre, atome("_NET_WM_NAME"), atome("UTF8_STRING"), 0, 4096), nullptr);
    std::string t;
    if (r) t.assign(static_cast<const char*>(xcb_get_property_value(r)), static_cast<std::size_t>(xcb_get_property_value_length(r)));
    std::free(r);
    return t;
}

// Runs ouvre(), which shows a modal dialog, and reads the dialog's title once it is up; the
// dialog is then closed.
std::string titreDuDialogue(const std::function<void()>& ouvre)
{
    std::string titre = "(aucun dialogue)";
    QTimer::singleShot(0, [&titre] {
        QWidget* d = QApplication::activeModalWidget();
        if (!d) return;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
        titre = titreX11(d);
        d->close();
    });
    ouvre();
    return titre;
}

class TitresX11 : public ::testing::Test {
protected:
    static void SetUpTestSuite() { initialiseApplication(); }
    void SetUp() override
    {
        if (!connexion()) GTEST_SKIP() << "not on the xcb platform";
    }
};

}  // namespace

TEST_F(TitresX11, EveryWindowShowsItsCaptionAndNothingMore)
{
    FenetresDeTest f;
    TSpectreMain& m = f.main();
    m.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));
    EXPECT_EQ(titreX11(&m), "Tracé de spectre avec le spectrophotomètre JENWAY 63xx");
    grapheSpectre->etatSpectre = esAttente;
    m.MajAffichage();
    QCoreApplication::processEvents();
    EXPECT_EQ(titreX11(&m), "Jenway 6300 : tracé de spectre pour Mesurion");

    struct Cas {
        QWidget* fenetre;
        const char* titre;  // nullptr: the window's own caption, whatever it is
    };
    const Cas cas[] = {
        {AboutBox, "A propos"},
        {ChoixSpectroDlg, "Spectrophotomètre"},
        {ConstanteDlg, nullptr},
        {ModeBeerDlg, nullptr},
        {CinetiqueForm, nullptr},
        {BeerForm, nullptr},
    };
    for (const Cas& c : cas) {
        c.fenetre->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(c.fenetre)) << c.fenetre->metaObject()->className();
        const std::string attendu = c.titre ? c.titre : c.fenetre->windowTitle().toStdString();
        EXPECT_FALSE(attendu.empty()) << c.fenetre->metaObject()->className();
        EXPECT_EQ(titreX11(c.fenetre), attendu) << c.fenetre->metaObject()->className();
        c.fenetre->hide();
    }
}

TEST_F(TitresX11, BoxesShowTheirCaptionOrTheApplicationsTitle)
{
    QWidget fond;
    fond.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fond));
    QApplication::setActiveWindow(&fond);
    platform::QtPrompts qt;
    EXPECT_EQ(titreDuDialogue([&] { qt.message(QString(), QStringLiteral("Effectuer le zéro sur le spectro"),
                                               platform::Icon::Information, platform::Buttons::Ok); }),
              "Spectrophotomètre Lumetra");
    EXPECT_EQ(titreDuDialogue([&] { qt.message(QStringLiteral("Spectre Jenway"), QStringLiteral("Mettre la cuve"),
                                               platform::Icon::None, platform::Buttons::OkCancel); }),
              "Spectre Jenway");
    EXPECT_EQ(titreDuDialogue([&] { qt.saveFile(QStringLiteral("Enregistrer sous"), QString()); }),
              "Enregistrer sous");
    EXPECT_EQ(titreDuDialogue([&] { qt.input(QString(), QStringLiteral("Nom"), QString()); }),
              "Spectrophotomètre Lumetra");
}
