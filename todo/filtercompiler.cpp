/*
 * Turns a stored view filter into an SQL condition with bound values. CompileViewFilter strips the
 * leading " AND ", has Tokenize split the rest into tokens and runs TFilterParser over them, a
 * recursive descent parser with one method per grammar rule. The parser writes the condition while
 * it reads: column names come out of the whitelist map, operators and joiners out of fixed
 * spellings, and values go to Params with a ? in the text. The first error stops the run, and the
 * caller then gets its message without any SQL. The whitelists themselves are built from the
 * schema.
 */
#include "todo/filtercompiler.h"

#include "core/schema.h"

#include <vector>

namespace {

enum class TTokenKind {
    Word,      // a name: column, keyword or joiner, optionally "table.column"
    Number,    // decimal, optionally signed and with a fraction
    Text,      // a quoted text, '' standing for one quote
    Macro,     // %NAME%
    Operator,  // = <> < <= > >=
    Open,      // (
    Close,     // )
    // Closes the token list. It is also the default Kind, so a plain TToken{} is the end mark.
    End,
};

struct TToken {
    TTokenKind Kind = TTokenKind::End;
    // Empty for Open, Close and End. A Macro keeps both percent signs, so it compares directly
    // with the kMacro constants.
    QString Text;   // for Text tokens the content without quotes
};

// ASCII letters and the underscore; QChar::isLetter would let letters of other scripts into names
// as well.
bool IsNameStart(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_';
}

bool IsNameChar(QChar c)
{
    const char16_t u = c.unicode();
    return IsNameStart(c) || (u >= '0' && u <= '9');
}

bool IsDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

bool IsBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// Splits the filter into tokens; false with Error set on a character or
// form the grammar does not know.
bool Tokenize(const QString& S, std::vector<TToken>& Tokens, QString& Error)
{
    // i runs over the text while start keeps where the current token began; messages give start +
    // 1, so the first character is position 1.
    const int n = static_cast<int>(S.size());
    int i = 0;
    while (i < n) {
        const QChar c = S[i];
        if (IsBlank(c)) {
            ++i;
            continue;
        }
        TToken t;
        const int start = i;
        if (IsNameStart(c)) {
            while (i < n && IsNameChar(S[i]))
                ++i;
            if (i + 1 < n && S[i] == QLatin1Char('.') && IsNameStart(S[i + 1])) {
                ++i;
                while (i < n && IsNameChar(S[i]))
                    ++i;
            }
            t.Kind = TTokenKind::Word;
            t.Text = S.mid(start, i - start);
        } else if (IsDigit(c) || ((c == QLatin1Char('-') || c == QLatin1Char('+')) && i + 1 < n && IsDigit(S[i + 1]))) {
            ++i;
            while (i < n && IsDigit(S[i]))
                ++i;
            if (i + 1 < n && S[i] == QLatin1Char('.') && IsDigit(S[i + 1])) {
                ++i;
                while (i < n && IsDigit(S[i]))
                    ++i;
            }
            // Digits must not run into a name or another dot: "12ab", "1." and "1.2.3" fail here
            // instead of falling apart into several tokens.
            if (i < n && (IsNameChar(S[i]) || S[i] == QLatin1Char('.'))) {
                Error = QStringLiteral("malformed number at position %1").arg(start + 1);
                return false;
            }
            t.Kind = TTokenKind::Number;
            t.Text = S.mid(start, i - start);
        } else if (c == QLatin1Char('\'')) {
            ++i;
            bool closed = false;
            while (i < n) {
                // For 'it''s' the pair of quotes adds one quote and skips two characters, giving
                // it's; a quote without a second one ends the text.
                if (S[i] == QLatin1Char('\'')) {
                    if (i + 1 < n && S[i + 1] == QLatin1Char('\'')) {
                        t.Text += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                t.Text += S[i];
                ++i;
            }
            if (!closed) {
                Error = QStringLiteral("unterminated text at position %1").arg(start + 1);
                return false;
            }
            t.Kind = TTokenKind::Text;
        } else if (c == QLatin1Char('%')) {
            ++i;
            while (i < n && IsNameChar(S[i]))
                ++i;
            // Fails on a missing closing percent sign and on "%%", where no name character moved i
            // past start + 1.
            if (i >= n || S[i] != QLatin1Char('%') || i == start + 1) {
                Error = QStringLiteral("malformed macro at position %1").arg(start + 1);
                return false;
            }
            ++i;
            t.Kind = TTokenKind::Macro;
            t.Text = S.mid(start, i - start);
        } else if (c == QLatin1Char('=')) {
            ++i;
            t.Kind = TTokenKind::Operator;
            t.Text = QStringLiteral("=");
        } else if (c == QLatin1Char('<') || c == QLatin1Char('>')) {
            ++i;
            QString op(c);
            // The longer operator is tried first, or "<=" would become "<" and "=". "><" gives two
            // operators, and the parser then misses a value.
            if (i < n && (S[i] == QLatin1Char('=') || (c == QLatin1Char('<') && S[i] == QLatin1Char('>')))) {
                op += S[i];
                ++i;
            }
            t.Kind = TTokenKind::Operator;
            t.Text = op;
        } else if (c == QLatin1Char('(')) {
            ++i;
            t.Kind = TTokenKind::Open;
        } else if (c == QLatin1Char(')')) {
            ++i;
            t.Kind = TTokenKind::Close;
        } else {
            Error = QStringLiteral("unexpected character at position %1").arg(start + 1);
            return false;
        }
        Tokens.push_back(t);
    }
    // The parser relies on this last token: it makes the list non-empty and gives Peek something
    // to return at the end.
    Tokens.push_back(TToken{});
    return true;
}

// Makes one pass over one token list. Each rule method takes its tokens, appends to Sql and
// returns false once Fail was called. Tokens, map and context are held by reference and must
// outlive the parser.
class TFilterParser {
public:
    TFilterParser(const std::vector<TToken>& Tokens, const TFilterColumnMap& Columns,
                  const TFilterMacroContext& Context)
        : m_tokens(Tokens), m_columns(Columns), m_context(Context)
    {
    }

    bool Run()
    {
        if (!Expression(0))
            return false;
        // Expression stops at the first token that is no joiner; in "id = 1)" that is the stray
        // bracket, which is an error here.
        if (Peek().Kind != TTokenKind::End)
            return Fail(QStringLiteral("unexpected text after the end of the filter"));
        return true;
    }

    // Complete once Run returned true; after a failure Sql and Params keep the part written so
    // far.
    QString Sql;
    TSqlParams Params;
    QString Error;

private:
    const TToken& Peek() const { return m_tokens[m_pos]; }
    // Stays on the End token once it is reached, so reading past the end yields End again instead
    // of leaving the vector.
    const TToken& Take() { return m_tokens[m_pos < m_tokens.size() - 1 ? m_pos++ : m_pos]; }

    bool Fail(const QString& Message)
    {
        if (Error.isEmpty())
            Error = Message;
        return false;
    }

    void Emit(const QString& Part)
    {
        // Separates parts with one blank, except after "(" and before ")": the parts "(", "id",
        // "=", "?", ")" become "(id = ?)".
        if (!Sql.isEmpty() && !Sql.endsWith(QLatin1Char('(')) && Part != QLatin1String(")"))
            Sql += QLatin1Char(' ');
        Sql += Part;
    }

    bool IsWord(const TToken& T, const char* Word, Qt::CaseSensitivity Cs = Qt::CaseInsensitive) const
    {
        return T.Kind == TTokenKind::Word && T.Text.compare(QLatin1String(Word), Cs) == 0;
    }

    // The joiner at the cursor in its SQL form, or empty.
    QString Joiner() const
    {
        const TToken& t = Peek();
        if (IsWord(t, "AND"))
            return QStringLiteral("AND");
        if (IsWord(t, "OR"))
            return QStringLiteral("OR");
        // The macro forms are case-sensitive, as their replacement always was.
        if (IsWord(t, "ANDNOT", Qt::CaseSensitive))
            return QStringLiteral("AND NOT");
        if (IsWord(t, "ORNOT", Qt::CaseSensitive))
            return QStringLiteral("OR NOT");
        return QString();
    }

    // Condition and Operand ask this before they look up a column, so a keyword cannot stand where
    // a column belongs.
    bool IsKeyword(const TToken& T) const
    {
        return IsWord(T, "AND") || IsWord(T, "OR") || IsWord(T, "NOT") || IsWord(T, "LIKE")
            || IsWord(T, "ANDNOT", Qt::CaseSensitive) || IsWord(T, "ORNOT", Qt::CaseSensitive);
    }

    // The column a whitelisted name is written as, or empty.
    QString Column(const QString& Name) const
    {
        for (const TFilterColumn& c : m_columns)
            if (c.Name.compare(Name, Qt::CaseInsensitive) == 0)
                return c.Column;
        return QString();
    }

    // Joiners are written flat, in the order read, without grouping. In "a = 1 OR b = 2 AND c = 3"
    // it is therefore SQL's own precedence that binds the AND first.
    bool Expression(int Depth)
    {
        if (!Term(Depth))
            return false;
        for (QString j = Joiner(); !j.isEmpty(); j = Joiner()) {
            Take();
            Emit(j);
            if (!Term(Depth))
                return false;
        }
        return true;
    }

    bool Term(int Depth)
    {
        // A loop rather than recursion, so a long row of NOTs does not deepen the call stack.
        while (IsWord(Peek(), "NOT")) {
            Take();
            Emit(QStringLiteral("NOT"));
        }
        if (Peek().Kind == TTokenKind::Open) {
            // Depth counts the blocks already open. With the limit of 64 the 64th nested block is
            // entered at depth 63 and the 65th fails, which bounds the recursion.
            if (Depth >= kMaxFilterNesting)
                return Fail(QStringLiteral("blocks nested deeper than %1").arg(kMaxFilterNesting));
            Take();
            Emit(QStringLiteral("("));
            if (!Expression(Depth + 1))
                return false;
            if (Take().Kind != TTokenKind::Close)
                return Fail(QStringLiteral("missing \")\""));
            Emit(QStringLiteral(")"));
            return true;
        }
        return Condition();
    }

    bool Condition()
    {
        const TToken& name = Take();
        if (name.Kind != TTokenKind::Word || IsKeyword(name))
            return Fail(QStringLiteral("a condition must begin with a column"));
        const QString column = Column(name.Text);
        if (column.isEmpty())
            return Fail(QStringLiteral("unknown column \"%1\"").arg(name.Text));
        // Writes the whitelist's spelling, not the filter's, so the name as typed does not reach
        // the SQL.
        Emit(column);

        const TToken& op = Take();
        if (op.Kind == TTokenKind::Operator)
            Emit(op.Text);
        else if (IsWord(op, "LIKE"))
            Emit(QStringLiteral("LIKE"));
        else
            return Fail(QStringLiteral("missing operator after \"%1\"").arg(name.Text));

        return Operand();
    }

    bool Operand()
    {
        const TToken& t = Take();
        switch (t.Kind) {
        case TTokenKind::Number: {
            bool ok = false;
            // A fraction is bound as a double, a whole number as a 64-bit integer; one too large
            // for that type leaves ok false and fails.
            if (t.Text.contains(QLatin1Char('.'))) {
                const double d = t.Text.toDouble(&ok);
                if (ok)
                    Bind(d);
            } else {
                const qint64 v = t.Text.toLongLong(&ok);
                if (ok)
                    Bind(v);
            }
            return ok || Fail(QStringLiteral("number out of range: %1").arg(t.Text));
        }
        case TTokenKind::Text: {
            const char* column = nullptr;
            // Compares the whole text, so the version macros become columns only when nothing else
            // stands between the quotes. The column must be on the whitelist too.
            if (t.Text == QLatin1String(kMacroProjectVersion))
                column = kMacroProjectVersionColumn;
            else if (t.Text == QLatin1String(kMacroToDoVersion))
                column = kMacroToDoVersionColumn;
            if (column) {
                const QString c = Column(QString::fromLatin1(column));
                if (c.isEmpty())
                    return Fail(QStringLiteral("unknown column \"%1\"").arg(QLatin1String(column)));
                Emit(c);
                return true;
            }
            Bind(TSqlRawText{ExpandValueMacros(t.Text, m_context)});
            return true;
        }
        // Macros outside quotes. The two version macros that stand for columns are not known here
        // and fail.
        case TTokenKind::Macro:
            if (t.Text == QLatin1String(kMacroToday)) {
                Bind(FilterMacroTodaySeconds(m_context));
                return true;
            }
            if (t.Text == QLatin1String(kMacroDeadlineThreshold)) {
                Bind(FilterMacroThresholdSeconds(m_context));
                return true;
            }
            if (t.Text == QLatin1String(kMacroProductVersion)) {
                // The product version comes from the context, not from a filter text, so it is
                // brought into the stored text form first.
                Bind(TSqlRawText{EncodeSqlText(m_context.ProductVersion)});
                return true;
            }
            return Fail(QStringLiteral("unknown macro %1").arg(t.Text));
        case TTokenKind::Word: {
            const QString c = IsKeyword(t) ? QString() : Column(t.Text);
            if (c.isEmpty())
                return Fail(QStringLiteral("unknown column \"%1\"").arg(t.Text));
            Emit(c);
            return true;
        }
        default:
            return Fail(QStringLiteral("missing value"));
        }
    }

    // Writes the mark and appends its value in one step, which keeps Params in the order of the ?
    // marks.
    void Bind(const TSqlValue& Value)
    {
        Emit(QStringLiteral("?"));
        Params.push_back(Value);
    }

    const std::vector<TToken>& m_tokens;
    const TFilterColumnMap& m_columns;
    const TFilterMacroContext& m_context;
    size_t m_pos = 0;
};

TCompiledFilter Failed(const QString& Error)
{
    TCompiledFilter r;
    r.Ok = false;
    r.Error = Error;
    return r;
}

} // namespace

TCompiledFilter CompileViewFilter(const QString& ViewFilter, const QStringList& Columns,
                                  const TFilterMacroContext& Context)
{
    TFilterColumnMap map;
    map.reserve(Columns.size());
    for (const QString& c : Columns)
        map.push_back(TFilterColumn{c, c});
    return CompileViewFilter(ViewFilter, map, Context);
}

TCompiledFilter CompileViewFilter(const QString& ViewFilter, const TFilterColumnMap& Columns,
                                  const TFilterMacroContext& Context)
{
    if (ViewFilter.isEmpty())
        return TCompiledFilter{};
    // The stored form begins with " AND "; what follows it is the filter.
    QString text = ViewFilter;
    if (text.left(5).compare(QLatin1String(" AND "), Qt::CaseInsensitive) == 0)
        text.remove(0, 5);

    std::vector<TToken> tokens;
    QString error;
    if (!Tokenize(text, tokens, error))
        return Failed(error);
    // Just the end mark: the filter was blank or nothing followed " AND ". That is an error,
    // unlike the empty filter above, which means no condition.
    if (tokens.size() == 1)
        return Failed(QStringLiteral("empty filter"));
    TFilterParser parser(tokens, Columns, Context);
    if (!parser.Run())
        return Failed(parser.Error);

    TCompiledFilter r;
    // The stored " AND (id = 1)" comes out as " AND ((id = ?))" with 1 in Params.
    r.Sql = QStringLiteral(" AND (") + parser.Sql + QLatin1Char(')');
    r.Params = std::move(parser.Params);
    return r;
}

QStringList ToDoFilterColumns()
{
    const QStringList columns = SchemaColumns(QStringLiteral("todo"));
    QStringList list = columns;
    for (const QString& c : columns)
        list << QStringLiteral("todo.") + c;
    return list;
}

TFilterColumnMap OverviewFilterColumns()
{
    const QStringList todo = SchemaColumns(QStringLiteral("todo"));
    const QStringList projects = SchemaColumns(QStringLiteral("projects"));
    TFilterColumnMap map;
    auto add = [&map](const QString& Table, const QStringList& Own, const QStringList& Other) {
        // Each column is entered with its table prefix, and bare as well if the other table lacks
        // it; the bare name is still written with the prefix.
        for (const QString& c : Own) {
            const QString qualified = Table + QLatin1Char('.') + c;
            map.push_back(TFilterColumn{qualified, qualified});
            if (!Other.contains(c))
                map.push_back(TFilterColumn{c, qualified});
        }
    };
    add(QStringLiteral("todo"), todo, projects);
    add(QStringLiteral("projects"), projects, todo);
    return map;
}
