#include "Spectdde.h"

QString CommandeOrdre(Tenvoi ordre)
{
    switch (ordre) {
    case eAdd: return QStringLiteral("CLIP|ADD");
    case eLoad: return QStringLiteral("CLIP|LOAD");
    case eFocus: return QStringLiteral("FOCUS");
    case eAddCol: return QStringLiteral("CLIP|ADDCOL");
    }
    return {};
}

TFormDDE::TFormDDE(QWidget* parent) : QWidget(parent, Qt::Window)
{
    FormDDE = this;
    setObjectName(QStringLiteral("FormDDE"));
}

TFormDDE::~TFormDDE()
{
    if (FormDDE == this) FormDDE = nullptr;
}

bool TFormDDE::Execute(Tenvoi) { return false; }

bool TFormDDE::ExecuteMacro(const QString&) { return false; }
