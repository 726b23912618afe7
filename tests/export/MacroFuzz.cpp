// libFuzzer's entry for the commands Mesurion sends: any bytes, read as UTF-8 or as UTF-16, must
// neither crash the reader nor pass for a command when a line break sits inside them.

#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "export/Macro.h"

namespace {
void verifie(const QString& commande)
{
    const TReponseMacro r = AnalyseMacro(commande);
    if (r == rmIgnoree) return;
    QString sansFin = commande;
    if (sansFin.endsWith(QLatin1String("\r\n")))
        sansFin.chop(2);
    else if (sansFin.endsWith(QLatin1Char('\r')) || sansFin.endsWith(QLatin1Char('\n')))
        sansFin.chop(1);
    if (sansFin.contains(QLatin1Char('\r')) || sansFin.contains(QLatin1Char('\n')) || sansFin.isEmpty()) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille)
{
    const auto* octets = reinterpret_cast<const char*>(donnees);
    verifie(QString::fromUtf8(octets, static_cast<qsizetype>(taille)));
    verifie(QString::fromUtf16(reinterpret_cast<const char16_t*>(donnees), static_cast<qsizetype>(taille / 2)));
    return 0;
}
