/*
 * Converts between a layout string and the header of a tree list, and keeps one column stretched
 * over the free width. Storing reads the sections in displayed order and writes them as text;
 * restoring works out the wanted order on plain values first and then moves and resizes the
 * sections to match. Columns are recognised by the tag in the header item, so a string still fits
 * after the user has moved them. The stretching is watched by an object that the header owns and
 * that is found again by its object name.
 */
#include "mainwindow/columnlayout.h"

#include <QEvent>
#include <QHeaderView>
#include <QPointer>
#include <QResizeEvent>
#include <QTreeWidget>

#include <algorithm>

namespace {

// An integer part of an entry; anything else is -1.
int LayoutNumber(const QString& Part)
{
    bool Ok = false;
    // Blanks around the number are accepted. A negative number passes through unchanged, so
    // callers test for below 0 and not for -1 alone.
    const int Value = Part.trimmed().toInt(&Ok);
    return Ok ? Value : -1;
}

int ColumnTag(const QTreeWidget* List, int Logical)
{
    // A column without tag data reads as 0, because an invalid QVariant converts to 0; each column
    // therefore needs its own tag before layouts are used.
    return List->headerItem()->data(Logical, Qt::UserRole).toInt();
}

int LogicalOfTag(const QTreeWidget* List, int Tag)
{
    for (int c = 0; c < List->columnCount(); ++c) {
        if (ColumnTag(List, c) == Tag)
            return c;
    }
    return -1;
}

// Keeps the auto-size column of a shown list at least AutoSizeMinimumWidth
// wide: while the other columns leave that much room it stretches over the
// room; when they leave less it keeps the minimum width and the list
// scrolls sideways, so a readable part of it stays in view.
class TAutoSizeGuard : public QObject {
public:
    TAutoSizeGuard(QHeaderView* Header, int Logical) : QObject(Header), m_Header(Header), m_Logical(Logical)
    {
        setObjectName(QStringLiteral("AutoSizeGuard"));
        // Another column's new width changes the room left, so each section change leads to a new
        // check, including those that Check makes itself.
        connect(Header, &QHeaderView::sectionResized, this, [this] { Check(m_Header->width()); });
        connect(Header, &QHeaderView::sectionCountChanged, this, [this] { Check(m_Header->width()); });
        Header->installEventFilter(this);
        Check(Header->width());
    }

    int Logical() const { return m_Logical; }

    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Watched == m_Header) {
            if (Event->type() == QEvent::Resize)
                Check(static_cast<QResizeEvent*>(Event)->size().width());
            else if (Event->type() == QEvent::Show)
                Check(m_Header->width());
        }
        // The event is only observed; returning false lets the header handle it as usual.
        return false;
    }

private:
    void Check(int Width)
    {
        // A list not shown yet has no width to share.
        if (m_Busy || !m_Header->isVisible() || m_Logical >= m_Header->count())
            return;
        // Changing the mode or the size below emits sectionResized, which calls Check again; the
        // flag ends that recursion at once.
        m_Busy = true;
        // Room is the header width minus all other sections. With a width of 500, a total length
        // of 350 and 200 of it in this column, 500 - (350 - 200) = 350 is left and the column
        // stretches. With a width of 250 only 100 is left, so it becomes a fixed 150.
        const int Room = Width - (m_Header->length() - m_Header->sectionSize(m_Logical));
        if (Room >= AutoSizeMinimumWidth) {
            if (m_Header->sectionResizeMode(m_Logical) != QHeaderView::Stretch)
                m_Header->setSectionResizeMode(m_Logical, QHeaderView::Stretch);
        } else {
            if (m_Header->sectionResizeMode(m_Logical) != QHeaderView::Interactive)
                m_Header->setSectionResizeMode(m_Logical, QHeaderView::Interactive);
            if (m_Header->sectionSize(m_Logical) < AutoSizeMinimumWidth)
                m_Header->resizeSection(m_Logical, AutoSizeMinimumWidth);
        }
        m_Busy = false;
    }

    QPointer<QHeaderView> m_Header;
    int m_Logical;
    bool m_Busy = false;
};

TAutoSizeGuard* FindAutoSizeGuard(QHeaderView* Header)
{
    // The class has no Q_OBJECT, so its type alone would match any QObject child. The name picks
    // the guard, and no other direct child of the header may carry it.
    return Header->findChild<TAutoSizeGuard*>(QStringLiteral("AutoSizeGuard"), Qt::FindDirectChildrenOnly);
}

} // namespace

TColumnLayoutEntry ColumnLayoutEntry(const QString& Layout, int Index)
{
    // The "|" that ends a stored layout leaves an empty last part; it has no "=" and so gives -1 /
    // -1.
    const QStringList Entries = Layout.split(QLatin1Char('|'));
    if (Index < 0 || Index >= Entries.size())
        return {};
    const QString& Entry = Entries.at(Index);
    const qsizetype Eq = Entry.indexOf(QLatin1Char('='));
    if (Eq < 0)
        return {};
    return {LayoutNumber(Entry.left(Eq)), LayoutNumber(Entry.mid(Eq + 1))};
}

std::vector<TColumnState> ApplyColumnLayout(std::vector<TColumnState> Columns, const QString& Layout,
                                            int Count)
{
    // A skipped entry still uses up its position. For columns 0, 1, 2 and "2=70|0=80|", entry 0
    // moves tag 2 to the front (2, 0, 1), and entry 1 finds tag 0 already at position 1. If a tag
    // occurs twice, the later entry decides.
    for (int i = 0; i < Count; ++i) {
        const TColumnLayoutEntry E = ColumnLayoutEntry(Layout, i);
        if (E.Tag < 0 || E.Width < 0)
            continue;
        const auto It = std::find_if(Columns.begin(), Columns.end(),
                                     [&](const TColumnState& C) { return C.Tag == E.Tag; });
        if (It == Columns.end())
            continue;
        TColumnState Moved = *It;
        Moved.Width = E.Width;
        Columns.erase(It);
        // The list is one shorter after the erase, so the position is limited to its end; a layout
        // with more entries than columns cannot insert beyond it.
        const size_t Pos = std::min(size_t(i), Columns.size());
        Columns.insert(Columns.begin() + qsizetype(Pos), Moved);
    }
    return Columns;
}

QString BuildColumnLayout(const std::vector<TColumnState>& Columns, int Count)
{
    QString Layout;
    // A Count above the number of columns is cut down to it; 0 or less gives an empty string.
    const int N = std::min(Count, int(Columns.size()));
    for (int i = 0; i < N; ++i)
        Layout += QString::number(Columns[size_t(i)].Tag) + QLatin1Char('=')
                  + QString::number(Columns[size_t(i)].Width) + QLatin1Char('|');
    return Layout;
}

std::vector<TColumnState> ListColumnStates(QTreeWidget* List)
{
    std::vector<TColumnState> States;
    if (!List)
        return States;
    const QHeaderView* Header = List->header();
    for (int v = 0; v < Header->count(); ++v) {
        const int Logical = Header->logicalIndex(v);
        States.push_back({ColumnTag(List, Logical), Header->sectionSize(Logical)});
    }
    return States;
}

void RestoreColumnLayout(QTreeWidget* List, const QString& Layout, int Count)
{
    if (!List)
        return;
    const std::vector<TColumnState> Target = ApplyColumnLayout(ListColumnStates(List), Layout, Count);
    QHeaderView* Header = List->header();
    const bool Updates = List->updatesEnabled();
    List->setUpdatesEnabled(false);
    // Positions are settled from left to right. The sections before v are already final, so the
    // move comes from v or further right and leaves them in place.
    for (int v = 0; v < int(Target.size()); ++v) {
        const int Logical = LogicalOfTag(List, Target[size_t(v)].Tag);
        if (Logical < 0)
            continue;
        const int From = Header->visualIndex(Logical);
        if (From != v)
            Header->moveSection(From, v);
        const int Width = Target[size_t(v)].Width;
        // Stored layouts narrow columns to a pixel or two to hide them (the
        // id columns); the header must allow that.
        if (Width < Header->minimumSectionSize())
            Header->setMinimumSectionSize(Width);
        // A stretching column gets its width from the header, so its stored width is not applied.
        if (Header->sectionResizeMode(Logical) != QHeaderView::Stretch && Header->sectionSize(Logical) != Width)
            Header->resizeSection(Logical, Width);
    }
    List->setUpdatesEnabled(Updates);
}

void FitColumnsToCaptions(QTreeWidget* List, int Extra)
{
    if (!List)
        return;
    QHeaderView* Header = List->header();
    for (int Logical = 0; Logical < Header->count(); ++Logical) {
        if (Header->sectionSize(Logical) <= 2 || Header->sectionResizeMode(Logical) == QHeaderView::Stretch)
            continue;
        // The header's own measure: caption, margins and its font.
        const int Needed = Header->sectionSizeHint(Logical) + qMax(0, Extra);
        // Columns are only widened. With a size hint of 60 and an Extra of 12, a column of 50
        // grows to 72 and one of 90 keeps its width.
        if (Header->sectionSize(Logical) < Needed)
            Header->resizeSection(Logical, Needed);
    }
}

QString StoreColumnLayout(QTreeWidget* List, int Count)
{
    return BuildColumnLayout(ListColumnStates(List), Count);
}

void SetColumnAutoSize(QTreeWidget* List, int Tag, bool AutoSize)
{
    if (!List || Tag < 0)
        return;
    const int Logical = LogicalOfTag(List, Tag);
    if (Logical < 0)
        return;
    QHeaderView* Header = List->header();
    if (TAutoSizeGuard* Old = FindAutoSizeGuard(Header)) {
        if (Old->Logical() == Logical && AutoSize)
            return;
        // Deleting the guard ends its connections and its event filter, so it cannot change the
        // modes set below.
        delete Old;
    }
    if (AutoSize) {
        // Qt stretches the last section by default; the tagged column takes
        // the free width instead, never less than the minimum.
        Header->setStretchLastSection(false);
        Header->setSectionResizeMode(Logical, QHeaderView::Stretch);
        new TAutoSizeGuard(Header, Logical);
    } else {
        Header->setSectionResizeMode(Logical, QHeaderView::Interactive);
    }
}
