#pragma once
// A TPrompts for tests: every question is answered from answers prepared
// beforehand, one queue per kind of question, and every question is
// recorded. A question without a prepared answer, or a message-box answer
// that is not one of the box's buttons, fails the running test (and is
// listed in Errors()); the question then gets the answer of a cancelled
// dialog. Answers left over when the object ends fail the test too, unless
// AllowUnusedAnswers() was called.
//
//   TScriptedPrompts P;
//   TPromptsInstaller Use(P);
//   P.AnswerMessage(TMsgResult::Yes);
//   ... run the code that asks ...
//   EXPECT_EQ(P.Last().Icon, TMsgIcon::Question);

#include "platform/prompts.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

enum class TPromptKind {
    MessageBox, InputQuery, OpenFileName, OpenFileNames, SaveFileName, BrowseForFolder,
    ChooseFont, ChooseColor
};
const char* PromptKindName(TPromptKind Kind);

// One question as it was asked.
struct TPromptCall {
    TPromptKind Kind = TPromptKind::MessageBox;
    QWidget* Parent = nullptr;
    QString Caption;            // caption or dialog title
    QString Text;               // message text or input prompt
    TMsgIcon Icon = TMsgIcon::None;
    TMsgButtons Buttons = TMsgButtons::Ok;
    TMsgResult Default = TMsgResult::None;
    QString Value;              // input preset, start folder of file and folder dialogs
    QString Filter;             // file dialogs
    QString SelectedFilter;     // save dialogs: the entry of Filter chosen
    QFont Font;                 // font dialog preset
    TColor Color = 0;           // colour dialog preset
    bool Answered = false;      // false when no answer was prepared
};

class TScriptedPrompts : public TPrompts {
public:
    TScriptedPrompts() = default;
    ~TScriptedPrompts() override;
    TScriptedPrompts(const TScriptedPrompts&) = delete;
    TScriptedPrompts& operator=(const TScriptedPrompts&) = delete;

    // Prepared answers, used in the order given.
    void AnswerMessage(TMsgResult Result);
    void AnswerInput(const QString& Value);          // OK with this text
    void CancelInput();
    void AnswerOpenFile(const QString& FileName);    // empty: cancelled
    void AnswerOpenFiles(const QStringList& FileNames);
    // The name the user types; the filter chosen is entry FilterIndex of
    // the dialog's filter list (the first one unless the user picks another).
    void AnswerSaveFile(const QString& FileName, int FilterIndex = 0);
    void AnswerFolder(const QString& Folder);
    void AnswerFont(const QFont& Font);
    void CancelFont();
    void AnswerColor(TColor Color);
    void CancelColor();

    const QList<TPromptCall>& Calls() const { return m_Calls; }
    QList<TPromptCall> CallsOf(TPromptKind Kind) const;
    qsizetype Count(TPromptKind Kind) const;
    // The last question asked (fails the test when there was none).
    TPromptCall Last() const;
    // Descriptions of the questions that found no answer or a wrong one.
    const QStringList& Errors() const { return m_Errors; }
    // Answers not used yet, of all kinds.
    qsizetype PendingAnswers() const;
    void AllowUnusedAnswers(bool Allow = true) { m_AllowUnused = Allow; }
    // Forgets calls, errors and pending answers.
    void Clear();

    TMsgResult MessageBox(QWidget* Parent, const QString& Text, const QString& Caption,
                          TMsgIcon Icon, TMsgButtons Buttons, TMsgResult Default) override;
    bool InputQuery(QWidget* Parent, const QString& Caption, const QString& Prompt,
                    QString& Value) override;
    QString OpenFileName(QWidget* Parent, const QString& Title, const QString& Dir,
                         const QString& Filter) override;
    QStringList OpenFileNames(QWidget* Parent, const QString& Title, const QString& Dir,
                              const QString& Filter) override;
    QString SaveFileName(QWidget* Parent, const QString& Title, const QString& Dir,
                         const QString& Filter) override;
    QString SaveFileNameAndFilter(QWidget* Parent, const QString& Title, const QString& Dir,
                                  const QString& Filter, QString& SelectedFilter) override;
    QString BrowseForFolder(QWidget* Parent, const QString& Title, const QString& InitialDir) override;
    bool ChooseFont(QWidget* Parent, QFont& Font) override;
    bool ChooseColor(QWidget* Parent, TColor& Color) override;

private:
    void Unanswered(const TPromptCall& Call);
    void Fail(const QString& Error);

    QList<TPromptCall> m_Calls;
    QStringList m_Errors;
    QList<TMsgResult> m_Messages;
    QList<std::optional<QString>> m_Inputs;
    QList<QString> m_OpenFiles;
    QList<QStringList> m_OpenFileLists;
    QList<QString> m_SaveFiles;
    QList<int> m_SaveFilters;
    QList<QString> m_Folders;
    QList<std::optional<QFont>> m_Fonts;
    QList<std::optional<TColor>> m_Colors;
    bool m_AllowUnused = false;
};

// Installs a TPrompts for its lifetime and puts the previous one back.
class TPromptsInstaller {
public:
    explicit TPromptsInstaller(TPrompts& P) : m_Previous(SetPrompts(&P)) {}
    ~TPromptsInstaller() { SetPrompts(m_Previous); }
    TPromptsInstaller(const TPromptsInstaller&) = delete;
    TPromptsInstaller& operator=(const TPromptsInstaller&) = delete;

private:
    TPrompts* m_Previous;
};
