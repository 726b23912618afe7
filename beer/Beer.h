#pragma once
// The Beer-Lambert window: calibration line through the origin and unknown samples.

#include <QWidget>

class TBeerForm : public QWidget {
    Q_OBJECT
public:
    explicit TBeerForm(QWidget* parent = nullptr);
    ~TBeerForm() override;
};

inline TBeerForm* BeerForm = nullptr;
