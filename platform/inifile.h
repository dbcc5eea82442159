#pragma once
// Private-profile (INI) files, such as the "Settings.ini" of a changelog
// format folder.
//
// Rules, kept compatible with files written by earlier versions:
// - "[Section]" lines open a section; "Key=Value" lines inside it are
//   entries. Section and key names compare without regard to case; the
//   first matching section and the first matching key win.
// - The key is the text before the first "=", trimmed; the value is the
//   text after it, trimmed of surrounding blanks, otherwise taken as it is
//   (no quoting, no escapes). A read value is cut to MaxIniValueLength
//   characters.
// - Lines starting with ";" or "#" are comments. Comments, blank lines and
//   lines the reader does not understand stay in place when the file is
//   written again; only the changed entry line is touched.
// - A missing entry is added after the last entry of its section, a
//   missing section at the end of the file.
// - Files are read as UTF-8 when the bytes are valid UTF-8, otherwise as
//   Windows-1252, and written as UTF-8 with CR LF line ends, atomically.

#include <QString>
#include <QStringList>

inline constexpr int MaxIniValueLength = 10240;

class TIniFile {
public:
    explicit TIniFile(const QString& FileName);

    // Reads the file. A missing file counts as an empty one; false when the
    // file exists but cannot be read (then Save refuses to overwrite it).
    bool Load();
    // Writes every line back through a QSaveFile; false on any failure and
    // when Load has not read the file first.
    bool Save();

    // Whether the entry exists; Value gets its text (unchanged when missing).
    bool ReadString(const QString& Section, const QString& Key, QString& Value) const;
    QString ReadString(const QString& Section, const QString& Key, const QString& Default) const;
    // True when the entry's first character is "1"; Default when missing.
    bool ReadBool(const QString& Section, const QString& Key, bool Default) const;

    // Sets an entry in memory (Save writes it). False, and nothing changes,
    // when a name or value cannot be stored without changing the file's
    // structure: an empty section or key, a line break anywhere, "]" in the
    // section, "=" in the key or a key that would read as a section or a
    // comment.
    bool WriteString(const QString& Section, const QString& Key, const QString& Value);
    bool WriteBool(const QString& Section, const QString& Key, bool Value);

    const QString& FileName() const { return m_FileName; }
    // The decoded lines, without line ends.
    const QStringList& Lines() const { return m_Lines; }

private:
    // Index of the header line of the first section named Section, or -1.
    qsizetype FindSection(const QString& Section) const;
    // Index of the entry line of Key inside the section that starts at
    // Header, or -1; LastEntry gets the last entry line of the section (or
    // the header when it has none).
    qsizetype FindKey(qsizetype Header, const QString& Key, qsizetype* LastEntry) const;

    QString m_FileName;
    QStringList m_Lines;
    bool m_HasBom = false;
    bool m_Loaded = false;
    bool m_LoadFailed = false;
};

// Convenience wrappers that open, read or change and save one file.
bool IniReadBool(const QString& FileName, const QString& Section, const QString& Key, bool Default);
void IniReadString(const QString& FileName, const QString& Section, const QString& Key,
                   QString& Value, const QString& Default);
// Writes "1" or "0".
bool IniWriteBool(const QString& FileName, const QString& Section, const QString& Key, bool Value);
bool IniWriteString(const QString& FileName, const QString& Section, const QString& Key,
                    const QString& Value);
