/*
 * Checks the captions and icons of the main window through the functions that supply them, without
 * opening the window. The text tests mostly run tables of inputs against the exact expected
 * strings, including the inputs that must yield nothing. The image tests go by index: an index
 * leads to a theme icon, a drawn picture or a placeholder, and MainImageSource tells which. Those
 * that depend on theme icons call SetUpIconThemes before asking for an image, because it sets the
 * fallback theme for the whole process.
 */
#include "mainwindow/mainimages.h"
#include "mainwindow/maintexts.h"

#include "qtprint.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <QPixmap>

#include <gtest/gtest.h>

TEST(MainTexts, StateCaptionRule)
{
    struct TCase {
        const char* Use;
        const char* Expected;
    };
    // Use is read as a set of letters: N adds the number, T the text, and the dash appears only
    // when both are there.
    const TCase Cases[] = {
        {"", ""},               // every caption empty
        {"I", ""},              // icons only
        {"N", "3"},             // the bare number
        {"T", "Planung"},       // the text without number or dash
        {"NT", "3 - Planung"},
        {"int", "3 - Planung"}, // letter case ignored
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(StateCaption(C.Use, 3, "Planung"), QString(C.Expected)) << C.Use;
    // The dash depends on the letters alone, so an empty text still leaves "1 - ".
    EXPECT_EQ(StateCaption("NT", 1, ""), "1 - ");
}

TEST(MainTexts, ColumnCaptionsByListAndTag)
{
    struct TCase {
        const char* List;
        int Tag;
        const char* Key;
        const char* Default;
    };
    // A tag has meaning only together with its list: the files column is tag 14 in lvToDo but 16
    // in lvPrjOvrToDo, and both share one key.
    const TCase Cases[] = {
        {"lvToDo", 5, "Main|lvToDoTitle", "Titel"},
        {"lvToDo", 14, "Main|lvToDoFiles", "Dateien"},
        {"lvPrjOvrToDo", 5, "Main|lvToDoTitle", "Titel"},
        {"lvPrjOvrToDo", 12, "Main|lvPrjOvrToDoProjectName", "Projektname"},
        {"lvPrjOvrToDo", 16, "Main|lvToDoFiles", "Dateien"},
        {"lvSrcFiles", 2, "Main|lvFilesDesc", "Beschreibung"},
        {"lvCustomers", 0, "Main|lvCustomersRegistrar", "Kundenname"},
        {"lvPersRole", 2, "Main|lvPersRoleRole", "Tätigkeit"},
    };
    for (const TCase& C : Cases) {
        // Fresh strings for each case, so a lookup that fills in nothing cannot pass with the
        // values of the case before.
        QString Key, Default;
        ASSERT_TRUE(ListColumnCaption(C.List, C.Tag, Key, Default)) << C.List << " " << C.Tag;
        EXPECT_EQ(Key, QString(C.Key));
        EXPECT_EQ(Default, QString::fromUtf8(C.Default));
    }
    QString Key, Default;
    // An unknown tag in a known list is refused just like an unknown list.
    EXPECT_FALSE(ListColumnCaption("lvToDo", 15, Key, Default));
    EXPECT_FALSE(ListColumnCaption("lvFiles", 4, Key, Default));
    EXPECT_FALSE(ListColumnCaption("lvUnknown", 0, Key, Default));
}

TEST(MainTexts, MailLinkAndPathCaption)
{
    // The dot of the version is escaped too, as %2E, while the address itself stays as it is.
    EXPECT_EQ(ContactMailUrl("a@b.org", "Halvorn Manager 1.9"), "mailto:a@b.org?subject=Halvorn%20Manager%201%2E9");
    EXPECT_EQ(NavPathCaption("\\Projekte\\Kunde A\\Tool"), "Projekte / Kunde A / Tool");
    EXPECT_EQ(NavPathCaption("\\Kunden"), "Kunden");
    // Without a backslash the text comes back unchanged, and the ampersand is not doubled.
    EXPECT_EQ(NavPathCaption("A & B"), "A & B");
}

TEST(MainImages, EveryIndexHasAVisibleIcon)
{
    // The loop starts one below the first index and ends one past the last, so indexes out of
    // range must give a visible icon as well.
    for (int i = -1; i <= MainImageCount; ++i) {
        const QIcon Icon = MainImage(i);
        ASSERT_FALSE(Icon.isNull()) << i;
        const QImage Image = Icon.pixmap(16, 16).toImage();
        ASSERT_FALSE(Image.isNull()) << i;
        int Painted = 0;
        for (int y = 0; y < Image.height(); ++y)
            for (int x = 0; x < Image.width(); ++x)
                Painted += qAlpha(Image.pixel(x, y)) > 0;
        // A non-null icon can still be fully transparent, so the pixels with some opacity are
        // counted and more than 20 are required.
        EXPECT_GT(Painted, 20) << i;
    }
    // A node's pair shows the selected image while selected.
    const QIcon Pair = MainImagePair(1, 0);
    EXPECT_NE(Pair.pixmap(16, QIcon::Normal).toImage(), Pair.pixmap(16, QIcon::Selected).toImage());
    EXPECT_FALSE(ProgramIcon().isNull());
}

// Entries that name theme icons get them from the icon theme, with Breeze
// answering where the desktop's theme has none; no entry is left to a
// drawn stand-in for want of a theme.
TEST(MainImages, ThemeEntriesComeFromTheIconTheme)
{
    SetUpIconThemes();
    EXPECT_EQ(QIcon::fallbackThemeName(), QString::fromLatin1(FallbackIconTheme));
    int Themed = 0;
    for (int i = 0; i < MainImageCount; ++i) {
        // An entry may name several icons separated by "|". SkipEmptyParts matters: splitting an
        // empty string would otherwise give one empty part, and entries without a theme name would
        // not be skipped below.
        const QStringList Names = MainImageThemeName(i).split('|', Qt::SkipEmptyParts);
        if (Names.isEmpty())
            continue;
        ++Themed;
        // Any of the names will do, since the one found depends on the themes installed.
        EXPECT_TRUE(Names.contains(MainImage(i).name())) << i << " " << qPrintable(Names.join('|'));
    }
    // Without this lower bound the loop would also pass if no entry named a theme icon.
    EXPECT_GE(Themed, 40);
    // Names no theme knows give a drawn icon, never an empty one.
    const QIcon Drawn = ThemeIcon(QStringLiteral("no-such-icon-anywhere"), QStringLiteral("Z"));
    EXPECT_TRUE(Drawn.name().isEmpty());
    EXPECT_FALSE(Drawn.pixmap(16).isNull());
}

// Every image the program shows is a picture: navigation nodes, tool
// buttons, gender, state, priority, licence and expression icons come from
// the theme or are drawn here; none is the grey stand-in. The stand-in of
// the indexes nobody uses carries no number.
TEST(MainImages, UsedIndexesArePicturesNeverNumbers)
{
    SetUpIconThemes();
    // Both ends of a range are included. Indexes between the ranges, such as 38, are not checked.
    const struct {
        const char* What;
        int First, Last;
        bool Theme;   // a fitting theme icon exists for every index
    } Used[] = {
        {"navigation folders", 0, 1, true},       {"projects", 2, 4, true},
        {"tool buttons", 5, 20, true},            {"text tool bars", 21, 22, true},
        {"save, refresh, help, web", 25, 30, true}, {"persons' genders", 31, 34, false},
        {"licence, filter, text", 35, 37, true},  {"snippets", 39, 44, true},
        {"expression nodes", 47, 49, false},      {"to-do states", 50, 58, false},
        {"priorities", 59, 63, false},            {"edit, new, address book", 67, 69, true},
        {"customers' genders", 70, 73, false},    {"licence validity", 78, 79, true},
        {"plug-ins", 85, 85, true},               {"pages", 87, 88, true},
    };
    for (const auto& U : Used) {
        for (int i = U.First; i <= U.Last; ++i) {
            EXPECT_NE(MainImageSource(i), TImageSource::Placeholder) << U.What << " " << i;
            // Where Theme is false, a drawn picture is as good as a theme icon; only the
            // placeholder fails.
            if (U.Theme) {
                EXPECT_EQ(MainImageSource(i), TImageSource::Theme) << U.What << " " << i;
            }
        }
    }
    EXPECT_EQ(MainImageSource(66), TImageSource::Placeholder);
    // Two different indexes give the same pixels, which a number drawn into the picture would
    // prevent.
    EXPECT_EQ(MainImage(65).pixmap(16).toImage(), MainImage(66).pixmap(16).toImage());
}

TEST(MainTexts, OwnControlsAndSelectionBoxes)
{
    EXPECT_EQ(MainControlText("mnuFileNewPrj", "X"), "Neues &Projekt erstellen");
    // The second argument is the program name, put into the captions that mention it.
    EXPECT_EQ(MainControlText("mnuHelpDonate", "Halvorn Manager"), QString::fromUtf8("Halvorn Manager &unterstützen"));
    EXPECT_EQ(MainControlText("tbMainInfo", "HM"), QString::fromUtf8("Über HM"));
    EXPECT_EQ(MainControlText("tabToDo", "HM"), "ToDo-Liste");
    EXPECT_TRUE(MainControlText("pmnuNavNew", "HM").isEmpty());   // its text depends on the branch
    EXPECT_TRUE(MainControlText("lvToDo", "HM").isEmpty());

    const QStringList Customers = CustomersSearchFieldTexts();
    ASSERT_EQ(Customers.size(), 8);
    EXPECT_EQ(Customers.mid(0, 2), QStringList({"Nur Kundendaten", "Kunden- und Lizenzdaten"}));
    // The first two entries are fixed; the six fields after them must be in alphabetical order,
    // compared by locale and without regard to letter case.
    QStringList Fields = Customers.mid(2);
    QStringList Sorted = Fields;
    std::sort(Sorted.begin(), Sorted.end(),
              [](const QString& A, const QString& B) { return QString::localeAwareCompare(A.toLower(), B.toLower()) < 0; });
    EXPECT_EQ(Fields, Sorted);

    // States count from 1 to 9, so slot 0 stays empty.
    std::array<QString, 10> States;
    for (int i = 1; i <= 9; ++i)
        States[size_t(i)] = QString("S%1").arg(i);
    // "Alle" comes before the states, whose captions follow the same letters as StateCaption: "N"
    // gives the bare numbers, "T" the texts.
    EXPECT_EQ(ChangelogStateTexts("N", States).mid(0, 3), QStringList({"Alle", "1", "2"}));
    EXPECT_EQ(ChangelogStateTexts("T", States).last(), "S9");

    struct TCase {
        int Index, Count, Expected;
    };
    // A stored index is kept only from 0 to Count - 1: with 4 entries 2 stays, while 4 and -1 fall
    // back to 0. An empty box gives -1, which is no selection in Qt.
    for (const TCase& C : {TCase{2, 4, 2}, TCase{4, 4, 0}, TCase{-1, 4, 0}, TCase{0, 0, -1}})
        EXPECT_EQ(StoredIndexOrFirst(C.Index, C.Count), C.Expected) << C.Index << "/" << C.Count;
}
