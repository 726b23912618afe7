#pragma once
// The kinetics window: absorbance at one wavelength against time.

#include <QWidget>

class TCinetiqueForm : public QWidget {
    Q_OBJECT
public:
    explicit TCinetiqueForm(QWidget* parent = nullptr);
    ~TCinetiqueForm() override;
};

inline TCinetiqueForm* CinetiqueForm = nullptr;
