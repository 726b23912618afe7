// The reader of the program's own spectrum files.
//
// Input: the bytes of a file, read under both decimal separators. Every slot it sets holds a
// finite number (or no value); the slots from the model's shortest wavelength to 1000 nm start
// empty, the others keep what the spectrum on screen held; a file that gave no measurement
// leaves that range empty.

#include <QBuffer>
#include <cmath>

#include "Verifie.h"
#include "app/Fichiers.h"
#include "platform/Locale.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille)
{
    QByteArray octets(reinterpret_cast<const char*>(donnees), static_cast<qsizetype>(taille));
    Vecteur depart;
    depart.fill(0.5);
    for (const char separateur : {'.', ','}) {
        platform::ScopedLocale locale(separateur);
        for (const int mini : {198, 320}) {
            QBuffer f(&octets);
            VERIFIE(f.open(QIODevice::ReadOnly));
            const SpectreLu lu = litSpectre(f, depart, mini, 1000);
            VERIFIE(!lu.erreurLecture);
            VERIFIE(lu.mesures >= 0 && static_cast<std::size_t>(lu.mesures) <= taille / 3);
            for (int l = 0; l < TailleVecteur; ++l) VERIFIE(lu.y[l] == PasDeMesure || std::isfinite(lu.y[l]));
            // Nothing read: nothing in the range, and the rest as it was.
            if (lu.mesures == 0)
                for (int l = mini; l <= 1000; ++l) VERIFIE(lu.y[l] == PasDeMesure);
        }
    }
    return 0;
}
