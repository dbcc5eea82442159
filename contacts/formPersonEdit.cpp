/*
 * Edits one person on five tabs and hands the result back as a TPersonRecord, without storing the
 * person itself. The page builders register most controls in m_Columns under their database
 * column, and LoadRecord and Record() move the values through that map; gender and birth date are
 * converted separately. SetPerson supplies the id and the owner of the attached files, which
 * LoadRecord does not touch, so the caller needs both calls for an existing person. Combo texts
 * and the file list's column layout go back to Settings when the dialog closes, the texts only on
 * OK.
 */
#include "contacts/formPersonEdit.h"

#include "core/dialogkeys.h"
#include "contacts/contactsdialog.h"
#include "contacts/contactsui.h"
#include "core/language.h"
#include "core/settings.h"
#include "core/sqlitedb.h"
#include "core/strutils.h"
#include "core/widgetutils.h"
#include "mainwindow/attachedfiles.h"
#include "mainwindow/columnlayout.h"
#include "mainwindow/filespane.h"
#include "mainwindow/formTextEdit.h"
#include "mainwindow/mainimages.h"
#include "platform/prompts.h"
#include "platform/shell.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

namespace {

// The address items of the private and the company page: the control's
// name after "txtPriv"/"txtWork" (or "cb..."), its column after "priv" /
// "work", its caption key and default, and its kind.
const TContactsField kAddress[] = {
    {"State", "state", "Pers|lblState", "Land / Staat:", TContactsField::Combo},
    {"Country", "country", "Pers|lblCountry", "Bundesland:", TContactsField::Combo},
    {"PostalCode", "postalcode", "Pers|lblPostalCode", "Postleitzahl:", TContactsField::Edit},
    {"City", "city", "Pers|lblCity", "Ort:", TContactsField::Edit},
    {"Street", "street", "Pers|lblStreet", "Straße:", TContactsField::Memo},
    {"Number", "number", "Pers|lblNumber", "Hausnr. / Stiege / Tür:", TContactsField::Edit},
    {"Telephone", "telephone", "Pers|lblTelephone", "Festnetz:", TContactsField::Edit},
    {"Mobile", "mobile", "Pers|lblMobile", "Mobil:", TContactsField::Edit},
    {"Fax", "fax", "Pers|lblFax", "Fax:", TContactsField::Edit},
    {"MiscPhone", "miscphone", "Pers|lblMiscPhone", "Sonstige:", TContactsField::Memo},
    {"EMail", "email", "Pers|lblEMail", "E-Mail Adressen:", TContactsField::Memo},
    {"Website", "website", "Pers|lblWebsite", "Webseite:", TContactsField::Edit},
};

} // namespace

TfrmPersonEdit::TfrmPersonEdit(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("frmPersonEdit"));
    setModal(true);
    pcPersons = Named(new QTabWidget(this), QStringLiteral("pcPersons"));
    // The tabs have to be added in this order: ApplyPersonEditLanguage sets their titles by the
    // fixed indexes 0 to 4.
    pcPersons->addTab(BuildGeneralPage(), MainImage(69), QString());
    pcPersons->addTab(BuildAddressPage("Priv"), MainImage(34), QString());
    pcPersons->addTab(BuildAddressPage("Work"), MainImage(72), QString());
    tabProjects = Named(new QWidget, QStringLiteral("tabProjects"));
    {
        auto* l = new QVBoxLayout(tabProjects);
        lvProjects = Named(new QTreeWidget(tabProjects), QStringLiteral("lvProjects"));
        lvProjects->setRootIsDecorated(false);
        lvProjects->setColumnCount(3);
        lvProjects->setSelectionMode(QAbstractItemView::ExtendedSelection);
        lvProjects->header()->setSectionsClickable(false);
        lvProjects->header()->setStretchLastSection(true);
        l->addWidget(lvProjects);
    }
    pcPersons->addTab(tabProjects, MainImage(3), QString());
    pcPersons->addTab(BuildMiscPage(), MainImage(19), QString());

    AddOkCancelRow(this, pcPersons, btnOk, btnCancel);

    connect(btnOk, &QPushButton::clicked, this, &TfrmPersonEdit::btnOkClick);
    // Connected only after the pages are in place, because adding the first tab already emits
    // currentChanged and pcPersonsChange needs the combos of both address pages.
    connect(pcPersons, &QTabWidget::currentChanged, this, &TfrmPersonEdit::pcPersonsChange);
    // clicked fires for the user's action but not for setChecked, so loading a record does not
    // count as a change to the birth date.
    connect(chkBirthdate, &QCheckBox::clicked, this, [this] {
        m_BirthdateTouched = true;
        chkBirthdateClick();
    });
    // This signal also follows a setDate from code. LoadRecord therefore resets the flag at its
    // end, and chkBirthdateClick blocks the signals while it adjusts the date.
    connect(dtpBirthdate, &QDateEdit::userDateChanged, this, [this] { m_BirthdateTouched = true; });
    connect(btnPrivEMail, &QToolButton::clicked, this, [this] { btnEMailClick(txtPrivEMail); });
    connect(btnWorkEMail, &QToolButton::clicked, this, [this] { btnEMailClick(txtWorkEMail); });
    connect(btnPrivWebsite, &QToolButton::clicked, this, [this] { btnWebsiteClick(txtPrivWebsite); });
    connect(btnWorkWebsite, &QToolButton::clicked, this, [this] { btnWebsiteClick(txtWorkWebsite); });
    connect(btnCommentEdit, &QToolButton::clicked, this, &TfrmPersonEdit::btnCommentEditClick);

    ApplyPersonEditLanguage();
    FillValueLists();
    pcPersons->setCurrentIndex(0);
    // Brings the date field into its disabled, dateless state, since a new QDateEdit starts with a
    // real date and a new check box is unticked.
    chkBirthdateClick();
    // The form sees the keys before its controls.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    resize(560, 520);
}

QWidget* TfrmPersonEdit::BuildGeneralPage()
{
    auto* page = Named(new QWidget, QStringLiteral("tabGeneral"));
    auto* grpName = Named(new QGroupBox(page), QStringLiteral("grpName"));
    auto* nameForm = new QFormLayout(grpName);
    // Field is the address of the member pointer, so the loop can create each line edit and store
    // it in its member in one go. Column is the key under which LoadRecord and Record() find it.
    struct {
        QLineEdit** Field;
        const char* Name;
        const char* Column;
        const char* Key;
        const char* Default;
    } names[] = {{&txtName, "txtName", "name", "Pers|lblName", "Familienname:"},
                 {&txtFirstName, "txtFirstName", "firstname", "Pers|lblFirstName", "Vorname:"},
                 {&txtMidName, "txtMidName", "midname", "Pers|lblMidName", "Mittelname:"},
                 {&txtAlias, "txtAlias", "alias", "Pers|lblAlias", "Aliasname:"}};
    for (auto& n : names) {
        *n.Field = Named(new QLineEdit(grpName), QString::fromLatin1(n.Name));
        nameForm->addRow(FieldCaption(n.Key, n.Default, *n.Field), *n.Field);
        m_Columns.insert(QLatin1String(n.Column), *n.Field);
    }
    auto* grpPers = Named(new QGroupBox(page), QStringLiteral("grpPers"));
    auto* persForm = new QFormLayout(grpPers);
    cbGender = Named(new QComboBox(grpPers), QStringLiteral("cbGender"));
    persForm->addRow(FieldCaption("Pers|lblGender", "Geschlecht:", cbGender), cbGender);
    chkBirthdate = Named(new QCheckBox(grpPers), QStringLiteral("chkBirthdate"));
    dtpBirthdate = Named(new QDateEdit(grpPers), QStringLiteral("dtpBirthdate"));
    // The minimum is the date that stands for "no birth date". The field has to accept it, because
    // QDateEdit cannot be empty and an unticked box sets exactly this value.
    dtpBirthdate->setMinimumDate(NoBirthDate());
    dtpBirthdate->setMaximumDate(QDate(9999, 12, 31));
    dtpBirthdate->setDisplayFormat(BirthDateFormat());
    dtpBirthdate->setCalendarPopup(true);
    auto* birth = new QHBoxLayout;
    birth->addWidget(chkBirthdate);
    birth->addWidget(dtpBirthdate, 1);
    persForm->addRow(FieldCaption("Pers|lblBirthdate", "Geburtsdatum:", chkBirthdate), birth);
    cbPrefix = NewFreeCombo(grpPers, QStringLiteral("cbPrefix"));
    cbSuffix = NewFreeCombo(grpPers, QStringLiteral("cbSuffix"));
    persForm->addRow(FieldCaption("Pers|lblPrefix", "Anrede:", cbPrefix), cbPrefix);
    persForm->addRow(FieldCaption("Pers|lblSuffix", "Namenszusatz:", cbSuffix), cbSuffix);
    m_Columns.insert(QStringLiteral("prefix"), cbPrefix);
    m_Columns.insert(QStringLiteral("suffix"), cbSuffix);
    auto* l = new QVBoxLayout(page);
    l->addWidget(grpName);
    l->addWidget(grpPers);
    l->addStretch(1);
    return page;
}

// Builds both address pages from the one table kAddress. The prefix goes into the control names
// and, in lower case, into the column names: "Work" and the City row give txtWorkCity and the
// column "workcity". Only the exact text "Work" gives the company page with its firm group; any
// other prefix is treated as the private page.
QWidget* TfrmPersonEdit::BuildAddressPage(const char* Prefix)
{
    const bool work = qstrcmp(Prefix, "Work") == 0;
    const QString p = QString::fromLatin1(Prefix);
    const QString col = work ? QStringLiteral("work") : QStringLiteral("priv");
    auto* page = Named(new QWidget, work ? QStringLiteral("tabWork") : QStringLiteral("tabPriv"));
    auto* l = new QVBoxLayout(page);
    if (work) {
        auto* grpFirm = Named(new QGroupBox(page), QStringLiteral("grpFirm"));
        auto* f = new QFormLayout(grpFirm);
        txtWorkFirm = Named(new QLineEdit(grpFirm), QStringLiteral("txtWorkFirm"));
        txtWorkDept = Named(new QLineEdit(grpFirm), QStringLiteral("txtWorkDept"));
        f->addRow(FieldCaption("Pers|lblWorkFirm", "Firmenname / Bezeichnung:", txtWorkFirm), txtWorkFirm);
        f->addRow(FieldCaption("Pers|lblWorkDept", "Abteilung", txtWorkDept), txtWorkDept);
        m_Columns.insert(QStringLiteral("workfirm"), txtWorkFirm);
        m_Columns.insert(QStringLiteral("workdept"), txtWorkDept);
        l->addWidget(grpFirm);
    }
    auto* grpAddr = Named(new QGroupBox(page), work ? QStringLiteral("grpWorkFirmAddr") : QStringLiteral("grpPrivAddr"));
    auto* grpTel = Named(new QGroupBox(page), QStringLiteral("grp") + p + QStringLiteral("Tel"));
    auto* grpNet = Named(new QGroupBox(page), QStringLiteral("grp") + p + QStringLiteral("Internet"));
    auto* fAddr = new QFormLayout(grpAddr);
    auto* fTel = new QFormLayout(grpTel);
    auto* fNet = new QFormLayout(grpNet);
    for (int i = 0; i < int(std::size(kAddress)); ++i) {
        const TContactsField& a = kAddress[i];
        // The groups depend on the row order in kAddress: rows 0 to 5 are the address, 6 to 9 the
        // telephone numbers, 10 and 11 the internet items. A row inserted in the middle shifts the
        // ones behind it, so these limits have to move with it.
        QFormLayout* f = i < 6 ? fAddr : i < 10 ? fTel : fNet;
        QWidget* group = f->parentWidget();
        const QString name = QString::fromLatin1(a.Name);
        QWidget* w = NewFieldControl(a.Kind, group,
                                     (a.Kind == TContactsField::Combo ? QStringLiteral("cb") : QStringLiteral("txt")) + p + name);
        // The map gets the bare control, not the wrapper with the button that may replace it in
        // the layout below, because the values are read from and written to the control.
        m_Columns.insert(col + QLatin1String(a.Column), w);
        QWidget* field = w;
        if (name == QLatin1String("EMail") || name == QLatin1String("Website")) {
            QToolButton* button =
                NewFieldButton(group, QStringLiteral("btn") + p + name, name == QLatin1String("EMail") ? 16 : 28);
            field = FieldWithButton(group, w, button, Qt::AlignTop);
            // slot is a reference to one of the four button members, so the assignment below sets
            // the member itself. The constructor connects these buttons and relies on both pages
            // having been built.
            QToolButton*& slot = name == QLatin1String("EMail") ? (work ? btnWorkEMail : btnPrivEMail)
                                                                 : (work ? btnWorkWebsite : btnPrivWebsite);
            slot = button;
        }
        f->addRow(FieldCaption(a.Key, a.Caption, w), field);
    }
    l->addWidget(grpAddr);
    l->addWidget(grpTel);
    l->addWidget(grpNet);
    l->addStretch(1);
    // findChild matches type and name together. If a row in kAddress changes its name or kind, the
    // lookup returns null and the member stays unset, although the constructor and the combo
    // helpers use it.
    auto combo = [page](const QString& Name) { return page->findChild<QComboBox*>(Name); };
    auto memo = [page](const QString& Name) { return page->findChild<QPlainTextEdit*>(Name); };
    auto edit = [page](const QString& Name) { return page->findChild<QLineEdit*>(Name); };
    if (work) {
        cbWorkState = combo(QStringLiteral("cbWorkState"));
        cbWorkCountry = combo(QStringLiteral("cbWorkCountry"));
        txtWorkEMail = memo(QStringLiteral("txtWorkEMail"));
        txtWorkWebsite = edit(QStringLiteral("txtWorkWebsite"));
    } else {
        cbPrivState = combo(QStringLiteral("cbPrivState"));
        cbPrivCountry = combo(QStringLiteral("cbPrivCountry"));
        txtPrivEMail = memo(QStringLiteral("txtPrivEMail"));
        txtPrivWebsite = edit(QStringLiteral("txtPrivWebsite"));
    }
    return page;
}

QWidget* TfrmPersonEdit::BuildMiscPage()
{
    // The person is not known while the dialog is being built, so the file pane starts with -1 as
    // its owner; SetPerson sets the real one later.
    const TCommentFilesPage p = BuildCommentFilesPage(foPerson, -1, this);
    txtComment = p.Comment;
    btnCommentEdit = p.Edit;
    Files = p.Files;
    m_Columns.insert(QStringLiteral("comment"), txtComment);
    return p.Page;
}

void TfrmPersonEdit::ApplyPersonEditLanguage()
{
    ApplyLanguageFont(this);
    const struct {
        int Tab;
        const char* Key;
        const char* Default;
    } tabs[] = {{0, "Pers|tabGeneral", "Allgemein"}, {1, "Pers|tabPriv", "Privat"}, {2, "Pers|tabWork", "Firma"},
                {3, "Pers|tabProjects", "Beteiligungen"}, {4, "Pers|tabMisc", "Sonstiges"}};
    for (const auto& t : tabs)
        pcPersons->setTabText(t.Tab, Lang(t.Key, t.Default));
    const struct {
        const char* Name;
        const char* Key;
        const char* Default;
    } groups[] = {{"grpName", "Pers|grpName", "Name"},
                  {"grpPers", "Pers|grpPers", "Persönliche Angaben"},
                  {"grpPrivAddr", "Pers|grpPrivAddr", "Privatadresse"},
                  {"grpPrivTel", "Pers|grpTel", "Telefonnummern"},
                  {"grpPrivInternet", "Pers|grpInternet", "Internet"},
                  {"grpFirm", "Pers|grpFirm", "Firma"},
                  {"grpWorkFirmAddr", "Pers|grpWorkFirmAddr", "Firmensitz"},
                  {"grpWorkTel", "Pers|grpTel", "Telefonnummern"},
                  {"grpWorkInternet", "Pers|grpInternet", "Internet"}};
    // The group boxes are found by object name, so a box renamed in a page builder silently keeps
    // its old title. The telephone and internet groups of both pages share their language keys.
    for (const auto& g : groups)
        if (auto* box = findChild<QGroupBox*>(QLatin1String(g.Name)))
            box->setTitle(Lang(g.Key, g.Default));
    // The position in this list is the stored gender number, from 0 for the first item to 3 for
    // the last. Reordering the items would change the meaning of existing records.
    SetGenderItems(cbGender,
                   {{"Pers|cbGenderM", "Männlich"},
                    {"Pers|cbGenderF", "Weiblich"},
                    {"Pers|cbGenderJ", "Juristisch"},
                    {"Pers|cbGenderU", "Unbekannt"}},
                   PersonGenderImage);
    for (QToolButton* b : {btnPrivEMail, btnWorkEMail})
        b->setToolTip(Lang("Pers|btnEMail", "E-Mail senden..."));
    for (QToolButton* b : {btnPrivWebsite, btnWorkWebsite})
        b->setToolTip(Lang("Pers|btnWebsite", "Webseite besuchen..."));
    btnCommentEdit->setToolTip(Lang("Pers|btnCommentEdit", "Kommentar bearbeiten..."));
    if (auto* l = findChild<QLabel*>(QStringLiteral("lblComment")))
        l->setText(Lang("Pers|lblComment", "Kommentar:"));
    lvProjects->setHeaderLabels({Lang("Pers|lvProjectsName", "Projektname"), Lang("Pers|lvProjectsRole", "Tätigkeit"),
                                 Lang("Pers|lvProjectsDescription", "Beschreibung")});
    Files->ApplyLanguageTexts();
    btnOk->setText(Lang("General|btnOk", "Ok"));
    btnCancel->setText(Lang("General|btnCancel", "Abbrechen"));
}

void TfrmPersonEdit::FillValueLists()
{
    SetContactsComboList(cbPrefix, Settings.Persons.PrefixList);
    SetContactsComboList(cbSuffix, Settings.Persons.SuffixList);
    // Both address pages take their states and countries from the same lists in Settings, which is
    // also where btnOkClick puts the texts of both.
    SetAddressComboLists(cbPrivState, cbPrivCountry);
    SetAddressComboLists(cbWorkState, cbWorkCountry);
}

// A new person gets the id -1 whatever Id holds, and Record() passes that on. The file pane gets 0
// as the owner in that case, together with the false edit flag.
void TfrmPersonEdit::SetPerson(bool EditMode, qint64 Id)
{
    m_EditMode = EditMode;
    m_PersonId = EditMode ? Id : -1;
    Files->SetOwner(EditMode ? Id : 0, EditMode);
}

void TfrmPersonEdit::LoadPersonProjects(const QString& IdText)
{
    lvProjects->clear();
    const int index = pcPersons->indexOf(tabProjects);
    bool ok = false;
    const qint64 id = IdText.toLongLong(&ok);
    // Visibility depends only on whether the text is empty, so the tab disappears for a person
    // without an id. A text that is not a number, or an absent database, leaves the tab visible
    // with an empty list.
    pcPersons->setTabVisible(index, !IdText.isEmpty());
    if (IdText.isEmpty() || !ok || !MainDatabase)
        return;
    for (const TPersonProject& p : PersonProjects(*MainDatabase, id)) {
        auto* item = new QTreeWidgetItem(lvProjects);
        item->setText(0, p.Project);
        item->setIcon(0, MainImage(3));
        item->setText(1, p.Role);
        // A tree row shows one line, so each CR LF becomes a space: "a\r\nb" is shown as "a b".
        // The copy is needed because replace changes the string it is called on and p is const.
        item->setText(2, QString(p.Description).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
    }
}

void TfrmPersonEdit::LoadRecord(const TPersonRecord& Record)
{
    ShowColumnValues(m_Columns, PersonColumns(), Record.Values);
    const int gender = Record.Gender();
    // A gender number outside the list selects nothing instead of a wrong item; Record() then
    // returns -1 for it.
    cbGender->setCurrentIndex(gender >= 0 && gender < cbGender->count() ? gender : -1);
    m_StoredBirthdate = Record.Value("birthdate");
    const QDate date = BirthDateFromText(m_StoredBirthdate);
    // Only a date after the "no birth date" value counts as known. An unreadable text and the
    // placeholder date both leave the box unticked, and m_StoredBirthdate lets Record() tell the
    // two apart.
    const bool has = date.isValid() && date > NoBirthDate();
    dtpBirthdate->setDate(has ? date : NoBirthDate());
    chkBirthdate->setChecked(has);
    // Called directly because setChecked does not emit clicked. The date is set before this, so a
    // known one is later than the placeholder and is not replaced by today.
    chkBirthdateClick();
    // Has to come last, since setDate above may already have set the flag through userDateChanged.
    m_BirthdateTouched = false;
}

TPersonRecord TfrmPersonEdit::Record() const
{
    TPersonRecord r;
    r.Id = m_PersonId;
    TakeColumnValues(m_Columns, PersonColumns(), r.Values);
    r.SetValue("gender", QString::number(cbGender->currentIndex()));
    // A stored text that cannot be read as a date is returned unchanged as long as the user has
    // not touched the birth date, so saving another field does not erase it. A click on the box or
    // a new date drops it, and an empty or readable text is always written afresh from the
    // controls.
    const bool keepStored = !m_BirthdateTouched && !m_StoredBirthdate.isEmpty()
                            && !BirthDateFromText(m_StoredBirthdate).isValid();
    if (keepStored)
        r.SetValue("birthdate", m_StoredBirthdate);
    else
        r.SetValue("birthdate", BirthDateToText(chkBirthdate->isChecked() ? dtpBirthdate->date() : NoBirthDate()));
    return r;
}

// Unticking puts the placeholder into the field, so the date entered before is gone: ticking again
// offers today's date, not the old one. Today is used only when the field holds no later date than
// the placeholder, which leaves a loaded birth date alone.
void TfrmPersonEdit::chkBirthdateClick()
{
    dtpBirthdate->setEnabled(chkBirthdate->isChecked());
    // Without the block the adjustment would count as the user's change when LoadRecord or the
    // constructor calls this. For a real click the connected lambda sets the flag itself.
    const QSignalBlocker block(dtpBirthdate);
    if (chkBirthdate->isChecked()) {
        if (dtpBirthdate->date() <= NoBirthDate())
            dtpBirthdate->setDate(QDate::currentDate());
    } else {
        dtpBirthdate->setDate(NoBirthDate());
    }
}

void TfrmPersonEdit::btnEMailClick(QPlainTextEdit* Memo)
{
    MailToMemoAddress(this, Memo);
}

void TfrmPersonEdit::btnWebsiteClick(QLineEdit* Field)
{
    OpenWebsite(this, Field->text());
}

void TfrmPersonEdit::btnCommentEditClick()
{
    EditMemoText(this, txtComment, Lang("Pers|CommentEditTitle", "Kommentar zur Person bearbeiten"));
}

void TfrmPersonEdit::pcPersonsChange()
{
    // The private page's typed values first, then the company page's: each
    // pair of combos gets the lists again, so a value typed on one page is
    // offered on the other.
    RefreshAddressCombos(cbPrivState, cbPrivCountry);
    RefreshAddressCombos(cbWorkState, cbWorkCountry);
}

void TfrmPersonEdit::btnOkClick()
{
    // The private and the company combos name the same two lists, so states and countries from
    // both pages end up together. Cancel does not pass through here and leaves these lists as they
    // were.
    RememberComboTexts({{cbPrefix, &Settings.Persons.PrefixList},     {cbSuffix, &Settings.Persons.SuffixList},
                        {cbPrivState, &Settings.Persons.StateList},   {cbPrivCountry, &Settings.Persons.CountryList},
                        {cbWorkState, &Settings.Persons.StateList},   {cbWorkCountry, &Settings.Persons.CountryList}});
    accept();
}

void TfrmPersonEdit::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // A dialog that is hidden and shown again gets another show event. Running the rest only once
    // keeps the columns as the user has arranged them and the focus where it was.
    if (m_Shown)
        return;
    m_Shown = true;
    ShowDialogFilesPane(Files, Settings.Persons.FilesColumnData);
    txtName->setFocus();
}

// accept and reject both end here, so the column layout is kept after Cancel too. Before the first
// show the stored layout has not been applied to the list, and saving then would overwrite it with
// the initial widths.
void TfrmPersonEdit::done(int Result)
{
    if (m_Shown)
        Settings.Persons.FilesColumnData = StoreColumnLayout(Files->List(), 4);
    QDialog::done(Result);
}

bool TfrmPersonEdit::eventFilter(QObject* Watched, QEvent* Event)
{
    // The dialog keys are handled before the focused control sees them; a key that is handled here
    // never reaches that control.
    if (HandleDialogKeyEvent(Watched, Event, btnOk, btnCancel))
        return true;
    return QDialog::eventFilter(Watched, Event);
}
