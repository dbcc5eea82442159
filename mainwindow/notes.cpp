/*
 * Converts a project's note pages between one stored string and a vector of pages plus the index
 * of the active one, and sorts and searches them. ParseNotes always yields at least one page, and
 * BuildNotes writes the framing that it reads back. The active page is tracked by index alone, so
 * whatever reorders the vector must update that index too, as SortNotes does. The TProject
 * overloads forward to the vector versions with the project's own fields.
 */
#include "mainwindow/notes.h"

#include "core/language.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <numeric>

namespace {

const QString ActiveMarker = QStringLiteral("*") + NoteActiveMark;

} // namespace

void ParseNotes(const QString& Text, std::vector<TProjectNote>& Notes, int& ActiveNote)
{
    Notes.clear();
    ActiveNote = -1;
    // Empty text takes this path too and gives one default page with an empty text; ActiveNote
    // stays -1.
    if (!Text.contains(NotePageEnd)) {
        Notes.push_back({Lang("Main|DefaultNoteName", "Allgemein"), Text});
        return;
    }
    qsizetype Start = 0;
    for (;;) {
        const qsizetype End = Text.indexOf(NotePageEnd, Start);
        if (End < 0)
            break;   // text after the last page end is ignored
        const QStringView Field = QStringView(Text).mid(Start, End - Start);
        Start = End + 1;

        TProjectNote Page;
        const qsizetype NameEnd = Field.indexOf(NoteNameEnd);
        if (NameEnd < 0) {
            Page.Name = Field.toString();
        } else {
            Page.Name = Field.left(NameEnd).toString();
            const qsizetype TextEnd = Field.indexOf(NoteNameEnd, NameEnd + 1);
            // For the field A #3 x #3 y, NameEnd is 1 and TextEnd is 3, so mid(2, 1) gives x.
            Page.Text = (TextEnd < 0 ? Field.mid(NameEnd + 1) : Field.mid(NameEnd + 1, TextEnd - NameEnd - 1))
                            .toString();
        }
        if (Page.Name.startsWith(ActiveMarker)) {
            Page.Name.remove(0, ActiveMarker.size());
            // Taken before the push_back below, the size is the index this page will get. If
            // several pages carry the marker, the last one wins.
            ActiveNote = int(Notes.size());
        }
        Notes.push_back(std::move(Page));
    }
}

void ParseNotes(const QString& Text, TProject& Project)
{
    ParseNotes(Text, Project.Notes, Project.ActiveNote);
}

QString BuildNotes(const std::vector<TProjectNote>& Notes, int ActiveNote)
{
    QString Result;
    for (size_t I = 0; I < Notes.size(); ++I) {
        // An ActiveNote of -1 equals no index, so no page is marked.
        if (int(I) == ActiveNote)
            Result += ActiveMarker;
        Result += Notes[I].Name;
        Result += NoteNameEnd;
        Result += Notes[I].Text;
        Result += NotePageEnd;
    }
    return Result;
}

QString BuildNotes(const TProject& Project)
{
    return BuildNotes(Project.Notes, Project.ActiveNote);
}

void SortNotes(std::vector<TProjectNote>& Notes, int& ActiveNote)
{
    std::vector<size_t> Order(Notes.size());
    std::iota(Order.begin(), Order.end(), size_t(0));
    std::vector<QString> Keys;
    Keys.reserve(Notes.size());
    for (const TProjectNote& Page : Notes)
        Keys.push_back(Page.Name.toLower());
    // Sorting indexes instead of pages keeps each old position known, which the loop below needs
    // to find the active page again.
    std::stable_sort(Order.begin(), Order.end(),
                     [&Keys](size_t A, size_t B) { return QString::compare(Keys[A], Keys[B]) < 0; });

    std::vector<TProjectNote> Sorted;
    Sorted.reserve(Notes.size());
    int NewActive = -1;
    for (size_t I = 0; I < Order.size(); ++I) {
        if (int(Order[I]) == ActiveNote)
            NewActive = int(I);
        Sorted.push_back(std::move(Notes[Order[I]]));
    }
    Notes = std::move(Sorted);
    // With names b, A and ActiveNote 0, Order becomes 1, 0 and the result is 1. An index that
    // matched no page becomes -1.
    ActiveNote = NewActive;
}

void SortNotes(TProject& Project)
{
    SortNotes(Project.Notes, Project.ActiveNote);
}

QString NoteNameOf(const QString& Name)
{
    QString Result;
    Result.reserve(Name.size());
    for (QChar C : Name) {
        if (C.unicode() >= 0x20 && C.unicode() != 0x7F)
            Result += C;
    }
    return Result;
}

int FindNoteByName(const std::vector<TProjectNote>& Notes, const QString& Name)
{
    for (size_t I = 0; I < Notes.size(); ++I) {
        if (Notes[I].Name.compare(Name, Qt::CaseInsensitive) == 0)
            return int(I);
    }
    return -1;
}

qsizetype FindTextForward(const QString& Text, const QString& What, qsizetype From)
{
    // An empty What would otherwise match at From itself, and indexOf counts a negative From from
    // the end.
    if (What.isEmpty() || From < 0 || From > Text.size())
        return -1;
    return Text.indexOf(What, From, Qt::CaseInsensitive);
}

bool FindNextInDocument(const QTextDocument& Doc, QTextCursor& Cursor, const QString& What)
{
    // The raw text has one character per document position (paragraph ends
    // included), so a position in it is a cursor position.
    const qsizetype At = FindTextForward(Doc.toRawText(), What, Cursor.selectionEnd());
    if (At < 0)
        return false;
    Cursor.setPosition(int(At));
    // The first call collapses the old selection and sets the anchor at the match start; this one
    // extends it. Position and selection end then lie behind the match, so a repeated search moves
    // on.
    Cursor.setPosition(int(At + What.size()), QTextCursor::KeepAnchor);
    return true;
}
