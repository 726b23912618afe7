#pragma once
// Reals in the configuration file: written in the general format with 15 significant digits and
// the user's decimal separator (so PasDeMesure is 1E-26), read back with that separator only. A
// file written under another separator reads as the defaults; it is never half understood.

#include <string>

#include "platform/IniFile.h"

double ReadReel(const platform::IniFile& ini, const std::string& section, const std::string& key, double dflt);
void WriteReel(platform::IniFile& ini, const std::string& section, const std::string& key, double value);
