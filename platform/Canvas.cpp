#include "Canvas.h"

#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <cmath>

namespace platform {

QColor toQColor(Color c) { return QColor(redOf(c), greenOf(c), blueOf(c)); }

Color fromQColor(const QColor& c) { return rgbColor(c.red(), c.green(), c.blue()); }

void setScreenResolution(QImage& image)
{
    const int dpm = static_cast<int>(std::lround(ScreenPixelsPerInch / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
}

Canvas::Canvas(QPaintDevice* device) : device_(device) { font_.setPointSize(8); }

Canvas::~Canvas()
{
    if (own_) {
        own_->end();
        delete own_;
    }
}

void Canvas::setDevice(QPaintDevice* device) { device_ = device; }

void Canvas::attachPainter(QPainter* painter)
{
    external_ = painter;
    penDirty_ = modeDirty_ = true;
}

void Canvas::begin()
{
    if (depth_++ > 0 || external_ || !device_) return;
    own_ = new QPainter;
    if (!own_->begin(device_)) {
        delete own_;
        own_ = nullptr;
    }
    penDirty_ = modeDirty_ = true;
}

void Canvas::end()
{
    if (--depth_ > 0 || !own_) return;
    own_->end();
    delete own_;
    own_ = nullptr;
}

QPainter* Canvas::painter() { return external_ ? external_ : own_; }

bool Canvas::invertible() const
{
    // Only pixels can be inverted exactly; paper engines either refuse raster operations or
    // claim them and give something else.
    const QPainter* p = external_ ? external_ : own_;
    return p && p->paintEngine() && p->paintEngine()->type() == QPaintEngine::Raster;
}

void Canvas::setPenColor(Color c)
{
    if (c != penColor_) penDirty_ = true;
    penColor_ = c;
}

void Canvas::setPenWidth(int w)
{
    w = w < 1 ? 1 : w;
    if (w != penWidth_) penDirty_ = true;
    penWidth_ = w;
}

void Canvas::setPenStyle(PenStyle s)
{
    if (s != penStyle_) penDirty_ = true;
    penStyle_ = s;
}

void Canvas::setPenMode(PenMode m)
{
    if (m != penMode_) modeDirty_ = true;
    penMode_ = m;
}

void Canvas::setBrushColor(Color c) { brushColor_ = c; }

void Canvas::setFontSize(int points) { font_.setPointSize(points < 1 ? 1 : points); }

void Canvas::setFontName(const QString& face) { font_.setFamily(face); }

void Canvas::applyPen()
{
    QPainter* p = painter();
    if (!p) return;
    if (penDirty_) {
        QPen pen(toQColor(penColor_));
        pen.setWidth(penWidth_);
        switch (penStyle_) {
        case PenStyle::Solid: pen.setStyle(Qt::SolidLine); break;
        case PenStyle::Dash: pen.setStyle(Qt::DashLine); break;
        case PenStyle::Dot: pen.setStyle(Qt::DotLine); break;
        }
        // A thin line covers both its end pixels; a thick one ends round, as the pens of the
        // instrument programs always did.
        pen.setCapStyle(penWidth_ > 1 ? Qt::RoundCap : Qt::SquareCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p->setPen(pen);
        p->setBrush(Qt::NoBrush);
        penDirty_ = false;
    }
    applyMode();
}

void Canvas::applyMode()
{
    QPainter* p = painter();
    if (!p || !modeDirty_) return;
    p->setCompositionMode(penMode_ == PenMode::Not && invertible() ? QPainter::RasterOp_NotDestination
                                                                   : QPainter::CompositionMode_SourceOver);
    modeDirty_ = false;
}

void Canvas::moveTo(int x, int y) { pos_ = QPoint(x, y); }

void Canvas::lineTo(int x, int y)
{
    Session s(*this);
    applyPen();
    if (QPainter* p = painter()) p->drawLine(pos_, QPoint(x, y));
    pos_ = QPoint(x, y);
}

void Canvas::rectangle(int left, int top, int right, int bottom)
{
    if (right <= left || bottom <= top) return;
    Session s(*this);
    applyPen();
    QPainter* p = painter();
    if (!p) return;
    // Inside first, then the outline, with no pixel drawn twice: in inverting mode a pixel
    // drawn twice would come back.
    if (right - left > 2 && bottom - top > 2)
        p->fillRect(QRect(QPoint(left + 1, top + 1), QPoint(right - 2, bottom - 2)), toQColor(brushColor_));
    p->drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
}

void Canvas::fillRect(int left, int top, int right, int bottom)
{
    if (right <= left || bottom <= top) return;
    Session s(*this);
    QPainter* p = painter();
    if (!p) return;
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    modeDirty_ = true;
    p->fillRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), toQColor(brushColor_));
}

void Canvas::textOut(int x, int y, const QString& text)
{
    if (text.isEmpty()) return;
    Session s(*this);
    QPainter* p = painter();
    if (!p) return;
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->setFont(font_);
    const QFontMetrics fm(font_, device_);
    p->fillRect(QRect(x, y, fm.horizontalAdvance(text), fm.height()), Qt::white);
    p->setPen(toQColor(fontColor_));
    p->drawText(QPoint(x, y + fm.ascent()), text);
    penDirty_ = modeDirty_ = true;
}

int Canvas::textWidth(const QString& text) const { return QFontMetrics(font_, device_).horizontalAdvance(text); }

int Canvas::textHeight(const QString& text) const
{
    return text.isEmpty() ? 0 : QFontMetrics(font_, device_).height();
}

int Canvas::pixelsPerInch() const { return device_ ? device_->logicalDpiY() : ScreenPixelsPerInch; }

QRect Canvas::clipRect() const { return device_ ? QRect(0, 0, device_->width(), device_->height()) : QRect(); }

}  // namespace platform
