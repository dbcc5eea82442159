/*
 * Edits one licence in a tabbed modal dialog that opens over the customer dialog. The constructor
 * builds the pages, sets the texts and fills the lists and menus; LoadRecord then puts a record
 * into the fields, the first show completes the version list, and Record() reads the fields back.
 * The licence fields are not written to the database here: the queries are plain SELECTs, and OK
 * just remembers combo texts and accepts. The customer dialog supplies registration data, mail
 * addresses and template values straight from its fields, so its unsaved edits count; each use
 * checks first that it exists.
 */
#include "contacts/formLicenseEdit.h"

#include "contacts/confirmmail.h"
#include "contacts/contactsdialog.h"
#include "contacts/contactsui.h"
#include "contacts/daypicker.h"
#include "contacts/formCustomerEdit.h"
#include "contacts/texttoolbar.h"
#include "contacts/valuefields.h"
#include "core/dialogkeys.h"
#include "core/fileutils.h"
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

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <optional>

namespace {

// Items := List (sorted unless by usage), then with Extra one empty entry
// and every trimmed, non-empty Extra value not yet listed (case ignored).
void FillCombo(QComboBox* Combo, const QStringList& List, const QStringList& Extra, bool WithExtra)
{
    QStringList items = List;
    // With List "Pro" and Extra " pro ", "Lite", "lite", the list passed on is "Pro", an empty
    // entry, "Lite". The check runs against the growing list, so repeats within Extra are dropped
    // as well.
    if (WithExtra) {
        items.append(QString());
        for (const QString& e : Extra) {
            const QString v = e.trimmed();
            if (!v.isEmpty() && !items.contains(v, Qt::CaseInsensitive))
                items.append(v);
        }
    }
    SetContactsComboList(Combo, items);
}

// Returns the distinct values of one projects column as suggestions for a combo. They are a mere
// convenience: without a database the result is empty, and a database error leaves whatever was
// read so far, so the dialog still opens with the lists from the settings.
QStringList ProjectValues(const char* Column)
{
    QStringList values;
    if (!MainDatabase)
        return values;
    try {
        // A column name cannot be bound as an SQL parameter, so it is joined into the text. Column
        // must therefore stay a fixed name from the code, as "title" and "edition" are, and must
        // not come from user input.
        const QString c = QLatin1String(Column);
        auto t = MainDatabase->GetTable(QStringLiteral("SELECT ") + c + QStringLiteral(" FROM projects GROUP BY ") + c
                                        + QStringLiteral(" ORDER BY ") + c + QLatin1Char(';'));
        for (; !t->Eof(); t->Next())
            values.append(t->FieldAsString(0));
    } catch (const ESQLiteException&) {
    }
    return values;
}

} // namespace

// The order of the steps matters: pages and buttons first, then ApplyLanguage, which dereferences
// them, then the value fields, which take finished buttons, menus and edits, and last the fills
// that work on all of these. The customer dialog is also the Qt parent and deletes this dialog
// with itself if it still exists then.
TfrmLicenseEdit::TfrmLicenseEdit(qint64 LicenseId, TfrmCustomerEdit* Customer)
    : QDialog(Customer), m_LicenseId(LicenseId), m_Customer(Customer)
{
    setObjectName(QStringLiteral("frmLicenseEdit"));
    setModal(true);
    pcLicense = Named(new QTabWidget(this), QStringLiteral("pcLicense"));
    pcLicense->addTab(BuildLicensePage(), MainImage(78), QString());
    pcLicense->addTab(NewTextToolBarPage(QStringLiteral("tabRegData"), QStringLiteral("txtRegData"),
                                         QStringLiteral("tbRegData"), true, txtRegData, RegDataBar),
                      MainImage(8), QString());
    pcLicense->addTab(NewTextToolBarPage(QStringLiteral("tabLicFile"), QStringLiteral("txtLicFileData"),
                                         QStringLiteral("tbLicFile"), true, txtLicFileData, LicFileBar),
                      MainImage(8), QString());
    pcLicense->addTab(NewTextToolBarPage(QStringLiteral("tabConfirm"), QStringLiteral("txtConfirmData"),
                                         QStringLiteral("tbConfirm"), false, txtConfirmData, ConfirmBar),
                      MainImage(16), QString());
    pcLicense->addTab(BuildMiscPage(), MainImage(19), QString());
    // These indexes follow the order of the addTab calls above, and ApplyLanguage uses the same
    // numbers 1 to 3. A page inserted before them shifts both places.
    tabRegData = pcLicense->widget(1);
    tabLicFile = pcLicense->widget(2);
    tabConfirm = pcLicense->widget(3);

    LicFileBar->SetSaveFilters({{Lang("General|DlgFilterLicenseFiles", "Lizenzdatei (*.lic)")},
                                {Lang("General|DlgFilterTextFiles", "Textdateien (*.txt)")},
                                {Lang("General|DlgFilterAllFiles", "Alle Dateien (*.*)")}});
    // Registration data: take over from the customer, plug-in value button.
    RegDataBar->ToolBar()->addSeparator();
    tbRegDataFromCust = Named(new QToolButton(RegDataBar->ToolBar()), QStringLiteral("tbRegDataFromCust"));
    tbRegDataFromCust->setIcon(MainImage(69));
    RegDataBar->ToolBar()->addWidget(tbRegDataFromCust);
    tbRegPlugin = NewValueButton(RegDataBar->ToolBar(), QStringLiteral("tbRegPlugin"));
    RegDataBar->ToolBar()->addWidget(tbRegPlugin);
    connect(tbRegDataFromCust, &QToolButton::clicked, this, &TfrmLicenseEdit::TakeOverRegData);
    // Confirmation: the template button loads the default template, its
    // menu any template; the send button sends to the first address, its
    // menu to the chosen one.
    ConfirmBar->ToolBar()->addSeparator();
    pmnuConfirmTemplate = Named(new QMenu(this), QStringLiteral("pmnuConfirmTemplate"));
    pmnuConfirmSendMail = Named(new QMenu(this), QStringLiteral("pmnuConfirmSendMail"));
    tbConfirmTemplate = Named(new QToolButton(ConfirmBar->ToolBar()), QStringLiteral("tbConfirmTemplate"));
    tbConfirmTemplate->setIcon(MainImage(8));
    tbConfirmTemplate->setMenu(pmnuConfirmTemplate);
    tbConfirmTemplate->setPopupMode(QToolButton::MenuButtonPopup);
    tbConfirmSend = Named(new QToolButton(ConfirmBar->ToolBar()), QStringLiteral("tbConfirmSend"));
    tbConfirmSend->setIcon(MainImage(16));
    tbConfirmSend->setMenu(pmnuConfirmSendMail);
    tbConfirmSend->setPopupMode(QToolButton::MenuButtonPopup);
    ConfirmBar->ToolBar()->addWidget(tbConfirmTemplate);
    ConfirmBar->ToolBar()->addWidget(tbConfirmSend);
    // setPlainText emits textChanged too, so loading a template updates the send button just as
    // typing does.
    connect(txtConfirmData, &QPlainTextEdit::textChanged, this, &TfrmLicenseEdit::UpdateSendButton);
    connect(tbConfirmTemplate, &QToolButton::clicked, this, &TfrmLicenseEdit::tbConfirmTemplateClick);
    connect(tbConfirmSend, &QToolButton::clicked, this, &TfrmLicenseEdit::tbConfirmSendClick);
    connect(pmnuConfirmTemplate, &QMenu::triggered, this,
            [this](QAction* Item) { LoadConfirmTemplate(Item->data().toString()); });
    connect(pmnuConfirmSendMail, &QMenu::triggered, this,
            [this](QAction* Item) { SendConfirmTo(Item->data().toString()); });
    // Opening the confirmation page with no text loads the default template. Text that is already
    // there is kept, even if it is just blanks, since the test does not trim. The connection is
    // made after the pages are added, so building the tabs cannot trigger it.
    connect(pcLicense, &QTabWidget::currentChanged, this, [this] {
        if (pcLicense->currentWidget() == tabConfirm && txtConfirmData->toPlainText().isEmpty())
            tbConfirmTemplateClick();
    });

    AddOkCancelRow(this, pcLicense, btnOk, btnCancel);
    connect(btnOk, &QPushButton::clicked, this, &TfrmLicenseEdit::btnOkClick);
    // Qt emits activated when the user picks an entry, not when code sets the text. FillCombos and
    // LoadRecord thus do not run the version query; showEvent makes up for it.
    connect(cmbLicProd, &QComboBox::activated, this, [this] { FillVersionCombo(); });
    connect(btnCommentEdit, &QToolButton::clicked, this,
            [this] { EditMemoText(this, txtComment, Lang("Lic|CommentEditTitle", "Kommentar bearbeiten")); });

    // Needs every page, tool bar button and the OK row, so it cannot move further up.
    ApplyLanguage();
    pmnuPlgLicNo = Named(new QMenu(this), QStringLiteral("pmnuPlgLicNo"));
    pmnuPlgLicKey = Named(new QMenu(this), QStringLiteral("pmnuPlgLicKey"));
    pmnuPlgRegData = Named(new QMenu(this), QStringLiteral("pmnuPlgRegData"));
    // Each value field ties a button and its menu to the edit that receives the value. The menus
    // have to be created before, and the FillPlg methods may be called only after, because they
    // dereference these objects.
    LicNoValue = LineEditValueField(TValueField::LicNo, btnLicNo, pmnuPlgLicNo, Settings.Licenses.LastLicNoPlgIdx, txtLicNo);
    LicKeyValue =
        LineEditValueField(TValueField::LicKey, btnLicKey, pmnuPlgLicKey, Settings.Licenses.LastLicKeyPlgIdx, txtLicKey);
    RegDataValue = MemoValueField(TValueField::LicRegData, tbRegPlugin, pmnuPlgRegData,
                                  Settings.Licenses.LastRegDataPlgIdx, txtRegData);
    FillPlgLicNoMenu();
    FillPlgLicKeyMenu();
    FillPlgLicRegDataMenu();
    // FillMenus has to precede UpdateSendButton, which looks at whether the address menu has
    // entries.
    FillCombos();
    FillMenus();
    UpdateSendButton();
    // findChildren searches all levels, but finds just the widgets that exist now. Build new
    // fields above this loop, or their key events bypass eventFilter.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    resize(640, 560);
}

TfrmLicenseEdit::~TfrmLicenseEdit() = default;

void TfrmLicenseEdit::FillPlgLicNoMenu()
{
    LicNoValue->FillMenu();
}

void TfrmLicenseEdit::FillPlgLicKeyMenu()
{
    LicKeyValue->FillMenu();
}

void TfrmLicenseEdit::FillPlgLicRegDataMenu()
{
    RegDataValue->FillMenu();
}

// Builds the first page and sets the member pointers for its fields. Labels get object names but
// no text; ApplyLanguage finds them by these names later, so a renamed field needs its entry there
// changed too.
QWidget* TfrmLicenseEdit::BuildLicensePage()
{
    tabLicense = Named(new QWidget, QStringLiteral("tabLicense"));
    auto* f = new QFormLayout(tabLicense);
    // Edit and Button are references to the member pointers, so the call stores the new widgets in
    // the members as well as returning the finished row.
    auto valueRow = [this](QLineEdit*& Edit, const QString& EditName, QToolButton*& Button, const QString& ButtonName) {
        Edit = Named(new QLineEdit(tabLicense), EditName);
        // The value button asks a plug-in (TValueFieldControl).
        Button = NewValueButton(tabLicense, ButtonName);
        return FieldWithButton(tabLicense, Edit, Button);
    };
    f->addRow(Named(new QLabel(tabLicense), QStringLiteral("lblLicNo")),
              valueRow(txtLicNo, QStringLiteral("txtLicNo"), btnLicNo, QStringLiteral("btnLicNo")));
    cmbLicType = NewFreeCombo(tabLicense, QStringLiteral("cmbLicType"));
    cmbLicModel = NewFreeCombo(tabLicense, QStringLiteral("cmbLicModel"));
    cmbLicProd = NewFreeCombo(tabLicense, QStringLiteral("cmbLicProd"));
    cmbLicProdVer = NewFreeCombo(tabLicense, QStringLiteral("cmbLicProdVer"));
    // Record() cuts the version to the same 19 characters; change both together.
    cmbLicProdVer->lineEdit()->setMaxLength(19);
    cmbLicAddInfo = NewFreeCombo(tabLicense, QStringLiteral("cmbLicAddInfo"));
    // The label name swaps the "cmb" prefix for "lbl": cmbLicType gives lblLicType, the key used
    // in ApplyLanguage. A combo added here needs a name with a three-letter prefix.
    for (QComboBox* c : {cmbLicType, cmbLicModel, cmbLicProd, cmbLicProdVer, cmbLicAddInfo})
        f->addRow(Named(new QLabel(tabLicense), QStringLiteral("lbl") + c->objectName().mid(3)), c);
    txtLicCount = Named(new QSpinBox(tabLicense), QStringLiteral("txtLicCount"));
    // QSpinBox clamps values set from code to this range as well: 1500 ends up as 1000, and -1 as
    // 0.
    txtLicCount->setRange(0, 1000);
    txtLicCount->setValue(1);
    f->addRow(Named(new QLabel(tabLicense), QStringLiteral("lblLicCount")), txtLicCount);
    f->addRow(Named(new QLabel(tabLicense), QStringLiteral("lblLicKey")),
              valueRow(txtLicKey, QStringLiteral("txtLicKey"), btnLicKey, QStringLiteral("btnLicKey")));
    // Pairs the address of each member pointer with its base name, so one loop can create the
    // picker and store it. "DateRequest" yields chkDateRequest, dtpDateRequest and lblDateRequest.
    const std::pair<TDayPicker**, const char*> dates[] = {{&DateRequest, "DateRequest"},
                                                          {&DateIssue, "DateIssue"},
                                                          {&DateSent, "DateSent"},
                                                          {&DateValidFrom, "DateValidFrom"},
                                                          {&DateValidTo, "DateValidTo"}};
    for (const auto& d : dates) {
        const QString name = QLatin1String(d.second);
        *d.first = new TDayPicker(QStringLiteral("chk") + name, QStringLiteral("dtp") + name, tabLicense);
        f->addRow(Named(new QLabel(tabLicense), QStringLiteral("lbl") + name), (*d.first)->Row());
    }
    chkLicInvalid = Named(new QCheckBox(tabLicense), QStringLiteral("chkLicInvalid"));
    f->addRow(chkLicInvalid);
    return tabLicense;
}

// The page comes from a shared builder that returns its widgets in a struct. They are copied to
// the members because the constructor, LoadRecord and showEvent reach them there.
QWidget* TfrmLicenseEdit::BuildMiscPage()
{
    const TCommentFilesPage p = BuildCommentFilesPage(foLicense, m_LicenseId, this);
    tabMisc = p.Page;
    txtComment = p.Comment;
    btnCommentEdit = p.Edit;
    Files = p.Files;
    return tabMisc;
}

// Sets every text from the language file key, with the German text as the fallback argument. It
// creates nothing, so it can run again once the widgets exist.
void TfrmLicenseEdit::ApplyLanguage()
{
    const std::pair<QWidget*, std::pair<const char*, const char*>> tabs[] = {
        {tabLicense, {"Lic|tabLicense", "Lizenz"}},
        {pcLicense->widget(1), {"Lic|tabRegData", "Registrierungsdaten"}},
        {pcLicense->widget(2), {"Lic|tabLicFile", "Lizenzdatei"}},
        {pcLicense->widget(3), {"Lic|tabConfirm", "Bestätigung"}},
        {tabMisc, {"Lic|tabMisc", "Sonstiges"}}};
    // Tabs are found by their page, not by position in this table, so the order of the entries is
    // free.
    for (const auto& t : tabs)
        pcLicense->setTabText(pcLicense->indexOf(t.first), Lang(t.second.first, t.second.second));
    const std::pair<const char*, std::pair<const char*, const char*>> labels[] = {
        {"lblLicNo", {"Lic|lblLicNo", "Lizenznummer:"}},
        {"lblLicType", {"Lic|lblLicType", "Lizenztyp:"}},
        {"lblLicModel", {"Lic|lblLicModel", "Lizenzmodell:"}},
        {"lblLicProd", {"Lic|lblLicProd", "Produkt:"}},
        {"lblLicProdVer", {"Lic|lblLicProdVer", "Version:"}},
        {"lblLicAddInfo", {"Lic|lblLicAddInfo", "Zusatzinfo:"}},
        {"lblLicCount", {"Lic|lblLicCount", "Anzahl:"}},
        {"lblLicKey", {"Lic|lblLicKey", "Lizenzschlüssel:"}},
        {"lblDateRequest", {"Lic|lblDateRequest", "Beantragt am:"}},
        {"lblDateIssue", {"Lic|lblDateIssue", "Ausgestellt am:"}},
        {"lblDateSent", {"Lic|lblDateSent", "Versendet am:"}},
        {"lblDateValidFrom", {"Lic|lblDateValidFrom", "Gültig ab:"}},
        {"lblDateValidTo", {"Lic|lblDateValidTo", "Gültig bis:"}},
        {"lblComment", {"Lic|lblComment", "Kommentar:"}}};
    // A name without a matching label is skipped silently, so a typing error here shows up as a
    // label without text.
    for (const auto& l : labels)
        if (auto* label = findChild<QLabel*>(QLatin1String(l.first)))
            label->setText(Lang(l.second.first, l.second.second));
    chkLicInvalid->setText(Lang("Lic|chkLicInvalid", "Lizenz ist ungültig (gesperrt)"));
    tbRegDataFromCust->setToolTip(Lang("Lic|tbRegDataFromCust", "Registrierungsdaten des Kunden übernehmen"));
    tbRegPlugin->setToolTip(Lang("Lic|tbRegPlugin", "Registrierungsdaten erzeugen"));
    btnLicNo->setToolTip(Lang("Lic|btnLicNo", "Lizenznummer erzeugen"));
    btnLicKey->setToolTip(Lang("Lic|btnLicKey", "Lizenzschlüssel erzeugen"));
    tbConfirmTemplate->setToolTip(Lang("Lic|tbConfirmTemplate", "Vorlage laden"));
    tbConfirmSend->setToolTip(Lang("Lic|tbConfirmSend", "Bestätigung senden"));
    btnCommentEdit->setToolTip(Lang("Lic|btnCommentEdit", "Kommentar bearbeiten..."));
    for (TTextToolBar* b : {RegDataBar, LicFileBar, ConfirmBar})
        b->ApplyLanguage();
    Files->ApplyLanguageTexts();
    btnOk->setText(Lang("General|btnOk", "Ok"));
    btnCancel->setText(Lang("General|btnCancel", "Abbrechen"));
}

// Product and type also offer the values found in the projects table; model and additional info
// offer the settings lists alone. The version combo is missing because its entries depend on the
// chosen product, see FillVersionCombo.
void TfrmLicenseEdit::FillCombos()
{
    FillCombo(cmbLicProd, Settings.Licenses.ProdList, ProjectValues("title"), true);
    FillCombo(cmbLicType, Settings.Licenses.TypeList, ProjectValues("edition"), true);
    FillCombo(cmbLicModel, Settings.Licenses.ModelList, {}, false);
    FillCombo(cmbLicAddInfo, Settings.Licenses.AddInfoList, {}, false);
}

// Rebuilds both confirmation menus from scratch, so repeated calls add no duplicates. It does not
// touch the send button: whoever calls it must call UpdateSendButton afterwards, as the
// constructor does.
void TfrmLicenseEdit::FillMenus()
{
    pmnuConfirmTemplate->clear();
    // Each item carries the path of its file: a caption is never turned
    // back into a path.
    for (const TConfirmTemplateItem& t : ListConfirmTemplates(Settings.SettingsDir))
        pmnuConfirmTemplate->addAction(EscapeAccelerators(t.Caption))->setData(t.FilePath);
    tbConfirmTemplate->setEnabled(!pmnuConfirmTemplate->isEmpty());
    pmnuConfirmSendMail->clear();
    // One entry per non-blank line of the customer's e-mail field: three lines with a blank one in
    // the middle give two entries. The caption is escaped for the menu, so the plain address
    // travels in the item's data.
    if (m_Customer)
        for (const QString& line : m_Customer->txtEMail->toPlainText().split(QLatin1Char('\n'))) {
            const QString address = line.trimmed();
            if (!address.isEmpty())
                pmnuConfirmSendMail->addAction(EscapeAccelerators(address))->setData(address);
        }
}

// Sending needs both an address and a text that is more than white space.
void TfrmLicenseEdit::UpdateSendButton()
{
    tbConfirmSend->setEnabled(!pmnuConfirmSendMail->isEmpty() && !txtConfirmData->toPlainText().trimmed().isEmpty());
}

// Replaces the whole confirmation text with the expanded template. An empty path or one that is
// not a file leaves the text as it is, so a missing default template is no error.
void TfrmLicenseEdit::LoadConfirmTemplate(const QString& Path)
{
    if (Path.isEmpty() || !QFileInfo(Path).isFile())
        return;
    const QString text = ReadFileText(Path);
    // Without the customer dialog the template is expanded without values.
    std::optional<TConfirmValues> values;
    // Both records are read from the fields at this moment, so the text reflects entries not yet
    // saved. Later changes to the fields do not reach it until a template is loaded again.
    if (m_Customer)
        values = ConfirmValuesOfRecords(m_Customer->Record(), Record());
    txtConfirmData->setPlainText(CrLfToWidgetText(ExpandConfirmTemplate(text, values ? &*values : nullptr)));
}

void TfrmLicenseEdit::tbConfirmTemplateClick()
{
    LoadConfirmTemplate(DefaultConfirmTemplateFile(Settings.SettingsDir));
}

// Sends the text as it stands in the field, including edits made after the template was loaded,
// together with the licence file text. Both are converted from the widget's line breaks first.
void TfrmLicenseEdit::SendConfirmTo(const QString& Address)
{
    try {
        SendConfirmMail(this, WidgetTextToCrLf(txtConfirmData->toPlainText()), Address,
                        WidgetTextToCrLf(txtLicFileData->toPlainText()), ConfirmSendOptionsFromSettings());
    } catch (const std::exception&) {
        // SendConfirmMail shows its own errors; nothing may leave the slot.
    }
}

// The first entry is the first non-blank line of the customer's e-mail field. The check guards
// first(), which must not be called on an empty list.
void TfrmLicenseEdit::tbConfirmSendClick()
{
    if (!pmnuConfirmSendMail->isEmpty())
        SendConfirmTo(pmnuConfirmSendMail->actions().first()->data().toString());
}

// Refills the version list for the product now in the combo and keeps the version text. Runs when
// the user picks a product and at the first show.
void TfrmLicenseEdit::FillVersionCombo()
{
    // Saved up front because clear() empties the edit field too, and the first entry inserted into
    // an empty combo becomes its current text.
    const QString text = cmbLicProdVer->currentText();
    cmbLicProdVer->clear();
    if (MainDatabase) {
        try {
            auto p = MainDatabase->GetTable(QStringLiteral("SELECT id FROM projects WHERE title = ?;"),
                                            TSqlParams{cmbLicProd->currentText()});
            // Versions are offered only when exactly one project has this title. With none, or
            // with two of the same name, the list stays empty and the version can still be typed.
            if (p->RowCount() == 1) {
                auto v = MainDatabase->GetTable(QStringLiteral("SELECT version FROM versions WHERE projectid = ?;"),
                                                TSqlParams{p->FieldAsInteger(0)});
                for (; !v->Eof(); v->Next()) {
                    // Inserting at the top reverses the order of the rows: 1.0, 1.1, 2.0 appear as
                    // 2.0, 1.1, 1.0. The query has no ORDER BY, so the row order itself is not
                    // guaranteed.
                    const QString value = v->FieldAsString(0).trimmed();
                    if (!value.isEmpty())
                        cmbLicProdVer->insertItem(0, value);
                }
            }
        } catch (const ESQLiteException&) {
            // Drops entries added before the error, so no partial list is shown.
            cmbLicProdVer->clear();
        }
    }
    // Reached on every path, with or without a database. The combo is editable, so the text need
    // not be among the entries.
    cmbLicProdVer->setCurrentText(text);
}

// Overwrites the licence's registration data with what the customer dialog shows now. Both sides
// are text widgets, so no line break conversion is needed.
void TfrmLicenseEdit::TakeOverRegData()
{
    if (m_Customer)
        txtRegData->setPlainText(m_Customer->txtRegData->toPlainText());
}

// Counterpart of Record(): a field added to one must be added to the other, or it is shown but not
// returned, or the reverse. Call it before the first show, which reads the product set here to
// fill the version list. The licence id is not taken from the record; it stays the one given to
// the constructor.
void TfrmLicenseEdit::LoadRecord(const TLicenseRecord& Record)
{
    txtLicNo->setText(Record.Value("number"));
    cmbLicType->setCurrentText(Record.Value("type"));
    cmbLicModel->setCurrentText(Record.Value("model"));
    cmbLicProd->setCurrentText(Record.Value("product"));
    cmbLicProdVer->setCurrentText(Record.Value("version"));
    cmbLicAddInfo->setCurrentText(Record.Value("addinfo"));
    // toInt and toLongLong give 0 for empty or non-numeric text, so a record without a count shows
    // 0, not the 1 preset for a new licence.
    txtLicCount->setValue(Record.Value("count").toInt());
    txtLicKey->setText(Record.Value("licensekey"));
    DateRequest->SetDayNumber(Record.Value("daterequest").toLongLong());
    DateIssue->SetDayNumber(Record.Value("dateissue").toLongLong());
    DateSent->SetDayNumber(Record.Value("datesent").toLongLong());
    DateValidFrom->SetDayNumber(Record.Value("datevalidfrom").toLongLong());
    DateValidTo->SetDayNumber(Record.Value("datevalidto").toLongLong());
    // Only the value 1 ticks the box; empty text and any other number leave it clear.
    chkLicInvalid->setChecked(Record.Value("isinvalid").toLongLong() == 1);
    txtComment->setPlainText(CrLfToWidgetText(Record.Value("comment")));
    txtRegData->setPlainText(CrLfToWidgetText(Record.Value("regdata")));
    txtLicFileData->setPlainText(CrLfToWidgetText(Record.Value("licfiledata")));
}

// Builds a new record from the fields on each call, so it can be used while the dialog is open, as
// LoadConfirmTemplate does. Numbers, dates and the flag are returned as text, and the multi-line
// fields get the line breaks that LoadRecord converted back.
TLicenseRecord TfrmLicenseEdit::Record() const
{
    TLicenseRecord r;
    r.Id = m_LicenseId;
    r.SetValue("number", txtLicNo->text());
    r.SetValue("type", cmbLicType->currentText());
    r.SetValue("model", cmbLicModel->currentText());
    r.SetValue("product", cmbLicProd->currentText());
    r.SetValue("version", cmbLicProdVer->currentText().left(19));
    r.SetValue("addinfo", cmbLicAddInfo->currentText());
    r.SetValue("count", QString::number(txtLicCount->value()));
    r.SetValue("licensekey", txtLicKey->text());
    r.SetValue("daterequest", QString::number(DateRequest->DayNumber()));
    r.SetValue("dateissue", QString::number(DateIssue->DayNumber()));
    r.SetValue("datesent", QString::number(DateSent->DayNumber()));
    r.SetValue("datevalidfrom", QString::number(DateValidFrom->DayNumber()));
    r.SetValue("datevalidto", QString::number(DateValidTo->DayNumber()));
    r.SetValue("isinvalid", chkLicInvalid->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    r.SetValue("comment", WidgetTextToCrLf(txtComment->toPlainText()));
    r.SetValue("regdata", WidgetTextToCrLf(txtRegData->toPlainText()));
    r.SetValue("licfiledata", WidgetTextToCrLf(txtLicFileData->toPlainText()));
    return r;
}

// Runs for OK alone, so cancelled entries do not reach the lists in the settings. The version is
// left out because its list comes from the database. The caller fetches the data with Record()
// after accept().
void TfrmLicenseEdit::btnOkClick()
{
    RememberComboTexts({{cmbLicType, &Settings.Licenses.TypeList},
                        {cmbLicProd, &Settings.Licenses.ProdList},
                        {cmbLicModel, &Settings.Licenses.ModelList},
                        {cmbLicAddInfo, &Settings.Licenses.AddInfoList}});
    accept();
}

// Qt sends a show event each time the dialog appears, for instance after being minimised. The flag
// limits the set-up to the first one, so a later show does not change the page or move the focus.
void TfrmLicenseEdit::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    if (m_Shown)
        return;
    m_Shown = true;
    ShowDialogFilesPane(Files, Settings.Licenses.FilesColumnData);
    // By now LoadRecord has set the product; in the constructor the field would still lack it.
    FillVersionCombo();
    pcLicense->setCurrentWidget(tabLicense);
    txtLicNo->setFocus();
}

// Sees the events of all child widgets before they do. Returning true consumes the event, so a key
// handled for OK or Cancel does not also reach the focused field.
bool TfrmLicenseEdit::eventFilter(QObject* Watched, QEvent* Event)
{
    if (HandleDialogKeyEvent(Watched, Event, btnOk, btnCancel))
        return true;
    return QDialog::eventFilter(Watched, Event);
}
