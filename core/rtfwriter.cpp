// RTF writer: the document's paragraphs and runs as plain RTF.
//
// The output is printable ASCII plus CR LF only: every other character is
// written as "\uN" with a fallback for readers without Unicode (its
// Windows-1252 byte as "\'xx", else "?"), so no control character can ever
// reach the stored text. Character
// formatting is written as "\plain" followed by every attribute of the run,
// and only when it differs from the run before, so the output is compact and
// does not depend on anything but the document.

#include "core/rtf.h"
#include "core/textcodec.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMaxHalfPoints = 3276;

QString FamilyOf(const QTextCharFormat& Format, const QTextDocument& Doc)
{
    const QStringList families = Format.property(QTextFormat::FontFamilies).toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    const QString old = Format.property(QTextFormat::OldFontFamily).toString();
    if (!old.isEmpty())
        return old;
    return Doc.defaultFont().family();
}

// Size in half points: the point size of the run, else its pixel size at
// 96 dots per inch, else the document's default font.
int HalfPointsOf(const QTextCharFormat& Format, const QTextDocument& Doc)
{
    double points = Format.hasProperty(QTextFormat::FontPointSize) ? Format.fontPointSize() : 0.0;
    if (points <= 0 && Format.hasProperty(QTextFormat::FontPixelSize))
        points = Format.intProperty(QTextFormat::FontPixelSize) * 0.75;
    if (points <= 0) {
        const QFont font = Doc.defaultFont();
        points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 0.75;
    }
    if (!(points > 0))
        points = 12;
    return std::clamp(static_cast<int>(std::lround(points * 2)), 1, kMaxHalfPoints);
}

// "\uN" (signed 16 bits) and its one-character fallback: the character's
// Windows-1252 byte as "\'xx" where the code page has one (as word
// processors write it; the document's code page is 1252), else "?".
QString UnicodeWord(char16_t U)
{
    const int n = U > 0x7FFF ? int(U) - 0x10000 : int(U);
    const int byte = U >= 0x80 ? Windows1252Byte(U) : -1;
    // C1 controls (U+0080..U+009F) have no printable byte of their own.
    if (byte >= 0xA0 || (byte >= 0x80 && U > 0xFF))
        return QStringLiteral("\\u%1\\'%2").arg(n).arg(byte, 2, 16, QLatin1Char('0'));
    return QStringLiteral("\\u%1?").arg(n);
}

bool HasColor(const QBrush& Brush)
{
    return Brush.style() != Qt::NoBrush;
}

class TRtfWriter {
public:
    explicit TRtfWriter(const QTextDocument& Doc) : m_doc(Doc) {}

    QString Write()
    {
        bool first = true;
        Qt::Alignment lastAlign;
        for (QTextBlock block = m_doc.begin(); block.isValid(); block = block.next()) {
            const Qt::Alignment align = AlignmentOf(block.blockFormat());
            if (first || align != lastAlign) {
                m_body += QLatin1String("\\pard");
                m_body += AlignmentWord(align);
                m_pendingSpace = true;
                lastAlign = align;
                first = false;
            }
            bool anyText = false;
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (!fragment.isValid() || fragment.length() == 0)
                    continue;
                WriteFormat(fragment.charFormat());
                WriteText(fragment.text());
                anyText = true;
            }
            // An empty paragraph keeps its own format (the size of an empty
            // line, the font typed into next).
            if (!anyText)
                WriteFormat(block.charFormat());
            m_body += QLatin1String("\\par\r\n");
            m_pendingSpace = false;
        }
        if (m_fonts.isEmpty())
            FontIndex(m_doc.defaultFont().family());

        QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl");
        for (int i = 0; i < m_fonts.size(); ++i) {
            out += QStringLiteral("{\\f%1\\fnil\\fcharset0 ").arg(i);
            out += EscapeFontName(m_fonts.at(i));
            out += QLatin1String(";}");
        }
        out += QLatin1String("}\r\n");
        if (!m_colors.isEmpty()) {
            out += QLatin1String("{\\colortbl ;");
            for (QRgb rgb : std::as_const(m_colors))
                out += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(qRed(rgb)).arg(qGreen(rgb)).arg(qBlue(rgb));
            out += QLatin1String("}\r\n");
        }
        out += m_body;
        out += QLatin1Char('}');
        return out;
    }

private:
    static Qt::Alignment AlignmentOf(const QTextBlockFormat& Format)
    {
        const Qt::Alignment a = Format.alignment() & Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignJustify)
            return Qt::AlignJustify;
        if (a & Qt::AlignHCenter)
            return Qt::AlignHCenter;
        if (a & Qt::AlignRight)
            return Qt::AlignRight;
        return Qt::AlignLeft;
    }

    static QLatin1String AlignmentWord(Qt::Alignment Align)
    {
        if (Align == Qt::AlignJustify)
            return QLatin1String("\\qj");
        if (Align == Qt::AlignHCenter)
            return QLatin1String("\\qc");
        if (Align == Qt::AlignRight)
            return QLatin1String("\\qr");
        return QLatin1String("");
    }

    int FontIndex(const QString& Family)
    {
        const auto it = m_fontIndex.constFind(Family);
        if (it != m_fontIndex.constEnd())
            return it.value();
        const int index = static_cast<int>(m_fonts.size());
        m_fonts.append(Family);
        m_fontIndex.insert(Family, index);
        return index;
    }

    // Index in the colour table; entry 0 is "auto", so colours count from 1.
    int ColorIndex(const QColor& Color)
    {
        const QRgb rgb = Color.rgb() & 0xFFFFFF;
        const auto it = m_colorIndex.constFind(rgb);
        if (it != m_colorIndex.constEnd())
            return it.value();
        m_colors.append(rgb);
        const int index = static_cast<int>(m_colors.size());
        m_colorIndex.insert(rgb, index);
        return index;
    }

    void WriteFormat(const QTextCharFormat& Format)
    {
        QString words = QStringLiteral("\\plain\\f%1\\fs%2")
                            .arg(FontIndex(FamilyOf(Format, m_doc)))
                            .arg(HalfPointsOf(Format, m_doc));
        if (Format.fontWeight() > QFont::Medium)
            words += QLatin1String("\\b");
        if (Format.fontItalic())
            words += QLatin1String("\\i");
        if (Format.fontUnderline())
            words += QLatin1String("\\ul");
        if (Format.fontStrikeOut())
            words += QLatin1String("\\strike");
        if (Format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
            words += QLatin1String("\\super");
        else if (Format.verticalAlignment() == QTextCharFormat::AlignSubScript)
            words += QLatin1String("\\sub");
        if (HasColor(Format.foreground()))
            words += QStringLiteral("\\cf%1").arg(ColorIndex(Format.foreground().color()));
        if (HasColor(Format.background()))
            words += QStringLiteral("\\highlight%1").arg(ColorIndex(Format.background().color()));
        if (words == m_lastFormat)
            return;
        m_lastFormat = words;
        m_body += words;
        m_pendingSpace = true;
    }

    // Ends a run of control words before text, so that the text cannot be
    // read as part of the last word.
    void Delimit()
    {
        if (m_pendingSpace) {
            m_body += QLatin1Char(' ');
            m_pendingSpace = false;
        }
    }

    void WriteText(const QString& Text)
    {
        for (const QChar c : Text) {
            const char16_t u = c.unicode();
            switch (u) {
            case '\\':
            case '{':
            case '}':
                Delimit();
                m_body += QLatin1Char('\\');
                m_body += c;
                continue;
            case '\t':
                m_body += QLatin1String("\\tab");
                m_pendingSpace = true;
                continue;
            case QChar::LineSeparator:
                m_body += QLatin1String("\\line");
                m_pendingSpace = true;
                continue;
            case QChar::ObjectReplacementCharacter:  // images and other objects are not kept
            case 0xFDD0:                              // frame markers of the document model
            case 0xFDD1:
                continue;
            default:
                break;
            }
            if (u >= 0x20 && u < 0x7F) {
                Delimit();
                m_body += c;
                continue;
            }
            // Everything else, control characters included, as a signed
            // 16-bit \uN with a fallback for readers without Unicode.
            m_body += UnicodeWord(u);
            m_pendingSpace = false;
        }
    }

    static QString EscapeFontName(const QString& Name)
    {
        QString out;
        for (const QChar c : Name) {
            const char16_t u = c.unicode();
            if (u == '\\' || u == '{' || u == '}') {
                out += QLatin1Char('\\');
                out += c;
            } else if (u >= 0x20 && u < 0x7F && u != ';') {
                out += c;
            } else {
                // ";" ends a font name, so it is written as a character code.
                out += UnicodeWord(u);
            }
        }
        return out;
    }

    const QTextDocument& m_doc;
    QString m_body;
    QString m_lastFormat;
    bool m_pendingSpace = false;
    QList<QString> m_fonts;
    QHash<QString, int> m_fontIndex;
    QList<QRgb> m_colors;
    QHash<QRgb, int> m_colorIndex;
};

} // namespace

QString DocumentToRtf(const QTextDocument& Doc)
{
    return TRtfWriter(Doc).Write();
}
