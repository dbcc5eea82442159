/*
 * Gives tests files in a temporary folder, scoped environment variables, and a way to act on modal
 * dialogs, tool bars and the keyboard as a user would. WhenShownWidget polls from a timer while
 * Action blocks in the dialog's own event loop, and PressKey sends its key to whatever
 * KeyboardTarget finds.
 */
#include "testutil.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTreeWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTimer>

namespace hvmtest {

TempDir::TempDir() : m_dir(QDir::tempPath() + "/hvmtest-XXXXXX") {}

QString TempDir::Path() const { return m_dir.path(); }

QString TempDir::File(const QString& Name) const { return m_dir.path() + "/" + Name; }

QByteArray ReadAll(const QString& FileName)
{
    QFile f(FileName);
    // A file that cannot be opened and an empty file both give an empty result.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool WriteAll(const QString& FileName, const QByteArray& Data)
{
    QFile f(FileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A failed write returns -1 and a short one a smaller count, so both give false.
    return f.write(Data) == Data.size();
}

bool WhenShownWidget(const std::function<bool(QWidget*)>& Match, const std::function<void(QWidget*)>& Fill,
                     const std::function<void()>& Action)
{
    bool Seen = false;
    QTimer Timer;
    Timer.setInterval(5);
    // Stopping the timer and setting Seen before Fill keeps Fill from being entered twice when it
    // runs events itself, as with a nested dialog. The return leaves the widget list at once,
    // since Fill may have destroyed entries of it.
    QObject::connect(&Timer, &QTimer::timeout, [&] {
        for (QWidget* W : QApplication::topLevelWidgets()) {
            if (Match(W) && W->isVisible() && !Seen) {
                Seen = true;
                Timer.stop();
                Fill(W);
                return;
            }
        }
    });
    Timer.start();
    Action();
    Timer.stop();
    return Seen;
}

QStringList ToolBarProblems(QToolBar* Bar)
{
    if (!Bar)
        return {QStringLiteral("no tool bar")};
    QStringList Problems;
    if (!Bar->isVisible())
        Problems << Bar->objectName() + QStringLiteral(" is not shown");
    for (QToolButton* Button : Bar->findChildren<QToolButton*>()) {
        // Qt's own overflow button is judged the other way round: being visible is the problem.
        if (Button->objectName() == QLatin1String("qt_toolbar_ext_button")) {
            if (Button->isVisible())
                Problems << QStringLiteral("the overflow button is shown");
            continue;
        }
        if (!Button->isVisible())
            Problems << Button->objectName() + QStringLiteral(" is hidden");
        if (Button->icon().isNull() || Button->icon().pixmap(16).isNull())
            Problems << Button->objectName() + QStringLiteral(" has no icon");
    }
    return Problems;
}

int ReadableColumnWidth(QTreeWidget* List)
{
    return 15 * QFontMetrics(List->header()->font()).averageCharWidth();
}

QWidget* KeyboardTarget()
{
    if (QWidget* Popup = QApplication::activePopupWidget())
        return Popup->focusWidget() ? Popup->focusWidget() : Popup;
    return QApplication::focusWidget();
}

bool PressKey(Qt::Key Key, Qt::KeyboardModifiers Modifiers)
{
    QWidget* Target = KeyboardTarget();
    if (!Target)
        return false;
    QTest::keyClick(Target, Key, Modifiers);
    QApplication::processEvents();
    return true;
}

} // namespace hvmtest

// The old value is read before the body changes the variable; a null m_old means it was not set.
hvmtest::EnvVar::EnvVar(const char* Name, const QByteArray& Value)
    : m_name(Name), m_old(qEnvironmentVariableIsSet(Name) ? qgetenv(Name) : QByteArray())
{
    if (Value.isNull())
        qunsetenv(Name);
    else
        qputenv(Name, Value);
}

hvmtest::EnvVar::~EnvVar()
{
    if (m_old.isNull())
        qunsetenv(m_name.constData());
    else
        qputenv(m_name.constData(), m_old);
}
