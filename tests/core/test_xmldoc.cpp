/*
 * Checks TXmlDoc, a tolerant XML reader and writer whose nodes are addressed by backslash paths
 * below a root that stands for the declaration. Many tests go in a circle: text is written or
 * parsed into the node tree, saved to bytes and parsed again, and both the tree and the bytes must
 * match. Others feed broken markup, extreme sizes or failing disks. The writer's output is also
 * given to Qt's strict XML reader, so being readable by TXmlDoc alone is not enough.
 */
#include "core/xmldoc.h"

#include "core/textcodec.h"
#include "common/testutil.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Lets the expected output be typed with plain line feeds, while the writer ends its lines with CR
// LF. Text must not contain CR LF already, as that would become CR CR LF.
QByteArray Crlf(const char* Text)
{
    return QByteArray(Text).replace("\n", "\r\n");
}

// The result of LoadFromBytes is not looked at, so broken input can be passed too and the test
// examines whatever was read.
std::unique_ptr<TXmlDoc> Parse(const QByteArray& Data)
{
    auto doc = std::make_unique<TXmlDoc>();
    doc->LoadFromBytes(Data);
    return doc;
}

QString U(const char* Utf8)
{
    return QString::fromUtf8(Utf8);
}

// The start-up configuration as the first-run set-up writes it.
void FillStartupConfig(TXmlDoc& Doc)
{
    Doc.WriteString("Database\\Path", "%COMMON%");
    Doc.WriteString("SnippetsDatabase\\Path", "%COMMON%");
    Doc.WriteString("Settings\\Path", "%PERSONAL%");
    Doc.WriteString("Settings\\InstallLanguage", "English");
}

// The elements stand in the order in which FillStartupConfig writes them, and three stand side by
// side at the top. A strict XML parser would refuse that, so these bytes are compared and read by
// TXmlDoc only.
const QByteArray kStartupConfigBytes = Crlf(
    "<?xml version=\"1.0\"?>\n"
    "<Database>\n"
    "  <Path>%COMMON%</Path>\n"
    "</Database>\n"
    "<SnippetsDatabase>\n"
    "  <Path>%COMMON%</Path>\n"
    "</SnippetsDatabase>\n"
    "<Settings>\n"
    "  <Path>%PERSONAL%</Path>\n"
    "  <InstallLanguage>English</InstallLanguage>\n"
    "</Settings>\n");

} // namespace

// ------------------------------------------------------------------ writing

TEST(XmlDoc, NewDocumentIsTheDeclarationLineAlone)
{
    TXmlDoc doc;
    EXPECT_EQ(doc.Root()->Name, "?xml");
    EXPECT_EQ(doc.SaveToBytes(), QByteArray("<?xml version=\"1.0\"?>\r\n"));
    // Saving again does not add a second version attribute.
    EXPECT_EQ(doc.SaveToBytes(), QByteArray("<?xml version=\"1.0\"?>\r\n"));
    EXPECT_EQ(doc.Root()->Attributes.Count(), 1);

    // A root name is trimmed, and a blank one falls back to the declaration.
    EXPECT_EQ(TXmlDoc("   ").Root()->Name, "?xml");
    EXPECT_EQ(TXmlDoc("  Config ").Root()->Name, "Config");
}

TEST(XmlDoc, StartupConfigurationIsWrittenByteForByte)
{
    hvmtest::TempDir dir;
    TXmlDoc doc;
    FillStartupConfig(doc);
    // Two blanks of indent with line breaks give the same bytes as SaveToBytes without arguments
    // below.
    ASSERT_TRUE(doc.SaveToFile(dir.File("Halvorn.config"), 2, true));
    EXPECT_EQ(hvmtest::ReadAll(dir.File("Halvorn.config")), kStartupConfigBytes);

    // Reading it back and saving again gives the same bytes: the whitespace
    // read between tags is never written.
    TXmlDoc again;
    ASSERT_TRUE(again.LoadFromFile(dir.File("Halvorn.config")));
    EXPECT_EQ(again.ReadString("SnippetsDatabase\\Path", ""), "%COMMON%");
    EXPECT_EQ(again.ReadString("Settings\\InstallLanguage", ""), "English");
    // Whitespace between the elements must not turn into nodes of its own.
    EXPECT_EQ(again.Root()->Children.Count(), 3);
    EXPECT_EQ(again.SaveToBytes(), kStartupConfigBytes);
}

TEST(XmlDoc, IndentAndLineBreakOptions)
{
    TXmlDoc doc;
    doc.WriteString("A\\B\\C", "1");
    EXPECT_EQ(doc.SaveToBytes(4, true), Crlf("<?xml version=\"1.0\"?>\n<A>\n    <B>\n        <C>1</C>\n"
                                             "    </B>\n</A>\n"));
    // Without line breaks nothing follows the last tag either.
    EXPECT_EQ(doc.SaveToBytes(0, false), QByteArray("<?xml version=\"1.0\"?><A><B><C>1</C></B></A>"));
}

TEST(XmlDoc, EmptyValuesProcessingInstructionsAndDeclarationAttributes)
{
    auto doc = Parse("<?xml version=\"1.0\" standalone=\"yes\"?>\n"
                     "<?xml-stylesheet href=\"a&amp;b.css\"?>\n"
                     "<R><A/><B x=\"1\" /><C></C><D>d</D></R>");
    // The default is returned only for a node that does not exist. These nodes exist with an empty
    // value, so the result is an empty string and not missing.
    EXPECT_EQ(doc->ReadString("R\\A", "missing"), "");
    EXPECT_EQ(doc->ReadString("R\\B", "missing"), "");
    EXPECT_EQ(doc->ReadString("R\\C", "missing"), "");
    EXPECT_EQ(doc->ReadString("R\\D", "missing"), "d");
    // The three spellings of an empty element are all saved in the short form, with a blank before
    // the slash.
    EXPECT_EQ(doc->SaveToBytes(), Crlf("<?xml version=\"1.0\" standalone=\"yes\"?>\n"
                                       "<?xml-stylesheet href=\"a&amp;b.css\"?>\n"
                                       "<R>\n"
                                       "  <A />\n"
                                       "  <B x=\"1\" />\n"
                                       "  <C />\n"
                                       "  <D>d</D>\n"
                                       "</R>\n"));
}

TEST(XmlDoc, MissingOrEmptyVersionIsCompleted)
{
    auto doc = Parse("<?xml encoding=\"ISO-8859-1\"?><A>1</A>");
    // The version is added behind the attributes already there, because their order is kept. In
    // the second case the attribute exists and only its value is filled in.
    EXPECT_EQ(doc->SaveToBytes(), Crlf("<?xml encoding=\"ISO-8859-1\" version=\"1.0\"?>\n<A>1</A>\n"));
    auto empty = Parse("<?xml version=\"\"?><A>1</A>");
    EXPECT_EQ(empty->SaveToBytes(), Crlf("<?xml version=\"1.0\"?>\n<A>1</A>\n"));
}

// -------------------------------------------------------------------- paths

TEST(XmlDoc, PathsCreateFindAndRefuseTheWrongKindOfNode)
{
    TXmlDoc doc;
    EXPECT_TRUE(doc.WriteString("Settings\\Path", "p"));
    // The write above created both levels of the path.
    ASSERT_NE(doc.FindNode("Settings"), nullptr);
    EXPECT_EQ(doc.FindNode("Settings\\Path")->Parent, doc.FindNode("Settings"));

    // Names ignore the case of ASCII letters; a trailing backslash is allowed.
    EXPECT_EQ(doc.ReadString("settings\\PATH", ""), "p");
    EXPECT_EQ(doc.ReadString("Settings\\Path\\", ""), "p");
    // Finds the node in spite of the other letter case and changes its value; creating a second
    // Settings would make the child count 2.
    doc.WriteString("SETTINGS\\path", "q");
    EXPECT_EQ(doc.Root()->Children.Count(), 1);
    EXPECT_EQ(doc.ReadString("Settings\\Path", ""), "q");
    doc.WriteString(U("Ärger\\x"), "1");
    // Only A to Z are folded, so the capital and the small umlaut are different letters here and
    // the node is not found.
    EXPECT_EQ(doc.ReadString(U("ärger\\x"), "none"), "none");

    // A node holds either a value or children. Path has the value q, so nothing may be created
    // below it, and Settings has a child, so it may not take a value.
    try {
        doc.WriteString("Settings\\Path\\Below", "x");
        FAIL() << "no exception";
    } catch (const EXmlError& e) {
        EXPECT_EQ(e.Message(), "Node contains a value, no subnodes allowed.");
    }
    try {
        doc.WriteString("Settings", "x");
        FAIL() << "no exception";
    } catch (const EXmlError& e) {
        EXPECT_EQ(e.Message(), "Node contains subnodes, no value allowed.");
    }
    // The refused write must not leave a half-built path behind.
    EXPECT_EQ(doc.FindNode("Settings\\Path\\Below"), nullptr);

    // A blank value does not stand in the way of children.
    doc.WriteString("Blank", " \r\n ");
    // Whitespace is what indentation leaves in a parent node when a file is read, so counting it
    // as a value would forbid new children in any indented document.
    EXPECT_NO_THROW(doc.WriteString("Blank\\Child", "c"));
    EXPECT_EQ(doc.ReadString("Blank\\Child", ""), "c");

    // Paths without a name inside name no node.
    for (const char* bad : {"", "\\", "Settings\\\\Path", "\\Settings"}) {
        // An empty name at the start or in the middle of a path makes the whole path invalid,
        // while a single trailing backslash is fine. Writing such a path returns false and does
        // not throw, unlike writing to the wrong kind of node.
        EXPECT_EQ(doc.FindNode(bad), nullptr) << bad;
        EXPECT_EQ(doc.ReadString(bad, "dflt"), "dflt") << bad;
        EXPECT_FALSE(doc.WriteString(bad, "x")) << bad;
        EXPECT_FALSE(doc.DeleteNode(bad)) << bad;
    }
}

TEST(XmlDoc, DeleteNodeRemovesTheSubtree)
{
    TXmlDoc doc;
    FillStartupConfig(doc);
    EXPECT_TRUE(doc.DeleteNode("settings\\path"));
    EXPECT_FALSE(doc.DeleteNode("Settings\\Path"));
    EXPECT_EQ(doc.ReadString("Settings\\InstallLanguage", ""), "English");
    // The child Path goes together with its parent.
    EXPECT_TRUE(doc.DeleteNode("Database\\"));
    EXPECT_EQ(doc.FindNode("Database\\Path"), nullptr);
    EXPECT_FALSE(doc.DeleteNode("Nothing\\Here"));
    // SnippetsDatabase and Settings are left; failed deletions must not have removed anything.
    EXPECT_EQ(doc.Root()->Children.Count(), 2);
}

// ----------------------------------------------------------------- escaping

TEST(XmlDoc, TypedEntityTextSurvivesTheRoundTrip)
{
    TXmlDoc doc;
    // Text that already looks like entities is the hard case: the ampersand of &lt; has to be
    // written as &amp;lt; so that undoing one level of escaping gives &lt; again and not a
    // bracket.
    const QString tricky = "&lt; <b> \"q\" 'a' & &amp;";
    doc.WriteString("A\\V", tricky);
    // Attribute values are written in double quotes, so the apostrophe can stay as it is.
    doc.FindNode("A\\V")->Attributes.Add("t", "x\"<&>'");
    const QByteArray bytes = doc.SaveToBytes();
    EXPECT_TRUE(bytes.contains("<V t=\"x&quot;&lt;&amp;&gt;'\">"
                               "&amp;lt; &lt;b&gt; &quot;q&quot; 'a' &amp; &amp;amp;</V>"))
        << bytes.constData();
    auto back = Parse(bytes);
    EXPECT_EQ(back->ReadString("A\\V", ""), tricky);
    // Attribute names are also found without regard to case.
    EXPECT_EQ(back->FindNode("A\\V")->Attributes.Find("T")->Value, "x\"<&>'");
}

TEST(XmlDoc, UnescapingDependsOnTheEncoding)
{
    // Holds names, numbers, both mixed, and at the end a name without its semicolon, which must
    // stay text. In &amp;auml; the replaced ampersand must not be joined with what follows, or the
    // text would be unescaped twice and become an umlaut.
    const QByteArray refs = "&auml;&#228;|&nbsp;&#160;|&hibar;&#175;&Dstrok;&#208;&yuml;&iexcl;"
                            "|&amp;auml;&#38;&#34;&#60;&#62;&lt;&gt;&quot;|&apos;&#8364;&Auml";
    // ISO-8859-1: the Latin-1 names and numbers, no-break space as a blank;
    // every other character reference by its number.
    auto iso = Parse("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><A v=\"&auml;\">" + refs + "</A>");
    EXPECT_EQ(iso->Encoding(), "iso-8859-1");
    EXPECT_EQ(iso->ReadString("A", ""), U("ää|  |¯¯ÐÐÿ¡|&auml;&\"<><>\"|'€&Auml"));
    EXPECT_EQ(iso->FindNode("A")->Attributes.Find("v")->Value, U("ä"));

    // No encoding: the predefined entities and every character reference,
    // but no HTML names; a no-break space stays one.
    auto plain = Parse("<A>" + refs + "</A>");
    EXPECT_EQ(plain->Encoding(), "");
    EXPECT_EQ(plain->ReadString("A", ""),
              U("&auml;ä|&nbsp;\u00A0|&hibar;¯&Dstrok;Ð&yuml;&iexcl;"
                "|&auml;&\"<><>\"|'€&Auml"));

    // The declared encoding applies only to what follows the declaration.
    auto late = Parse("<A>&auml;</A><?xml encoding=\"ISO-8859-1\"?><B>&auml;</B>");
    // The declaration comes after A, whose text has been unescaped by then without the HTML names;
    // only B gets them.
    EXPECT_EQ(late->ReadString("A", ""), "&auml;");
    EXPECT_EQ(late->ReadString("B", ""), U("ä"));
}

TEST(XmlDoc, CharacterReferencesAreDecodedInEveryDocument)
{
    struct Case {
        const char* Text;
        const char* Expected;   // UTF-8
    };
    // References may be decimal or hexadecimal, with x in either case and with leading zeros.
    // Numbers beyond U+FFFF need two UTF-16 units in a QString.
    const Case cases[] = {
        {"&#220;bersetzer", "Übersetzer"},
        {"&#xDC;bersetzer", "Übersetzer"},
        {"&#xdc;&#Xdc;", "ÜÜ"},
        {"&#00000220;", "Ü"},
        {"&#x1F600; &#128512;", "😀 😀"},
        {"&#8364;&#x20AC;", "€€"},
        {"it&apos;s &quot;&lt;&gt;&amp;", "it's \"<>&"},
        {"&#13;&#10;&#9;", "\r\n\t"},
        {"&amp;#220;", "&#220;"},
        // No character, so the text stays as written.
        {"&#0;&#xD800;&#x110000;&#99999999999;&#12a;&#x;&#-5;&#220", "&#0;&#xD800;&#x110000;&#99999999999;&#12a;&#x;&#-5;&#220"},
    };
    // The declared encoding must make no difference for numeric references, so each text is read
    // under five different declarations.
    for (const char* declaration : {"", "<?xml version=\"1.0\"?>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                                    "<?xml version=\"1.0\" encoding=\"us-ascii\"?>",
                                    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"}) {
        for (const Case& c : cases) {
            // The same text goes into an attribute and into the element, so both places are
            // checked.
            auto doc = Parse(QByteArray(declaration) + "<A v=\"" + c.Text + "\">" + c.Text + "</A>");
            EXPECT_EQ(doc->ReadString("A", ""), U(c.Expected)) << declaration << c.Text;
            EXPECT_EQ(doc->FindNode("A")->Attributes.Find("v")->Value, U(c.Expected)) << declaration << c.Text;
        }
    }
}

TEST(XmlDoc, AsciiSettingsFileOfAStandardToolKeepsItsText)
{
    // Written by Python's ElementTree with its default ASCII encoding:
    // every non-ASCII character is a decimal character reference.
    hvmtest::TempDir dir;
    const QString file = dir.File("Halvorn.ini");
    ASSERT_TRUE(QFile::copy(HVM_TEST_DATA_DIR "/xml/elementtree-ascii.ini", file));
    // A copied file takes over the permissions of its source, which may be read-only; the test has
    // to write to it.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);

    // The first round reads character references and saves plain text; the second reads back that
    // saved file. Both must give the same values.
    for (int round = 0; round < 2; ++round) {
        TXmlDoc doc;
        ASSERT_TRUE(doc.LoadFromFile(file)) << round;
        EXPECT_EQ(doc.ReadString("Settings\\Translator", ""), U("Übersetzer")) << round;
        EXPECT_EQ(doc.FindNode("Settings\\Translator")->Attributes.Find("role")->Value, U("Übersetzerin")) << round;
        EXPECT_EQ(doc.ReadString("Settings\\Quote", ""), U("it's 10 € – 😀")) << round;
        EXPECT_EQ(doc.ReadString("Settings\\Language", ""), "Deutsch") << round;
        ASSERT_TRUE(doc.SaveToFile(file)) << round;
    }
    // Saved as text, and the declaration names the encoding of the bytes.
    EXPECT_EQ(hvmtest::ReadAll(file),
              Crlf("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<Settings>\n"
                   "  <Language>Deutsch</Language>\n"
                   "  <Translator role=\"\xC3\x9C" "bersetzerin\">\xC3\x9C" "bersetzer</Translator>\n"
                   "  <Quote>it's 10 \xE2\x82\xAC \xE2\x80\x93 \xF0\x9F\x98\x80</Quote>\n"
                   "</Settings>\n"));
}

TEST(XmlDoc, DeclaredEncodingAlwaysMatchesTheBytes)
{
    struct Case {
        const char* Declared;
        const char* Value;     // UTF-8
        const char* Written;   // the encoding the saved declaration names
    };
    // A declared name is kept only if it is true for the bytes. Pure ASCII text is the same in
    // us-ascii, ISO-8859-1 and UTF-8, so those names stay. Other characters are written as UTF-8,
    // which makes the single-byte names wrong, and UTF-16 would be wrong even for plain ASCII.
    const Case cases[] = {
        {"us-ascii", "plain", "us-ascii"},
        {"us-ascii", "Grüße", "UTF-8"},
        {"ISO-8859-1", "plain", "ISO-8859-1"},
        {"ISO-8859-1", "Grüße", "UTF-8"},
        {"windows-1252", "10 €", "UTF-8"},
        {"UTF-16", "plain", "UTF-8"},
        {"utf-8", "Grüße", "utf-8"},
    };
    for (const Case& c : cases) {
        auto doc = Parse(QByteArray("<?xml version=\"1.0\" encoding=\"") + c.Declared + "\"?><A>x</A>");
        doc->WriteString("A", U(c.Value));
        const QByteArray bytes = doc->SaveToBytes();
        EXPECT_TRUE(bytes.startsWith(QByteArray("<?xml version=\"1.0\" encoding=\"") + c.Written + "\"?>\r\n"))
            << c.Declared << " " << c.Value << ": " << bytes.constData();
        // The value has to appear as its UTF-8 bytes, not as character references.
        EXPECT_TRUE(bytes.contains(c.Value)) << c.Declared;
        EXPECT_EQ(Parse(bytes)->ReadString("A", ""), U(c.Value)) << c.Declared;
    }
}

TEST(XmlDoc, ControlCharactersAreNeverWrittenRaw)
{
    QString text;
    // Covers all 32 control characters, including the zero character, which XML cannot express
    // even as a reference.
    for (char16_t c = 0; c < 0x20; ++c)
        text += QChar(c);
    // The private-use character is ordinary input here and must not be mistaken for something the
    // writer uses to stand for a control character.
    text += U("a\r\nb\tc\n\x7F é \uE001");   // the private-use character itself stays
    TXmlDoc doc;
    doc.WriteString("Settings\\Text", text);
    doc.FindNode("Settings")->Attributes.Add("a", text);
    doc.WriteString("Settings\\CData", text);
    // No references are recognised inside CDATA, so escaping by character reference cannot work
    // there and this node checks a separate case.
    doc.FindNode("Settings\\CData")->IsCData = true;
    const QByteArray bytes = doc.SaveToBytes(0, false);
    // Tab, line feed and carriage return are the only characters below 0x20 that XML 1.0 allows.
    for (char b : bytes)
        EXPECT_TRUE(static_cast<unsigned char>(b) >= 0x20 || b == '\t' || b == '\n' || b == '\r')
            << "raw control byte " << int(b);

    auto back = Parse(bytes);
    EXPECT_EQ(back->ReadString("Settings\\Text", ""), text);
    EXPECT_EQ(back->ReadString("Settings\\CData", ""), text);
    EXPECT_EQ(back->FindNode("Settings")->Attributes.Find("a")->Value, text);

    // A standard parser accepts the document and reads every character but
    // the escaped controls as it was (a CR LF in element text as LF, as XML
    // requires).
    QXmlStreamReader xml(bytes);
    QString standardText;
    QString standardAttribute;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"Settings")
            standardAttribute = xml.attributes().value("a").toString();
        if (xml.isStartElement() && xml.name() == u"Text")
            standardText = xml.readElementText();
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // Only the end is compared, because the beginning holds the controls, which a standard parser
    // sees in their escaped form.
    EXPECT_TRUE(standardText.endsWith(U("a\nb\tc\n\x7F é \uE001"))) << standardText.toStdString();
    // A standard parser turns raw line breaks and tabs in attribute values into blanks. Getting
    // CR, LF and tab back therefore shows that they were written as references.
    EXPECT_TRUE(standardAttribute.endsWith(U("a\r\nb\tc\n\x7F é \uE001"))) << standardAttribute.toStdString();
    // Equal length means that each control was replaced by exactly one UTF-16 unit and none was
    // dropped.
    EXPECT_EQ(standardAttribute.size(), text.size());
}

namespace {

// The tree below Node as text, one line per element and attribute.
QString Dump(const TXmlNode& Node, int Level = 0)
{
    QString out;
    for (int i = 0; i < Node.Children.Count(); ++i) {
        const TXmlNode* child = Node.Children.Item(i);
        // The value of a node with children is left out, since after reading an indented file it
        // holds only the whitespace before the first child and would differ between equal trees.
        out += QString(Level * 2, u' ') + child->Name + u'=' + (child->Children.Count() ? QString() : child->Value)
               + u'\n';
        for (int k = 0; k < child->Attributes.Count(); ++k)
            out += QString(Level * 2 + 2, u' ') + u'@' + child->Attributes.Item(k)->Name + u'='
                   + child->Attributes.Item(k)->Value + u'\n';
        // Calls itself once per level, so it suits shallow test trees only.
        out += Dump(*child, Level + 1);
    }
    return out;
}

} // namespace

TEST(XmlDoc, DocumentWrittenFromHostileNamesReadsBackIdentical)
{
    TXmlDoc doc;
    doc.WriteString("Settings\\Good", "1");
    // Each of these would end the tag early, start another kind of markup or read back under a
    // different name if written unchanged.
    const char* const badNames[] = {"a b", "a>b", "a<b", "/x", "!x", "x/", "1abc", "-x", "a=b", "a\"b",
                                    "a'b", "a&b", "?", "?xml", "? pi", "a\tb", "a\x01", "a;b"};
    for (const char* bad : badNames) {
        // Each name is added once with a value and once with a child, since the writer has to drop
        // both the element and everything below it. A child written without its parent would move
        // up a level.
        doc.FindNode("Settings")->AddChild(QString::fromUtf8(bad))->Value = "lost";
        TXmlNode* parent = doc.FindNode("Settings")->AddChild(QString::fromUtf8(bad));
        parent->AddChild("Below")->Value = "lost too";
    }
    // A processing instruction with content of an element is no instruction.
    doc.FindNode("Settings")->AddChild("?pi")->Value = "value";
    doc.WriteString(U("Settings\\Größe_1.x-y:z"), "2");
    TXmlNode* attrs = doc.FindNode("Settings\\Good");
    for (const char* bad : {"a b", "a=b", "", "\"q", "1x", "x>", "a/"})
        attrs->Attributes.Add(QString::fromUtf8(bad), "lost");
    attrs->Attributes.Add("k", "first");
    // The two names are equal without case, and a reader would merge them into one. Only the first
    // is written, so what is read back equals what was saved.
    attrs->Attributes.Add("K", "second");
    attrs->Attributes.Add(U("ä"), "3");
    doc.Root()->AddChild("?pi")->Attributes.Add("href", "a.css");
    // The declaration's attributes are data as well: this value tries to close the declaration and
    // add an element. In the expected bytes only the version is left.
    doc.Root()->Attributes.Add("standalone", "yes\"?><evil/>");
    doc.Root()->Attributes.Add("bad name", "x");

    const QByteArray bytes = doc.SaveToBytes();
    EXPECT_EQ(bytes, Crlf("<?xml version=\"1.0\"?>\n"
                          "<Settings>\n"
                          "  <Good k=\"first\" \xC3\xA4=\"3\">1</Good>\n"
                          "  <Gr\xC3\xB6\xC3\x9F" "e_1.x-y:z>2</Gr\xC3\xB6\xC3\x9F" "e_1.x-y:z>\n"
                          "</Settings>\n"
                          "<?pi href=\"a.css\"?>\n"));
    auto back = Parse(bytes);
    // The dump begins below the root, so the declaration itself does not show in it.
    EXPECT_EQ(Dump(*back->Root()), U("Settings=\n"
                                     "  Good=1\n"
                                     "    @k=first\n"
                                     "    @ä=3\n"
                                     "  Größe_1.x-y:z=2\n"
                                     "?pi=\n"
                                     "  @href=a.css\n"));
    EXPECT_EQ(back->SaveToBytes(), bytes);
}

TEST(XmlDoc, MalformedInputIsSavedInAFormEveryReaderAccepts)
{
    // Names the tolerant reader takes from broken markup are no XML names:
    // they are not written, so saving, reading and saving again changes
    // nothing, and a standard parser accepts what was saved.
    const QByteArray inputs[] = {
        "<R><a<b>1</a<b><ok>2</ok></R>",
        "<R><x=1>v</x=1><\"q\">w</\"q\"><ok a=\"1\" b=2 =3 c\"d=4>2</ok></R>",
        "<R><1st>v</1st><-x/><.y/><ok/></R>",
        "<R><a&amp;b>v</a&amp;b><?>x<?pi a=\"1\"?><ok>&#1;&#x1F;</ok></R>",
        "<R><ok A=\"1\" a=\"2\" B=\"3\">v</ok></R>",
        "<R><!DOCTYPE x><ok x=\"&#xE001;\">&#57345;</ok></R>",
    };
    for (const QByteArray& input : inputs) {
        // The inputs each have a single outer element R, because the strict reader used below
        // reports an error for a second one at the top level.
        auto doc = Parse(input);
        const QByteArray saved = doc->SaveToBytes();
        // Dropping the invalid names must not take the valid neighbour with them.
        EXPECT_TRUE(saved.contains("<ok")) << input.constData();
        auto again = Parse(saved);
        // The first save may change the content, a second one must not: whatever was written has
        // to be read back in full.
        EXPECT_EQ(again->SaveToBytes(), saved) << input.constData();

        QXmlStreamReader xml(saved);
        while (!xml.atEnd())
            xml.readNext();
        // Both texts are printed, as the error message alone does not tell which input caused it.
        EXPECT_FALSE(xml.hasError()) << input.constData() << " -> " << saved.constData() << ": "
                                     << xml.errorString().toStdString();
    }
}

// --------------------------------------------------------------- characters

TEST(XmlDoc, NonAsciiTextIsWrittenAsUtf8AndReadBack)
{
    hvmtest::TempDir dir;
    const QString text = U("Grüße, 10 € – 中文 😀");
    for (const char* declared : {"", "UTF-8", "ISO-8859-1"}) {
        TXmlDoc doc;
        // With an empty string no encoding attribute is added at all, which XML takes as UTF-8.
        if (*declared)
            doc.Root()->Attributes.Add("encoding", declared);
        doc.WriteString(U("Größe\\Wert"), text);
        doc.FindNode(U("Größe"))->Attributes.Add(U("café"), text);
        const QString file = dir.File("u.xml");
        ASSERT_TRUE(doc.SaveToFile(file));
        const QByteArray bytes = hvmtest::ReadAll(file);
        // Even with ISO-8859-1 declared, the bytes are UTF-8, since the euro sign and the Chinese
        // characters do not exist in that encoding.
        EXPECT_TRUE(IsValidUtf8(bytes)) << declared;
        EXPECT_TRUE(bytes.contains(text.toUtf8())) << declared;

        TXmlDoc back;
        ASSERT_TRUE(back.LoadFromFile(file));
        // Differs from the written path only in ASCII letters, so it is found.
        EXPECT_EQ(back.ReadString(U("größe\\wert"), ""), text) << declared;
        EXPECT_EQ(back.FindNode(U("Größe"))->Attributes.Find(U("café"))->Value, text) << declared;
    }
}

TEST(XmlDoc, Utf8DeclaredTextKeepsCharactersAboveLatin1)
{
    // Valid UTF-8 throughout.
    auto doc = Parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?><A>\xE2\x82\xAC \xE4\xB8\xAD \xF0\x9F\x98\x80 "
                     "\xC3\xA4</A>");
    // If each byte were taken as a character of its own, the euro sign would come out as three.
    EXPECT_EQ(doc->ReadString("A", ""), U("€ 中 😀 ä"));

    // Declared UTF-8 but one byte of a single-byte editor slipped in: the
    // sequences still decode and the stray byte keeps its character.
    auto mixed = Parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?><A v=\"\xC3\xA4\xFC\">\xC3\xA4 \xE4 \xE2\x82\xAC "
                       "\x80 \xF0\x9F\x98\x80<![CDATA[\xC3\xB6]]></A><\xC3\xA9t\xE9>1</\xC3\xA9t\xE9>");
    // The lone E4 becomes an umlaut and the lone 80 a euro sign, as in Windows-1252, while the
    // valid sequences around them are decoded as UTF-8. The CDATA text is joined to the text
    // before it.
    EXPECT_EQ(mixed->ReadString("A", ""), U("ä ä € € 😀ö"));
    EXPECT_EQ(mixed->FindNode("A")->Attributes.Find("v")->Value, U("äü"));
    // The same decoding applies to element names: one letter is given as UTF-8 and the other as a
    // single byte, and both must become the same character.
    EXPECT_EQ(mixed->ReadString(U("été"), ""), "1");
}

TEST(XmlDoc, Windows1252FileReadsAndIsRewrittenAsUtf8)
{
    hvmtest::TempDir dir;
    const QString file = dir.File("Halvorn.config");
    ASSERT_TRUE(QFile::copy(HVM_TEST_DATA_DIR "/xml/cp1252.config", file));
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);

    TXmlDoc doc;
    ASSERT_TRUE(doc.LoadFromFile(file));
    EXPECT_EQ(doc.ReadString("Database\\Path", ""), U("D:\\Daten\\Müller € Projekte"));
    EXPECT_EQ(doc.ReadString("Settings\\InstallLanguage", ""), U("Français"));
    ASSERT_TRUE(doc.SaveToFile(file));
    // The declaration still names no encoding, which is right for the new bytes, as UTF-8 is the
    // default of XML.
    EXPECT_EQ(hvmtest::ReadAll(file), Crlf("<?xml version=\"1.0\"?>\n"
                                           "<Database>\n"
                                           "  <Path>D:\\Daten\\M\xC3\xBCller \xE2\x82\xAC Projekte</Path>\n"
                                           "</Database>\n"
                                           "<Settings>\n"
                                           "  <Path>%PERSONAL%</Path>\n"
                                           "  <InstallLanguage>Fran\xC3\xA7" "ais</InstallLanguage>\n"
                                           "</Settings>\n"));
}

// ------------------------------------------------------------------ parsing

TEST(XmlDoc, CommentsDoctypeAndStrayTextAreSkipped)
{
    // The comment in front of the declaration must not prevent it from being read. The one with a
    // > b and a tag inside ends only at its closing mark, not at the first bracket.
    auto doc = Parse(Crlf("<!-- before everything -->\n"
                          "<?xml version=\"1.0\"?>\n"
                          "<!DOCTYPE config SYSTEM \"config.dtd\">\n"
                          "<!-- a > b, <Fake>no</Fake> -->\n"
                          "<Settings>\n"
                          "  <!--short-->\n"
                          "  <Path>p</Path>\n"
                          "</Settings>\n"
                          "trailing text\n"));
    // Doctype, comments and the trailing text leave no nodes; only Settings is there.
    EXPECT_EQ(doc->Root()->Children.Count(), 1);
    EXPECT_EQ(doc->FindNode("Fake"), nullptr);
    EXPECT_EQ(doc->ReadString("Settings\\Path", ""), "p");
    EXPECT_EQ(doc->FindNode("Settings")->Children.Count(), 1);
    // The version was read into the root itself.
    EXPECT_EQ(doc->Root()->Attributes.Count(), 1);
}

TEST(XmlDoc, EndTagOfAnyNameClosesALevel)
{
    // End tags are not matched by name: </X> closes B, the innermost open element. Text that
    // follows the first child belongs to no value, so dropped and tail vanish and A keeps text.
    auto doc = Parse("<A>text<B>1</X>dropped<C/>tail<D>2</D></A><E>3</E>");
    const TXmlNode* a = doc->FindNode("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Value, "text");
    EXPECT_EQ(a->Children.Count(), 3);
    EXPECT_EQ(doc->ReadString("A\\B", ""), "1");
    EXPECT_EQ(doc->ReadString("A\\C", "missing"), "");
    EXPECT_EQ(doc->ReadString("A\\D", ""), "2");
    EXPECT_EQ(doc->ReadString("E", ""), "3");

    // Whitespace between tags stays the value of a node with children.
    auto ws = Parse("<A>\r\n  <B>1</B>\r\n</A>");
    // The whitespace before the first child is kept as the value, but that before the end tag is
    // not added to it.
    EXPECT_EQ(ws->FindNode("A")->Value, "\r\n  ");
    EXPECT_EQ(ws->ReadString("A\\B", ""), "1");
}

TEST(XmlDoc, AttributesInAllThreeForms)
{
    // Values may stand in double quotes, in single quotes or without quotes, and blanks around the
    // equals sign are allowed. Six attributes are given but five remain, since X repeats x.
    auto doc = Parse("<A x=\"1 2\" y='say \"hi\"' z=3 X = \"4\" w=a&amp;b\tq=\"&lt;\">v</A>"
                     "<B k=v/><C k=\"unterminated></C>");
    const TXmlNode* a = doc->FindNode("A");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->Attributes.Count(), 5);
    EXPECT_EQ(a->Attributes.Item(0)->Name, "x");
    EXPECT_EQ(a->Attributes.Item(0)->Value, "4");        // the repeated name replaced it
    EXPECT_EQ(a->Attributes.Find("y")->Value, "say \"hi\"");
    EXPECT_EQ(a->Attributes.Find("z")->Value, "3");
    EXPECT_EQ(a->Attributes.Find("w")->Value, "a&b");
    EXPECT_EQ(a->Attributes.Find("q")->Value, "<");
    EXPECT_EQ(a->Value, "v");
    EXPECT_EQ(doc->FindNode("B")->Attributes.Find("k")->Value, "v");
    // A quote that is never closed ends with the tag, so the rest of the document is still read as
    // markup.
    EXPECT_EQ(doc->FindNode("C")->Attributes.Find("k")->Value, "unterminated");
}

TEST(XmlDoc, ManyAttributesKeepTheFirstOfEachNameAndTheLastValue)
{
    // Each name three times in different letter case: the attribute stays
    // where its name first appeared and takes the value given last.
    constexpr int kNames = 20000;
    QByteArray data = "<A";
    // Adds 3 * 20000 attributes to one element. The middle round uses capital letters, so
    // recognising the repeats depends on ignoring case.
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < kNames; ++i)
            data += (round == 1 ? " N" : " n") + QByteArray::number(i) + "=\"" + QByteArray::number(round) + "\"";
    data += "/>";
    auto doc = Parse(data);
    const TXmlAttribList& attributes = doc->FindNode("A")->Attributes;
    ASSERT_EQ(attributes.Count(), kNames);
    EXPECT_FALSE(attributes.HasRepeatedNames());
    for (int i : {0, 1, kNames / 2, kNames - 1}) {
        EXPECT_EQ(attributes.Item(i)->Name, QString("n%1").arg(i));
        // Compares pointers: the search with a capital letter has to return the very entry at
        // position i, not an equal one elsewhere.
        EXPECT_EQ(attributes.Find(QString("N%1").arg(i)), attributes.Item(i));
        EXPECT_EQ(attributes.Item(i)->Value, "2");
    }
    // The numbers run from 0 to 19999, so this is the first name not given.
    EXPECT_EQ(attributes.Find("n20000"), nullptr);
}

TEST(XmlDoc, CDataIsTakenAsItStandsAndWrittenBack)
{
    // Inside CDATA an entity is plain text, so &lt; stays as typed. In C the ordinary text around
    // the section is unescaped and all three pieces are joined to one value.
    auto doc = Parse("<R><A><![CDATA[x < y & &lt;]]></A><B><![CDATA[]]></B>"
                     "<C>a &amp; <![CDATA[<b>]]> c</C></R>");
    const TXmlNode* a = doc->FindNode("R\\A");
    EXPECT_TRUE(a->IsCData);
    EXPECT_EQ(a->Value, "x < y & &lt;");
    EXPECT_TRUE(doc->FindNode("R\\B")->IsCData);
    EXPECT_EQ(doc->ReadString("R\\B", "missing"), "");
    EXPECT_EQ(doc->ReadString("R\\C", ""), "a & <b> c");
    EXPECT_FALSE(doc->FindNode("R")->IsCData);

    TXmlDoc out;
    out.WriteString("A", "x < y");
    out.FindNode("A")->IsCData = true;
    out.WriteString("B", "");
    out.FindNode("B")->IsCData = true;
    // The value contains the end mark of a CDATA section, which cannot be escaped inside one. The
    // writer closes the section after the two brackets and opens another for the >, and the reader
    // joins the two again.
    out.WriteString("C", "one]]>two");
    out.FindNode("C")->IsCData = true;
    const QByteArray bytes = out.SaveToBytes();
    EXPECT_EQ(bytes, Crlf("<?xml version=\"1.0\"?>\n<A><![CDATA[x < y]]></A>\n<B><![CDATA[]]></B>\n"
                          "<C><![CDATA[one]]]]><![CDATA[>two]]></C>\n"));
    // Shows that the split is not visible after reading.
    auto back = Parse(bytes);
    EXPECT_EQ(back->ReadString("A", ""), "x < y");
    EXPECT_EQ(back->ReadString("C", ""), "one]]>two");
}

TEST(XmlDoc, LoadingAddsToTheNodesAlreadyPresent)
{
    TXmlDoc doc;
    doc.WriteString("Settings\\Path", "first");
    // Loading appends and does not merge: there are now two Settings nodes and Other, three in
    // all. Paths lead to the first match, so the value present before loading hides the loaded
    // one. To replace the content, load into a new document.
    doc.LoadFromBytes("<Settings><Path>second</Path></Settings><Other>o</Other>");
    EXPECT_EQ(doc.Root()->Children.Count(), 3);
    EXPECT_EQ(doc.ReadString("Settings\\Path", ""), "first");
    EXPECT_EQ(doc.ReadString("Other", ""), "o");
}

TEST(XmlDoc, MalformedInputGivesWhatCouldBeRead)
{
    struct Case {
        QByteArray Data;
        // Path is looked up after reading, Exists tells whether a node must be found there and
        // TopLevel counts the nodes directly below the root.
        const char* Path;
        bool Exists;
        QString Value;
        int TopLevel;
    };
    // An element counts once its start tag is complete: <A gives nothing, <A> gives an empty node.
    // An open comment swallows the rest, whereas open text or an open CDATA section keeps what was
    // read so far. The array with the zero byte needs its length given, 3 + 3 + 4 = 10, or it
    // would end at the zero.
    const Case cases[] = {
        {"", "A", false, {}, 0},
        {"<", "A", false, {}, 0},
        {"<<<<>>>>", "A", false, {}, 1},
        {">>> <", "A", false, {}, 0},
        {"<A", "A", false, {}, 0},
        {"<A>", "A", true, "", 1},
        {"<A><B>12", "A\\B", true, "12", 1},
        {"<A><B>12</B><C", "A\\B", true, "12", 1},
        {"<!-- never closed <A>1</A>", "A", false, {}, 0},
        {"<!-- x > <A>1</A>", "A", false, {}, 0},
        {"<!--><A>1</A>", "A", false, {}, 0},
        {"<A><![CDATA[open < to the end", "A", true, "open < to the end", 1},
        {"<A><![CDATA", "A", true, "", 1},
        {"</A></B><C>1</C>", "C", true, "1", 1},
        {"<A x=\"open>v</A>", "A", true, "v", 1},
        {"<?xml", "A", false, {}, 0},
        {"<?xml version=\"1.0\"", "A", false, {}, 0},
        {"<?xml ?><A>&amp</A>", "A", true, "&amp", 1},
        {"<A>&#;&;&&lt;&lt</A>", "A", true, "&#;&;&<&lt", 1},
        {QByteArray("<A>\0\xFF\xFE</A>", 10), "A", true, QString(QChar(0)) + QChar(0xFF) + QChar(0xFE), 1},
        {"<A>1</A><?xml?><B>2</B>", "B", true, "2", 2},
    };
    for (const Case& c : cases) {
        auto doc = Parse(c.Data);
        const TXmlNode* node = doc->FindNode(c.Path);
        if (!c.Exists) {
            EXPECT_EQ(node, nullptr) << c.Data.constData();
        } else {
            // Stops the test on null, since the next line uses the pointer.
            ASSERT_NE(node, nullptr) << c.Data.constData();
            EXPECT_EQ(node->Value, c.Value) << c.Data.constData();
        }
        // Checks all cases, also those without a node to find, for nodes that should not have been
        // created.
        EXPECT_EQ(doc->Root()->Children.Count(), c.TopLevel) << c.Data.constData();
        // At least the declaration is written, whatever was read.
        EXPECT_FALSE(doc->SaveToBytes().isEmpty());
    }
}

TEST(XmlDoc, EveryTruncationOfAFileReadsAPrefixOfIt)
{
    hvmtest::TempDir dir;
    const QStringList paths = {"Database\\Path", "SnippetsDatabase\\Path", "Settings\\Path",
                               "Settings\\InstallLanguage"};
    TXmlDoc full;
    full.LoadFromBytes(kStartupConfigBytes);
    // Starts at 1 because an empty file is refused by LoadFromFile. The last round uses the
    // complete file.
    for (qsizetype cut = 1; cut <= kStartupConfigBytes.size(); ++cut) {
        const QString file = dir.File("cut.config");
        ASSERT_TRUE(hvmtest::WriteAll(file, kStartupConfigBytes.left(cut)));
        TXmlDoc doc;
        EXPECT_TRUE(doc.LoadFromFile(file)) << cut;
        for (const QString& p : paths) {
            if (const TXmlNode* node = doc.FindNode(p)) {
                // A value may be cut short but never altered: a file that ends inside the first
                // value may give %COM, which is the beginning of %COMMON%. A node that was not
                // reached is simply missing.
                EXPECT_TRUE(full.ReadString(p, "").startsWith(node->Value)) << cut << " " << p.toStdString();
            }
        }
    }
}

TEST(XmlDoc, DeepNestingNeitherCrashesNorExplodes)
{
    // Far more levels than a reader, writer or destructor could handle with one nested call each
    // on a usual stack.
    constexpr int kLevels = 100000;
    QByteArray deep;
    // A level takes seven bytes, three for the start tag and four for the end tag, so eight leave
    // room for the tail.
    deep.reserve(kLevels * 8);
    for (int i = 0; i < kLevels; ++i)
        deep += "<a>";
    deep += "x";
    for (int i = 0; i < kLevels; ++i)
        deep += "</a>";
    deep += "<after>1</after>";

    // The second input is cut after the start tags, three bytes each, so no element is ever
    // closed.
    for (const QByteArray& data : {deep, deep.left(kLevels * 3)}) {
        TXmlDoc doc;
        doc.LoadFromBytes(data);
        int depth = 0;
        const TXmlNode* node = doc.Root();
        // Walks down in a loop, since a recursive count would run into the very limit being
        // tested.
        while (node->Children.Count() > 0) {
            node = node->Children.Item(0);
            ++depth;
        }
        EXPECT_GE(depth, 100);
        // The reader has to stop nesting at some depth between these bounds; the tests do not fix
        // the exact number.
        EXPECT_LT(depth, kLevels);
        // Indentation grows with each level, so the output grows with the square of the depth. At
        // 100000 levels and two blanks each, the start tags alone would need about 2 * 100000 *
        // 100000 / 2 = 10^10 bytes.
        EXPECT_LT(doc.SaveToBytes().size(), 4 * 1024 * 1024);
    }
    auto doc = Parse(deep);
    // The end tags of levels beyond the limit have to be handled so that no level stays open;
    // otherwise this element would land inside the nested ones.
    EXPECT_EQ(doc->ReadString("after", ""), "1");

    // A tree built in code may be deeper still; freeing it must not recurse.
    {
        // AddChild has no depth limit, unlike the reader. The chain is freed at the end of this
        // block, and a destructor calling itself for each child would overflow the stack there.
        TXmlNode top("top");
        TXmlNode* node = &top;
        for (int i = 0; i < kLevels; ++i)
            node = node->AddChild("n");
    }
    SUCCEED();
}

// ------------------------------------------------------------- files

TEST(XmlDoc, LoadFromFileNeedsAnExistingNonEmptyFile)
{
    hvmtest::TempDir dir;
    TXmlDoc doc;
    EXPECT_FALSE(doc.LoadFromFile(dir.File("missing.config")));
    ASSERT_TRUE(hvmtest::WriteAll(dir.File("empty.config"), QByteArray()));
    EXPECT_FALSE(doc.LoadFromFile(dir.File("empty.config")));
    EXPECT_FALSE(doc.LoadFromFile(dir.Path()));
    ASSERT_TRUE(hvmtest::WriteAll(dir.File("junk.config"), "no markup at all"));
    // Any content that can be read counts as success, even without a single tag. The result
    // therefore says nothing about whether the file was XML.
    EXPECT_TRUE(doc.LoadFromFile(dir.File("junk.config")));
    EXPECT_EQ(doc.Root()->Children.Count(), 0);
}

TEST(XmlDoc, FailingSaveReturnsFalseAndKeepsTheOldFile)
{
    hvmtest::TempDir dir;
    TXmlDoc doc;
    FillStartupConfig(doc);
    // Saving does not create missing folders.
    EXPECT_FALSE(doc.SaveToFile(dir.File("no/such/folder/Halvorn.config")));
    EXPECT_FALSE(QFile::exists(dir.File("no/such/folder/Halvorn.config")));
    ASSERT_TRUE(QDir(dir.Path()).mkdir("sub"));
    // The target name is taken by a directory, which a save must not replace.
    EXPECT_FALSE(doc.SaveToFile(dir.File("sub")));

    // A write that fails half-way (here: the file size limit) leaves the
    // previous file as it was and no stray temporary file behind.
    // Both a document smaller and one larger than the file buffer.
    const QString file = dir.File("Halvorn.config");
    const QByteArray old = "<?xml version=\"1.0\"?>\r\n<Old>1</Old>\r\n";
    ASSERT_TRUE(hvmtest::WriteAll(file, old));
    // A key takes more than 50 bytes, so even 40 of them exceed the limit of 1024 bytes set below.
    // The second round adds to the same document and makes it much larger.
    for (int keys : {40, 1000}) {
        for (int i = 0; i < keys; ++i)
            doc.WriteString(QString("Settings\\Key%1").arg(i), QString(40, u'v'));
        rlimit saved {};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        // Only the soft limit is lowered. The hard one stays, so the process may raise the soft
        // limit again without special rights.
        small.rlim_cur = 1024;
        // Going over the limit sends this signal, which ends the process by default. With the
        // signal ignored, the write fails with an error that SaveToFile can report.
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool savedOk = doc.SaveToFile(file);
        // The limit holds for the whole process, so it is lifted before any check runs; a failure
        // message written to a log file would otherwise be cut off too.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(savedOk) << keys;
        EXPECT_EQ(hvmtest::ReadAll(file), old) << keys;
        // Lists all files in the folder, so a leftover temporary file under any name would be
        // noticed.
        EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files), QStringList({"Halvorn.config"})) << keys;
    }
    // The same document saves once the limit is gone, so the limit was the cause of the failures.
    EXPECT_TRUE(doc.SaveToFile(file));
    EXPECT_EQ(hvmtest::ReadAll(file), doc.SaveToBytes());
}

TEST(XmlDoc, SaveIntoAReadOnlyFolderFails)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "folder permissions do not bind the superuser";
    hvmtest::TempDir dir;
    const QString file = dir.File("Halvorn.ini");
    ASSERT_TRUE(hvmtest::WriteAll(file, "old"));
    // The file itself stays writable and only the folder refuses new entries. Saving must then
    // fail and not fall back to overwriting the old file in place, which could leave it damaged
    // half-way.
    QFile::setPermissions(dir.Path(), QFile::ReadOwner | QFile::ExeOwner);
    TXmlDoc doc;
    doc.WriteString("A", "new");
    EXPECT_FALSE(doc.SaveToFile(file));
    // Without write permission on the folder its content could not be deleted afterwards.
    QFile::setPermissions(dir.Path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(hvmtest::ReadAll(file), QByteArray("old"));
}

// ------------------------------------------------------------ typed values

TEST(XmlDoc, IntegersAreDecimalOrDollarHex)
{
    // Int is the expected result of ReadInteger and Int64 that of ReadInt64 for the same text;
    // they differ where the value needs more than 32 bits.
    struct Case { const char* Text; qint64 Int; qint64 Int64; };
    constexpr qint64 D = 777;   // the default
    // Hex digits may fill all bits and then give a negative number: $FF000011 is 4278190097, and
    // minus 2^32 that is -16777199. Decimal numbers never wrap: 2147483648 is one too large for an
    // int and gives the default. The C prefix 0x is not accepted, and neither is a number followed
    // by other text.
    const Case cases[] = {
        {"42", 42, 42},
        {"-7", -7, -7},
        {"+5", 5, 5},
        {" 40 ", 40, 40},
        {"007", 7, 7},
        {"$1F", 31, 31},
        {"$1f", 31, 31},
        {"-$10", -16, -16},
        {"$FF000011", -16777199, 0xFF000011LL},
        {"$FFFFFFFF", -1, 0xFFFFFFFFLL},
        {"$100000000", D, 0x100000000LL},
        {"2147483647", 2147483647, 2147483647},
        {"-2147483648", -2147483647 - 1, -2147483648LL},
        {"2147483648", D, 2147483648LL},
        {"9223372036854775807", D, 9223372036854775807LL},
        {"-9223372036854775808", D, -9223372036854775807LL - 1},
        {"9223372036854775808", D, D},
        {"$FFFFFFFFFFFFFFFF", D, -1},
        {"$10000000000000000", D, D},
        {"", D, D},
        {"abc", D, D},
        {"12abc", D, D},
        {"1.5", D, D},
        {"$", D, D},
        {"-", D, D},
        {"0x1F", D, D},
        {"1 2", D, D},
    };
    TXmlDoc doc;
    for (const Case& c : cases) {
        doc.WriteString("N", QString::fromUtf8(c.Text));
        // 777 is the result of no valid text in the table, so a returned default cannot be
        // mistaken for a value.
        EXPECT_EQ(doc.ReadInteger("N", int(D)), c.Int) << c.Text;
        EXPECT_EQ(doc.ReadInt64("N", D), c.Int64) << c.Text;
    }
    EXPECT_EQ(doc.ReadInteger("Missing", -3), -3);

    // Written as a subtraction because 2147483648 is no int literal, and the minus sign would be
    // applied only afterwards.
    doc.WriteInteger("I", -2147483647 - 1);
    EXPECT_EQ(doc.ReadString("I", ""), "-2147483648");
    doc.WriteInt64("L", 1234567890123LL);
    EXPECT_EQ(doc.ReadString("L", ""), "1234567890123");
}

TEST(XmlDoc, Booleans)
{
    struct Case { const char* Text; int Expected; };   // -1: the default
    // Numbers are read as integers and count as true unless they are 0, so -1 and 5 are true.
    // Otherwise only the full words true and false are known, in any letter case; yes, T and 1.0
    // give the default.
    const Case cases[] = {
        {"1", 1}, {"0", 0}, {"5", 1}, {"-1", 1}, {"$0", 0}, {"True", 1}, {"TRUE", 1}, {"true", 1},
        {"False", 0}, {"fAlSe", 0}, {"yes", -1}, {"", -1}, {"T", -1}, {"1.0", -1},
    };
    TXmlDoc doc;
    for (const Case& c : cases) {
        doc.WriteString("B", c.Text);
        // Tries both defaults, as a single one could agree with a wrong result by chance.
        for (bool dflt : {false, true})
            EXPECT_EQ(doc.ReadBool("B", dflt), c.Expected < 0 ? dflt : c.Expected == 1) << c.Text;
    }
    EXPECT_TRUE(doc.ReadBool("Missing", true));

    doc.WriteBool("W", true);
    EXPECT_EQ(doc.ReadString("W", ""), "1");
    doc.WriteBool("W", false);
    EXPECT_EQ(doc.ReadString("W", ""), "0");
    // The third argument chooses words in place of digits; ReadBool understands both, so either
    // form can be read back.
    doc.WriteBool("W", true, true);
    EXPECT_EQ(doc.ReadString("W", ""), "TRUE");
    doc.WriteBool("W", false, true);
    EXPECT_EQ(doc.ReadString("W", ""), "FALSE");
}

TEST(XmlDoc, ColoursByNameOrNumber)
{
    TXmlDoc doc;
    // The five texts are the same colour, as 8421504 is 0x808080. Unlike ReadInteger, a colour
    // also accepts the 0x prefix.
    for (const char* text : {"clGray", "clgray", "$00808080", "8421504", "0x808080"}) {
        doc.WriteString("Settings\\InfoBackColor", text);
        EXPECT_EQ(doc.ReadColor("Settings\\InfoBackColor", clWhite), clGray) << text;
    }
    // A colour with a name is saved by name, any other as a dollar sign and eight hex digits.
    doc.WriteColor("Settings\\InfoBackColor", 0x808080);
    EXPECT_EQ(doc.ReadString("Settings\\InfoBackColor", ""), "clGray");
    doc.WriteColor("Settings\\InfoBackColor", 0x00123456);
    EXPECT_EQ(doc.ReadString("Settings\\InfoBackColor", ""), "$00123456");
    doc.WriteColor("Settings\\InfoBackColor", clInfoBk);
    EXPECT_EQ(doc.ReadString("Settings\\InfoBackColor", ""), "clInfoBk");
    EXPECT_EQ(doc.ReadColor("Settings\\Missing", clCream), clCream);

    doc.WriteString("Settings\\InfoBackColor", "grey");
    // The default covers only a missing node. Text that is no colour throws, where ReadInteger and
    // ReadBool would return their default, so callers have to expect the exception.
    EXPECT_THROW(doc.ReadColor("Settings\\InfoBackColor", clGray), EConvertError);
}
