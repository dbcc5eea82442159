/*
 * Connects a dialog field's button and menu to plug-ins through a single installed provider.
 * FillMenu builds the menu and must run before the button can be used; a click then goes through
 * the same steps in ButtonClick or MenuItemClick: check the index, confirm overwriting, ask the
 * plug-in, store the answer, reload the views if requested. The provider's functions may be unset,
 * so each is tested before it is called. AutoNumberMode uses the same provider to decide how new
 * records are numbered.
 */
#include "contacts/valuefields.h"

#include "core/language.h"
#include "core/strutils.h"
#include "platform/prompts.h"
#include "platform/waitcursor.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace {

TValueProvider* gProvider = nullptr;

// True only with a provider that can count, so callers may use gProvider without a null test
// afterwards. With a count of 3, the indexes 0 to 2 are valid and -1 is not.
bool ValidIndex(int Index)
{
    return gProvider && gProvider->Count && Index >= 0 && Index < gProvider->Count();
}

bool IsNumberOrKey(TValueField Field)
{
    return Field == TValueField::CustNo || Field == TValueField::LicNo || Field == TValueField::LicKey;
}

} // namespace

TValueProvider* ValueProvider()
{
    return gProvider;
}

void SetValueProvider(TValueProvider* Provider)
{
    gProvider = Provider;
}

TAutoNumber AutoNumberMode(TValueField Field, int Remembered)
{
    // With three plug-ins, a remembered -1 gives Program. A remembered 1 gives Plugin only if it
    // can supply the field and its Manual flag is false; an unset Manual function gives None.
    if (!ValidIndex(Remembered))
        return TAutoNumber::Program;
    if (gProvider->CanSupply && gProvider->CanSupply(Remembered, Field) && gProvider->Manual
        && !gProvider->Manual(Remembered, Field))
        return TAutoNumber::Plugin;
    return TAutoNumber::None;
}

// Remembered is kept as a reference, so the caller's variable must outlive this control and sees
// each new choice at once. The connections capture this but end with the button, so the control
// must also live as long as the button can emit.
TValueFieldControl::TValueFieldControl(TValueField Field, QToolButton* Button, QMenu* Menu, int& Remembered,
                                       std::function<QString()> GetText, std::function<void(const QString&)> SetText)
    : m_Field(Field), m_Button(Button), m_Menu(Menu), m_Remembered(Remembered), m_GetText(std::move(GetText)),
      m_SetText(std::move(SetText))
{
    m_Button->setMenu(m_Menu);
    m_Button->setPopupMode(QToolButton::MenuButtonPopup);
    QObject::connect(m_Button, &QToolButton::clicked, m_Button, [this] { ButtonClick(); });
    QObject::connect(m_Menu, &QMenu::triggered, m_Button, [this](QAction* Item) { MenuItemClick(Item->data().toInt()); });
}

void TValueFieldControl::FillMenu()
{
    // Starts disabled, so each early return and an empty menu leave the button unusable.
    m_Button->setEnabled(false);
    m_Menu->clear();
    if (!gProvider || !gProvider->Count || gProvider->Count() <= 0)
        return;
    // The action carries the plug-in's index rather than its menu position, since Entries may
    // leave plug-ins out. Captions are escaped so that an ampersand is shown instead of marking a
    // shortcut key.
    if (gProvider->Entries)
        for (const TValueMenuEntry& E : gProvider->Entries(m_Field))
            if (!E.Caption.isEmpty())
                m_Menu->addAction(EscapeAccelerators(E.Caption))->setData(E.Index);
    m_Button->setToolTip(Lang("General|NoPluginSelected", "Kein Plugin ausgewählt"));
    if (!m_Menu->isEmpty()) {
        m_Button->setEnabled(true);
        if (ValidIndex(m_Remembered))
            SetHint(m_Remembered);
    }
}

void TValueFieldControl::SetHint(int Index)
{
    if (gProvider && gProvider->StoredCaption)
        m_Button->setToolTip(gProvider->StoredCaption(Index, m_Field));
}

bool TValueFieldControl::ConfirmReplace() const
{
    // Registration data and blank fields are replaced without a question; a field of spaces counts
    // as blank.
    if (!IsNumberOrKey(m_Field) || m_GetText().trimmed().isEmpty())
        return true;
    QString Text, Title;
    switch (m_Field) {
    case TValueField::CustNo:
        Text = Lang("Cust|MsgCustNoChangeText", "Der Kunde hat bereits eine Kundennummer.%w%Soll die Kundennummer geändert werden?");
        Title = Lang("Cust|MsgCustNoChangeTitle", "Kundenummer ändern");
        break;
    case TValueField::LicNo:
        Text = Lang("Lic|MsgLicNoChangeText", "Diese Lizenz hat bereits eine Lizenznummer.%w%Soll die Lizenznummer geändert werden?");
        Title = Lang("Lic|MsgLicNoChangeTitle", "Lizenznummer ändern");
        break;
    // Only LicKey can arrive here, because the test above has let both registration data fields
    // return.
    default:
        Text = Lang("Lic|MsgLicKeyChangeText",
                    "Diese Lizenz hat bereits eine Lizenzschlüssel.%w%Soll die Lizenzschlüssel geändert werden?");
        Title = Lang("Lic|MsgLicKeyChangeTitle", "Lizenzschlüssel ändern");
        break;
    }
    return Prompts().MessageBox(m_Button->window(), Text, Title, TMsgIcon::Question, TMsgButtons::YesNo, TMsgResult::No)
           == TMsgResult::Yes;
}

std::optional<TValueAnswer> TValueFieldControl::Ask(int Index, const QString& Value)
{
    if (!gProvider || !gProvider->Call)
        return std::nullopt;
    TWaitCursor Wait;
    try {
        return gProvider->Call(Index, m_Field, Value);
    } catch (...) {
        return std::nullopt;   // a failing plug-in changes nothing
    }
}

void TValueFieldControl::ButtonClick()
{
    if (!ValidIndex(m_Remembered) || !gProvider->CanSupply || !gProvider->CanSupply(m_Remembered, m_Field))
        return;
    if (!ConfirmReplace())
        return;
    // The present text goes in as input. An empty answer keeps it, yet a non-zero Result still
    // reloads the views.
    const std::optional<TValueAnswer> A = Ask(m_Remembered, m_GetText());
    if (!A)
        return;
    if (!A->Text.isEmpty())
        m_SetText(A->Text);
    if (A->Result != 0 && gProvider->RefreshViews)
        gProvider->RefreshViews();
}

void TValueFieldControl::MenuItemClick(int Index)
{
    if (!ValidIndex(Index) || !gProvider->CanSupply || !gProvider->CanSupply(Index, m_Field))
        return;
    if (!ConfirmReplace())
        return;
    // Only registration data is passed to a newly chosen plug-in; numbers and keys go in as an
    // empty string, unlike in ButtonClick.
    const bool RegData = m_Field == TValueField::CustRegData || m_Field == TValueField::LicRegData;
    const std::optional<TValueAnswer> A = Ask(Index, RegData ? m_GetText() : QString());
    if (!A)
        return;
    if (!A->Text.isEmpty())
        m_SetText(A->Text);
    // For a customer number, an empty answer keeps the earlier remembered plug-in. For the other
    // fields, any answer that did not fail makes Index the remembered one.
    if (m_Field != TValueField::CustNo || !A->Text.isEmpty()) {
        m_Remembered = Index;
        SetHint(Index);
    }
    if (A->Result != 0 && gProvider->RefreshViews)
        gProvider->RefreshViews();
}
