/*
 * Does the small jobs the address book's windows have in common: opening mail and web links,
 * showing messages, moving text between controls and data, reading list selections, recognising
 * keys and double clicks, and building the comment page. No function here keeps state between
 * calls. Memo text leaves a QPlainTextEdit in CR LF form and is converted back on its way in, so
 * callers deal with one kind of line end.
 */
#include "contacts/contactsui.h"

#include "core/errorbox.h"
#include "core/language.h"
#include "core/settings.h"
#include "core/strutils.h"
#include "mainwindow/filespane.h"
#include "mainwindow/formTextEdit.h"
#include "mainwindow/mainimages.h"
#include "core/sqlitedb.h"
#include "platform/prompts.h"
#include "platform/shell.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QToolButton>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QStringList>
#include <QUrl>


void RunContactsGuarded(QWidget* Owner, const std::function<void()>& Handler)
{
    RunShowingErrors(Owner, Handler, {}, QStringLiteral("Error"));
}

void OpenMailTo(QWidget* Owner, const QString& Address)
{
    const QString address = Address.trimmed();
    if (address.isEmpty())
        return;
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // DecodedMode takes the address literally: a "?" in it belongs to the path and is encoded as
    // %3F instead of starting a query.
    url.setPath(address, QUrl::DecodedMode);
    // Tested from left to right, so OpenUrl runs only for a valid URL without a query; each of the
    // three failures ends in the same message.
    if (!url.isValid() || !url.query().isEmpty() || !Shell().OpenUrl(url))
        Prompts().MessageBox(Owner, Lang("General|MsgNoStdMailerText", "Ihr Standard-Mailclient konnte nicht geöffnet werden!"),
                             Lang("General|MsgNoStdMailerTitle", "Kein Standard-Mailclient gefunden"), TMsgIcon::Error,
                             TMsgButtons::Ok);
}

void ShowContactsWriteError(QWidget* Owner)
{
    Prompts().MessageBox(Owner, Lang("General|MsgWriteErrorText", "Beim Schreiben der Daten ist ein Fehler aufgetreten!"),
                         Lang("General|MsgWriteErrorTitle", "Fehler beim Schreiben der Daten"), TMsgIcon::Error,
                         TMsgButtons::Ok);
}

void RemoveComboHistoryEntry(QComboBox* Combo, QStringList& History)
{
    const int index = Combo->currentIndex();
    // The index can still point at an entry after other text was typed over it; the texts are
    // compared so that nothing is removed then.
    if (index < 0 || Combo->itemText(index) != Combo->currentText())
        return;
    Combo->removeItem(index);
    // The next entry has moved up to the same index: removing index 1 of 3 selects the former
    // third entry, removing index 2 of 3 selects none.
    Combo->setCurrentIndex(index < Combo->count() ? index : -1);
    if (index >= Combo->count())
        Combo->setCurrentText(QString());
    // Rebuilt from the combo, so History takes the order shown there, which SetContactsComboList
    // may have sorted.
    QStringList entries;
    for (int i = 0; i < Combo->count(); ++i)
        entries.append(Combo->itemText(i));
    History = entries;
}

void OpenWebsite(QWidget* Owner, const QString& Text)
{
    QString text = Text.trimmed();
    if (text.isEmpty())
        return;
    // A text without a scheme is a web address ("example.org",
    // "localhost:8080"); any other scheme than http or https is refused.
    const QString scheme0 = QUrl(text).scheme();
    // QUrl reads the host of "localhost:8080" as a scheme, so the character after the colon
    // decides. The scheme has 9 characters and index 10 is the digit 8, hence a port; in
    // "mailto:x" a letter follows and the scheme stands. The size test keeps at() inside the text
    // for "localhost:".
    const bool portOnly = !scheme0.isEmpty() && !text.contains(QStringLiteral("://"))
                          && text.size() > scheme0.size() + 1 && text.at(scheme0.size() + 1).isDigit();
    if (scheme0.isEmpty() || portOnly)
        text.prepend(QStringLiteral("http://"));
    const QUrl url(text, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    const bool web = url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
    if (!web || !Shell().OpenUrl(url))
        Prompts().MessageBox(Owner, Lang("General|MsgNoStdBrowserText", "Ihr Standard-Webbrowser konnte nicht geöffnet werden!"),
                             Lang("General|MsgNoStdBrowserTitle", "Kein Standard-Webbrowser gefunden"), TMsgIcon::Error,
                             TMsgButtons::Ok);
}

QString ContactsControlText(QWidget* Control)
{
    if (auto* e = qobject_cast<QLineEdit*>(Control))
        return e->text();
    if (auto* m = qobject_cast<QPlainTextEdit*>(Control))
        return WidgetTextToCrLf(m->toPlainText());
    if (auto* c = qobject_cast<QComboBox*>(Control))
        return c->currentText();
    return QString();
}

// Other widgets, and null, match none of the casts and are passed over silently.
void SetContactsControlText(QWidget* Control, const QString& Text)
{
    if (auto* e = qobject_cast<QLineEdit*>(Control))
        e->setText(Text);
    else if (auto* m = qobject_cast<QPlainTextEdit*>(Control))
        m->setPlainText(CrLfToWidgetText(Text));
    else if (auto* c = qobject_cast<QComboBox*>(Control))
        c->setCurrentText(Text);
}

void SetContactsComboList(QComboBox* Combo, const QStringList& List)
{
    // clear() also drops the current text, so it is kept here and put back after addItems, which
    // may select an entry of its own.
    const QString text = Combo->currentText();
    Combo->clear();
    QStringList items = List;
    if (!Settings.ListSortByUsage)
        items.sort(Qt::CaseInsensitive);
    Combo->addItems(items);
    Combo->setCurrentText(text);
}

QPlainTextEdit* NewFixedMemo(QWidget* Parent, const QString& Name)
{
    auto* m = new QPlainTextEdit(Parent);
    m->setObjectName(Name);
    m->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    return m;
}

QList<QTreeWidgetItem*> SelectedListItems(const QTreeWidget* List)
{
    // Walks the top-level rows because selectedItems() promises no order; child items are not
    // looked at.
    QList<QTreeWidgetItem*> items;
    for (int i = 0; i < List->topLevelItemCount(); ++i)
        if (List->topLevelItem(i)->isSelected())
            items.append(List->topLevelItem(i));
    return items;
}

QList<qint64> SelectedListIds(const QTreeWidget* List, int Column)
{
    QList<qint64> ids;
    for (QTreeWidgetItem* item : SelectedListItems(List))
        ids.append(item->data(Column, Qt::UserRole).toLongLong());
    return ids;
}

bool HandleSearchComboKey(QComboBox* Combo, QObject* Watched, QEvent* Event, const std::function<void()>& RemoveEntry,
                          const std::function<void()>& Search)
{
    if ((Watched != Combo && Watched != Combo->lineEdit())
        || (Event->type() != QEvent::KeyPress && Event->type() != QEvent::ShortcutOverride))
        return false;
    auto* key = static_cast<QKeyEvent*>(Event);
    if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::ControlModifier) {
        // Ctrl+Del arrives first as ShortcutOverride, then as KeyPress. Accepting the first keeps
        // a shortcut from taking the key; removing only on the second keeps one key stroke from
        // removing two entries.
        if (Event->type() == QEvent::KeyPress)
            RemoveEntry();
        Event->accept();
        return true;
    }
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && Event->type() == QEvent::KeyPress) {
        Search();
        return true;
    }
    return false;
}

bool IsListDoubleClick(const QTreeWidget* List, QObject* Watched, QEvent* Event)
{
    // An item view gets its mouse events through the viewport, not the tree itself. The type test
    // must come before the cast.
    return Watched == List->viewport() && Event->type() == QEvent::MouseButtonDblClick
           && static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton;
}

TCommentFilesPage BuildCommentFilesPage(int TableId, qint64 OwnerId, QWidget* OwnerForm)
{
    TCommentFilesPage p;
    // The page has no parent yet; whoever calls this has to put it into a window or delete it.
    p.Page = Named(new QWidget, QStringLiteral("tabMisc"));
    p.Comment = Named(new QPlainTextEdit(p.Page), QStringLiteral("txtComment"));
    // Like the dialogs' other memos: Tab moves on to the attached files.
    p.Comment->setTabChangesFocus(true);
    p.Edit = Named(new QToolButton(p.Page), QStringLiteral("btnCommentEdit"));
    p.Edit->setIcon(MainImage(8));
    p.Edit->setAutoRaise(true);
    auto* label = Named(new QLabel(p.Page), QStringLiteral("lblComment"));
    label->setBuddy(p.Comment);
    auto* top = new QHBoxLayout;
    top->addWidget(label, 1);
    top->addWidget(p.Edit);
    p.Files = new TFilesPane(TableId, p.Page);
    p.Files->SetOwnerForm(OwnerForm);
    // A row not stored yet (-1) is passed on as owner 0 with false as the second argument.
    p.Files->SetOwner(OwnerId >= 0 ? OwnerId : 0, OwnerId >= 0);
    auto* l = new QVBoxLayout(p.Page);
    l->addLayout(top);
    l->addWidget(p.Comment, 1);
    l->addWidget(p.Files, 1);
    return p;
}

void EditMemoText(QWidget* Owner, QPlainTextEdit* Memo, const QString& Title)
{
    TfrmTextEdit editor(Owner);
    editor.setWindowTitle(Title);
    editor.SetText(WidgetTextToCrLf(Memo->toPlainText()));
    if (editor.exec() == QDialog::Accepted)
        Memo->setPlainText(CrLfToWidgetText(editor.Text()));
}
