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
Prompts* installed = nullptr;

QString& title()
{
    static QString t;
    return t;
}

QString titleOr(const QString& caption) { return caption.isEmpty() ? Prompts::applicationTitle() : caption; }

// Qt's own dialog, not the desktop's: its texts follow the program's language, not the desktop's.
constexpr QFileDialog::Options OptionsFichier = QFileDialog::DontUseNativeDialog;
}  // namespace

QString Prompts::applicationTitle()
{
    return title().isEmpty() ? QCoreApplication::applicationName() : title();
}

void Prompts::setApplicationTitle(const QString& t) { title() = t; }

Prompts& Prompts::current()
{
    static QtPrompts qt;
    return installed ? *installed : qt;
}

void Prompts::setCurrent(Prompts* p) { installed = p; }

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

Answer ScriptedPrompts::message(const QString& caption, const QString& text, Icon icon, Buttons buttons)
{
    asked.push_back({Kind::Message, caption, text, icon, buttons});
    Answer a = buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
    if (!answers_.empty()) {
        a = answers_.front();
        answers_.pop_front();
    }
    return a;
}

std::optional<QString> ScriptedPrompts::input(const QString& caption, const QString& prompt, const QString&)
{
    asked.push_back({Kind::Input, caption, prompt});
    return take(inputs_);
}

std::optional<QString> ScriptedPrompts::openFile(const QString& caption, const QString& filter)
{
    Asked a{Kind::OpenFile, caption, {}};
    a.filter = filter;
    asked.push_back(a);
    return take(files_);
}

std::optional<QString> ScriptedPrompts::saveFile(const QString& caption, const QString& filter,
                                                 const QString& defaultSuffix)
{
    Asked a{Kind::SaveFile, caption, {}};
    a.filter = filter;
    a.suffix = defaultSuffix;
    asked.push_back(a);
    return take(files_);
}

std::optional<QString> ScriptedPrompts::take(std::deque<Text>& q)
{
    if (q.empty()) return std::nullopt;
    const Text t = q.front();
    q.pop_front();
    if (!t.given) return std::nullopt;
    return t.value;
}

std::vector<QString> ScriptedPrompts::messages() const
{
    std::vector<QString> out;
    for (const auto& a : asked)
        if (a.kind == Kind::Message) out.push_back(a.text);
    return out;
}

int ScriptedPrompts::beeps() const
{
    int n = 0;
    for (const auto& a : asked)
        if (a.kind == Kind::Beep) ++n;
    return n;
}

}  // namespace platform
