// The input box the operator answers: French buttons, wide enough for its caption, the text
// typed or nothing when cancelled.

#include <QApplication>
#include <QDialogButtonBox>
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
