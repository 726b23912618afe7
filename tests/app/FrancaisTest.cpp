// Qt's own dialogs and menus speak French, as the program does, whatever the desktop's language:
// the file dialogs the program opens, the print dialog, the spin edits' context menu.

#include <QApplication>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "app/Application.h"
#include "platform/Prompts.h"
#include "platform/SpinEdit.h"

namespace {

// The texts of the widget's labels, buttons and menu entries, accelerators and shortcuts left out.
std::vector<std::string> textes(QWidget* w)
{
    std::vector<std::string> out;
    auto ajoute = [&out](QString t) {
        t = t.section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
        if (!t.isEmpty()) out.push_back(t.toStdString());
    };
    for (const QLabel* l : w->findChildren<QLabel*>()) ajoute(l->text());
    for (const QPushButton* b : w->findChildren<QPushButton*>()) ajoute(b->text());
    if (auto* menu = qobject_cast<QMenu*>(w))
        for (const QAction* a : menu->actions()) ajoute(a->text());
    return out;
}

// Runs ouvre(), which shows a modal dialog or a menu, and takes its texts once it is up; it is
// then closed.
std::vector<std::string> textesAffiches(const std::function<void()>& ouvre)
{
    std::vector<std::string> vus;
    QTimer::singleShot(0, [&vus] {
        QWidget* w = QApplication::activePopupWidget();
        if (!w) w = QApplication::activeModalWidget();
        if (!w) return;
        vus = textes(w);
        w->close();
    });
    ouvre();
    return vus;
}

bool contient(const std::vector<std::string>& v, const char* t) { return std::find(v.begin(), v.end(), t) != v.end(); }

}  // namespace

TEST(Francais, QtsOwnDialogsAndMenusSpeakFrench)
{
    ASSERT_TRUE(initialiseApplication()) << "Qt's French catalogue is missing (package qt6-translations-l10n)";
    platform::QtPrompts qt;
    struct Cas {
        const char* quoi;
        std::function<std::vector<std::string>()> affiche;
        std::vector<const char*> francais;
        std::vector<const char*> anglais;  // what Qt shows without its catalogue
    };
    platform::SpinEdit edit;
    edit.show();
    QPrinter imprimante;
    const Cas cas[] = {
        {"enregistrer", [&] { return textesAffiches([&] { qt.saveFile(QStringLiteral("Enregistrer sous"), {}); }); },
         {"Voir dans :", "Nom de fichier :", "Fichiers de type :", "Enregistrer", "Annuler"},
         {"Look in:", "File name:", "Files of type:", "Save", "Cancel"}},
        {"ouvrir", [&] { return textesAffiches([&] { qt.openFile(QStringLiteral("Ouvrir"), {}); }); },
         {"Voir dans :", "Nom de fichier :", "Ouvrir", "Annuler"},
         {"Look in:", "File name:", "Open", "Cancel"}},
        {"imprimer", [&] { QPrintDialog d(&imprimante); return textes(&d); },
         {"Propriétés", "Imprimer", "Annuler", "Copies :"},
         {"Properties", "Print", "Cancel", "Copies:"}},
        {"menu d'une zone de saisie", [&] {
             return textesAffiches([&] {
                 QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(2, 2), edit.mapToGlobal(QPoint(2, 2)));
                 QApplication::sendEvent(&edit, &e);
             });
         },
         {"Copier", "Coller", "Tout sélectionner"},
         {"Copy", "Paste", "Select All"}},
    };
    for (const Cas& c : cas) {
        const std::vector<std::string> vus = c.affiche();
        ASSERT_FALSE(vus.empty()) << c.quoi;
        for (const char* t : c.francais) EXPECT_TRUE(contient(vus, t)) << c.quoi << " : " << t;
        for (const char* t : c.anglais) EXPECT_FALSE(contient(vus, t)) << c.quoi << " : " << t;
    }
}
