/*
 * Supplies the program's icons by index, taking them from the icon theme where possible and
 * painting them otherwise. A constant table gives theme names, text, colour and shape for an
 * index; MainImage looks there on first request, tries the theme, falls back to drawing and keeps
 * the result in a cache. SetUpIconThemes changes where themes are found and empties that cache, so
 * it belongs before the first icon request: icons handed out earlier are not replaced. Icons
 * outside the table, such as the program's own, go through the same drawing code.
 */
#include "mainwindow/mainimages.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStandardPaths>

#include <array>
#include <vector>

namespace {

enum class TShape { Square, Circle, Folder, FolderOpen, Page };

// One table row. Theme may hold several names separated by "|", and a null Glyph marks an index
// that has no picture of its own. The row does not own its texts, so they must live as long as it
// is used.
struct TImageDef {
    const char* Theme;   // freedesktop icon name, or nullptr
    const char* Glyph;   // text drawn on the stand-in
    QRgb Color;          // main colour of the stand-in
    TShape Shape;
};

// Colours are written as alpha, red, green, blue: 0xFF2F6FB5 is fully opaque with red 2F, green 6F
// and blue B5.
constexpr QRgb Blue = 0xFF2F6FB5;
constexpr QRgb Green = 0xFF3C9A3C;
constexpr QRgb Red = 0xFFC03030;
constexpr QRgb Grey = 0xFF7A7A7A;
constexpr QRgb Yellow = 0xFFE0B030;
constexpr QRgb Orange = 0xFFE07820;
constexpr QRgb Violet = 0xFF7A4FB0;
constexpr QRgb Teal = 0xFF2A9090;
constexpr QRgb Pink = 0xFFD0508A;

// The table by index. Entries the program does not use get a plain grey
// stand-in (never a number).
const std::array<TImageDef, MainImageCount>& Table()
{
    // The lambda fills the table on the first call; later calls return the same constant array.
    static const std::array<TImageDef, MainImageCount> T = [] {
        std::array<TImageDef, MainImageCount> A{};
        // Every index gets a valid row first, so gaps in the numbering below, such as 23, 24 or
        // 38, still have a colour and a shape.
        for (auto& D : A)
            D = {nullptr, nullptr, Grey, TShape::Square};
        auto Set = [&](int I, const char* Theme, const char* Glyph, QRgb Color, TShape Shape) {
            // There is no range check here: an index must be below MainImageCount, and a second
            // Set for the same index replaces the first.
            A[size_t(I)] = {Theme, Glyph, Color, Shape};
        };
        Set(0, "folder-open", "", Yellow, TShape::FolderOpen);
        Set(1, "folder", "", Yellow, TShape::Folder);
        Set(2, "applications-development", "P", Blue, TShape::Square);
        Set(3, "package-x-generic", "P", Teal, TShape::Page);
        Set(4, "package-x-generic", "P", Blue, TShape::Page);
        Set(5, "document-new", "+", Green, TShape::Page);
        Set(6, "document-open", "O", Yellow, TShape::Page);
        Set(7, "document-new", "+", Green, TShape::Page);
        Set(8, "document-properties", "E", Blue, TShape::Page);
        Set(9, "edit-delete", "X", Red, TShape::Square);
        Set(10, "edit-find", "?", Blue, TShape::Circle);
        Set(11, "go-next", ">", Blue, TShape::Circle);
        Set(12, "edit-copy", "C", Grey, TShape::Page);
        Set(13, "edit-paste", "V", Grey, TShape::Page);
        Set(14, "document-save-as", "S", Blue, TShape::Page);
        Set(15, "document-open", "L", Blue, TShape::Page);
        Set(16, "mail-message-new", "@", Orange, TShape::Square);
        Set(17, "document-print", "Pr", Grey, TShape::Square);
        Set(18, "go-up", "^", Blue, TShape::Circle);
        Set(19, "dialog-information", "i", Blue, TShape::Circle);
        Set(20, "go-down", "v", Blue, TShape::Circle);
        Set(21, "document-import", "+", Blue, TShape::Page);
        Set(22, "edit-clear", "", Grey, TShape::Page);
        Set(25, "document-save", "S", Blue, TShape::Square);
        Set(26, "view-refresh", "R", Green, TShape::Circle);
        Set(27, "help-contents", "?", Violet, TShape::Circle);
        Set(28, "internet-web-browser", "W", Teal, TShape::Circle);
        Set(29, "help-about", "i", Violet, TShape::Circle);
        Set(30, "system-users", "K", Orange, TShape::Square);
        // Male, female and unknown persons: no theme tells them apart.
        Set(31, nullptr, "M", Blue, TShape::Circle);
        Set(32, nullptr, "F", Pink, TShape::Circle);
        Set(33, "x-office-address-book", "L", Grey, TShape::Square);
        Set(34, nullptr, "?", Grey, TShape::Circle);
        Set(35, "application-certificate", "Li", Green, TShape::Page);
        Set(36, "edit-find", "F", Violet, TShape::Square);
        Set(37, "text-x-generic", "T", Grey, TShape::Page);
        Set(39, "text-x-script", "{}", Violet, TShape::Square);
        Set(40, "document-new", "+", Violet, TShape::Page);
        Set(41, "text-x-script", "{}", Teal, TShape::Page);
        Set(42, "text-x-script", "{}", Violet, TShape::Page);
        Set(43, "document-edit", "*", Green, TShape::Page);
        Set(44, "text-x-generic", "", Grey, TShape::Page);
        Set(47, nullptr, "()", Blue, TShape::Square);
        Set(48, nullptr, "&", Orange, TShape::Square);
        Set(49, nullptr, "=", Green, TShape::Square);
        // To-do states 1 to 9: from open (red) to done (green) and ignored.
        static const QRgb StateColors[9] = {0xFFC03030, 0xFFD05020, 0xFFE07820, 0xFFE0A020, 0xFFB0B020,
                                            0xFF80A030, 0xFF50A040, 0xFF3C9A3C, 0xFF7A7A7A};
        static const char* StateGlyphs[9] = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
        // State n lands on index 49 + n, so state 1 is image 50 and state 9 is image 58. The next
        // block starts right after it.
        for (int i = 0; i < 9; ++i)
            Set(50 + i, nullptr, StateGlyphs[i], StateColors[i], TShape::Circle);
        // Priorities 1 (very high) to 5 (very low).
        static const QRgb PriorityColors[5] = {0xFFC03030, 0xFFE07820, 0xFF3C9A3C, 0xFF2F6FB5, 0xFF7A7A7A};
        static const char* PriorityGlyphs[5] = {"!!", "!", "-", "v", "vv"};
        // Priority n lands on index 58 + n: 1 is image 59 and 5 is image 63.
        for (int i = 0; i < 5; ++i)
            Set(59 + i, nullptr, PriorityGlyphs[i], PriorityColors[i], TShape::Square);
        Set(67, "document-edit|document-properties", "E", Blue, TShape::Page);
        Set(68, "contact-new", "+", Green, TShape::Circle);
        Set(69, "x-office-address-book", "A", Teal, TShape::Square);
        // Customers' gender icons: male, female, legal person (a firm),
        // unspecified.
        Set(70, nullptr, "M", Blue, TShape::Circle);
        Set(71, nullptr, "F", Pink, TShape::Circle);
        Set(72, "go-home", "Fi", Orange, TShape::Square);
        Set(73, nullptr, "?", Grey, TShape::Circle);
        Set(78, "dialog-ok-apply|emblem-default|emblem-success|emblem-checked", "ok", Green, TShape::Circle);
        Set(79, "emblem-unreadable|emblem-error", "X", Red, TShape::Circle);
        Set(85, "system-run|run-build", "P", Violet, TShape::Square);
        Set(87, "go-previous", "<", Blue, TShape::Circle);
        Set(88, "go-next", ">", Blue, TShape::Circle);
        return A;
    }();
    return T;
}

// Paints one row at one size. Coordinates are fractions of Size, so the same outline serves any
// resolution; the shape is drawn first and the glyph over it.
QPixmap DrawImage(const TImageDef& D, int Size)
{
    QPixmap Pix(Size, Size);
    // A new pixmap has undefined contents; the fill gives the area around the shape a transparent
    // background.
    Pix.fill(Qt::transparent);
    QPainter P(&Pix);
    P.setRenderHint(QPainter::Antialiasing);
    const QColor Main = QColor::fromRgba(D.Color);
    const qreal S = Size;
    // The outline grows with the picture: 1 pixel wide at size 16 and 3 pixels at size 48.
    P.setPen(QPen(Main.darker(150), S / 16.0));
    P.setBrush(Main);
    QRectF TextRect(0, 0, S, S);
    switch (D.Shape) {
    case TShape::Square:
        // The 0.08 margin on each side leaves room for the outline, half of which lies outside the
        // rectangle. At size 48 the shape spans 3.84 to 44.16.
        P.drawRoundedRect(QRectF(S * 0.08, S * 0.08, S * 0.84, S * 0.84), S * 0.18, S * 0.18);
        break;
    case TShape::Circle:
        P.drawEllipse(QRectF(S * 0.08, S * 0.08, S * 0.84, S * 0.84));
        break;
    case TShape::Folder:
    // Both folders share the body with its tab at the upper left; the open one gets a slanted flap
    // on top.
    case TShape::FolderOpen: {
        QPainterPath Path;
        Path.moveTo(S * 0.06, S * 0.25);
        Path.lineTo(S * 0.40, S * 0.25);
        Path.lineTo(S * 0.48, S * 0.35);
        Path.lineTo(S * 0.94, S * 0.35);
        Path.lineTo(S * 0.94, S * 0.85);
        Path.lineTo(S * 0.06, S * 0.85);
        Path.closeSubpath();
        P.drawPath(Path);
        if (D.Shape == TShape::FolderOpen) {
            QPainterPath Flap;
            Flap.moveTo(S * 0.20, S * 0.50);
            Flap.lineTo(S * 1.00, S * 0.50);
            Flap.lineTo(S * 0.86, S * 0.85);
            Flap.lineTo(S * 0.06, S * 0.85);
            Flap.closeSubpath();
            // The lighter brush sets the flap apart from the folder body, which has already been
            // painted in the main colour.
            P.setBrush(Main.lighter(130));
            P.drawPath(Flap);
        }
        break;
    }
    case TShape::Page: {
        // A page is a white sheet with a grey border, and the main colour appears as a band across
        // its top. The pen is switched off for the band so that it gets no outline of its own.
        P.setBrush(Qt::white);
        P.setPen(QPen(QColor(90, 90, 90), S / 16.0));
        P.drawRect(QRectF(S * 0.18, S * 0.06, S * 0.64, S * 0.88));
        P.setPen(Qt::NoPen);
        P.setBrush(Main);
        P.drawRect(QRectF(S * 0.18, S * 0.06, S * 0.64, S * 0.22));
        // The text moves below the band, which ends at 0.28 of the height; the other shapes centre
        // it in the whole picture.
        TextRect = QRectF(S * 0.18, S * 0.30, S * 0.64, S * 0.60);
        break;
    }
    }
    const QString Glyph = D.Glyph ? QString::fromUtf8(D.Glyph) : QString();
    if (!Glyph.isEmpty()) {
        QFont F = P.font();
        F.setBold(true);
        // Longer texts get a smaller font to fit the width: at size 16 a single character is 9
        // pixels high and two characters are 7. The lower limit of 6 applies to very small
        // pictures.
        F.setPixelSize(qMax(6, int(S * (Glyph.size() > 1 ? 0.45 : 0.62))));
        P.setFont(F);
        // White text would vanish on the white sheet, so a page uses a darker shade of its main
        // colour.
        P.setPen(D.Shape == TShape::Page ? Main.darker(130) : QColor(Qt::white));
        P.drawText(TextRect, Qt::AlignCenter, Glyph);
    }
    return Pix;
}

// A greyed, paler copy of a drawn picture: the look of a disabled button.
QPixmap DisabledPixmap(const QPixmap& Normal)
{
    // In this format a pixel is one QRgb whose colour is not multiplied by its alpha, so the loop
    // can change grey value and alpha separately.
    QImage Img = Normal.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < Img.height(); ++y) {
        auto* Line = reinterpret_cast<QRgb*>(Img.scanLine(y));
        for (int x = 0; x < Img.width(); ++x) {
            const QRgb C = Line[x];
            // One third of the pixel's own grey is mixed with two thirds of 200: black becomes 133
            // and white 218, which keeps some contrast in a narrow pale range.
            const int Grey = (qGray(C) + 2 * 200) / 3;
            // Halving alpha turns 255 into 127 and leaves fully transparent pixels transparent.
            Line[x] = qRgba(Grey, Grey, Grey, qAlpha(C) / 2);
        }
    }
    return QPixmap::fromImage(Img);
}

// A drawn icon with its own disabled pixmaps, so a disabled button shows
// greyed whatever the style does with added pixmaps.
QIcon DrawnIcon(const TImageDef& D)
{
    QIcon Icon;
    // Each size is painted separately, so small icons are not scaled down from a large picture.
    for (int Size : {16, 24, 32, 48}) {
        const QPixmap Normal = DrawImage(D, Size);
        Icon.addPixmap(Normal, QIcon::Normal);
        Icon.addPixmap(DisabledPixmap(Normal), QIcon::Disabled);
    }
    return Icon;
}

// The first of the "|"-separated names that a theme (the desktop's or the
// fallback) has, as a theme icon; a null icon when none has one.
QIcon FirstThemeIcon(const QString& Names)
{
    for (const QString& Name : Names.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        // The check comes before fetching, so a missing name leads on to the next one. For
        // "document-edit|document-properties" the second name counts only when no theme has the
        // first.
        if (QIcon::hasThemeIcon(Name))
            return QIcon::fromTheme(Name);
    }
    return QIcon();
}

// One slot per table index; a null icon means that it has not been made yet. The vector keeps its
// size, which MainImage relies on when indexing.
std::vector<QIcon>& Cache()
{
    static std::vector<QIcon> C(static_cast<size_t>(MainImageCount));
    return C;
}

} // namespace

QIcon MainImage(int Index)
{
    if (Index < 0 || Index >= MainImageCount) {
        // Made once and kept outside the cache, since an index out of range has no slot.
        static const QIcon Placeholder = DrawnIcon({nullptr, "?", Grey, TShape::Square});
        return Placeholder;
    }
    QIcon& Icon = Cache()[size_t(Index)];
    if (Icon.isNull()) {
        const TImageDef& D = Table()[size_t(Index)];
        if (D.Theme)
            Icon = FirstThemeIcon(QLatin1String(D.Theme));
        // Reached with a null icon both when the row names no theme icon and when no theme has one
        // of its names.
        if (Icon.isNull())
            Icon = DrawnIcon(D);
    }
    return Icon;
}

QIcon MainImagePair(int Image, int SelectedImage)
{
    // For equal images the cached icon is returned as it is, which also keeps its disabled
    // pixmaps; the pair built below has only normal and selected ones.
    if (Image == SelectedImage)
        return MainImage(Image);
    QIcon Pair;
    const QIcon Normal = MainImage(Image);
    const QIcon Selected = MainImage(SelectedImage);
    for (int Size : {16, 24, 32}) {
        Pair.addPixmap(Normal.pixmap(Size), QIcon::Normal);
        // Item views ask for the Selected mode when they paint a selected row, so the picture
        // changes without any code in the tree.
        Pair.addPixmap(Selected.pixmap(Size), QIcon::Selected);
    }
    return Pair;
}

TImageSource MainImageSource(int Index)
{
    if (Index < 0 || Index >= MainImageCount)
        return TImageSource::Placeholder;
    const TImageDef& D = Table()[size_t(Index)];
    // The theme is asked again here instead of reading the cache, so the answer reflects the
    // current theme settings.
    if (D.Theme && !FirstThemeIcon(QLatin1String(D.Theme)).isNull())
        return TImageSource::Theme;
    // A null Glyph separates unused indexes from drawn ones: index 31 has "M" and counts as Drawn,
    // index 23 counts as Placeholder.
    return D.Glyph ? TImageSource::Drawn : TImageSource::Placeholder;
}

QString MainImageThemeName(int Index)
{
    if (Index < 0 || Index >= MainImageCount || !Table()[size_t(Index)].Theme)
        return QString();
    // The whole list of names is returned, "|" included, in the form that ThemeIcon accepts.
    return QLatin1String(Table()[size_t(Index)].Theme);
}

void SetUpIconThemes()
{
    // Without a desktop platform theme (a bare X server, the offscreen
    // platform) Qt looks for themes in its resources only: the icon folders
    // of the data directories are added.
    QStringList Paths = QIcon::themeSearchPaths();
    // LocateDirectory is needed because locateAll looks for files by default and would not report
    // the icon folders.
    const QStringList DataIcons =
        QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                  QStandardPaths::LocateDirectory);
    for (const QString& Dir : DataIcons) {
        // New folders go to the end, so the search paths Qt already had keep their precedence.
        if (!Paths.contains(Dir))
            Paths << Dir;
    }
    QIcon::setThemeSearchPaths(Paths);
    const QString Fallback = QLatin1String(FallbackIconTheme);
    QIcon::setFallbackThemeName(Fallback);
    // "hicolor" is the base every theme builds on, not a theme of a desktop.
    const QString Theme = QIcon::themeName();
    if (Theme.isEmpty() || Theme == QLatin1String("hicolor"))
        QIcon::setThemeName(Fallback);
    // Icons cached under the earlier theme settings are dropped but the slots stay, so the next
    // MainImage call looks each one up afresh.
    Cache().assign(Cache().size(), QIcon());
}

QIcon ThemeIcon(const QString& Names, const QString& Glyph)
{
    const QIcon Icon = FirstThemeIcon(Names);
    if (!Icon.isNull())
        return Icon;
    // The row stores a bare pointer, so this byte array has to outlive the DrawnIcon call that
    // reads it.
    const QByteArray Text = Glyph.toUtf8();
    return DrawnIcon({nullptr, Text.constData(), Grey, TShape::Square});
}

QIcon ProgramIcon()
{
    static const QIcon Icon = DrawnIcon({nullptr, "H", Blue, TShape::Square});
    return Icon;
}
