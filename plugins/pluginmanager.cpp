// Discovery, allow-list, loading and unloading of plug-ins.
#include "plugins/pluginmanager.h"

#include "core/fileutils.h"
#include "core/language.h"
#include "platform/prompts.h"
#include "platform/waitcursor.h"
#include "plugins/hostapp.h"

#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

// Turns the ".plg" files below one folder into running plug-ins and shuts them down again.
// LoadPlugins matches the files found against the allow-list lines, passes each found file to
// LoadPlugin, then sorts the records by plug-in name. LoadPlugin opens the library, hands it an
// interface object, asks for its texts and flags and stores its entry points, which callers later
// run through GuardedPluginCall. Handle, interface object and record travel together in m_Records.
// UnloadPlugins ends each loaded plug-in in the order Finalize, interface object, library.
bool PluginTextToBool(const QString& Text, bool Default)
{
    bool IsNumber = false;
    // Numbers go first, so "0" is false and "-1" is true. A number too large for 64 bits fails the
    // conversion and ends at Default, as an empty text does.
    const qlonglong N = Text.toLongLong(&IsNumber);
    if (IsNumber)
        return N != 0;
    if (Text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (Text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return Default;
}

namespace {

// SubDir is empty or ends with "/", and Dir ends with "/", so both can be joined without a
// separator. Files are collected depth first.
void FindIn(const QString& Dir, const QString& SubDir, QStringList& Found)
{
    QDir D(Dir + SubDir);
    const QFileInfoList Entries =
        D.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& E : Entries) {
        if (E.isDir()) {
            // A linked folder could lead outside the plug-ins folder or
            // round in a circle.
            if (!E.isSymLink())
                FindIn(Dir, SubDir + E.fileName() + u'/', Found);
        } else if (E.fileName().endsWith(QLatin1String(".plg"), Qt::CaseInsensitive)) {
            // SubDir "a/" with file "x.plg" becomes "a\x.plg", the form that allow-list lines are
            // brought to before comparing.
            QString Rel = SubDir + E.fileName();
            Found << Rel.replace(u'/', u'\\');
        }
    }
}

QString NormalisedLine(QString S)
{
    return S.replace(u'/', u'\\');
}

} // namespace

QStringList FindPluginFiles(const QString& Dir)
{
    QStringList Found;
    if (QFileInfo(Dir).isDir())
        FindIn(Dir.endsWith(u'/') ? Dir : Dir + u'/', QString(), Found);
    return Found;
}

QStringList AllowedPluginFiles(const QStringList& Found, const QStringList& Allowed)
{
    QStringList Result;
    for (const QString& RawLine : Allowed) {
        const QString Line = NormalisedLine(RawLine);
        if (Line.isEmpty())
            continue;
        QStringList Matches;
        QString Exact;
        for (const QString& F : Found) {
            if (F.compare(Line, Qt::CaseInsensitive) == 0) {
                Matches << F;
                if (F == Line)
                    Exact = F;
            }
        }
        // With "A.plg" and "a.plg" found, the line "a.plg" picks the second, while "A.PLG" matches
        // both, neither exactly, and picks nothing. With only "a.plg" found, "A.PLG" picks it.
        const QString Chosen = !Exact.isEmpty() ? Exact : (Matches.size() == 1 ? Matches.first() : QString());
        // Two lines may name the same file; it enters once. The result follows the order of the
        // lines and uses the spelling found on disk, which LoadPlugin compares exactly.
        if (!Chosen.isEmpty() && !Result.contains(Chosen))
            Result << Chosen;
    }
    return Result;
}

QStringList ReadAllowedPlugins(const QString& FileName)
{
    if (!QFileInfo(FileName).isFile())
        return {};
    QString Text = ReadFileText(FileName);
    // CR LF must be replaced before the single CR, or each such line end would turn into two.
    Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QStringList Lines = Text.split(u'\n');
    // A text ending in a line break splits into one empty piece too many: "a\nb\n" gives "a", "b"
    // and "". An empty file likewise gives one empty piece and so ends as an empty list.
    if (!Lines.isEmpty() && Lines.last().isEmpty())
        Lines.removeLast();
    return Lines;
}

bool WritableByOthers(const QString& Path)
{
    struct stat St {};
    if (::stat(QFile::encodeName(Path).constData(), &St) != 0)
        return false;
    // The owner can always change the mode, so an owner other than the user or root counts
    // whatever the permission bits say.
    if (St.st_uid != ::getuid() && St.st_uid != 0)
        return true;
    return (St.st_mode & S_IWOTH) != 0;
}

bool GuardedPluginCall(const std::function<void()>& Fn)
{
    // Constructed outside the try block, so the cursor object lives until the function returns, on
    // the failing path too.
    TWaitCursor Wait;
    try {
        Fn();
        return true;
    } catch (...) {
        return false;
    }
}

TPluginManager::TPluginManager(const QString& Dir)
    : m_Dir(Dir.endsWith(u'/') ? Dir : Dir + u'/')
{
    Report = [](const QString& Text) {
        Prompts().MessageBox(nullptr, Text, Lang("Plugins|MsgPluginErrorTitle", "Plugin-Fehler"), TMsgIcon::Error,
                             TMsgButtons::Ok);
    };
}

// Records hold plain handles and pointers that release nothing themselves, so unloading has to
// happen here.
TPluginManager::~TPluginManager()
{
    UnloadPlugins();
}

void TPluginManager::LoadPlugins(const QStringList& Allowed)
{
    if (!QFileInfo(m_Dir).isDir())
        return;
    // The closing "/" makes the later prefix test stop at the folder's name: without it,
    // "/p/Plugins2/x.plg" would pass as lying below "/p/Plugins".
    m_CanonicalDir = QFileInfo(m_Dir).canonicalFilePath() + u'/';
    const QStringList Found = FindPluginFiles(m_Dir);
    QStringList AllowedFiles = AllowedPluginFiles(Found, Allowed);
    m_Refused.clear();
    // A folder or list that someone else may change could let them choose
    // what this program runs.
    const QString ListFile = m_Dir + QStringLiteral("AllowedPlugins.ini");
    if (!AllowedFiles.isEmpty() && (WritableByOthers(m_Dir) || WritableByOthers(ListFile))) {
        // All allowed files move to the refused list. The loop below still runs and gives each
        // found file a record, but loads none.
        m_Refused = AllowedFiles;
        AllowedFiles.clear();
    }
    // An exception from one file must not keep the remaining ones from loading.
    for (const QString& F : Found) {
        try {
            LoadPlugin(F, AllowedFiles);
        } catch (...) {
        }
    }
    SortPlugins(QString());
    // Reported after the loop, so files refused here and those LoadPlugin refused singly share one
    // message.
    if (!m_Refused.isEmpty() && Report)
        Report(GetLangText(QStringLiteral("Plugins|MsgUnsafePlugin"),
                           QStringLiteral("Folgende Plugins wurden nicht geladen, weil andere Benutzer sie "
                                          "oder die Plugin-Liste ändern können:%s1%"),
                           {QStringLiteral("\n") + m_Refused.join(u'\n')}));
}

bool TPluginManager::LoadPlugin(const QString& FileName, const QStringList& AllowedFiles)
{
    TEntry E;
    E.Record.FileName = FileName;
    TPluginRecord& R = E.Record;
    bool Ok = false;
    // Appends the entry on every way out, early returns included. It copies E as it stands at that
    // moment, so the cleanup at the end must be finished before the function returns. E is
    // declared first and therefore outlives this object.
    struct TAppend {
        std::vector<TEntry>& List;
        TEntry& Entry;
        ~TAppend() { List.push_back(Entry); }
    } Append{m_Records, E};

    if (!AllowedFiles.contains(FileName))
        return false;
    QString Path = m_Dir + FileName;
    Path.replace(u'\\', u'/');
    const QString Canonical = QFileInfo(Path).canonicalFilePath();
    // Needed when this method is called without LoadPlugins before it.
    if (m_CanonicalDir.isEmpty())
        m_CanonicalDir = QFileInfo(m_Dir).canonicalFilePath() + u'/';
    // The canonical path has its links resolved, so a linked file whose target lies outside the
    // folder fails the prefix test. A path that does not exist gives an empty text.
    if (Canonical.isEmpty() || !Canonical.startsWith(m_CanonicalDir) || !QFileInfo(Canonical).isFile())
        return false;
    if (WritableByOthers(Canonical)) {
        m_Refused << FileName;
        return false;
    }
    // Opening a library already runs its initialisers, so every check has to come before this.
    // RTLD_NOW makes unresolved symbols fail here instead of during a later call; RTLD_LOCAL keeps
    // the plug-in's symbols out of the lookup for libraries loaded afterwards.
    R.Handle = ::dlopen(QFile::encodeName(Canonical).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!R.Handle)
        return false;

    // Takes the function type from the field itself. A missing symbol leaves the field null, which
    // callers test before calling an optional entry.
    auto Sym = [&](auto& Field, const char* Name) {
        Field = reinterpret_cast<std::remove_reference_t<decltype(Field)>>(::dlsym(R.Handle, Name));
    };
    try {
        Sym(R.Initialize, "HVMP_Initialize");
        Sym(R.Finalize, "HVMP_Finalize");
        bool Failed = !R.Initialize;
        if (!Failed) {
            // The interface object is made only once HVMP_Initialize was found, and must exist
            // before that call because the plug-in receives it there.
            E.App = MakeApp ? MakeApp() : NewApp();
            Failed = R.Initialize(E.App->AsIApp()) != 0;
        }
        if (!Failed) {
            Sym(R.GetInfo, "HVMP_GetInfo");
            Failed = !R.GetInfo;
        }
        if (!Failed) {
            char* Value = nullptr;
            auto Ask = [&](int Code, QString& Answer) {
                std::free(Value);
                Value = nullptr;
                const int32_t Result = R.GetInfo(Code, &Value);
                const QString Text = TakeString(&Value);
                // The text is taken from the variable even after a zero result, but Answer then
                // keeps its earlier value. That is how unanswered flags stay at their default.
                if (Result != 0)
                    Answer = Text;
                return Result != 0;
            };
            try {
                // The code is also the index into Info, so Info[0] stays empty.
                for (int Code : {1, 2, 3, 4, 5, 7, 8, 6, 9, 10})
                    Ask(Code, R.Infos.Info[static_cast<size_t>(Code)]);
                bool* Flags[] = {&R.Infos.ManualCustNo, &R.Infos.ManualLicNo, &R.Infos.Flag107};
                for (int i = 0; i < 3; ++i) {
                    QString Text;
                    // Code 105 + i belongs to Flags[i]. An answer that is no Boolean, such as
                    // "maybe", gives true.
                    if (Ask(105 + i, Text))
                        *Flags[i] = PluginTextToBool(Text, true);
                }
            } catch (...) {
                // Frees an answer left behind by a throwing call; the outer handler then treats
                // the plug-in as failed.
                std::free(Value);
                throw;
            }
            std::free(Value);
            Sym(R.Configure, "HVMP_Configure");
            Sym(R.MenuItem, "HVMP_MenuItem");
            if (R.MenuItem) {
                Sym(R.GetMenuItemHandlers, "HVMP_GetMenuItemHandlers");
                if (R.GetMenuItemHandlers) {
                    const int32_t Mask = R.GetMenuItemHandlers();
                    // Each bit becomes its own flag: a mask of 0x09 sets CtxProject and CtxSnippet
                    // only.
                    R.Infos.CtxProject = Mask & HVM_CTX_PROJECT;
                    R.Infos.CtxProjectFolder = Mask & HVM_CTX_PROJECT_FOLDER;
                    R.Infos.CtxPersons = Mask & HVM_CTX_PERSONS;
                    R.Infos.CtxCustomers = Mask & HVM_CTX_CUSTOMERS;
                    R.Infos.CtxSnippet = Mask & HVM_CTX_SNIPPET;
                    R.Infos.CtxSnippetFolder = Mask & HVM_CTX_SNIPPET_FOLDER;
                }
            }
            // The remaining entry points, in record order.
            const std::pair<HVMP_Value_t TPluginRecord::*, const char*> ValueEntries[] = {
                {&TPluginRecord::MenuItemCustNo, "HVMP_MenuItemCustNo"},
                {&TPluginRecord::MenuItemCustRegData, "HVMP_MenuItemCustRegData"},
                {&TPluginRecord::MenuItemLicNo, "HVMP_MenuItemLicNo"},
                {&TPluginRecord::MenuItemLicKey, "HVMP_MenuItemLicKey"},
                {&TPluginRecord::MenuItemLicRegData, "HVMP_MenuItemLicRegData"},
                {&TPluginRecord::MenuItemProdVer, "HVMP_MenuItemProdVer"},
            };
            for (const auto& [Field, Name] : ValueEntries)
                Sym(R.*Field, Name);
            const std::pair<HVMP_Void_t TPluginRecord::*, const char*> VoidEntries[] = {
                {&TPluginRecord::AppStarted, "HVMP_AppStarted"},
                {&TPluginRecord::AddToVerList, "HVMP_AddToVerList"},
                {&TPluginRecord::AddedToVerList, "HVMP_AddedToVerList"},
            };
            for (const auto& [Field, Name] : VoidEntries)
                Sym(R.*Field, Name);
            Sym(R.ChangelogCreated, "HVMP_ChangelogCreated");
            Sym(R.ProjectLoading, "HVMP_ProjectLoading");
            Sym(R.ProjectLoaded, "HVMP_ProjectLoaded");
            Sym(R.SourcecodeLoaded, "HVMP_SourcecodeLoaded");
            // Reached only after all lookups. Missing optional entries do not prevent it.
            Ok = true;
        }
    } catch (...) {
        Ok = false;
    }
    if (!Ok) {
        void* Handle = R.Handle;
        const TInfos Infos = R.Infos;
        // Clears the handle, so Loaded() is false, and all entry points, which would dangle once
        // the library is closed. The handle is saved first for closing, and the texts answered so
        // far stay in the record.
        R = TPluginRecord();
        R.FileName = FileName;
        R.Infos = Infos;
        // The plug-in refused or failed: it is not finalized, and its
        // interface object is released before the library goes.
        ReleaseApp(E.App);
        E.App = nullptr;
        ::dlclose(Handle);
    }
    return Ok;
}

TPluginRecord TPluginManager::GetPlugin(int Index) const
{
    if (Index < 0 || Index >= PluginCount())
        return TPluginRecord();
    return m_Records[static_cast<size_t>(Index)].Record;
}

void TPluginManager::SortPlugins(const QString& Keys)
{
    // Only the first four non-empty keys count, in any case. Without "NAME" among them the order
    // stays as it is.
    QStringList K = Keys.toUpper().split(u'|', Qt::SkipEmptyParts).mid(0, 4);
    if (K.isEmpty())
        K << QStringLiteral("NAME");
    if (!K.contains(QStringLiteral("NAME")) || m_Records.size() < 2)
        return;
    std::stable_sort(m_Records.begin(), m_Records.end(), [](const TEntry& A, const TEntry& B) {
        // Compares lower-case UTF-8 bytes, independent of the locale: "alpha" precedes "Zeta", and
        // "ä" follows "z". Records without a name come first, in their previous order.
        return A.Record.Infos.Info[1].toLower().toUtf8() < B.Record.Infos.Info[1].toLower().toUtf8();
    });
}

void TPluginManager::ReportFailure(int Index)
{
    if (Index < 0 || Index >= PluginCount())
        return;
    TEntry& E = m_Records[static_cast<size_t>(Index)];
    if (E.Reported)
        return;
    // Set before the message is shown, so a further failure while it is open is not reported
    // again.
    E.Reported = true;
    if (Report)
        Report(GetLangText(QStringLiteral("Plugins|MsgPluginFailed"),
                           QStringLiteral("Das Plugin %s1% hat einen Fehler gemeldet."),
                           {E.Record.FileName}));
}

void TPluginManager::UnloadPlugins()
{
    std::vector<TEntry> Records;
    // The list is empty before the first Finalize runs, so events raised meanwhile find no
    // plug-in, and a second call has nothing to do.
    Records.swap(m_Records);
    for (TEntry& E : Records) {
        if (!E.Record.Loaded())
            continue;
        if (E.Record.Finalize) {
            try {
                E.Record.Finalize();
            } catch (...) {
            }
        }
        // The host's reference goes after Finalize, the library last.
        try {
            ReleaseApp(E.App);
        } catch (...) {
        }
        E.App = nullptr;
        ::dlclose(E.Record.Handle);
    }
}
