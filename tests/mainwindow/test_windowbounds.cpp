// Where the main window appears: the stored bounds kept on the screen, the
// first start centred by the window's real size, and the Help key opening
// the help pages shipped beside the program.
#include "mainwindow/windowbounds.h"

#include "formmain_fixture.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

using namespace hvmmain;

namespace {

TEST(WindowBounds, StoredBoundsStayInsideTheUsableArea)
{
    const QRect Area(0, 30, 1400, 1000);   // a panel of 30 pixels at the top
    const struct {
        QSize Size;
        int Left, Top;
        QRect Expected;
    } Cases[] = {
        {{600, 400}, 100, 120, {100, 120, 600, 400}},     // inside: as stored
        {{600, 400}, -1, -1, {400, 330, 600, 400}},       // centred: 700 - 300, 30 + 500 - 200
        {{600, 400}, -1, 120, {400, 330, 600, 400}},      // one coordinate -1 centres both
        {{601, 401}, 250, -1, {400, 330, 601, 401}},      // halves rounded toward zero
        {{600, 400}, 100, -20, {100, 30, 600, 400}},      // title bar above the area
        {{600, 400}, -300, 2000, {0, 630, 600, 400}},     // off to the left and below
        {{600, 400}, 1200, 900, {800, 630, 600, 400}},    // off to the right
        {{5000, 4000}, 10, 40, {0, 30, 1400, 1000}},      // larger than the screen
        {{5000, 300}, -1, -1, {0, 380, 1400, 300}},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(MainWindowBounds(Area, C.Size, C.Left, C.Top), C.Expected)
            << C.Size.width() << "x" << C.Size.height() << " at " << C.Left << "," << C.Top;
    // Without a screen nothing is capped.
    EXPECT_EQ(MainWindowBounds(QRect(), QSize(5000, 400), 7, 8), QRect(7, 8, 5000, 400));
}

class WindowPlacement : public MainWindow {
protected:
    void WriteBounds(const QString& Left, const QString& Top, const QString& Width, const QString& Height,
                     const QString& NavBar = "150")
    {
        TXmlDoc Doc(QStringLiteral("?xml"));
        Doc.WriteString("Settings\\FormLeft", Left);
        Doc.WriteString("Settings\\FormTop", Top);
        Doc.WriteString("Settings\\FormWidth", Width);
        Doc.WriteString("Settings\\FormHeight", Height);
        Doc.WriteString("Appearance\\Main\\NavBarWidth", NavBar);
        ASSERT_TRUE(Doc.SaveToFile(IniFile(), 2, true));
    }
    // A module whose product page needs MinWidth pixels (as long texts would).
    static std::unique_ptr<TTestModule> WidePage(int MinWidth)
    {
        auto M = std::make_unique<TTestModule>();
        M->OnCreate = [MinWidth](TfrmMain& W) {
            auto* Page = new QWidget(W.tabProduct);
            Page->setMinimumWidth(MinWidth);
            W.tabProduct->layout()->addWidget(Page);
        };
        return M;
    }
    static QRect Area() { return QGuiApplication::primaryScreen()->availableGeometry(); }
};

// At the first start the window grows beyond the stored 600 pixels to fit
// its pages; it is centred by the width it really has.
TEST_F(WindowPlacement, FirstStartCentresByTheRealSize)
{
    WriteBounds("-1", "-1", "600", "400");
    TfrmMain& W = Open(WidePage(500));
    ASSERT_GT(W.width(), 600);
    ASSERT_LE(W.width(), Area().width());
    EXPECT_EQ(W.x(), Area().x() + Area().width() / 2 - W.width() / 2);
    EXPECT_EQ(W.y(), Area().y() + Area().height() / 2 - W.height() / 2);
    EXPECT_EQ(W.tvNav->width(), 150);
}

// Stored bounds larger than the screen, or pages wider than it, never make
// the window larger than the usable area, and a window whose title bar was
// above the screen comes back onto it.
TEST_F(WindowPlacement, BoundsAreCappedToTheScreen)
{
    const struct {
        const char *Left, *Top, *Width, *Height;
        int PageWidth;
    } Cases[] = {
        {"10", "10", "5000", "4000", 0},
        {"20", "-40", "600", "400", 0},
        {"-1", "-1", "600", "400", 3000},
        {"5", "5", "600", "400", 3000},
    };
    for (const auto& C : Cases) {
        WriteBounds(C.Left, C.Top, C.Width, C.Height);
        TfrmMain& W = Open(C.PageWidth ? WidePage(C.PageWidth) : nullptr);
        const QString Case = QStringLiteral("%1,%2 %3x%4 page %5").arg(C.Left, C.Top, C.Width, C.Height).arg(C.PageWidth);
        EXPECT_LE(W.width(), Area().width()) << qPrintable(Case);
        EXPECT_LE(W.height(), Area().height()) << qPrintable(Case);
        EXPECT_TRUE(Area().contains(W.pos())) << qPrintable(Case);
        ASSERT_TRUE(CloseWindow());
    }
}

// What is stored is what the next start shows, start after start.
TEST_F(WindowPlacement, StoredBoundsComeBackUnchanged)
{
    WriteBounds("30", "40", "700", "500");
    for (int Start = 0; Start < 3; ++Start) {
        TfrmMain& W = Open();
        EXPECT_EQ(W.pos(), QPoint(30, 40)) << Start;
        EXPECT_EQ(W.size(), QSize(700, 500)) << Start;
        ASSERT_TRUE(CloseWindow());
        const TXmlDoc Doc = Ini();
        EXPECT_EQ(Doc.ReadInteger("Settings\\FormLeft", 0), 30);
        EXPECT_EQ(Doc.ReadInteger("Settings\\FormTop", 0), 40);
        EXPECT_EQ(Doc.ReadInteger("Settings\\FormWidth", 0), 700);
        EXPECT_EQ(Doc.ReadInteger("Settings\\FormHeight", 0), 500);
    }
}

// F1 in the main window opens the contents page that the build put
// beside the program.
TEST_F(WindowPlacement, F1OpensTheShippedHelpContents)
{
    TfrmMain& W = Open();
    QApplication::setActiveWindow(&W);
    W.tvNav->setFocus();
    ProcessEvents();
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : W.tvNav, Qt::Key_F1);
    ASSERT_EQ(ShellRec.Calls().size(), 1);
    EXPECT_EQ(ShellRec.Last().Kind, TShellCallKind::Local);
    EXPECT_EQ(ShellRec.Last().Url, QUrl::fromLocalFile(QStringLiteral(HVM_BIN_DIR "/help/index.html")));
    EXPECT_TRUE(Prompts.Calls().isEmpty());
}

} // namespace
