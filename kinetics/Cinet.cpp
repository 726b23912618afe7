#include "Cinet.h"

#include "platform/Police.h"

TCinetiqueForm::TCinetiqueForm(QWidget* parent) : QWidget(parent, Qt::Window)
{
    CinetiqueForm = this;
    setObjectName(QStringLiteral("CinetiqueForm"));
    setWindowTitle(QStringLiteral("Cinétique avec Jenway 6300"));
    setFont(platform::police(QStringLiteral("Calibri"), 13));
    resize(786, 411);
}

TCinetiqueForm::~TCinetiqueForm()
{
    if (CinetiqueForm == this) CinetiqueForm = nullptr;
}
