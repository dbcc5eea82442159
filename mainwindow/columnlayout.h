#pragma once
// Column layout strings of the lists: per column its tag, "=", its width in
// pixels and "|" ("0=80|1=80|2=70|"). Restoring a layout moves each listed
// column to the position of its entry and gives it the stored width;
// storing writes the columns in their displayed order.
//
// The lists are QTreeWidget objects whose column tag is the int in
// headerItem()->data(column, Qt::UserRole) (see core/widgetutils.h); the
// tag stays with a column that the user moves.

#include <QString>

#include <vector>

class QTreeWidget;

// One column as displayed: its tag and its width.
struct TColumnState {
    int Tag = 0;
    int Width = 0;
    bool operator==(const TColumnState&) const = default;
};

// The entry's integer parts; a part that is no integer counts as -1.
struct TColumnLayoutEntry {
    int Tag = -1;
    int Width = -1;
};

// The Index-th "|"-separated entry of Layout (0-based); an entry without
// "=" or beyond the last one gives -1 / -1.
TColumnLayoutEntry ColumnLayoutEntry(const QString& Layout, int Index);

// Applies Layout to the columns in their displayed order: for i = 0 ..
// Count - 1 the i-th entry, when its tag and width are both 0 or more and a
// column with that tag exists, moves that column to position i (the others
// shift) and sets its width. Other entries are skipped.
std::vector<TColumnState> ApplyColumnLayout(std::vector<TColumnState> Columns, const QString& Layout,
                                            int Count);

// "tag=width|" for the first Count columns in their displayed order.
QString BuildColumnLayout(const std::vector<TColumnState>& Columns, int Count);

// The columns of a list in their displayed order.
std::vector<TColumnState> ListColumnStates(QTreeWidget* List);

// Restores Layout on the list (column order and widths) in one update.
void RestoreColumnLayout(QTreeWidget* List, const QString& Layout, int Count);

// Widens every shown column of the list (wider than 2 pixels; narrower ones
// are hidden on purpose) that is too narrow for its caption plus Extra
// pixels (room for a sort mark). Columns that stretch are left alone.
void FitColumnsToCaptions(QTreeWidget* List, int Extra);

// The layout string of the list's current columns.
QString StoreColumnLayout(QTreeWidget* List, int Count);

// The least width of an auto-size column in a shown list, in pixels.
inline constexpr int AutoSizeMinimumWidth = 150;

// The auto-size of the column with that tag: with AutoSize the column
// stretches over the width the other columns leave, but in a shown list
// never below AutoSizeMinimumWidth (the list then scrolls sideways);
// otherwise the user sizes it. A tag below 0 or one that no column carries
// changes nothing.
void SetColumnAutoSize(QTreeWidget* List, int Tag, bool AutoSize);
