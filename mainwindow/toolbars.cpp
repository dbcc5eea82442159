/*
 * Gives tool bars and their buttons a uniform look of small icons without text. The overload with
 * icon names turns them into a QIcon and leaves the rest to the other one.
 */
#include "mainwindow/toolbars.h"

#include "mainwindow/mainimages.h"

#include <QAction>
#include <QIcon>
#include <QSize>
#include <QToolBar>
#include <QToolButton>

void MakeCompactToolBar(QToolBar* Bar)
{
    Bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    Bar->setIconSize(QSize(16, 16));
}

QToolButton* AddToolBarButton(QToolBar* Bar, const char* Name, const QIcon& Icon, QAction* Shows)
{
    auto* Button = new QToolButton(Bar);
    Button->setObjectName(QLatin1String(Name));
    Button->setAutoRaise(true);
    Button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    if (Shows) {
        // A button takes its icon from its default action, so the icon belongs there and also
        // appears wherever else that action is shown.
        Shows->setIcon(Icon);
        Button->setDefaultAction(Shows);
    } else {
        Button->setIcon(Icon);
    }
    Bar->addWidget(Button);
    return Button;
}

QToolButton* AddToolBarButton(QToolBar* Bar, const char* Name, const char* IconNames, const char* Glyph,
                              QAction* Shows)
{
    return AddToolBarButton(Bar, Name, ThemeIcon(QLatin1String(IconNames), QString::fromUtf8(Glyph)), Shows);
}
