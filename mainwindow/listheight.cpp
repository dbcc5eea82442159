/*
 * Turns a rule number and, for rule 0, the two entry counts into the height of the upper group.
 */
#include "mainwindow/listheight.h"

int SplitListHeight(int Rule, int Height, int PersonCount, int FileCount, int PersonsToolbarBottom,
                    int FilesToolbarBottom)
{
    // Room for a group's tool bar and a few rows of its list.
    constexpr int MinimumListRoom = 9 + 50;
    switch (Rule) {
    case 0:
        if (PersonCount > FileCount)
            return FileCount == 0 ? Height - (FilesToolbarBottom + MinimumListRoom) : Height - Height / 3;
        if (PersonCount < FileCount)
            return PersonCount == 0 ? PersonsToolbarBottom + MinimumListRoom : Height / 3;
        return Height / 2;
    case 1:
        return Height / 4;
    case 2:
        return Height / 3;
    case 4:
        // Subtracting the truncated third leaves the remainder here: Height 100 gives 100 - 33 =
        // 67, where 100 * 2 / 3 would give 66.
        return Height - Height / 3;
    case 5:
        return Height - Height / 4;
    default:
        return Height / 2;
    }
}
