/*
 * Writes a SessionState as text, one line per value, and reads it back strictly. Both directions
 * walk the same list from layout(), between a header with the version and a closing checksum over
 * everything before it, so the order of that list is part of the format. Reading checks header,
 * version and checksum before it takes a value, then fills a fresh state line by line. The first
 * problem ends it with a line number and a German reason, so a caller gets a complete state or
 * none.
 */
#include "session/snapshot.h"

#include "session/snapshot_text.h"

#include "form/inventory.h"
#include "text/bits.h"
#include "text/lines.h"
#include "text/utf8.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace talvenor {

namespace {

const std::string magic = "Talvenor-Sitzung";
const std::string panelKey = "Formular";
const std::string checksumKey = "Prüfsumme";
// How much of a line a message quotes.
constexpr std::size_t quotedLength = 40;

std::uint64_t fnv1a(std::string_view bytes)
{
    // The offset basis of 64-bit FNV-1a, which is also the result for empty input; the
    // multiplication below is meant to wrap at 64 bits.
    std::uint64_t h = 0xcbf29ce484222325u;
    for (const char c : bytes) {
        // Without the cast a byte such as 0xc3, the first of "ü" in UTF-8, could be sign-extended
        // and flip the upper bits as well.
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3u;
    }
    return h;
}

std::string hex64(std::uint64_t value)
{
    static const char digits[] = "0123456789abcdef";
    // Filled from the right, so leading zeros stay: 255 gives "00000000000000ff".
    std::string out(16, '0');
    for (int i = 15; i >= 0; --i, value >>= 4)
        out[static_cast<std::size_t>(i)] = digits[value & 0xf];
    return out;
}

std::optional<std::uint64_t> parseHex64(std::string_view text)
{
    // Exactly 16 lower-case digits, so each value has one spelling and the shifts below, 16 times
    // 4 bits, cannot overflow.
    if (text.size() != 16)
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return std::nullopt;
        value = value << 4 | static_cast<std::uint64_t>(digit);
    }
    return value;
}

std::optional<std::int32_t> parseInt32(std::string_view text)
{
    // Written as std::to_string writes it: no '+', no leading zeros, no "-0".
    const bool negative = text.starts_with('-');
    const std::string_view digits = negative ? text.substr(1) : text;
    // from_chars would accept "007" and "-0", so they are refused beforehand.
    if (digits.empty() || (digits.size() > 1 && digits[0] == '0') || (negative && digits == "0"))
        return std::nullopt;
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number beyond 32 bits, such as 2147483648, ends in an error, and "12a" leaves a rest, so
    // end falls short.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Keeps a value on one line, which the format depends on. A tab becomes \x09 and a backslash is
// doubled; bytes from 0x80 up pass unchanged, so UTF-8 stays readable.
std::string escape(std::string_view text)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (u < 0x20 || u == 0x7f)
            out += {'\\', 'x', digits[u >> 4], digits[u & 0xf]};
        else
            out += c;
    }
    return out;
}

// Accepts just what escape writes, so a text has one escaped form; \x41 for "A" or \x0a for a
// newline is refused.
std::optional<std::string> unescape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f)
            return std::nullopt;  // written escaped, never raw
        if (c != '\\') {
            out += c;
            continue;
        }
        // Steps on to the character after the backslash; a backslash at the very end has none.
        if (++i == text.size())
            return std::nullopt;
        switch (text[i]) {
        case '\\':
            out += '\\';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 'x': {
            // i stands on the "x" and both digits must follow: in a lone \x09 of four bytes i is
            // 1, and 1 + 2 is still inside.
            if (i + 2 >= text.size())
                return std::nullopt;
            // Fourteen zeros bring the two digits to the length parseHex64 demands, which also
            // rules out upper-case digits.
            const auto value = parseHex64("00000000000000" + std::string(text.substr(i + 1, 2)));
            // Only what the writer escapes this way: a control character.
            if (!value || (*value >= 0x20 && *value != 0x7f) || *value == '\n' || *value == '\r')
                return std::nullopt;
            out += static_cast<char>(*value);
            // Passes the two digits; the loop's own step then moves to the next character.
            i += 2;
            break;
        }
        default:
            return std::nullopt;
        }
    }
    return out;
}

// The lines after the header, in order: each a key and how to take its value.
enum class Slot { Panel, Box, Pflanzenzahl, ReferenzNr, ErtragFrisch, Tick, Text };

struct Line {
    std::string key;
    Slot slot;
    // Set for ticks and texts, null for the five fixed lines. valueOf and take follow it for texts
    // without a check.
    const ControlSpec* control = nullptr;
};

const std::vector<Line>& layout()
{
    // Built once, at the first call, with pointers into controlTable(), whose entries therefore
    // have to stay in place. A control added, removed or moved shifts the lines, and files written
    // before are then refused.
    static const std::vector<Line> lines = [] {
        std::vector<Line> l{{panelKey, Slot::Panel},
                            {dryMatterBox, Slot::Box},
                            {"Pflanzenzahl", Slot::Pflanzenzahl},
                            {"Referenz_Nr", Slot::ReferenzNr},
                            {"Ertrag_Frisch", Slot::ErtragFrisch}};
        for (const ControlSpec& c : controlTable())
            if (c.kind == ControlKind::Check && c.plant > 0)
                l.push_back({c.name, Slot::Tick, &c});
        // A second pass over the table, so that the texts follow after the last tick.
        for (const ControlSpec& c : controlTable())
            if (c.kind == ControlKind::Field || c.kind == ControlKind::Result)
                l.push_back({c.name, Slot::Text, &c});
        return l;
    }();
    return lines;
}

std::string valueOf(const SessionState& s, const Line& line)
{
    switch (line.slot) {
    case Slot::Panel:
        return panelName(s.visible);
    case Slot::Box:
        return s.dryMatterBoxOpen ? "1" : "0";
    case Slot::Pflanzenzahl:
        return std::to_string(s.registers.pflanzenzahl);
    case Slot::ReferenzNr:
        return std::to_string(s.registers.referenzNr);
    case Slot::ErtragFrisch:
        // The bits instead of decimal digits bring the number back exactly, with no rounding on
        // the way: 1.0 is written as 3ff0000000000000.
        return hex64(bitsOfDouble(s.registers.ertragFrisch));
    case Slot::Tick: {
        // A tick missing from the map is written as "0", and below a missing text as the control's
        // initial text, so each line of the layout gets a value even from a sparse state.
        const auto it = s.ticks.find(line.key);
        return it != s.ticks.end() && it->second ? "1" : "0";
    }
    case Slot::Text: {
        const auto it = s.texts.find(line.key);
        return it != s.texts.end() ? escape(it->second) : escape(line.control->initialText);
    }
    }
    return {};
}

std::optional<bool> parseFlag(std::string_view value)
{
    if (value == "0")
        return false;
    if (value == "1")
        return true;
    return std::nullopt;
}

// Takes one value into the state; a German reason when it is not understood.
std::optional<std::string> take(SessionState& s, const Line& line, std::string_view value)
{
    const auto bad = [&] { return quoted(value, quotedLength) + " ist kein gültiger Wert für „" + line.key + "“"; };
    switch (line.slot) {
    case Slot::Panel: {
        const auto panel = panelNamed(value);
        if (!panel)
            return bad();
        s.visible = *panel;
        return std::nullopt;
    }
    case Slot::Box: {
        const auto flag = parseFlag(value);
        if (!flag)
            return bad();
        s.dryMatterBoxOpen = *flag;
        return std::nullopt;
    }
    case Slot::Pflanzenzahl:
    case Slot::ReferenzNr: {
        const auto number = parseInt32(value);
        if (!number)
            return bad();
        (line.slot == Slot::Pflanzenzahl ? s.registers.pflanzenzahl : s.registers.referenzNr) = *number;
        return std::nullopt;
    }
    case Slot::ErtragFrisch: {
        const auto bits = parseHex64(value);
        // Well-formed digits can still spell an infinity or a NaN, such as 7ff0000000000000, and
        // these must not reach the registers.
        if (!bits || !std::isfinite(doubleFromBits(*bits)))
            return bad();
        s.registers.ertragFrisch = doubleFromBits(*bits);
        return std::nullopt;
    }
    case Slot::Tick: {
        const auto flag = parseFlag(value);
        if (!flag)
            return bad();
        s.ticks[line.key] = *flag;
        return std::nullopt;
    }
    case Slot::Text: {
        auto text = unescape(value);
        if (!text)
            return "der Text von „" + line.key + "“ enthält ein ungültiges Zeichen";
        // Measured after unescaping, in bytes: a tab counts as one although it takes four in the
        // file, and an "ä" counts as two.
        if (text->size() > longestSnapshotText)
            return "der Text von „" + line.key + "“ ist zu lang (mehr als " + std::to_string(longestSnapshotText) +
                   " Bytes)";
        if (!validUtf8(*text))
            return "der Text von „" + line.key + "“ ist kein gültiges UTF-8";
        // The entry rule must leave the text as it is, so a field cannot come back with content
        // its own rule would change. Result captions have no such test.
        if (line.control->kind == ControlKind::Field && applyEntryRule(line.control->rule, *text) != *text)
            return "der Text von „" + line.key + "“ passt nicht zur Eingaberegel des Feldes";
        s.texts[line.key] = std::move(*text);
        return std::nullopt;
    }
    }
    return bad();
}

}  // namespace

std::string escapeSnapshotText(std::string_view text)
{
    return escape(text);
}

std::optional<std::string> unescapeSnapshotText(std::string_view text)
{
    return unescape(text);
}

std::string snapshotChecksum(std::string_view bytes)
{
    return hex64(fnv1a(bytes));
}

std::string writeSnapshot(const SessionState& state)
{
    std::string out = magic + " " + std::to_string(snapshotVersion) + "\n";
    for (const Line& line : layout())
        out += line.key + " " + valueOf(state, line) + "\n";
    // The sum is formed before the line is appended, so it covers everything up to and including
    // the newline before it.
    out += checksumKey + " " + hex64(fnv1a(out)) + "\n";
    return out;
}

std::variant<SessionState, SnapshotProblem> readSnapshot(std::string_view bytes)
{
    const std::vector<std::string_view> lines = splitLines(bytes);
    if (lines.empty())
        return SnapshotProblem{1, "fehlt: die Datei ist leer"};
    const std::string_view header = lines[0];
    if (!header.starts_with(magic + " "))
        return SnapshotProblem{1, quoted(header, quotedLength) + " ist keine gesicherte Sitzung von Talvenor"};
    const std::string_view version = header.substr(magic.size() + 1);
    // Compared as text, so "01" does not pass for 1. It comes before the checksum and the layout,
    // so that a file of another version is reported as that and not as damaged.
    if (version != std::to_string(snapshotVersion))
        return SnapshotProblem{1, "Version " + quoted(version, quotedLength) + " wird nicht verstanden, nur Version " +
                                      std::to_string(snapshotVersion)};

    // The checksum closes the file: without it the file was cut short, and
    // a checksum that does not fit means the file was changed.
    const std::size_t expected = layout().size() + 2;
    const std::string_view last = lines.back();
    // The final newline is part of the test, since a file that lost just its last byte is cut
    // short too.
    const bool closed = bytes.ends_with('\n') && last.starts_with(checksumKey + " ");
    if (!closed)
        return SnapshotProblem{static_cast<int>(lines.size()), "die Datei ist abgeschnitten: die Prüfsumme fehlt"};
    const auto sum = parseHex64(last.substr(checksumKey.size() + 1));
    // Takes off the last line and its newline, leaving the bytes writeSnapshot summed. The
    // checksum line has 10 + 1 + 16 = 27 bytes, as "ü" takes two, so a file of 1000 bytes has a
    // body of 972.
    const std::size_t bodySize = bytes.size() - last.size() - 1;
    if (!sum || *sum != fnv1a(bytes.substr(0, bodySize)))
        return SnapshotProblem{static_cast<int>(lines.size()), "die Prüfsumme stimmt nicht: die Datei wurde verändert"};

    SessionState state = SessionState::initial();
    for (std::size_t i = 0; i < layout().size(); ++i) {
        const int number = static_cast<int>(i) + 2;
        if (i + 1 >= lines.size() - 1)
            return SnapshotProblem{number, "fehlt: erwartet wird „" + layout()[i].key + "“"};
        const std::string_view line = lines[i + 1];
        const Line& slot = layout()[i];
        const std::size_t space = line.find(' ');
        // Without a space substr takes the whole line, so a wrong key is reported before a missing
        // value.
        const std::string_view key = line.substr(0, space);
        if (key != slot.key) {
            // Tells a name that is unknown from one that is known but stands in the wrong place.
            if (key != panelKey && key != dryMatterBox && !findControl(key) && key != "Pflanzenzahl" &&
                key != "Referenz_Nr" && key != "Ertrag_Frisch")
                return SnapshotProblem{number, quoted(key, quotedLength) + " ist kein Steuerelement von Talvenor"};
            return SnapshotProblem{number, quoted(key, quotedLength) + " steht an falscher Stelle, erwartet wird „" +
                                               slot.key + "“"};
        }
        if (space == std::string_view::npos)
            return SnapshotProblem{number, "der Wert von „" + slot.key + "“ fehlt"};
        // The value starts after the first space, so it may hold further spaces or be empty.
        if (const auto reason = take(state, slot, line.substr(space + 1)))
            return SnapshotProblem{number, *reason};
    }
    // Too few lines have already ended the loop, so a difference here means extra ones; the first
    // of them stands where the checksum was due.
    if (lines.size() != expected)
        return SnapshotProblem{static_cast<int>(expected), quoted(lines[expected - 1], quotedLength) + " ist zu viel"};
    return state;
}

std::string snapshotProblemMessage(const SnapshotProblem& problem)
{
    // Puts the line number before the reason and a full stop after it, so the reasons are written
    // as the rest of a sentence.
    return "Die gesicherte Sitzung kann nicht gelesen werden: Zeile " + std::to_string(problem.line) + " " +
           problem.reason + ".";
}

}  // namespace talvenor
