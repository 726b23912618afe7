#include "PaintBox.h"

#include <QPaintEvent>
#include <QPainter>

namespace platform {

PaintBox::PaintBox(QWidget* parent) : QWidget(parent), canvas_(&image_)
{
    // The image covers every pixel: Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    fitImage();
}

QImage& PaintBox::image()
{
    fitImage();
    return image_;
}

Canvas& PaintBox::canvas()
{
    fitImage();
    return canvas_;
}

void PaintBox::fitImage()
{
    const QSize s = size().expandedTo(QSize(1, 1));
    if (image_.size() == s) return;
    image_ = QImage(s, QImage::Format_RGB32);
    setScreenResolution(image_);
    image_.fill(palette().color(QPalette::Window));
    dirty_ = true;
}

void PaintBox::invalidate()
{
    dirty_ = true;
    update();
}

void PaintBox::redrawNow()
{
    fitImage();
    dirty_ = false;
    if (OnPaint) OnPaint(this);
    update();
}

bool PaintBox::isCurrent() const { return !dirty_ && image_.size() == size().expandedTo(QSize(1, 1)); }

void PaintBox::paintEvent(QPaintEvent* event)
{
    fitImage();
    if (dirty_) {
        dirty_ = false;
        if (OnPaint) OnPaint(this);
    }
    QPainter p(this);
    // Rectangle by rectangle: the columns of two scan-limit lines are not the width between them.
    for (const QRect& r : event->region()) p.drawImage(r, image_, r);
}

void PaintBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitImage();
    update();
}

// Shown again (a window reopened): the picture is drawn afresh from the owner's data.
void PaintBox::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    dirty_ = true;
}

}  // namespace platform
