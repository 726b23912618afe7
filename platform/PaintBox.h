#pragma once
// A drawing area that keeps what was drawn on it in an image of its own size. The owner's
// OnPaint draws the whole picture again when the area is first shown, resized or invalidated;
// between those, code may draw on image() (a crosshair, a new point) and call update(): the
// screen then shows the image as it stands, without a full redraw.

#include <QImage>
#include <QWidget>
#include <functional>

#include "platform/Canvas.h"

namespace platform {

class PaintBox : public QWidget {
    Q_OBJECT
public:
    explicit PaintBox(QWidget* parent = nullptr);

    // Sized to the widget, at the screen resolution; its pixels last until the next resize.
    QImage& image();
    // Draws on image(); the same canvas for the life of the paint box.
    Canvas& canvas();

    std::function<void(PaintBox* sender)> OnPaint;

    // Asks for a full redraw through OnPaint before the next time the image is shown.
    void invalidate();
    // Runs OnPaint on the image now (windows that must see the picture at once, and tests).
    void redrawNow();
    // The image still holds the last OnPaint's picture at the widget's size: no resize, show
    // or invalidate since. Whatever was drawn on it since is the drawer's to know.
    bool isCurrent() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fitImage();
    QImage image_;
    Canvas canvas_;
    bool dirty_ = true;
};

}  // namespace platform
