/*
 * Answers the program's dialogs from prepared queues, so that a test never opens a real window. A
 * question method copies its arguments into a TPromptCall, sets Answered from whether its queue
 * holds something, and appends the record to m_Calls before it takes the answer, so unanswered
 * questions are on record too. With an empty queue it goes through Unanswered and Fail and returns
 * what a cancelled dialog would give. m_SaveFiles and m_SaveFilters together form one queue and
 * must grow and shrink in step.
 */
#include "scriptedprompts.h"

#include <gtest/gtest.h>

namespace {

// The order inside a set counts, because CancelledResult falls back to the first button. A value
// outside the enum passes the switch and is treated as a lone Ok.
QList<TMsgResult> ButtonsOf(TMsgButtons Buttons)
{
    switch (Buttons) {
    case TMsgButtons::Ok: return {TMsgResult::Ok};
    case TMsgButtons::OkCancel: return {TMsgResult::Ok, TMsgResult::Cancel};
    case TMsgButtons::YesNo: return {TMsgResult::Yes, TMsgResult::No};
    case TMsgButtons::YesNoCancel: return {TMsgResult::Yes, TMsgResult::No, TMsgResult::Cancel};
    case TMsgButtons::RetryCancel: return {TMsgResult::Retry, TMsgResult::Cancel};
    case TMsgButtons::AbortRetryIgnore: return {TMsgResult::Abort, TMsgResult::Retry, TMsgResult::Ignore};
    }
    return {TMsgResult::Ok};
}

// What closing the box without choosing gives.
TMsgResult CancelledResult(TMsgButtons Buttons)
{
    const QList<TMsgResult> Set = ButtonsOf(Buttons);
    // Cancel goes before No: YesNoCancel gives Cancel, YesNo gives No.
    if (Set.contains(TMsgResult::Cancel))
        return TMsgResult::Cancel;
    if (Set.contains(TMsgResult::No))
        return TMsgResult::No;
    // Sets with neither button end here: Ok gives Ok, AbortRetryIgnore gives Abort. ButtonsOf
    // returns at least one entry, so first() has something to read.
    return Set.first();
}

// Queue must hold an entry, which the callers establish through Answered. The value is copied out
// before removeFirst() destroys the element.
template <typename T> T TakeFirst(QList<T>& Queue)
{
    T Value = Queue.first();
    Queue.removeFirst();
    return Value;
}

} // namespace

const char* PromptKindName(TPromptKind Kind)
{
    switch (Kind) {
    case TPromptKind::MessageBox: return "message box";
    case TPromptKind::InputQuery: return "input box";
    case TPromptKind::OpenFileName: return "open-file dialog";
    case TPromptKind::OpenFileNames: return "open-files dialog";
    case TPromptKind::SaveFileName: return "save-file dialog";
    case TPromptKind::BrowseForFolder: return "folder dialog";
    case TPromptKind::ChooseFont: return "font dialog";
    case TPromptKind::ChooseColor: return "colour dialog";
    }
    return "?";
}

// ADD_FAILURE records the failure without leaving the function, so it can be used in a destructor.
TScriptedPrompts::~TScriptedPrompts()
{
    if (!m_AllowUnused && PendingAnswers() > 0)
        ADD_FAILURE() << PendingAnswers() << " prepared answer(s) were never asked for";
}

void TScriptedPrompts::AnswerMessage(TMsgResult Result) { m_Messages.append(Result); }
void TScriptedPrompts::AnswerInput(const QString& Value) { m_Inputs.append(Value); }
// An empty optional is a prepared cancel. It differs from AnswerInput(""), which makes InputQuery
// return true with an empty text.
void TScriptedPrompts::CancelInput() { m_Inputs.append(std::nullopt); }
void TScriptedPrompts::AnswerOpenFile(const QString& FileName) { m_OpenFiles.append(FileName); }
// An empty list is still one entry: PendingAnswers counts it, and OpenFileNames returns it without
// a failure.
void TScriptedPrompts::AnswerOpenFiles(const QStringList& FileNames) { m_OpenFileLists.append(FileNames); }
// Both lists get one entry per call, so entry n of m_SaveFilters belongs to entry n of
// m_SaveFiles.
void TScriptedPrompts::AnswerSaveFile(const QString& FileName, int FilterIndex)
{
    m_SaveFiles.append(FileName);
    m_SaveFilters.append(FilterIndex);
}
void TScriptedPrompts::AnswerFolder(const QString& Folder) { m_Folders.append(Folder); }
void TScriptedPrompts::AnswerFont(const QFont& Font) { m_Fonts.append(Font); }
void TScriptedPrompts::CancelFont() { m_Fonts.append(std::nullopt); }
void TScriptedPrompts::AnswerColor(TColor Color) { m_Colors.append(Color); }
void TScriptedPrompts::CancelColor() { m_Colors.append(std::nullopt); }

// Returns copies in the order asked, so the result stays valid when more questions come or Clear()
// runs.
QList<TPromptCall> TScriptedPrompts::CallsOf(TPromptKind Kind) const
{
    QList<TPromptCall> Out;
    for (const TPromptCall& C : m_Calls)
        if (C.Kind == Kind)
            Out.append(C);
    return Out;
}

qsizetype TScriptedPrompts::Count(TPromptKind Kind) const
{
    return CallsOf(Kind).size();
}

// With no calls the default record is returned, so the test's next comparison reads defaults and
// not the end of an empty list.
TPromptCall TScriptedPrompts::Last() const
{
    if (m_Calls.isEmpty()) {
        ADD_FAILURE() << "no question was asked";
        return TPromptCall();
    }
    return m_Calls.last();
}

// m_SaveFilters is left out because its entries are counted through m_SaveFiles: two message
// answers and one save answer give 3, not 4.
qsizetype TScriptedPrompts::PendingAnswers() const
{
    return m_Messages.size() + m_Inputs.size() + m_OpenFiles.size() + m_OpenFileLists.size()
           + m_SaveFiles.size() + m_Folders.size() + m_Fonts.size() + m_Colors.size();
}

// m_AllowUnused keeps its value, and failures already reported to gtest stay reported.
void TScriptedPrompts::Clear()
{
    m_Calls.clear();
    m_Errors.clear();
    m_Messages.clear();
    m_Inputs.clear();
    m_OpenFiles.clear();
    m_OpenFileLists.clear();
    m_SaveFiles.clear();
    m_SaveFilters.clear();
    m_Folders.clear();
    m_Fonts.clear();
    m_Colors.clear();
}

// The failure is not fatal: the code that asked goes on with the value the question method
// returns.
void TScriptedPrompts::Fail(const QString& Error)
{
    m_Errors.append(Error);
    ADD_FAILURE() << Error.toStdString();
}

void TScriptedPrompts::Unanswered(const TPromptCall& Call)
{
    // The three texts go into one arg() call, which replaces all places in a single pass, so a
    // "%2" inside a caption is not taken for a placeholder.
    Fail(QStringLiteral("unanswered %1: caption \"%2\", text \"%3\"")
             .arg(QString::fromLatin1(PromptKindName(Call.Kind)), Call.Caption, Call.Text));
}

TMsgResult TScriptedPrompts::MessageBox(QWidget* Parent, const QString& Text, const QString& Caption,
                                        TMsgIcon Icon, TMsgButtons Buttons, TMsgResult Default)
{
    TPromptCall Call;
    Call.Kind = TPromptKind::MessageBox;
    Call.Parent = Parent;
    Call.Caption = Caption;
    Call.Text = Text;
    Call.Icon = Icon;
    Call.Buttons = Buttons;
    Call.Default = Default;
    // Must be set before the append, since m_Calls holds a copy that later changes to Call would
    // not reach.
    Call.Answered = !m_Messages.isEmpty();
    m_Calls.append(Call);
    if (!Call.Answered) {
        Unanswered(Call);
        return CancelledResult(Buttons);
    }
    const TMsgResult Result = TakeFirst(m_Messages);
    // A prepared Yes for an OkCancel box is reported here. The record keeps Answered as true, and
    // the prepared result is returned all the same.
    if (!ButtonsOf(Buttons).contains(Result))
        Fail(QStringLiteral("message box \"%1\" has no button for the prepared answer %2")
                 .arg(Text).arg(int(Result)));
    return Result;
}

// Value is preset and result in one, so the preset is recorded before it is overwritten. It
// changes only for a prepared text; a prepared cancel and a missing answer leave it alone.
bool TScriptedPrompts::InputQuery(QWidget* Parent, const QString& Caption, const QString& Prompt,
                                  QString& Value)
{
    TPromptCall Call;
    Call.Kind = TPromptKind::InputQuery;
    Call.Parent = Parent;
    Call.Caption = Caption;
    Call.Text = Prompt;
    Call.Value = Value;
    Call.Answered = !m_Inputs.isEmpty();
    m_Calls.append(Call);
    if (!Call.Answered) {
        Unanswered(Call);
        return false;
    }
    const std::optional<QString> Answer = TakeFirst(m_Inputs);
    if (!Answer)
        return false;
    Value = *Answer;
    return true;
}

// An empty name comes back for a prepared cancel and for a missing answer; only the missing one
// fails the test.
QString TScriptedPrompts::OpenFileName(QWidget* Parent, const QString& Title, const QString& Dir,
                                       const QString& Filter)
{
    TPromptCall Call;
    Call.Kind = TPromptKind::OpenFileName;
    Call.Parent = Parent;
    Call.Caption = Title;
    Call.Value = Dir;
    Call.Filter = Filter;
    Call.Answered = !m_OpenFiles.isEmpty();
    m_Calls.append(Call);
    if (!Call.Answered) {
        Unanswered(Call);
        return QString();
    }
    return TakeFirst(m_OpenFiles);
}

QStringList TScriptedPrompts::OpenFileNames(QWidget* Parent, const QString& Title, const QString& Dir,
                                            const QString& Filter)
{
    TPromptCall Call;
    Call.Kind = TPromptKind::OpenFileNames;
    Call.Parent = Parent;
    Call.Caption = Title;
    Call.Value = Dir;
    Call.Filter = Filter;
    Call.Answered = !m_OpenFileLists.isEmpty();
    m_Calls.append(Call);
    if (!Call.Answered) {
        Unanswered(Call);
        return QStringList();
    }
    return TakeFirst(m_OpenFileLists);
}

QString TScriptedPrompts::SaveFileName(QWidget* Parent, const QString& Title, const QString& Dir,
                                       const QString& Filter)
{
    TPromptCall Call;
    Call.Kind = TPromptKind::SaveFileName;
    Call.Parent = Parent;
    Call.Caption = Title;
    Call.Value = Dir;
    Call.Filter = Filter;
    Call.Answered = !m_SaveFiles.isEmpty();
    m_Calls.append(Call);
    if (!Call.Answered) {
        Unanswered(Call);
        return QString();
    }
    // The filter paired with this name is dropped along with it, so that the next save question
    // finds its own pair at the front of both lists.
    m_SaveFilters.removeFirst();
    return TakeFirst(m_SaveFiles);
}

QString TScriptedPrompts::SaveFileNameAndFilter(QWidget* Parent, const QString& Title, const QString& Dir,
                                                const QString& Filter, QString& SelectedFilter)
{
    const QStringList Entries = Filter.split(QStringLiteral(";;"));
    // Only peeked at, because SaveFileName below removes it. Without a prepared answer the first
    // filter is assumed, and SaveFileName reports what is missing.
    const int Index = m_SaveFilters.isEmpty() ? 0 : m_SaveFilters.first();
    // "Text (*.txt);;All (*)" splits into two entries: 0 and 1 are valid, 2 fails the test and
    // value(2) then gives an empty text.
    if (Index < 0 || Index >= Entries.size())
        Fail(QStringLiteral("save-file dialog: no filter %1 in \"%2\"").arg(Index).arg(Filter));
    SelectedFilter = Entries.value(Index);
    const QString FileName = SaveFileName(Parent, Title, Dir, Filter);
    // SaveFileName appends its record even when no answer was prepared, so the last record exists
    // and is this question's.
    m_Calls.last().SelectedFilter = SelectedFilter;
    return FileName;
}

QString TScriptedPrompts::BrowseForFolder(QWidget* Parent, const QString& Title,
                                          const QString& InitialDir)
{
    TPromptCall Call;
    Call.Kind = TPromptKind::BrowseForFolder;
    Call.Parent = Parent;
    Call.Caption = Title;
    Call.Value = InitialDir;
    Call.Answered = !m_Folders.isEmpty();
    m_Calls.append(Call);
    if (!Call.Answered) {
        Unanswered(Call);
        return QString();
    }
    return TakeFirst(m_Folders);
}

// Font works like Value in InputQuery: recorded as the preset, then replaced only by a prepared
// font.
bool TScriptedPrompts::ChooseFont(QWidget* Parent, QFont& Font)
{
    TPromptCall Call;
    Call.Kind = TPromptKind::ChooseFont;
    Call.Parent = Parent;
    Call.Font = Font;
    Call.Answered = !m_Fonts.isEmpty();
    m_Calls.append(Call);
    if (!Call.Answered) {
        Unanswered(Call);
        return false;
    }
    const std::optional<QFont> Answer = TakeFirst(m_Fonts);
    if (!Answer)
        return false;
    Font = *Answer;
    return true;
}

bool TScriptedPrompts::ChooseColor(QWidget* Parent, TColor& Color)
{
    TPromptCall Call;
    Call.Kind = TPromptKind::ChooseColor;
    Call.Parent = Parent;
    Call.Color = Color;
    Call.Answered = !m_Colors.isEmpty();
    m_Calls.append(Call);
    if (!Call.Answered) {
        Unanswered(Call);
        return false;
    }
    const std::optional<TColor> Answer = TakeFirst(m_Colors);
    if (!Answer)
        return false;
    Color = *Answer;
    return true;
}
