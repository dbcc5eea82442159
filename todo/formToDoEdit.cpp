#include "todo/formToDoEdit.h"

#include "core/dialogkeys.h"
#include "core/language.h"
#include "core/settings.h"
#include "core/sqlitedb.h"
#include "core/strutils.h"
#include "core/timeutils.h"
#include "core/widgetutils.h"
#include "mainwindow/attachedfiles.h"
#include "mainwindow/columnlayout.h"
#include "mainwindow/filespane.h"
#include "mainwindow/formTextEdit.h"
#include "mainwindow/mainimages.h"
#include "platform/prompts.h"
#include "platform/waitcursor.h"
#include "todo/todolist.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The pickers cover the range of the stored Unix seconds.
const QDate MinPickerDate(1970, 1, 1);
// A date outside the two limits is moved to the nearer one when it is put into a picker, and
// Entry() then returns the moved date.
const QDate MaxPickerDate(2038, 1, 1);

// Seconds become a day number with a fraction, and the time part is dropped. For example 129600 /
// 86400 = 1.5 days after the epoch, which gives 1970-01-02; the noon in the fraction is lost.
QDate UnixSecondsToDate(qint64 Seconds)
{
    QDate date;
    QTime time;
    DecodeDateTime(double(Seconds) / 86400.0 + UnixDateDelta, date, time);
    return date;
}

qint64 DateToUnixSeconds(const QDate& Date, const QTime& Time)
{
    return DateTimeToUnixTime(EncodeDateTime(Date, Time));
}

// Selects Index, or nothing when the list has no such item.
void SelectIndex(QComboBox* Combo, qint64 Index)
{
    // The count itself is already out of range: with 5 items, 4 selects the last one and 5 selects
    // nothing. IndexOr is the counterpart that later brings the unselected value back.
    Combo->setCurrentIndex(Index >= 0 && Index < Combo->count() ? int(Index) : -1);
}

// The combo's item, or Stored when the list shows nothing (a stored value
// the list does not offer).
qint64 IndexOr(const QComboBox* Combo, qint64 Stored)
{
    return Combo->currentIndex() >= 0 ? Combo->currentIndex() : Stored;
}

// Items of a most-recently-used combo: sorted unless the lists keep the
// order of use.
void SetComboItems(QComboBox* Combo, QStringList Items)
{
    // Items is a copy, so sorting it leaves the list in the settings in its order of use. The
    // stable sort also keeps that order among entries that differ only in case.
    if (!Settings.ListSortByUsage)
        std::stable_sort(Items.begin(), Items.end(),
                         [](const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) < 0; });
    // Clearing and refilling an editable combo changes its edit field, so the text is taken first
    // and put back last, after the selection has been removed.
    const QString text = Combo->currentText();
    Combo->clear();
    Combo->addItems(Items);
    Combo->setCurrentIndex(-1);
    Combo->setEditText(text);
}

QComboBox* NewMruCombo(QWidget* Parent, const char* Name, int MaxLength)
{
    auto* combo = new QComboBox(Parent);
    combo->setObjectName(QString::fromLatin1(Name));
    combo->setEditable(true);
    // Pressing Enter in the field must not add an item; new texts enter the lists only through
    // RememberComboText in btnOkClick.
    combo->setInsertPolicy(QComboBox::NoInsert);
    // lineEdit() is null until the combo is editable, so setEditable has to come first.
    combo->lineEdit()->setMaxLength(MaxLength);
    return combo;
}

QDateEdit* NewDatePicker(QWidget* Parent, const char* Name)
{
    auto* picker = new QDateEdit(Parent);
    picker->setObjectName(QString::fromLatin1(Name));
    picker->setCalendarPopup(true);
    picker->setDateRange(MinPickerDate, MaxPickerDate);
    picker->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    return picker;
}

QToolButton* NewEditButton(QWidget* Parent, const char* Name)
{
    auto* button = new QToolButton(Parent);
    button->setObjectName(QString::fromLatin1(Name));
    button->setText(QStringLiteral("..."));
    button->setAutoRaise(true);
    return button;
}

} // namespace

void ShowToDoWriteError(QWidget* Parent)
{
    Prompts().MessageBox(Parent, Lang("General|MsgWriteErrorText", "Beim Schreiben der Daten ist ein Fehler aufgetreten!"),
                         Lang("General|MsgWriteErrorTitle", "Fehler beim Schreiben der Daten"), TMsgIcon::Error,
                         TMsgButtons::Ok);
}

// The base class holds the text as UTF-8 for what(), and the QString copy lets Message() return it
// without a conversion back.
EToDoValueError::EToDoValueError(const QString& Message)
    : std::runtime_error(Message.toStdString()), m_Message(Message)
{
}

// ---------------------------------------------------------------------------
// The dialog

TfrmToDoEdit::TfrmToDoEdit(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("frmToDoEdit"));
    setModal(true);
    // The order matters: the language texts and the lists are written into controls that
    // CreateControls makes. FillLists also ends by clearing the selections, so a Prepare method
    // has to run after the constructor.
    CreateControls();
    ApplyToDoEditLanguage();
    FillLists();

    // Noon is only a start value, since both Prepare methods replace it through SetDates.
    m_CreatedTime = QTime(12, 0);
    m_FinishedTime = QTime(12, 0);

    // The form sees the keys before its controls.
    installEventFilter(this);
    // findChildren also finds nested widgets, such as the line edits inside the combos, but only
    // those that exist now. A control created later would not pass its keys through eventFilter
    // unless the filter is installed on it too.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

void TfrmToDoEdit::CreateControls()
{
    // The grid has five columns: label, control, a narrow gap, label, control. The lambdas below
    // share the row counter by reference, so the order of their calls is the order on the form.
    // The order in which the controls are created also gives the tab order.
    auto* grid = new QGridLayout;
    int row = 0;
    // Target is a reference to the member pointer, so the call fills the member itself. The buddy
    // has to exist already, which is why each label is made after its control.
    const auto label = [this](QLabel*& Target, const char* Name, QWidget* Buddy) {
        Target = new QLabel(this);
        Target->setObjectName(QString::fromLatin1(Name));
        Target->setBuddy(Buddy);
    };

    txtTitle = new QLineEdit(this);
    txtTitle->setObjectName(QStringLiteral("txtTitle"));
    txtTitle->setMaxLength(256);
    label(lblTitle, "lblTitle", txtTitle);
    grid->addWidget(lblTitle, row, 0);
    grid->addWidget(txtTitle, row, 1, 1, 4);
    ++row;

    const auto memo = [this, grid, &row, &label](QPlainTextEdit*& Memo, const char* Name, QLabel*& Label,
                                                 const char* LabelName, QToolButton*& Button, const char* ButtonName) {
        Memo = new QPlainTextEdit(this);
        Memo->setObjectName(QString::fromLatin1(Name));
        // Tab moves on to the next control here instead of putting a tab character into the text.
        Memo->setTabChangesFocus(true);
        label(Label, LabelName, Memo);
        Button = NewEditButton(this, ButtonName);
        auto* box = new QHBoxLayout;
        box->addWidget(Memo, 1);
        box->addWidget(Button, 0, Qt::AlignTop);
        grid->addWidget(Label, row, 0, Qt::AlignTop);
        grid->addLayout(box, row, 1, 1, 4);
        ++row;
    };
    memo(txtDescription, "txtDescription", lblDescription, "lblDescription", btnDescriptionEdit, "btnDescriptionEdit");
    memo(txtChangelog, "txtChangelog", lblChangelog, "lblChangelog", btnChangelogEdit, "btnChangelogEdit");

    const auto pair = [grid, &row](QLabel* L1, QWidget* W1, QLabel* L2, QWidget* W2) {
        grid->addWidget(L1, row, 0);
        grid->addWidget(W1, row, 1);
        if (L2)
            grid->addWidget(L2, row, 3);
        if (W2)
            grid->addWidget(W2, row, 4);
        ++row;
    };

    cbAssignedBy = NewMruCombo(this, "cbAssignedBy", 128);
    label(lblAssignedBy, "lblAssignedBy", cbAssignedBy);
    cbAssignedTo = NewMruCombo(this, "cbAssignedTo", 128);
    label(lblAssignedTo, "lblAssignedTo", cbAssignedTo);
    pair(lblAssignedBy, cbAssignedBy, lblAssignedTo, cbAssignedTo);

    txtIdNumber = new QLineEdit(this);
    txtIdNumber->setObjectName(QStringLiteral("txtIdNumber"));
    txtIdNumber->setMaxLength(32);
    label(lblIdNumber, "lblIdNumber", txtIdNumber);
    cbCategory = NewMruCombo(this, "cbCategory", 64);
    label(lblCategory, "lblCategory", cbCategory);
    pair(lblIdNumber, txtIdNumber, lblCategory, cbCategory);

    cbEntryType = new QComboBox(this);
    cbEntryType->setObjectName(QStringLiteral("cbEntryType"));
    label(lblEntryType, "lblEntryType", cbEntryType);
    cbePriority = new QComboBox(this);
    cbePriority->setObjectName(QStringLiteral("cbePriority"));
    label(lblPriority, "lblPriority", cbePriority);
    pair(lblEntryType, cbEntryType, lblPriority, cbePriority);

    cbeState = new QComboBox(this);
    cbeState->setObjectName(QStringLiteral("cbeState"));
    label(lblState, "lblState", cbeState);
    dtpCreated = NewDatePicker(this, "dtpCreated");
    label(lblCreated, "lblCreated", dtpCreated);
    pair(lblState, cbeState, lblCreated, dtpCreated);

    dtpFinished = NewDatePicker(this, "dtpFinished");
    label(lblFinished, "lblFinished", dtpFinished);
    txtVersion = new QLineEdit(this);
    txtVersion->setObjectName(QStringLiteral("txtVersion"));
    txtVersion->setMaxLength(32);
    label(lblVersion, "lblVersion", txtVersion);
    pair(lblFinished, dtpFinished, lblVersion, txtVersion);

    cbProgress = new QComboBox(this);
    cbProgress->setObjectName(QStringLiteral("cbProgress"));
    // The item index is the stored progress, not the percentage: index 3 shows 15. Entry() and the
    // state rules therefore work with steps of 5 percent.
    for (int step = 0; step <= kToDoActionProgressSteps; ++step)
        cbProgress->addItem(QString::number(step * 5));
    label(lblProgress, "lblProgress", cbProgress);
    lblPercent = new QLabel(this);
    lblPercent->setObjectName(QStringLiteral("lblPercent"));
    auto* progress = new QHBoxLayout;
    progress->addWidget(cbProgress);
    progress->addWidget(lblPercent);
    progress->addStretch(1);
    chkUnofficial = new QCheckBox(this);
    chkUnofficial->setObjectName(QStringLiteral("chkUnofficial"));
    grid->addWidget(lblProgress, row, 0);
    grid->addLayout(progress, row, 1);
    grid->addWidget(chkUnofficial, row, 3, 1, 2);
    ++row;
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);
    grid->setColumnMinimumWidth(2, 12);

    m_Files = new TFilesPane(foToDo, this);
    m_Files->SetOwnerForm(this);
    // The pane starts without an entry; PrepareEdit and FormShow give it the real id.
    m_Files->SetOwner(0, false);

    btnOk = new QPushButton(this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_Files, 1);
    layout->addLayout(buttons);
    resize(640, 620);

    connect(btnOk, &QPushButton::clicked, this, &TfrmToDoEdit::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // This signal also fires when code sets the text, so the assign rule runs during the Prepare
    // methods too.
    connect(cbAssignedTo, &QComboBox::editTextChanged, this, [this](const QString&) { cbAssignedToChange(); });
    // The activated signal comes only from a choice by the user. Setting the state in a Prepare
    // method or in cbAssignedToChange thus never starts the done rules, which would overwrite
    // stored values.
    connect(cbeState, &QComboBox::activated, this, [this](int) { cbeStateChange(); });
    connect(btnDescriptionEdit, &QToolButton::clicked, this, &TfrmToDoEdit::btnDescriptionEditClick);
    connect(btnChangelogEdit, &QToolButton::clicked, this, &TfrmToDoEdit::btnChangelogEditClick);
}

// Sets texts only and may run again at any time after CreateControls. The items of the state,
// priority and change type lists are built in FillLists and keep their captions here.
void TfrmToDoEdit::ApplyToDoEditLanguage()
{
    ApplyLanguageFont(this);
    lblTitle->setText(Lang("ToDo|lblTitle", "Titel:"));
    lblDescription->setText(Lang("ToDo|lblDescription", "Beschreibung:"));
    lblChangelog->setText(Lang("ToDo|lblChangelog", "Changelog:"));
    lblAssignedBy->setText(Lang("ToDo|lblAssignedBy", "Gemeldet von:"));
    lblAssignedTo->setText(Lang("ToDo|lblAssignedTo", "Entwickler:"));
    lblIdNumber->setText(Lang("ToDo|lblIdNumber", "ID-Nummer:"));
    lblCategory->setText(Lang("ToDo|lblCategory", "Kategorie:"));
    lblEntryType->setText(Lang("ToDo|lblEntryType", "Eintragstyp:"));
    lblPriority->setText(Lang("ToDo|lblPriority", "Priorität:"));
    lblState->setText(Lang("ToDo|lblState", "Status:"));
    lblCreated->setText(Lang("ToDo|lblCreated", "Erstellungsdatum:"));
    lblFinished->setText(Lang("ToDo|lblFinished", "Termin / Fertigstellung:"));
    lblVersion->setText(Lang("ToDo|lblVersion", "Version der Fertigstellung:"));
    lblProgress->setText(Lang("ToDo|lblProgress", "Fortschritt:"));
    lblPercent->setText(Lang("ToDo|lblPercent", "Prozent"));
    chkUnofficial->setText(Lang("ToDo|chkUnofficial", "Inoffiziell (nicht im Changelog anzeigen)"));
    btnDescriptionEdit->setToolTip(Lang("ToDo|DescriptionEditTitle", "Beschreibung bearbeiten..."));
    btnChangelogEdit->setToolTip(Lang("ToDo|ChangelogEditTitle", "Changelog bearbeiten..."));
    btnOk->setText(Lang("General|btnOk", "Ok"));
    btnCancel->setText(Lang("General|btnCancel", "Abbrechen"));
    m_Files->ApplyLanguageTexts();
}

void TfrmToDoEdit::FillLists()
{
    const TToDo& T = Settings.ToDo;

    // The state and priority lists, built like the state and priority menus.
    const bool stateIcons = HasUseFlag(T.StateUse, QLatin1Char('I'));
    // The item position is the stored state number, so the items have to be added in number order
    // without gaps. The same holds for the priorities below. State 2, for instance, is item 2 and
    // takes image 52.
    for (int s = 0; s < kToDoActionStateCount; ++s) {
        const QString caption = ToDoStateCaption(s, T);
        if (stateIcons)
            cbeState->addItem(MainImage(50 + s), caption);
        else
            cbeState->addItem(caption);
    }
    const bool priorityIcons = HasUseFlag(T.PriorityUse, QLatin1Char('I'));
    for (int p = 0; p < kToDoActionPriorityCount; ++p) {
        const QString caption = ToDoPriorityCaption(p, T);
        if (priorityIcons)
            cbePriority->addItem(MainImage(59 + p), caption);
        else
            cbePriority->addItem(caption);
    }

    SetComboItems(cbCategory, T.CategoryList);

    // Developers and reporters: the lists, the persons, or both with an
    // empty line between them.
    QStringList persons;
    // The person names are read from the database only if ShowNames asks for them, and once for
    // both combos. Without a database the names are simply absent.
    if (T.ShowNames == 1 || T.ShowNames == 2) {
        if (MainDatabase)
            persons = ToDoPersonNames(*MainDatabase, Settings.NameFormat);
    }
    // ShowNames 1 gives the persons alone, 2 gives the list, an empty item and the persons, and
    // other values give the list alone.
    const auto people = [&T, &persons](const QStringList& List) {
        QStringList items;
        if (T.ShowNames != 1)
            items = List;
        if (T.ShowNames == 2)
            items.append(QString());
        if (T.ShowNames == 1 || T.ShowNames == 2)
            items += persons;
        return items;
    };
    SetComboItems(cbAssignedBy, people(T.AssignedByList));
    SetComboItems(cbAssignedTo, people(T.AssignedToList));

    // An entry is tab-separated, and two of its tokens form a caption like "[token 1] token 2".
    // The position in ChangeTypeList is the number stored as the entry's type, so this list is not
    // sorted, and moving its lines changes what stored entries show.
    for (const QString& entry : T.ChangeTypeList)
        cbEntryType->addItem(QStringLiteral("[") + GetToken(entry, QStringLiteral("\t"), 1) + QStringLiteral("] ")
                             + GetToken(entry, QStringLiteral("\t"), 2));

    // A combo that is not editable selects its first item as soon as one is added. Without this
    // reset, a stored value that is not offered could appear as item 0.
    cbeState->setCurrentIndex(-1);
    cbePriority->setCurrentIndex(-1);
    cbEntryType->setCurrentIndex(-1);
    cbProgress->setCurrentIndex(-1);
}

// The pickers show days only, so the time of day is kept beside them and joined to the chosen day
// again in Entry().
void TfrmToDoEdit::SetDates(const QDate& Created, const QTime& CreatedTime, const QDate& Finished,
                            const QTime& FinishedTime)
{
    dtpCreated->setDate(Created);
    dtpFinished->setDate(Finished);
    m_CreatedTime = CreatedTime;
    m_FinishedTime = FinishedTime;
}

// Title, texts, reporter, category and version are not reset here, so the method expects a newly
// built dialog, as AddToDo gives it.
void TfrmToDoEdit::PrepareAdd(qint64 ProjectId, const QString& IdNumber, const QDateTime& Now)
{
    m_EditMode = false;
    m_ToDoId = -1;
    m_Entry = TToDoEntry();
    m_Entry.ProjectId = ProjectId;
    setWindowTitle(Lang("ToDo|frmTitleAdd", "ToDo-Eintrag erstellen"));
    txtIdNumber->setText(IdNumber);
    // This already calls cbAssignedToChange, but no state is selected yet in a new dialog, so
    // nothing happens. FormShow repeats the call once the state is set.
    cbAssignedTo->setEditText(Settings.ToDo.DefAssignedTo);
    // The due date keeps the time of day: created on 3 March at 09:30 with DefFinishDays = 14, the
    // entry is due on 17 March at 09:30.
    const QDateTime due = Now.addDays(Settings.ToDo.DefFinishDays);
    SetDates(Now.date(), Now.time(), due.date(), due.time());
    cbePriority->setCurrentIndex(kToDoActionPriorityNormal);
    cbeState->setCurrentIndex(0);
    cbProgress->setCurrentIndex(0);
    cbEntryType->setCurrentIndex(-1);
    m_Files->SetOwner(0, false);
}

void TfrmToDoEdit::PrepareEdit(const TToDoEntry& E)
{
    m_EditMode = true;
    m_ToDoId = E.Id;
    // The whole entry is kept, so fields without a control, such as ProjectId, survive the edit.
    m_Entry = E;
    setWindowTitle(Lang("ToDo|frmTitleEdit", "ToDo-Eintrag bearbeiten"));
    txtTitle->setText(E.Title);
    // The entry holds its long texts with CR LF line ends, and the memo gets them in widget form;
    // Entry() converts them back.
    txtDescription->setPlainText(CrLfToWidgetText(E.Description));
    txtChangelog->setPlainText(CrLfToWidgetText(E.Changelog));
    cbAssignedBy->setEditText(E.AssignedBy);
    cbAssignedTo->setEditText(E.AssignedTo);
    txtIdNumber->setText(E.IdNumber);
    cbCategory->setEditText(E.Category);
    // These four lists may lack the stored number. They then show nothing, and m_Entry still holds
    // the value for Entry().
    SelectIndex(cbEntryType, E.Type);
    SelectIndex(cbePriority, E.Priority);
    SelectIndex(cbeState, E.State);
    SelectIndex(cbProgress, E.Progress);
    // The pickers keep their own time of day, so a saved entry gets both
    // dates at noon.
    SetDates(UnixSecondsToDate(E.CreateTime), QTime(12, 0), UnixSecondsToDate(E.FinishTime), QTime(12, 0));
    txtVersion->setText(E.Version);
    chkUnofficial->setChecked(E.Private);
    m_Files->SetOwner(E.Id, true);
}

// Starts from the prepared entry and overwrites what the controls hold. It changes nothing in the
// dialog, so the commands can call it after exec has returned and the form is hidden.
TToDoEntry TfrmToDoEdit::Entry() const
{
    TToDoEntry E = m_Entry;
    E.Id = m_ToDoId;
    E.CreateTime = DateToUnixSeconds(dtpCreated->date(), m_CreatedTime);
    E.FinishTime = DateToUnixSeconds(dtpFinished->date(), m_FinishedTime);
    // A stored state of 40 that the list lacks has index -1 and is written back as 40; once the
    // user picks item 2, it becomes 2.
    E.State = IndexOr(cbeState, m_Entry.State);
    E.Priority = IndexOr(cbePriority, m_Entry.Priority);
    E.Category = cbCategory->currentText();
    // No change type chosen stays "none" (-1) for a new entry; an edited
    // entry keeps a stored type that the list does not offer.
    E.Type = cbEntryType->currentIndex() >= 0 ? cbEntryType->currentIndex() : (m_EditMode ? m_Entry.Type : -1);
    E.Private = chkUnofficial->isChecked();
    E.Title = txtTitle->text();
    E.IdNumber = txtIdNumber->text();
    E.AssignedBy = cbAssignedBy->currentText();
    E.AssignedTo = cbAssignedTo->currentText();
    E.Progress = IndexOr(cbProgress, m_Entry.Progress);
    E.Version = txtVersion->text();
    E.Description = WidgetTextToCrLf(txtDescription->toPlainText());
    E.Changelog = WidgetTextToCrLf(txtChangelog->toPlainText());
    return E;
}

void TfrmToDoEdit::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // A dialog can receive several show events. Running FormShow again would put the stored column
    // layout over the user's changes and reload the files.
    if (!m_Shown) {
        m_Shown = true;
        FormShow();
    }
}

void TfrmToDoEdit::FormShow()
{
    QTreeWidget* list = m_Files->List();
    SetColumnAutoSize(list, 2, Settings.ListAutoSize);
    // The column count 4 has to match the one in FormClose, which stores this layout.
    RestoreColumnLayout(list, Settings.ToDo.FilesColumnData, 4);
    m_Files->SetOwner(m_EditMode ? m_ToDoId : 0, m_EditMode);
    m_Files->LoadFilesList(-1);
    // Applies the assign rule to the prepared values. With AutoAssign on, an entry in state 0 that
    // already has a developer, for example the default one, is shown in state 1.
    cbAssignedToChange();
}

// OK, Cancel and closing the window all end here, so the column layout is stored in each case,
// before the base class hides the form.
void TfrmToDoEdit::done(int Result)
{
    FormClose();
    QDialog::done(Result);
}

void TfrmToDoEdit::FormClose()
{
    Settings.ToDo.FilesColumnData = StoreColumnLayout(m_Files->List(), 4);
}

void TfrmToDoEdit::btnOkClick()
{
    // The texts are remembered only on OK, but before the row is written, so they stay in the
    // lists even if the INSERT or UPDATE fails.
    RememberComboText(cbCategory, Settings.ToDo.CategoryList);
    RememberComboText(cbAssignedBy, Settings.ToDo.AssignedByList);
    RememberComboText(cbAssignedTo, Settings.ToDo.AssignedToList);
    accept();
}

void TfrmToDoEdit::cbAssignedToChange()
{
    if (!Settings.ToDo.AutoAssign)
        return;
    // Only states 0 and 1 are switched: the first typed letter turns 0 into 1, and emptying the
    // field turns 1 back into 0. From state 2 on, or with no selection, the developer has no
    // influence on the state.
    if (!cbAssignedTo->currentText().isEmpty() && cbeState->currentIndex() == 0)
        cbeState->setCurrentIndex(1);
    else if (cbAssignedTo->currentText().isEmpty() && cbeState->currentIndex() == 1)
        cbeState->setCurrentIndex(0);
}

// Runs after the user has chosen a state. The done rules come first and the progress rules second,
// so where both set the progress, the second result stays.
void TfrmToDoEdit::cbeStateChange()
{
    const TToDo& T = Settings.ToDo;
    const int state = cbeState->currentIndex();
    if (state == kToDoActionStateDone) {
        if (T.PriorityDoneToNorm)
            cbePriority->setCurrentIndex(kToDoActionPriorityNormal);
        // The dialog fills an empty version only.
        if (T.VersionDoneToCurrent && txtVersion->text().isEmpty() && !m_ProductVersion.isEmpty())
            txtVersion->setText(m_ProductVersion);
        if (T.ProgressDoneTo100)
            cbProgress->setCurrentIndex(kToDoActionProgressSteps);
        // Only the day changes; m_FinishedTime keeps the time set by the Prepare method.
        if (T.FinishedDateDoneToNow)
            dtpFinished->setDate(QDate::currentDate());
    }
    // States 0 to 2 reset the progress to 0, and 6 and 7 set the last step. State 3 leaves it
    // alone.
    if (T.AutoProgress) {
        if (state == 6 || state == 7)
            cbProgress->setCurrentIndex(kToDoActionProgressSteps);
        else if (state >= 0 && state < 3)
            cbProgress->setCurrentIndex(0);
        // In effect this is for states 4 and 5: progress 0 jumps to the last step, while 40
        // percent stays 40. An empty selection has index -1 rather than 0, so a stored value that
        // is not offered is kept as well.
        if (cbProgress->currentIndex() == 0 && state >= 4 && state <= 7)
            cbProgress->setCurrentIndex(kToDoActionProgressSteps);
    }
}

// The editor works on a CR LF copy of the text, so Cancel leaves the memo as it was.
bool TfrmToDoEdit::EditLongText(QPlainTextEdit* Memo, const QString& Caption)
{
    TfrmTextEdit editor(this);
    editor.setWindowTitle(Caption);
    editor.SetText(WidgetTextToCrLf(Memo->toPlainText()));
    if (editor.exec() != QDialog::Accepted)
        return false;
    // setPlainText replaces the whole text and clears the memo's undo history, so the steps before
    // the edit cannot be undone afterwards.
    Memo->setPlainText(CrLfToWidgetText(editor.Text()));
    return true;
}

void TfrmToDoEdit::btnDescriptionEditClick()
{
    EditLongText(txtDescription, Lang("ToDo|DescriptionEditTitle", "Beschreibung bearbeiten"));
}

void TfrmToDoEdit::btnChangelogEditClick()
{
    EditLongText(txtChangelog, Lang("ToDo|ChangelogEditTitle", "Changelog bearbeiten"));
}

// The return value says whether the key has been used up. The buttons are passed along so that the
// shared key handling can act on this dialog's OK and Cancel.
bool TfrmToDoEdit::HandleKey(QObject* Target, QKeyEvent* Key)
{
    return HandleDialogKey(Key, qobject_cast<QWidget*>(Target), btnOk, btnCancel);
}

bool TfrmToDoEdit::eventFilter(QObject* Watched, QEvent* Event)
{
    // Returning true keeps the key from the control it was meant for. The cast relies on the type
    // check before it, since only a key event may be read as QKeyEvent.
    if (Event->type() == QEvent::KeyPress && HandleKey(Watched, static_cast<QKeyEvent*>(Event)))
        return true;
    return QDialog::eventFilter(Watched, Event);
}

// ---------------------------------------------------------------------------
// The commands

TToDoEditResult AddToDo(QWidget* Parent, qint64 ProjectId, const QString& ProductVersion)
{
    // The result starts as NotShown with id -1, which is what a negative project id returns.
    TToDoEditResult R;
    if (ProjectId < 0)
        return R;
    TfrmToDoEdit dialog(Parent);
    dialog.SetProductVersion(ProductVersion);
    // The number is only proposed before the form opens, and the user can still change it. Without
    // a database it is built from the template with number 0.
    const QString idNumber = MainDatabase ? ProposedToDoIdNumber(*MainDatabase, Settings.ToDo)
                                          : ToDoIdNumber(Settings.ToDo.IdTemplate, Settings.ToDo.IdPrefix, 0);
    dialog.PrepareAdd(ProjectId, idNumber, QDateTime::currentDateTime());
    if (dialog.exec() != QDialog::Accepted) {
        R.Outcome = TToDoEditOutcome::Cancelled;
        return R;
    }
    TWaitCursor wait;
    // The dialog object is still alive after exec, so its controls can be read here. A missing
    // database gives -1 and takes the same path as a failed INSERT.
    R.Id = MainDatabase ? InsertToDoEntry(*MainDatabase, dialog.Entry()) : -1;
    if (R.Id < 0) {
        // The wait cursor has to go before the message box opens, or it would stay on while the
        // user reads the message.
        wait.Restore();
        R.Id = -1;
        R.Outcome = TToDoEditOutcome::WriteFailed;
        ShowToDoWriteError(Parent);
        return R;
    }
    R.Outcome = TToDoEditOutcome::Saved;
    return R;
}

// Reads the row before any form is built, so a row that cannot be read never opens the dialog.
// Errors in reading end in two ways: a bad number raises an exception, anything else returns
// NotShown with id -1.
TToDoEditResult EditToDo(QWidget* Parent, qint64 Id, const QString& ProductVersion)
{
    TToDoEditResult R;
    if (!MainDatabase)
        return R;
    TToDoEntry entry;
    const TToDoReadResult read = ReadToDoEntry(*MainDatabase, Id, entry);
    if (read.Status == TToDoReadStatus::BadValue)
        throw EToDoValueError(QStringLiteral("'%1' is not a valid integer value (to-do entry %2, column %3).")
                                  .arg(read.Value, QString::number(Id), read.Column));
    if (!read.Ok())
        return R;

    TfrmToDoEdit dialog(Parent);
    dialog.SetProductVersion(ProductVersion);
    dialog.PrepareEdit(entry);
    // Set before exec, so the id is also in the result after Cancel or a failed write; AddToDo
    // returns an id only after a successful insert.
    R.Id = Id;
    if (dialog.exec() != QDialog::Accepted) {
        R.Outcome = TToDoEditOutcome::Cancelled;
        return R;
    }
    TWaitCursor wait;
    // Entry() carries the id from PrepareEdit, which is the row that gets updated.
    if (!UpdateToDoEntry(*MainDatabase, dialog.Entry())) {
        wait.Restore();
        R.Outcome = TToDoEditOutcome::WriteFailed;
        ShowToDoWriteError(Parent);
        return R;
    }
    R.Outcome = TToDoEditOutcome::Saved;
    return R;
}
