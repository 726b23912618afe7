#pragma once
// lumetra-sim started as `lumetra --simulate` starts it, from a test or a benchmark. Their
// programs do not stand beside lumetra-sim as lumetra does, so LUMETRA_SIM names the build's
// (LUMETRA_SIM_EXE, which the target's CMake file defines).

#include <QString>
#include <QStringList>
#include <memory>

#include "platform/Programmes.h"

inline void prendLumetraSimDuBuild() { qputenv("LUMETRA_SIM", LUMETRA_SIM_EXE); }

// modele: its name on lumetra-sim's command line ("j6300").
inline std::unique_ptr<platform::ProcessusSim> demarreLumetraSim(const QString& modele, const QStringList& options,
                                                                  QString* erreur)
{
    prendLumetraSimDuBuild();
    return platform::ProcessusSim::demarre(modele, options, erreur);
}
