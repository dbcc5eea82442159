#pragma once
// The program's own small XML document model for "Halvorn.config" and
// "Halvorn.ini". Tolerant rather than validating: several top-level elements,
// comments, DOCTYPE, CDATA, entity references. Callers read and write values
// by backslash-separated element paths ("Settings\ToDo\ItemsPerPage");
// element and attribute names match without regard to case.

#include "platform/color.h"

#include <QString>

#include <memory>
#include <stdexcept>
#include <vector>

// Raised by WriteString when the path runs into a node of the wrong kind.
class EXmlError : public std::runtime_error {
public:
    explicit EXmlError(const QString& Message);
    QString Message() const { return m_message; }
private:
    QString m_message;
};

class TXmlAttrib {
public:
    TXmlAttrib(const QString& AName, const QString& AValue) : Name(AName), Value(AValue) {}
    QString Name;
    QString Value;
};

class TXmlAttribList {
public:
    int Count() const { return int(m_items.size()); }
    TXmlAttrib* Item(int Index) const { return m_items.at(size_t(Index)).get(); }
    TXmlAttrib* Find(const QString& Name) const;     // first match, case ignored
    TXmlAttrib* Add(const QString& Name, const QString& Value);
    void Clear() { m_items.clear(); }
private:
    std::vector<std::unique_ptr<TXmlAttrib>> m_items;
};

class TXmlNode;

class TXmlNodeList {
public:
    int Count() const { return int(m_items.size()); }
    TXmlNode* Item(int Index) const { return m_items.at(size_t(Index)).get(); }
    TXmlNode* Find(const QString& Name) const;       // first match, case ignored
    TXmlNode* Add(std::unique_ptr<TXmlNode> Node);
    bool Remove(TXmlNode* Node);                       // frees it
    void Clear() { m_items.clear(); }
private:
    std::vector<std::unique_ptr<TXmlNode>> m_items;
};

class TXmlNode {
public:
    explicit TXmlNode(const QString& AName, TXmlNode* AParent = nullptr);
    QString Name;
    QString Value;
    bool IsCData = false;
    TXmlNode* Parent = nullptr;
    TXmlNodeList Children;
    TXmlAttribList Attributes;
    // Appends a new child; raises EXmlError when this node holds a non-blank value.
    TXmlNode* AddChild(const QString& Name);
};

class TXmlDoc {
public:
    explicit TXmlDoc(const QString& RootName = QStringLiteral("?xml"));
    TXmlNode* Root() const { return m_root.get(); }
    QString Encoding() const;

    bool LoadFromFile(const QString& FileName);
    bool SaveToFile(const QString& FileName, int Indent = 2, bool Pretty = true);
    // The bytes SaveToFile writes (used by SaveToFile and by tests).
    QByteArray SaveToBytes(int Indent = 2, bool Pretty = true);
    // Parses Data into the root (nodes already present stay).
    void LoadFromBytes(const QByteArray& Data);

    TXmlNode* FindNode(const QString& Path) const;   // nullptr when missing
    TXmlNode* ForceNode(const QString& Path);        // creates missing nodes

    QString ReadString(const QString& Path, const QString& Default) const;
    bool WriteString(const QString& Path, const QString& Value);
    int ReadInteger(const QString& Path, int Default) const;
    qint64 ReadInt64(const QString& Path, qint64 Default) const;
    void WriteInteger(const QString& Path, int Value);
    void WriteInt64(const QString& Path, qint64 Value);
    bool ReadBool(const QString& Path, bool Default) const;
    void WriteBool(const QString& Path, bool Value, bool UseBoolStrs = false);
    // Raises EConvertError when the text is neither a colour name nor a number.
    TColor ReadColor(const QString& Path, TColor Default) const;
    void WriteColor(const QString& Path, TColor Value);
    bool DeleteNode(const QString& Path);

private:
    std::unique_ptr<TXmlNode> m_root;
};
