#include "Icones.h"

#include <QImage>
#include <QPixmap>

namespace platform {

namespace {
int melange(int encre, int fond, int gris) { return encre + (fond - encre) * gris / 255; }
}  // namespace

QIcon avecImagesInactivesGrises(const QIcon& icone, const QPalette& palette, const QList<int>& tailles)
{
    const QColor encre = palette.color(QPalette::Disabled, QPalette::ButtonText);
    const QColor fond = palette.color(QPalette::Disabled, QPalette::Window);
    QIcon out;
    for (int t : tailles) {
        const QPixmap normale = icone.pixmap(QSize(t, t), QIcon::Normal);
        if (normale.isNull()) continue;
        out.addPixmap(normale, QIcon::Normal);
        QImage img = normale.toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < img.height(); ++y) {
            auto* ligne = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x) {
                const int gris = qGray(ligne[x]);
                ligne[x] = qRgba(melange(encre.red(), fond.red(), gris), melange(encre.green(), fond.green(), gris),
                                 melange(encre.blue(), fond.blue(), gris), qAlpha(ligne[x]));
            }
        }
        QPixmap inactive = QPixmap::fromImage(img);
        inactive.setDevicePixelRatio(normale.devicePixelRatio());
        out.addPixmap(inactive, QIcon::Disabled);
    }
    return out;
}

}  // namespace platform
