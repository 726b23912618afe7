#include "RadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace platform {

RadioGroup::RadioGroup(const QString& caption, QWidget* parent)
    : QGroupBox(caption, parent), grid_(new QGridLayout(this)), group_(new QButtonGroup(this))
{
    group_->setExclusive(true);
    // Dialogs give their groups a fixed size: keep the room for the texts.
    grid_->setContentsMargins(4, 2, 2, 2);
    // A click toggles its button before it reports the click; keys and accessibility actions may
    // only toggle it. The selection follows the toggle, whichever came.
    connect(group_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked) choisi(id);
    });
}

void RadioGroup::choisi(int id)
{
    if (parCode_ || id == index_) return;
    index_ = id;
    if (OnClick) OnClick(this);
}

void RadioGroup::setColumns(int n)
{
    columns_ = n < 1 ? 1 : n;
    rebuild();
}

void RadioGroup::setItems(const QStringList& items)
{
    items_ = items;
    index_ = -1;
    rebuild();
}

void RadioGroup::addItem(const QString& text)
{
    items_.append(text);
    rebuild();
}

void RadioGroup::removeItem(int index)
{
    if (index < 0 || index >= count()) return;
    items_.removeAt(index);
    if (index_ == index)
        index_ = -1;
    else if (index_ > index)
        --index_;
    rebuild();
}

void RadioGroup::setItemText(int index, const QString& text)
{
    if (index < 0 || index >= count()) return;
    items_[index] = text;
    if (QRadioButton* b = button(index)) b->setText(text);
}

void RadioGroup::setItemIndex(int index)
{
    index_ = (index >= 0 && index < count()) ? index : -1;
    parCode_ = true;
    // An exclusive group cannot uncheck its checked button; lift the rule for the moment.
    group_->setExclusive(false);
    for (QAbstractButton* b : group_->buttons()) b->setChecked(group_->id(b) == index_);
    group_->setExclusive(true);
    parCode_ = false;
}

QRadioButton* RadioGroup::button(int index) const { return qobject_cast<QRadioButton*>(group_->button(index)); }

void RadioGroup::rebuild()
{
    for (QAbstractButton* b : group_->buttons()) {
        group_->removeButton(b);
        delete b;
    }
    const int n = count();
    const int perColumn = (n + columns_ - 1) / columns_;
    for (int i = 0; i < n; ++i) {
        auto* b = new QRadioButton(items_[i], this);
        group_->addButton(b, i);
        grid_->addWidget(b, i % perColumn, i / perColumn);
    }
    setItemIndex(index_);
}

}  // namespace platform
