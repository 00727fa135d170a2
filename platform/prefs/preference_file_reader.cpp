/*
 * Reads a preferences file entry by entry, so a value that cannot be parsed costs only its own
 * entry. TopLevelScanner walks the outer object and finds the byte span of each key and value;
 * parseValue() checks a span for UTF-8 and hands it to Qt's JSON parser. read() drives both and
 * sorts entries into values or unreadable. It sets error when the outer structure breaks, and
 * entries read before the break stay in the result.
 */
#include "platform/prefs/preference_file_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <optional>

namespace velmarine::prefs {

namespace {

// Walks the top level of {"key": value, ...} and finds where each key and
// value begin and end; the pieces themselves are parsed by Qt's JSON reader.
class TopLevelScanner
{
public:
    explicit TopLevelScanner(const QByteArray &bytes)
        : m_bytes(bytes)
    {
    }

    qsizetype position() const { return m_at; }
    bool atEnd() const { return m_at >= m_bytes.size(); }
    char current() const { return m_bytes.at(m_at); }

    void skipSpace()
    {
        while (!atEnd() && (current() == ' ' || current() == '\t' || current() == '\n' || current() == '\r'))
            ++m_at;
    }

    // Skips a byte-order mark, which some editors write.
    void skipByteOrderMark()
    {
        if (m_bytes.startsWith("\xEF\xBB\xBF"))
            m_at = 3;
    }

    // Steps over white space even when the character does not match, so after a failed take() the
    // position is at the next meaningful byte, which the error messages report.
    bool take(char c)
    {
        skipSpace();
        if (atEnd() || current() != c)
            return false;
        ++m_at;
        return true;
    }

    // The end of the string that starts here (after its closing quote), or none.
    std::optional<qsizetype> stringEnd(qsizetype from) const
    {
        for (qsizetype i = from + 1; i < m_bytes.size(); ++i) {
            // The byte after a backslash is skipped too, so the escaped quote in "a\"b" does not
            // end the string.
            if (m_bytes.at(i) == '\\')
                ++i;
            else if (m_bytes.at(i) == '"')
                return i + 1;
        }
        return std::nullopt;
    }

    // The span of the value that starts here: a string, a nested object or
    // list (counted, never recursed into), or a bare word or number.
    std::optional<std::pair<qsizetype, qsizetype>> valueSpan()
    {
        skipSpace();
        if (atEnd())
            return std::nullopt;
        const qsizetype begin = m_at;
        if (current() == '"') {
            const auto end = stringEnd(begin);
            if (!end)
                return std::nullopt;
            m_at = *end;
            return std::pair{begin, *end};
        }
        if (current() == '{' || current() == '[') {
            // Both kinds of bracket share this counter, so a mismatched pair such as [} still
            // gives a span here and is refused later by Qt's parser.
            qsizetype depth = 0;
            for (qsizetype i = begin; i < m_bytes.size(); ++i) {
                const char c = m_bytes.at(i);
                if (c == '"') {
                    const auto end = stringEnd(i);
                    if (!end)
                        return std::nullopt;
                    // The loop's ++i then lands just after the closing quote, so brackets inside
                    // strings are not counted.
                    i = *end - 1;
                } else if (c == '{' || c == '[') {
                    ++depth;
                } else if ((c == '}' || c == ']') && --depth == 0) {
                    m_at = i + 1;
                    return std::pair{begin, m_at};
                }
            }
            return std::nullopt;
        }
        // The word itself is not checked here: in {"a": tru, "b": 1} the span is tru, which the
        // parser refuses, and b is still read.
        while (!atEnd() && current() != ',' && current() != '}' && current() != ' ' && current() != '\t'
               && current() != '\n' && current() != '\r')
            ++m_at;
        return std::pair{begin, m_at};
    }

    QByteArray slice(const std::pair<qsizetype, qsizetype> &span) const
    {
        return m_bytes.mid(span.first, span.second - span.first);
    }

private:
    // A reference, so the bytes must outlive the scanner.
    const QByteArray &m_bytes;
    // Counted from the start of the file, byte-order mark included.
    qsizetype m_at = 0;
};

// The offset of the first byte that does not belong to well-formed UTF-8, or none.
std::optional<qsizetype> firstNonUtf8Byte(const QByteArray &text)
{
    const auto byte = [&text](qsizetype i) { return static_cast<unsigned char>(text.at(i)); };
    // Each pass covers one character: E2 82 AC has a lead byte that asks for two more, both in
    // range, so i moves on by 3. On a bad or missing continuation byte the offset of the lead byte
    // is returned.
    for (qsizetype i = 0; i < text.size();) {
        const unsigned char lead = byte(i);
        int follow = 0;
        unsigned char low = 0x80, high = 0xBF;  // allowed range of the first continuation byte
        if (lead < 0x80)
            follow = 0;
        else if (lead >= 0xC2 && lead <= 0xDF)
            follow = 1;
        else if (lead >= 0xE0 && lead <= 0xEF) {
            follow = 2;
            low = lead == 0xE0 ? 0xA0 : 0x80;   // no overlong forms
            high = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            follow = 3;
            // After F0 a byte below 90 would be an overlong form; after F4 a byte above 8F would
            // pass U+10FFFF.
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else
            return i;
        for (int k = 1; k <= follow; ++k) {
            if (i + k >= text.size())
                return i;
            const unsigned char c = byte(i + k);
            if (k == 1 ? (c < low || c > high) : (c < 0x80 || c > 0xBF))
                return i;
        }
        i += follow + 1;
    }
    return std::nullopt;
}

// One JSON value on its own, or the reason it is not one (with the byte it was
// found at, counted in the whole file).
std::optional<QJsonValue> parseValue(const QByteArray &text, qsizetype fileOffset, QString *problem)
{
    if (const auto bad = firstNonUtf8Byte(text)) {
        *problem = QStringLiteral("a byte that is not UTF-8 text at byte %1").arg(fileOffset + *bad);
        return std::nullopt;
    }
    QJsonParseError error;
    // A QJsonDocument holds a list or an object, so the lone value is wrapped in a list and taken
    // out again. The added bracket shifts Qt's offsets by one, hence the - 1 below: for a value at
    // byte 10, an error at offset 3 is reported at byte 12.
    const QJsonDocument document = QJsonDocument::fromJson("[" + text + "]", &error);
    if (error.error != QJsonParseError::NoError) {
        *problem = QStringLiteral("%1 at byte %2").arg(error.errorString()).arg(fileOffset + error.offset - 1);
        return std::nullopt;
    }
    return document.array().at(0);
}

QString startDescription(const QByteArray &bytes)
{
    if (bytes.trimmed().isEmpty())
        return QStringLiteral("the file is empty");
    if (bytes.trimmed().startsWith('['))
        return QStringLiteral("the file holds a list, not a set of preferences");
    return QStringLiteral("the file does not hold a JSON object");
}

}  // namespace

PreferenceFileContents PreferenceFileReader::read(const QByteArray &bytes)
{
    PreferenceFileContents contents;
    TopLevelScanner scanner(bytes);
    scanner.skipByteOrderMark();
    if (!scanner.take('{')) {
        contents.error = startDescription(bytes);
        return contents;
    }
    const auto truncated = [&contents, &scanner] {
        contents.error =
            QStringLiteral("the file ends or breaks off at byte %1, before its closing }").arg(scanner.position());
        return contents;
    };
    // An empty object is handled apart, because the loop below expects a quoted name first.
    if (scanner.take('}')) {
        scanner.skipSpace();
        if (!scanner.atEnd())
            contents.error = QStringLiteral("unexpected text after the closing } at byte %1").arg(scanner.position());
        return contents;
    }
    for (int entry = 1;; ++entry) {
        scanner.skipSpace();
        // A trailing comma ends here too: in {"a":1,} the next character is }, not a quote, so
        // error is set while a is kept.
        if (scanner.atEnd() || scanner.current() != '"')
            return truncated();
        const auto keySpan = scanner.valueSpan();
        if (!keySpan || !scanner.take(':'))
            return truncated();
        // Both spans are found before either is parsed, so the scanner is already past an entry
        // that proves unreadable and can go on with the next.
        const auto valueSpan = scanner.valueSpan();
        if (!valueSpan)
            return truncated();

        QString problem;
        const auto key = parseValue(scanner.slice(*keySpan), keySpan->first, &problem);
        if (!key || !key->isString()) {
            contents.problems << QStringLiteral("entry %1 left out: its name cannot be read (%2)")
                                     .arg(entry)
                                     .arg(problem.isEmpty() ? QStringLiteral("not a text") : problem);
        } else if (const auto value = parseValue(scanner.slice(*valueSpan), valueSpan->first, &problem)) {
            // For a repeated name the last entry wins: a good value clears an earlier failure, and
            // a bad one removes an earlier value in the branch below. A name is therefore never in
            // both values and unreadable, though problems keeps its earlier messages.
            contents.values.insert(key->toString(), *value);
            contents.unreadable.erase(key->toString());
        } else {
            contents.values.remove(key->toString());
            contents.unreadable[key->toString()] = problem;
            contents.problems
                << QStringLiteral("\"%1\" left out: its value cannot be read (%2)").arg(key->toString(), problem);
        }

        if (scanner.take(','))
            continue;
        // Anything but a comma or } after a value is a break, as in {"a":1 "b":2}, where a is kept
        // and b is not reached.
        if (!scanner.take('}'))
            return truncated();
        scanner.skipSpace();
        if (!scanner.atEnd())
            contents.error = QStringLiteral("unexpected text after the closing } at byte %1").arg(scanner.position());
        return contents;
    }
}

}  // namespace velmarine::prefs
