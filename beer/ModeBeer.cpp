#include "ModeBeer.h"

TModeBeerDlg::TModeBeerDlg(QWidget* parent) : QDialog(parent)
{
    ModeBeerDlg = this;
    setObjectName(QStringLiteral("ModeBeerDlg"));
    setWindowTitle(QStringLiteral("Utilisation de la loi de Beer-Lambert"));
    QFont f(QStringLiteral("Calibri"));
    f.setPixelSize(13);
    setFont(f);
}

TModeBeerDlg::~TModeBeerDlg()
{
    if (ModeBeerDlg == this) ModeBeerDlg = nullptr;
}
