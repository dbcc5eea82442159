/*
 * Helpers for combo boxes and tree widgets: remembering and selecting entries, and walking,
 * marking, expanding and searching items. The public functions accept a null widget or item and
 * then do nothing or return -1, false, null or an empty text. SearchNext stores no position; the
 * selection in the list is the position, so repeated calls step from match to match.
 */
#include "core/widgetutils.h"

#include <QComboBox>
#include <QFont>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <climits>

// The search text shared by the callers of the short SearchNext, which only reads it; while it is
// empty, that search returns false.
QString ListSearchText;

void RememberComboText(QComboBox* Combo, QStringList& List)
{
    if (!Combo)
        return;
    // Taken before the rebuild below, since clear() also empties the edit field.
    const QString text = Combo->currentText();
    if (text.isEmpty())
        return;
    // Removes the older entry of the same text so that it moves to the front in its new spelling:
    // "b", "A" with "a" entered becomes "a", "b". One removal is enough as long as the list holds
    // no duplicates, which this function keeps up.
    for (qsizetype i = 0; i < List.size(); ++i) {
        if (QString::compare(List.at(i), text, Qt::CaseInsensitive) == 0) {
            List.removeAt(i);
            break;
        }
    }
    List.prepend(text);

    // Keeps slots connected to the combo box from running for the intermediate states of the
    // rebuild; the signals come back when the function returns.
    const QSignalBlocker blocker(Combo);
    Combo->clear();
    Combo->addItems(List);
    Combo->setCurrentIndex(0);
    if (Combo->isEditable())
        Combo->setEditText(text);
}

void SelectComboText(const QString& Text, bool IgnoreCase, QComboBox* Combo)
{
    if (!Combo)
        return;
    const Qt::CaseSensitivity cs = IgnoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int i = 0; i < Combo->count(); ++i) {
        if (QString::compare(Combo->itemText(i), Text, cs) == 0) {
            // The first match wins, and connected slots are told if the index changes. Without a
            // match the selection stays as it was.
            Combo->setCurrentIndex(i);
            return;
        }
    }
}

int SelectComboIndexOf(QComboBox* Combo, const QString& Text)
{
    if (!Combo)
        return -1;
    for (int i = 0; i < Combo->count(); ++i) {
        if (QString::compare(Combo->itemText(i), Text, Qt::CaseInsensitive) == 0) {
            Combo->setCurrentIndex(i);
            return i;
        }
    }
    return -1;
}

int FindColumnByTag(QTreeWidget* ListView, int Tag)
{
    if (!ListView)
        return -1;
    const QTreeWidgetItem* header = ListView->headerItem();
    // The tag is stored in the header item under UserRole. A column without one reads as 0 and
    // would match Tag 0.
    for (int col = 0; col < ListView->columnCount(); ++col)
        if (header->data(col, Qt::UserRole).toInt() == Tag)
            return col;
    return -1;
}

void SetTreeNodeBold(QTreeWidgetItem* Node, bool Bold)
{
    if (!Node)
        return;
    QTreeWidget* tree = Node->treeWidget();
    // The tree's column count is preferred because an item counts only the columns it has data
    // for, and the others would stay as they are.
    const int columns = qMax(1, tree ? tree->columnCount() : Node->columnCount());
    for (int col = 0; col < columns; ++col) {
        // An item without a font of its own shows the tree's font.
        const QVariant own = Node->data(col, Qt::FontRole);
        // Starts from the font now shown, so family, size and other styles survive and only the
        // weight changes.
        QFont font = own.isValid() ? own.value<QFont>() : (tree ? tree->font() : QFont());
        font.setBold(Bold);
        Node->setFont(col, font);
    }
}

namespace {

int NodeLevel(const QTreeWidgetItem* Node)
{
    // A top-level item has level 0.
    int level = 0;
    for (const QTreeWidgetItem* p = Node->parent(); p; p = p->parent())
        ++level;
    return level;
}

void ExpandChildren(QTreeWidgetItem* Node, int ChildLevel, int MaxLevel,
                    const std::function<bool(const QTreeWidgetItem*)>& Leave)
{
    if (ChildLevel > MaxLevel)
        return;
    for (int i = 0; i < Node->childCount(); ++i) {
        QTreeWidgetItem* child = Node->child(i);
        // A child that Leave picks out is skipped with its whole subtree.
        if (Leave && Leave(child))
            continue;
        child->setExpanded(true);
        ExpandChildren(child, ChildLevel + 1, MaxLevel, Leave);
    }
}

} // namespace

void ExpandTreeToLevel(QTreeWidgetItem* Node, int Level, const std::function<bool(const QTreeWidgetItem*)>& Leave)
{
    if (!Node)
        return;
    // Node itself is not expanded, only what lies below it. For a top-level Node and Level 2, the
    // items of levels 1 and 2 are expanded. A Level of 10 or more means no limit.
    ExpandChildren(Node, NodeLevel(Node) + 1, Level >= 10 ? INT_MAX : Level, Leave);
}

void ClickTreeNode(QTreeWidgetItem* Node)
{
    if (!Node)
        return;
    QTreeWidget* tree = Node->treeWidget();
    if (!tree)
        return;
    tree->setCurrentItem(Node, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    tree->scrollToItem(Node);
    tree->setFocus();
}

void EditTreeNode(QTreeWidgetItem* Node)
{
    // Makes the item current and scrolls to it before the editor opens. It returns silently for a
    // null or detached item, so both are tested again below.
    ClickTreeNode(Node);
    if (!Node || !Node->treeWidget() || !(Node->flags() & Qt::ItemIsEditable))
        return;
    Node->treeWidget()->editItem(Node, 0);
}

QTreeWidgetItem* GetRootNode(QTreeWidgetItem* Node)
{
    if (!Node)
        return nullptr;
    while (Node->parent())
        Node = Node->parent();
    return Node;
}

QString GetNodePath(QTreeWidgetItem* Node, bool IncludeRoot)
{
    if (!Node)
        return QString();
    QStringList parts;
    QTreeWidgetItem* n = Node;
    // Stops with n at the top-level item, whose text is not yet in parts; IncludeRoot adds it. For
    // "B" below "A" below "Lib" the path is "\A\B", or "\Lib\A\B" with the root. A top-level item
    // without IncludeRoot gives an empty path.
    for (; n->parent(); n = n->parent())
        parts.prepend(n->text(0));
    if (IncludeRoot)
        parts.prepend(n->text(0));
    QString path;
    for (const QString& p : parts)
        path += QLatin1Char('\\') + p;
    return path;
}

bool HasChildNode(QTreeWidgetItem* Node, const QString& Text)
{
    if (!Node)
        return false;
    // Looks at direct children only, not at deeper levels.
    for (int i = 0; i < Node->childCount(); ++i)
        if (QString::compare(Node->child(i)->text(0), Text, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool SearchNext(QTreeWidget* List, const QString& Text)
{
    if (!List || Text.isEmpty())
        return false;
    const int count = List->topLevelItemCount();
    if (count == 0)
        return false;

    // Finds the first selected top-level item; the search starts behind it, or at the top when
    // there is none.
    int selected = -1;
    for (int i = 0; i < count; ++i) {
        if (List->topLevelItem(i)->isSelected()) {
            selected = i;
            break;
        }
    }
    // With the last item selected the search starts over from the top. The selection is cleared
    // first, so it stays empty if nothing matches. From any other item the search runs to the end
    // without wrapping and, if it fails, leaves the selection alone.
    if (selected == count - 1) {
        List->clearSelection();
        selected = -1;
    }

    const int columns = List->columnCount();
    for (int i = selected + 1; i < count; ++i) {
        QTreeWidgetItem* item = List->topLevelItem(i);
        if (item->isHidden())
            continue;
        for (int col = 0; col < columns; ++col) {
            if (item->text(col).contains(Text, Qt::CaseInsensitive)) {
                // Selecting the match alone makes it the starting point of the next call.
                List->setCurrentItem(item, 0,
                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                List->scrollToItem(item);
                return true;
            }
        }
    }
    return false;
}

bool SearchNext(QTreeWidget* List)
{
    return SearchNext(List, ListSearchText);
}
