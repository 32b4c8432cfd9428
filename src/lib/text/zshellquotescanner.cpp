#include "zshellquotescanner_p.h"

#include "zheredocumentdelimiter_p.h"
#include "zshellcontextquoting_p.h"
#include "ztextchars_p.h"

namespace
{
// Open arithmetic expressions that may still turn out to be false starts; a
// deeper nesting fails rather than cost a rescan for every level.
constexpr qsizetype maxOpenArithmetic = 64;

// Whether the character after a $ is passed over unexamined. One that
// means something to the shell after a lone $ is not: a $ before it is
// literal there, and the character keeps its meaning.
bool passedOverAfterDollar(char16_t c)
{
    switch (c) {
    case u'\\':
    case u'`':
    case u'"':
    case u'<':
    case u'>':
    case u')':
    case u'}':
    case u']':
    case u';':
    case u'&':
    case u'|':
    case u'\n':
    case u' ':
    case u'\t':
        return false;
    default:
        return true;
    }
}

} // namespace

ZShellQuoteScanner::ZShellQuoteScanner(QString &str, Recogniser &recogniser)
    : str(str)
    , recogniser(recogniser)
{ }

bool ZShellQuoteScanner::scan(int &pos)
{
    p = qBound(0, pos, int(str.size()));
    while (p < str.size()) {
        const int length = recogniser.recognise(str, p, words);
        if (length < 0) {
            // What is copied unexamined may not hide the end of a line of a
            // here-document body.
            if (state.inHereDocument && QStringView(str).mid(p, -qsizetype(length)).contains(QLatin1Char('\n'))) {
                pos = p;
                return false;
            }
            p -= length;
            continue;
        }
        if (length > 0) {
            if (!expandMacro(length)) {
                pos = p;
                return false;
            }
            continue;
        }
        const Step step = scanCharacter(str.at(p).unicode());
        if (step == Step::Stop) {
            break;
        }
        if (step == Step::Fail) {
            pos = p;
            return false;
        }
    }
    if (state.kind == Kind::Comment) {
        leave(); // a comment may run to the end of the string
    }
    pos = p;
    // A here-document whose body has not ended is as open as a quote.
    return stack.isEmpty() && pendingDocuments.isEmpty();
}

void ZShellQuoteScanner::enter(Kind kind, bool inDoubleQuotes, bool inArithmetic)
{
    stack.append(state);
    state.kind = kind;
    state.inDoubleQuotes = inDoubleQuotes;
    state.inArithmetic = inArithmetic;
}

void ZShellQuoteScanner::leave()
{
    state = stack.last();
    stack.removeLast();
}

char16_t ZShellQuoteScanner::at(int i) const
{
    return i < str.size() ? str.at(i).unicode() : u'\0';
}

// Every change of the string goes through here, so that a snapshot can undo it.
void ZShellQuoteScanner::edit(int pos, int length, const QString &text)
{
    if (!snapshots.isEmpty() || !recordings.isEmpty()) {
        edits.append(Edit{ pos, int(text.size()), str.mid(pos, length), -1 });
    }
    str.replace(pos, length, text);
}

// Where commands stand, and so a here-document or a comment may start.
bool ZShellQuoteScanner::isCommandContext() const
{
    return !state.inDoubleQuotes && !state.inArithmetic
        && (state.kind == Kind::Unquoted || state.kind == Kind::Parenthesised || state.kind == Kind::BraceGroup);
}

// Whether a word starts at @p i: after a blank or an operator character
// that no backslash escapes. A ) does not count: after $(...) the word goes on.
bool ZShellQuoteScanner::atWordStart(int i) const
{
    if (i == 0) {
        return true;
    }
    const char16_t before = str.at(i - 1).unicode();
    if (!QStringView(u" \t\n;&|(<>").contains(QChar(before))) {
        return false;
    }
    int backslashes = 0;
    for (int k = i - 2; k >= 0 && str.at(k) == QLatin1Char('\\'); --k) {
        ++backslashes;
    }
    return backslashes % 2 == 0;
}

bool ZShellQuoteScanner::expandMacro(int length)
{
    const bool inBody = state.kind == Kind::HereDocument || state.kind == Kind::QuotedHereDocument;
    // Within a construct of a here-document body the shells do not agree
    // on where the body ends; no quoting is proven there.
    if (state.refusesMacros || (state.inHereDocument && !inBody)) {
        words.clear();
        return false;
    }
    const QString text = quoteForContext();
    words.clear();
    if (inBody) {
        if (!fitsHereDocumentLine(text)) {
            return false;
        }
        lineExpanded = true;
    }
    edit(p, length, text);
    p += int(text.size()); // inserted text is never scanned again
    return true;
}

// Whether @p text, inserted at p, keeps the line of the body what it is: no
// newline may end it, and with <<- no tab of the text may be stripped as
// part of the line's indentation.
bool ZShellQuoteScanner::fitsHereDocumentLine(const QString &text) const
{
    if (text.contains(QLatin1Char('\n'))) {
        return false;
    }
    if (!pendingDocuments.first().stripTabs || !text.startsWith(QLatin1Char('\t'))) {
        return true;
    }
    for (int i = lineStart; i < p; ++i) {
        if (str.at(i) != QLatin1Char('\t')) {
            return true;
        }
    }
    return false;
}

QString ZShellQuoteScanner::quoteForContext() const
{
    if (words.isEmpty()) {
        return QString();
    }
    const QString text = words.join(QLatin1Char(' '));
    switch (state.kind) {
    case Kind::QuotedHereDocument:
        return text; // nothing is expanded there
    case Kind::HereDocument:
        return ZShellContextQuoting::hereDocument(text);
    case Kind::Comment:
        return ZShellContextQuoting::comment(text);
    default:
        break;
    }
    if (state.inArithmetic) {
        const char16_t quote = state.kind == Kind::SingleQuoted ? u'\''
            : state.kind == Kind::DollarQuoted                  ? u'$'
                                                                : u'\0';
        return ZShellContextQuoting::arithmetic(text, quote);
    }
    if (state.inDoubleQuotes) {
        return state.kind == Kind::BraceSubstitution ? ZShellContextQuoting::braceSubstitutionInDoubleQuotes(text)
                                                     : ZShellContextQuoting::doubleQuoted(text);
    }
    if (state.kind == Kind::SingleQuoted) {
        return ZShellContextQuoting::singleQuoted(text);
    }
    if (state.kind == Kind::DollarQuoted) {
        return ZShellContextQuoting::dollarQuoted(text);
    }
    return ZShellContextQuoting::unquoted(words);
}

ZShellQuoteScanner::Step ZShellQuoteScanner::scanCharacter(char16_t c)
{
    if (c == u'\n') {
        if (state.kind == Kind::Comment) {
            leave(); // and the newline ends the line of the enclosing context
        }
        if (state.kind == Kind::HereDocument || state.kind == Kind::QuotedHereDocument) {
            return endHereDocumentLine();
        }
        if (state.inHereDocument) {
            return Step::Fail; // a construct of the body is open at a line's end
        }
        if (!pendingDocuments.isEmpty()) {
            return scanNewline();
        }
    }
    // Apart from macros, nothing but the end has a meaning in a comment, in
    // a body that expands nothing, and between single quotes.
    if (state.kind == Kind::Comment || state.kind == Kind::QuotedHereDocument) {
        ++p;
        return Step::Next;
    }
    if (state.kind == Kind::SingleQuoted) {
        scanInsideQuotes(c, u'\'');
        return Step::Next;
    }
    if (c == u'\\') {
        // An escaped newline of a body joins two lines, which the shells
        // do not all do before looking for the delimiter.
        if (state.inHereDocument && at(p + 1) == u'\n') {
            return Step::Fail;
        }
        p += 2; // the escaped character is never examined
        return Step::Next;
    }
    if (state.kind == Kind::DollarQuoted) {
        scanInsideQuotes(c, u'\'');
        return Step::Next;
    }
    if (c == u'`') {
        return scanBackquote();
    }
    if (c == u'$') {
        return scanDollar();
    }
    if (state.kind == Kind::HereDocument) {
        ++p; // quotes, parentheses and the rest are text there
        return Step::Next;
    }
    if (state.kind == Kind::DoubleQuoted) {
        scanInsideQuotes(c, u'"');
        return Step::Next;
    }
    if (c == u'"' || c == u'\'') {
        if (!state.inDoubleQuotes) {
            const bool doubleQuote = c == u'"';
            enter(doubleQuote ? Kind::DoubleQuoted : Kind::SingleQuoted, doubleQuote, state.inArithmetic);
        }
        ++p;
        return Step::Next;
    }
    if (state.kind == Kind::BraceSubstitution) {
        if (c == u'[' && p > 0 && ZTextChars::isIdentifierChar(str.at(p - 1).unicode())) {
            scanOpeningBracket(); // ${name[...]}
            return Step::Next;
        }
        scanInsideQuotes(c, u'}');
        return Step::Next;
    }
    switch (c) {
    case u'(':
        return scanOpeningParenthesis();
    case u')':
        return scanClosingParenthesis();
    case u'[':
        scanOpeningBracket();
        return Step::Next;
    case u']':
        scanClosingBracket();
        return Step::Next;
    case u'<':
        if (at(p + 1) == u'<' && isCommandContext()) {
            return scanHereDocumentOperator();
        }
        break;
    case u'{':
        enter(Kind::BraceGroup, state.inDoubleQuotes, state.inArithmetic);
        break;
    case u'}':
        if (state.kind != Kind::BraceGroup) {
            return Step::Stop;
        }
        leave();
        break;
    case u'#':
        if (startsComment()) {
            // Quotes and parentheses mean nothing in a comment.
            enter(Kind::Comment, false, false);
        }
        break;
    default:
        break;
    }
    ++p;
    return Step::Next;
}

// A context that only its closing character ends.
void ZShellQuoteScanner::scanInsideQuotes(char16_t c, char16_t closing)
{
    if (c == closing) {
        leave();
    }
    ++p;
}

// Rewrites `cmd` as $( cmd) so that it nests like any other command
// substitution; the space keeps a ( of the command from forming $((.
ZShellQuoteScanner::Step ZShellQuoteScanner::scanBackquote()
{
    if (!snapshots.isEmpty()) {
        falseStartsKnown = false;
    }
    edit(p, 1, QStringLiteral("$( "));
    p += 3;
    int q = p;
    for (;;) {
        if (q >= str.size()) {
            p = q;
            return Step::Fail;
        }
        const char16_t x = str.at(q).unicode();
        if (x == u'\\') {
            const char16_t y = at(q + 1);
            if (y == u'$' || y == u'`' || y == u'\\' || (y == u'"' && state.inDoubleQuotes)) {
                edit(q, 1, QString());
                q += 1;
            } else {
                q += 2;
            }
            continue;
        }
        if (x == u'`') {
            edit(q, 1, QStringLiteral(")"));
            break;
        }
        ++q;
    }
    enter(Kind::Parenthesised, false, false);
    return Step::Next;
}

ZShellQuoteScanner::Step ZShellQuoteScanner::scanDollar()
{
    ++p;
    const char16_t next = at(p);
    if (next == u'{') {
        enter(Kind::BraceSubstitution, state.inDoubleQuotes, state.inArithmetic);
        ++p;
        return Step::Next;
    }
    if (next == u'(') {
        if (at(p + 1) == u'(') {
            p += 2;
            return enterArithmetic();
        }
        enter(Kind::Parenthesised, false, false);
        ++p;
        return Step::Next;
    }
    if (next == u'[') {
        // bash's $[...] is arithmetic after quote removal.
        enter(Kind::DollarBracket, state.inDoubleQuotes, state.inArithmetic);
        state.refusesMacros = true;
        ++p;
        return Step::Next;
    }
    if (!state.inDoubleQuotes && (next == u'"' || next == u'\'')) {
        const bool doubleQuote = next == u'"';
        enter(doubleQuote ? Kind::DoubleQuoted : Kind::DollarQuoted, doubleQuote, state.inArithmetic);
        ++p;
        return Step::Next;
    }
    if (passedOverAfterDollar(next)) {
        ++p; // so that $ followed by the escape character never starts a macro
    }
    return Step::Next;
}

ZShellQuoteScanner::Step ZShellQuoteScanner::scanOpeningParenthesis()
{
    if (at(p + 1) == u'(' && !state.inArithmetic) {
        // bash reads a bare ((...)) as an arithmetic command, with the same
        // expansions as in $((...)).
        p += 2;
        return enterArithmetic();
    }
    enter(Kind::Parenthesised, state.inDoubleQuotes, state.inArithmetic);
    ++p;
    return Step::Next;
}

ZShellQuoteScanner::Step ZShellQuoteScanner::scanClosingParenthesis()
{
    if (state.kind == Kind::Parenthesised) {
        leave();
        ++p;
        if (!recordings.isEmpty() && stack.size() == recordings.last().depth) {
            finishRecording();
        }
        return Step::Next;
    }
    if (state.kind != Kind::Arithmetic) {
        return Step::Stop;
    }
    if (at(p + 1) == u')') {
        leave();
        snapshots.removeLast();
        if (snapshots.isEmpty() && recordings.isEmpty()) {
            edits.clear();
        }
        p += 2;
        return Step::Next;
    }
    // "$((" was "$(" followed by "(": rescan from just after it, undoing the
    // expansions made since, as two nested command-substitution levels.
    const Snapshot snapshot = snapshots.takeLast();
    State parenthesised = state;
    parenthesised.kind = Kind::Parenthesised;
    parenthesised.inDoubleQuotes = false;
    parenthesised.inArithmetic = false;
    const int resumeAt = rescanStart(snapshot, parenthesised);
    rescanned += qMax(0, p - resumeAt);
    if (rescanned > 16 * str.size() + 4096) {
        return Step::Fail;
    }
    while (edits.size() > snapshot.edits && resumeAt == snapshot.pos) {
        const Edit undone = edits.takeLast();
        str.replace(undone.pos, undone.insertedLength, undone.removed);
    }
    // The length of the original text from the snapshot to the end: the
    // stretch kept by a rescan that goes on after it still counts as it was.
    qsizetype startSuffix = str.size() - snapshot.pos;
    if (resumeAt != snapshot.pos) {
        startSuffix -= edits.last().insertedLength - edits.last().removed.size();
    }
    p = resumeAt;
    pendingDocuments = snapshot.pendingDocuments;
    recordings.resize(snapshot.recordings);
    if (snapshots.isEmpty() && recordings.isEmpty()) {
        edits.clear();
    }
    state = parenthesised;
    stack.append(state);
    if (falseStartsKnown) {
        falseArithmeticStarts.insert(startSuffix);
        // Remember what the rescan makes of the two levels, for a rescan
        // of an enclosing false start to take it over at once.
        if (pendingDocuments.isEmpty() && !state.inHereDocument) {
            recordings.append(Recording{ snapshot.pos, snapshot.edits, stack.size() - 2, state });
        }
    }
    return Step::Next;
}

// The outer of the two levels of a false start has closed at p - 1.
void ZShellQuoteScanner::finishRecording()
{
    const Recording recording = recordings.takeLast();
    if (!falseStartsKnown || !pendingDocuments.isEmpty()) {
        return;
    }
    const QString text = str.mid(recording.start, p - recording.start);
    // What the stretch was before: its edits undone on a copy of it.
    QString original = text;
    for (qsizetype i = edits.size() - 1; i >= recording.edits; --i) {
        const Edit &e = edits.at(i);
        if (e.pos < recording.start || e.pos + e.insertedLength > p) {
            return; // an edit outside the stretch: nothing to take over
        }
        original.replace(e.pos - recording.start, e.insertedLength, e.removed);
    }
    const qsizetype startSuffix = str.size() - p + original.size();
    // The stretch now counts as one edit, which a rescan of an enclosing
    // false start can keep as it is.
    edits.resize(recording.edits);
    if (!snapshots.isEmpty() || !recordings.isEmpty()) {
        edits.append(Edit{ recording.start, int(text.size()), original, startSuffix });
    }
    replays.insert(startSuffix, Replay{ str.size() - p, std::move(original), text, recording.entry });
}

// Where the rescan of a false start whose snapshot is @p snapshot begins.
// Normally at the snapshot, after the edits since have been undone; but
// when all that changed since is the stretch of one false start that
// follows at once, the rescan would reach it in the same state and make
// the same of it: it goes on after that stretch instead.
int ZShellQuoteScanner::rescanStart(const Snapshot &snapshot, const State &parenthesised) const
{
    if (!falseStartsKnown || edits.size() != snapshot.edits + 1 || !pendingDocuments.isEmpty()
        || snapshot.pendingDocuments.size() != 0) {
        return snapshot.pos;
    }
    const Edit &e = edits.last();
    const QStringView between = QStringView(str).mid(snapshot.pos, e.pos - snapshot.pos);
    const bool opensAtOnce = between == QLatin1String("$((") || between == QLatin1String("((");
    if (e.replayKey < 0 || !opensAtOnce || !falseArithmeticStarts.contains(e.replayKey)) {
        return snapshot.pos;
    }
    const auto replay = replays.constFind(e.replayKey);
    if (replay == replays.constEnd() || !(replay->entry == parenthesised)
        || QStringView(str).mid(e.pos, e.insertedLength) != replay->text) {
        return snapshot.pos;
    }
    return e.pos + e.insertedLength;
}

// Enters an arithmetic expression whose (( ends just before p, with a
// snapshot to rescan from should it turn out to be two parentheses.
// Fails when too many are open at once.
ZShellQuoteScanner::Step ZShellQuoteScanner::enterArithmetic()
{
    if (falseStartsKnown && falseArithmeticStarts.contains(str.size() - p)) {
        // Read as parentheses before: the same text reads the same again,
        // to the same result where that is known.
        State parenthesised = state;
        parenthesised.kind = Kind::Parenthesised;
        parenthesised.inDoubleQuotes = false;
        parenthesised.inArithmetic = false;
        const auto replay = replays.constFind(str.size() - p);
        const int end = replay == replays.constEnd() ? 0 : int(str.size() - replay->endSuffix);
        if (replay != replays.constEnd() && pendingDocuments.isEmpty() && !state.inHereDocument
            && replay->entry == parenthesised && QStringView(str).mid(p, end - p) == replay->original) {
            edit(p, end - p, replay->text);
            p += int(replay->text.size());
            return Step::Next;
        }
        enter(Kind::Parenthesised, false, false);
        stack.append(state);
        return Step::Next;
    }
    // Shells match quotes afresh inside $((...)), even within double quotes;
    // scanning it so also keeps a false start read the same way as its rescan.
    if (snapshots.size() >= maxOpenArithmetic) {
        return Step::Fail;
    }
    enter(Kind::Arithmetic, false, true);
    snapshots.append(Snapshot{ p, edits.size(), recordings.size(), pendingDocuments });
    return Step::Next;
}

// Whether the # at p starts a comment: it must begin a word, in a context
// where commands stand.
bool ZShellQuoteScanner::startsComment() const
{
    return (isCommandContext() || state.kind == Kind::Conditional) && atWordStart(p);
}

// A [ that opens text which bash may evaluate as arithmetic: the subscript
// after a name, the index of a compound assignment, [[ ... ]], and any
// bracket inside such text. The test command [ and a lone [ stay text.
void ZShellQuoteScanner::scanOpeningBracket()
{
    const bool afterName = p > 0 && ZTextChars::isIdentifierChar(str.at(p - 1).unicode());
    const bool nested = state.kind == Kind::DollarBracket || state.kind == Kind::Subscript
        || state.kind == Kind::Conditional || state.kind == Kind::BraceSubstitution;
    if (!nested && !afterName) {
        const char16_t next = at(p + 1);
        if (state.inArithmetic || next == u'\0' || ZTextChars::isShellBlank(next) || next == u'\n') {
            ++p;
            return;
        }
        if (next == u'[' && isCommandContext() && atWordStart(p)
            && (at(p + 2) == u'\0' || ZTextChars::endsShellWord(at(p + 2)))) {
            enter(Kind::Conditional, false, false);
            state.refusesMacros = true;
            p += 2;
            return;
        }
    }
    enter(Kind::Subscript, state.inDoubleQuotes, state.inArithmetic);
    state.refusesMacros = true;
    ++p;
}

void ZShellQuoteScanner::scanClosingBracket()
{
    if (state.kind == Kind::Subscript || state.kind == Kind::DollarBracket) {
        leave();
        ++p;
        return;
    }
    if (state.kind == Kind::Conditional && at(p + 1) == u']' && ZTextChars::isShellBlank(at(p - 1))
        && (at(p + 2) == u'\0' || ZTextChars::endsShellWord(at(p + 2)))) {
        leave();
        p += 2;
        return;
    }
    ++p;
}

// Reads the operator << or <<- and its delimiter word at p. The body starts
// after the next newline; a delimiter that holds a macro, an expansion or a
// quote left open fails, since the body's end could not be known.
ZShellQuoteScanner::Step ZShellQuoteScanner::scanHereDocumentOperator()
{
    if (at(p + 2) == u'<') {
        p += 3; // a here-string: its word is an ordinary one
        return Step::Next;
    }
    const ZHereDocumentDelimiter word = ZHereDocumentDelimiter::read(str, p);
    if (!word.valid) {
        return Step::Fail;
    }
    QStringList ignored;
    for (int q = word.wordStart; q < word.end; ++q) {
        if (recogniser.recognise(str, q, ignored) != 0) {
            p = q;
            return Step::Fail;
        }
    }
    pendingDocuments.append(HereDocument{ word.text, word.quoted, word.stripTabs, stack.size() });
    p = word.end;
    return Step::Next;
}

// A newline while here-documents wait for their bodies: it must end a
// command line at the level where their operators stood.
ZShellQuoteScanner::Step ZShellQuoteScanner::scanNewline()
{
    if (!isCommandContext() || stack.size() != pendingDocuments.first().depth) {
        return Step::Fail;
    }
    ++p;
    openHereDocumentBody();
    return startHereDocumentLine();
}

void ZShellQuoteScanner::openHereDocumentBody()
{
    const bool quoted = pendingDocuments.first().quoted;
    // In double-quote mode quotes are text and $' $" are not entered.
    enter(quoted ? Kind::QuotedHereDocument : Kind::HereDocument, true, false);
    state.inHereDocument = true;
}

// At the start of a line of a body: the delimiter line ends it, and the
// next waiting document's body starts after it.
ZShellQuoteScanner::Step ZShellQuoteScanner::startHereDocumentLine()
{
    for (;;) {
        qsizetype end = str.indexOf(QLatin1Char('\n'), p);
        if (end < 0) {
            end = str.size();
        }
        if (hereDocumentLine(p, int(end)) != pendingDocuments.first().delimiter) {
            lineStart = p;
            lineExpanded = false;
            return Step::Next;
        }
        p = int(end < str.size() ? end + 1 : end);
        leave();
        pendingDocuments.removeFirst();
        if (pendingDocuments.isEmpty()) {
            return Step::Next;
        }
        openHereDocumentBody();
    }
}

// At the newline that ends a line of a body. An expansion may not have
// made the line the delimiter.
ZShellQuoteScanner::Step ZShellQuoteScanner::endHereDocumentLine()
{
    if (lineExpanded && hereDocumentLine(lineStart, p) == pendingDocuments.first().delimiter) {
        return Step::Fail;
    }
    ++p;
    return startHereDocumentLine();
}

// The line from @p from to @p to as the shell compares it with the delimiter.
QStringView ZShellQuoteScanner::hereDocumentLine(int from, int to) const
{
    if (pendingDocuments.first().stripTabs) {
        while (from < to && str.at(from) == QLatin1Char('\t')) {
            ++from;
        }
    }
    return QStringView(str).mid(from, to - from);
}
