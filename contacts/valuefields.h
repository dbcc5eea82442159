#pragma once
// The value fields of the customer and licence dialogs that plug-ins can
// fill: the customer number, the customer's registration data, the licence
// number, the licence key and the licence's registration data. Each has a
// value button with a drop-down menu of the plug-ins able to supply it;
// choosing one asks it and remembers it, the button asks the remembered one
// again.
//
// The dialogs know plug-ins only through TValueProvider, which the plug-in
// module installs; without one every value button stays disabled and new
// records are numbered by the program.

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QMenu;
class QToolButton;
class QWidget;

enum class TValueField { CustNo, CustRegData, LicNo, LicKey, LicRegData };

struct TValueMenuEntry {
    int Index = -1;     // the plug-in's index in the plug-in list
    QString Caption;
};

struct TValueAnswer {
    QString Text;       // the answer; empty leaves the field unchanged
    int Result = 0;     // non-zero: all views are reloaded
};

struct TValueProvider {
    // The number of plug-ins (loaded or not).
    std::function<int()> Count;
    // The plug-ins that can supply Field, with their current captions.
    std::function<QList<TValueMenuEntry>(TValueField)> Entries;
    // The caption for Field stored when plug-in Index was loaded.
    std::function<QString(int, TValueField)> StoredCaption;
    // Whether plug-in Index is loaded and exports the entry for Field.
    std::function<bool(int, TValueField)> CanSupply;
    // The plug-in's Manual flag for a number field (true: no automatic
    // numbering).
    std::function<bool(int, TValueField)> Manual;
    // Asks plug-in Index for Field's value, Value going in; nullopt when
    // the plug-in failed.
    std::function<std::optional<TValueAnswer>(int, TValueField, const QString&)> Call;
    // Reloads the main window's views.
    std::function<void()> RefreshViews;
};

// The installed provider (not owned); null when none.
TValueProvider* ValueProvider();
void SetValueProvider(TValueProvider* Provider);

// How a new record gets its number.
enum class TAutoNumber {
    Program,    // no valid remembered plug-in: "C-n" / "L-n"
    Plugin,     // the remembered plug-in answers
    None        // the remembered plug-in cannot (manual, unloaded, ...)
};
TAutoNumber AutoNumberMode(TValueField Field, int Remembered);

// One value field of a dialog: its button, its menu and the field text.
class TValueFieldControl {
public:
    TValueFieldControl(TValueField Field, QToolButton* Button, QMenu* Menu, int& Remembered,
                       std::function<QString()> GetText, std::function<void(const QString&)> SetText);

    // Rebuilds the menu and sets the button's state and hint.
    void FillMenu();
    // Asks the remembered plug-in.
    void ButtonClick();
    // Asks plug-in Index (a menu item).
    void MenuItemClick(int Index);

private:
    bool ConfirmReplace() const;
    void SetHint(int Index);
    std::optional<TValueAnswer> Ask(int Index, const QString& Value);

    TValueField m_Field;
    QToolButton* m_Button;
    QMenu* m_Menu;
    int& m_Remembered;
    std::function<QString()> m_GetText;
    std::function<void(const QString&)> m_SetText;
};
