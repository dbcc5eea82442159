/*
 * Builds the controls of the address book's edit dialogs and moves texts between them, string
 * arrays and the remembered lists in Settings. Controls are found by column name through a hash,
 * which lets one column table serve both ShowColumnValues and TakeColumnValues. Widgets belong to
 * their Qt parents, and several functions hand the created ones back through reference parameters.
 * Memo texts given to value fields are converted to CR LF on reading and back on writing.
 */
#include "contacts/contactsdialog.h"

#include "contacts/contactsui.h"
#include "contacts/texttoolbar.h"
#include "core/dialogkeys.h"
#include "core/language.h"
#include "core/settings.h"
#include "core/strutils.h"
#include "core/widgetutils.h"
#include "mainwindow/columnlayout.h"
#include "mainwindow/filespane.h"
#include "mainwindow/mainimages.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QToolBar>
#include <QToolButton>

QComboBox* NewFreeCombo(QWidget* Parent, const QString& Name)
{
    auto* c = Named(new QComboBox(Parent), Name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

QWidget* NewFieldControl(TContactsField::TKind Kind, QWidget* Parent, const QString& Name)
{
    switch (Kind) {
    case TContactsField::Combo: return NewFreeCombo(Parent, Name);
    case TContactsField::Memo: {
        auto* m = Named(new QPlainTextEdit(Parent), Name);
        m->setTabChangesFocus(true);
        m->setMaximumHeight(64);
        return m;
    }
    case TContactsField::Edit: break;
    }
    return Named(new QLineEdit(Parent), Name);
}

QToolButton* NewFieldButton(QWidget* Parent, const QString& Name, int Image)
{
    auto* b = Named(new QToolButton(Parent), Name);
    b->setIcon(MainImage(Image));
    b->setAutoRaise(true);
    return b;
}

QToolButton* NewValueButton(QWidget* Parent, const QString& Name)
{
    auto* b = Named(new QToolButton(Parent), Name);
    b->setIcon(MainImage(26));
    b->setEnabled(false);
    return b;
}

// Field and Button both end up as children of the new row, whatever parent they were created with,
// so hiding or deleting the row takes them along.
QWidget* FieldWithButton(QWidget* Parent, QWidget* Field, QWidget* Button, Qt::Alignment ButtonAlignment)
{
    auto* row = new QWidget(Parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    Field->setParent(row);
    h->addWidget(Field, 1);
    h->addWidget(Button, 0, ButtonAlignment);
    return row;
}

// The buddy receives the focus when the user presses the mnemonic of the caption, if the text has
// one.
QLabel* FieldCaption(const char* Key, const char* Default, QWidget* Buddy, QWidget* Parent)
{
    auto* l = new QLabel(Lang(Key, Default), Parent);
    l->setBuddy(Buddy);
    return l;
}

// The page is created without a parent, so the caller must insert it into a container that takes
// ownership. The memo has to exist before the tool bar, which is constructed with it.
QWidget* NewTextToolBarPage(const QString& Tab, const QString& Memo, const QString& Bar, bool Clear,
                            QPlainTextEdit*& MemoField, TTextToolBar*& ToolBar)
{
    auto* page = Named(new QWidget, Tab);
    MemoField = NewFixedMemo(page, Memo);
    ToolBar = new TTextToolBar(MemoField, Bar, Clear, page);
    auto* l = new QVBoxLayout(page);
    l->addWidget(ToolBar->ToolBar());
    l->addWidget(MemoField, 1);
    return page;
}

// Values must have at least as many entries as Columns, since the index is not checked. A column
// without a control is skipped.
void ShowColumnValues(const QHash<QString, QWidget*>& Controls, std::span<const char* const> Columns,
                      std::span<const QString> Values)
{
    for (size_t i = 0; i < Columns.size(); ++i)
        if (QWidget* w = Controls.value(QLatin1String(Columns[i])))
            SetContactsControlText(w, Values[i]);
}

// An entry whose column has no control keeps what it held before, so values loaded earlier survive
// when a dialog doesn't show them.
void TakeColumnValues(const QHash<QString, QWidget*>& Controls, std::span<const char* const> Columns,
                      std::span<QString> Values)
{
    for (size_t i = 0; i < Columns.size(); ++i)
        if (QWidget* w = Controls.value(QLatin1String(Columns[i])))
            Values[i] = ContactsControlText(w);
}

// The two lambdas keep the plain pointer Edit, so the returned object must not read or write the
// value once the line edit is destroyed.
std::unique_ptr<TValueFieldControl> LineEditValueField(TValueField Field, QToolButton* Button, QMenu* Menu,
                                                       int& Remembered, QLineEdit* Edit)
{
    return std::make_unique<TValueFieldControl>(
        Field, Button, Menu, Remembered, [Edit] { return Edit->text(); }, [Edit](const QString& T) { Edit->setText(T); });
}

// Memo is held as a plain pointer here too and has to outlive any use of the lambdas. Setting the
// text with setPlainText also clears the memo's undo history.
std::unique_ptr<TValueFieldControl> MemoValueField(TValueField Field, QToolButton* Button, QMenu* Menu,
                                                   int& Remembered, QPlainTextEdit* Memo)
{
    return std::make_unique<TValueFieldControl>(
        Field, Button, Menu, Remembered, [Memo] { return WidgetTextToCrLf(Memo->toPlainText()); },
        [Memo](const QString& T) { Memo->setPlainText(CrLfToWidgetText(T)); });
}

// Dialog must not have a layout yet, because this one is installed as its top-level layout. Only
// Cancel is connected here; the caller gets Ok back and has to connect it itself.
void AddOkCancelRow(QDialog* Dialog, QWidget* Pages, QPushButton*& Ok, QPushButton*& Cancel)
{
    Ok = Named(new QPushButton(Dialog), QStringLiteral("btnOk"));
    Cancel = Named(new QPushButton(Dialog), QStringLiteral("btnCancel"));
    Ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Ok);
    buttons->addWidget(Cancel);
    auto* layout = new QVBoxLayout(Dialog);
    layout->addWidget(Pages, 1);
    layout->addLayout(buttons);
    QObject::connect(Cancel, &QPushButton::clicked, Dialog, &QDialog::reject);
}

// The type test must stay first: it makes the cast to QKeyEvent valid, and other events return
// false without reaching HandleDialogKey. A Watched object that is no widget is passed on as null.
bool HandleDialogKeyEvent(QObject* Watched, QEvent* Event, QAbstractButton* Ok, QAbstractButton* Cancel)
{
    return Event->type() == QEvent::KeyPress
           && HandleDialogKey(static_cast<QKeyEvent*>(Event), qobject_cast<QWidget*>(Watched), Ok, Cancel);
}

void ShowDialogFilesPane(TFilesPane* Files, const QString& ColumnData)
{
    RestoreColumnLayout(Files->List(), ColumnData, 4);
    SetColumnAutoSize(Files->List(), 2, Settings.ListAutoSize);
    Files->LoadFilesList();
}

// Can be called again to replace the texts, for instance after a language change, as each call
// looks them up anew.
void SetGenderItems(QComboBox* Combo, const TLangText (&Texts)[4], int (*Image)(int Gender))
{
    const QSignalBlocker block(Combo);
    // Read before clear(), which resets the index to -1. Putting it back at the end also matters
    // on the first fill: Qt selects item 0 when an empty combo gets its first item, and restoring
    // -1 undoes that.
    const int index = Combo->currentIndex();
    Combo->clear();
    for (int g = 0; g < 4; ++g)
        Combo->addItem(MainImage(Image(g)), Lang(Texts[g].Key, Texts[g].Default));
    Combo->setCurrentIndex(index);
}

void RememberComboTexts(std::initializer_list<std::pair<QComboBox*, QStringList*>> Lists)
{
    for (const auto& l : Lists)
        RememberComboText(l.first, *l.second);
}

// Both texts are remembered before the lists are put into the combos, so that a newly typed state
// or country is already among the items.
void RefreshAddressCombos(QComboBox* State, QComboBox* Country)
{
    RememberComboText(State, Settings.Persons.StateList);
    RememberComboText(Country, Settings.Persons.CountryList);
    SetAddressComboLists(State, Country);
}

void SetAddressComboLists(QComboBox* State, QComboBox* Country)
{
    SetContactsComboList(State, Settings.Persons.StateList);
    SetContactsComboList(Country, Settings.Persons.CountryList);
}

void MailToMemoAddress(QWidget* Owner, QPlainTextEdit* Memo)
{
    // Qt separates the lines of a selection with U+2029 instead of a line feed. Trimming removes
    // leading separators too, so a selection that starts with a line break still yields its first
    // address.
    QString address = Memo->textCursor().selectedText().trimmed();
    // A selection of blanks alone counts as none. With an empty memo the address stays empty and
    // is passed to OpenMailTo like that.
    if (address.isEmpty())
        address = Memo->document()->firstBlock().text().trimmed();
    // Only the bare address: a selection over several lines keeps its first.
    OpenMailTo(Owner, address.section(QChar(0x2029), 0, 0));
}
