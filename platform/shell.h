#pragma once
// Opening web and mail addresses, documents and folders, and starting
// programs, through one injectable object so tests record the calls
// instead of launching anything.
//
// The public calls check their input and then hand it to the protected
// Do... functions that an implementation provides:
// - web and mail addresses must use http, https, ftp or mailto; anything
//   else (file:, javascript:, custom handlers, text without a scheme) is
//   refused;
// - documents and folders must exist; they are opened with the desktop's
//   default application through a file URL;
// - programs are started with an argument list, never through a shell.
// Every call returns whether the desktop accepted it.

#include <QString>
#include <QStringList>
#include <QUrl>

class TShellOpener {
public:
    TShellOpener() = default;
    virtual ~TShellOpener() = default;
    TShellOpener(const TShellOpener&) = delete;
    TShellOpener& operator=(const TShellOpener&) = delete;

    bool OpenUrl(const QUrl& Url);
    // Text as the user typed or stored it, e.g. "https://example.org/a b".
    bool OpenUrl(const QString& Text);
    // An existing local file or folder.
    bool OpenDocument(const QString& Path);
    // Starts Program detached with Args in WorkingDir (empty: the current folder).
    bool StartProgram(const QString& Program, const QStringList& Args, const QString& WorkingDir);
    // A page of the program's HTML help, "settings.html" or
    // "settings.html#anchor", from HelpFolder(). False when the page is not
    // there or the name is not a bare file name; callers then show their
    // "no help" message.
    bool OpenHelpPage(const QString& Page);

    // The file that OpenHelpPage(Page) looks for: HelpFolder() + the page
    // name without its anchor.
    QString HelpPageFile(const QString& Page) const;

    // The folder of the help pages, with a trailing "/": "help/" beside the
    // program unless set otherwise.
    QString HelpFolder() const;
    void SetHelpFolder(const QString& Folder);

    // Whether OpenUrl accepts the address (valid, scheme http, https, ftp or mailto).
    static bool IsOpenableUrl(const QUrl& Url);

protected:
    // An http, https, ftp or mailto address.
    virtual bool DoOpenUrl(const QUrl& Url) = 0;
    // A file URL of an existing file or folder (help pages may carry a fragment).
    virtual bool DoOpenLocal(const QUrl& FileUrl) = 0;
    virtual bool DoStartProgram(const QString& Program, const QStringList& Args,
                                const QString& WorkingDir) = 0;

private:
    QString m_HelpFolder;
};

// The desktop: addresses, documents and folders go to "xdg-open" (or to
// QDesktopServices::openUrl where there is none), whose failure to find a
// program for them is reported; programs are started with
// QProcess::startDetached.
class TDesktopShell : public TShellOpener {
protected:
    bool DoOpenUrl(const QUrl& Url) override;
    bool DoOpenLocal(const QUrl& FileUrl) override;
    bool DoStartProgram(const QString& Program, const QStringList& Args,
                        const QString& WorkingDir) override;

private:
    bool OpenWithDesktop(const QUrl& Url);
};

// The opener in use (the desktop unless replaced).
TShellOpener& Shell();
// Installs another opener (not owned); nullptr restores the desktop.
// Returns the opener installed before (nullptr for the desktop).
TShellOpener* SetShell(TShellOpener* S);

// Splits a stored argument text (the "arguments" of an attached file or a
// tool) into an argument list: blanks separate arguments, double quotes
// group them, and three double quotes in a row stand for one literal quote.
QStringList SplitArguments(const QString& Text);

// Opens Target the way a double click in the file manager would: an
// address with "://" or starting with "mailto:" goes to OpenUrl; an
// executable program or script (by its content type and execute
// permission) is started with Args in WorkingDir (empty: the program's
// folder); any other existing file or folder is opened as a document (Args
// cannot be passed then). False for a missing path.
bool ShellOpen(const QString& Target, const QStringList& Args = {}, const QString& WorkingDir = {});
