#pragma once
// Small pieces the address book's pages and dialogs share.

#include <QString>
#include <QStringList>

#include <QList>

#include <functional>

class QPlainTextEdit;
class QToolButton;
class TFilesPane;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// Runs Handler; an exception is shown in an error box owned by Owner and
// never leaves the slot that called this.
void RunContactsGuarded(QWidget* Owner, const std::function<void()>& Handler);

// Opens a mail to Address (trimmed; nothing for an empty one) as a
// "mailto:" URL built from the bare address, so no query part can come in
// from the data. A refused or failed open shows the no-mail-client message.
void OpenMailTo(QWidget* Owner, const QString& Address);

// The write-error message ("General|MsgWriteErrorTitle" / "...Text").
void ShowContactsWriteError(QWidget* Owner);

class QComboBox;
class QEvent;
class QObject;

// Ctrl+Del in a search-history combo: when an entry is selected (its text
// is the combo's text), removes it, selects the entry now at that position
// (none after the last) and makes History the remaining entries.
void RemoveComboHistoryEntry(QComboBox* Combo, QStringList& History);

// Opens a web address (a text without a scheme gets "http://"); any scheme
// but http and https is refused. Refused or failed: the no-browser message.
void OpenWebsite(QWidget* Owner, const QString& Text);

// Widget names: the control with its object name set, for the builders.
template <typename W>
W* Named(W* Widget, const QString& Name)
{
    Widget->setObjectName(Name);
    return Widget;
}

// The text of an edit, memo (CR LF line ends) or combo box; "" for others.
QString ContactsControlText(QWidget* Control);
void SetContactsControlText(QWidget* Control, const QString& Text);
// The combo's items become List, sorted unless Settings.ListSortByUsage;
// its text stays.
void SetContactsComboList(QComboBox* Combo, const QStringList& List);
// A memo in the fixed-pitch font without line wrapping (registration data,
// licence files).
QPlainTextEdit* NewFixedMemo(QWidget* Parent, const QString& Name);

// The selected rows of a flat list in list order, and the ids their
// Column keeps in Qt::UserRole.
QList<QTreeWidgetItem*> SelectedListItems(const QTreeWidget* List);
QList<qint64> SelectedListIds(const QTreeWidget* List, int Column);

// The keys of a search-text combo (Watched being the combo or its line
// edit): Ctrl+Del runs RemoveEntry, Enter runs Search. True when the event
// was used.
bool HandleSearchComboKey(QComboBox* Combo, QObject* Watched, QEvent* Event, const std::function<void()>& RemoveEntry,
                          const std::function<void()>& Search);
// A left double click on List's viewport (the press before has selected
// the row under the mouse).
bool IsListDoubleClick(const QTreeWidget* List, QObject* Watched, QEvent* Event);

// The page "Sonstiges" of the contact dialogs: a comment memo with its
// edit button above the attached-files pane of owner kind TableId, owned by
// the row OwnerId (-1: not stored yet, files are refused until the dialog
// sets its owner). Names: tabMisc, lblComment, txtComment, btnCommentEdit.
struct TCommentFilesPage {
    QWidget* Page = nullptr;
    QPlainTextEdit* Comment = nullptr;
    QToolButton* Edit = nullptr;
    TFilesPane* Files = nullptr;
};
TCommentFilesPage BuildCommentFilesPage(int TableId, qint64 OwnerId, QWidget* OwnerForm);
// Opens Memo's text in the text editor dialog titled Title; OK replaces it.
void EditMemoText(QWidget* Owner, QPlainTextEdit* Memo, const QString& Title);
