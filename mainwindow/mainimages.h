#pragma once
// The main image table of the program: one icon per image index, the same
// indexes the stored data and the lists use (navigation nodes, to-do states
// and priorities, gender icons, tool buttons). Each entry names a
// freedesktop theme icon; where the desktop theme lacks it, an icon drawn
// here stands in, so no index is ever shown blank.

#include <QIcon>
#include <QString>

// Number of entries of the table (indexes 0 .. MainImageCount - 1).
constexpr int MainImageCount = 90;

// The icon of an index; an index outside the table gives a drawn
// placeholder icon, never an empty one.
QIcon MainImage(int Index);

// The icon of a node: Image normally, SelectedImage while it is selected.
QIcon MainImagePair(int Image, int SelectedImage);

// Where the icon of an index comes from: the icon theme, a picture drawn
// here (the theme has none), or the plain grey stand-in of an index the
// program does not use.
enum class TImageSource { Theme, Drawn, Placeholder };
TImageSource MainImageSource(int Index);

// The theme name of an entry (empty when the entry has none).
QString MainImageThemeName(int Index);

// The program's own icon (window and notification area).
QIcon ProgramIcon();

// The icon theme name that answers for the icons the desktop's theme
// lacks: Breeze, installed with the program's packages.
inline constexpr const char* FallbackIconTheme = "breeze";

// Makes the fallback theme answer for every icon the desktop's theme does
// not have (a desktop without a theme of its own gets the fallback theme
// alone). Called once at start, before the first icon is made.
void SetUpIconThemes();

// The first icon of the "|"-separated freedesktop Names that a theme has;
// when none has one, a drawn stand-in showing Glyph.
QIcon ThemeIcon(const QString& Names, const QString& Glyph);
