#include "IniReel.h"

#include "Outils.h"

double ReadReel(const platform::IniFile& ini, const std::string& section, const std::string& key, double dflt)
{
    return StrToReelLocale(ini.ReadString(section, key, std::string()), dflt);
}

void WriteReel(platform::IniFile& ini, const std::string& section, const std::string& key, double value)
{
    ini.WriteString(section, key, FormatGeneral(value, 15, 0));
}
