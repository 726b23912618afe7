#include "LecturesCinet.h"

#include "kinetics/SaisieDuree.h"

namespace cinet {

void SuiviLectures::lu(int t, bool mesure)
{
    if (mesure) {
        echecs_ = 0;
        return;
    }
    if (echecs_++ == 0) depuis_ = t;
}

QString SuiviLectures::alerte() const
{
    if (!enEchec()) return {};
    return QStringLiteral("Pas de mesure depuis %1 : le spectro ne répond pas").arg(TexteDuree(depuis_));
}

}  // namespace cinet
