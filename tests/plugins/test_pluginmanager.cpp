// Discovery, the allow-list, loading, sorting and unloading without a
// window.
#include "plugins/hostapp.h"
#include "plugins/pluginmanager.h"

#include "common/testutil.h"
#include "plugin_fixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace hvmplug;

// Checks the plug-in manager from its text and file helpers up to complete load and unload cycles.
// The first tests call free functions on fixed input or on a small temporary tree. The later ones
// share a fixture: files are planted below Dir, Load() builds a manager on that folder, collects
// its messages in Reports and loads what the allow-list permits. Planting has to come before
// Load(), because the manager looks for files while loading. Results are then read back by index
// as records, whose function members show whether a plug-in is really in use.
TEST(PluginTextToBool, ZeroOrFalseInAnyCaseIsFalseOtherNumbersTrueAnythingElseKeepsDefault)
{
    struct {
        const char* Text;
        bool Expected;
    } Cases[] = {
        {"0", false}, {"false", false}, {"FALSE", false}, {"fAlSe", false}, {"000", false},
        {"1", true}, {"-5", true}, {"true", true}, {"TRUE", true},
        {"no", true}, {"", true}, {" false", true},
    };
    // The default passed here is true, so a false result can come only from the text. "000" reads
    // as the number zero, while " false" keeps the default because the leading blank is not
    // trimmed.
    for (const auto& C : Cases)
        EXPECT_EQ(PluginTextToBool(QString::fromLatin1(C.Text), true), C.Expected) << C.Text;
    // The same word with the other default shows that "no" passed in the table by falling back,
    // not by being read as true.
    EXPECT_FALSE(PluginTextToBool(QStringLiteral("no"), false));
}

TEST(FindPluginFiles, FindsPlgInAnyCaseRecursivelyWithBackslashesAndSkipsLinkedFolders)
{
    hvmtest::TempDir Tmp;
    const QString Dir = Tmp.Path() + "/Plugins/";
    ASSERT_TRUE(QDir().mkpath(Dir + "Sub/Deeper"));
    // Three of the five names end in .plg in some case. "tool.plg.bak" must drop out because the
    // ending counts, not a .plg somewhere inside the name.
    for (const char* F : {"TOOL.PLG", "tool.plg.bak", "tool.dll", "Sub/Name.plg", "Sub/Deeper/x.Plg"})
        WriteText(Dir + F, "x");
    // The link points back into the same tree. If it were followed, Name.plg would turn up a
    // second time as "Link\\Name.plg" and the list below would not match.
    ASSERT_TRUE(QFile::link(Dir + "Sub", Dir + "Link"));
    EXPECT_EQ(FindPluginFiles(Dir),
              (QStringList{"Sub\\Deeper\\x.Plg", "Sub\\Name.plg", "TOOL.PLG"}));
    EXPECT_TRUE(FindPluginFiles(Tmp.Path() + "/missing/").isEmpty());
}

TEST(AllowedPluginFiles, OneFileAtMostPerLineExactCaseFirstNothingWhenAmbiguous)
{
    // Holds two pairs that differ only in case, a.plg with A.plg and C.plg with c.PLG, to separate
    // an exact match from an ambiguous one.
    const QStringList Found = {"Sub\\Name.plg", "a.plg", "A.plg", "b.plg", "C.plg", "c.PLG"};
    struct {
        const char* Line;
        QStringList Expected;
    } Cases[] = {
        {"sub/name.plg", {"Sub\\Name.plg"}},
        {"SUB\\NAME.PLG", {"Sub\\Name.plg"}},
        {"Name.plg", {}},              // the bare name is not the relative path
        {"a.plg", {"a.plg"}},          // exact case among two
        {"A.plg", {"A.plg"}},
        {"c.plg", {}},                 // two matches, none exact: ambiguous
        {"B.PLG", {"b.plg"}},
        {" b.plg", {}},                // nothing trimmed
    };
    // Each line is tried as an allow-list of its own. "sub/name.plg" finds "Sub\\Name.plg" since
    // case and the kind of slash are ignored and there is just one candidate.
    for (const auto& C : Cases)
        EXPECT_EQ(AllowedPluginFiles(Found, {QString::fromLatin1(C.Line)}), C.Expected) << C.Line;
}

TEST(ReadAllowedPlugins, AcceptsEveryLineEndAndAnswersNothingForAMissingFile)
{
    hvmtest::TempDir Tmp;
    // Mixes CR LF, a lone LF and a lone CR. The line end after the last name must not produce a
    // fifth, empty entry.
    WriteText(Tmp.File("a.ini"), "One.plg\r\nSub\\Two.plg\nThree.plg\rFour.plg\r\n");
    EXPECT_EQ(ReadAllowedPlugins(Tmp.File("a.ini")), (QStringList{"One.plg", "Sub\\Two.plg", "Three.plg", "Four.plg"}));
    EXPECT_TRUE(ReadAllowedPlugins(Tmp.File("none.ini")).isEmpty());
}

class PluginManagerTest : public ::testing::Test {
protected:
    // Only names the folder. A test that plants nothing in it has to create it first.
    void SetUp() override { Dir = Tmp.Path() + "/Plugins/"; }
    hvmtest::TempDir Tmp;
    QString Dir;
    QStringList Reports;

    std::unique_ptr<TPluginManager> Load(const QStringList& Allowed)
    {
        auto M = std::make_unique<TPluginManager>(Dir);
        // Set before LoadPlugins(), since refusals are reported while loading. The callback
        // captures the fixture, so the manager must not outlive the test.
        M->Report = [this](const QString& Text) { Reports << Text; };
        M->LoadPlugins(Allowed);
        return M;
    }
};

TEST_F(PluginManagerTest, OnlyTheAllowedFileLoadsDecoysAreListedUnloadedAndSortFirst)
{
    // "Example.plg" and "example.PLG" can lie side by side only on a case-sensitive file system,
    // which this test needs.
    Plant(ExampleC(), Dir, "Example.plg");
    // Decoys of similar names: another case, ".so" appended, a CPU folder.
    Plant(ExampleCpp(), Dir, "example.PLG");
    Plant(ExampleCpp(), Dir, "Example.plg.so");
    Plant(ExampleCpp(), Dir, "x86_64/Example.plg");
    Plant(ExampleCpp(), Dir, "Careless.plg");
    // Ignoring case, two files fit this line; the exact spelling decides. "x86_64\\Example.plg"
    // does not fit, as its relative path differs.
    const auto M = Load({"Example.plg"});

    ASSERT_EQ(M->PluginCount(), 4);  // the ".so" file is no plug-in
    QStringList Loaded, Names;
    for (int i = 0; i < M->PluginCount(); ++i) {
        const TPluginRecord R = M->GetPlugin(i);
        Names << R.FileName;
        if (R.Loaded())
            Loaded << R.FileName;
    }
    EXPECT_EQ(Loaded, QStringList{"Example.plg"});
    // Not loaded (empty names) first, in the order found; then by name.
    EXPECT_EQ(Names, (QStringList{"Careless.plg", "example.PLG", "x86_64\\Example.plg", "Example.plg"}));
    // Index 3, because the three files that were not loaded sort in front.
    const TPluginRecord R = M->GetPlugin(3);
    EXPECT_EQ(R.Infos.Info[1], "Example C");
    EXPECT_EQ(R.Infos.Info[4], "Upper-case product name\r\nAdd version to list");
    EXPECT_FALSE(R.Infos.ManualCustNo);   // "FALSE"
    EXPECT_TRUE(R.Infos.ManualLicNo);     // "no" is no Boolean
    EXPECT_TRUE(R.Infos.Flag107);         // not answered
    EXPECT_TRUE(R.Infos.CtxProject);
    EXPECT_TRUE(R.Infos.CtxSnippet);
    EXPECT_FALSE(R.Infos.CtxPersons || R.Infos.CtxCustomers || R.Infos.CtxProjectFolder || R.Infos.CtxSnippetFolder);
    EXPECT_TRUE(R.MenuItem && R.MenuItemProdVer && R.AppStarted && R.ProjectLoading && R.Finalize);
    EXPECT_FALSE(R.Configure);
    const TPluginRecord Unloaded = M->GetPlugin(0);
    EXPECT_FALSE(Unloaded.Loaded());
    EXPECT_FALSE(Unloaded.GetInfo || Unloaded.MenuItem);
    // A file that is merely absent from the allow-list is listed without any message.
    EXPECT_TRUE(Reports.isEmpty());
}

TEST_F(PluginManagerTest, IndexOutsideTheListGivesAnEmptyRecord)
{
    Plant(ExampleC(), Dir, "Example.plg");
    const auto M = Load({"Example.plg"});
    // With one plug-in the valid index is 0, so these are one below, one past the end and far
    // outside.
    for (int Index : {-1, 1, 99}) {
        const TPluginRecord R = M->GetPlugin(Index);
        EXPECT_FALSE(R.Loaded());
        EXPECT_TRUE(R.FileName.isEmpty());
        EXPECT_FALSE(R.MenuItem);
    }
}

TEST_F(PluginManagerTest, PluginsSortByNameIgnoringCaseAndStayLoadableTwice)
{
    Plant(ExampleCpp(), Dir, "b/Careless.plg");
    Plant(ExampleC(), Dir, "a/Example.plg");
    // The second line differs from the file "a\\Example.plg" in case and slash and must still
    // match it.
    const auto M = Load({"b\\Careless.plg", "A/EXAMPLE.PLG"});
    ASSERT_EQ(M->PluginCount(), 2);
    EXPECT_EQ(M->GetPlugin(0).Infos.Info[1], "Example C");
    EXPECT_EQ(M->GetPlugin(1).Infos.Info[1], "Example C++");
    // The broken version text arrives as text, not as a crash.
    EXPECT_FALSE(M->GetPlugin(1).Infos.Info[2].isEmpty());
    EXPECT_TRUE(M->GetPlugin(1).Configure);
}

TEST_F(PluginManagerTest, NoAllowListOrMissingFolderLoadsNothing)
{
    Plant(ExampleC(), Dir, "Example.plg");
    const auto M = Load({});
    ASSERT_EQ(M->PluginCount(), 1);
    EXPECT_FALSE(M->GetPlugin(0).Loaded());

    // Built directly, because Load() works on Dir and this case needs a folder that does not
    // exist.
    TPluginManager None(Tmp.Path() + "/NoSuchFolder/");
    None.LoadPlugins({"Example.plg"});
    EXPECT_EQ(None.PluginCount(), 0);
}

TEST_F(PluginManagerTest, FilesOrListsOthersMayWriteAreRefusedWithAMessage)
{
    struct {
        const char* Target;
    } Cases[] = {{"Example.plg"}, {"AllowedPlugins.ini"}, {""}};
    for (const auto& C : Cases) {
        // Rebuilds the folder each round so that the write permission given in the round before
        // cannot cause the refusal.
        QDir(Dir).removeRecursively();
        Plant(ExampleC(), Dir, "Example.plg");
        WriteText(Dir + "AllowedPlugins.ini", "Example.plg\r\n");
        QFile::setPermissions(Dir + C.Target, QFile::permissions(Dir + C.Target) | QFile::WriteOther);
        Reports.clear();
        const auto M = Load(ReadAllowedPlugins(Dir + "AllowedPlugins.ini"));
        ASSERT_EQ(M->PluginCount(), 1) << C.Target;
        EXPECT_FALSE(M->GetPlugin(0).Loaded()) << C.Target;
        // Exactly one message per round, which is why Reports is cleared before each load.
        ASSERT_EQ(Reports.size(), 1) << C.Target;
        EXPECT_TRUE(Reports[0].contains("Example.plg")) << C.Target;
    }
}

TEST_F(PluginManagerTest, ALinkLeadingOutOfThePluginsFolderIsNotLoaded)
{
    Plant(ExampleC(), Tmp.Path() + "/elsewhere/", "Example.plg");
    ASSERT_TRUE(QDir().mkpath(Dir));
    ASSERT_TRUE(QFile::link(Tmp.Path() + "/elsewhere/Example.plg", Dir + "Example.plg"));
    const auto M = Load({"Example.plg"});
    // A link to a file is still found and listed, unlike the contents of a linked folder; only
    // loading is refused.
    ASSERT_EQ(M->PluginCount(), 1);
    EXPECT_FALSE(M->GetPlugin(0).Loaded());
}

TEST_F(PluginManagerTest, UnloadingEmptiesTheListAndEventsCountChanges)
{
    Plant(ExampleC(), Dir, "Example.plg");
    Plant(ExampleCpp(), Dir, "Careless.plg");
    const auto M = Load({"Example.plg", "Careless.plg"});
    // The careless plug-in's start-up event throws: reported once, the
    // loop goes on.
    EXPECT_EQ(M->ForEach<HVMP_Void_t>(&TPluginRecord::AppStarted, [](HVMP_Void_t F) { return F(); }), 0);
    EXPECT_EQ(M->ForEach<HVMP_Void_t>(&TPluginRecord::AppStarted, [](HVMP_Void_t F) { return F(); }), 0);
    // Two passes over the plug-ins, but the repeated exception adds no second message.
    EXPECT_EQ(Reports.size(), 1);
    M->UnloadPlugins();
    EXPECT_EQ(M->PluginCount(), 0);
}

TEST_F(PluginManagerTest, APluginThatRefusesInInitializeIsListedUnloadedAndNeverFinalized)
{
    Plant(ProbePlugin(), Dir, "Probe.plg");
    // Has to be set before Load(), because the plug-in's Initialize already runs there.
    ProbeMode("refuse", Tmp.File("probe.log"));
    auto M = Load({"Probe.plg"});
    ASSERT_EQ(M->PluginCount(), 1);
    const TPluginRecord R = M->GetPlugin(0);
    EXPECT_FALSE(R.Loaded());
    EXPECT_FALSE(R.Initialize || R.Finalize || R.GetInfo || R.MenuItem);
    // Destroys the manager before the log is read, so that a Finalize call made on the way out
    // would show up in it.
    M.reset();
    EXPECT_EQ(ReadText(Tmp.File("probe.log")), QByteArray("refuse:Initialize:0\n"));
}

TEST_F(PluginManagerTest, BooleanAnswersSetTheFlagsAndAnEmptyAnswerCountsAsEmptyText)
{
    Plant(ProbePlugin(), Dir, "Probe.plg");
    ProbeMode("tools", Tmp.File("probe.log"));
    auto M = Load({"Probe.plg"});
    const TPluginRecord R = M->GetPlugin(0);
    ASSERT_TRUE(R.Loaded());
    EXPECT_FALSE(R.Infos.ManualCustNo);   // "0"
    EXPECT_FALSE(R.Infos.ManualLicNo);    // "False"
    EXPECT_TRUE(R.Infos.Flag107);         // "yes" is no Boolean
    EXPECT_TRUE(R.Infos.Info[2].isEmpty());
    EXPECT_EQ(R.Infos.Info[4], "A\r\nB\r\n");
    EXPECT_TRUE(R.Infos.CtxProject);
    EXPECT_FALSE(R.Infos.CtxSnippet);
    // Destroying the manager finalizes a loaded plug-in, which gives the log its second line.
    M.reset();
    EXPECT_EQ(ReadText(Tmp.File("probe.log")), QByteArray("tools:Initialize:0\ntools:Finalize:0\n"));
}
