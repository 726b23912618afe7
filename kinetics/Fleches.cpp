#include "Fleches.h"

#include <QToolButton>

#include "platform/Accessible.h"

TFleches::TFleches(QWidget* parent) : QWidget(parent)
{
    auto fleche = [this](Qt::ArrowType sens) {
        auto* b = new QToolButton(this);
        b->setArrowType(sens);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    Haut = fleche(Qt::UpArrow);
    Bas = fleche(Qt::DownArrow);
    connect(Haut, &QToolButton::clicked, this, [this] {
        if (OnUpClick) OnUpClick();
    });
    connect(Bas, &QToolButton::clicked, this, [this] {
        if (OnDownClick) OnDownClick();
    });
}

void TFleches::nomme(const QString& haut, const QString& bas)
{
    platform::nommeAccessible(Haut, haut);
    platform::nommeAccessible(Bas, bas);
}

void TFleches::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int moitie = height() / 2;
    Haut->setGeometry(0, 0, width(), moitie);
    Bas->setGeometry(0, moitie, width(), height() - moitie);
}
