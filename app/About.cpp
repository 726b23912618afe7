#include "About.h"

#include <QFile>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTextStream>
#include <QVBoxLayout>

#include "graph/Chromato.h"
#include "platform/Accessible.h"
#include "platform/Canvas.h"
#include "platform/Desktop.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"

QIcon iconeProgramme()
{
    QPixmap p(32, 32);
    p.fill(Qt::white);
    QPainter g(&p);
    for (int x = 0; x < 28; ++x) {
        g.setPen(platform::toQColor(couleurLambda(400 + x * 12)));
        g.drawLine(x + 2, 6, x + 2, 25);
    }
    g.setPen(Qt::black);
    g.drawRect(1, 5, 29, 21);
    return QIcon(p);
}

QString TAboutBox::pageParDefaut() { return QStringLiteral("https://www.lumetra.example/mise-a-jour"); }

QString TAboutBox::lirePageMiseAJour(const QString& fichierIni)
{
    QFile f(platform::configSource(fichierIni));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return pageParDefaut();
    QTextStream in(&f);
    bool section = false;
    while (!in.atEnd()) {
        const QString ligne = in.readLine().trimmed();
        if (ligne.startsWith(QLatin1Char('['))) {
            section = ligne.compare(QStringLiteral("[Lumetra]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype egal = ligne.indexOf(QLatin1Char('='));
        if (!section || egal < 0) continue;
        if (ligne.left(egal).trimmed().compare(QStringLiteral("PageMiseAJour"), Qt::CaseInsensitive) != 0) continue;
        const QString page = ligne.mid(egal + 1).trimmed();
        return page.isEmpty() ? pageParDefaut() : page;
    }
    return pageParDefaut();
}

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent), page_(lirePageMiseAJour(platform::configFile()))
{
    AboutBox = this;
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("A propos"));
    setFixedSize(298, 263);

    auto* panneau = new QFrame(this);
    panneau->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* contenu = new QVBoxLayout(panneau);
    contenu->setSpacing(2);

    ProgramIcon = new QLabel(panneau);
    ProgramIcon->setPixmap(iconeProgramme().pixmap(32, 32));
    Version = new QLabel(QStringLiteral("Version ") + QStringLiteral(LUMETRA_VERSION), panneau);
    ProductName = new QLabel(QStringLiteral("Spectrophotomètre Lumetra\npour Jenway 6300 à 6320, Genova, Jenway 7300 et 7305"),
                             panneau);
    ProductName->setWordWrap(true);
    Copyright = new QLabel(QStringLiteral("Réalisé par l'équipe Lumetra"), panneau);
    Comments = new QLabel(QStringLiteral("pour Mesurion Windows"), panneau);
    Trace = new QLabel(QStringLiteral("(avec trace)"), panneau);
    Trace->setVisible(false);
    for (QLabel* l : {ProgramIcon, Version, ProductName, Copyright, Comments, Trace}) contenu->addWidget(l);

    AdresseLabel = new QLabel(page_, this);
    AdresseLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setDefault(true);
    VersionBtn = new QPushButton(QStringLiteral("Version à jour"), this);
    platform::nommeAccessible(OKButton, OKButton->text());
    platform::nommeAccessible(VersionBtn, VersionBtn->text());
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(VersionBtn, &QPushButton::clicked, this, &TAboutBox::VersionBtnClick);

    auto* boutons = new QHBoxLayout;
    boutons->addWidget(VersionBtn);
    boutons->addStretch(1);
    boutons->addWidget(OKButton);
    auto* l = new QVBoxLayout(this);
    l->addWidget(panneau, 1);
    l->addWidget(AdresseLabel);
    l->addLayout(boutons);
}

TAboutBox::~TAboutBox()
{
    if (AboutBox == this) AboutBox = nullptr;
}

void TAboutBox::VersionBtnClick()
{
    if (platform::Desktop::current().openUrl(QUrl::fromUserInput(page_))) return;
    platform::Prompts::current().error(QStringLiteral("Impossible d'accéder à ") + page_);
    // Left on this button, the keyboard would make Enter show the same error again.
    OKButton->setFocus();
}

void TAboutBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Trace->setVisible(true);
    if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}
