/*
 * Turns each request into a stored record and returns the result the test has set, without
 * contacting the desktop or a mail program.
 */
#include "recordingshell.h"

bool TRecordingShell::DoOpenUrl(const QUrl& Url)
{
    TShellCall Call;
    Call.Kind = TShellCallKind::Url;
    Call.Url = Url;
    m_Calls.append(Call);
    return m_UrlResult;
}

bool TRecordingShell::DoOpenLocal(const QUrl& FileUrl)
{
    TShellCall Call;
    Call.Kind = TShellCallKind::Local;
    Call.Url = FileUrl;
    m_Calls.append(Call);
    return m_LocalResult;
}

bool TRecordingShell::DoStartProgram(const QString& Program, const QStringList& Args,
                                     const QString& WorkingDir)
{
    TShellCall Call;
    Call.Kind = TShellCallKind::Program;
    Call.Program = Program;
    Call.Arguments = Args;
    Call.WorkingDir = WorkingDir;
    m_Calls.append(Call);
    return m_ProgramResult;
}

QString TRecordingMailSender::Send(const TMailMessage& Message)
{
    m_Sent.append(Message);
    // Runs after the message is recorded and before Send returns, so the inspector already finds
    // it in Sent().
    if (m_Inspector)
        m_Inspector(Message);
    return m_Result;
}
