#include "Choixspe.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "instrument/Cfgspect.h"
#include "platform/RadioGroup.h"

TChoixSpectroDlg::TChoixSpectroDlg(QWidget* parent) : QDialog(parent)
{
    ChoixSpectroDlg = this;
    setObjectName(QStringLiteral("ChoixSpectroDlg"));
    setWindowTitle(QStringLiteral("Spectrophotomètre"));
    QFont f(QStringLiteral("Calibri"));
    f.setPixelSize(13);
    setFont(f);

    Comports = new platform::RadioGroup(QStringLiteral("Voie série : "), this);
    Comports->setObjectName(QStringLiteral("Comports"));
    Comports->setColumns(2);

    JenwayRG = new platform::RadioGroup(QStringLiteral("Type de spectrophotomètre"), this);
    JenwayRG->setObjectName(QStringLiteral("JenwayRG"));
    JenwayRG->setColumns(2);
    QStringList modeles;
    for (const char* nom : NomsJenway) modeles << QString::fromLatin1(nom);
    JenwayRG->setItems(modeles);

    Boutons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Boutons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    connect(Boutons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* l = new QVBoxLayout(this);
    l->addWidget(Comports);
    l->addWidget(JenwayRG);
    l->addWidget(Boutons);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

TChoixSpectroDlg::~TChoixSpectroDlg()
{
    if (ChoixSpectroDlg == this) ChoixSpectroDlg = nullptr;
}
