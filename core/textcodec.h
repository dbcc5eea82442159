#pragma once
// Text decoding shared by everything that reads bytes written elsewhere
// (database values, configuration, language and template files): UTF-8 when
// the bytes are valid UTF-8, otherwise a single-byte code page, Windows-1252
// unless told otherwise. Everything the program writes is UTF-8.

#include <QByteArray>
#include <QString>

// Whether Data is well-formed UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(const QByteArray& Data);
bool IsValidUtf8(const char* Data, qsizetype Size);

// Windows-1252: Latin-1 with the printable characters of 0x80..0x9F; the
// five undefined bytes map to the C1 control of the same code.
QString DecodeWindows1252(const char* Data, qsizetype Size);
QString DecodeWindows1252(const QByteArray& Data);
// The Windows-1252 byte of a character (0..255), or -1 when the code page
// has none for it. The five undefined bytes map back from their C1 control.
int Windows1252Byte(char16_t Character);

// UTF-8 when valid, else Windows-1252.
QString DecodeText(const char* Data, qsizetype Size);
QString DecodeText(const QByteArray& Data);

// UTF-8 when valid, else the given Windows code page (1250..1258, 874, 932,
// 936, 949, 950); a code page Qt cannot convert falls back to Windows-1252.
QString DecodeTextWithCodePage(const QByteArray& Data, int CodePage);
