/*
 * Halvorn Manager plug-in interface (C ABI).
 *
 * A plug-in is a shared object with the extension ".plg" anywhere below the
 * program's "Plugins" folder. It runs only when its path relative to that
 * folder (folders separated by "\" or "/") is a line of
 * "Plugins/AllowedPlugins.ini". The program loads it with dlopen on its exact
 * path and looks up the entry points below by name; all have C linkage.
 *
 * Conventions
 * - Integers are int32_t; Booleans are int32_t (0 false, anything else true);
 *   64-bit values are int64_t; pointer-sized values are intptr_t.
 * - Strings are UTF-8, zero-terminated.
 *   - A string passed by value (const char*) belongs to the caller and is
 *     valid only during the call; never free it.
 *   - A string passed by reference (char** Value) is an in/out variable
 *     holding NULL or a text allocated with malloc. To answer, free() what it
 *     holds and store a new malloc'ed text (or NULL). Whoever replaces a text
 *     frees the old one; the host frees what the variable holds after
 *     reading it.
 *   - An IApp method with a string result takes a char** Result right after
 *     the interface pointer: the method frees *Result and stores a new
 *     malloc'ed text, or NULL when it has nothing to answer. The caller owns
 *     the answer and frees it with free(). Pass a variable holding NULL or a
 *     malloc'ed text.
 * - Every IApp method must be called on the program's GUI thread, from
 *   within an entry-point call or from the plug-in's own GUI code. Calls from
 *   another thread, and calls after the databases were closed (during
 *   HVMP_Finalize), answer empty text, 0 or false and do nothing.
 * - A plug-in runs inside the program's process: a crash in a plug-in ends
 *   the program. C++ exceptions must not leave an entry point; the host
 *   catches what does, but the plug-in's state is then undefined.
 */
#ifndef HVM_PLUGIN_H
#define HVM_PLUGIN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define HVMP_EXPORT __attribute__((visibility("default")))
#else
#define HVMP_EXPORT
#endif

/* Interface identifiers (the layout of a GUID). */
typedef struct HVM_GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
} HVM_GUID;

/* {00000000-0000-0000-C000-000000000046} */
#define HVM_IID_IUNKNOWN {0x00000000u, 0x0000u, 0x0000u, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}}
/* {086858BB-DF5D-4F85-B380-CF8EC80E384E} */
#define HVM_IID_IAPP {0x086858BBu, 0xDF5Du, 0x4F85u, {0xB3, 0x80, 0xCF, 0x8E, 0xC8, 0x0E, 0x38, 0x4E}}

/* Results of QueryInterface. */
#define HVM_S_OK 0
#define HVM_E_NOINTERFACE ((int32_t)0x80004002u)

/* Context bits answered by HVMP_GetMenuItemHandlers. */
#define HVM_CTX_PROJECT 0x01
#define HVM_CTX_PROJECT_FOLDER 0x02
#define HVM_CTX_PERSONS 0x04
#define HVM_CTX_SNIPPET 0x08
#define HVM_CTX_SNIPPET_FOLDER 0x10
#define HVM_CTX_CUSTOMERS 0x20

/* Trigger codes of HVMP_ChangelogCreated. */
#define HVM_CHANGELOG_OTHER 0
#define HVM_CHANGELOG_BUTTON 1
#define HVM_CHANGELOG_FORMAT 2
#define HVM_CHANGELOG_VERSION 3

typedef struct IApp IApp;

/*
 * Index tables of the IApp field methods.
 *
 * GetProjectField / SetProjectField (the project pages; read and written
 * whether or not a project is loaded; writing is an edit of the page):
 *   0 product name, 1 edition, 2 product type, 3 description,
 *   4 languages (read only: SetProjectField answers false), 5 product
 *   version, 6 project file, 7 project folder, 8 programming language,
 *   9 program file, 10 user-defined fields as Name=Value lines (writing
 *   replaces all of them).
 * GetPath: 0 program folder, 1 user settings file, 2 settings folder,
 *   3 database folder, 4 main database file, 5 snippets database folder,
 *   6 plug-ins folder, 7 snippets database file; folders end with "/".
 * GetCustomerField / SetCustomerField (the open customer dialog):
 *   0 customer number, 1 registration name, 2 company, 3 department,
 *   4 VAT id, 5 state, 6 country, 7 postal code, 8 city, 9 street,
 *   10 house number, 11 name, 12 first name, 13 middle name, 14 alias,
 *   15 telephone, 16 mobile, 17 fax, 18 other numbers, 19 e-mail
 *   addresses, 20 web site, 21 name prefix, 22 name suffix, 23 comment.
 * GetCustomerValue / SetCustomerValue: 0 gender entry, 1 birth date as a
 *   day number (days since 1899-12-30; a value below 2 clears it).
 * GetLicenseField / SetLicenseField (the open licence dialog):
 *   0 licence number, 1 type, 2 model, 3 product, 4 additional
 *   information, 5 licence key, 6 comment, 7 registration data, 8 licence
 *   file data, 9 product version.
 * GetLicenseValue / SetLicenseValue: 0 request date, 1 issue date, 2 date
 *   sent, 3 valid from, 4 valid to (day numbers; a value above 0 checks
 *   the date's box), 5 invalid (1 or 0), 6 licence count.
 * With no dialog open, field reads answer NULL, value reads -1 and writes
 * false. Reads answer what the dialog shows, edits not yet saved included;
 * writes change the dialog's controls, stored when the user confirms the
 * dialog. A gender entry the list does not have, or a day after
 * 9999-12-31, is refused (false).
 */

/*
 * The host interface. The slots are in this order; slot numbers count from 0
 * (QueryInterface). The program keeps its own reference to each IApp until
 * the plug-in was unloaded, so AddRef/Release only matter to the plug-in's
 * own bookkeeping.
 */
typedef struct IAppVtbl {
    /*  0 */ int32_t (*QueryInterface)(IApp* Self, const HVM_GUID* Iid, void** Object);
    /*  1 */ uint32_t (*AddRef)(IApp* Self);
    /*  2 */ uint32_t (*Release)(IApp* Self);
    /*  3 */ void (*GetLanguage)(IApp* Self, char** Result);
    /*  4 */ void (*CloseMainWindow)(IApp* Self);
    /*  5 */ int32_t (*IsProjectLoaded)(IApp* Self);
    /*  6 */ int32_t (*GetProjectId)(IApp* Self);                 /* low 32 bits; -1 for none */
    /*  7 */ void (*GetProjectName)(IApp* Self, char** Result);
    /*  8 */ int32_t (*ProjectExists)(IApp* Self, const char* Name);
    /*  9 */ void (*GetUniqueProjectName)(IApp* Self, char** Result, const char* Base);
    /* 10 */ void (*GetVersionStates)(IApp* Self, char** Result);  /* lines ended by CR LF */
    /* 11 */ void (*GetToDoStates)(IApp* Self, char** Result);
    /* 12 */ void (*GetToDoPriorities)(IApp* Self, char** Result);
    /* 13 */ void (*GetToDoChangeTypes)(IApp* Self, char** Result);
    /* 14 */ void (*GetChangelogText)(IApp* Self, char** Result);
    /* 15 */ void (*GetPreDefInfoList)(IApp* Self, char** Result);
    /* 16 */ int32_t (*IsSnippetLoaded)(IApp* Self);
    /* 17 */ void (*GetSnippetName)(IApp* Self, char** Result);
    /* 18 */ void (*GetSnippetPath)(IApp* Self, char** Result, int32_t IncludeRoot);
    /* 19 */ void (*GetSnippetCode)(IApp* Self, char** Result);
    /* 20 */ void (*GetSnippetSyntax)(IApp* Self, char** Result);
    /* 21 */ void (*GetSnippetCss)(IApp* Self, char** Result);
    /* 22 */ void (*GetSnippetCodeHtml)(IApp* Self, char** Result);
    /* 23 */ void (*GetSnippetAuthor)(IApp* Self, char** Result);
    /* 24 */ void (*GetSnippetMisc)(IApp* Self, char** Result);
    /* 25 */ void (*GetSnippetSample)(IApp* Self, char** Result);
    /* 26 */ void (*GetSnippetSampleHtml)(IApp* Self, char** Result);
    /* 27 */ void (*GetSnippetRequired)(IApp* Self, char** Result);
    /* 28 */ void (*GetSnippetDescription)(IApp* Self, char** Result);
    /* 29 */ double (*GetSnippetReserved)(IApp* Self);             /* always 0.0 */
    /* 30 */ int32_t (*SetSnippetCode)(IApp* Self, const char* Text);
    /* 31 */ int32_t (*SetSnippetAuthor)(IApp* Self, const char* Text);
    /* 32 */ int32_t (*SetSnippetMisc)(IApp* Self, const char* Text);
    /* 33 */ int32_t (*SetSnippetSample)(IApp* Self, const char* Text);
    /* 34 */ int32_t (*SetSnippetRequired)(IApp* Self, const char* Text);
    /* 35 */ int32_t (*SetSnippetDescription)(IApp* Self, const char* Text);
    /* 36 */ int32_t (*DbExecSql)(IApp* Self, const char* Sql);
    /* 37 */ int32_t (*DbQuery)(IApp* Self, const char* Sql);
    /* 38 */ int32_t (*DbRowCount)(IApp* Self);
    /* 39 */ int32_t (*DbNext)(IApp* Self);
    /* 40 */ int32_t (*DbPrevious)(IApp* Self);
    /* 41 */ int32_t (*DbFirst)(IApp* Self);
    /* 42 */ int32_t (*DbLast)(IApp* Self);
    /* 43 */ int32_t (*DbMoveBy)(IApp* Self, int32_t Count);       /* always 0 */
    /* 44 */ void (*DbFieldByName)(IApp* Self, char** Result, const char* Name);
    /* 45 */ void (*DbField)(IApp* Self, char** Result, int32_t Index);
    /* 46 */ int64_t (*DbFieldAsInt64)(IApp* Self, int32_t Index);
    /* 47 */ intptr_t (*GetWindowHandle)(IApp* Self, int32_t Which); /* 0: main window id (0 when it has none); else 0 */
    /* 48 */ int64_t (*DbLastInsertRowId)(IApp* Self);
    /* 49 */ int32_t (*GetCurrentCustomerId)(IApp* Self);
    /* 50 */ void (*GetCustomerField)(IApp* Self, char** Result, int32_t Index);
    /* 51 */ int64_t (*GetCustomerValue)(IApp* Self, int32_t Index);
    /* 52 */ int32_t (*SetCustomerField)(IApp* Self, int32_t Index, const char* Value);
    /* 53 */ int32_t (*SetCustomerValue)(IApp* Self, int32_t Index, int64_t Value);
    /* 54 */ int32_t (*GetCurrentLicenseId)(IApp* Self);
    /* 55 */ void (*GetLicenseField)(IApp* Self, char** Result, int32_t Index);
    /* 56 */ int64_t (*GetLicenseValue)(IApp* Self, int32_t Index);
    /* 57 */ int32_t (*SetLicenseField)(IApp* Self, int32_t Index, const char* Value);
    /* 58 */ int32_t (*SetLicenseValue)(IApp* Self, int32_t Index, int64_t Value);
    /* 59 */ int32_t (*DeleteProject)(IApp* Self, const char* Name);
    /* 60 */ void (*GetProjectField)(IApp* Self, char** Result, int32_t Index);
    /* 61 */ int32_t (*SetProjectField)(IApp* Self, int32_t Index, const char* Value);
    /* 62 */ void (*GetPath)(IApp* Self, char** Result, int32_t Index); /* folders end with "/" */
    /* 63 */ int32_t (*GetSelectedSnippetItem)(IApp* Self, int32_t* Id, char** Name, int32_t* IsFolder);
    /* 64 */ int32_t (*SnippetItemExists)(IApp* Self, int32_t ParentId, const char* Name, int32_t IsFolder, int32_t Exact);
    /* 65 */ void (*GetUniqueSnippetItemName)(IApp* Self, char** Result, int32_t ParentId, const char* Base, int32_t IsFolder);
    /* 66 */ int32_t (*SnipExecSql)(IApp* Self, const char* Sql);
    /* 67 */ int32_t (*SnipQuery)(IApp* Self, const char* Sql);
    /* 68 */ int32_t (*SnipRowCount)(IApp* Self);
    /* 69 */ int32_t (*SnipNext)(IApp* Self);
    /* 70 */ int32_t (*SnipPrevious)(IApp* Self);
    /* 71 */ int32_t (*SnipFirst)(IApp* Self);
    /* 72 */ int32_t (*SnipLast)(IApp* Self);
    /* 73 */ int32_t (*SnipMoveBy)(IApp* Self, int32_t Count);
    /* 74 */ void (*SnipFieldByName)(IApp* Self, char** Result, const char* Name);
    /* 75 */ void (*SnipField)(IApp* Self, char** Result, int32_t Index);
    /* 76 */ int64_t (*SnipFieldAsInt64)(IApp* Self, int32_t Index);
    /* 77 */ int64_t (*SnipLastInsertRowId)(IApp* Self);
    /* 78 */ int32_t (*SetToDoChangeTypes)(IApp* Self, const char* Text);
    /* 79 */ void (*GetToDoOrderBy)(IApp* Self, char** Result);
    /* 80 */ void (*GetVersionOrderBy)(IApp* Self, char** Result);
    /* 81 */ void (*GetPersonsOrderBy)(IApp* Self, char** Result);
    /* 82 */ void (*GetPersRoleOrderBy)(IApp* Self, char** Result);
    /* 83 */ void (*GetFilesOrderBy)(IApp* Self, char** Result);
    /* 84 */ int32_t (*GetNameFormat)(IApp* Self);
} IAppVtbl;

struct IApp {
    const IAppVtbl* lpVtbl;
};

/*
 * Entry points a plug-in exports. Only HVMP_Initialize and HVMP_GetInfo are
 * required.
 *
 * HVMP_Initialize(App)      0 accepts; anything else refuses (unloaded).
 * HVMP_Finalize()           before the library is closed at exit.
 * HVMP_GetInfo(Code, Value) non-zero: *Value holds the answer. Codes:
 *     1 name, 2 version, 3 Plugins menu caption, 4 sub-item captions
 *     separated by CR LF, 5 customer-number menu, 6 customer registration
 *     data menu, 7 licence-number menu, 8 licence-key menu, 9 licence
 *     registration data menu, 10 product-version menu; 105, 106, 107
 *     Booleans ("0" or "false" in any case is false).
 * HVMP_Configure()          the Settings button of the plug-in dialog.
 * HVMP_MenuItem(SubIndex)   -1 for the item itself, else the sub-item;
 *                           non-zero reloads all views.
 * HVMP_GetMenuItemHandlers() the context mask (HVM_CTX_*).
 * HVMP_MenuItemCustNo ... HVMP_MenuItemProdVer(Value): value entries; a
 *                           non-empty answer replaces the field's text.
 * HVMP_AppStarted()         after the main window was first shown.
 * HVMP_AddToVerList(), HVMP_AddedToVerList(), HVMP_ChangelogCreated(Trigger):
 *                           non-zero reloads all views once.
 * HVMP_ProjectLoading(Name), HVMP_ProjectLoaded(), HVMP_SourcecodeLoaded().
 */
typedef int32_t (*HVMP_Initialize_t)(IApp* App);
typedef int32_t (*HVMP_Finalize_t)(void);
typedef int32_t (*HVMP_GetInfo_t)(int32_t Code, char** Value);
typedef int32_t (*HVMP_Configure_t)(void);
typedef int32_t (*HVMP_MenuItem_t)(int32_t SubIndex);
typedef int32_t (*HVMP_Value_t)(char** Value);
typedef int32_t (*HVMP_Void_t)(void);
typedef int32_t (*HVMP_ChangelogCreated_t)(int32_t Trigger);
typedef int32_t (*HVMP_ProjectLoading_t)(const char* ProjectName);

#ifdef __cplusplus
}
#endif

#endif /* HVM_PLUGIN_H */
