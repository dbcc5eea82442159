#pragma once
// Folders and files, and the expansion of the path macros in paths the user
// enters. Paths use "/"; folder arguments and results that name a folder end
// with "/" where noted.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// Creates Path with every missing parent folder (failures are not reported);
// returns whether Path is an existing folder afterwards. A trailing "/" is
// harmless; an empty Path gives false.
bool ForceDirs(const QString& Path);

// Expands environment references ($VAR, ${VAR} and %VAR%), trims the result
// and, with AddBackslash, ensures one trailing "/". A reference to a variable
// that is not set stays as it is (so "%PRJPATH%" survives for the path
// macros). An empty S, or one that expands to nothing, gives "".
QString ExpandEnvPath(const QString& S, bool AddBackslash);

// The first MaxBytes bytes of the file (MaxBytes below 0 or above the file
// size: the whole file); empty when the file is missing or cannot be read.
void ReadFileText(const QString& FileName, qint64 MaxBytes, QByteArray& Text);
// The same, decoded: UTF-8 when valid, otherwise Windows-1252. A UTF-8
// character cut in two by MaxBytes is left out rather than turning the
// whole text into Windows-1252.
QString ReadFileText(const QString& FileName, qint64 MaxBytes = -1);

// Creates or replaces the file with the bytes of Text, through a temporary
// file so that a failure never leaves a half-written file. True when all
// bytes were written.
bool WriteFileText(const QString& FileName, const QByteArray& Text);

// Clears List and adds the names (without folder) of the files in Dir that
// match Mask, matched without regard to case ("*.*" matches every name) and
// sorted by name; returns the count. Dir ends with "/".
int ListFiles(const QString& Dir, const QString& Mask, QStringList& List);
// The same for sub-folders ("." and ".." left out).
int ListSubDirs(const QString& Dir, const QString& Mask, QStringList& List);

// Folder + Base + N + Ext for the smallest N >= 1 that names nothing
// existing; "" when Folder is empty or not an existing folder. A missing
// trailing "/" of Folder is added.
QString UniqueFileName(const QString& Folder, const QString& Base, const QString& Ext);

// The file name without folder and without its last extension
// ("/a/report.tar.gz" -> "report.tar"). Both "/" and "\" end a folder part,
// so names stored by older versions work too.
QString ExtractFileBase(const QString& FileName);

// For an existing file or folder: its canonical path (symbolic links
// resolved, "." and ".." removed); a trailing "/" of a folder path is kept.
// A missing path is returned unchanged.
QString ExpandLongPath(const QString& Path);

// The folder of BaseFile (everything up to its last "/") combined with
// Relative, "." and ".." resolved; an absolute Relative is only cleaned.
// The result carries no trailing "/".
QString CombinePath(const QString& BaseFile, const QString& Relative);

// What the path macros expand to. Later code fills it: ProgramDir from the
// start-up (ending with "/"), the three functions from the project page
// (project folder, project file, program file). Empty functions give "".
struct TPathMacroContext {
    QString ProgramDir;
    std::function<QString()> PrjPath;
    std::function<QString()> PrjFile;
    std::function<QString()> PrjPrgFile;
};
void SetPathMacroContext(const TPathMacroContext& Context);
const TPathMacroContext& PathMacroContext();

// A path as the user entered it for a project file, folder, attachment or
// tool, made usable:
//  1. one trailing "/" or "\" is removed (not from "/" itself); environment
//     references are expanded;
//  2. with WithProject, "%PRJPATH%", "%PRJFILE%" and "%PRJPRGFILE%" (case
//     ignored) become the project page's fields;
//  3. "%HVMPATH%" (case ignored) becomes the program folder without its "/";
//  4. environment references are expanded again;
//  5. a result that contains "://" or begins with "mailto:" is an address
//     and returned as it is; any other result has every "\" turned into "/"
//     (paths stored by older versions) and is made absolute with
//     CombinePath(ProgramDir, result): a relative path is taken relative to
//     the program folder.
// Without a program folder in the context, the folder of the running
// program is used.
QString ExpandPathMacros(const QString& Path, bool WithProject);
