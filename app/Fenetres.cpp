#include "Fenetres.h"

#include "app/About.h"
#include "app/Specmain.h"
#include "beer/Beer.h"
#include "beer/ModeBeer.h"
#include "export/Const.h"
#include "export/Spectdde.h"
#include "instrument/Choixspe.h"
#include "kinetics/Cinet.h"
#include "platform/Prompts.h"

namespace {
std::vector<std::string> ordre;

template <class T>
void cree(T*& global, QWidget* parent)
{
    T* w = new T(parent);
    global = w;
    ordre.emplace_back(w->metaObject()->className());
}
}  // namespace

void creeFenetres()
{
    // The boxes the windows show when no other answerer is installed.
    platform::QtPrompts::installeParDefaut();
    ordre.clear();
    cree(SpectreMain, nullptr);
    // The other windows belong to the main window: they close with it and never keep the
    // program running on their own.
    cree(AboutBox, SpectreMain);
    cree(FormDDE, SpectreMain);
    FormDDE->surFocus = [] {
        if (SpectreMain->isMinimized()) SpectreMain->showNormal();
        SpectreMain->raise();
        SpectreMain->activateWindow();
    };
    cree(ChoixSpectroDlg, SpectreMain);
    cree(ConstanteDlg, SpectreMain);
    cree(ModeBeerDlg, SpectreMain);
    cree(CinetiqueForm, SpectreMain);
    cree(BeerForm, SpectreMain);
}

void detruitFenetres()
{
    delete BeerForm;
    delete CinetiqueForm;
    delete ModeBeerDlg;
    delete ConstanteDlg;
    delete ChoixSpectroDlg;
    delete FormDDE;
    delete AboutBox;
    delete SpectreMain;
}

const std::vector<std::string>& ordreCreation() { return ordre; }
