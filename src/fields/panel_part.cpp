#include "fields/panel_part.h"

#include "fields/field_texts.h"
#include "session/shown_figures.h"
#include "form/inventory.h"
#include "session/snapshot.h"
#include "session/snapshot_text.h"
#include "text/bits.h"
#include "text/lines.h"
#include "text/utf8.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace talvenor {

namespace {

const std::string magic = "Talvenor-Probe 1";
const std::string panelKey = "Formular";
const std::string checksumKey = "Prüfsumme";
const char* const registerKeys[] = {"Pflanzenzahl", "Referenz_Nr", "Ertrag_Frisch"};

bool inPart(const ControlSpec& c, Panel panel)
{
    if (c.panel != panel)
        return false;
    return c.kind == ControlKind::Field || c.kind == ControlKind::Result ||
           (c.kind == ControlKind::Check && c.plant > 0);
}

bool tickOf(const SessionState& state, const ControlSpec& c)
{
    const auto it = state.ticks.find(c.name);
    return it != state.ticks.end() && it->second;
}

std::string hexBits(double value)
{
    static const char digits[] = "0123456789abcdef";
    std::uint64_t bits = bitsOfDouble(value);
    std::string out(16, '0');
    for (int k = 15; k >= 0; --k, bits >>= 4)
        out[static_cast<std::size_t>(k)] = digits[bits & 0xf];
    return out;
}

std::string registerValue(const Registers& r, int i)
{
    if (i == 0)
        return std::to_string(r.pflanzenzahl);
    if (i == 1)
        return std::to_string(r.referenzNr);
    return hexBits(r.ertragFrisch);
}

std::optional<std::int32_t> parseInt32(std::string_view text)
{
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty() || text.starts_with('+'))
        return std::nullopt;
    return value;
}

std::optional<double> parseBits(std::string_view text)
{
    if (text.size() != 16)
        return std::nullopt;
    std::uint64_t bits = 0;
    for (const char c : text) {
        const bool digit = c >= '0' && c <= '9';
        if (!digit && !(c >= 'a' && c <= 'f'))
            return std::nullopt;
        bits = bits << 4 | static_cast<std::uint64_t>(digit ? c - '0' : c - 'a' + 10);
    }
    const double value = doubleFromBits(bits);
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace

std::string writePanelPart(const SessionState& state, Panel panel)
{
    std::string out = magic + "\n" + panelKey + " " + panelName(panel) + "\n";
    for (int i = 0; i < 3; ++i)
        out += std::string(registerKeys[i]) + " " + registerValue(state.registers, i) + "\n";
    for (const ControlSpec& c : controlTable()) {
        if (!inPart(c, panel))
            continue;
        const std::string value =
            c.kind == ControlKind::Check ? (tickOf(state, c) ? "1" : "0") : escapeSnapshotText(shownText(state, c));
        out += c.name + " " + value + "\n";
    }
    out += checksumKey + " " + snapshotChecksum(out) + "\n";
    return out;
}

std::variant<SessionState, std::string> readPanelPart(std::string_view bytes, const SessionState& into)
{
    const auto refuse = [](std::size_t line, std::string_view why) {
        return fieldText(FieldText::PartUnreadable, {fieldText(FieldText::PartLine, {std::to_string(line), why})});
    };
    const std::vector<std::string_view> lines = splitLines(bytes);
    if (lines.empty() || lines[0] != magic)
        return refuse(1, fieldText(FieldText::PartNotASample));
    const std::string_view last = lines.back();
    const std::size_t bodySize = bytes.size() - last.size() - 1;
    if (!bytes.ends_with('\n') || !last.starts_with(checksumKey + " ") ||
        last.substr(checksumKey.size() + 1) != snapshotChecksum(bytes.substr(0, bodySize)))
        return refuse(lines.size(), fieldText(FieldText::PartChecksum));

    std::size_t at = 1;
    const auto value = [&](std::string_view key) -> std::optional<std::string_view> {
        if (at + 1 >= lines.size())
            return std::nullopt;
        const std::string_view line = lines[at];
        if (!line.starts_with(key) || line.size() <= key.size() || line[key.size()] != ' ')
            return std::nullopt;
        ++at;
        return line.substr(key.size() + 1);
    };
    const auto panelText = value(panelKey);
    const auto panel = panelText ? panelNamed(*panelText) : std::nullopt;
    if (!panel)
        return refuse(at + 1, fieldText(FieldText::PartNoPanel));

    SessionState state = into;
    state.visible = *panel;
    const auto number = value(registerKeys[0]);
    const auto reference = value(registerKeys[1]);
    const auto yield = value(registerKeys[2]);
    const auto n = number ? parseInt32(*number) : std::nullopt;
    const auto r = reference ? parseInt32(*reference) : std::nullopt;
    const auto y = yield ? parseBits(*yield) : std::nullopt;
    if (!n || !r || !y)
        return refuse(at + 1, fieldText(FieldText::PartNoCounter));
    state.registers = {*n, *r, *y};

    for (const ControlSpec& c : controlTable()) {
        if (!inPart(c, *panel))
            continue;
        const auto v = value(c.name);
        if (!v)
            return refuse(at + 1, fieldText(FieldText::PartMissingControl, {c.name}));
        if (c.kind == ControlKind::Check) {
            if (*v != "0" && *v != "1")
                return refuse(at, fieldText(FieldText::PartBadTick));
            state.ticks[c.name] = *v == "1";
            continue;
        }
        auto text = unescapeSnapshotText(*v);
        if (!text || !validUtf8(*text) || text->size() > longestSnapshotText ||
            (c.kind == ControlKind::Field && applyEntryRule(c.rule, *text) != *text))
            return refuse(at, fieldText(FieldText::PartBadText, {c.name}));
        state.texts[c.name] = std::move(*text);
    }
    if (at != lines.size() - 1)
        return refuse(at + 1, fieldText(FieldText::PartTooMuch));
    return state;
}

}  // namespace talvenor
