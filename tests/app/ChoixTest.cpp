// Every choice among radio buttons counts however the operator made it: with the mouse, with the
// keyboard (space on a button, an arrow within its group), through the accessibility interface
// (the actions a screen reader sees), or by the button's own toggle; what the program then uses
// follows. The same for the radio items of the kinetics and Beer-Lambert save menus, and both
// halves of their split "Sauver" buttons through the accessibility interface.

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <string>
#include <gtest/gtest.h>

#include "beer/Beer.h"
#include "beer/ModeBeer.h"
#include "export/Const.h"
#include "instrument/Cfgspect.h"
#include "instrument/Choixspe.h"
#include "kinetics/Cinet.h"
#include "platform/RadioGroup.h"
#include "tests/app/Fenetres.h"

namespace {

enum class Voie { Souris, Espace, Fleche, Accessibilite, Bascule, Coche };

const char* nomVoie(Voie v)
{
    switch (v) {
    case Voie::Souris: return "mouse click";
    case Voie::Espace: return "space bar";
    case Voie::Fleche: return "arrow key in the group";
    case Voie::Accessibilite: return "accessibility actions";
    case Voie::Bascule: return "toggle()";
    case Voie::Coche: return "setChecked(true)";
    }
    return "?";
}

// The keyboard goes to w's window, then to w.
void focalise(QWidget* w)
{
    w->window()->activateWindow();
    QApplication::setActiveWindow(w->window());
    QCoreApplication::processEvents();
    w->setFocus();
}

// Every action the button's accessible interface offers, but moving the focus.
void actionsAccessibles(QWidget* w)
{
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
    ASSERT_NE(i, nullptr);
    ASSERT_NE(i->actionInterface(), nullptr);
    const QStringList actions = i->actionInterface()->actionNames();
    ASSERT_FALSE(actions.isEmpty());
    for (const QString& a : actions)
        if (a != QAccessibleActionInterface::setFocusAction()) i->actionInterface()->doAction(a);
}

// The operator chooses cible, the button under depart (the selected one), by the route.
void choisit(QRadioButton* depart, QRadioButton* cible, Voie v)
{
    switch (v) {
    case Voie::Souris: QTest::mouseClick(cible, Qt::LeftButton, {}, QPoint(6, cible->height() / 2)); break;
    case Voie::Espace:
        focalise(cible);
        QTest::keyClick(cible, Qt::Key_Space);
        break;
    case Voie::Fleche:
        focalise(depart);
        ASSERT_EQ(QApplication::focusWidget(), depart);
        QTest::keyClick(depart, Qt::Key_Down);
        break;
    case Voie::Accessibilite: actionsAccessibles(cible); break;
    case Voie::Bascule: cible->toggle(); break;
    case Voie::Coche: cible->setChecked(true); break;
    }
    QCoreApplication::processEvents();
}

struct Groupe {
    const char* quoi;
    std::function<platform::RadioGroup*()> ouvre;  // shows the dialog with the first choice selected
    int depart, cible;
    std::function<std::string()> confirme;  // OK, and what the program then holds
    std::string attendu;
};

}  // namespace

TEST(Choix, EveryRadioGroupCountsEveryRouteToAChoice)
{
    FenetresDeTest fenetres;
    const Groupe groupes[] = {
        {"constant dialog, send as",
         [] {
             ConstanteDlg->modeMesurion = rFichier;
             ConstanteDlg->choisitEnvoi(ChoixEnvoi::NouveauFichier);
             ConstanteDlg->show();
             return ConstanteDlg->NewPageCB;
         },
         0, 1,
         [] {
             ConstanteDlg->OKBtnClick();
             ConstanteDlg->hide();
             return "choice " + std::to_string(int(ConstanteDlg->choixEnvoi())) + ", mode " +
                    std::to_string(ConstanteDlg->modeMesurion);
         },
         "choice 1, mode 2"},
        {"Beer-Lambert modes",
         [] {
             BeerForm->ModeAcq = maIncrement;
             ModeBeerDlg->show();
             return ModeBeerDlg->ModeAcqRG;
         },
         0, 1,
         [] {
             const int page = ModeBeerDlg->NoteBook->currentIndex();
             ModeBeerDlg->OKBtnClick();
             return "page " + std::to_string(page) + ", mode " + std::to_string(BeerForm->ModeAcq);
         },
         "page 1, mode 1"},
        {"the configuration's model",
         [] {
             spectro.Jenway = j7300;
             ChoixSpectroDlg->show();
             return ChoixSpectroDlg->JenwayRG;
         },
         j7300, j7305,
         [] {
             ChoixSpectroDlg->OKBtnClick();
             return "model " + std::to_string(spectro.Jenway);
         },
         "model 7"},
    };
    for (const Groupe& g : groupes) {
        for (Voie v : {Voie::Souris, Voie::Espace, Voie::Fleche, Voie::Accessibilite, Voie::Bascule, Voie::Coche}) {
            SCOPED_TRACE(std::string(g.quoi) + ", " + nomVoie(v));
            platform::RadioGroup* groupe = g.ouvre();
            QCoreApplication::processEvents();
            ASSERT_EQ(groupe->itemIndex(), g.depart);
            choisit(groupe->button(g.depart), groupe->button(g.cible), v);
            EXPECT_TRUE(groupe->button(g.cible)->isChecked());
            EXPECT_EQ(groupe->itemIndex(), g.cible);
            EXPECT_EQ(g.confirme(), g.attendu);
        }
    }
}

namespace {

enum class VoieMenu { Souris, Clavier, Accessibilite, Coche };

const char* nomVoie(VoieMenu v)
{
    switch (v) {
    case VoieMenu::Souris: return "mouse click in the menu";
    case VoieMenu::Clavier: return "arrows and Enter in the menu";
    case VoieMenu::Accessibilite: return "accessibility press on the item";
    case VoieMenu::Coche: return "setChecked(true)";
    }
    return "?";
}

void choisitArticle(QMenu* menu, QAction* article, VoieMenu v)
{
    switch (v) {
    case VoieMenu::Souris:
    case VoieMenu::Clavier:
        menu->popup(QPoint(100, 100));
        QCoreApplication::processEvents();
        if (v == VoieMenu::Souris) {
            const QPoint p = menu->actionGeometry(article).center();
            QTest::mouseMove(menu, p);
            QTest::mouseClick(menu, Qt::LeftButton, {}, p);
        } else {
            for (int i = 0; i <= menu->actions().indexOf(article); ++i) QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        }
        break;
    case VoieMenu::Accessibilite: {
        QAccessibleInterface* m = QAccessible::queryAccessibleInterface(menu);
        ASSERT_NE(m, nullptr);
        for (int i = 0; i < m->childCount(); ++i) {
            QAccessibleInterface* c = m->child(i);
            if (c->text(QAccessible::Name) == article->text())
                c->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        }
        break;
    }
    case VoieMenu::Coche: article->setChecked(true); break;
    }
    QCoreApplication::processEvents();
    menu->hide();
}

struct FenetreDeSauvegarde {
    const char* quoi;
    QWidget* fenetre;
    QToolButton* bouton;
    QMenu* menu;
    QAction* mesurion;
    QAction* fichier;
};

std::vector<FenetreDeSauvegarde> fenetresDeSauvegarde()
{
    return {
        {"kinetics", CinetiqueForm, CinetiqueForm->SaveBtn, CinetiqueForm->SavePopupMenu, CinetiqueForm->MesurionM,
         CinetiqueForm->FileM},
        {"Beer-Lambert", BeerForm, BeerForm->SaveBtn, BeerForm->SaveMenu, BeerForm->MesurionM, BeerForm->FileM},
    };
}

int dialoguesDeFichier(const platform::ScriptedPrompts& p)
{
    int n = 0;
    for (const auto& a : p.asked) n += a.kind == platform::ScriptedPrompts::Kind::SaveFile;
    return n;
}

}  // namespace

TEST(Choix, TheSaveMenusItemsCountEveryRouteAndTheButtonFollows)
{
    FenetresDeTest fenetres;
    for (const FenetreDeSauvegarde& w : fenetresDeSauvegarde()) {
        for (VoieMenu v : {VoieMenu::Souris, VoieMenu::Clavier, VoieMenu::Accessibilite, VoieMenu::Coche}) {
            SCOPED_TRACE(std::string(w.quoi) + ", " + nomVoie(v));
            w.mesurion->setChecked(true);
            w.bouton->setIcon(w.mesurion->icon());
            const int avant = dialoguesDeFichier(fenetres.prompts);
            choisitArticle(w.menu, w.fichier, v);
            EXPECT_TRUE(w.fichier->isChecked());
            EXPECT_EQ(w.bouton->icon().cacheKey(), w.fichier->icon().cacheKey()) << "the button shows its target";
            // Choosing an item in the menu saves at once; ticking it from code does not.
            EXPECT_EQ(dialoguesDeFichier(fenetres.prompts) - avant, v == VoieMenu::Coche ? 0 : 1);
            w.bouton->click();
            EXPECT_EQ(dialoguesDeFichier(fenetres.prompts) - avant, v == VoieMenu::Coche ? 1 : 2)
                << "the button saves to the chosen target";
        }
    }
}

TEST(Choix, BothHalvesOfTheSplitSaveButtonsArePressableThroughAccessibility)
{
    FenetresDeTest fenetres;
    for (const FenetreDeSauvegarde& w : fenetresDeSauvegarde()) {
        SCOPED_TRACE(w.quoi);
        w.fichier->setChecked(true);
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w.bouton);
        ASSERT_NE(i, nullptr);
        EXPECT_EQ(i->text(QAccessible::Name), QStringLiteral("Sauver"));
        ASSERT_NE(i->actionInterface(), nullptr);
        const QStringList actions = i->actionInterface()->actionNames();
        EXPECT_TRUE(actions.contains(QAccessibleActionInterface::pressAction())) << actions.join(',').toStdString();
        EXPECT_TRUE(actions.contains(QAccessibleActionInterface::showMenuAction())) << actions.join(',').toStdString();
        const int avant = dialoguesDeFichier(fenetres.prompts);
        i->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_EQ(dialoguesDeFichier(fenetres.prompts) - avant, 1) << "pressing the button saves to its target";
        QTimer::singleShot(0, w.menu, [m = w.menu] { m->hide(); });
        i->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
        EXPECT_EQ(dialoguesDeFichier(fenetres.prompts) - avant, 1) << "the arrow only opens the menu";
    }
}
