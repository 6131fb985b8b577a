#include "scale/scale_reader.h"

namespace talvenor {

namespace {

std::int64_t powerOfTen(int n)
{
    std::int64_t p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isControlOrBlank(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7F;
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string_view trimmed(std::string_view s, bool (*drop)(char))
{
    while (!s.empty() && drop(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && drop(s.back()))
        s.remove_suffix(1);
    return s;
}

bool consume(std::string_view& s, std::string_view prefix)
{
    if (!s.starts_with(prefix))
        return false;
    s.remove_prefix(prefix.size());
    return true;
}

std::optional<ScaleUnit> unitOf(std::string_view text)
{
    std::string low;
    for (char c : text)
        low += lower(c);
    if (low == "kg")
        return ScaleUnit::kg;
    if (low == "g")
        return ScaleUnit::g;
    if (low == "lb")
        return ScaleUnit::lb;
    return std::nullopt;
}

struct Weight {
    ScaleDecimal value;
    ScaleUnit unit;
};

// "+  0.650kg", "+00123.45  g", "-1.2 lb": a sign, blanks, digits with at
// most one '.', blanks, the unit.
std::optional<Weight> parseWeight(std::string_view s)
{
    s = trimmed(s, isBlank);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
        s = trimmed(s, isBlank);
    }
    std::int64_t units = 0;
    int digits = 0;  // significant ones
    int decimals = 0;
    bool anyDigit = false;
    bool point = false;
    std::size_t i = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9')
            break;
        anyDigit = true;
        if (units != 0 || c != '0')
            ++digits;
        if (digits > scaleMaxDigits)
            return std::nullopt;
        if (point && ++decimals > scaleMaxDecimals)
            return std::nullopt;
        units = units * 10 + (c - '0');
    }
    if (!anyDigit)
        return std::nullopt;
    const std::optional<ScaleUnit> unit = unitOf(trimmed(s.substr(i), isBlank));
    if (!unit)
        return std::nullopt;
    return Weight{{negative ? -units : units, decimals}, *unit};
}

}  // namespace

std::int64_t scaleGrams(ScaleDecimal value, ScaleUnit unit)
{
    // grams = numerator / denominator exactly; within 64 bits for
    // scaleMaxDigits digits: 10^9 x 45359237 < 2^63.
    std::int64_t numerator = value.units < 0 ? -value.units : value.units;
    std::int64_t denominator = powerOfTen(value.decimals);
    switch (unit) {
    case ScaleUnit::kg:
        numerator *= 1000;
        break;
    case ScaleUnit::g:
        break;
    case ScaleUnit::lb:
        numerator *= 45'359'237;
        denominator *= 100'000;
        break;
    }
    std::int64_t grams = numerator / denominator;
    if (2 * (numerator % denominator) >= denominator)
        ++grams;
    return value.units < 0 ? -grams : grams;
}

std::optional<ScaleReading> parseScaleLine(std::string_view line)
{
    std::string_view s = trimmed(line, isControlOrBlank);
    ScaleReading reading;
    if (consume(s, "ST,"))
        reading.state = ScaleState::stable;
    else if (consume(s, "US,"))
        reading.state = ScaleState::unstable;
    else if (consume(s, "OL,"))
        reading.state = ScaleState::overload;
    else
        return std::nullopt;
    if (consume(s, "NT,"))
        reading.net = true;
    else
        consume(s, "GS,");
    const std::optional<Weight> weight = parseWeight(s);
    if (!weight) {
        if (reading.state != ScaleState::overload)
            return std::nullopt;
        return reading;
    }
    reading.value = weight->value;
    reading.unit = weight->unit;
    reading.grams = scaleGrams(reading.value, reading.unit);
    if (reading.grams > scaleMaxGrams || reading.grams < -scaleMaxGrams)
        reading.state = ScaleState::overload;
    return reading;
}

WeightMeasurement decodeWeightMeasurement(std::span<const std::uint8_t> packet)
{
    WeightMeasurement out;
    out.size = packet.size();
    if (packet.empty()) {
        out.error = WeightMeasurementError::length;
        return out;
    }
    const std::uint8_t flags = packet[0];
    std::size_t expected = 3;
    if (flags & 0x02)
        expected += 7;
    if (flags & 0x04)
        expected += 1;
    if (flags & 0x08)
        expected += 4;
    if ((flags & 0xF0) != 0) {
        out.error = WeightMeasurementError::reserved;
        return out;
    }
    if (packet.size() != expected) {
        out.error = WeightMeasurementError::length;
        return out;
    }
    const std::uint16_t raw = static_cast<std::uint16_t>(packet[1] | (packet[2] << 8));
    if (raw == 0xFFFF) {
        out.error = WeightMeasurementError::unsuccessful;
        return out;
    }
    ScaleReading& r = out.reading;
    r.state = ScaleState::stable;
    if (flags & 0x01) {
        r.unit = ScaleUnit::lb;
        r.value = {raw, 2};
    } else {
        r.unit = ScaleUnit::kg;
        r.value = {static_cast<std::int64_t>(raw) * 5, 3};
    }
    r.grams = scaleGrams(r.value, r.unit);
    return out;
}

void ScaleTaker::offer(const ScaleReading& reading, std::vector<ScaleEvent>& events)
{
    ScaleEvent shown;
    shown.reading = reading;
    if (reading.state == ScaleState::overload) {
        events.push_back(shown);
        return;
    }
    // Unstable readings count for the return too: a plant lifted off a
    // hanging scale swings it through zero before it settles.
    if (reading.grams < scaleNearZeroGrams) {
        ready_ = true;
        events.push_back(shown);
        return;
    }
    if (reading.state != ScaleState::stable) {
        events.push_back(shown);
        return;
    }
    shown.unloadFirst = !ready_;
    events.push_back(shown);
    if (ready_) {
        ready_ = false;
        ScaleEvent taken;
        taken.kind = ScaleEventKind::taken;
        taken.reading = reading;
        events.push_back(taken);
    }
}

std::vector<ScaleEvent> ScaleReader::feed(std::string_view bytes)
{
    std::vector<ScaleEvent> events;
    for (char c : bytes) {
        if (c == '\r' || c == '\n') {
            endLine(events);
            continue;
        }
        if (overlong_)
            continue;
        if (line_.size() == scaleMaxLineBytes) {
            overlong_ = true;
            line_.clear();
            continue;
        }
        line_ += c;
    }
    return events;
}

void ScaleReader::endLine(std::vector<ScaleEvent>& events)
{
    if (overlong_) {
        overlong_ = false;
        ++dropped_;
        return;
    }
    if (line_.empty())  // the LF of CR LF, or a blank line
        return;
    const std::optional<ScaleReading> reading = parseScaleLine(line_);
    line_.clear();
    if (!reading) {
        ++dropped_;
        return;
    }
    taker_.offer(*reading, events);
}

std::vector<ScaleEvent> ScaleReader::feedWeightMeasurement(std::span<const std::uint8_t> packet)
{
    std::vector<ScaleEvent> events;
    const WeightMeasurement m = decodeWeightMeasurement(packet);
    if (m.error != WeightMeasurementError::none) {
        ScaleEvent e;
        e.kind = ScaleEventKind::unreadable;
        e.error = m.error;
        e.size = m.size;
        events.push_back(e);
        return events;
    }
    taker_.offer(m.reading, events);
    return events;
}

}  // namespace talvenor
