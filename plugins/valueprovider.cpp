/*
 * Offers the plug-ins' value entry points as one TValueProvider made of closures. The closures
 * that deal with a field use EntryOf to find its entry point and caption code, and they fetch the
 * plug-in's record anew by index. They hold a raw pointer to the manager, which must outlive the
 * provider.
 */
#include "plugins/valueprovider.h"

#include "plugins/hostapp.h"
#include "plugins/pluginmanager.h"

#include <cstdlib>

namespace {

// The entry point and the information code of the caption of one field.
struct TFieldEntry {
    HVMP_Value_t TPluginRecord::*Entry;
    int InfoCode;
};

TFieldEntry EntryOf(TValueField Field)
{
    switch (Field) {
    case TValueField::CustNo: return {&TPluginRecord::MenuItemCustNo, 5};
    case TValueField::CustRegData: return {&TPluginRecord::MenuItemCustRegData, 6};
    case TValueField::LicNo: return {&TPluginRecord::MenuItemLicNo, 7};
    case TValueField::LicKey: return {&TPluginRecord::MenuItemLicKey, 8};
    case TValueField::LicRegData: break;
    }
    // LicRegData leaves the switch with break and ends here, so every path returns an entry.
    return {&TPluginRecord::MenuItemLicRegData, 9};
}

bool Supplies(const TPluginRecord& R, TValueField Field)
{
    return R.Loaded() && R.*EntryOf(Field).Entry;
}

} // namespace

TValueProvider MakePluginValueProvider(TPluginManager& Manager, std::function<void()> BeforeCall,
                                       std::function<void()> Refresh)
{
    TPluginManager* PM = &Manager;
    TValueProvider P;
    P.Count = [PM] { return PM->PluginCount(); };
    P.Entries = [PM](TValueField Field) {
        QList<TValueMenuEntry> List;
        const TFieldEntry F = EntryOf(Field);
        for (int i = 0; i < PM->PluginCount(); ++i) {
            const TPluginRecord R = PM->GetPlugin(i);
            if (!Supplies(R, Field))
                continue;
            // The current caption; without an answer the one read at loading.
            QString Caption = R.Infos.Info[static_cast<size_t>(F.InfoCode)];
            if (R.GetInfo)
                GuardedPluginCall([&] {
                    char* Value = nullptr;
                    const int32_t Result = R.GetInfo(F.InfoCode, &Value);
                    const QString Text = TakeString(&Value);
                    if (Result != 0)
                        Caption = Text;
                });
            // Keeps the manager's index, not the position in the list: if only plug-ins 0 and 2
            // supply the field, the entries carry 0 and 2.
            List.append({i, Caption});
        }
        return List;
    };
    P.StoredCaption = [PM](int Index, TValueField Field) {
        return PM->GetPlugin(Index).Infos.Info[static_cast<size_t>(EntryOf(Field).InfoCode)];
    };
    P.CanSupply = [PM](int Index, TValueField Field) { return Supplies(PM->GetPlugin(Index), Field); };
    P.Manual = [PM](int Index, TValueField Field) {
        const TInfos& I = PM->GetPlugin(Index).Infos;
        return Field == TValueField::CustNo ? I.ManualCustNo : I.ManualLicNo;
    };
    // No value comes back when the plug-in lacks the entry or its call fails; a Result of 0 is
    // still an answer. The entry test stands before BeforeCall, so nothing is saved for a call
    // that will not happen.
    P.Call = [PM, BeforeCall](int Index, TValueField Field, const QString& In) -> std::optional<TValueAnswer> {
        const TPluginRecord R = PM->GetPlugin(Index);
        if (!Supplies(R, Field))
            return std::nullopt;
        if (BeforeCall)
            BeforeCall();
        char* Value = nullptr;
        StoreString(&Value, In);
        TValueAnswer A;
        const bool Ok = GuardedPluginCall([&] {
            A.Result = (R.*EntryOf(Field).Entry)(&Value);
            A.Text = TakeString(&Value);
        });
        // Outside the guard, so what a failed call leaves in Value is freed.
        std::free(Value);
        if (!Ok)
            return std::nullopt;
        return A;
    };
    P.RefreshViews = std::move(Refresh);
    return P;
}
