#include "Choixspe.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "instrument/Cfgspect.h"
#include "platform/PortMap.h"
#include "platform/Police.h"
#include "platform/RadioGroup.h"

TChoixSpectroDlg::TChoixSpectroDlg(QWidget* parent) : QDialog(parent)
{
    ChoixSpectroDlg = this;
    setObjectName(QStringLiteral("ChoixSpectroDlg"));
    setWindowTitle(QStringLiteral("Spectrophotomètre"));
    setFont(platform::police(QStringLiteral("Calibri"), 13));

    Comports = new platform::RadioGroup(QStringLiteral("Voie série : "), this);
    Comports->setObjectName(QStringLiteral("Comports"));
    Comports->setColumns(2);

    JenwayRG = new platform::RadioGroup(QStringLiteral("Type de spectrophotomètre"), this);
    JenwayRG->setObjectName(QStringLiteral("JenwayRG"));
    JenwayRG->setColumns(2);
    QStringList modeles;
    for (const ModeleJenway& m : ModelesJenway) modeles << QString::fromLatin1(m.nom);
    JenwayRG->setItems(modeles);

    Boutons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Boutons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    connect(Boutons, &QDialogButtonBox::accepted, this, &TChoixSpectroDlg::OKBtnClick);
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

void TChoixSpectroDlg::showEvent(QShowEvent* event)
{
    FormActivate();
    QDialog::showEvent(event);
}

void TChoixSpectroDlg::FormActivate()
{
    QStringList items;
    numero.clear();
    int choisi = -1;
    for (int n = 1; n <= platform::PortMap::MaxPort; ++n) {
        if (!platform::PortComDisponible(n)) continue;
        if (n == spectro.ComNumberS) choisi = static_cast<int>(numero.size());
        items << QStringLiteral("COM") + QString::number(n);
        numero.push_back(static_cast<std::uint8_t>(n));
    }
    Comports->setItems(items);
    for (int i = 0; i < Comports->count(); ++i)
        Comports->button(i)->setToolTip(platform::NomPeripheriqueCom(numero[static_cast<std::size_t>(i)]));
    Comports->setItemIndex(choisi >= 0 ? choisi : 0);
    JenwayRG->setItemIndex(spectro.Jenway);
}

void TChoixSpectroDlg::OKBtnClick()
{
    const int port = Comports->itemIndex();
    if (port >= 0 && port < static_cast<int>(numero.size())) spectro.ComNumberS = numero[static_cast<std::size_t>(port)];
    const int modele = JenwayRG->itemIndex();
    if (modele >= 0 && modele < NbreJenway) spectro.Jenway = static_cast<TJenway>(modele);
    accept();
}
