#include "Const.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/Police.h"
#include "platform/RadioGroup.h"

namespace {
using platform::police;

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
    NewPageCB->setItems({QStringLiteral("Nouveau &fichier"), QStringLiteral("Nouvelle &page"),
                         QStringLiteral("Nouvelle &colonne")});
    NewPageCB->setItemIndex(0);

    CommEdit = boite(this, "CommEdit", 87, 160, 234, 23, false);
    Label3 = etiquette(this, QStringLiteral("Commentaire"), 8, 168, nullptr);

    OKBtn = new QPushButton(QStringLiteral("&OK"), this);
    OKBtn->setGeometry(64, 189, 77, 27);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("&Abandon"), this);
    CancelBtn->setGeometry(180, 189, 77, 27);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    OKBtn->setFocus();
}

void TConstanteDlg::FormActivate() {}

void TConstanteDlg::OKBtnClick() {}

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
