#include "Spectdde.h"

TFormDDE::TFormDDE(QWidget* parent) : QWidget(parent, Qt::Window)
{
    FormDDE = this;
    setObjectName(QStringLiteral("FormDDE"));
}

TFormDDE::~TFormDDE()
{
    if (FormDDE == this) FormDDE = nullptr;
}
