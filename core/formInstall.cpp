/*
 * Turns the state of the radio groups, folder fields and language list into the start-up
 * configuration and saves it. The constructor builds the controls, picks the first radio buttons
 * by whether the program folder can be written, and then runs the radio and language handlers once
 * so that the first view is consistent. On OK the data goes one way: the controls are read into
 * TInstallChoices, these fill an XML document, the document is resolved into real folders, the
 * folders are checked, and only then is the document saved. A step that fails shows a message and
 * leaves the dialog open.
 */
#include "core/formInstall.h"

#include "core/fileutils.h"
#include "core/helppage.h"
#include "core/language.h"
#include "core/schema.h"
#include "core/startup.h"
#include "core/xmldoc.h"
#include "platform/prompts.h"
#include "platform/shell.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const char* const kAppTitle = "Halvorn Manager";

// UserDefined passes Path on unchanged; the other choices ignore it, so text left in a disabled
// folder field does no harm. Common with CommonAllowed false gives "", a value that is not stored
// because Writes() refuses the same combination.
QString LocationText(TInstallLocation Location, const QString& Path, bool CommonAllowed)
{
    switch (Location) {
    case TInstallLocation::Common:
        return CommonAllowed ? QStringLiteral("%COMMON%") : QString();
    case TInstallLocation::PerUser:
        return QStringLiteral("%PERSONAL%");
    case TInstallLocation::ProgramFolder:
        return QStringLiteral("%GLOBAL%");
    case TInstallLocation::UserDefined:
        return Path;
    case TInstallLocation::None:
        break;
    }
    return QString();
}

// Decides whether a key is stored at all. UserDefined counts as written whatever its path holds,
// while None, and Common where it is not allowed, leave the key out.
bool Writes(TInstallLocation Location, bool CommonAllowed)
{
    return Location != TInstallLocation::None && (CommonAllowed || Location != TInstallLocation::Common);
}

// Common may be null, for the settings group that has no such button; the other three must exist.
// The buttons of a group exclude each other, so the order of the tests does not affect the result.
TInstallLocation Chosen(QRadioButton* Common, QRadioButton* PerUser, QRadioButton* Usb, QRadioButton* UserDef)
{
    if (Common && Common->isChecked())
        return TInstallLocation::Common;
    if (PerUser->isChecked())
        return TInstallLocation::PerUser;
    if (Usb->isChecked())
        return TInstallLocation::ProgramFolder;
    if (UserDef->isChecked())
        return TInstallLocation::UserDefined;
    return TInstallLocation::None;
}

// Folder as one argument of a command line: without its trailing "/",
// in single quotes when it holds anything but plain path characters.
QString ShellQuotedPath(QString Folder)
{
    // The size test keeps "/" itself from becoming empty; "/srv/data//" becomes "/srv/data".
    while (Folder.size() > 1 && Folder.endsWith(u'/'))
        Folder.chop(1);
    for (const QChar C : Folder) {
        const bool Plain = (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z') || (C >= u'0' && C <= u'9')
                           || C == u'/' || C == u'.' || C == u'_' || C == u'-';
        // One character outside the plain set, such as a space or an umlaut, puts the whole path
        // in quotes. A quote inside is written as: close, escaped quote, open again, so /srv/it's
        // becomes '/srv/it'\''s'. The return must follow at once, because replace() changes the
        // string the loop is walking through.
        if (!Plain)
            return u'\'' + Folder.replace(u'\'', QStringLiteral("'\\''")) + u'\'';
    }
    return Folder;
}

// Short form for texts without placeholders; texts with "%s1%" call GetLangText() directly with
// their argument list. Key must be plain Latin-1.
QString L(const char* Key, const QString& Default)
{
    return GetLangText(QLatin1String(Key), Default);
}

} // namespace

// A choice that is not written leaves its key absent, which is not the same as an empty value. For
// example, a PerUser database, user-defined snippets in "/data/snip" and Settings as Common give
// "%PERSONAL%" and "/data/snip" for the two databases, no "Settings\Path", and the language.
void BuildStartupConfig(const TInstallChoices& Choices, TXmlDoc& Doc)
{
    if (Writes(Choices.Database, true))
        Doc.WriteString(QStringLiteral("Database\\Path"), LocationText(Choices.Database, Choices.DatabasePath, true));
    if (Writes(Choices.Snippets, true))
        Doc.WriteString(QStringLiteral("SnippetsDatabase\\Path"),
                        LocationText(Choices.Snippets, Choices.SnippetsPath, true));
    // The settings cannot go to the shared folder, hence false. Both calls need the same flag: if
    // only Writes() allowed Common, an empty path would be stored.
    if (Writes(Choices.Settings, false))
        Doc.WriteString(QStringLiteral("Settings\\Path"), LocationText(Choices.Settings, Choices.SettingsPath, false));
    Doc.WriteString(QStringLiteral("Settings\\InstallLanguage"), Choices.Language);
}

// The order of the steps matters: the initial radio states are set before the toggled signals are
// connected, and the language list is filled before its signal is. No handler therefore runs while
// controls are still missing; the two calls at the end do that work once.
TfrmInstall::TfrmInstall(const QString& ProgramDir, QWidget* Parent)
    : QDialog(Parent), m_programDir(ProgramDir)
{
    // Other code here appends "Language/" directly, so the member must end with "/" even if the
    // caller forgot it.
    if (!m_programDir.endsWith('/'))
        m_programDir += '/';
    setObjectName(QStringLiteral("frmInstall"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    lblLanguage = new QLabel(this);
    lblLanguage->setObjectName(QStringLiteral("lblLanguage"));
    cbLanguage = new QComboBox(this);
    cbLanguage->setObjectName(QStringLiteral("cbLanguage"));
    cbLanguage->setEditable(false);
    lblLanguage->setBuddy(cbLanguage);

    // The group box is the parent, and Qt makes radio buttons with the same parent exclude each
    // other. With the dialog as parent, all three groups would act as one.
    auto MakeRadio = [](QGroupBox* Group, const char* Name) {
        auto* Radio = new QRadioButton(Group);
        Radio->setObjectName(QLatin1String(Name));
        return Radio;
    };
    auto MakeGroup = [this](const char* Name) {
        auto* Group = new QGroupBox(this);
        Group->setObjectName(QLatin1String(Name));
        return Group;
    };
    // Field and Button are references to the dialog's members, so the helper sets them as well as
    // building the row. The returned layout has no owner until the caller passes it to
    // addLayout().
    auto MakeFolderRow = [](QGroupBox* Group, QLineEdit*& Field, QToolButton*& Button,
                            const char* FieldName, const char* ButtonName) {
        Field = new QLineEdit(Group);
        Field->setObjectName(QLatin1String(FieldName));
        Button = new QToolButton(Group);
        Button->setObjectName(QLatin1String(ButtonName));
        Button->setText(QStringLiteral("..."));
        auto* Row = new QHBoxLayout;
        Row->addSpacing(18);
        Row->addWidget(Field, 1);
        Row->addWidget(Button);
        return Row;
    };

    grpDB = MakeGroup("grpDB");
    rbDBCommon = MakeRadio(grpDB, "rbDBCommon");
    rbDBMultiUser = MakeRadio(grpDB, "rbDBMultiUser");
    rbDBUSB = MakeRadio(grpDB, "rbDBUSB");
    rbDBUserDef = MakeRadio(grpDB, "rbDBUserDef");
    auto* DbLayout = new QVBoxLayout(grpDB);
    for (QRadioButton* R : {rbDBCommon, rbDBMultiUser, rbDBUSB, rbDBUserDef})
        DbLayout->addWidget(R);
    DbLayout->addLayout(MakeFolderRow(grpDB, txtDBPath, btnDBSelect, "txtDBPath", "btnDBSelect"));

    grpSrc = MakeGroup("grpSrc");
    rbSrcCommon = MakeRadio(grpSrc, "rbSrcCommon");
    rbSrcMultiUser = MakeRadio(grpSrc, "rbSrcMultiUser");
    rbSrcUSB = MakeRadio(grpSrc, "rbSrcUSB");
    rbSrcUserDef = MakeRadio(grpSrc, "rbSrcUserDef");
    auto* SrcLayout = new QVBoxLayout(grpSrc);
    for (QRadioButton* R : {rbSrcCommon, rbSrcMultiUser, rbSrcUSB, rbSrcUserDef})
        SrcLayout->addWidget(R);
    SrcLayout->addLayout(MakeFolderRow(grpSrc, txtSrcPath, btnSrcSelect, "txtSrcPath", "btnSrcSelect"));

    // No shared choice here, which is why Choices() passes a null pointer for this group.
    grpIni = MakeGroup("grpIni");
    rbIniMultiUser = MakeRadio(grpIni, "rbIniMultiUser");
    rbIniUSB = MakeRadio(grpIni, "rbIniUSB");
    rbIniUserDef = MakeRadio(grpIni, "rbIniUserDef");
    auto* IniLayout = new QVBoxLayout(grpIni);
    for (QRadioButton* R : {rbIniMultiUser, rbIniUSB, rbIniUserDef})
        IniLayout->addWidget(R);
    IniLayout->addLayout(MakeFolderRow(grpIni, txtIniPath, btnIniSelect, "txtIniPath", "btnIniSelect"));

    // The program folder is the first choice, as for a removable drive; an
    // installed program's folder usually cannot be written, and then the
    // user's own folders are.
    const bool ProgramFolderWritable = IsFolderWritable(m_programDir);
    // Each group gets exactly one of its two candidates checked, and the exclusive buttons then
    // keep one checked. Without a start value Choices() could report None and the key would be
    // left out.
    rbDBUSB->setChecked(ProgramFolderWritable);
    rbSrcUSB->setChecked(ProgramFolderWritable);
    rbIniUSB->setChecked(ProgramFolderWritable);
    rbDBMultiUser->setChecked(!ProgramFolderWritable);
    rbSrcMultiUser->setChecked(!ProgramFolderWritable);
    rbIniMultiUser->setChecked(!ProgramFolderWritable);

    btnHelp = new QPushButton(this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    // Without this, Help or Cancel would take over the role of default button from Ok on getting
    // the focus.
    btnHelp->setAutoDefault(false);
    btnOk = new QPushButton(this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);

    auto* LanguageRow = new QHBoxLayout;
    LanguageRow->addWidget(lblLanguage);
    LanguageRow->addWidget(cbLanguage, 1);
    auto* Buttons = new QHBoxLayout;
    Buttons->addWidget(btnHelp);
    Buttons->addStretch(1);
    Buttons->addWidget(btnOk);
    Buttons->addWidget(btnCancel);
    auto* Main = new QVBoxLayout(this);
    Main->addLayout(LanguageRow);
    Main->addWidget(grpDB);
    Main->addWidget(grpSrc);
    Main->addWidget(grpIni);
    Main->addLayout(Buttons);
    // A fixed border: the dialog keeps the size its contents need.
    Main->setSizeConstraint(QLayout::SetFixedSize);

    // Tab order: language, main database, settings, buttons, snippets.
    QList<QWidget*> Order = {cbLanguage, rbDBCommon, rbDBMultiUser, rbDBUSB, rbDBUserDef, txtDBPath, btnDBSelect,
                             rbIniMultiUser, rbIniUSB, rbIniUserDef, txtIniPath, btnIniSelect,
                             btnHelp, btnOk, btnCancel,
                             rbSrcCommon, rbSrcMultiUser, rbSrcUSB, rbSrcUserDef, txtSrcPath, btnSrcSelect};
    // setTabOrder() links one pair at a time, so the 21 widgets need 20 calls, each continuing
    // from the end of the last. A control added to the dialog belongs in Order too, or its place
    // in the chain depends on when it was created.
    for (int i = 0; i + 1 < Order.size(); ++i)
        setTabOrder(Order[i], Order[i + 1]);

    // Changing the choice toggles two buttons, one off and one on, so rbClick() runs twice. That
    // is harmless, as it works out the whole state anew each time.
    for (QRadioButton* R : {rbDBCommon, rbDBMultiUser, rbDBUSB, rbDBUserDef, rbSrcCommon, rbSrcMultiUser, rbSrcUSB,
                            rbSrcUserDef, rbIniMultiUser, rbIniUSB, rbIniUserDef})
        connect(R, &QRadioButton::toggled, this, &TfrmInstall::rbClick);
    // The title is looked up when the button is clicked, not here, so it follows a language change
    // made in the meantime.
    connect(btnDBSelect, &QToolButton::clicked, this, [this] {
        SelectFolder(txtDBPath, QStringLiteral("Install|DlgDB"),
                     QStringLiteral("Bitte wählen Sie den Ordner für die Datenbank aus."));
    });
    connect(btnSrcSelect, &QToolButton::clicked, this, [this] {
        SelectFolder(txtSrcPath, QStringLiteral("Install|DlgSrc"),
                     QStringLiteral("Bitte wählen Sie den Ordner für die \"Code-Snippets\" Datenbank aus."));
    });
    connect(btnIniSelect, &QToolButton::clicked, this, [this] {
        SelectFolder(txtIniPath, QStringLiteral("Install|DlgIni"),
                     QStringLiteral("Bitte wählen Sie den Ordner für die Benutzereinstellungen aus."));
    });
    connect(btnHelp, &QPushButton::clicked, this, &TfrmInstall::btnHelpClick);
    connect(btnOk, &QPushButton::clicked, this, &TfrmInstall::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Filling comes before connecting, as adding entries changes the current index and would
    // otherwise load a language file in the middle of construction.
    FillLanguageList(cbLanguage, m_programDir + QStringLiteral("Language/"), QStringLiteral("English"));
    connect(cbLanguage, &QComboBox::currentIndexChanged, this, &TfrmInstall::cbLanguageChange);
    rbClick();
    cbLanguageChange();
}

// The path fields are read even when they are disabled; LocationText() uses them only for
// UserDefined.
TInstallChoices TfrmInstall::Choices() const
{
    TInstallChoices C;
    C.Database = Chosen(rbDBCommon, rbDBMultiUser, rbDBUSB, rbDBUserDef);
    C.DatabasePath = txtDBPath->text();
    C.Snippets = Chosen(rbSrcCommon, rbSrcMultiUser, rbSrcUSB, rbSrcUserDef);
    C.SnippetsPath = txtSrcPath->text();
    C.Settings = Chosen(nullptr, rbIniMultiUser, rbIniUSB, rbIniUserDef);
    C.SettingsPath = txtIniPath->text();
    C.Language = cbLanguage->currentText();
    return C;
}

// Runs again after each language change, so a new control with a visible text needs its line here.
// The texts come from the language loaded last; where an entry is missing, the German default
// shows.
void TfrmInstall::ApplyLanguage()
{
    ApplyLanguageFont(this);
    setWindowTitle(GetLangText(QStringLiteral("Install|frmTitle"), QStringLiteral("%s1% einrichten"),
                               {QLatin1String(kAppTitle)}));
    // Always understandable in English too.
    const QString Language = L("General|lblLanguage", QStringLiteral("Sprache"));
    // The default "Sprache" gives "Sprache / Language:", while a language whose own word is
    // "Language" gives just "Language:" instead of the word twice.
    lblLanguage->setText(Language == QLatin1String("Language") ? QStringLiteral("Language:")
                                                              : Language + QStringLiteral(" / Language:"));
    grpDB->setTitle(L("Install|grpDB", QStringLiteral("Projekte und Personen")));
    grpSrc->setTitle(L("Install|grpSrc", QStringLiteral("Code-Snippets")));
    grpIni->setTitle(L("Install|grpIni", QStringLiteral("Benutzereinstellungen")));

    // The groups share these defaults but have keys of their own, so a language file can word each
    // group differently.
    const QString Common = QStringLiteral("Gemeinsame Verwendung in Mehrbenutzersystemen");
    const QString Separate = QStringLiteral("Getrennte Verwendung in Mehrbenutzersystemen");
    const QString Usb = QStringLiteral("Verwendung auf einem USB-Stick (Programmverzeichnis von Halvorn Manager)");
    const QString UserDef = QStringLiteral("Benutzerdefinierter Ordner:");
    rbDBCommon->setText(L("Install|rbDBCommon", Common));
    rbSrcCommon->setText(L("Install|rbSrcCommon", Common));
    rbDBMultiUser->setText(L("Install|rbDBMultiUser", Separate));
    rbSrcMultiUser->setText(L("Install|rbSrcMultiUser", Separate));
    rbIniMultiUser->setText(L("Install|rbIniMultiUser", QStringLiteral("Für Mehrbenutzersysteme")));
    rbDBUSB->setText(L("Install|rbDBUSB", Usb));
    rbSrcUSB->setText(L("Install|rbSrcUSB", Usb));
    rbIniUSB->setText(L("Install|rbIniUSB", Usb));
    rbDBUserDef->setText(L("Install|rbDBUserDef", UserDef));
    rbSrcUserDef->setText(L("Install|rbSrcUserDef", UserDef));
    rbIniUserDef->setText(L("Install|rbIniUserDef", UserDef));

    const QString Select = QStringLiteral("Ordner auswählen...");
    btnDBSelect->setToolTip(L("Install|btnDBSelect", Select));
    btnSrcSelect->setToolTip(L("Install|btnSrcSelect", Select));
    btnIniSelect->setToolTip(L("Install|btnIniSelect", Select));

    btnOk->setText(L("General|btnOk", QStringLiteral("Ok")));
    btnCancel->setText(L("General|btnCancel", QStringLiteral("Abbrechen")));
    btnHelp->setText(L("General|btnHelp", QStringLiteral("Hilfe")));
}

// Loading must come first, since ApplyLanguage() only reads what is loaded. With the program
// folder "/opt/hm/" and the entry "English" the file is "/opt/hm/Language/English.lng".
void TfrmInstall::cbLanguageChange()
{
    // The entries are the names of the language files found in the folder;
    // the built-in language has no file, so loading it leaves the German
    // defaults.
    LoadLanguageFile(m_programDir + QStringLiteral("Language/") + cbLanguage->currentText() + QStringLiteral(".lng"));
    ApplyLanguage();
}

// Derives the state of all three rows from the buttons, without needing to know which one was
// clicked. Disabling a field keeps its text, so a path already typed is back when the user returns
// to the user-defined choice.
void TfrmInstall::rbClick()
{
    txtDBPath->setEnabled(rbDBUserDef->isChecked());
    btnDBSelect->setEnabled(rbDBUserDef->isChecked());
    txtSrcPath->setEnabled(rbSrcUserDef->isChecked());
    btnSrcSelect->setEnabled(rbSrcUserDef->isChecked());
    txtIniPath->setEnabled(rbIniUserDef->isChecked());
    btnIniSelect->setEnabled(rbIniUserDef->isChecked());
}

// An empty answer, or one that is not an existing folder, leaves the field as it was. A path typed
// by hand does not pass through here; it is checked on OK.
void TfrmInstall::SelectFolder(QLineEdit* Field, const QString& TitleKey, const QString& TitleDefault)
{
    const QString Folder = Prompts().BrowseForFolder(this, GetLangText(TitleKey, TitleDefault), QString());
    if (!Folder.isEmpty() && QFileInfo(Folder).isDir())
        Field->setText(Folder);
}

void TfrmInstall::btnHelpClick()
{
    ShowHelpPage(this, QStringLiteral("install.html"));
}

// Receives only keys that the focused control has not used itself. The buttons are clicked rather
// than their handlers called, so keyboard and mouse take the same way and a disabled button stays
// without effect.
void TfrmInstall::keyPressEvent(QKeyEvent* Event)
{
    switch (Event->key()) {
    case Qt::Key_F1:
        btnHelpClick();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter on the numeric pad carries KeypadModifier, so it has to be allowed besides no
        // modifier at all. Combinations such as Ctrl+Enter go on to QDialog.
        if (Event->modifiers() == Qt::NoModifier || Event->modifiers() == Qt::KeypadModifier) {
            btnOk->click();
            return;
        }
        break;
    case Qt::Key_Escape:
        btnCancel->click();
        return;
    default:
        break;
    }
    QDialog::keyPressEvent(Event);
}

// Both folders must end with "/", as the file names are simply appended: "/daten/büro/" is tested
// as "/daten/büro/Halvorn.db". The loop does not stop at the first bad path, so two bad paths
// bring two messages before the result is false.
bool TfrmInstall::CheckDatabasePaths(const QString& DatabaseDir, const QString& SnippetsDir)
{
    bool Ok = true;
    for (const QString& Path : {DatabaseDir + QStringLiteral("Halvorn.db"), SnippetsDir + QStringLiteral("Snippets.db")}) {
        if (IsAsciiPath(Path))
            continue;
        Ok = false;
        Prompts().MessageBox(
            this,
            GetLangText(QStringLiteral("Install|MsgInvalidDBPathText"),
                        QStringLiteral("Der Pfad für die Datenbank darf keine 8-Bit-Zeichen (Umlaute und Sonderzeichen) "
                                       "enthalten.%w%Bitte wählen Sie ein anderes Verzeichnis für die Datenbank aus.%w%%w%"
                                       "Ungültiger Pfad:%w%%s1%"),
                        {Path}),
            L("Install|MsgInvalidDBPathTitel", QStringLiteral("Ungültige Zeichen im Datenbank-Pfad")),
            TMsgIcon::Error, TMsgButtons::Ok);
    }
    return Ok;
}

// Stops at the first folder that fails. Folders created up to then stay on disk, even if the user
// picks others or cancels afterwards.
bool TfrmInstall::CheckFolders(const QStringList& Folders)
{
    // Each folder must exist (it is created here) and take new files, or the
    // first start would fail without saying why.
    QStringList Seen;
    for (const QString& Folder : Folders) {
        // Several groups often lead to the same folder, for instance when all three use the
        // program folder; it is then tested only once.
        if (Seen.contains(Folder))
            continue;
        Seen << Folder;
        // The order counts: the folder has to exist before a test for writing can succeed.
        if (ForceDirs(Folder) && IsFolderWritable(Folder))
            continue;
        // Compares the text of the resolved path, so a user-defined path that equals the shared
        // folder gets the same help.
        if (Folder == CommonDataDir()) {
            ShowCommonFolderHelp(Folder);
            return false;
        }
        Prompts().MessageBox(
            this,
            GetLangText(QStringLiteral("Install|MsgFolderNotWritableText"),
                        QStringLiteral("Der Ordner kann nicht angelegt oder beschrieben werden:%w%%s1%%w%%w%"
                                       "Bitte wählen Sie einen anderen Ordner aus."),
                        {Folder}),
            L("Install|MsgFolderNotWritableTitle", QStringLiteral("Ordner nicht verwendbar")),
            TMsgIcon::Error, TMsgButtons::Ok);
        return false;
    }
    return true;
}

// The folder is passed twice: "%s1%" is the plain path for reading, "%s2%" the quoted form for the
// commands. A folder "/srv/My Data/" thus appears in them as '/srv/My Data'. Mode 2775 gives the
// group write access and sets the setgid bit, so that new files take over the folder's group.
void TfrmInstall::ShowCommonFolderHelp(const QString& Folder)
{
    // A normal user cannot prepare the shared folder: say what an
    // administrator has to do, with command lines to copy.
    Prompts().MessageBox(
        this,
        GetLangText(QStringLiteral("Install|MsgCommonDirText"),
                    QStringLiteral("Der gemeinsame Ordner für alle Benutzer fehlt oder ist für Sie nicht "
                                   "beschreibbar:%w%%s1%%w%%w%Ein Administrator muss ihn anlegen und für die Gruppe "
                                   "der Benutzer beschreibbar machen, zum Beispiel so:%w%%w%"
                                   "sudo mkdir -p %s2%%w%    sudo chgrp users %s2%%w%    sudo chmod 2775 %s2%%w%%w%"
                                   "Einen anderen gemeinsamen Ordner legt die Umgebungsvariable %s3% fest. "
                                   "Bitte wählen Sie bis dahin einen anderen Ordner aus."),
                    {Folder, ShellQuotedPath(Folder), QLatin1String(kCommonDirVariable)}),
        L("Install|MsgCommonDirTitle", QStringLiteral("Gemeinsamer Ordner nicht verwendbar")), TMsgIcon::Error,
        TMsgButtons::Ok);
}

bool TfrmInstall::WriteConfig(TXmlDoc& Doc)
{
    const QString FileName = StartupConfigFile(m_programDir);
    // The result is not tested here; a folder that could not be created shows up as a failed save,
    // which has its own message.
    ForceDirs(QFileInfo(FileName).absolutePath());
    if (Doc.SaveToFile(FileName, 2, true))
        return true;
    Prompts().MessageBox(this,
                         GetLangText(QStringLiteral("Install|MsgConfigWriteErrorText"),
                                     QStringLiteral("Die Datei konnte nicht geschrieben werden:%w%%s1%"), {FileName}),
                         L("General|MsgWriteErrorTitle", QStringLiteral("Fehler beim Schreiben der Daten")),
                         TMsgIcon::Error, TMsgButtons::Ok);
    return false;
}

void TfrmInstall::btnOkClick()
{
    TXmlDoc Doc(QStringLiteral("?xml"));
    // This one document is resolved, checked and saved, so the folders tested are those the saved
    // configuration names.
    BuildStartupConfig(Choices(), Doc);
    // The folders exactly as the first start will resolve them.
    const TStartupFolders Folders = ResolveStartupFolders(Doc, m_programDir);
    // Comes before CheckFolders(), which creates folders, so a path refused for its characters
    // leaves nothing behind on disk.
    if (!CheckDatabasePaths(Folders.DatabaseDir, Folders.SnippetsDir))
        return;
    // The settings folder joins in only here; the rule about characters applies to the two
    // database paths.
    if (!CheckFolders({Folders.DatabaseDir, Folders.SnippetsDir, Folders.SettingsDir}))
        return;
    if (!WriteConfig(Doc))
        return;
    // Reached only after a successful save, so an accepted dialog means that the configuration was
    // written.
    accept();
}
