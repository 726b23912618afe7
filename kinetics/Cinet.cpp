#include "Cinet.h"

TCinetiqueForm::TCinetiqueForm(QWidget* parent) : QWidget(parent, Qt::Window)
{
    CinetiqueForm = this;
    setObjectName(QStringLiteral("CinetiqueForm"));
    setWindowTitle(QStringLiteral("Cinétique avec Jenway 6300"));
    QFont f(QStringLiteral("Calibri"));
    f.setPixelSize(13);
    setFont(f);
    resize(786, 411);
}

TCinetiqueForm::~TCinetiqueForm()
{
    if (CinetiqueForm == this) CinetiqueForm = nullptr;
}
