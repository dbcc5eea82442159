#pragma once
// The program's own small XML document model for "Halvorn.config" and
// "Halvorn.ini". Tolerant rather than validating: several top-level elements,
// comments, DOCTYPE, CDATA, entity references. Callers read and write values
// by backslash-separated element paths ("Settings\ToDo\ItemsPerPage");
// element and attribute names match without regard to case (ASCII letters).
//
// The root node stands for the XML declaration: its attributes are the
// declaration's ("version", "encoding") and its children are the top-level
// elements. A node holds either a value or children.

#include "platform/color.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <deque>
#include <memory>
#include <stdexcept>
#include <vector>

// Raised by WriteString and AddChild when the path runs into a node of the
// wrong kind.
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

// Attributes in document order. Find takes constant time whatever the
// number of attributes (an index by name is kept beside the list), so a
// document with a huge attribute list still reads in linear time. The index
// knows each attribute by the name it was added with: change an attribute's
// value in place, never its name.
class TXmlAttribList {
public:
    int Count() const { return int(m_items.size()); }
    TXmlAttrib* Item(int Index) const { return const_cast<TXmlAttrib*>(&m_items.at(size_t(Index))); }
    TXmlAttrib* Find(const QString& Name) const;     // first match, case ignored
    TXmlAttrib* Add(const QString& Name, const QString& Value);
    // Makes room in the name index for Count attributes in all.
    void Reserve(int Count);
    // Gives the first attribute of that name the value, or adds one.
    TXmlAttrib* Set(const QString& Name, const QString& Value);
    void Clear();
    // Whether two attributes have names that differ at most in letter case
    // (only the first of them is found by name).
    bool HasRepeatedNames() const { return m_repeatedNames; }
private:
    // A deque keeps every attribute at its address while more are added,
    // and allocates them in blocks rather than one by one.
    std::deque<TXmlAttrib> m_items;
    // Name with ASCII letters folded to lower case -> first attribute of
    // that name.
    QHash<QString, TXmlAttrib*> m_index;
    bool m_repeatedNames = false;
};

class TXmlNode;

class TXmlNodeList {
public:
    int Count() const { return int(m_items.size()); }
    TXmlNode* Item(int Index) const { return m_items.at(size_t(Index)).get(); }
    TXmlNode* Find(const QString& Name) const;       // first match, case ignored
    TXmlNode* Add(std::unique_ptr<TXmlNode> Node);     // appends; the caller sets Parent
    bool Remove(TXmlNode* Node);                       // frees it
    void Clear() { m_items.clear(); }
private:
    friend class TXmlNode;
    std::vector<std::unique_ptr<TXmlNode>> m_items;
};

class TXmlNode {
public:
    explicit TXmlNode(const QString& AName, TXmlNode* AParent = nullptr);
    // Frees the subtree without recursion, so any depth is safe.
    ~TXmlNode();
    TXmlNode(const TXmlNode&) = delete;
    TXmlNode& operator=(const TXmlNode&) = delete;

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
    // The root gets the trimmed name, "?xml" when that is empty.
    explicit TXmlDoc(const QString& RootName = QStringLiteral("?xml"));
    TXmlNode* Root() const { return m_root.get(); }
    // The root's "encoding" attribute, empty when there is none.
    QString Encoding() const;

    // Parses an existing, non-empty file into the root; false when the file
    // is missing, empty or unreadable. Malformed content never fails: what
    // could be read is kept.
    bool LoadFromFile(const QString& FileName);
    // Writes the document in one step (never a half-written file); false on
    // any failure, the previous file then stays as it was.
    bool SaveToFile(const QString& FileName, int Indent = 2, bool Pretty = true);
    // The bytes SaveToFile writes, CR LF line ends when Pretty. Adds the
    // declaration's "version" attribute ("1.0") when it is missing. The
    // bytes are UTF-8; a document whose declaration names another encoding
    // keeps it while everything written is ASCII, and otherwise gets
    // "UTF-8" as its declared encoding, so the declaration always tells the
    // truth about the bytes.
    //
    // What is written reads back the same here, and a standard XML parser
    // (given a document of one top-level element) accepts it and reads the
    // same: element and attribute names that are not XML names are not
    // written (nor anything below such an element), nor a second attribute
    // whose name differs from an earlier one only in letter case, nor a
    // declaration attribute whose value would need escaping. Control
    // characters other than TAB, LF and CR, which XML cannot hold at all,
    // are written as a reference to U+E000 + code, which this reader turns
    // back into the control character. TAB, LF and CR in attribute values
    // are character references, as a standard parser would read them as
    // blanks. (In element text a standard parser reads CR LF as LF, as XML
    // requires.)
    QByteArray SaveToBytes(int Indent = 2, bool Pretty = true);
    // Parses Data into the root (nodes already present stay). The bytes are
    // read as UTF-8 when valid, otherwise as Windows-1252. Character
    // references ("&#220;", "&#xDC;") and the predefined entities ("&lt;",
    // "&gt;", "&quot;", "&apos;", "&amp;") are decoded in every document; a
    // document declared "ISO-8859-1" also knows the HTML Latin-1 names.
    void LoadFromBytes(const QByteArray& Data);

    // Paths: element names separated by "\", a trailing "\" allowed. A path
    // without names or with an empty name inside names no node.
    TXmlNode* FindNode(const QString& Path) const;   // nullptr when missing
    // Creates missing nodes at the end of their parent's children; raises
    // EXmlError when it has to go through a node with a non-blank value.
    TXmlNode* ForceNode(const QString& Path);

    QString ReadString(const QString& Path, const QString& Default) const;
    // Raises EXmlError when the node (or one on the way) is of the wrong kind;
    // false when the path names no node.
    bool WriteString(const QString& Path, const QString& Value);
    // Decimal, or hexadecimal after "$" (taken as the 32/64-bit pattern);
    // blanks around the number are ignored; anything else gives Default.
    int ReadInteger(const QString& Path, int Default) const;
    qint64 ReadInt64(const QString& Path, qint64 Default) const;
    void WriteInteger(const QString& Path, int Value);
    void WriteInt64(const QString& Path, qint64 Value);
    // Any non-zero number or "True" (case ignored) is true, 0 or "False" is
    // false, anything else gives Default.
    bool ReadBool(const QString& Path, bool Default) const;
    // "1"/"0", with UseBoolStrs "TRUE"/"FALSE".
    void WriteBool(const QString& Path, bool Value, bool UseBoolStrs = false);
    // Raises EConvertError when the text is neither a colour name nor a number.
    TColor ReadColor(const QString& Path, TColor Default) const;
    void WriteColor(const QString& Path, TColor Value);
    // Removes the node with everything below it; false when it does not exist.
    bool DeleteNode(const QString& Path);

private:
    std::unique_ptr<TXmlNode> m_root;
};
