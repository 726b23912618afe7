#include "Canvas.h"

#include <QColor>
#include <QHash>
#include <QFontMetrics>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace platform {

// The pixels QPainter gave a line from (0, 0) to its other end: runs along rows, and their box.
struct Canvas::Stamp {
    struct Run {
        int dy, x0, x1;  // x0 <= x < x1 on row dy
    };
    std::vector<Run> runs;
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom excluded
};

// One stamp per pen and extent, made when first needed: short solid lines (a spectrum's
// segments) in a table, longer ones that stay within a band of rows or columns (axes, grid,
// scan-limit lines) as long as they fit a budget.
struct Canvas::StampCache {
    static constexpr int Reach = 32;
    static constexpr int MaxLength = 4096;
    static constexpr int MaxWidth = 4;
    static constexpr std::size_t Budget = std::size_t{1} << 18;  // runs of the longer lines
    static constexpr int Side = 2 * Reach + 1;
    std::vector<std::unique_ptr<Stamp>> table = std::vector<std::unique_ptr<Stamp>>(MaxWidth * Side * Side);
    std::unordered_map<std::uint64_t, std::unique_ptr<Stamp>> longer;
    std::size_t longerRuns = 0;

    // nullptr for a line QPainter must stroke in place.
    const Stamp* get(const Canvas& c, int dx, int dy)
    {
        const int w = c.penWidth_, adx = std::abs(dx), ady = std::abs(dy);
        if (w > MaxWidth || std::min(adx, ady) > Reach || std::max(adx, ady) > MaxLength) return nullptr;
        if (c.penStyle_ == PenStyle::Solid && std::max(adx, ady) <= Reach) {
            std::unique_ptr<Stamp>& slot = table[((w - 1) * Side + dx + Reach) * Side + dy + Reach];
            if (!slot) slot = make(c.pen(), w, dx, dy);
            return slot.get();
        }
        const std::uint64_t key = (static_cast<std::uint64_t>(w) << 40) |
                                  (static_cast<std::uint64_t>(c.penStyle_) << 32) |
                                  (static_cast<std::uint64_t>(dx + 0x8000) << 16) | static_cast<std::uint64_t>(dy + 0x8000);
        auto it = longer.find(key);
        if (it != longer.end()) return it->second.get();
        std::unique_ptr<Stamp> s = make(c.pen(), w, dx, dy);
        if (longerRuns + s->runs.size() > Budget) {
            longer.clear();
            longerRuns = 0;
        }
        longerRuns += s->runs.size();
        return longer.emplace(key, std::move(s)).first->second.get();
    }

    static std::unique_ptr<Stamp> make(QPen pen, int width, int dx, int dy)
    {
        // Drawn white on black on an image of its own, far enough from the edges for the caps.
        const int m = width + 2;
        QImage scratch(std::abs(dx) + 2 * m + 1, std::abs(dy) + 2 * m + 1, QImage::Format_RGB32);
        scratch.fill(0xFF000000u);
        const QPoint from(m + std::max(0, -dx), m + std::max(0, -dy));
        {
            QPainter p(&scratch);
            pen.setColor(Qt::white);
            p.setPen(pen);
            p.drawLine(from, from + QPoint(dx, dy));
        }
        auto s = std::make_unique<Stamp>();
        bool any = false;
        for (int y = 0; y < scratch.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
            for (int x = 0; x < scratch.width();) {
                if ((row[x] & 0xFFFFFFu) == 0) {
                    ++x;
                    continue;
                }
                const int x0 = x;
                while (x < scratch.width() && (row[x] & 0xFFFFFFu) != 0) ++x;
                Stamp::Run r{y - from.y(), x0 - from.x(), x - from.x()};
                s->runs.push_back(r);
                s->left = any ? std::min(s->left, r.x0) : r.x0;
                s->right = any ? std::max(s->right, r.x1) : r.x1;
                s->top = any ? s->top : r.dy;
                s->bottom = r.dy + 1;
                any = true;
            }
        }
        return s;
    }
};

// Texts as textOut leaves them, white box included, per font, resolution and colour: the few
// last faces used, each with the texts drawn in it.
struct Canvas::TextCache {
    struct Block {
        QImage pixels;  // null when the text paints outside its box: QPainter draws it each time
    };
    struct Face {
        QFont font;
        int dpi;
        Color colour;
        QHash<QString, Block> blocks;
    };
    static constexpr std::size_t MaxFaces = 4;
    static constexpr qsizetype MaxTexts = 512;
    std::vector<std::unique_ptr<Face>> faces;  // the last one used first

    Face& face(const QFont& font, int dpi, Color colour)
    {
        for (std::size_t i = 0; i < faces.size(); ++i)
            if (faces[i]->dpi == dpi && faces[i]->colour == colour && faces[i]->font == font) {
                std::rotate(faces.begin(), faces.begin() + static_cast<std::ptrdiff_t>(i),
                            faces.begin() + static_cast<std::ptrdiff_t>(i) + 1);
                return *faces.front();
            }
        if (faces.size() == MaxFaces) faces.pop_back();
        faces.insert(faces.begin(), std::make_unique<Face>(Face{font, dpi, colour, {}}));
        return *faces.front();
    }

    // Drawn as textOut draws it, on an image of the target's resolution with a border of a
    // colour no text gives, to see whether anything falls outside the box.
    static Block make(const QImage& like, const QFont& font, Color colour, const QFontMetrics& fm, const QString& text)
    {
        const int w = fm.horizontalAdvance(text), h = fm.height(), m = fm.height();
        QImage scratch(w + 2 * m, h + 2 * m, QImage::Format_RGB32);
        scratch.setDotsPerMeterX(like.dotsPerMeterX());
        scratch.setDotsPerMeterY(like.dotsPerMeterY());
        constexpr QRgb border = 0xFF0A0B0Cu;
        scratch.fill(border);
        {
            QPainter p(&scratch);
            p.setFont(font);
            p.fillRect(QRect(m, m, w, h), Qt::white);
            p.setPen(toQColor(colour));
            p.drawText(QPoint(m, m + fm.ascent()), text);
        }
        for (int y = 0; y < scratch.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
            for (int x = 0; x < scratch.width(); ++x)
                if ((x < m || x >= m + w || y < m || y >= m + h) && row[x] != border) return {};
        }
        return {scratch.copy(m, m, w, h)};
    }
};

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

void Canvas::setDevice(QPaintDevice* device)
{
    device_ = device;
    metrics_.reset();  // another device may measure the same font otherwise
}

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

QPen Canvas::pen() const
{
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
    return pen;
}

void Canvas::applyPen()
{
    QPainter* p = painter();
    if (!p) return;
    if (penDirty_) {
        p->setPen(pen());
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

bool Canvas::stampLine(int x, int y)
{
    QImage* image = screenImage();
    if (!image) return false;
    if (!stamps_) stamps_ = std::make_unique<StampCache>();
    const Stamp* stamp = stamps_->get(*this, x - pos_.x(), y - pos_.y());
    if (!stamp) return false;
    const Stamp& s = *stamp;
    const int x0 = pos_.x(), y0 = pos_.y(), w = image->width(), h = image->height();
    const bool inside = x0 + s.left >= 0 && y0 + s.top >= 0 && x0 + s.right <= w && y0 + s.bottom <= h;
    // QPainter starts the dashes of a line whose start the image cuts where the image starts it.
    if (!inside && penStyle_ != PenStyle::Solid && (x0 < 0 || y0 < 0 || x0 >= w || y0 >= h)) return false;
    // Into the pixels an open painter draws on; without one, detached as a new painter would.
    uchar* bits = own_ ? const_cast<uchar*>(image->constBits()) : image->bits();
    const qsizetype bpl = image->bytesPerLine();
    const bool inverse = penMode_ == PenMode::Not;
    const QRgb c = 0xFF000000u | (static_cast<QRgb>(redOf(penColor_)) << 16) |
                   (static_cast<QRgb>(greenOf(penColor_)) << 8) | static_cast<QRgb>(blueOf(penColor_));
    if (inside && !inverse) {
        // The spectrum's segments: the common case, kept short.
        uchar* origine = bits + y0 * bpl + x0 * 4;
        for (const Stamp::Run& r : s.runs) {
            QRgb* row = reinterpret_cast<QRgb*>(origine + r.dy * bpl);
            for (int i = r.x0; i < r.x1; ++i) row[i] = c;
        }
    } else {
        // What falls off the image is clipped, as QPainter clips it. The runs go down the rows.
        const bool coupeX = x0 + s.left < 0 || x0 + s.right > w;
        for (const Stamp::Run& r : s.runs) {
            const int ligne = y0 + r.dy;
            if (ligne < 0) continue;
            if (ligne >= h) break;
            QRgb* row = reinterpret_cast<QRgb*>(bits + ligne * bpl);
            const int from = coupeX ? std::max(x0 + r.x0, 0) : x0 + r.x0;
            const int to = coupeX ? std::min(x0 + r.x1, w) : x0 + r.x1;
            if (inverse)
                for (int i = from; i < to; ++i) row[i] = ~row[i] | 0xFF000000u;
            else
                for (int i = from; i < to; ++i) row[i] = c;
        }
    }
    pos_ = QPoint(x, y);
    return true;
}

void Canvas::lineTo(int x, int y)
{
    if (stampLine(x, y)) return;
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

QImage* Canvas::screenImage() const
{
    if (external_ || !device_ || device_->devType() != QInternal::Image) return nullptr;
    auto* image = static_cast<QImage*>(device_);
    return image->format() == QImage::Format_RGB32 && image->devicePixelRatio() == 1 ? image : nullptr;
}

const QFontMetrics& Canvas::metrics() const
{
    const int dpi = device_ ? device_->logicalDpiY() : 0;
    if (!metrics_ || dpi != metricsDpi_ || !(font_ == metricsFont_)) {
        metrics_.emplace(font_, device_);
        metricsFont_ = font_;
        metricsDpi_ = dpi;
    }
    return *metrics_;
}

bool Canvas::stampText(int x, int y, const QString& text)
{
    QImage* image = screenImage();
    if (!image) return false;
    if (!texts_) texts_ = std::make_unique<TextCache>();
    TextCache::Face& face = texts_->face(font_, device_->logicalDpiY(), fontColor_);
    auto it = face.blocks.find(text);
    if (it == face.blocks.end()) {
        if (face.blocks.size() >= TextCache::MaxTexts) face.blocks.clear();
        it = face.blocks.insert(text, TextCache::make(*image, font_, fontColor_, metrics(), text));
    }
    const QImage& block = it->pixels;
    if (block.isNull() || x < 0 || y < 0 || x + block.width() > image->width() || y + block.height() > image->height())
        return false;
    uchar* bits = own_ ? const_cast<uchar*>(image->constBits()) : image->bits();
    const qsizetype bpl = image->bytesPerLine();
    for (int r = 0; r < block.height(); ++r)
        std::memcpy(bits + (y + r) * bpl + x * 4, block.constScanLine(r), static_cast<std::size_t>(block.width()) * 4);
    return true;
}

void Canvas::textOut(int x, int y, const QString& text)
{
    if (text.isEmpty() || stampText(x, y, text)) return;
    Session s(*this);
    QPainter* p = painter();
    if (!p) return;
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->setFont(font_);
    const QFontMetrics& fm = metrics();
    p->fillRect(QRect(x, y, fm.horizontalAdvance(text), fm.height()), Qt::white);
    p->setPen(toQColor(fontColor_));
    p->drawText(QPoint(x, y + fm.ascent()), text);
    penDirty_ = modeDirty_ = true;
}

int Canvas::textWidth(const QString& text) const { return metrics().horizontalAdvance(text); }

int Canvas::textHeight(const QString& text) const { return text.isEmpty() ? 0 : metrics().height(); }

int Canvas::pixelsPerInch() const { return device_ ? device_->logicalDpiY() : ScreenPixelsPerInch; }

QRect Canvas::clipRect() const { return device_ ? QRect(0, 0, device_->width(), device_->height()) : QRect(); }

}  // namespace platform
