#pragma once
// The link to Mesurion: clipboard texts and the orders that make Mesurion load them. A form
// created at start and never shown.

#include <QWidget>

class TFormDDE : public QWidget {
    Q_OBJECT
public:
    explicit TFormDDE(QWidget* parent = nullptr);
    ~TFormDDE() override;
};

inline TFormDDE* FormDDE = nullptr;
