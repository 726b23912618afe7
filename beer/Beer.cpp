#include "Beer.h"

TBeerForm::TBeerForm(QWidget* parent) : QWidget(parent, Qt::Window)
{
    BeerForm = this;
    setObjectName(QStringLiteral("BeerForm"));
    setWindowTitle(QStringLiteral("Loi de Beer-Lambert avec Jenway 6300"));
    QFont f(QStringLiteral("Calibri"));
    f.setPixelSize(13);
    setFont(f);
    resize(747, 568);
}

TBeerForm::~TBeerForm()
{
    if (BeerForm == this) BeerForm = nullptr;
}
