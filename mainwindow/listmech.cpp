/*
 * Widget-side steps for sortable, paged and searchable tree lists: header clicks change a sort
 * order string, page controls turn into a page number to load, and a search moves through the
 * rows. No data is loaded here; a true result from a column click or a non-zero page number tells
 * the caller to reload. Columns are identified by the tag in the header item's user role, so
 * sorting does not depend on where a column stands. Both search functions share ListSearchText, so
 * a text entered once serves the later searches.
 */
#include "mainwindow/listmech.h"

#include "core/language.h"
#include "core/listsort.h"
#include "core/startup.h"
#include "core/widgetutils.h"
#include "platform/prompts.h"

#include <QComboBox>
#include <QHeaderView>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTreeWidget>

QList<int> DisplayedColumnTags(const QTreeWidget* List)
{
    QList<int> tags;
    const QHeaderView* header = List->header();
    // The loop runs over positions on screen and maps each to its logical index, so a column
    // dragged to the front supplies the first tag. Hidden sections are counted too.
    for (int visual = 0; visual < header->count(); ++visual)
        tags.append(List->headerItem()->data(header->logicalIndex(visual), Qt::UserRole).toInt());
    return tags;
}

QString StripSortMark(const QString& Caption, const QString& Asc, const QString& Desc)
{
    for (const QString& marker : {Asc, Desc}) {
        // With the marker "+", "Titel +" loses two characters and becomes "Titel". The blank is
        // part of the match, so a caption that merely ends in "+" stays whole.
        if (!marker.isEmpty() && Caption.endsWith(QLatin1Char(' ') + marker))
            return Caption.chopped(marker.size() + 1);
    }
    return Caption;
}

void UpdateListSortMarks(QTreeWidget* List, const QString& SortOrder, const QStringList& KeysByTag,
                         const QString& Asc, const QString& Desc)
{
    QTreeWidgetItem* header = List->headerItem();
    // Old marks are removed before the new one is added; otherwise repeated calls would append
    // mark after mark.
    for (int c = 0; c < List->columnCount(); ++c)
        header->setText(c, StripSortMark(header->text(c), Asc, Desc));
    bool descending = false;
    const int tag = ListSortMarkTag(SortOrder, KeysByTag, &descending);
    const int column = tag >= 0 ? FindColumnByTag(List, tag) : -1;
    const QString& marker = descending ? Desc : Asc;
    if (column >= 0 && !marker.isEmpty())
        header->setText(column, header->text(column) + QLatin1Char(' ') + marker);
}

void UpdateListSortMarks(QTreeWidget* List, const QString& SortOrder, const QStringList& KeysByTag)
{
    UpdateListSortMarks(List, SortOrder, KeysByTag, SortMarkerAsc, SortMarkerDesc);
}

bool ListColumnClick(QTreeWidget* List, int Column, bool Shift, QString& SortOrder, const QStringList& KeysByTag,
                     const QString& Asc, const QString& Desc)
{
    if (Column < 0 || Column >= List->columnCount())
        return false;
    QTreeWidgetItem* header = List->headerItem();
    const int tag = header->data(Column, Qt::UserRole).toInt();
    if (ListSortKey(KeysByTag, tag).isEmpty())
        return false;
    header->setText(Column, StripSortMark(header->text(Column), Asc, Desc));
    // SortOrder is input and output: the order so far is combined with the clicked tag. The new
    // mark is not set here but by UpdateListSortMarks.
    SortOrder = ListSortOrderAfterClick(SortOrder, tag, DisplayedColumnTags(List), Shift, KeysByTag);
    return true;
}

bool ListColumnClick(QTreeWidget* List, int Column, bool Shift, QString& SortOrder, const QStringList& KeysByTag)
{
    return ListColumnClick(List, Column, Shift, SortOrder, KeysByTag, SortMarkerAsc, SortMarkerDesc);
}

void FillListPageSelect(QComboBox* Combo, int PageCount, int Page)
{
    // Refilling changes the current index; without the blocker a connected handler would take that
    // for a page chosen by the user.
    const QSignalBlocker block(Combo);
    Combo->clear();
    QStringList pages;
    for (int i = 1; i <= PageCount; ++i)
        pages.append(QString::number(i));
    Combo->addItems(pages);
    if (Page >= 1 && Page <= PageCount)
        Combo->setCurrentIndex(Page - 1);
}

void UpdateListPageControls(QWidget* Prev, QWidget* Next, QWidget* Combo, bool Paging, int Page, int PageCount)
{
    if (Prev)
        Prev->setEnabled(Paging && Page > 1);
    if (Next)
        Next->setEnabled(Paging && Page < PageCount);
    if (Combo)
        Combo->setEnabled(Paging && PageCount > 1);
}

bool ListSearch(QWidget* Owner, QTreeWidget* List)
{
    if (List->topLevelItemCount() == 0)
        return false;
    // The prompt edits a copy, so cancelling keeps the previous search text.
    QString text = ListSearchText;
    if (!Prompts().InputQuery(Owner, Lang("Main|DlgSearchTextTitle", "Text suchen"),
                              Lang("Main|DlgSearchTextText", "Geben Sie den zu suchenden Text ein:"), text))
        return false;
    ListSearchText = text;
    return !ListSearchText.isEmpty() && SearchNext(List, ListSearchText);
}

bool ListSearchNext(QWidget* Owner, QTreeWidget* List)
{
    if (ListSearchText.isEmpty())
        return ListSearch(Owner, List);
    return SearchNext(List, ListSearchText);
}

TListHeaderClicks::TListHeaderClicks(QTreeWidget* List, THandler Handler)
    : QObject(List), m_Header(List->header()), m_Handler(std::move(Handler))
{
    m_Header->setSectionsClickable(true);
    // Mouse events of the header arrive at its viewport, so the filter has to be installed there.
    m_Header->viewport()->installEventFilter(this);
    connect(m_Header, &QHeaderView::sectionClicked, this, [this](int Column) {
        try {
            m_Handler(Column, m_Shift);
        } catch (...) {
            // A failed reload leaves the list as the loader left it.
        }
    });
}

bool TListHeaderClicks::eventFilter(QObject* Watched, QEvent* Event)
{
    // The filter sees the release before the header does, so m_Shift is up to date when
    // sectionClicked is emitted. The base call then lets the event pass on.
    if (Watched == m_Header->viewport()
        && (Event->type() == QEvent::MouseButtonRelease || Event->type() == QEvent::MouseButtonPress))
        m_Shift = static_cast<QMouseEvent*>(Event)->modifiers().testFlag(Qt::ShiftModifier);
    return QObject::eventFilter(Watched, Event);
}

int ListPrevPage(bool Paging, int Page)
{
    return Paging && Page >= 2 ? Page - 1 : 0;
}

int ListNextPage(bool Paging, int Page, int PageCount)
{
    return Paging && Page < PageCount ? Page + 1 : 0;
}

int ListChosenPage(bool Paging, const QComboBox* Combo, int Page)
{
    if (!Paging || !Combo)
        return 0;
    bool Ok = false;
    const int Chosen = Combo->currentText().toInt(&Ok);
    // With page 2 shown, the text "3" gives 3, while "2" gives 0 and so avoids a needless reload.
    return Ok && Chosen >= 1 && Chosen != Page ? Chosen : 0;
}
