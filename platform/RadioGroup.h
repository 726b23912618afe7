#pragma once
// A captioned group of exclusive radio buttons built from a list of texts, laid out in columns
// filled top to bottom. The selection is an index into the list, -1 when nothing is selected.

#include <QGroupBox>
#include <QStringList>
#include <functional>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

namespace platform {

class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit RadioGroup(const QString& caption, QWidget* parent = nullptr);

    int columns() const { return columns_; }
    void setColumns(int n);

    QStringList items() const { return items_; }
    int count() const { return static_cast<int>(items_.size()); }
    // Replacing the list clears the selection.
    void setItems(const QStringList& items);
    void addItem(const QString& text);
    // Removing the selected item leaves nothing selected.
    void removeItem(int index);
    void setItemText(int index, const QString& text);

    int itemIndex() const { return index_; }
    // Out of range (-1 included): nothing selected.
    void setItemIndex(int index);

    QRadioButton* button(int index) const;

    // Runs when an item becomes the selected one however it was chosen: a click, the keyboard
    // (space, the arrows within the group), an accessibility action (Press or Toggle), or a
    // button's own toggle()/setChecked(true). Not when the group itself is set from code
    // (setItemIndex, the list changed).
    std::function<void(RadioGroup* sender)> OnClick;

private:
    void rebuild();
    void choisi(int id);
    QGridLayout* grid_;
    QButtonGroup* group_;
    QStringList items_;
    int columns_ = 1;
    int index_ = -1;
    bool parCode_ = false;
};

}  // namespace platform
