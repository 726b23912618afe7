// The input box the operator answers: French buttons, wide enough for its caption, the text
// typed or nothing when cancelled. The message box: wide enough for its title, over its window.

#include <QApplication>
#include <QDialogButtonBox>
#include <QFont>
#include <QFontMetrics>
#include <QInputDialog>
#include <QPushButton>
#include <gtest/gtest.h>
#include <functional>

#include "platform/Prompts.h"

namespace {

// Runs f on the input box once it is up.
void quandOuverte(std::function<void(QInputDialog&)> f)
{
    QMetaObject::invokeMethod(
        qApp,
        [f] {
            auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            f(*d);
        },
        Qt::QueuedConnection);
}

}  // namespace

TEST(BoiteSaisie, AnswersWithTheTextTypedOrNothingWhenCancelled)
{
    platform::QtPrompts prompts;
    QStringList boutons;
    int largeur = 0;
    quandOuverte([&](QInputDialog& d) {
        for (QPushButton* b : d.findChildren<QDialogButtonBox*>().value(0)->findChildren<QPushButton*>())
            boutons << b->text();
        largeur = d.width();
        d.setTextValue(QStringLiteral("ajout"));
        d.accept();
    });
    EXPECT_EQ(prompts.input(QStringLiteral("Création d'un repère"), QStringLiteral("Signification"), QString()),
              std::optional<QString>(QStringLiteral("ajout")));
    boutons.sort();
    EXPECT_EQ(boutons, (QStringList{QStringLiteral("Annuler"), QStringLiteral("OK")}));
    EXPECT_GE(largeur, 300);

    quandOuverte([](QInputDialog& d) { d.reject(); });
    EXPECT_EQ(prompts.input(QStringLiteral("Création d'un repère"), QStringLiteral("Signification"), QStringLiteral("x")),
              std::nullopt);
}

// A message box is at least as wide as its title in bold and the title bar's buttons, whatever
// its text; the window it belongs to is its parent.
TEST(BoiteMessage, IsWideEnoughForItsTitleAndBelongsToTheWindowThatAsked)
{
    platform::QtPrompts prompts;
    platform::Prompts::setApplicationTitle(QStringLiteral("Spectrophotomètre Lumetra"));
    QWidget fenetre;
    fenetre.show();
    struct Cas {
        QString titre, texte;
        platform::Buttons boutons;
    };
    const Cas cas[] = {
        {QString(), QStringLiteral("Sauvegarde"), platform::Buttons::YesNo},
        {QString(), QStringLiteral("Nombre mal écrit"), platform::Buttons::Ok},
        {QStringLiteral("Un titre bien plus long que le texte de la boîte elle-même"), QStringLiteral("c=0,80>0,50"),
         platform::Buttons::Ok},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.texte.toStdString());
        int largeur = 0, titre = 0;
        QWidget* parent = nullptr;
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                QWidget* d = QApplication::activeModalWidget();
                ASSERT_NE(d, nullptr);
                QFont gras = d->font();
                gras.setBold(true);
                titre = QFontMetrics(gras).horizontalAdvance(d->windowTitle());
                largeur = d->width();
                parent = d->parentWidget();
                qobject_cast<QDialog*>(d)->reject();
            },
            Qt::QueuedConnection);
        platform::BoitesDe boites(&fenetre);
        prompts.message(c.titre, c.texte, platform::Icon::Question, c.boutons);
        EXPECT_GE(largeur, titre + 100);
        EXPECT_EQ(parent, &fenetre);
    }
    platform::Prompts::setApplicationTitle(QString());
}
