#pragma once
// Pieces the address book's edit dialogs (person, customer, licence, role)
// share: the controls of their field tables, value buttons, the Ok/Cancel
// row, the attached-files pane as first shown, and remembering the texts
// typed into their free combo boxes.

#include "contacts/valuefields.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <Qt>

#include <initializer_list>
#include <memory>
#include <span>
#include <utility>

class QComboBox;
class QDialog;
class QEvent;
class QObject;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QWidget;
class TFilesPane;
class TTextToolBar;

// One control of a dialog's field table: its name, its column, its caption
// (language key and default) and its kind.
struct TContactsField {
    const char* Name;
    const char* Column;
    const char* Key;
    const char* Caption;
    enum TKind { Edit, Memo, Combo } Kind;
};

// An editable combo box that never adds a typed text to its items itself.
QComboBox* NewFreeCombo(QWidget* Parent, const QString& Name);
// The control of a field of Kind: a line edit, a memo at most 64 pixels
// high in which Tab moves on, or a free combo box.
QWidget* NewFieldControl(TContactsField::TKind Kind, QWidget* Parent, const QString& Name);
// A flat tool button with image Image beside a field or in a dialog.
QToolButton* NewFieldButton(QWidget* Parent, const QString& Name, int Image);
// A plug-in value button: disabled until TValueFieldControl finds a
// plug-in that can supply the value.
QToolButton* NewValueButton(QWidget* Parent, const QString& Name);
// A row widget in Parent holding Field, which takes the width, and Button
// (placed with ButtonAlignment).
QWidget* FieldWithButton(QWidget* Parent, QWidget* Field, QWidget* Button, Qt::Alignment ButtonAlignment = {});
// A field's caption from the language file, with Buddy as its buddy.
QLabel* FieldCaption(const char* Key, const char* Default, QWidget* Buddy, QWidget* Parent = nullptr);

// A page named Tab of a fixed-pitch memo (MemoField, named Memo) under its
// text tool bar (ToolBar, names starting with Bar; Clear: with a clear
// button).
QWidget* NewTextToolBarPage(const QString& Tab, const QString& Memo, const QString& Bar, bool Clear,
                            QPlainTextEdit*& MemoField, TTextToolBar*& ToolBar);

// Each column's control in Controls (when it has one) shows the column's
// entry of Values (indexed like Columns), or gives its text to it.
void ShowColumnValues(const QHash<QString, QWidget*>& Controls, std::span<const char* const> Columns,
                      std::span<const QString> Values);
void TakeColumnValues(const QHash<QString, QWidget*>& Controls, std::span<const char* const> Columns,
                      std::span<QString> Values);

// The plug-in value field of a line edit or of a memo (its text with CR LF
// line ends).
std::unique_ptr<TValueFieldControl> LineEditValueField(TValueField Field, QToolButton* Button, QMenu* Menu,
                                                       int& Remembered, QLineEdit* Edit);
std::unique_ptr<TValueFieldControl> MemoValueField(TValueField Field, QToolButton* Button, QMenu* Menu,
                                                   int& Remembered, QPlainTextEdit* Memo);

// Dialog's layout: Pages above a row with Ok and Cancel (btnOk, the
// default button, and btnCancel, which rejects) at the right.
void AddOkCancelRow(QDialog* Dialog, QWidget* Pages, QPushButton*& Ok, QPushButton*& Cancel);

// The keys every edit dialog shares (HandleDialogKey) when Watched gets a
// key press; true when the key was used.
bool HandleDialogKeyEvent(QObject* Watched, QEvent* Event, QAbstractButton* Ok, QAbstractButton* Cancel);

// The attached-files pane when its dialog is shown the first time: the
// column layout ColumnData, the name column sized to its texts when the
// settings say so, the files read.
void ShowDialogFilesPane(TFilesPane* Files, const QString& ColumnData);

// A language text: its key and its default.
struct TLangText {
    const char* Key;
    const char* Default;
};

// The four genders (male, female, legal entity, unknown) as the items of
// Combo with the texts Texts and the images Image(0..3); the selected index
// stays and no signal is sent.
void SetGenderItems(QComboBox* Combo, const TLangText (&Texts)[4], int (*Image)(int Gender));

// RememberComboText for each combo with its list, in this order.
void RememberComboTexts(std::initializer_list<std::pair<QComboBox*, QStringList*>> Lists);
// The address lists as the items of a state and a country combo.
void SetAddressComboLists(QComboBox* State, QComboBox* Country);
// A state and a country combo: their typed texts remembered in the
// address lists, which they then get again (a value typed in one dialog
// page is offered on the others).
void RefreshAddressCombos(QComboBox* State, QComboBox* Country);

// Opens a mail to the address selected in Memo (the first line of a
// selection over several lines), without a selection to its first line.
void MailToMemoAddress(QWidget* Owner, QPlainTextEdit* Memo);
