/*
 * Checks how PersonDisplayName joins name, first name, middle name and alias for each name format
 * when parts are blank or missing.
 */
#include "core/persondisplay.h"

#include <gtest/gtest.h>

TEST(PersonDisplayName, EveryNameFormat)
{
    struct Case { const char* name; const char* first; const char* mid; const char* alias; int format; const char* expected; };
    // Format 0 puts the name last, 1 first, and 2 first with a comma; other numbers act like 0.
    // The comma needs text on both sides, and the alias gets brackets only when something stands
    // before it.
    const Case cases[] = {
        {"Muster", "Max", "M.", "Maxi", 0, "Max M. Muster (Maxi)"},
        {"Muster", "Max", "M.", "Maxi", 1, "Muster Max M. (Maxi)"},
        {"Muster", "Max", "M.", "Maxi", 2, "Muster, Max M. (Maxi)"},
        {" Muster ", " Max ", "", "", 0, "Max Muster"},
        {"Muster", "", "M.", "", 0, "M. Muster"},
        {"Muster", "", "", "", 2, "Muster"},
        {"", "Max", "", "", 2, "Max"},
        {"", "Max", "", "Maxi", 2, "Max (Maxi)"},
        // Format 2 puts the comma before the remainder of format 1, which
        // here is the alias alone.
        {"Muster", "", "", "Mu", 2, "Muster, (Mu)"},
        {"", "", "", "Alias", 0, "Alias"},
        {"", "", "", " Alias ", 1, "Alias"},
        {"", "", "", "Alias", 2, "Alias"},
        {"", "", "", "", 0, ""},
        {"Muster", "Max", "", "", 7, "Max Muster"},
        {"Muster", "Max", "", "", -1, "Max Muster"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PersonDisplayName(c.name, c.first, c.mid, c.alias, c.format), QString::fromUtf8(c.expected))
            << c.name << "/" << c.first << "/" << c.alias << " format " << c.format;
}
