#include "Prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>

namespace platform {

namespace {

QString titleOr(const QString& caption) { return caption.isEmpty() ? Prompts::applicationTitle() : caption; }

// Qt's own dialog, not the desktop's: its texts follow the program's language, not the desktop's.
constexpr QFileDialog::Options OptionsFichier = QFileDialog::DontUseNativeDialog;
}  // namespace

void QtPrompts::installeParDefaut()
{
    static QtPrompts qt;
    Prompts::setDefault(&qt);
}

Answer QtPrompts::message(const QString& caption, const QString& text, Icon icon, Buttons buttons)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(titleOr(caption));
    box.setText(text);
    switch (icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Error: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    }
    QPushButton* ok = nullptr;
    QPushButton* yes = nullptr;
    switch (buttons) {
    case Buttons::Ok: ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole); break;
    case Buttons::OkCancel:
        ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.addButton(QStringLiteral("Annuler"), QMessageBox::RejectRole);
        break;
    case Buttons::YesNo:
        yes = box.addButton(QStringLiteral("&Oui"), QMessageBox::YesRole);
        box.addButton(QStringLiteral("&Non"), QMessageBox::NoRole);
        break;
    }
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    if (buttons == Buttons::YesNo) return clicked == yes ? Answer::Yes : Answer::No;
    if (buttons == Buttons::Ok) return Answer::Ok;
    return clicked == ok ? Answer::Ok : Answer::Cancel;
}

std::optional<QString> QtPrompts::input(const QString& caption, const QString& prompt, const QString& initial)
{
    QInputDialog box(QApplication::activeWindow());
    box.setWindowTitle(titleOr(caption));
    box.setLabelText(prompt);
    box.setTextValue(initial);
    box.setOkButtonText(QStringLiteral("OK"));
    box.setCancelButtonText(QStringLiteral("Annuler"));
    // Wide enough for its caption in the title bar (the dialog's layout sizes it to its box).
    if (auto* e = box.findChild<QLineEdit*>())
        e->setMinimumWidth(std::max(300, box.fontMetrics().horizontalAdvance(box.windowTitle()) + 100));
    if (box.exec() != QDialog::Accepted) return std::nullopt;
    return box.textValue();
}

std::optional<QString> QtPrompts::openFile(const QString& caption, const QString& filter)
{
    QString f = QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, QString(), filter, nullptr,
                                             OptionsFichier);
    if (f.isEmpty()) return std::nullopt;
    return f;
}

std::optional<QString> QtPrompts::saveFile(const QString& caption, const QString& filter,
                                           const QString& defaultSuffix)
{
    // The static getSaveFileName has no default suffix: build the dialog.
    QFileDialog dialog(QApplication::activeWindow(), caption, QString(), filter);
    dialog.setOptions(OptionsFichier);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList choisis = dialog.selectedFiles();
    if (choisis.isEmpty() || choisis.front().isEmpty()) return std::nullopt;
    return choisis.front();
}

void QtPrompts::beep() { QApplication::beep(); }

}  // namespace platform
