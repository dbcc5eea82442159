#pragma once
// Test doubles for the desktop services: a shell opener and a mail sender
// that record every request instead of launching anything, with results
// the test chooses, and installers that put them in place for a scope.
//
// The checks of TShellOpener (allowed URL schemes, existing documents,
// help pages present) run before a request reaches the recorder, so a
// refused request is not recorded.

#include "platform/mailer.h"
#include "platform/shell.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

enum class TShellCallKind { Url, Local, Program };

struct TShellCall {
    TShellCallKind Kind = TShellCallKind::Url;
    QUrl Url;                  // Url and Local (a file URL)
    QString Program;           // Program
    QStringList Arguments;     // Program
    QString WorkingDir;        // Program
};

class TRecordingShell : public TShellOpener {
public:
    const QList<TShellCall>& Calls() const { return m_Calls; }
    const TShellCall& Last() const { return m_Calls.last(); }
    void Clear() { m_Calls.clear(); }

    // What the desktop reports for each kind of request (default: success).
    void SetUrlResult(bool Ok) { m_UrlResult = Ok; }
    void SetLocalResult(bool Ok) { m_LocalResult = Ok; }
    void SetProgramResult(bool Ok) { m_ProgramResult = Ok; }

protected:
    bool DoOpenUrl(const QUrl& Url) override;
    bool DoOpenLocal(const QUrl& FileUrl) override;
    bool DoStartProgram(const QString& Program, const QStringList& Args,
                        const QString& WorkingDir) override;

private:
    QList<TShellCall> m_Calls;
    bool m_UrlResult = true;
    bool m_LocalResult = true;
    bool m_ProgramResult = true;
};

class TShellInstaller {
public:
    explicit TShellInstaller(TShellOpener& S) : m_Previous(SetShell(&S)) {}
    ~TShellInstaller() { SetShell(m_Previous); }
    TShellInstaller(const TShellInstaller&) = delete;
    TShellInstaller& operator=(const TShellInstaller&) = delete;

private:
    TShellOpener* m_Previous;
};

class TRecordingMailSender : public TMailSender {
public:
    QString Send(const TMailMessage& Message) override;

    const QList<TMailMessage>& Sent() const { return m_Sent; }
    // The error text every Send returns (default: empty, success).
    void SetResult(const QString& ErrorText) { m_Result = ErrorText; }
    // Called with each message while it is sent, when set: lets a test look
    // at the attachment before the caller removes it.
    void SetInspector(std::function<void(const TMailMessage&)> F) { m_Inspector = std::move(F); }

private:
    QList<TMailMessage> m_Sent;
    QString m_Result;
    std::function<void(const TMailMessage&)> m_Inspector;
};

class TMailSenderInstaller {
public:
    explicit TMailSenderInstaller(TMailSender& S) : m_Previous(SetMailSender(&S)) {}
    ~TMailSenderInstaller() { SetMailSender(m_Previous); }
    TMailSenderInstaller(const TMailSenderInstaller&) = delete;
    TMailSenderInstaller& operator=(const TMailSenderInstaller&) = delete;

private:
    TMailSender* m_Previous;
};
