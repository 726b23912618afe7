#pragma once
// The drawing surface the graphs and windows draw on: a pen (colour, width, solid/dash/dot,
// copy or inverting mode), a solid brush, a font (face, size, colour), lines from the current
// pen position, rectangles, and text on an opaque white background. It draws over QPainter on
// any paint device: a paint box's image on screen, the printer's page on paper.
//
// On a screen image, a line is mostly not stroked anew: its pixels are copied from a stroke
// QPainter made once of a line of the same extent with the same pen. The picture is the one
// QPainter gives, at a small part of the cost (a spectrum is thousands of lines a pixel or two
// long; the grid and the axes come back at every redraw). Texts are kept the same way, box and
// all, per font and colour.
//
// No painter stays open between drawing calls unless a Session asks for one, so a widget may
// paint the same image in its paintEvent between our drawings.

#include <QFont>
#include <QFontMetrics>
#include <QPoint>
#include <QRect>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QColor;
class QPen;
class QImage;
class QPaintDevice;
class QPainter;

namespace platform {

// A 24-bit colour with red in the lowest byte: R + 256 G + 65536 B.
using Color = std::uint32_t;
inline constexpr Color clBlack = 0x000000;
inline constexpr Color clWhite = 0xFFFFFF;
inline constexpr Color clRed = 0x0000FF;
inline constexpr Color clLime = 0x00FF00;
inline constexpr Color clBlue = 0xFF0000;

constexpr Color rgbColor(int r, int g, int b)
{
    return static_cast<Color>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int redOf(Color c) { return static_cast<int>(c & 0xFF); }
constexpr int greenOf(Color c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int blueOf(Color c) { return static_cast<int>((c >> 16) & 0xFF); }
QColor toQColor(Color c);
Color fromQColor(const QColor& c);

enum class PenStyle { Solid, Dash, Dot };
// Not: every pixel the pen draws is inverted, whatever its colour; drawing the same line twice
// restores the picture. On a device that cannot invert (paper) the pen draws in its colour.
enum class PenMode { Copy, Not };

// The resolution of the screen images when nobody says otherwise.
inline constexpr int ScreenPixelsPerInch = 96;
// Gives an image the screen resolution, so that font sizes in points map to the same pixels
// everywhere.
void setScreenResolution(QImage& image);

class Canvas {
public:
    // device is not owned; nullptr draws nothing until setDevice.
    explicit Canvas(QPaintDevice* device = nullptr);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Changing the device ends nothing: call it outside any session.
    void setDevice(QPaintDevice* device);
    QPaintDevice* device() const { return device_; }

    // Draw with a painter someone else keeps open on the device (a print document, where each
    // new painter would start a new page); nullptr goes back to opening our own.
    void attachPainter(QPainter* painter);

    void setPenColor(Color c);
    Color penColor() const { return penColor_; }
    void setPenWidth(int w);
    int penWidth() const { return penWidth_; }
    void setPenStyle(PenStyle s);
    PenStyle penStyle() const { return penStyle_; }
    void setPenMode(PenMode m);
    PenMode penMode() const { return penMode_; }

    // The brush is always solid.
    void setBrushColor(Color c);
    Color brushColor() const { return brushColor_; }

    void setFontColor(Color c) { fontColor_ = c; }
    Color fontColor() const { return fontColor_; }
    void setFontSize(int points);
    int fontSize() const { return font_.pointSize(); }
    // A face the system does not have is replaced by one of its own.
    void setFontName(const QString& face);
    QString fontName() const { return font_.family(); }
    const QFont& font() const { return font_; }

    void moveTo(int x, int y);
    // A line from the pen position to (x, y), both ends included; the pen moves to (x, y).
    void lineTo(int x, int y);
    QPoint penPos() const { return pos_; }

    // Outline with the pen, inside with the brush, over x in [left, right) and y in
    // [top, bottom): the right and bottom edges are excluded. Follows the pen mode.
    void rectangle(int left, int top, int right, int bottom);
    // Brush only, always in copy mode, right and bottom edges excluded.
    void fillRect(int left, int top, int right, int bottom);

    // Text in the font colour with its top-left corner at (x, y), on an opaque white box the
    // size of the text; always in copy mode.
    void textOut(int x, int y, const QString& text);
    int textWidth(const QString& text) const;
    int textHeight(const QString& text) const;

    int pixelsPerInch() const;
    // The device's whole drawing area: the image, or the printable part of the page.
    QRect clipRect() const;

    // Keeps one painter open over a run of drawing calls; sessions nest. Without one each call
    // opens and closes its own painter.
    class Session {
    public:
        explicit Session(Canvas& c) : c_(c) { c_.begin(); }
        ~Session() { c_.end(); }
        Session(const Session&) = delete;
        Session& operator=(const Session&) = delete;

    private:
        Canvas& c_;
    };

private:
    void begin();
    void end();
    QPainter* painter();
    void applyPen();
    void applyMode();
    bool invertible() const;
    QPen pen() const;
    // The line from pos_ to (x, y) written straight into the image; false when QPainter must
    // stroke it (not a plain screen image, a line long both ways, a dashed line starting off
    // the image).
    bool stampLine(int x, int y);

    // The text with its white box copied into the image; false when QPainter must draw it.
    bool stampText(int x, int y, const QString& text);
    const QFontMetrics& metrics() const;
    QImage* screenImage() const;

    struct Stamp;
    struct StampCache;
    struct TextCache;

    QPaintDevice* device_ = nullptr;
    QPainter* external_ = nullptr;
    QPainter* own_ = nullptr;
    int depth_ = 0;
    bool penDirty_ = true;
    bool modeDirty_ = true;

    Color penColor_ = clBlack;
    int penWidth_ = 1;
    PenStyle penStyle_ = PenStyle::Solid;
    PenMode penMode_ = PenMode::Copy;
    Color brushColor_ = clWhite;
    Color fontColor_ = clBlack;
    QFont font_;
    QPoint pos_;
    std::unique_ptr<StampCache> stamps_;
    std::unique_ptr<TextCache> texts_;
    // The metrics of font_ on the device at its resolution, made again when either changes.
    mutable std::optional<QFontMetrics> metrics_;
    mutable QFont metricsFont_;
    mutable int metricsDpi_ = 0;
};

}  // namespace platform
