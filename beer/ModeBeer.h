#pragma once
// The dialog choosing how Beer-Lambert points are recorded.

#include <QDialog>

class TModeBeerDlg : public QDialog {
    Q_OBJECT
public:
    explicit TModeBeerDlg(QWidget* parent = nullptr);
    ~TModeBeerDlg() override;
};

inline TModeBeerDlg* ModeBeerDlg = nullptr;
