#include "platform/RadioGroup.h"

#include <QAccessible>
#include <QGridLayout>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using platform::RadioGroup;

namespace {
QStringList modeles()
{
    return {"Jenway 6300", "Jenway 6305", "Jenway 6310", "Jenway 6315",
            "Jenway 6320", "Genova",      "Jenway 7300", "Jenway 7305"};
}
}  // namespace

TEST(RadioGroup, ColumnsAreFilledTopToBottom)
{
    struct Case {
        int items, columns, index, row, column;
    };
    const Case cases[] = {
        {8, 2, 3, 3, 0}, {8, 2, 4, 0, 1}, {3, 2, 1, 1, 0}, {3, 2, 2, 0, 1}, {5, 1, 4, 4, 0},
    };
    for (const Case& c : cases) {
        RadioGroup g(QStringLiteral("Type"));
        g.setColumns(c.columns);
        g.setItems(modeles().mid(0, c.items));
        auto* grid = qobject_cast<QGridLayout*>(g.layout());
        ASSERT_NE(grid, nullptr);
        int row = -1, column = -1, rs = 0, cs = 0;
        grid->getItemPosition(grid->indexOf(g.button(c.index)), &row, &column, &rs, &cs);
        EXPECT_EQ(row, c.row) << c.items << " items, " << c.columns << " columns, item " << c.index;
        EXPECT_EQ(column, c.column) << c.items << " items, " << c.columns << " columns, item " << c.index;
    }
}

TEST(RadioGroup, SelectionFollowsItemChanges)
{
    RadioGroup g(QStringLiteral("Envoyer comme"));
    g.setItems({"Nouveau &fichier", "Nouvelle &page", "Nouvelle &colonne"});
    EXPECT_EQ(g.itemIndex(), -1);
    g.setItemIndex(2);
    EXPECT_TRUE(g.button(2)->isChecked());

    g.removeItem(0);  // the selected item moves up
    EXPECT_EQ(g.itemIndex(), 1);
    EXPECT_TRUE(g.button(1)->isChecked());

    g.removeItem(1);  // the selected item goes
    EXPECT_EQ(g.itemIndex(), -1);
    EXPECT_FALSE(g.button(0)->isChecked());

    g.setItemIndex(0);
    g.setItemText(0, QStringLiteral("Nouvelle &colonne"));
    EXPECT_EQ(g.itemIndex(), 0);
    EXPECT_EQ(g.button(0)->text(), QStringLiteral("Nouvelle &colonne"));

    g.setItemIndex(-1);
    EXPECT_FALSE(g.button(0)->isChecked());
    g.setItemIndex(7);
    EXPECT_EQ(g.itemIndex(), -1);
}

TEST(RadioGroup, EveryRouteToAButtonSelectsItAndRunsTheHandlerButCodeDoesNot)
{
    struct Cas {
        const char* quoi;
        std::function<void(QRadioButton*)> choisit;
    };
    const Cas cas[] = {
        {"click", [](QRadioButton* b) { b->click(); }},
        {"mouse", [](QRadioButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }},
        {"accessibility toggle",
         [](QRadioButton* b) {
             QAccessible::queryAccessibleInterface(b)->actionInterface()->doAction(
                 QAccessibleActionInterface::toggleAction());
         }},
        {"toggle()", [](QRadioButton* b) { b->toggle(); }},
        {"setChecked(true)", [](QRadioButton* b) { b->setChecked(true); }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        RadioGroup g(QStringLiteral("Mode"));
        g.setItems({"a", "b", "c"});
        g.resize(200, 120);
        g.show();
        std::vector<int> choix;
        g.OnClick = [&](RadioGroup* sender) { choix.push_back(sender->itemIndex()); };
        g.setItemIndex(0);
        g.setItems({"a", "b", "c"});
        g.setItemIndex(1);
        EXPECT_TRUE(choix.empty()) << "code sets the selection without the handler";
        c.choisit(g.button(2));
        EXPECT_EQ(g.itemIndex(), 2);
        EXPECT_EQ(choix, std::vector<int>{2});
        c.choisit(g.button(2));
        EXPECT_EQ(choix, std::vector<int>{2}) << "the selected button chosen again changes nothing";
    }
}
