#include "Beer.h"

#include "platform/Police.h"

TBeerForm::TBeerForm(QWidget* parent) : QWidget(parent, Qt::Window)
{
    BeerForm = this;
    setObjectName(QStringLiteral("BeerForm"));
    setWindowTitle(QStringLiteral("Loi de Beer-Lambert avec Jenway 6300"));
    setFont(platform::police(QStringLiteral("Calibri"), 13));
    resize(747, 568);
}

TBeerForm::~TBeerForm()
{
    if (BeerForm == this) BeerForm = nullptr;
}
