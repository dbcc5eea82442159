/*
 * Builds and runs the modal dialog for one customer, with its fields on tabbed pages and the
 * customer's licences in a list. The page builders enter the value controls in m_Columns under
 * their column names, and LoadRecord and Record move the customer's values through that map;
 * gender and birth date need a conversion and go separately. The customer's fields are only handed
 * back by Record, whereas adding, editing or deleting a licence writes to MainDatabase at once,
 * whatever button later closes the dialog. Licence searches pass through Settings.Licenses, which
 * LoadLicensesList reads again. The pages must be built before ApplyLanguage, and ApplyLanguage
 * must run before PrepareLicenseSearch, which looks up translated texts.
 */
#include "contacts/formCustomerEdit.h"

#include "contacts/contactsdb.h"
#include "contacts/contactsdialog.h"
#include "contacts/contactsui.h"
#include "contacts/daypicker.h"
#include "contacts/formLicenseEdit.h"
#include "contacts/valuefields.h"
#include "contacts/texttoolbar.h"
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
#include "mainwindow/gridlines.h"
#include "mainwindow/listmech.h"
#include "mainwindow/mainimages.h"
#include "platform/prompts.h"
#include "platform/shell.h"
#include "platform/waitcursor.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

namespace {

// One entry for each form row, in display order: control name, column, language key, default
// caption and kind of control. BuildCustomerPage looks some controls up by these names, so a
// rename has to be made in both places. The captions tell the user what to enter: column state is
// shown as "Land / Staat" and country as "Bundesland".
const TContactsField kCustomerFields[] = {
    {"txtCustNo", "custno", "Cust|lblCustNo", "Kundennummer:", TContactsField::Edit},
    {"txtRegName", "regname", "Cust|lblRegName", "Kundenname:", TContactsField::Edit},
    {"txtFirm", "firm", "Cust|lblFirm", "Firma:", TContactsField::Edit},
    {"txtDept", "dept", "Cust|lblDept", "Abteilung:", TContactsField::Edit},
    {"txtUStId", "ustid", "Cust|lblUStId", "USt-IdNr.:", TContactsField::Edit},
    {"cbState", "state", "Cust|lblState", "Land / Staat:", TContactsField::Combo},
    {"cbCountry", "country", "Cust|lblCountry", "Bundesland:", TContactsField::Combo},
    {"txtPostalCode", "postalcode", "Cust|lblPostalCode", "Postleitzahl:", TContactsField::Edit},
    {"txtCity", "city", "Cust|lblCity", "Ort:", TContactsField::Edit},
    {"txtStreet", "street", "Cust|lblStreet", "Straße:", TContactsField::Memo},
    {"txtNumber", "number", "Cust|lblNumber", "Hausnr. / Stiege / Tür:", TContactsField::Edit},
};

// Same layout as kCustomerFields. The txtAlias entry does more than make a row: AddFieldRows
// creates cbGender and Birthdate when it meets that name, and ApplyLanguage, LoadRecord and Record
// rely on both, so it must not be renamed or dropped on its own.
const TContactsField kContactFields[] = {
    {"txtName", "name", "Cust|lblName", "Familienname:", TContactsField::Edit},
    {"txtFirstName", "firstname", "Cust|lblFirstName", "Vorname:", TContactsField::Edit},
    {"txtMidName", "midname", "Cust|lblMidName", "Mittelname:", TContactsField::Edit},
    {"txtAlias", "alias", "Cust|lblAlias", "Aliasname:", TContactsField::Edit},
    {"cbPrefix", "prefix", "Cust|lblPrefix", "Anrede:", TContactsField::Combo},
    {"cbSuffix", "suffix", "Cust|lblSuffix", "Namenszusatz:", TContactsField::Combo},
    {"txtTelephone", "telephone", "Cust|lblTelephone", "Festnetz:", TContactsField::Edit},
    {"txtMobile", "mobile", "Cust|lblMobile", "Mobil:", TContactsField::Edit},
    {"txtFax", "fax", "Cust|lblFax", "Fax:", TContactsField::Edit},
    {"txtMiscPhone", "miscphone", "Cust|lblMiscPhone", "Sonstige:", TContactsField::Memo},
    {"txtEMail", "email", "Cust|lblEMail", "E-Mail Adressen:", TContactsField::Memo},
    {"txtWebsite", "website", "Cust|lblWebsite", "Webseite:", TContactsField::Edit},
};

// Links each field set to its translated name in the search field combo. The entry for All must
// stay first, because LicensesSearchFieldTexts takes entry 0 as the head of the combo. If two
// names were translated alike, the earlier entry would win in LicensesFieldSetOfText.
const struct {
    TLicensesFieldSet Set;
    const char* Key;
    const char* Default;
} kLicenseFieldEntries[] = {
    {TLicensesFieldSet::All, "Cust|cmbLicensesSearchFieldAll", "Textfeldern"},
    {TLicensesFieldSet::LicNo, "Cust|cmbLicensesSearchFieldLicNo", "Lizenznummer"},
    {TLicensesFieldSet::LicKey, "Cust|cmbLicensesSearchFieldLicKey", "Lizenzschlüssel"},
    {TLicensesFieldSet::LicType, "Cust|cmbLicensesSearchFieldLicType", "Lizenztyp"},
    {TLicensesFieldSet::LicModel, "Cust|cmbLicensesSearchFieldLicModel", "Lizenzmodell"},
    {TLicensesFieldSet::LicProduct, "Cust|cmbLicensesSearchFieldLicProduct", "Produkt"},
    {TLicensesFieldSet::LicRegData, "Cust|cmbLicensesSearchFieldLicRegData", "Registrierungsdaten"},
};

// Header texts, read by column tag in ApplyLanguage. The order must therefore follow the lt column
// constants, and there must be an entry for each of the kLicensesColumnCount columns.
const struct {
    const char* Key;
    const char* Default;
} kLicenseColumnTexts[] = {
    {"Cust|lvLicensesValid", "Gültig"},        {"Cust|lvLicensesType", "Lizenztyp"},
    {"Cust|lvLicensesModel", "Lizenzmodell"},  {"Cust|lvLicensesProduct", "Produkt"},
    {"Cust|lvLicensesDateIssue", "Ausgestellt am"}, {"Cust|lvLicensesDateValidTo", "Gültig bis"},
    {"Cust|lvLicensesId", "Id"},               {"Cust|lvLicensesFiles", "Dateien"},
};

// The owner of the licence write-error message: the main window when the
// dialog has a parent.
QWidget* MessageOwner(QWidget* Dialog)
{
    return Dialog->parentWidget() ? Dialog->parentWidget()->window() : Dialog;
}

// Gives an empty cell for a day number outside 1 to 2958465, so a licence without a date shows a
// blank instead of a date in 1899. The range test comes before the cast to int.
QString DayText(qint64 Day)
{
    return Day > 0 && Day < 2958466 ? QLocale().toString(DayNumberToDate(int(Day)), QLocale::ShortFormat) : QString();
}

} // namespace

// Goes by the visible text and not by the combo index, because the combo is sorted by language and
// its order differs from the table. The text must come from the language now in use; a text that
// matches nothing searches all fields.
TLicensesFieldSet LicensesFieldSetOfText(const QString& ComboText)
{
    for (const auto& e : kLicenseFieldEntries)
        if (ComboText == Lang(e.Key, e.Default))
            return e.Set;
    return TLicensesFieldSet::All;
}

// Returns the combo's texts with the entry for all fields first and the others sorted by their
// translation. With the default texts the order is Textfeldern, Lizenzmodell, Lizenznummer,
// Lizenzschlüssel, Lizenztyp, Produkt, Registrierungsdaten, so Lizenznummer has index 2 here but
// stands second in the table.
QStringList LicensesSearchFieldTexts()
{
    QStringList others;
    for (const auto& e : kLicenseFieldEntries)
        if (e.Set != TLicensesFieldSet::All)
            others.append(Lang(e.Key, e.Default));
    // Both sides are lower-cased so that case does not decide the order; the stable sort leaves
    // equal texts in table order.
    std::stable_sort(others.begin(), others.end(), [](const QString& A, const QString& B) {
        return QString::localeAwareCompare(A.toLower(), B.toLower()) < 0;
    });
    return QStringList{Lang(kLicenseFieldEntries[0].Key, kLicenseFieldEntries[0].Default)} + others;
}

// A CustomerId below 0 means a new customer: the licences page is then hidden and no licence
// search is prepared.
TfrmCustomerEdit::TfrmCustomerEdit(qint64 CustomerId, QWidget* Parent) : QDialog(Parent), m_CustomerId(CustomerId)
{
    setObjectName(QStringLiteral("frmCustomerEdit"));
    setModal(true);
    pcCustomer = Named(new QTabWidget(this), QStringLiteral("pcCustomer"));
    pcCustomer->addTab(BuildCustomerPage(), MainImage(72), QString());
    pcCustomer->addTab(BuildContactPage(), MainImage(69), QString());
    pcCustomer->addTab(BuildRegDataPage(), MainImage(78), QString());
    pcCustomer->addTab(BuildLicensesPage(), MainImage(78), QString());
    pcCustomer->addTab(BuildMiscPage(), MainImage(19), QString());
    // A licence row needs the id of a stored customer, which a new one does not have yet. The page
    // is still built, so code that touches its widgets works in both cases.
    pcCustomer->setTabVisible(pcCustomer->indexOf(tabLicenses), m_CustomerId >= 0);

    AddOkCancelRow(this, pcCustomer, btnOk, btnCancel);
    connect(btnOk, &QPushButton::clicked, this, [this] { RunContactsGuarded(this, [this] { btnOkClick(); }); });
    // Connected after the tabs were added, because adding the first tab already emits
    // currentChanged, and pcCustomerChange should not run on a half-built dialog.
    connect(pcCustomer, &QTabWidget::currentChanged, this, [this] { RunContactsGuarded(this, [this] { pcCustomerChange(); }); });
    connect(btnEMail, &QToolButton::clicked, this, &TfrmCustomerEdit::btnEMailClick);
    connect(btnWebsite, &QToolButton::clicked, this, &TfrmCustomerEdit::btnWebsiteClick);
    connect(btnCommentEdit, &QToolButton::clicked, this, &TfrmCustomerEdit::btnCommentEditClick);

    // Writes into widgets of all five pages and fills the two licence combos, whose texts
    // PrepareLicenseSearch needs further down.
    ApplyLanguage();
    pmnuPlgCustNo = Named(new QMenu(this), QStringLiteral("pmnuPlgCustNo"));
    pmnuPlgRegData = Named(new QMenu(this), QStringLiteral("pmnuPlgRegData"));
    CustNoValue = LineEditValueField(TValueField::CustNo, btnCustNo, pmnuPlgCustNo, Settings.Customers.LastCustNoPlgIdx,
                                     txtCustNo);
    RegDataValue = MemoValueField(TValueField::CustRegData, tbRegPlugin, pmnuPlgRegData,
                                  Settings.Customers.LastRegDataPlgIdx, txtRegData);
    // Filled once here, whereas the customer number menu is filled again at each showEvent.
    FillPlgCustRegDataMenu();
    FillValueLists();
    Birthdate->CheckClick();
    SetColumnAutoSize(lvLicenses, ltProduct, Settings.ListAutoSize);
    // Also loads the licence list, through btnLicensesSearchClick. For a new customer it is left
    // out, and the licence search values in Settings keep their last state.
    if (m_CustomerId >= 0)
        PrepareLicenseSearch();
    // Sends the events of all child widgets through eventFilter, among them the viewport of the
    // licence list, where double clicks arrive. A widget created after this loop would not be
    // covered, so it has to stay behind the building steps.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    resize(700, 580);
}

TfrmCustomerEdit::~TfrmCustomerEdit() = default;

// Null except while RunLicenseDialog has its dialog open.
TfrmLicenseEdit* TfrmCustomerEdit::OpenLicenseDialog() const
{
    return m_LicenseDialog.data();
}

// The rows of a page's field table; the customer number gets its value
// button, the e-mail and web addresses their buttons, and the gender and the
// birth date follow the alias name.
void TfrmCustomerEdit::AddFieldRows(QWidget* Page, std::span<const TContactsField> Fields)
{
    auto* f = new QFormLayout(Page);
    for (const TContactsField& d : Fields) {
        const QString name = QLatin1String(d.Name);
        QWidget* w = NewFieldControl(d.Kind, Page, name);
        // Registers the bare control, not the wrapper with the button, since LoadRecord and Record
        // read and write the control itself. A control missing from this map would be neither
        // filled nor read back.
        m_Columns.insert(QLatin1String(d.Column), w);
        // What goes into the row: the control alone, or a wrapper that holds the control and its
        // button.
        QWidget* field = w;
        if (name == QLatin1String("txtCustNo")) {
            // The value button is connected by the confirmations module.
            btnCustNo = NewValueButton(Page, QStringLiteral("btnCustNo"));
            field = FieldWithButton(Page, w, btnCustNo);
        } else if (name == QLatin1String("txtEMail") || name == QLatin1String("txtWebsite")) {
            const bool mail = name == QLatin1String("txtEMail");
            QToolButton* b = NewFieldButton(Page, mail ? QStringLiteral("btnEMail") : QStringLiteral("btnWebsite"), mail ? 16 : 28);
            (mail ? btnEMail : btnWebsite) = b;
            field = FieldWithButton(Page, w, b, Qt::AlignTop);
        }
        f->addRow(FieldCaption(d.Key, d.Caption, w, Page), field);
        // Neither control goes into m_Columns. Gender is kept as a combo index and the birth date
        // as a day number, so LoadRecord and Record convert them by hand.
        if (name == QLatin1String("txtAlias")) {
            cbGender = Named(new QComboBox(Page), QStringLiteral("cbGender"));
            f->addRow(new QLabel(Lang("Cust|lblGender", "Geschlecht:"), Page), cbGender);
            Birthdate = new TDayPicker(QStringLiteral("chkBirthdate"), QStringLiteral("dtpBirthdate"), Page);
            f->addRow(new QLabel(Lang("Cust|lblBirthdate", "Geburtsdatum:"), Page), Birthdate->Row());
        }
    }
}

QWidget* TfrmCustomerEdit::BuildCustomerPage()
{
    // Created without a parent; addTab in the constructor hands the page over to the tab widget.
    tabCustomer = Named(new QWidget, QStringLiteral("tabCustomer"));
    AddFieldRows(tabCustomer, kCustomerFields);
    // The names must be those of kCustomerFields; findChild gives null for a name it does not
    // find, and later code uses these pointers without a test.
    txtCustNo = tabCustomer->findChild<QLineEdit*>(QStringLiteral("txtCustNo"));
    txtRegName = tabCustomer->findChild<QLineEdit*>(QStringLiteral("txtRegName"));
    cbState = tabCustomer->findChild<QComboBox*>(QStringLiteral("cbState"));
    cbCountry = tabCustomer->findChild<QComboBox*>(QStringLiteral("cbCountry"));
    return tabCustomer;
}

QWidget* TfrmCustomerEdit::BuildContactPage()
{
    tabContact = Named(new QWidget, QStringLiteral("tabContact"));
    AddFieldRows(tabContact, kContactFields);
    txtName = tabContact->findChild<QLineEdit*>(QStringLiteral("txtName"));
    txtFirstName = tabContact->findChild<QLineEdit*>(QStringLiteral("txtFirstName"));
    txtMidName = tabContact->findChild<QLineEdit*>(QStringLiteral("txtMidName"));
    txtWebsite = tabContact->findChild<QLineEdit*>(QStringLiteral("txtWebsite"));
    // findChild matches the class as well as the name, so this entry is looked up as a
    // QPlainTextEdit because the table makes it a Memo. Changing a kind in kContactFields means
    // changing the lookup too.
    txtEMail = tabContact->findChild<QPlainTextEdit*>(QStringLiteral("txtEMail"));
    cbPrefix = tabContact->findChild<QComboBox*>(QStringLiteral("cbPrefix"));
    cbSuffix = tabContact->findChild<QComboBox*>(QStringLiteral("cbSuffix"));
    return tabContact;
}

QWidget* TfrmCustomerEdit::BuildRegDataPage()
{
    tabRegData = NewTextToolBarPage(QStringLiteral("tabRegData"), QStringLiteral("txtRegData"), QStringLiteral("tbRegData"),
                                    true, txtRegData, RegDataBar);
    // This text is not in a field table, so it has to be registered by hand to be loaded and read
    // back with the other columns; BuildMiscPage does the same for the comment.
    m_Columns.insert(QStringLiteral("regdata"), txtRegData);
    RegDataBar->ToolBar()->addSeparator();
    // The plug-in value button is connected by the confirmations module.
    tbRegPlugin = NewValueButton(RegDataBar->ToolBar(), QStringLiteral("tbRegPlugin"));
    RegDataBar->ToolBar()->addWidget(tbRegPlugin);
    return tabRegData;
}

QWidget* TfrmCustomerEdit::BuildLicensesPage()
{
    tabLicenses = Named(new QWidget, QStringLiteral("tabLicenses"));
    auto* bar = new QHBoxLayout;
    cmbLicensesLicFilter = Named(new QComboBox(tabLicenses), QStringLiteral("cmbLicensesLicFilter"));
    cmbLicensesSearchField = Named(new QComboBox(tabLicenses), QStringLiteral("cmbLicensesSearchField"));
    txtLicensesSearchText = Named(new QLineEdit(tabLicenses), QStringLiteral("txtLicensesSearchText"));
    btnLicensesSearch = Named(new QPushButton(tabLicenses), QStringLiteral("btnLicensesSearch"));
    bar->addWidget(Named(new QLabel(tabLicenses), QStringLiteral("lblLicensesLicFilter")));
    bar->addWidget(cmbLicensesLicFilter, 1);
    bar->addWidget(Named(new QLabel(tabLicenses), QStringLiteral("lblLicensesSearchField")));
    bar->addWidget(cmbLicensesSearchField, 1);
    bar->addWidget(txtLicensesSearchText, 2);
    bar->addWidget(btnLicensesSearch);
    connect(btnLicensesSearch, &QPushButton::clicked, this,
            [this] { RunContactsGuarded(this, [this] { btnLicensesSearchClick(); }); });

    lvLicenses = Named(new QTreeWidget(tabLicenses), QStringLiteral("lvLicenses"));
    pmnuLicenses = Named(new QMenu(this), QStringLiteral("pmnuLicenses"));
    tbLicenses = Named(new QToolBar(tabLicenses), QStringLiteral("tbLicenses"));
    // Each entry becomes a single QAction shared by the list, the popup menu and a tool button.
    // UpdateLicensesActions can therefore enable or disable a command in all of them with one
    // call, and ApplyLanguage finds the action by its object name.
    const struct {
        const char* Action;
        const char* Button;
        int Image;
        QKeySequence Keys;
        void (TfrmCustomerEdit::*Handler)();
    } commands[] = {
        {"pmnuLicensesNew", "tbLicensesNew", 68, QKeySequence(Qt::CTRL | Qt::Key_N), &TfrmCustomerEdit::AddLicense},
        {"pmnuLicensesEdit", "tbLicensesEdit", 67, QKeySequence(Qt::CTRL | Qt::Key_E), &TfrmCustomerEdit::EditLicense},
        {"pmnuLicensesDelete", "tbLicensesDelete", 9, QKeySequence(Qt::CTRL | Qt::Key_Delete),
         &TfrmCustomerEdit::DeleteLicenses},
    };
    for (const auto& c : commands) {
        auto* a = Named(new QAction(MainImage(c.Image), QString(), this), QLatin1String(c.Action));
        a->setShortcut(c.Keys);
        // Limits the shortcut to focus in a widget that carries the action, such as the list.
        // Ctrl+N typed in a text field of another page then does not start a new licence.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        lvLicenses->addAction(a);
        pmnuLicenses->addAction(a);
        // Copied so that the lambda holds the member pointer itself: the commands array is local
        // and gone by the time the action is triggered.
        auto handler = c.Handler;
        connect(a, &QAction::triggered, this, [this, handler] { RunContactsGuarded(this, [this, handler] { (this->*handler)(); }); });
        auto* b = Named(new QToolButton(tbLicenses), QLatin1String(c.Button));
        b->setDefaultAction(a);
        b->setAutoRaise(true);
        tbLicenses->addWidget(b);
    }
    pmnuLicenses->addSeparator();
    pmnuLicensesOpenFile = Named(pmnuLicenses->addMenu(MainImage(18), QString()), QStringLiteral("pmnuLicensesOpenFile"));
    auto* open = Named(new QToolButton(tbLicenses), QStringLiteral("tbLicensesOpenFile"));
    // The button uses the submenu's own action, so enabling or disabling menuAction() acts on the
    // menu entry and the button together.
    open->setDefaultAction(pmnuLicensesOpenFile->menuAction());
    open->setPopupMode(QToolButton::InstantPopup);
    tbLicenses->addSeparator();
    tbLicenses->addWidget(open);
    connect(pmnuLicensesOpenFile, &QMenu::triggered, this, [this](QAction* A) {
        // File entries carry the file id as their data, set in UpdateLicensesActions; an action
        // without data opens nothing.
        if (A->data().isValid())
            RunContactsGuarded(this, [this, A] { OpenFileById(this, A->data().toLongLong(), kFilesOwnerLicense); });
    });

    lvLicenses->setRootIsDecorated(false);
    lvLicenses->setUniformRowHeights(true);
    lvLicenses->setAllColumnsShowFocus(true);
    lvLicenses->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvLicenses->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvLicenses->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvLicenses->setContextMenuPolicy(Qt::CustomContextMenu);
    lvLicenses->setItemDelegate(new TGridLinesDelegate(lvLicenses));
    lvLicenses->setColumnCount(kLicensesColumnCount);
    for (int tag = 0; tag < kLicensesColumnCount; ++tag)
        lvLicenses->headerItem()->setData(tag, Qt::UserRole, tag);
    lvLicenses->headerItem()->setTextAlignment(ltId, Qt::AlignRight | Qt::AlignVCenter);
    // Moving a header section changes only its visual place. Cells are still addressed by their
    // tags (ltValid, ltType and so on), so the filling code need not know the order on screen.
    lvLicenses->header()->setSectionsMovable(true);
    lvLicenses->header()->setStretchLastSection(false);
    lvLicenses->header()->setMinimumSectionSize(1);
    new TListHeaderClicks(lvLicenses, [this](int Column, bool Shift) {
        RunContactsGuarded(this, [=, this] { LicensesColumnClick(Column, Shift); });
    });
    // Keeps the commands and the file menu in line with the selection; LoadLicensesList calls the
    // same method directly after a reload.
    connect(lvLicenses, &QTreeWidget::itemSelectionChanged, this, &TfrmCustomerEdit::UpdateLicensesActions);
    connect(lvLicenses, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& Pos) { pmnuLicenses->popup(lvLicenses->viewport()->mapToGlobal(Pos)); });

    auto* l = new QVBoxLayout(tabLicenses);
    l->addLayout(bar);
    l->addWidget(tbLicenses);
    l->addWidget(lvLicenses, 1);
    return tabLicenses;
}

QWidget* TfrmCustomerEdit::BuildMiscPage()
{
    const TCommentFilesPage p = BuildCommentFilesPage(foCustomer, m_CustomerId, this);
    tabMisc = p.Page;
    txtComment = p.Comment;
    btnCommentEdit = p.Edit;
    Files = p.Files;
    m_Columns.insert(QStringLiteral("comment"), txtComment);
    return tabMisc;
}

// Sets the texts of tabs, tool tips, combos, commands and list headers. The captions of the form
// rows are not among them; AddFieldRows sets those when it creates the rows. All pages must exist,
// since the children looked up by name are used without a test.
void TfrmCustomerEdit::ApplyLanguage()
{
    const struct {
        QWidget* Tab;
        const char* Key;
        const char* Default;
    } tabs[] = {{tabCustomer, "Cust|tabCustomer", "Kundendaten"},
                {tabContact, "Cust|tabContact", "Kontaktperson"},
                {tabRegData, "Cust|tabRegData", "Registrierungsdaten"},
                {tabLicenses, "Cust|tabLicenses", "Lizenzen"},
                {tabMisc, "Cust|tabMisc", "Sonstiges"}};
    for (const auto& t : tabs)
        pcCustomer->setTabText(pcCustomer->indexOf(t.Tab), Lang(t.Key, t.Default));
    // The order of these entries is the stored value, because Record writes the combo index: 0 is
    // Männlich, 1 Weiblich, 2 Juristisch and 3 Unbekannt. Reordering them would change the meaning
    // of stored customers.
    SetGenderItems(cbGender,
                   {{"Cust|cbGenderM", "Männlich"},
                    {"Cust|cbGenderF", "Weiblich"},
                    {"Cust|cbGenderJ", "Juristisch"},
                    {"Cust|cbGenderU", "Unbekannt"}},
                   CustomerGenderImage);
    btnEMail->setToolTip(Lang("Cust|btnEMail", "E-Mail senden..."));
    btnWebsite->setToolTip(Lang("Cust|btnWebsite", "Webseite besuchen..."));
    btnCommentEdit->setToolTip(Lang("Cust|btnCommentEdit", "Kommentar bearbeiten..."));
    btnCustNo->setToolTip(Lang("Cust|btnCustNo", "Kundennummer erzeugen"));
    tbRegPlugin->setToolTip(Lang("Cust|tbRegPlugin", "Registrierungsdaten erzeugen"));
    findChild<QLabel*>(QStringLiteral("lblComment"))->setText(Lang("Cust|lblComment", "Kommentar:"));
    findChild<QLabel*>(QStringLiteral("lblLicensesLicFilter"))->setText(Lang("Cust|lblLicensesLicFilter", "Lizenzen:"));
    findChild<QLabel*>(QStringLiteral("lblLicensesSearchField"))->setText(Lang("Cust|lblLicensesSearchField", "Suchen in:"));
    btnLicensesSearch->setText(Lang("Cust|btnLicensesSearch", "Suchen"));
    {
        // Keeps the combos from reporting index changes while they are emptied and refilled. The
        // earlier choice is lost: both stand on their first entry afterwards, until
        // PrepareLicenseSearch or the user selects another.
        const QSignalBlocker b1(cmbLicensesLicFilter);
        const QSignalBlocker b2(cmbLicensesSearchField);
        cmbLicensesLicFilter->clear();
        // The position is the filter value kept in Settings.Licenses.LicenseFilter and turned into
        // a filter by LicenseFilterOf: 0 Alle, 1 Gültige, 2 Keine, 3 Ungültige. Entries must not
        // be sorted or moved.
        cmbLicensesLicFilter->addItems({Lang("Cust|cmbLicensesLicFilterAll", "Alle"), Lang("Cust|cmbLicensesLicFilterValid", "Gültige"),
                                        Lang("Cust|cmbLicensesLicFilterNone", "Keine"),
                                        Lang("Cust|cmbLicensesLicFilterInvalid", "Ungültige")});
        cmbLicensesSearchField->clear();
        cmbLicensesSearchField->addItems(LicensesSearchFieldTexts());
    }
    const std::pair<const char*, std::pair<const char*, const char*>> actions[] = {
        {"pmnuLicensesNew", {"Cust|pmnuLicensesNew", "&Neue Lizenz"}},
        {"pmnuLicensesEdit", {"Cust|pmnuLicensesEdit", "Lizenz &bearbeiten"}},
        {"pmnuLicensesDelete", {"Cust|pmnuLicensesDelete", "Lizenz &löschen"}}};
    for (const auto& a : actions)
        findChild<QAction*>(QLatin1String(a.first))->setText(Lang(a.second.first, a.second.second));
    pmnuLicensesOpenFile->setTitle(Lang("Cust|pmnuLicensesOpenFile", "&Datei öffnen"));
    for (int tag = 0; tag < kLicensesColumnCount; ++tag)
        lvLicenses->headerItem()->setText(tag, Lang(kLicenseColumnTexts[tag].Key, kLicenseColumnTexts[tag].Default));
    RegDataBar->ApplyLanguage();
    Files->ApplyLanguageTexts();
    btnOk->setText(Lang("General|btnOk", "Ok"));
    btnCancel->setText(Lang("General|btnCancel", "Abbrechen"));
}

void TfrmCustomerEdit::FillValueLists()
{
    // The same lists in Settings that btnOkClick passes to RememberComboTexts.
    SetContactsComboList(cbPrefix, Settings.Persons.PrefixList);
    SetContactsComboList(cbSuffix, Settings.Persons.SuffixList);
    SetAddressComboLists(cbState, cbCountry);
}

// Puts the licence search in its starting state and runs it. The values are first reset, then
// perhaps replaced by the main window's search, then copied to the widgets, and last the search
// reads them back from there. A search made in an earlier customer dialog therefore does not carry
// over.
void TfrmCustomerEdit::PrepareLicenseSearch()
{
    Settings.Licenses.LicenseFilter = 0;
    Settings.Licenses.LastSearchField = 0;
    Settings.Licenses.LastSearchText = QStringLiteral("*");
    // A customer found by licence number or key opens with those licences.
    QComboBox* mainField = nullptr;
    // The combo is found by its object name in the parent's window; without a parent or such a
    // combo the reset values stay.
    if (parentWidget())
        mainField = parentWidget()->window()->findChild<QComboBox*>(QStringLiteral("cmbCustomersSearchField"));
    if (mainField) {
        // The two windows have separate language keys for the same field, so the main window's
        // text is first matched to a field set and that set is then turned into the text of this
        // dialog's combo.
        const std::pair<std::pair<const char*, const char*>, TLicensesFieldSet> takeOver[] = {
            {{"Main|cmbCustomersSearchFieldLicNo", "Lizenznummer"}, TLicensesFieldSet::LicNo},
            {{"Main|cmbCustomersSearchFieldLicKey", "Lizenzschlüssel"}, TLicensesFieldSet::LicKey}};
        for (const auto& t : takeOver) {
            if (mainField->currentText() != Lang(t.first.first, t.first.second))
                continue;
            for (const auto& e : kLicenseFieldEntries) {
                if (e.Set != t.second)
                    continue;
                // With the default texts, "Lizenznummer" in the main window leads to LicNo, and
                // its text is found here at index 2. The index has to be looked up because the
                // sorted order depends on the language.
                const int index = cmbLicensesSearchField->findText(Lang(e.Key, e.Default));
                if (index >= 0) {
                    // The main window's filter index is taken over unchanged, so it has to mean
                    // the same in both filter combos.
                    Settings.Licenses.LicenseFilter = Settings.Customers.LicenseFilter;
                    Settings.Licenses.LastSearchField = index;
                    Settings.Licenses.LastSearchText = Settings.Customers.LastSearchText;
                }
            }
        }
    }
    const int filter = Settings.Licenses.LicenseFilter;
    // An index outside the combo falls back to the first entry: with four entries, 3 is kept,
    // while 4 and -1 become 0.
    cmbLicensesLicFilter->setCurrentIndex(filter >= 0 && filter < cmbLicensesLicFilter->count() ? filter : 0);
    const int field = Settings.Licenses.LastSearchField;
    cmbLicensesSearchField->setCurrentIndex(field >= 0 && field < cmbLicensesSearchField->count() ? field : 0);
    txtLicensesSearchText->setText(Settings.Licenses.LastSearchText);
    // Has to come last, because it reads the filter, field and text from the widgets set just
    // above.
    btnLicensesSearchClick();
}

// A new customer starts on the contact page. Going on to the customer page then lets
// pcCustomerChange propose the customer name from the names just typed. A stored customer opens on
// the licences or the last page, as Settings.Customers.EditShowLics says.
void TfrmCustomerEdit::ShowFirstPage(bool New)
{
    if (New)
        pcCustomer->setCurrentWidget(tabContact);
    else
        pcCustomer->setCurrentWidget(Settings.Customers.EditShowLics ? tabLicenses : tabMisc);
}

void TfrmCustomerEdit::LoadRecord(const TCustomerRecord& Record)
{
    ShowColumnValues(m_Columns, CustomerColumns(), Record.Values);
    const int gender = Record.Value("gender").toInt();
    // A number outside 0 to 3 leaves the combo without a selection, and Record then gives back -1.
    // A text that is not a number reads as 0 and so selects the first entry.
    cbGender->setCurrentIndex(gender >= 0 && gender < 4 ? gender : -1);
    Birthdate->SetDayNumber(Record.Value("birthdate").toLongLong());
}

// Collects the current state of the controls in a fresh record. The record given to LoadRecord is
// not kept, so a value that no control shows is not carried over. Id is -1 for a new customer.
TCustomerRecord TfrmCustomerEdit::Record() const
{
    TCustomerRecord r;
    r.Id = m_CustomerId;
    TakeColumnValues(m_Columns, CustomerColumns(), r.Values);
    r.SetValue("gender", QString::number(cbGender->currentIndex()));
    r.SetValue("birthdate", QString::number(Birthdate->DayNumber()));
    return r;
}

// ---------------------------------------------------------------------------

void TfrmCustomerEdit::FillRegNameFromName()
{
    // Only an empty field is filled, so a name that was typed or loaded is not replaced. The text
    // is not trimmed for this test, so a single space counts as filled.
    if (!Settings.Customers.UseNameForRegName || !txtRegName->text().isEmpty())
        return;
    // The outer trims remove the joining space when a part is missing: "Max", an empty middle name
    // and "Muster" give "Max" here and "Max Muster" below; with the family name alone the result
    // is "Muster".
    const QString first = (txtFirstName->text().trimmed() + QLatin1Char(' ') + txtMidName->text().trimmed()).trimmed();
    txtRegName->setText((first + QLatin1Char(' ') + txtName->text().trimmed()).trimmed());
}

void TfrmCustomerEdit::btnOkClick()
{
    // Run again here because the user may press OK without ever visiting the customer page. It
    // must come before accept, so that the caller finds the name in Record.
    FillRegNameFromName();
    // Done only on OK, so texts entered in a cancelled dialog do not reach the lists.
    RememberComboTexts({{cbPrefix, &Settings.Persons.PrefixList},
                        {cbSuffix, &Settings.Persons.SuffixList},
                        {cbState, &Settings.Persons.StateList},
                        {cbCountry, &Settings.Persons.CountryList}});
    accept();
}

void TfrmCustomerEdit::pcCustomerChange()
{
    RefreshAddressCombos(cbState, cbCountry);
    // Fills the name on entering the page, so the user sees the proposal and can still change it
    // before OK.
    if (pcCustomer->currentWidget() == tabCustomer)
        FillRegNameFromName();
}

void TfrmCustomerEdit::btnEMailClick()
{
    MailToMemoAddress(this, txtEMail);
}

void TfrmCustomerEdit::btnWebsiteClick()
{
    OpenWebsite(this, txtWebsite->text());
}

void TfrmCustomerEdit::btnCommentEditClick()
{
    EditMemoText(this, txtComment, Lang("Cust|CommentEditTitle", "Kommentar bearbeiten"));
}

// ---------------------------------------------------------------------------

void TfrmCustomerEdit::LoadLicensesList(qint64 SelectId, const TLicensesFilter& Filter)
{
    TWaitCursor wait;
    m_LicensesFilter = Filter;
    // Position of the selected current row, used when SelectId does not lead to a row. It has to
    // be taken before clear(), which destroys the items.
    int remembered = -1;
    if (QTreeWidgetItem* current = lvLicenses->currentItem(); current && current->isSelected())
        remembered = lvLicenses->indexOfTopLevelItem(current);
    lvLicenses->clear();
    if (auto* grid = dynamic_cast<TGridLinesDelegate*>(lvLicenses->itemDelegate()))
        grid->Grid = Settings.ShowGridLines;
    UpdateListSortMarks(lvLicenses, Settings.Licenses.SortOrder, LicensesSortKeysByTag());
    std::vector<TLicenseRow> rows;
    // Without a database or a stored customer the list stays empty. The validity filter comes from
    // Settings and not from Filter, so it still applies when a caller passes a default
    // TLicensesFilter.
    if (MainDatabase && m_CustomerId >= 0)
        rows = QueryLicensesList(*MainDatabase, m_CustomerId, Filter, LicenseFilterOf(Settings.Licenses.LicenseFilter),
                                 Settings.Licenses.SortOrder, TodayDayNumber());
    int select = -1;
    for (const TLicenseRow& row : rows) {
        auto* item = new QTreeWidgetItem(lvLicenses);
        item->setText(ltValid, row.Valid ? Lang("Lic|LicValidYes", "Ja") : Lang("Lic|LicValidNo", "Nein"));
        item->setIcon(ltValid, MainImage(row.Valid ? kLicenseValidImage : kLicenseInvalidImage));
        // The licence id sits in the user data of the ltValid column, and SelectedLicenseIds reads
        // it from that same column; the visible ltId text is for display only.
        item->setData(ltValid, Qt::UserRole, row.Id);
        item->setText(ltType, row.Type);
        // The count follows the model in brackets, for example "X (3)" for model X and count 3.
        item->setText(ltModel, row.Model + QStringLiteral(" (") + QString::number(row.Count) + QLatin1Char(')'));
        // A blank version is left out, so that the product does not end in a stray space.
        item->setText(ltProduct, row.Version.trimmed().isEmpty() ? row.Product : row.Product + QLatin1Char(' ') + row.Version);
        item->setText(ltDateIssue, DayText(row.DateIssue));
        item->setText(ltDateValidTo, DayText(row.DateValidTo));
        item->setText(ltId, QString::number(row.Id));
        item->setTextAlignment(ltId, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(ltFiles, row.FilesText);
        // The item was just appended to the end of the list, so its index is the count minus one.
        if (SelectId >= 0 && row.Id == SelectId)
            select = lvLicenses->topLevelItemCount() - 1;
    }
    // Keeps the place in the list rather than the same licence. After row 2 of five is deleted,
    // the row that moved up to index 2 is selected.
    if (select < 0)
        select = remembered;
    // The remembered place may be gone: if the last of five rows (index 4) was deleted, four
    // remain and nothing is selected.
    if (select >= 0 && select < lvLicenses->topLevelItemCount()) {
        QTreeWidgetItem* item = lvLicenses->topLevelItem(select);
        lvLicenses->setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        lvLicenses->scrollToItem(item);
    }
    // Called directly because a reload that selects nothing may bring no selection signal, and the
    // commands and file menu would keep their old state.
    UpdateLicensesActions();
}

// Stores the three search values before loading, since LoadLicensesList takes the validity filter
// from Settings and not from a parameter.
void TfrmCustomerEdit::btnLicensesSearchClick()
{
    // A combo without a selection reports -1, which is stored as 0, the entry for all licences.
    Settings.Licenses.LicenseFilter = std::max(0, cmbLicensesLicFilter->currentIndex());
    Settings.Licenses.LastSearchField = cmbLicensesSearchField->currentIndex();
    Settings.Licenses.LastSearchText = txtLicensesSearchText->text();
    LoadLicensesList(-1, LicensesSearchFilter(txtLicensesSearchText->text(),
                                              LicensesFieldSetOfText(cmbLicensesSearchField->currentText())));
}

QList<QTreeWidgetItem*> TfrmCustomerEdit::SelectedLicenseItems() const
{
    return SelectedListItems(lvLicenses);
}

QList<qint64> TfrmCustomerEdit::SelectedLicenseIds() const
{
    return SelectedListIds(lvLicenses, ltValid);
}

// Editing and opening files need exactly one selected row, deleting at least one.
void TfrmCustomerEdit::UpdateLicensesActions()
{
    const QList<QTreeWidgetItem*> selected = SelectedLicenseItems();
    const bool one = selected.size() == 1;
    findChild<QAction*>(QStringLiteral("pmnuLicensesEdit"))->setEnabled(one);
    findChild<QAction*>(QStringLiteral("pmnuLicensesDelete"))->setEnabled(!selected.isEmpty());
    // The files column tells whether the licence has files, so the database is asked only for a
    // single row with text there.
    const bool openFile = one && !selected.first()->text(ltFiles).isEmpty();
    // Emptied on each call, so that files of the licence selected before cannot be opened from the
    // menu.
    pmnuLicensesOpenFile->clear();
    pmnuLicensesOpenFile->menuAction()->setEnabled(openFile);
    if (openFile && MainDatabase)
        for (const auto& f : OwnerFiles(*MainDatabase, kFilesOwnerLicense, SelectedLicenseIds().first()))
            pmnuLicensesOpenFile->addAction(EscapeAccelerators(f.second))->setData(f.first);
}

void TfrmCustomerEdit::LicensesColumnClick(int Column, bool Shift)
{
    // The sort order takes effect in the query and not in the widget, so a changed order needs a
    // reload. The default filter passed here drops the last search text, while the validity filter
    // stays.
    if (ListColumnClick(lvLicenses, Column, Shift, Settings.Licenses.SortOrder, LicensesSortKeysByTag()))
        LoadLicensesList(-1, TLicensesFilter());
}

// Shows the licence dialog and returns true on OK. Record is an input only in edit mode; on OK it
// is replaced by the dialog's content, and on cancel it stays as it was. Writing to the database
// is left to the caller.
bool TfrmCustomerEdit::RunLicenseDialog(TLicenseRecord& Record, bool EditMode)
{
    TfrmLicenseEdit dialog(EditMode ? Record.Id : -1, this);
    // Set before a number is generated below, because value buttons and the plug-in host reach the
    // dialog through OpenLicenseDialog. The dialog lives on the stack, so the pointer is good only
    // inside this method.
    m_LicenseDialog = &dialog;
    dialog.setWindowTitle(EditMode ? Lang("Lic|frmTitleEdit", "Lizenz bearbeiten") : Lang("Lic|frmTitleAdd", "Lizenz hinzufügen"));
    if (EditMode)
        dialog.LoadRecord(Record);
    else
        switch (AutoNumberMode(TValueField::LicNo, Settings.Licenses.LastLicNoPlgIdx)) {
        // A new licence can open with its number already in place: either the next free one with
        // the prefix "L-", or one made by the plug-in just as if the user had pressed the button.
        case TAutoNumber::Program:
            if (MainDatabase)
                dialog.txtLicNo->setText(NextRecordNumber(*MainDatabase, QStringLiteral("licenses"), QStringLiteral("L-")));
            break;
        case TAutoNumber::Plugin: dialog.LicNoValue->ButtonClick(); break;
        case TAutoNumber::None: break;   // the user clicks the button
        }
    const bool ok = dialog.exec() == QDialog::Accepted;
    if (ok) {
        Record = dialog.Record();
        // The dialog's record replaced the whole Record, so the link to this customer is set
        // afterwards.
        Record.CustomerId = m_CustomerId;
    }
    m_LicenseDialog = nullptr;
    return ok;
}

// Does nothing for a customer that is not stored yet.
void TfrmCustomerEdit::AddLicense()
{
    if (m_CustomerId < 0 || !MainDatabase)
        return;
    m_CurrentLicenseId = -1;
    TLicenseRecord record;
    if (!RunLicenseDialog(record, false))
        return;
    TWaitCursor wait;
    // A result below 0 means the insert failed. It is then passed on as SelectId, which matches no
    // row, so the list keeps its former place; on success the new licence is selected.
    const qint64 id = InsertLicense(*MainDatabase, record);
    if (id < 0)
        ShowContactsWriteError(MessageOwner(this));
    // Loaded without the search text, so the new licence is not hidden because it fails to match
    // the last search; the validity filter can still leave it out.
    LoadLicensesList(id, TLicensesFilter());
}

void TfrmCustomerEdit::EditLicense()
{
    const QList<qint64> ids = SelectedLicenseIds();
    if (ids.size() != 1 || !MainDatabase)
        return;
    TLicenseRecord record;
    // Read from the database because the list holds only part of a licence. If the read fails, the
    // dialog does not open.
    if (!ReadLicense(*MainDatabase, ids.first(), record))
        return;
    // Holds the id only while the licence dialog is open; it is reset before the result is looked
    // at, so cancelling clears it as well.
    m_CurrentLicenseId = record.Id;
    const bool ok = RunLicenseDialog(record, true);
    m_CurrentLicenseId = -1;
    if (!ok)
        return;
    TWaitCursor wait;
    if (!UpdateLicense(*MainDatabase, record))
        ShowContactsWriteError(MessageOwner(this));
    // No id is given, so the row at the same place is selected. After a change that affects
    // sorting, this can be another licence.
    LoadLicensesList(-1, TLicensesFilter());
}

// Asks once for the whole selection, with the wording for one or for several entries. Any answer
// other than Yes leaves the licences alone.
void TfrmCustomerEdit::DeleteLicenses()
{
    const QList<qint64> ids = SelectedLicenseIds();
    if (ids.isEmpty() || !MainDatabase)
        return;
    const bool one = ids.size() == 1;
    const TMsgResult answer = Prompts().MessageBox(
        this,
        one ? Lang("Cust|MsgLicenseDelText", "Soll der ausgewählte Eintrag gelöscht werden?")
            : Lang("Cust|MsgLicenseDelMultiText", "Sollen alle ausgewählten Einträge gelöscht werden?"),
        one ? Lang("Cust|MsgLicenseDelTitle", "Eintrag löschen") : Lang("Cust|MsgLicenseDelMultiTitle", "Einträge löschen"),
        TMsgIcon::Question, TMsgButtons::YesNo, TMsgResult::No);
    if (answer != TMsgResult::Yes)
        return;
    {
        // The block ends this wait cursor before the reload, which sets its own.
        TWaitCursor wait;
        // The leading :: selects the free function; without it the name would mean this method,
        // which takes no arguments.
        if (!::DeleteLicenses(*MainDatabase, ids, AttachmentsFolder()))
            ShowContactsWriteError(this);
    }
    LoadLicensesList(-1, TLicensesFilter());
}

// ---------------------------------------------------------------------------

void TfrmCustomerEdit::FillPlgCustNoMenu()
{
    CustNoValue->FillMenu();
}

void TfrmCustomerEdit::FillPlgCustRegDataMenu()
{
    RegDataValue->FillMenu();
}

// The customer number menu is refilled at each show; everything after the m_Shown test happens
// only at the first one.
void TfrmCustomerEdit::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    FillPlgCustNoMenu();
    if (m_Shown)
        return;
    m_Shown = true;
    ShowDialogFilesPane(Files, Settings.Customers.FilesColumnData);
    if (m_CustomerId >= 0) {
        // The saved widths and order are restored only for a stored customer. m_LicensesLaidOut
        // records this for done(), since the untouched default layout of a new customer would
        // otherwise overwrite the saved one.
        RestoreColumnLayout(lvLicenses, Settings.Licenses.ColumnData, kLicensesColumnCount);
        m_LicensesLaidOut = true;
    }
    FocusFirstField();
}

// The dialog opens ready for typing: on the licences page the licence list
// (so its keys work at once), elsewhere the first field of the shown page.
void TfrmCustomerEdit::FocusFirstField()
{
    QWidget* page = pcCustomer->currentWidget();
    if (!page)
        return;
    if (page == tabLicenses) {
        lvLicenses->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Follows Qt's focus chain starting at the page. The chain is a ring that also runs through
    // widgets of other pages, hence the isAncestorOf test.
    QWidget* w = page->nextInFocusChain();
    // Ends on coming back to the page; the limit of 1000 steps also ends it should the page not be
    // met again. If no widget qualifies, the focus stays where it is.
    for (int guard = 0; w && w != page && guard < 1000; ++guard, w = w->nextInFocusChain())
        if (page->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(page)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
}

// accept and reject both end here, so the list layout is stored on OK and on cancel alike.
void TfrmCustomerEdit::done(int Result)
{
    // Only a licence list that was laid out from the settings writes its
    // layout back.
    if (m_LicensesLaidOut)
        Settings.Licenses.ColumnData = StoreColumnLayout(lvLicenses, kLicensesColumnCount);
    QDialog::done(Result);
}

// Gets the events of all child widgets before they do. Returning true swallows an event; the rest
// goes on to QDialog.
bool TfrmCustomerEdit::eventFilter(QObject* Watched, QEvent* Event)
{
    // A tree widget receives its mouse events on the viewport, not on itself. One selected row is
    // opened for editing; with none or several selected, a new licence is started.
    if (Event->type() == QEvent::MouseButtonDblClick && Watched == lvLicenses->viewport()
        && static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
        RunContactsGuarded(this, [this] { SelectedLicenseItems().size() == 1 ? EditLicense() : AddLicense(); });
        return true;
    }
    if (Event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(Event);
        // The keypad's Enter carries KeypadModifier, so that flag is masked out; Enter with Shift,
        // Ctrl or Alt does not count.
        const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                           && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        QWidget* focus = qobject_cast<QWidget*>(Watched);
        // Enter in the list and in the search field is handled before HandleDialogKey, which is
        // given the OK button, so that it edits or searches here and does not close the dialog.
        if (enter && focus == lvLicenses) {
            RunContactsGuarded(this, [this] { SelectedLicenseItems().size() == 1 ? EditLicense() : AddLicense(); });
            return true;
        }
        if (enter && focus == txtLicensesSearchText) {
            RunContactsGuarded(this, [this] { btnLicensesSearchClick(); });
            return true;
        }
        if (HandleDialogKey(key, focus, btnOk, btnCancel))
            return true;
    }
    return QDialog::eventFilter(Watched, Event);
}
