#pragma once
// Small helpers shared by all test folders.
#include <QByteArray>
#include <QString>
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>

#include <functional>

class QToolBar;
class QTreeWidget;

namespace hvmtest {

// A fresh temporary folder for one test; removed when the object ends.
class TempDir {
public:
    TempDir();
    QString Path() const;                       // without trailing slash
    QString File(const QString& Name) const;    // Path() + "/" + Name
    bool IsValid() const { return m_dir.isValid(); }
private:
    QTemporaryDir m_dir;
};

// Sets (or, for a null value, removes) one environment variable for a
// scope and restores the old value at its end.
class EnvVar {
public:
    EnvVar(const char* Name, const QByteArray& Value);
    ~EnvVar();
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;
private:
    QByteArray m_name;
    QByteArray m_old;
};

QByteArray ReadAll(const QString& FileName);
bool WriteAll(const QString& FileName, const QByteArray& Data);

// Runs Action, which shows a dialog of type D modally, and lets Fill work on
// the dialog once it is on screen, like a user would; Fill closes it. True
// when the dialog was seen.
// The untyped form: Fill gets the first visible top-level widget that Match
// accepts.
bool WhenShownWidget(const std::function<bool(QWidget*)>& Match, const std::function<void(QWidget*)>& Fill,
                     const std::function<void()>& Action);

template <typename D>
bool WhenShown(const std::function<void(D&)>& Fill, const std::function<void()>& Action)
{
    return WhenShownWidget([](QWidget* W) { return qobject_cast<D*>(W) != nullptr; },
                           [&](QWidget* W) { Fill(*qobject_cast<D*>(W)); }, Action);
}

// What keeps a user from a command of Bar as it is shown now: a button
// hidden in the overflow, a button without an icon, the overflow button
// "››" itself. Empty when every command is in reach.
QStringList ToolBarProblems(QToolBar* Bar);

// The least width a list column needs to show a readable part of a text:
// fifteen average characters of the list header's font.
int ReadableColumnWidth(QTreeWidget* List);

// The widget the keyboard reaches now, as Qt routes a key: the focus
// widget of an open drop-down list or menu, else the application's focus
// widget (nullptr when there is none).
QWidget* KeyboardTarget();

// Presses and releases Key with Modifiers on KeyboardTarget(), as the user
// does; shortcuts of the active window fire as they would. False when no
// widget has the keyboard.
bool PressKey(Qt::Key Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier);

} // namespace hvmtest
