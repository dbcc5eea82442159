#pragma once
// Small text helpers shared by the whole program: splitting and replacing,
// version comparison, menu captions, HTML and URL encoding. Positions and
// field numbers are 1-based, as in the stored formats that use them.

#include <QByteArray>
#include <QString>
#include <QStringList>

// Replaces every occurrence of Find from left to right. The search goes on
// behind the inserted text, so a replacement is never scanned again ("a" ->
// "aa" terminates). With IgnoreCase letters are compared without regard to
// case. An empty Find changes nothing.
QString ReplaceAll(const QString& S, const QString& Find, const QString& Repl, bool IgnoreCase);

// The number of occurrences of Delim in S, every start position counting
// (so overlapping occurrences count separately); 0 for an empty S or an
// empty Delim. A text with n delimiters has n + 1 fields.
int TokenCount(const QString& S, const QString& Delim);

// Field N (1-based) of S split at Delim: the text between the (N-1)-th and
// the N-th delimiter, the last field running to the end. Empty when N is
// below 1 or beyond the last field, or when Delim is empty.
QString GetToken(const QString& S, const QString& Delim, int N);

// Clears List and adds every field of S split at Delim. Empty fields inside
// are kept; a trailing delimiter adds no empty last field; an empty S gives
// an empty list.
void SplitToList(QStringList& List, const QString& S, const QString& Delim);

// Dotted version comparison over the first four fields as numbers (an empty
// text is "0", missing fields are 0, a field that is no number is 0). True
// when A >= B.
bool VersionAtLeast(const QString& A, const QString& B);

// Removes the single "&" accelerator markers of a menu caption; "&&" stays
// as one "&" ("&Datei && Ende" -> "Datei & Ende").
QString StripAccelerators(const QString& S);

// Makes a text safe as a menu caption: "&" -> "&&", CR removed, LF -> blank.
QString EscapeAccelerators(const QString& S);

// "&" -> "&amp;", '"' -> "&quot;", "<" -> "&lt;", ">" -> "&gt;" in one pass.
QString HtmlEscape(const QString& S);

// HtmlEscape, then every character above 127 becomes an entity. The entity
// comes from the special-character table (core/specialchars.h): the named
// one, else the table's numeric one. A character the table does not know
// becomes "&#N;" with N its Unicode code point, so no character is lost.
QString HtmlEncodeNamed(const QString& S);

// HtmlEscape, then every character above 127 becomes the table's numeric
// entity, or "&#N;" (N the Unicode code point) when the table has none.
QString HtmlEncodeNumeric(const QString& S);

// The UTF-8 bytes of the text. Byte-oriented callers (URL encoding, files
// written in a chosen encoding) take these bytes as they are.
QByteArray Utf8EncodeStr(const QString& S);

// Two upper-case hexadecimal digits per byte.
QString BytesToHex(const QByteArray& Bytes);

// URL encoding of bytes: ASCII letters and digits stay; a blank becomes "+"
// when Options contains "+", else "%20"; "&" becomes "&amp;" when Options
// contains "&"; "<" and ">" become "&lt;" and "&gt;" when Options contains
// "<" or ">"; every other byte becomes "%" and two upper-case hex digits.
QString UrlEncode(const QByteArray& Bytes, const QString& Options);
// The same over the UTF-8 bytes of S.
QString UrlEncode(const QString& S, const QString& Options);

// Multi-line texts are stored with CR LF; the editing widgets use LF.
// CR LF and lone CR become LF.
QString CrLfToWidgetText(const QString& Stored);
// Any line end (LF, CR LF, CR) becomes CR LF.
QString WidgetTextToCrLf(const QString& WidgetText);

// S without the characters up to and including the blank (blanks, TABs,
// line breaks, other controls) at both ends; a non-breaking space or
// another visible character at the ends stays.
QString TrimText(const QString& S);

// Text split into lines at CR LF, CR or LF; a line break at the end gives
// no empty last line.
QStringList SplitLines(const QString& Text);
