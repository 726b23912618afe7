#include "app/About.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

#include "platform/Desktop.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"

namespace {

// An About box created over a configuration file holding `contenu` (no file when null).
struct Boite {
    QTemporaryDir dossier;
    std::unique_ptr<TAboutBox> boite;

    explicit Boite(const char* contenu)
    {
        const QString ini = dossier.filePath(QStringLiteral("lumetra.ini"));
        if (contenu) {
            QFile f(ini);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(contenu);
        }
        platform::setConfigFile(ini);
        boite = std::make_unique<TAboutBox>();
    }
    ~Boite() { platform::setConfigFile(QString()); }
};

}  // namespace

TEST(AboutBox, UpdatePageComesFromTheConfigurationFileOrTheDefault)
{
    struct Cas {
        const char* contenu;
        QString page;
    };
    const QString defaut = TAboutBox::pageParDefaut();
    const Cas cas[] = {
        {nullptr, defaut},
        {"[IC6300]\nJenway=0\n", defaut},
        {"[Lumetra]\nPageMiseAJour=https://labo.example/lumetra\n", QStringLiteral("https://labo.example/lumetra")},
        {"[lumetra]\r\npagemiseajour = https://labo.example/maj\r\n", QStringLiteral("https://labo.example/maj")},
        {"[Beer]\nPageMiseAJour=https://faux.example\n[Lumetra]\nAutre=1\n", defaut},
        {"[Lumetra]\nPageMiseAJour=\n", defaut},
    };
    for (const Cas& c : cas) {
        Boite b(c.contenu);
        EXPECT_EQ(b.boite->pageMiseAJour(), c.page) << (c.contenu ? c.contenu : "(pas de fichier)");
        EXPECT_EQ(b.boite->AdresseLabel->text(), c.page);
    }
}

TEST(AboutBox, UpdateButtonOpensThePageAndSaysWhenItCannot)
{
    for (bool reussit : {true, false}) {
        Boite b("[Lumetra]\nPageMiseAJour=https://labo.example/lumetra\n");
        platform::RecordingDesktop bureau(reussit);
        platform::ScriptedPrompts prompts;
        b.boite->VersionBtn->click();
        ASSERT_EQ(bureau.opened.size(), 1u);
        EXPECT_EQ(bureau.opened[0], QUrl(QStringLiteral("https://labo.example/lumetra")));
        const std::vector<QString> attendu =
            reussit ? std::vector<QString>{}
                    : std::vector<QString>{QStringLiteral("Impossible d'accéder à https://labo.example/lumetra")};
        EXPECT_EQ(prompts.messages(), attendu);
    }
}

TEST(AboutBox, ShowsTheTraceLabelOnceActivated)
{
    Boite b(nullptr);
    EXPECT_EQ(b.boite->windowTitle(), QStringLiteral("A propos"));
    EXPECT_EQ(b.boite->size(), QSize(298, 263));
    EXPECT_TRUE(b.boite->Trace->isHidden());
    b.boite->show();
    EXPECT_FALSE(b.boite->Trace->isHidden());
}

TEST(AboutBox, AfterTheUpdateErrorEnterClosesTheBox)
{
    Boite b("[Lumetra]\nPageMiseAJour=https://labo.example/lumetra\n");
    platform::RecordingDesktop bureau(false);
    platform::ScriptedPrompts prompts;
    TAboutBox& boite = *b.boite;
    boite.show();
    QApplication::setActiveWindow(&boite);
    boite.VersionBtn->setFocus();
    QTest::keyClick(boite.VersionBtn, Qt::Key_Space);
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(QApplication::focusWidget(), boite.OKButton);
    QSignalSpy fermee(&boite, &QDialog::accepted);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(fermee.count(), 1);
    EXPECT_EQ(prompts.messages().size(), 1u);
}

TEST(AboutBox, ItsButtonsAreFoundByTheirCaption)
{
    Boite b(nullptr);
    for (QPushButton* bouton : {b.boite->OKButton, b.boite->VersionBtn}) {
        std::vector<QWidget*> trouves;
        for (QWidget* w : b.boite->findChildren<QWidget*>())
            if (w->accessibleName() == bouton->text()) trouves.push_back(w);
        EXPECT_EQ(trouves, std::vector<QWidget*>{bouton}) << bouton->text().toStdString();
    }
}
