#pragma once
// Tool bar building blocks shared by every page and dialog: small icons
// only, so a tool bar's commands fit in a window of 1,024 pixels, and
// buttons named after their command so tests and style sheets find them.

class QAction;
class QIcon;
class QToolBar;
class QToolButton;

// Makes Bar show its commands as small icons only (16 pixels, the size the
// menus and lists use).
void MakeCompactToolBar(QToolBar* Bar);

// A flat icon-only button called Name at the end of Bar. With Shows it
// shows (and triggers) that action, which gets Icon too; without it the
// button itself gets Icon.
QToolButton* AddToolBarButton(QToolBar* Bar, const char* Name, const QIcon& Icon, QAction* Shows = nullptr);

// The same with the first theme icon of IconNames ("|" between
// alternatives), or a drawn one showing Glyph where no theme has one.
QToolButton* AddToolBarButton(QToolBar* Bar, const char* Name, const char* IconNames, const char* Glyph,
                              QAction* Shows = nullptr);
