#include "ModeBeer.h"

#include "platform/Police.h"

TModeBeerDlg::TModeBeerDlg(QWidget* parent) : QDialog(parent)
{
    ModeBeerDlg = this;
    setObjectName(QStringLiteral("ModeBeerDlg"));
    setWindowTitle(QStringLiteral("Utilisation de la loi de Beer-Lambert"));
    setFont(platform::police(QStringLiteral("Calibri"), 13));
}

TModeBeerDlg::~TModeBeerDlg()
{
    if (ModeBeerDlg == this) ModeBeerDlg = nullptr;
}
