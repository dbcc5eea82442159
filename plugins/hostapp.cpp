// The host interface: one static table of C functions shared by every TApp.
#include "plugins/hostapp.h"

#include "core/schema.h"
#include "core/settings.h"
#include "core/sqlitedb.h"
#include "core/sqlsort.h"
#include "core/strutils.h"
#include "core/widgetutils.h"
#include "mainwindow/changelogmodule.h"
#include "mainwindow/changelogpage.h"
#include "mainwindow/formMain.h"
#include "mainwindow/navtree.h"
#include "mainwindow/pagesmodule.h"
#include "mainwindow/productpage.h"
#include "mainwindow/projects.h"
#include "snippets/highlighters.h"
#include "snippets/snippetsmodule.h"
#include "snippets/snippetstore.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QThread>
#include <QTreeWidget>

#include <cstdlib>
#include <cstring>
#include <set>

// The static is built on the first call and returned by reference, so whoever installs hooks
// changes the same object that slots 49 to 58 read.
TCustomerHooks& CustomerHooks()
{
    static TCustomerHooks Hooks;
    return Hooks;
}

// Shared by reference like the hooks: the table functions look up the window and the modules here
// on each call, so they see changes at once.
THostContext& HostContext()
{
    static THostContext Context;
    return Context;
}

// Returns a malloc block that must be released with free, or null when memory runs out. The extra
// byte takes the terminating zero that QByteArray keeps behind its data: "Grün" is 5 bytes in
// UTF-8, so 6 are allocated and copied.
char* MallocUtf8(const QString& Text)
{
    const QByteArray Utf8 = Text.toUtf8();
    char* P = static_cast<char*>(std::malloc(static_cast<size_t>(Utf8.size()) + 1));
    if (P)
        std::memcpy(P, Utf8.constData(), static_cast<size_t>(Utf8.size()) + 1);
    return P;
}

// Replaces the string a caller holds. The old pointer is freed first, so *Var must be null or come
// from malloc; an uninitialised variable would crash here. Empty text is stored as null, not as an
// empty string.
void StoreString(char** Var, const QString& Text)
{
    if (!Var)
        return;
    std::free(*Var);
    *Var = Text.isEmpty() ? nullptr : MallocUtf8(Text);
}

// The counterpart of StoreString: converts the text, frees the block and nulls the variable, so
// the same block cannot be freed twice. A null variable or null content gives an empty string.
QString TakeString(char** Var)
{
    if (!Var || !*Var)
        return QString();
    const QString Text = QString::fromUtf8(*Var);
    std::free(*Var);
    *Var = nullptr;
    return Text;
}

namespace {

// Holds the address of each existing TApp; the constructor adds it and the destructor removes it.
// Usable can therefore test a pointer without reading the memory behind it.
std::set<TApp*>& LivingApps()
{
    static std::set<TApp*> Apps;
    return Apps;
}

TApp* Self(IApp* I)
{
    // Interface is the first member, so the pointers are the same.
    return reinterpret_cast<TApp*>(I);
}

// The interface works only on the GUI thread while the window and the
// databases exist.
bool Usable(IApp* I)
{
    // The order matters: the thread test comes before the set lookup because the set has no lock,
    // and qApp must exist before its thread is asked for. The lookup compares addresses only, so a
    // pointer to a deleted object is rejected without being read.
    return I && qApp && QThread::currentThread() == qApp->thread() && MainDatabase && LivingApps().count(Self(I)) > 0;
}

bool DbOpen(bool Snippets)
{
    return Snippets ? SnippetsDatabase != nullptr : MainDatabase != nullptr;
}

// A null pointer from a plug-in becomes an empty string, so the setters treat null like empty
// text.
QString Text(const char* P)
{
    return P ? QString::fromUtf8(P) : QString();
}

// Runs Fn for a numeric slot and turns both an unusable interface and an exception into Fallback,
// because exceptions must not leave through a C function table. R is deduced from Fallback alone,
// so 64-bit slots must pass int64_t(0): with a plain 0 the result would be cut to int, and
// 5000000000 would come back as 705032704.
template <class R, class F>
R Guard(IApp* I, R Fallback, F&& Fn)
{
    if (!Usable(I))
        return Fallback;
    try {
        return Fn();
    } catch (...) {
        return Fallback;
    }
}

// The string version of Guard. Result is written even when the interface is unusable or Fn throws;
// the caller's old string is then freed and replaced by null, so no stale text remains. Only a
// null Result skips the work entirely.
template <class F>
void GuardStr(IApp* I, char** Result, F&& Fn)
{
    if (!Result)
        return;
    QString Answer;
    if (Usable(I)) {
        try {
            Answer = Fn();
        } catch (...) {
            Answer.clear();
        }
    }
    StoreString(Result, Answer);
}

TfrmMain* Main()
{
    return HostContext().Main.data();
}

// Searches all descendants of the main window by object name and widget type. A widget with the
// right name but another type gives null, which lets callers try several types in turn.
template <class T>
T* Find(const char* Name)
{
    TfrmMain* M = Main();
    return M ? M->findChild<T*>(QString::fromLatin1(Name)) : nullptr;
}

// Ends each entry with CR LF, the last one too: "a" and "b" become "a\r\nb\r\n". An empty list
// gives empty text, which reaches the plug-in as null.
QString Lines(const QStringList& List)
{
    QString S;
    for (const QString& L : List)
        S += L + QStringLiteral("\r\n");
    return S;
}

// The module pointer is handed out only while the main window exists, so the snippet slots need no
// window test of their own.
TSnippetsModule* Snips()
{
    return Main() ? HostContext().Snippets : nullptr;
}

// Only ids above 0 count as a loaded snippet. The readers and setters below depend on this test,
// while slot 17 makes its own and also lets id 0 through.
bool SnippetLoaded()
{
    TSnippetsModule* S = Snips();
    return S && S->CurrentSnippetId() > 0;
}

std::optional<TSnippetRow> SnippetValues()
{
    if (!SnippetLoaded())
        return std::nullopt;
    return Snips()->CurrentSnippetValues();
}

// Reads the named editor on the page rather than the stored row, so the answer has the text as it
// stands on screen, without formatting and with CR LF line ends.
QString RichPlain(const char* Name)
{
    if (!SnippetLoaded())
        return QString();
    if (auto* E = Find<QTextEdit>(Name))
        return WidgetTextToCrLf(E->toPlainText());
    return QString();
}

// Column is the snippet column name given by slots 30 to 35. Returns false without a loaded
// snippet; otherwise the module decides whether the value was taken.
bool SetSnippet(const char* Column, const char* Value)
{
    if (!SnippetLoaded())
        return false;
    return Snips()->SetCurrentSnippetValue(QString::fromLatin1(Column), Text(Value));
}

QFont SnippetFont()
{
    return FontSettingsToQFont(Settings.SrcFont);
}

// Highlights Code with the syntax and font of the loaded snippet. The caller chooses the text, so
// slot 22 can pass the source code and slot 26 the sample.
QString SnippetHtml(const QString& Code)
{
    if (!SnippetLoaded())
        return QString();
    return SnippetCodeHtml(Code, SnippetValues()->Syntax, SnippetFont());
}

// Returns the selected tree node only if it lies in the snippets branch; a selection elsewhere
// counts as none, which keeps slots 18 and 63 from reporting other nodes.
QTreeWidgetItem* SelectedSnippetNode()
{
    TfrmMain* M = Main();
    if (!M || !M->tvNav)
        return nullptr;
    QTreeWidgetItem* Node = M->tvNav->currentItem();
    return Node && NavBranch(Node) == TNavBranch::Snippets ? Node : nullptr;
}

// ---- the query cursors ----------------------------------------------------

std::unique_ptr<TSQLiteTable>& Cursor(IApp* I, bool Snippets)
{
    // Returns the owning pointer by reference so that Query can replace it. The cursors belong to
    // the TApp, one for each database, so a query on one object leaves the position of another
    // object's cursor alone.
    return Snippets ? Self(I)->SnipQuery : Self(I)->MainQuery;
}

// Runs a statement that yields no cursor and leaves an open one in place. Null SQL, a closed
// database and a failing statement all answer 0.
int32_t ExecSql(IApp* I, const char* Sql, bool Snippets)
{
    return Guard(I, 0, [&] {
        if (!Sql || !DbOpen(Snippets))
            return 0;
        try {
            (Snippets ? SnippetsDatabase : MainDatabase)->ExecSQL(Text(Sql));
            return 1;
        } catch (...) {
            return 0;
        }
    });
}

// Opens a new cursor for later Move and Field calls. A statement that runs but finds no rows still
// answers 1; RowCount tells the difference.
int32_t Query(IApp* I, const char* Sql, bool Snippets)
{
    return Guard(I, 0, [&] {
        auto& C = Cursor(I, Snippets);
        // The old cursor goes first, even if the new query then fails. Otherwise a plug-in that
        // ignores the 0 would go on reading rows of its previous query.
        C.reset();
        if (!Sql || !DbOpen(Snippets))
            return 0;
        try {
            C = (Snippets ? SnippetsDatabase : MainDatabase)->GetTable(Text(Sql));
            return 1;
        } catch (...) {
            C.reset();
            return 0;
        }
    });
}

// Applies Fn to the open cursor. The answer 1 means only that a cursor was there, not that the row
// changed: slot 39 at the end of the rows also answers 1, so a loop must not use it as its end
// test.
template <class F>
int32_t Move(IApp* I, bool Snippets, F&& Fn)
{
    return Guard(I, 0, [&] {
        auto& C = Cursor(I, Snippets);
        if (!C || !DbOpen(Snippets))
            return 0;
        Fn(*C);
        return 1;
    });
}

// 0 stands both for an empty result and for no open query.
int32_t RowCount(IApp* I, bool Snippets)
{
    return Guard(I, 0, [&] {
        auto& C = Cursor(I, Snippets);
        return C && DbOpen(Snippets) ? C->RowCount() : 0;
    });
}

// Steps forward one row at a time and stops at the end, so too large a Count is harmless. Zero or
// a negative Count does not move. The result is 0 in every case and says nothing about success.
int32_t MoveBy(IApp* I, int32_t Count, bool Snippets)
{
    Move(I, Snippets, [&](TSQLiteTable& T) {
        for (int32_t i = 0; i < Count && !T.Eof(); ++i)
            T.Next();
    });
    return 0;
}

// Past the last row or without a cursor the answer is null. If looking up the column throws,
// GuardStr gives null as well.
void FieldByName(IApp* I, char** Result, const char* Name, bool Snippets)
{
    GuardStr(I, Result, [&] {
        auto& C = Cursor(I, Snippets);
        if (!C || !DbOpen(Snippets) || C->Eof())
            return QString();
        return C->FieldByName(Text(Name));
    });
}

// Index counts from 0, so a result with 3 columns accepts 0 to 2. The range is tested here before
// the table is asked.
void Field(IApp* I, char** Result, int32_t Index, bool Snippets)
{
    GuardStr(I, Result, [&] {
        auto& C = Cursor(I, Snippets);
        if (!C || !DbOpen(Snippets) || C->Eof() || Index < 0 || Index >= C->ColumnCount())
            return QString();
        return C->FieldAsString(Index);
    });
}

// Follows the same limits as Field, but failure answers 0, which cannot be told from a stored 0.
int64_t FieldAsInt64(IApp* I, int32_t Index, bool Snippets)
{
    return Guard(I, int64_t(0), [&]() -> int64_t {
        auto& C = Cursor(I, Snippets);
        if (!C || !DbOpen(Snippets) || C->Eof() || Index < 0 || Index >= C->ColumnCount())
            return 0;
        return C->FieldAsInteger(Index);
    });
}

// Asks the connection, not the cursor, so no query needs to be open. SQLite keeps one such value
// per connection; another insert through the same database object replaces it, so a plug-in should
// read it right after its own insert.
int64_t LastInsertRowId(IApp* I, bool Snippets)
{
    return Guard(I, int64_t(0), [&]() -> int64_t {
        if (!DbOpen(Snippets))
            return 0;
        return (Snippets ? SnippetsDatabase : MainDatabase)->GetLastInsertRowID();
    });
}

// ---- project-page fields ----------------------------------------------------

const char* const ProjectFieldNames[] = {"txtProdName", "txtProdEdition", "cbProdType", "txtProdDescr",
                                         "txtProdLang", "txtProdVersion", "txtPrjFile", "txtPrjPath",
                                         "cbProgLang", "txtPrjPrgFile"};

// Finds the pages module among the window's modules by its type. Null while there is no window or
// no such module.
TProductPages* ProductPages()
{
    TfrmMain* M = Main();
    if (!M)
        return nullptr;
    for (const auto& Module : M->Modules())
        if (auto* P = dynamic_cast<TPagesModule*>(Module.get()))
            return P->Product();
    return nullptr;
}

// Reads straight from the controls, so text not yet saved is included. Index 0 to 9 selects a
// widget name from the table above, and 10 is the user-defined text, which comes from the product
// pages instead.
QString GetProjectField(int Index)
{
    if (Index == 10) {
        TProductPages* P = ProductPages();
        return P ? P->UserDefText() : QString();
    }
    if (Index < 0 || Index > 9)
        return QString();
    // The table holds names only, so the widget type is found by trying: line edit, then combo
    // box, then multi-line text. Only the last needs its line breaks turned into CR LF.
    const char* Name = ProjectFieldNames[Index];
    if (auto* E = Find<QLineEdit>(Name))
        return E->text();
    if (auto* C = Find<QComboBox>(Name))
        return C->currentText();
    if (auto* T = Find<QPlainTextEdit>(Name))
        return WidgetTextToCrLf(T->toPlainText());
    return QString();
}

// Writes to the same controls as GetProjectField reads. Index 4, txtProdLang, is readable but
// refused here, as is any index outside 0 to 10.
bool SetProjectField(int Index, const QString& Value)
{
    if (Index == 10) {
        TProductPages* P = ProductPages();
        if (!P)
            return false;
        P->ReplaceUserDefText(Value);
        return true;
    }
    if (Index < 0 || Index > 9 || Index == 4)
        return false;
    const char* Name = ProjectFieldNames[Index];
    if (auto* E = Find<QLineEdit>(Name)) {
        E->setText(Value);
        return true;
    }
    if (auto* C = Find<QComboBox>(Name)) {
        // The text goes into the edit line of an editable box, so it need not match one of the
        // list entries.
        C->setEditText(Value);
        return true;
    }
    if (auto* T = Find<QPlainTextEdit>(Name)) {
        T->setPlainText(CrLfToWidgetText(Value));
        return true;
    }
    return false;
}

// Plug-ins ask by number, so the numbers must stay as they are. An unknown index gives empty text.
QString GetPath(int Index)
{
    switch (Index) {
    case 0: return Settings.ProgramDir;
    case 1: return Settings.UserSettingsFile;
    case 2: return Settings.SettingsDir;
    case 3: return Settings.DatabaseDir;
    case 4: return Settings.MainDbFile;
    case 5: return Settings.SnippetsDir;
    case 6: return Settings.PluginsDir;
    case 7: return Settings.SnippetsDbFile;
    default: return QString();
    }
}

// Turns a stored sort order into SQL. The table's schema columns and a default order go along, so
// the conversion can check names and has something to fall back on.
QString OrderBy(const QString& SortOrder, const QString& Table, const QString& Default)
{
    return SortOrderToSql(SortOrder, SchemaColumns(Table), Default);
}

// The added bars let the replacement match whole entries only, also at both ends. "priority|title"
// becomes "|priority|title|" and then "|priority|title|description|changelog|", while an entry
// such as "subtitle" stays untouched.
QString ToDoOrderBy()
{
    QString S = QStringLiteral("|") + Settings.ToDo.SortOrder + QStringLiteral("|");
    S.replace(QStringLiteral("|title|"), QStringLiteral("|title|description|changelog|"));
    return OrderBy(S, QStringLiteral("todo"), TToDo().SortOrder);
}

// ---- customer and licence hooks ---------------------------------------------

template <class H, class... A>
bool CallHook(const H& Hook, A&&... Args)
{
    // An empty hook counts as false, so without an installed module the slots give the same
    // answers as when a hook refuses.
    return Hook && Hook(std::forward<A>(Args)...);
}

// ---- the table ------------------------------------------------------------

const HVM_GUID IidUnknown = HVM_IID_IUNKNOWN;
const HVM_GUID IidApp = HVM_IID_IAPP;

bool SameGuid(const HVM_GUID& A, const HVM_GUID& B)
{
    return A.Data1 == B.Data1 && A.Data2 == B.Data2 && A.Data3 == B.Data3 &&
           std::memcmp(A.Data4, B.Data4, sizeof A.Data4) == 0;
}

// Both accepted ids lead to the same pointer, as the object has a single interface. *Object is
// nulled before the ids are checked, so a caller never keeps an old pointer after a failure.
int32_t QueryInterface(IApp* I, const HVM_GUID* Iid, void** Object)
{
    if (!Object)
        return HVM_E_NOINTERFACE;
    *Object = nullptr;
    if (!I || !Iid || !(SameGuid(*Iid, IidUnknown) || SameGuid(*Iid, IidApp)))
        return HVM_E_NOINTERFACE;
    // The returned pointer carries its own reference, which the caller must give back with
    // Release.
    ++Self(I)->RefCount;
    *Object = I;
    return HVM_S_OK;
}

// Works without Guard, so counting still functions when the databases are already closed.
uint32_t AddRef(IApp* I)
{
    return I ? ++Self(I)->RefCount : 0;
}

// Also runs without Guard, so a plug-in can give back references during shutdown. While the host
// holds the object, a count of 3 falls to 2, but at 1 it stays and 1 is returned. Once ReleaseApp
// has cleared HostHolds, the last Release deletes the object.
uint32_t Release(IApp* I)
{
    if (!I)
        return 0;
    TApp* A = Self(I);
    // The host's own reference is dropped only by ReleaseApp: a plug-in
    // that releases more than it took cannot free the object under the
    // host.
    if (A->HostHolds && A->RefCount <= 1)
        return 1;
    const uint32_t Left = --A->RefCount;
    if (Left == 0)
        delete A;
    return Left;
}

// The position in this table is the binary contract with plug-ins: inserting, removing or swapping
// an entry shifts the following slots and makes existing plug-ins call the wrong function. The
// lambdas capture nothing, which is what lets them become plain C function pointers. Slots 36 to
// 46 and 48 serve the main database, and 66 to 77 repeat them for the snippets database.
const IAppVtbl AppTable = {
    QueryInterface,
    AddRef,
    Release,
    /* 3 */ [](IApp* I, char** R) { GuardStr(I, R, [] { return Settings.Language; }); },
    /* 4 */ [](IApp* I) {
        // The close request is queued, so it runs from the event loop after this slot has returned
        // and not in the middle of the plug-in's call. With M as context, the request is dropped
        // if the window is destroyed first.
        Guard(I, 0, [] {
            if (TfrmMain* M = Main())
                QMetaObject::invokeMethod(M, [M] { M->Close(); }, Qt::QueuedConnection);
            return 0;
        });
    },
    /* 5 */ [](IApp* I) -> int32_t { return Guard(I, 0, [] { return CurrentProject.Id > -1 ? 1 : 0; }); },
    /* 6 */ [](IApp* I) -> int32_t {
        // Only the low 32 bits of the id fit the interface. An id of -1 becomes 4294967295 and
        // then -1 again, so "no project" survives the conversion.
        return Guard(I, -1, [] { return static_cast<int32_t>(static_cast<uint32_t>(CurrentProject.Id & 0xFFFFFFFF)); });
    },
    /* 7 */ [](IApp* I, char** R) { GuardStr(I, R, [] { return CurrentProject.Name; }); },
    /* 8 */ [](IApp* I, const char* Name) -> int32_t {
        return Guard(I, 0, [&] { return MainDatabase && ProjectNameExists(*MainDatabase, Text(Name)) ? 1 : 0; });
    },
    /* 9 */ [](IApp* I, char** R, const char* Base) {
        GuardStr(I, R, [&] { return MainDatabase ? UniqueProjectName(*MainDatabase, Text(Base)) : QString(); });
    },
    /* 10 */ [](IApp* I, char** R) { GuardStr(I, R, [] { return Lines(Settings.Version.StateList); }); },
    /* 11 */ [](IApp* I, char** R) {
        GuardStr(I, R, [] {
            QStringList L;
            // Entry 0 is left out, so the first line a plug-in receives belongs to state 1 and the
            // ninth to state 9.
            for (int i = 1; i <= 9; ++i)
                L << Settings.ToDo.StateStrings[static_cast<size_t>(i)];
            return Lines(L);
        });
    },
    /* 12 */ [](IApp* I, char** R) {
        GuardStr(I, R, [] {
            QStringList L;
            // Starts at 1 as well: line n is the text of priority n.
            for (int i = 1; i <= 5; ++i)
                L << Settings.ToDo.PriorityStrings[static_cast<size_t>(i)];
            return Lines(L);
        });
    },
    /* 13 */ [](IApp* I, char** R) { GuardStr(I, R, [] { return Lines(Settings.ToDo.ChangeTypeList); }); },
    /* 14 */ [](IApp* I, char** R) {
        GuardStr(I, R, [] {
            TChangelogModule* C = Main() ? HostContext().Changelog : nullptr;
            return C && C->Changelog() ? C->Changelog()->ChangelogText() : QString();
        });
    },
    /* 15 */ [](IApp* I, char** R) { GuardStr(I, R, [] { return Lines(Settings.PreDefInfoList); }); },
    /* 16 */ [](IApp* I) -> int32_t { return Guard(I, 0, [] { return SnippetLoaded() ? 1 : 0; }); },
    /* 17 */ [](IApp* I, char** R) {
        GuardStr(I, R, [] {
            TSnippetsModule* S = Snips();
            // Tests for ids below 0 instead of using SnippetLoaded, so an id of 0 still has its
            // values looked up.
            if (!S || S->CurrentSnippetId() < 0)
                return QString();
            const auto V = S->CurrentSnippetValues();
            return V ? V->Name : QString();
        });
    },
    /* 18 */ [](IApp* I, char** R, int32_t IncludeRoot) {
        GuardStr(I, R, [&] {
            QTreeWidgetItem* Node = SelectedSnippetNode();
            if (!Node)
                return QString();
            // Leading backslashes are removed, so "\A\B" reaches the plug-in as "A\B" with or
            // without the root.
            QString P = GetNodePath(Node, IncludeRoot != 0);
            while (P.startsWith(u'\\'))
                P.remove(0, 1);
            return P;
        });
    },
    /* 19 */ [](IApp* I, char** R) { GuardStr(I, R, [] { auto V = SnippetValues(); return V ? V->SourceCode : QString(); }); },
    /* 20 */ [](IApp* I, char** R) { GuardStr(I, R, [] { auto V = SnippetValues(); return V ? V->Syntax : QString(); }); },
    /* 21 */ [](IApp* I, char** R) {
        GuardStr(I, R, [] { return SnippetLoaded() ? SnippetCss(SnippetValues()->Syntax, SnippetFont()) : QString(); });
    },
    /* 22 */ [](IApp* I, char** R) { GuardStr(I, R, [] { auto V = SnippetValues(); return V ? SnippetHtml(V->SourceCode) : QString(); }); },
    /* 23 */ [](IApp* I, char** R) { GuardStr(I, R, [] { auto V = SnippetValues(); return V ? V->Author : QString(); }); },
    /* 24 */ [](IApp* I, char** R) { GuardStr(I, R, [] { return RichPlain("txtSrcMisc"); }); },
    /* 25 */ [](IApp* I, char** R) { GuardStr(I, R, [] { auto V = SnippetValues(); return V ? V->Sample : QString(); }); },
    /* 26 */ [](IApp* I, char** R) { GuardStr(I, R, [] { auto V = SnippetValues(); return V ? SnippetHtml(V->Sample) : QString(); }); },
    /* 27 */ [](IApp* I, char** R) { GuardStr(I, R, [] { return RichPlain("txtSrcNeeded"); }); },
    /* 28 */ [](IApp* I, char** R) { GuardStr(I, R, [] { return RichPlain("txtSrcDesc"); }); },
    /* 29 */ [](IApp*) -> double { return 0.0; },
    /* 30 */ [](IApp* I, const char* T) -> int32_t { return Guard(I, 0, [&] { return SetSnippet("sourcecode", T) ? 1 : 0; }); },
    /* 31 */ [](IApp* I, const char* T) -> int32_t { return Guard(I, 0, [&] { return SetSnippet("author", T) ? 1 : 0; }); },
    /* 32 */ [](IApp* I, const char* T) -> int32_t { return Guard(I, 0, [&] { return SetSnippet("misc", T) ? 1 : 0; }); },
    /* 33 */ [](IApp* I, const char* T) -> int32_t { return Guard(I, 0, [&] { return SetSnippet("sample", T) ? 1 : 0; }); },
    /* 34 */ [](IApp* I, const char* T) -> int32_t { return Guard(I, 0, [&] { return SetSnippet("required", T) ? 1 : 0; }); },
    /* 35 */ [](IApp* I, const char* T) -> int32_t { return Guard(I, 0, [&] { return SetSnippet("description", T) ? 1 : 0; }); },
    /* 36 */ [](IApp* I, const char* Sql) { return ExecSql(I, Sql, false); },
    /* 37 */ [](IApp* I, const char* Sql) { return Query(I, Sql, false); },
    /* 38 */ [](IApp* I) { return RowCount(I, false); },
    /* 39 */ [](IApp* I) { return Move(I, false, [](TSQLiteTable& T) { if (!T.Eof()) T.Next(); }); },
    /* 40 */ [](IApp* I) { return Move(I, false, [](TSQLiteTable& T) { T.Previous(); }); },
    /* 41 */ [](IApp* I) { return Move(I, false, [](TSQLiteTable& T) { T.MoveFirst(); }); },
    /* 42 */ [](IApp* I) { return Move(I, false, [](TSQLiteTable& T) { T.MoveLast(); }); },
    /* 43 */ [](IApp* I, int32_t Count) { return MoveBy(I, Count, false); },
    /* 44 */ [](IApp* I, char** R, const char* Name) { FieldByName(I, R, Name, false); },
    /* 45 */ [](IApp* I, char** R, int32_t Index) { Field(I, R, Index, false); },
    /* 46 */ [](IApp* I, int32_t Index) { return FieldAsInt64(I, Index, false); },
    /* 47 */ [](IApp* I, int32_t Which) -> intptr_t {
        return Guard(I, intptr_t(0), [&]() -> intptr_t {
            TfrmMain* M = Main();
            // Only an existing native window has a handle; none is created.
            return Which == 0 && M ? static_cast<intptr_t>(M->internalWinId()) : 0;
        });
    },
    /* 48 */ [](IApp* I) { return LastInsertRowId(I, false); },
    /* 49 */ [](IApp* I) -> int32_t {
        // Without an installed hook the answer is -1, the same value Guard gives on failure.
        return Guard(I, -1, [] { auto& H = CustomerHooks(); return H.CurrentCustomerId ? H.CurrentCustomerId() : -1; });
    },
    /* 50 */ [](IApp* I, char** R, int32_t Index) {
        // The hook fills the local V and reports success separately; whatever it put there is
        // discarded when it returns false. Slot 55 works the same way for licences.
        GuardStr(I, R, [&] { QString V; return CallHook(CustomerHooks().GetCustomerField, Index, V) ? V : QString(); });
    },
    /* 51 */ [](IApp* I, int32_t Index) -> int64_t {
        return Guard(I, int64_t(-1), [&] { qint64 V = -1; return CallHook(CustomerHooks().GetCustomerValue, Index, V) ? V : -1; });
    },
    /* 52 */ [](IApp* I, int32_t Index, const char* V) -> int32_t {
        return Guard(I, 0, [&] { return CallHook(CustomerHooks().SetCustomerField, Index, Text(V)) ? 1 : 0; });
    },
    /* 53 */ [](IApp* I, int32_t Index, int64_t V) -> int32_t {
        // int64_t and qint64 are equally wide but can be different C++ types, hence the explicit
        // conversion before the hook is called.
        return Guard(I, 0, [&] { return CallHook(CustomerHooks().SetCustomerValue, Index, qint64(V)) ? 1 : 0; });
    },
    /* 54 */ [](IApp* I) -> int32_t {
        return Guard(I, -1, [] { auto& H = CustomerHooks(); return H.CurrentLicenseId ? H.CurrentLicenseId() : -1; });
    },
    /* 55 */ [](IApp* I, char** R, int32_t Index) {
        GuardStr(I, R, [&] { QString V; return CallHook(CustomerHooks().GetLicenseField, Index, V) ? V : QString(); });
    },
    /* 56 */ [](IApp* I, int32_t Index) -> int64_t {
        return Guard(I, int64_t(-1), [&] { qint64 V = -1; return CallHook(CustomerHooks().GetLicenseValue, Index, V) ? V : -1; });
    },
    /* 57 */ [](IApp* I, int32_t Index, const char* V) -> int32_t {
        return Guard(I, 0, [&] { return CallHook(CustomerHooks().SetLicenseField, Index, Text(V)) ? 1 : 0; });
    },
    /* 58 */ [](IApp* I, int32_t Index, int64_t V) -> int32_t {
        return Guard(I, 0, [&] { return CallHook(CustomerHooks().SetLicenseValue, Index, qint64(V)) ? 1 : 0; });
    },
    /* 59 */ [](IApp* I, const char* Name) -> int32_t {
        return Guard(I, 0, [&] { TfrmMain* M = Main(); return M && MainDatabase && M->DeleteProjectByName(Text(Name)) ? 1 : 0; });
    },
    /* 60 */ [](IApp* I, char** R, int32_t Index) { GuardStr(I, R, [&] { return GetProjectField(Index); }); },
    /* 61 */ [](IApp* I, int32_t Index, const char* V) -> int32_t {
        return Guard(I, 0, [&] { return SetProjectField(Index, Text(V)) ? 1 : 0; });
    },
    /* 62 */ [](IApp* I, char** R, int32_t Index) { GuardStr(I, R, [&] { return GetPath(Index); }); },
    /* 63 */ [](IApp* I, int32_t* Id, char** Name, int32_t* IsFolder) -> int32_t {
        // Each out parameter may be null and is then skipped. They are written only when a
        // snippets node is selected; on a 0 answer they keep their old contents.
        return Guard(I, 0, [&] {
            QTreeWidgetItem* Node = SelectedSnippetNode();
            if (!Node)
                return 0;
            const TNavKind Kind = NavKind(Node);
            const qint64 Data = Node->data(0, NavDataRole).toLongLong();
            if (IsFolder)
                *IsFolder = Kind == TNavKind::Root || Kind == TNavKind::SnippetFolder ? 1 : 0;
            // The root has no row of its own and is reported as id 0, so a plug-in can pass it on
            // as ParentId to slots 64 and 65.
            if (Id)
                *Id = Kind == TNavKind::Root ? 0 : static_cast<int32_t>(Data);
            // Goes through StoreString, so *Name must be null or a malloc block, and an empty
            // caption arrives as null.
            StoreString(Name, Node->text(0));
            return 1;
        });
    },
    /* 64 */ [](IApp* I, int32_t ParentId, const char* Name, int32_t IsFolder, int32_t Exact) -> int32_t {
        return Guard(I, 0, [&] {
            if (!SnippetsDatabase)
                return 0;
            // Folders and snippets are checked separately, so IsFolder decides which kind of name
            // under ParentId counts as taken.
            const bool E = IsFolder ? FolderNameExists(*SnippetsDatabase, ParentId, Text(Name), Exact != 0)
                                    : SnippetNameExists(*SnippetsDatabase, ParentId, Text(Name), Exact != 0);
            return E ? 1 : 0;
        });
    },
    /* 65 */ [](IApp* I, char** R, int32_t ParentId, const char* Base, int32_t IsFolder) {
        GuardStr(I, R, [&] {
            if (!SnippetsDatabase)
                return QString();
            return IsFolder ? UniqueFolderName(*SnippetsDatabase, ParentId, Text(Base))
                            : UniqueSnippetName(*SnippetsDatabase, ParentId, Text(Base));
        });
    },
    /* 66 */ [](IApp* I, const char* Sql) { return ExecSql(I, Sql, true); },
    /* 67 */ [](IApp* I, const char* Sql) { return Query(I, Sql, true); },
    /* 68 */ [](IApp* I) { return RowCount(I, true); },
    /* 69 */ [](IApp* I) { return Move(I, true, [](TSQLiteTable& T) { if (!T.Eof()) T.Next(); }); },
    /* 70 */ [](IApp* I) { return Move(I, true, [](TSQLiteTable& T) { T.Previous(); }); },
    /* 71 */ [](IApp* I) { return Move(I, true, [](TSQLiteTable& T) { T.MoveFirst(); }); },
    /* 72 */ [](IApp* I) { return Move(I, true, [](TSQLiteTable& T) { T.MoveLast(); }); },
    /* 73 */ [](IApp* I, int32_t Count) { return MoveBy(I, Count, true); },
    /* 74 */ [](IApp* I, char** R, const char* Name) { FieldByName(I, R, Name, true); },
    /* 75 */ [](IApp* I, char** R, int32_t Index) { Field(I, R, Index, true); },
    /* 76 */ [](IApp* I, int32_t Index) { return FieldAsInt64(I, Index, true); },
    /* 77 */ [](IApp* I) { return LastInsertRowId(I, true); },
    /* 78 */ [](IApp* I, const char* T) -> int32_t {
        return Guard(I, 0, [&] {
            QString S = Text(T);
            // CR LF must be replaced before the single CR; the other way round each CR LF would
            // become two breaks and add blank entries. "A\r\nB\r\n" becomes "A\nB\n".
            S.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
            QStringList L = S.split(u'\n');
            // Text that ends with a break splits into one empty last part, which is not an entry.
            // Only one is dropped, so further blank lines stay; null or empty text leaves an empty
            // list.
            if (!L.isEmpty() && L.last().isEmpty())
                L.removeLast();
            // Replaces the whole list in the settings held in memory; this slot writes no file.
            Settings.ToDo.ChangeTypeList = L;
            return 1;
        });
    },
    /* 79 */ [](IApp* I, char** R) { GuardStr(I, R, [] { return ToDoOrderBy(); }); },
    /* 80 */ [](IApp* I, char** R) {
        // A freshly built TVersion supplies the default order, so it is not spelled out a second
        // time here. Slots 81 to 83 do the same with their own types.
        GuardStr(I, R, [] { return OrderBy(Settings.Version.SortOrder, QStringLiteral("versions"), TVersion().SortOrder); });
    },
    /* 81 */ [](IApp* I, char** R) {
        GuardStr(I, R, [] { return OrderBy(Settings.Persons.SortOrder, QStringLiteral("persons"), TPersons().SortOrder); });
    },
    /* 82 */ [](IApp* I, char** R) {
        GuardStr(I, R, [] { return OrderBy(Settings.PersRole.SortOrder, QStringLiteral("persrole"), TPersRole().SortOrder); });
    },
    /* 83 */ [](IApp* I, char** R) {
        GuardStr(I, R, [] { return OrderBy(Settings.Files.SortOrder, QStringLiteral("files"), TFiles().SortOrder); });
    },
    /* 84 */ [](IApp* I) -> int32_t { return Guard(I, 0, [] { return static_cast<int32_t>(Settings.NameFormat); }); },
};

} // namespace

// The object becomes usable through its registration: Guard and GuardStr reject a pointer that is
// not in the set.
TApp::TApp()
{
    Interface.lpVtbl = &AppTable;
    LivingApps().insert(this);
}

TApp::~TApp()
{
    // From here on Usable refuses this address, so a plug-in that still calls a guarded slot with
    // it gets the fallback.
    LivingApps().erase(this);
}

// The caller must give the object up with ReleaseApp and not with delete, because a plug-in may
// still hold references to it.
TApp* NewApp()
{
    return new TApp();
}

// Drops the host's own reference once. If plug-ins still hold references, the object lives on
// until their last Release; otherwise it is gone on return and App must not be used again.
void ReleaseApp(TApp* App)
{
    if (!App || !App->HostHolds)
        return;
    // Must come before Release, which refuses to go below 1 while HostHolds is set; in the other
    // order the object would never be freed.
    App->HostHolds = false;
    Release(App->AsIApp());
}

// Closes both cursors of each living TApp but keeps the objects, so plug-ins can still hold their
// pointers. Later cursor calls find nothing open and answer as if no query had been made.
// Resetting a cursor does not alter the set, so the loop stays valid.
void CloseAppQueries()
{
    for (TApp* A : LivingApps()) {
        A->MainQuery.reset();
        A->SnipQuery.reset();
    }
}
