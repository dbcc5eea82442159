/*
 * A plug-in for the tests whose answers are chosen by the environment
 * variable HVM_PROBE_MODE when it is loaded:
 *   refuse     Initialize answers 1;
 *   tools      name "Probe", caption "Tools" with the sub-items "A", "B" and
 *              an empty last one (trailing CR LF), mask 0x01 (projects);
 *   nocaption  sub-items but no caption;
 *   nomask     caption "Hidden", mask 0;
 * Codes 105, 106 and 107 answer "0", "False" and "yes"; code 2 answers
 * non-zero with no text. Each call is appended to the file named by
 * HVM_PROBE_LOG.
 */
#include "plugins/hvm_plugin.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static char Mode[32];

static void Log(const char* Text, int Arg)
{
    const char* Name = getenv("HVM_PROBE_LOG");
    FILE* F = Name ? fopen(Name, "a") : NULL;
    if (!F)
        return;
    fprintf(F, "%s:%s:%d\n", Mode, Text, Arg);
    fclose(F);
}

static int32_t Answer(char** Value, const char* Text)
{
    size_t N;
    free(*Value);
    *Value = NULL;
    if (!Text)
        return 1;
    N = strlen(Text) + 1;
    *Value = (char*)malloc(N);
    if (*Value)
        memcpy(*Value, Text, N);
    return 1;
}

HVMP_EXPORT int32_t HVMP_Initialize(IApp* App)
{
    const char* M = getenv("HVM_PROBE_MODE");
    (void)App;
    snprintf(Mode, sizeof Mode, "%s", M ? M : "");
    Log("Initialize", 0);
    return strcmp(Mode, "refuse") == 0 ? 1 : 0;
}

HVMP_EXPORT int32_t HVMP_Finalize(void)
{
    Log("Finalize", 0);
    return 0;
}

HVMP_EXPORT int32_t HVMP_GetInfo(int32_t Code, char** Value)
{
    const int Tools = strcmp(Mode, "tools") == 0;
    switch (Code) {
    case 1: return Answer(Value, "Probe");
    case 2: return Answer(Value, NULL);
    case 3:
        if (strcmp(Mode, "nocaption") == 0)
            return Answer(Value, "");
        return Answer(Value, Tools ? "Tools" : "Hidden");
    case 4: return strcmp(Mode, "nomask") == 0 ? 0 : Answer(Value, "A\r\nB\r\n");
    case 105: return Answer(Value, "0");
    case 106: return Answer(Value, "False");
    case 107: return Answer(Value, "yes");
    default: return 0;
    }
}

HVMP_EXPORT int32_t HVMP_GetMenuItemHandlers(void)
{
    return strcmp(Mode, "tools") == 0 ? HVM_CTX_PROJECT : 0;
}

HVMP_EXPORT int32_t HVMP_MenuItem(int32_t SubIndex)
{
    Log("MenuItem", SubIndex);
    return 0;
}
