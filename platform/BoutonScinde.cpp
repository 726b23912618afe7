#include "BoutonScinde.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMenu>
#include <QToolButton>

#include "platform/Accessible.h"

namespace platform {

namespace {

constexpr char Marque[] = "lumetra_boutonScinde";

class BoutonScindeAccessible : public QAccessibleWidget {
public:
    explicit BoutonScindeAccessible(QToolButton* b) : QAccessibleWidget(b, QAccessible::ButtonMenu) {}

    QString text(QAccessible::Text t) const override
    {
        const QString s = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && s.isEmpty()) return sansAccelerateur(bouton()->text());
        return s;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.hasPopup = true;
        s.pressed = bouton()->isDown();
        return s;
    }
    QStringList actionNames() const override
    {
        if (!widget()->isEnabled()) return {};
        return {pressAction(), showMenuAction()};
    }
    void doAction(const QString& action) override
    {
        if (!widget()->isEnabled()) return;
        if (action == pressAction())
            bouton()->click();
        else if (action == showMenuAction())
            bouton()->showMenu();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QToolButton* bouton() const { return static_cast<QToolButton*>(widget()); }
};

QAccessibleInterface* fabrique(const QString& classe, QObject* objet)
{
    if (classe != QLatin1String("QToolButton")) return nullptr;
    auto* b = qobject_cast<QToolButton*>(objet);
    if (!b || !b->property(Marque).toBool()) return nullptr;
    return new BoutonScindeAccessible(b);
}

}  // namespace

void boutonScinde(QToolButton* b, QMenu* menu)
{
    // After the application's own factories, so that ours is asked first.
    static const bool installee = [] {
        QAccessible::installFactory(fabrique);
        return true;
    }();
    (void)installee;
    b->setMenu(menu);
    b->setPopupMode(QToolButton::MenuButtonPopup);
    b->setProperty(Marque, true);
    // An interface Qt made for the button before (its name and hint were set) is dropped; the
    // next request makes ours.
    QAccessibleInterface* ancienne = QAccessible::queryAccessibleInterface(b);
    if (ancienne && !dynamic_cast<BoutonScindeAccessible*>(ancienne))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(ancienne));
}

}  // namespace platform
