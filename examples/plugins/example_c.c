/*
 * Example plug-in in C.
 *
 * Adds "Example tools" to the Plugins menu for projects and snippets with
 * two sub-items: the first puts the product name in upper case, the second
 * adds the product version to the project's version list through SQL (and
 * asks the program to reload its views). It offers "2.0.0" as product
 * version, numbers customers ("EXC-1001", "EXC-1002", ...; automatically,
 * as its customer numbers are not manual) and licences ("EXL-1", ...),
 * makes licence keys from the licence number given (asking the program to
 * reload its views) and signs registration data. It writes every event it
 * hears to "example_c.log" in the plug-ins folder.
 */
#include "plugins/hvm_plugin.h"

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static IApp* App;
static char LogFile[4096];

static char* Dup(const char* S)
{
    size_t N = strlen(S) + 1;
    char* P = (char*)malloc(N);
    if (P)
        memcpy(P, S, N);
    return P;
}

static void Answer(char** Value, const char* Text)
{
    free(*Value);
    *Value = Dup(Text);
}

static void Log(const char* Event, const char* Arg)
{
    FILE* F;
    if (!LogFile[0])
        return;
    F = fopen(LogFile, "a");
    if (!F)
        return;
    fprintf(F, "%s%s%s\n", Event, Arg ? ":" : "", Arg ? Arg : "");
    fclose(F);
}

HVMP_EXPORT int32_t HVMP_Initialize(IApp* Host)
{
    char* Dir = NULL;
    App = Host;
    App->lpVtbl->AddRef(App);
    App->lpVtbl->GetPath(App, &Dir, 6);
    if (Dir && strlen(Dir) + 16 < sizeof LogFile) {
        strcpy(LogFile, Dir);
        strcat(LogFile, "example_c.log");
    }
    free(Dir);
    Log("Initialize", NULL);
    return 0;
}

HVMP_EXPORT int32_t HVMP_Finalize(void)
{
    /* The databases are closed now: the interface answers nothing. */
    int32_t Loaded = App->lpVtbl->IsProjectLoaded(App);
    Log("Finalize", Loaded ? "project" : "none");
    App->lpVtbl->Release(App);
    App = NULL;
    return 0;
}

HVMP_EXPORT int32_t HVMP_GetInfo(int32_t Code, char** Value)
{
    switch (Code) {
    case 1: Answer(Value, "Example C"); return 1;
    case 2: Answer(Value, "1.0"); return 1;
    case 3: Answer(Value, "Example tools"); return 1;
    case 4: Answer(Value, "Upper-case product name\r\nAdd version to list"); return 1;
    case 5: Answer(Value, "Example customer number"); return 1;
    case 6: Answer(Value, "Example customer registration"); return 1;
    case 7: Answer(Value, "Example licence number"); return 1;
    case 8: Answer(Value, "Example licence key"); return 1;
    case 9: Answer(Value, "Example licence registration"); return 1;
    case 10: Answer(Value, "Example version"); return 1;
    case 105: Answer(Value, "FALSE"); return 1;
    case 106: Answer(Value, "no"); return 1;
    default: return 0;
    }
}

HVMP_EXPORT int32_t HVMP_GetMenuItemHandlers(void)
{
    return HVM_CTX_PROJECT | HVM_CTX_SNIPPET;
}

HVMP_EXPORT int32_t HVMP_MenuItem(int32_t SubIndex)
{
    char* Text = NULL;
    char Sql[512];
    int32_t Id;
    char* P;
    Log("MenuItem", SubIndex == 0 ? "0" : SubIndex == 1 ? "1" : "other");
    if (!App->lpVtbl->IsProjectLoaded(App))
        return 0;
    if (SubIndex == 0) {
        App->lpVtbl->GetProjectField(App, &Text, 0);
        for (P = Text; P && *P; ++P)
            *P = (char)toupper((unsigned char)*P);
        App->lpVtbl->SetProjectField(App, 0, Text ? Text : "");
        free(Text);
        return 0;
    }
    if (SubIndex == 1) {
        Id = App->lpVtbl->GetProjectId(App);
        App->lpVtbl->GetProjectField(App, &Text, 5);
        /* Versions are digits and dots only; anything else is not sent. */
        for (P = Text; P && *P; ++P)
            if (!isdigit((unsigned char)*P) && *P != '.') {
                free(Text);
                return 0;
            }
        snprintf(Sql, sizeof Sql,
                 "INSERT INTO versions (projectid, version, publishtime, state, description) "
                 "VALUES (%d, '%s', 0, 0, 'added by the example');",
                 (int)Id, Text ? Text : "");
        free(Text);
        return App->lpVtbl->DbExecSql(App, Sql) ? 1 : 0;
    }
    return 0;
}

HVMP_EXPORT int32_t HVMP_MenuItemProdVer(char** Value)
{
    Log("MenuItemProdVer", *Value);
    Answer(Value, "2.0.0");
    return 0;
}

static int CustomerCount;
static int LicenceCount;

HVMP_EXPORT int32_t HVMP_MenuItemCustNo(char** Value)
{
    char Text[32];
    Log("MenuItemCustNo", *Value);
    snprintf(Text, sizeof Text, "EXC-%d", 1001 + CustomerCount++);
    Answer(Value, Text);
    return 0;
}

HVMP_EXPORT int32_t HVMP_MenuItemLicNo(char** Value)
{
    char Text[32];
    Log("MenuItemLicNo", *Value);
    snprintf(Text, sizeof Text, "EXL-%d", 1 + LicenceCount++);
    Answer(Value, Text);
    return 0;
}

/* The key is the text given, reversed, behind "KEY-"; nothing without one. */
HVMP_EXPORT int32_t HVMP_MenuItemLicKey(char** Value)
{
    size_t N, I;
    char* Key;
    Log("MenuItemLicKey", *Value);
    if (!*Value || !**Value)
        return 0;
    N = strlen(*Value);
    Key = (char*)malloc(N + 5);
    if (!Key)
        return 0;
    memcpy(Key, "KEY-", 4);
    for (I = 0; I < N; ++I)
        Key[4 + I] = (*Value)[N - 1 - I];
    Key[4 + N] = 0;
    free(*Value);
    *Value = Key;
    return 1;
}

static int32_t SignRegData(const char* Event, char** Value)
{
    const char* Sign = "\r\n-- signed by Example C";
    size_t N = *Value ? strlen(*Value) : 0;
    char* Text = (char*)malloc(N + strlen(Sign) + 1);
    Log(Event, *Value);
    if (!Text)
        return 0;
    if (N)
        memcpy(Text, *Value, N);
    strcpy(Text + N, Sign);
    free(*Value);
    *Value = Text;
    return 0;
}

HVMP_EXPORT int32_t HVMP_MenuItemCustRegData(char** Value) { return SignRegData("MenuItemCustRegData", Value); }
HVMP_EXPORT int32_t HVMP_MenuItemLicRegData(char** Value) { return SignRegData("MenuItemLicRegData", Value); }

HVMP_EXPORT int32_t HVMP_AppStarted(void) { Log("AppStarted", NULL); return 0; }
HVMP_EXPORT int32_t HVMP_ProjectLoading(const char* Name) { Log("ProjectLoading", Name); return 0; }
HVMP_EXPORT int32_t HVMP_ProjectLoaded(void) { Log("ProjectLoaded", NULL); return 0; }
HVMP_EXPORT int32_t HVMP_SourcecodeLoaded(void) { Log("SourcecodeLoaded", NULL); return 0; }
HVMP_EXPORT int32_t HVMP_AddToVerList(void) { Log("AddToVerList", NULL); return 0; }
HVMP_EXPORT int32_t HVMP_AddedToVerList(void) { Log("AddedToVerList", NULL); return 0; }

HVMP_EXPORT int32_t HVMP_ChangelogCreated(int32_t Trigger)
{
    char T[16];
    snprintf(T, sizeof T, "%d", (int)Trigger);
    Log("ChangelogCreated", T);
    return 0;
}
