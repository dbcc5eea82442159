#pragma once
// The benchmark databases: files in one temporary folder kept for the whole
// run, so each size is filled once.
#include "core/schema.h"
#include "core/sqlitedb.h"

#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

// Makes MainDatabase the benchmark database FileName (opened again only
// when another one is in use). True when the file was just created and the
// caller must fill it.
inline bool UseBenchDatabase(const QString& FileName)
{
    static QTemporaryDir dir;
    static QString current;
    if (current == FileName && MainDatabase)
        return false;
    const QString file = dir.filePath(FileName);
    const bool exists = QFile::exists(file);
    CloseDatabase();
    if (!OpenDatabase(file))
        throw std::runtime_error("cannot open the benchmark database");
    current = FileName;
    return !exists;
}
