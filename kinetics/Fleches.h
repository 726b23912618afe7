#pragma once
// Two small arrow buttons, one above the other, with nothing between them: a step up and a step
// down of a value the window keeps itself (the interval, the duration).

#include <QWidget>
#include <functional>

class QToolButton;

class TFleches : public QWidget {
    Q_OBJECT
public:
    explicit TFleches(QWidget* parent = nullptr);

    // Accessible names of the two arrows.
    void nomme(const QString& haut, const QString& bas);

    QToolButton* Haut;
    QToolButton* Bas;

    std::function<void()> OnUpClick;
    std::function<void()> OnDownClick;

protected:
    void resizeEvent(QResizeEvent* event) override;
};
