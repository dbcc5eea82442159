#pragma once
// How the project page shares its height between the persons-involved group
// and the attached-files group below it.

// The height of the persons group. Height is what both groups share (the
// page's client height minus the persons group's top minus 6); the files
// group gets the rest. Rule is Settings\Projects\ListHeight:
//   1: a quarter, 2: a third, 4: two thirds (Height - Height / 3),
//   5: three quarters (Height - Height / 4), 3 and any other value: a half;
//   0: by content: more persons than files gives two thirds, or, without
//      files, everything except what the files group needs for its tool bar
//      (FilesToolbarBottom + 9 + 50); fewer persons than files gives a
//      third, or, without persons, just PersonsToolbarBottom + 9 + 50;
//      equal counts give a half.
// The tool-bar bottoms are measured inside their groups. Divisions truncate.
int SplitListHeight(int Rule, int Height, int PersonCount, int FileCount, int PersonsToolbarBottom,
                    int FilesToolbarBottom);
