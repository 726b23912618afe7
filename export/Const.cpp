#include "Const.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/Accessible.h"
#include "platform/Police.h"
#include "platform/RadioGroup.h"
#include "util/Outils.h"
#include "util/Texte.h"

namespace {
using platform::police;

const QString Fichier = QStringLiteral("Nouveau &fichier");
const QString Page = QStringLiteral("Nouvelle &page");
const QString Colonne = QStringLiteral("Nouvelle &colonne");

QLineEdit* boite(QWidget* parent, const char* name, int x, int y, int w, int h, bool faceMesurion)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(x, y, w, h);
    if (faceMesurion) e->setFont(police(QStringLiteral("Mesurion"), 13));
    return e;
}

QLabel* etiquette(QWidget* parent, const QString& text, int x, int y, QWidget* buddy)
{
    auto* l = new QLabel(text, parent);
    l->move(x, y);
    l->adjustSize();
    if (buddy) l->setBuddy(buddy);
    return l;
}
}  // namespace

TConstanteDlg::TConstanteDlg(QWidget* parent) : QDialog(parent)
{
    ConstanteDlg = this;
    setObjectName(QStringLiteral("ConstanteDlg"));
    setWindowTitle(QStringLiteral("Jenway 6300 vers Mesurion"));
    setFont(police(QStringLiteral("Calibri"), 13));
    setFixedSize(325, 231);

    GroupBox2 = new QGroupBox(QStringLiteral("Paramètre"), this);
    GroupBox2->setGeometry(2, 0, 188, 153);
    NomConstEdit = boite(GroupBox2, "NomConstEdit", 80, 20, 57, 24, true);
    NomConstEdit->setMaxLength(8);
    UniteL1 = etiquette(GroupBox2, QStringLiteral("&Symbole"), 8, 24, NomConstEdit);
    UniteConstEdit = boite(GroupBox2, "UniteConstEdit", 80, 52, 89, 24, true);
    Label1 = etiquette(GroupBox2, QStringLiteral("&Unité"), 8, 56, UniteConstEdit);
    ValeurConstEdit = boite(GroupBox2, "ValeurConstEdit", 80, 84, 89, 24, true);
    Label2 = etiquette(GroupBox2, QStringLiteral("&Valeur"), 8, 88, ValeurConstEdit);
    SignifConstEdit = boite(GroupBox2, "SignifConstEdit", 80, 116, 89, 24, true);
    Label4 = etiquette(GroupBox2, QStringLiteral("&Valeur"), 8, 120, SignifConstEdit);

    NewPageCB = new platform::RadioGroup(QStringLiteral("Envoyer comme"), this);
    NewPageCB->setObjectName(QStringLiteral("NewPageCB"));
    NewPageCB->setGeometry(192, 0, 129, 153);
    NewPageCB->setItems({Fichier, Page, Colonne});
    NewPageCB->setItemIndex(0);
    NewPageCB->OnClick = [this](platform::RadioGroup*) { suitEntree(); };

    CommEdit = boite(this, "CommEdit", 87, 160, 234, 23, false);
    Label3 = etiquette(this, QStringLiteral("Commentaire"), 8, 168, nullptr);

    OKBtn = new QPushButton(QStringLiteral("&OK"), this);
    OKBtn->setGeometry(64, 189, 77, 27);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("&Abandon"), this);
    CancelBtn->setGeometry(180, 189, 77, 27);
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        OKBtnClick();
        accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    platform::nommeAccessible(OKBtn, OKBtn->text());
    platform::nommeAccessible(CancelBtn, CancelBtn->text());
    // The meaning box shares the value's label; its accessible name says what it holds.
    const std::pair<QLineEdit*, const char*> noms[] = {{NomConstEdit, "Symbole"},
                                                       {UniteConstEdit, "Unité"},
                                                       {ValeurConstEdit, "Valeur"},
                                                       {SignifConstEdit, "Signification"},
                                                       {CommEdit, "Commentaire"}};
    for (const auto& [boite, nom] : noms) boite->setAccessibleName(QString::fromUtf8(nom));
    nommeEntrees();
    OKBtn->setFocus();
}

void TConstanteDlg::showEvent(QShowEvent* event)
{
    // A window restored by the system is not shown anew.
    if (!event->spontaneous()) FormActivate();
    QDialog::showEvent(event);
}

void TConstanteDlg::FormActivate()
{
    AddColPermis = AddColPermis && (modeMesurion == rFichier || modeMesurion == rColonne);
    // A column of a spectrum whose range or step changed would not line up with the page's
    // wavelengths, so column mode falls back to a page then.
    const bool colonneEnDeuxieme = modeMesurion == rColonne && AddColPermis;
    const bool troisEntrees = modeMesurion == rFichier && AddColPermis;

    const int choisie = NewPageCB->itemIndex();
    while (NewPageCB->count() > (troisEntrees ? 3 : 2)) NewPageCB->removeItem(NewPageCB->count() - 1);
    if (NewPageCB->count() < 1) NewPageCB->addItem(Fichier);
    if (NewPageCB->count() < 2) NewPageCB->addItem(Page);
    if (troisEntrees && NewPageCB->count() < 3) NewPageCB->addItem(Colonne);
    NewPageCB->setItemText(0, Fichier);
    NewPageCB->setItemText(1, colonneEnDeuxieme ? Colonne : Page);
    if (choisie >= NewPageCB->count()) NewPageCB->setItemIndex(NewPageCB->count() - 1);
    suitEntree();
    nommeEntrees();
}

void TConstanteDlg::choisitEnvoi(ChoixEnvoi choix)
{
    NewPageCB->setItemIndex(std::min(static_cast<int>(choix), NewPageCB->count() - 1));
    suitEntree();
}

void TConstanteDlg::suitEntree()
{
    switch (NewPageCB->itemIndex()) {
    case 1: choixEnvoi_ = ChoixEnvoi::Suite; break;
    case 2: choixEnvoi_ = ChoixEnvoi::Colonne; break;
    default: choixEnvoi_ = ChoixEnvoi::NouveauFichier; break;
    }
}

void TConstanteDlg::OKBtnClick()
{
    // The second entry says its mode: "Nouvelle &colonne" only in column mode, where it keeps
    // that mode, and "Nouvelle &page" otherwise.
    switch (choixEnvoi_) {
    case ChoixEnvoi::NouveauFichier: modeMesurion = rFichier; break;
    case ChoixEnvoi::Suite: modeMesurion = NewPageCB->items().value(1) == Colonne ? rColonne : rPage; break;
    case ChoixEnvoi::Colonne: modeMesurion = rColonne; break;
    }

    const double v = StrToReelLocale(versUtf8(ValeurConstEdit->text()), std::numeric_limits<double>::quiet_NaN());
    if (std::isnan(v)) {
        avecConstante = false;
        valeurConst = 0;
    } else {
        valeurConst = v;
        avecConstante = !NomConstEdit->text().isEmpty();
    }
}

void TConstanteDlg::nommeEntrees()
{
    for (int i = 0; i < NewPageCB->count(); ++i)
        if (QRadioButton* b = NewPageCB->button(i)) platform::nommeAccessible(b, NewPageCB->items().at(i));
}

ValeursConstante TConstanteDlg::valeurs() const
{
    ValeursConstante v;
    v.avecConstante = avecConstante;
    v.symbole = NomConstEdit->text();
    v.unite = UniteConstEdit->text();
    v.signification = SignifConstEdit->text();
    v.valeur = ValeurConstEdit->text();
    v.commentaire = CommEdit->text();
    return v;
}

TConstanteDlg::~TConstanteDlg()
{
    if (ConstanteDlg == this) ConstanteDlg = nullptr;
}
