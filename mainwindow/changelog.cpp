/*
 * Turns the public to-dos of a project into changelog text by filling the parts of a template, and
 * can wrap finished text in an HTML page for a preview. BuildChangelog reads the project, the
 * publication times and the to-dos once, then walks the requested versions in their given order
 * and lets TChangelogWriter replace the placeholders of each part. Rows and versions meet through
 * the stored form of the version text, which is the key of both lookup tables. Date placeholders
 * that carry their own format pass through ReplaceForms to FormatChangelogDate, which adds codes
 * for week, day of the year and UTC offset to those of FormatDateTime. Values are encoded for the
 * output as they are put in; the template's own text is not.
 */
#include "mainwindow/changelog.h"

#include "core/fileutils.h"
#include "core/language.h"
#include "core/sqlitedb.h"
#include "core/strutils.h"

#include <QDate>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTime>

#include <algorithm>
#include <vector>

namespace {

const QString CrLf = QStringLiteral("\r\n");

// ---------------------------------------------------------------------------
// Protected texts inside a date format

// Texts that the date formatter must copy as they are are swapped for one
// private-use character each before formatting and put back afterwards.
class TProtectedTexts {
public:
    // The returned character encodes the position in m_Texts: the first text gives U+E000, the
    // third U+E002. Restore relies on that, so texts may only be appended, never removed or
    // reordered, while a format is in work.
    QString Add(const QString& Text)
    {
        m_Texts.append(Text);
        return QString(QChar(char16_t(First + m_Texts.size() - 1)));
    }

    QString Restore(const QString& Formatted) const
    {
        QString Result;
        Result.reserve(Formatted.size());
        for (const QChar c : Formatted) {
            const int Index = int(c.unicode()) - First;
            if (Index >= 0 && Index < m_Texts.size())
                Result += m_Texts.at(Index);
            else
                Result += c;
        }
        return Result;
    }

    // Replaces every Find in Format (exact, or letter case ignored) by one
    // protected Text.
    void ReplaceIn(QString& Format, const QString& Find, const QString& Text, Qt::CaseSensitivity Cs)
    {
        // Without this test a text would be stored and a character used up for a code that does
        // not occur. Once replaced, a code is a single private-use character, so later searches
        // for shorter codes cannot hit the inserted text.
        if (!Format.contains(Find, Cs))
            return;
        Format.replace(Find, Add(Text), Cs);
    }

private:
    // Private-use characters from U+E000 on; a format holds far fewer than
    // the 6400 characters of that area.
    static constexpr int First = 0xE000;
    QStringList m_Texts;
};

QString SignedNumber(int Value)
{
    // Zero gets a plus sign ("+0"). Widening to 64 bits before qAbs keeps the smallest int valid,
    // whose positive counterpart does not fit in an int.
    return (Value < 0 ? QStringLiteral("-") : QStringLiteral("+")) + QString::number(qAbs(qint64(Value)));
}

QDate DateOf(TDateTime DateTime)
{
    QDate Date;
    QTime Time;
    DecodeDateTime(DateTime, Date, Time);
    return Date;
}

// True for an empty text as well, so a caller that must tell "empty" from "only blanks and control
// characters" has to test for empty first, as BuildChangelog does.
bool IsBlankText(const QString& S)
{
    for (const QChar c : S)
        if (c.unicode() > 32)
            return false;
    return true;
}

// ---------------------------------------------------------------------------
// The rows generation reads

struct TProjectValues {
    // Stays false when the project has no row; the writer then removes the project placeholders
    // instead of filling them.
    bool Exists = false;
    QString Name, Title, Edition, Type;
};

// Version is the text for output; the grouping key is read separately in its stored form. Type is
// an index into the list of change types and may lie outside it. The two times are Unix times.
struct TToDoValues {
    QString Version, Changelog, Description, Title, IdNumber, Category, AssignedBy, AssignedTo;
    qint64 Type = 0;
    qint64 CreateTime = 0;
    qint64 FinishTime = 0;
};

TProjectValues ReadProject(TSQLiteDatabase& Db, qint64 ProjectId)
{
    TProjectValues P;
    const auto T = Db.GetTable(QStringLiteral("SELECT name,title,edition,type FROM projects WHERE id = ?;"),
                               {ProjectId});
    if (T->Eof())
        return P;
    P.Exists = true;
    P.Name = T->FieldAsString(0);
    P.Title = T->FieldAsString(1);
    P.Edition = T->FieldAsString(2);
    P.Type = T->FieldAsString(3);
    return P;
}

// Publication time of each version text (stored form), the first row by id
// when several versions carry the same text.
QHash<QString, qint64> ReadPublishTimes(TSQLiteDatabase& Db, qint64 ProjectId)
{
    QHash<QString, qint64> Times;
    const auto T = Db.GetTable(
        QStringLiteral("SELECT version,publishtime FROM versions WHERE projectid = ? ORDER BY id;"), {ProjectId});
    for (; !T->Eof(); T->Next()) {
        const QString Key = T->FieldText(0);
        // The rows come in id order, so keeping the first entry makes the lowest id win; a plain
        // insert would let the last one win.
        if (!Times.contains(Key))
            Times.insert(Key, T->FieldAsInteger(1));
    }
    return Times;
}

// The public to-dos, grouped by the stored form of their version text, each
// group in the order of the changelog.
QHash<QString, std::vector<TToDoValues>> ReadToDos(TSQLiteDatabase& Db, const TChangelogRequest& Request)
{
    // The column order here fixes the field numbers 0 to 10 read below; a new column belongs at
    // the end or all numbers after it shift.
    QString Sql = QStringLiteral(
        "SELECT version,type,changelog,description,title,idnumber,category,assignedby,assignedto,"
        "createtime,finishtime FROM todo WHERE projectid = ?");
    TSqlParams Params{Request.ProjectId};
    // Only a single version is filtered in SQL. With several, the to-dos of all versions are read,
    // and BuildChangelog picks the groups it needs by key. Parameters must be pushed in the order
    // in which their question marks are added.
    if (Request.Versions.size() == 1) {
        Sql += QStringLiteral(" AND version = ?");
        Params.push_back(Request.Versions.first());
    }
    // A state outside 0 to 8, such as -1, means no filter: to-dos of every state are taken.
    if (Request.State >= 0 && Request.State <= 8) {
        Sql += QStringLiteral(" AND state = ?");
        Params.push_back(qint64(Request.State));
    }
    Sql += QStringLiteral(" AND private = 0 ORDER BY version,type,changelog,description,title,id;");

    QHash<QString, std::vector<TToDoValues>> Groups;
    const auto T = Db.GetTable(Sql, Params);
    for (; !T->Eof(); T->Next()) {
        TToDoValues V;
        V.Version = T->FieldAsString(0);
        V.Type = T->FieldAsInteger(1);
        V.Changelog = T->FieldAsString(2);
        V.Description = T->FieldAsString(3);
        V.Title = T->FieldAsString(4);
        V.IdNumber = T->FieldAsString(5);
        V.Category = T->FieldAsString(6);
        V.AssignedBy = T->FieldAsString(7);
        V.AssignedTo = T->FieldAsString(8);
        V.CreateTime = T->FieldAsInteger(9);
        V.FinishTime = T->FieldAsInteger(10);
        // The key is the stored form from FieldText, not V.Version, because BuildChangelog looks
        // groups up with EncodeSqlText(Version). Appending keeps the order of the query within
        // each group.
        Groups[T->FieldText(0)].push_back(std::move(V));
    }
    return Groups;
}

// ---------------------------------------------------------------------------
// Placeholders

class TChangelogWriter {
public:
    TChangelogWriter(const TChangelogTemplate& Template, const QStringList& ChangeTypes,
                     const TChangelogDateContext& Context)
        : m_Template(Template), m_Encoding(Template.Options.Encoding), m_Context(Context)
    {
        // Each entry is "code, tab, name", and its position in the list is the number stored in a
        // to-do's type column. For example "+", tab, "New" at position 0 gives type 0 the code "+"
        // and the name "New". Reordering the list therefore changes the meaning of stored rows.
        m_ChangeTypes.reserve(ChangeTypes.size());
        for (const QString& Entry : ChangeTypes)
            m_ChangeTypes.push_back({GetToken(Entry, QStringLiteral("\t"), 1), GetToken(Entry, QStringLiteral("\t"), 2)});
    }

    void SetProject(const TProjectValues& Project) { m_Project = Project; }

    QString Encode(const QString& S) const { return EncodeOutputText(S, m_Encoding); }

    // The value is encoded only when the placeholder occurs. Later calls also search the text that
    // earlier calls put in, so the order in which placeholders are replaced is part of the result.
    void Replace(QString& Text, const char* Placeholder, const QString& Value) const
    {
        // Most entries are done after a few placeholders: a text without
        // any "%" left needs no more searching.
        if (!Text.contains(QLatin1Char('%')))
            return;
        const QLatin1StringView Find(Placeholder);
        if (Text.contains(Find))
            Text = ReplaceAll(Text, QString(Find), Encode(Value), false);
    }

    // The short date, the time and the forms of one date placeholder.
    void ReplaceDate(QString& Text, const char* Name, qint64 UnixTime) const
    {
        if (!Text.contains(QLatin1Char('%')))
            return;
        // Name is given without percent signs: "CREATED" serves "%CREATED%", "%CREATEDTIME%" and
        // "%CREATED:format%". The closing "%" or ":" in each search text keeps the three forms
        // apart.
        const QString Base = QLatin1Char('%') + QString::fromLatin1(Name);
        const TDateTime DateTime = UnixTimeToDateTime(quint32(UnixTime));
        const QString Plain = Base + QLatin1Char('%');
        const QString Time = Base + QStringLiteral("TIME%");
        const QString Opening = Base + QLatin1Char(':');
        if (Text.contains(Plain))
            Text = ReplaceAll(Text, Plain,
                              Encode(FormatDateTime(QStringLiteral("ddddd"), DateTime, m_Context.Locale)), false);
        if (Text.contains(Time))
            Text = ReplaceAll(Text, Time,
                              Encode(FormatDateTime(QStringLiteral("hh:nn"), DateTime, m_Context.Locale)), false);
        if (Text.contains(Opening))
            Text = ExpandDateForms(Text, Opening, DateTime, m_Encoding, m_Context);
    }

    // The publication and project placeholders, then the emptying of those
    // still left (a missing version or project row).
    void ReplaceCommon(QString& Text, bool HasPublishTime, qint64 PublishTime) const
    {
        if (!Text.contains(QLatin1Char('%')))
            return;
        if (HasPublishTime)
            ReplaceDate(Text, "PUBLISHED", PublishTime);
        ReplaceProject(Text);
        // Without a publication time all three forms are removed, so that no date made from the
        // value 0 appears in the text.
        if (!HasPublishTime) {
            Text = ReplaceAll(Text, QStringLiteral("%PUBLISHED%"), QString(), false);
            Text = ReplaceAll(Text, QStringLiteral("%PUBLISHEDTIME%"), QString(), false);
            Text = RemoveDateForms(Text, QStringLiteral("%PUBLISHED:"));
        }
    }

    void ReplaceProject(QString& Text) const
    {
        // Also called on its own for the page header and page footer, which belong to no single
        // version and so get no publication date.
        if (!Text.contains(QLatin1Char('%')))
            return;
        if (m_Project.Exists) {
            Replace(Text, "%PRJNAME%", m_Project.Name);
            Replace(Text, "%PRJTITLE%", m_Project.Title);
            Replace(Text, "%PRJEDITION%", m_Project.Edition);
            Replace(Text, "%PRJTYPE%", m_Project.Type);
        } else {
            for (const char* P : {"%PRJNAME%", "%PRJTITLE%", "%PRJEDITION%", "%PRJTYPE%"})
                Text = ReplaceAll(Text, QString::fromLatin1(P), QString(), false);
        }
    }

    // Fills one copy of the entry part for one to-do. The changelog text falls back in two steps,
    // each only if its option is on: an empty changelog takes the description, and if that is
    // empty too, the title. With only UseTitle on, the description is passed over.
    QString Entry(const TToDoValues& V, bool HasPublishTime, qint64 PublishTime) const
    {
        QString Text = m_Template.Parts[clpEntry];
        Replace(Text, "%TITLE%", V.Title);
        QString Changelog = V.Changelog;
        if (Changelog.isEmpty() && m_Template.Options.UseDescription)
            Changelog = V.Description;
        if (Changelog.isEmpty() && m_Template.Options.UseTitle)
            Changelog = V.Title;
        Replace(Text, "%CHANGELOG%", Changelog);
        // The range is checked on the 64-bit value before the cast to size_t; a negative type
        // would otherwise become a huge index.
        if (V.Type >= 0 && V.Type < qint64(m_ChangeTypes.size())) {
            Replace(Text, "%CT%", m_ChangeTypes[size_t(V.Type)].Code);
            Replace(Text, "%CHANGETYPE%", m_ChangeTypes[size_t(V.Type)].Name);
        } else {
            // An unknown change type keeps its column in the text: one blank.
            Text = ReplaceAll(Text, QStringLiteral("%CT%"), QStringLiteral(" "), false);
            Text = ReplaceAll(Text, QStringLiteral("%CHANGETYPE%"), QString(), false);
        }
        Replace(Text, "%DESCRIPTION%", V.Description);
        Replace(Text, "%ID%", V.IdNumber);
        Replace(Text, "%VERSION%", V.Version);
        Replace(Text, "%CATEGORY%", V.Category);
        Replace(Text, "%BY%", V.AssignedBy);
        Replace(Text, "%TO%", V.AssignedTo);
        ReplaceDate(Text, "CREATED", V.CreateTime);
        ReplaceDate(Text, "FINISHED", V.FinishTime);
        ReplaceCommon(Text, HasPublishTime, PublishTime);
        return Text;
    }

private:
    struct TChangeType {
        QString Code;
        QString Name;
    };

    // A reference, like m_Context: both objects must outlive the writer. BuildChangelog meets this
    // by creating the writer as a local variable and passing on its own parameters.
    const TChangelogTemplate& m_Template;
    QString m_Encoding;
    const TChangelogDateContext& m_Context;
    std::vector<TChangeType> m_ChangeTypes;
    TProjectValues m_Project;
};

} // namespace

// ---------------------------------------------------------------------------
// Encodings and dates

QString EncodeOutputText(const QString& Text, const QString& EncodingName)
{
    // Names are compared exactly, including letter case. The two names here escape alike; the
    // "UTF8" prefix matters only in ChangelogPageSkeleton, where it adds the charset line.
    if (EncodingName == QLatin1String("HTMLSPCHARS") || EncodingName == QLatin1String("UTF8HTMLSPCHARS"))
        return HtmlEscape(Text);
    if (EncodingName == QLatin1String("HTMLCHARS"))
        return HtmlEncodeNamed(Text);
    if (EncodingName == QLatin1String("HTMLUNICHARS"))
        return HtmlEncodeNumeric(Text);
    return Text;   // "NONE", "UTF8" and unknown names
}

int WeekOfMonth(TDateTime DateTime)
{
    const QDate Date = DateOf(DateTime);
    if (!Date.isValid())
        return 0;
    // A week runs from Monday to Sunday and belongs to the month of its Thursday. Friday 1 March
    // 2024 has Thursday 29 February, so (29 - 1) / 7 + 1 gives week 5, counted in February; Monday
    // 4 March has Thursday 7 March and gives week 1. The result lies between 1 and 5, or is 0 for
    // an invalid date.
    const QDate Thursday = Date.addDays(4 - Date.dayOfWeek());
    return (Thursday.day() - 1) / 7 + 1;
}

QString FormatChangelogDate(const QString& Format, TDateTime DateTime, const TChangelogDateContext& Context)
{
    // Works on copies of the format and the locale, so that the settings chosen for a format with
    // "$" as its third character apply to this one call and leave Context unchanged.
    QString F = Format;
    TFormatSettings Locale = Context.Locale;
    if (F.size() >= 3 && F.at(2) == QLatin1Char('$'))
        CountryFormatSettings(F, Locale);

    TProtectedTexts Protected;
    // A doubled slash stands for a literal one. It is protected because the formatter reads a
    // single "/" as the date separator of the locale.
    Protected.ReplaceIn(F, QStringLiteral("//"), QStringLiteral("/"), Qt::CaseSensitive);
    if (F.contains(QLatin1Char('b'), Qt::CaseInsensitive)) {
        // The offset is asked for only when the format has a "b" in either case, and is 0 when no
        // function is set. "bb" must be replaced before "b", which would otherwise match each half
        // of it; an offset value of 2 makes "b" into "+2".
        const int Offset = Context.UtcOffset ? Context.UtcOffset(DateTime) : 0;
        Protected.ReplaceIn(F, QStringLiteral("bb"), FormatUtcOffset(Offset), Qt::CaseInsensitive);
        Protected.ReplaceIn(F, QStringLiteral("b"), SignedNumber(Offset), Qt::CaseInsensitive);
    }
    const QDate Date = DateOf(DateTime);
    if (F.contains(QLatin1Char('w')) || F.contains(QLatin1Char('x'))) {
        // The longest code goes first: "www" is the ISO week of the year, "ww" the week of the
        // month, and searching for "ww" first would break up "www". Capital letters are not
        // matched.
        Protected.ReplaceIn(F, QStringLiteral("www"), QString::number(Date.weekNumber()), Qt::CaseSensitive);
        Protected.ReplaceIn(F, QStringLiteral("ww"), QString::number(WeekOfMonth(DateTime)), Qt::CaseSensitive);
        Protected.ReplaceIn(F, QStringLiteral("x"), QString::number(Date.dayOfYear()), Qt::CaseSensitive);
    }
    // Restoring must come after formatting; put back earlier, the letters and separators in the
    // protected texts would be read as format codes.
    return Protected.Restore(FormatDateTime(F, DateTime, Locale));
}

namespace {

// Every form Opening + format + "%" of Text replaced by ValueOf(format),
// the first form first. When the text before a form and the value that
// replaced it make up a new form, that one is replaced in turn, as if the
// search began again at the start; the text that cannot be part of a form
// any more is never read again, so the work grows with the text and the
// values, not with their product. A value holding a "%" is skipped over
// (every other replacement uses up two "%", so the expansion ends). A form
// without its closing "%" stays and ends the expansion.
template <typename TValueOf>
QString ReplaceForms(const QString& Text, const QString& Opening, const TValueOf& ValueOf)
{
    // The text still to be searched is at all times Pending followed by Text from P on, while Out
    // is finished. Every branch below must keep that order when it moves characters, or parts of
    // the text would swap places or get lost.
    const qsizetype L = Opening.size();
    const QChar Close = QLatin1Char('%');
    QString Out;        // done: no form starts in it
    QString Pending;    // between Out and Text[P...]: may still hold a form
    qsizetype P = 0;    // the next unread character of Text
    Out.reserve(Text.size());
    for (;;) {
        QString Format;
        // The first form: one that starts in Pending (it may run on into
        // Text), otherwise the next one of Text.
        const qsizetype S = Pending.isEmpty() ? -1 : (Pending + Text.mid(P, L - 1)).indexOf(Opening);
        if (S >= 0) {
            const qsizetype AfterOpen = S + L;
            // The opening lies wholly in Pending. Its closing "%" is either there too, in which
            // case the rest of Pending stays to be searched, or it is the next one in Text, and
            // then the format is put together from both.
            if (AfterOpen <= Pending.size()) {
                const qsizetype E = Pending.indexOf(Close, AfterOpen);
                if (E >= 0) {
                    Format = Pending.mid(AfterOpen, E - AfterOpen);
                    Out += QStringView(Pending).left(S);
                    Pending.remove(0, E + 1);
                } else {
                    const qsizetype E2 = Text.indexOf(Close, P);
                    if (E2 < 0)
                        break;
                    Format = Pending.mid(AfterOpen) + Text.mid(P, E2 - P);
                    Out += QStringView(Pending).left(S);
                    Pending.clear();
                    P = E2 + 1;
                }
            } else {
                // The opening starts in Pending and ends in Text. The lookahead of L - 1
                // characters is just enough to find such an opening, yet too short to hold a whole
                // one, so a hit here starts before the end of Pending.
                const qsizetype FormatStart = P + (AfterOpen - Pending.size());
                const qsizetype E2 = Text.indexOf(Close, FormatStart);
                if (E2 < 0)
                    break;
                Format = Text.mid(FormatStart, E2 - FormatStart);
                Out += QStringView(Pending).left(S);
                Pending.clear();
                P = E2 + 1;
            }
        } else {
            // No form starts in Pending, so all of it is finished, and Text is copied unchanged up
            // to its next opening.
            const qsizetype T = Text.indexOf(Opening, P);
            if (T < 0)
                break;
            const qsizetype E = Text.indexOf(Close, T + L);
            if (E < 0)
                break;
            Out += Pending;
            Pending.clear();
            Out += QStringView(Text).mid(P, T - P);
            Format = Text.mid(T + L, E - T - L);
            P = E + 1;
        }
        const QString Value = ValueOf(Format);
        if (Value.contains(Close)) {
            Out += Value;
            continue;
        }
        // The value and the few characters before it may start a new form.
        const qsizetype Back = std::min(L - 1, Out.size());
        // At most L - 1 characters before the value can belong to a new opening, so only those go
        // back from Out. With the opening "%A:" and the text "x%%A:f%A:g%", the form with format
        // "f" is found first. If its value is empty, "x%" goes back into Pending, joins the
        // following "A:" to a new opening, and the form with format "g" is replaced next.
        Pending = Out.right(Back) + Value + Pending;
        Out.chop(Back);
    }
    // Reached from every break: what was not finished is kept as it stands, including a form
    // without its closing "%".
    Out += Pending;
    Out += QStringView(Text).mid(P);
    return Out;
}

} // namespace

QString ExpandDateForms(const QString& Text, const QString& Opening, TDateTime DateTime,
                        const QString& EncodingName, const TChangelogDateContext& Context)
{
    return ReplaceForms(Text, Opening, [&](const QString& Format) {
        // The encoding covers the whole formatted date, so literal characters written in the
        // format, such as "<", are escaped along with it.
        return EncodeOutputText(FormatChangelogDate(Format, DateTime, Context), EncodingName);
    });
}

QString RemoveDateForms(const QString& Text, const QString& Opening)
{
    return ReplaceForms(Text, Opening, [](const QString&) { return QString(); });
}

// ---------------------------------------------------------------------------
// Templates and generation

TChangelogTemplateLoad LoadChangelogTemplateChecked(const QString& FormatDir, TChangelogTemplate& Template,
                                                    QString* TooLargeFile)
{
    // Cleared first, so that any result other than Ok leaves an empty template and never the parts
    // of an earlier load. File names are appended directly to FormatDir, which must therefore end
    // with a separator.
    Template = TChangelogTemplate();
    if (FormatDir.isEmpty())
        return TChangelogTemplateLoad::Missing;
    // Only these three parts are required. The page header and page footer may be missing:
    // QFileInfo reports size 0 for a missing file, so the size check below lets them pass.
    for (const int Part : {clpHeader, clpEntry, clpFooter}) {
        if (!QFileInfo(FormatDir + ChangelogPartFileName(Part)).isFile())
            return TChangelogTemplateLoad::Missing;
    }
    for (int Part = 0; Part < ChangelogPartCount; ++Part) {
        const QString File = FormatDir + ChangelogPartFileName(Part);
        // The size is checked before the part is read, so an oversized file is not loaded into
        // memory. A file of exactly ChangelogPartMaxBytes is still accepted.
        if (QFileInfo(File).size() > ChangelogPartMaxBytes) {
            if (TooLargeFile)
                *TooLargeFile = File;
            // Drops the parts read before the oversized one was met.
            Template = TChangelogTemplate();
            return TChangelogTemplateLoad::TooLarge;
        }
        Template.Parts[Part] = ReadChangelogPart(FormatDir, Part);
    }
    Template.Options = ReadChangelogFormatOptions(FormatDir);
    return TChangelogTemplateLoad::Ok;
}

bool LoadChangelogTemplate(const QString& FormatDir, TChangelogTemplate& Template)
{
    // False stands for both a missing and an oversized part; a caller that has to name the file
    // uses LoadChangelogTemplateChecked.
    return LoadChangelogTemplateChecked(FormatDir, Template) == TChangelogTemplateLoad::Ok;
}

QString ChangelogPartTooLargeText(const QString& FileName, qint64 Size)
{
    // The list fills the numbered markers by position: file name, actual size, permitted size.
    return GetLangText(QStringLiteral("Main|MsgChangelogPartTooLargeText"),
                       QStringLiteral("Die Vorlagendatei \"%s1%\" ist zu gro\u00DF (%s2% Bytes, erlaubt sind "
                                      "h\u00F6chstens %s3% Bytes). Der Changelog wird nicht erstellt."),
                       {FileName, QString::number(Size), QString::number(ChangelogPartMaxBytes)});
}

QStringList ChangelogVersions(TSQLiteDatabase& Db, qint64 ProjectId)
{
    // The query yields one row per public to-do, so versions repeat and are reduced here. Versions
    // that differ only in letter case count as one, "1.0B" and "1.0b" for instance, and the
    // spelling met first is kept. To-dos without a version text are left out.
    QStringList Versions;
    const auto T = Db.GetTable(
        QStringLiteral("SELECT version FROM todo WHERE projectid = ? AND private = 0 ORDER BY version DESC;"),
        {ProjectId});
    QSet<QString> Seen;
    for (; !T->Eof(); T->Next()) {
        const QString Version = T->FieldAsString(0);
        if (Version.isEmpty())
            continue;
        const QString Key = Version.toCaseFolded();
        if (Seen.contains(Key))
            continue;
        Seen.insert(Key);
        Versions.append(Version);
    }
    return Versions;
}

QString BuildChangelog(TSQLiteDatabase& Db, const TChangelogTemplate& Template, const TChangelogRequest& Request,
                       const QStringList& ChangeTypes, const TChangelogDateContext& Context)
{
    TChangelogWriter Writer(Template, ChangeTypes, Context);
    Writer.SetProject(ReadProject(Db, Request.ProjectId));
    const QHash<QString, qint64> PublishTimes = ReadPublishTimes(Db, Request.ProjectId);
    const QHash<QString, std::vector<TToDoValues>> ToDos = ReadToDos(Db, Request);

    const QString& Header = Template.Parts[clpHeader];
    const QString& Footer = Template.Parts[clpFooter];
    // A part that is empty and one that holds only blanks are different cases: the blank one
    // stands for an empty line, whatever blanks it contains.
    const bool BlankHeader = !Header.isEmpty() && IsBlankText(Header);
    const bool BlankFooter = !Footer.isEmpty() && IsBlankText(Footer);

    QString Out;
    const auto Add = [&Out](const QString& Part) {
        Out += Part;
        Out += CrLf;
    };

    if (!Template.Parts[clpPageHeader].isEmpty()) {
        QString Text = Template.Parts[clpPageHeader];
        Writer.ReplaceProject(Text);
        Add(Text);
    }

    for (const QString& Version : Request.Versions) {
        // The requested text is brought into its stored form to match the keys made with
        // FieldText. The existence of a versions row decides about HasTime, not the value of the
        // time in it.
        const QString Key = EncodeSqlText(Version);
        const auto Time = PublishTimes.constFind(Key);
        const bool HasTime = Time != PublishTimes.constEnd();
        const qint64 PublishTime = HasTime ? *Time : 0;

        QString HeaderText;
        if (BlankHeader) {
            // Written before the to-dos are looked up, so a blank header adds its line for
            // versions without to-dos too. A header with text waits in HeaderText until rows are
            // found.
            Add(QString());
        } else if (!Header.isEmpty()) {
            HeaderText = Header;
            Writer.Replace(HeaderText, "%VERSION%", Version);
            Writer.ReplaceCommon(HeaderText, HasTime, PublishTime);
        }

        const auto Rows = ToDos.constFind(Key);
        if (Rows == ToDos.constEnd() || Rows->empty())
            continue;

        // Runs for an empty HeaderText as well, which puts an empty line before the entries of a
        // version when the template has no header text.
        Add(HeaderText);
        for (const TToDoValues& Row : *Rows)
            Add(Writer.Entry(Row, HasTime, PublishTime));

        if (BlankFooter) {
            Add(QString());
        } else if (!Footer.isEmpty()) {
            QString FooterText = Footer;
            Writer.ReplaceCommon(FooterText, HasTime, PublishTime);
            Add(FooterText);
        }
    }

    if (!Template.Parts[clpPageFooter].isEmpty()) {
        QString Text = Template.Parts[clpPageFooter];
        Writer.ReplaceProject(Text);
        Add(Text);
    }
    return Out;
}

// ---------------------------------------------------------------------------
// Preview page

QString ChangelogPageSkeleton(const QString& EncodingName)
{
    QStringList Lines{
        QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">"),
        QStringLiteral("<html>"),
        QStringLiteral("<head>"),
        QStringLiteral("<title>Changelog</title>"),
    };
    // Only the prefix counts here, in any letter case, so "UTF8" and "UTF8HTMLSPCHARS" both
    // declare the charset.
    if (EncodingName.startsWith(QLatin1String("UTF8"), Qt::CaseInsensitive))
        Lines << QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">");
    Lines << QStringLiteral("<style type=\"text/css\">") << QStringLiteral("<!--")
          << QStringLiteral("body, p, td, th {") << QStringLiteral("  font-family:verdana, tahoma, arial;")
          << QStringLiteral("  font-size:8pt;") << QStringLiteral("  background:#ffffff;")
          << QStringLiteral("  color: #000000;") << QStringLiteral("  margin-top:5px;")
          << QStringLiteral("  margin-bottom:5px;") << QStringLiteral("  margin-left:5px;")
          << QStringLiteral("  margin-right:5px;") << QStringLiteral("}")
          << QStringLiteral("blockquote {") << QStringLiteral("  margin-top:5px;")
          << QStringLiteral("  margin-bottom:5px;") << QStringLiteral("  margin-left:15px;") << QStringLiteral("}")
          << QStringLiteral("#code {") << QStringLiteral("  font-family:\"courier new\", courier;")
          << QStringLiteral("  font-size:9pt;") << QStringLiteral("  margin-top:0px;")
          << QStringLiteral("  margin-bottom:0px;") << QStringLiteral("}")
          << QStringLiteral("-->") << QStringLiteral("</style>") << QStringLiteral("</head>")
          << QStringLiteral("<body>") << QStringLiteral("%CONTENT%") << QStringLiteral("</body>")
          << QStringLiteral("</html>");
    QString Page;
    for (const QString& Line : Lines)
        Page += Line + CrLf;
    return Page;
}

bool WriteChangelogPage(const QString& FileName, const QString& EncodingName)
{
    // The skeleton holds only ASCII characters, so its bytes are the same whether or not the page
    // declares UTF-8.
    return WriteFileText(FileName, ChangelogPageSkeleton(EncodingName).toUtf8());
}

QString BuildChangelogPreview(const QString& FormatDir, const QString& EncodingName, const QString& CurrentDir,
                              const QString& Content)
{
    const QString FileName = FormatDir + QLatin1String(ChangelogPreviewFileName);
    // The result is not checked, because the reading that follows covers a failure: when nothing
    // can be read, the page shrinks to the bare content marker and the changelog is still shown.
    WriteChangelogPage(FileName, EncodingName);
    QString Page = ReadFileText(FileName);
    if (Page.isEmpty())
        Page = QStringLiteral("%CONTENT%");
    // The folder goes in before the content, so that a "%CURRENTDIR%" inside the changelog text
    // itself stays as written.
    Page = ReplaceAll(Page, QStringLiteral("%CURRENTDIR%"), CurrentDir, true);
    return ReplaceAll(Page, QStringLiteral("%CONTENT%"), Content, true);
}
