#pragma once
// Changelog generation: a project's public to-dos turned into a changelog
// through a changelog format (core/changelogformats.h).
//
// The text is built from five template parts: the page header once, then
// for each version that has entries a version header, one entry per to-do
// and a version footer, and the page footer once. Each part added to the
// text is followed by CR LF. Placeholders ("%VERSION%", "%CHANGELOG%", ...)
// are replaced in a fixed order, every inserted value encoded by the
// format's encoding; the template text itself is never encoded.
//
// Everything here is plain logic: the changelog page (changelogpage.h)
// calls it and shows the result.

#include "core/changelogformats.h"
#include "core/dateformat.h"

#include <QString>
#include <QStringList>

#include <functional>

class TSQLiteDatabase;

// What started a generation, as the plug-ins are told.
enum TChangelogTrigger : int {
    cltOther = 0,          // the state list
    cltCreateButton = 1,
    cltFormatList = 2,
    cltVersionList = 3,
};

// ---------------------------------------------------------------------------
// Encodings and dates

// One inserted value in the encoding EncodingName (compared exactly; an
// unknown name leaves the value as it is):
//   "NONE"            unchanged
//   "HTMLSPCHARS"     & " < > as &amp; &quot; &lt; &gt;
//   "HTMLCHARS"       as HTMLSPCHARS, then every character above 127 as its
//                     named entity (else its numeric one, else "&#N;")
//   "HTMLUNICHARS"    as HTMLSPCHARS, then every character above 127 as its
//                     numeric entity ("&#N;" when the table has none)
//   "UTF8"            unchanged: texts are Unicode and the changelog is
//                     written as UTF-8, so there is nothing to convert
//   "UTF8HTMLSPCHARS" as HTMLSPCHARS
QString EncodeOutputText(const QString& Text, const QString& EncodingName);

// How dates are written: the locale used when a format carries no country
// code, and the UTC offset of a local time in minutes (the system time zone
// unless a test sets another function).
struct TChangelogDateContext {
    TFormatSettings Locale = UserFormatSettings();
    std::function<int(TDateTime)> UtcOffset = UtcOffsetMinutes;
};

// A date in a format of one's own, as "%PUBLISHED:format%" writes it:
//  1. a leading country code ("GE$") selects that locale and is removed;
//  2. "//" is a literal slash (a single "/" the locale's date separator);
//  3. "bb" (any case) the UTC offset as "+hh:nn", then "b" the offset in
//     minutes with its sign ("+60", "-90", "+0");
//  4. "www" the ISO 8601 week of the year, then "ww" the week of the month
//     (weeks start on Monday and belong to the month of their Thursday),
//     then "x" the day of the year;
//  5. the rest with the date formatter's letters (core/dateformat.h).
// The texts inserted in steps 2 to 4 are written as they are.
QString FormatChangelogDate(const QString& Format, TDateTime DateTime, const TChangelogDateContext& Context);

// The week of the month as step 4 above counts it.
int WeekOfMonth(TDateTime DateTime);

// Every "Opening" + format + "%" of Text (Opening is "%PUBLISHED:",
// "%CREATED:" or "%FINISHED:") replaced by the encoded date, the first form
// first, until none is left. A form without a closing "%" stays as it is
// and ends the expansion (no later form can be complete then).
QString ExpandDateForms(const QString& Text, const QString& Opening, TDateTime DateTime,
                        const QString& EncodingName, const TChangelogDateContext& Context);
// Every complete form of Opening removed (up to and including its closing
// "%"); a form without a closing "%" stays.
QString RemoveDateForms(const QString& Text, const QString& Opening);

// ---------------------------------------------------------------------------
// Templates and generation

// A format as generation reads it.
struct TChangelogTemplate {
    QString Parts[ChangelogPartCount];
    TChangelogFormatOptions Options;
};

// Reads the five parts and the options of the folder FormatDir (ending with
// "/"). False when "Header.txt", "Entry.txt" or "Footer.txt" is missing (an
// empty file counts as present); the optional parts read as empty.
bool LoadChangelogTemplate(const QString& FormatDir, TChangelogTemplate& Template);

// The largest template part read (1 MiB): parts are a few lines of text,
// and an entry part is repeated for every to-do, so a larger file is
// refused rather than stalling the window.
inline constexpr qint64 ChangelogPartMaxBytes = 1024 * 1024;

enum class TChangelogTemplateLoad { Ok, Missing, TooLarge };
// As LoadChangelogTemplate, telling a missing required part from a part
// above ChangelogPartMaxBytes; TooLargeFile then names that part's file.
TChangelogTemplateLoad LoadChangelogTemplateChecked(const QString& FormatDir, TChangelogTemplate& Template,
                                                    QString* TooLargeFile = nullptr);
// The message of a refused part: "Main|MsgChangelogPartTooLargeText" with
// the file name, its size and the limit.
QString ChangelogPartTooLargeText(const QString& FileName, qint64 Size);

// The version texts of the project's public to-dos in descending order,
// each non-empty spelling once (texts that differ only in letter case give
// one entry, the first in that order). Raises ESQLiteException.
QStringList ChangelogVersions(TSQLiteDatabase& Db, qint64 ProjectId);

// What to generate.
struct TChangelogRequest {
    qint64 ProjectId = -1;
    QStringList Versions;   // in the order to process
    int State = -1;         // to-do state 0..8, or -1 for all states
};

// The changelog text. Reads the project row once, the version rows once and
// the to-dos once (only those of the one version when a single version is
// asked for); to-dos compare their version text exactly. ChangeTypes are
// the entries of Settings\ToDo\ChangeTypeList ("code" TAB "name").
// Raises ESQLiteException.
QString BuildChangelog(TSQLiteDatabase& Db, const TChangelogTemplate& Template, const TChangelogRequest& Request,
                       const QStringList& ChangeTypes, const TChangelogDateContext& Context);

// ---------------------------------------------------------------------------
// Preview page

// The lines of the preview page skeleton, each followed by CR LF; the
// UTF-8 meta line only when EncodingName begins with "UTF8" (any case).
QString ChangelogPageSkeleton(const QString& EncodingName);
// Writes the skeleton to FileName (UTF-8, atomically). False on failure.
bool WriteChangelogPage(const QString& FileName, const QString& EncodingName);

// The preview page: writes the skeleton to FormatDir + "changelog.html",
// reads that file back (its old content when the write failed; "%CONTENT%"
// when it is missing or empty), then replaces every "%CURRENTDIR%" by
// CurrentDir and then every "%CONTENT%" by Content, both ignoring case.
QString BuildChangelogPreview(const QString& FormatDir, const QString& EncodingName, const QString& CurrentDir,
                              const QString& Content);
