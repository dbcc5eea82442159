#pragma once
// For test programs that start copies of themselves as child processes:
// the child's program folder, lines the child prints at once for the
// parent to wait on, and prompts that answer every message box without a
// window and cancel every other dialog.
#include "platform/prompts.h"

#include <QString>

#include <functional>

namespace hvmtest {

// Makes Root + "/prog/" with a "Halvorn.config" that keeps every file in
// that folder ("%GLOBAL%"), and Root + "/run" for the child's runtime
// files (owner only). Returns the program folder with its "/".
QString MakeChildProgramFolder(const QString& Root);

// Prints Line and a line break to stdout and flushes it.
void SayLine(const QString& Line);

// Message boxes: printed as "MESSAGE: " + text and answered by Answer;
// every other dialog is cancelled.
class TChildPrompts : public TPrompts {
public:
    explicit TChildPrompts(std::function<TMsgResult(TMsgButtons)> Answer) : m_answer(std::move(Answer)) {}
    TMsgResult MessageBox(QWidget*, const QString& Text, const QString&, TMsgIcon, TMsgButtons Buttons,
                          TMsgResult) override;
    bool InputQuery(QWidget*, const QString&, const QString&, QString&) override { return false; }
    QString OpenFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QStringList OpenFileNames(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString SaveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString BrowseForFolder(QWidget*, const QString&, const QString&) override { return {}; }
    bool ChooseFont(QWidget*, QFont&) override { return false; }
    bool ChooseColor(QWidget*, TColor&) override { return false; }

private:
    std::function<TMsgResult(TMsgButtons)> m_answer;
};

} // namespace hvmtest
