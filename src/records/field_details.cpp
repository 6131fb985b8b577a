#include "records/field_details.h"

#include "text/typed_text.h"
#include "text/utf8.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace talvenor {

namespace {

constexpr DetailRange ranges[] = {
    {FieldDetail::Area, "flaeche_ha", FieldText::FieldArea, 0, largestAreaHectares, false, false},
    {FieldDetail::Latitude, "breite", FieldText::FieldLatitude, -90, 90, true, false},
    {FieldDetail::Longitude, "laenge", FieldText::FieldLongitude, -180, 180, true, false},
    {FieldDetail::Maturity, "reifezahl", FieldText::FieldMaturity, lowestMaturity, highestMaturity, true, true},
};

// The most digits a typed number may have: both the digits as one integer
// and the power of ten are then exact in a double, so that one division
// rounds the value correctly.
constexpr int mostDigits = 15;

// A message about one box, which it names.
std::string about(FieldText message, FieldText box, std::string_view text = {})
{
    return fieldText(message, {fieldText(box), text});
}

// "12,5", "-9,87654", "52.1234" where a point is taken: a sign, digits and
// one decimal mark.
std::optional<double> typedDecimal(std::string_view text, bool pointToo)
{
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    std::uint64_t digits = 0, scale = 1;
    int count = 0;
    bool after = false, any = false;
    for (const char c : text) {
        if ((c == ',' || (pointToo && c == '.')) && !after) {
            after = true;
            continue;
        }
        if (c < '0' || c > '9')
            return std::nullopt;
        any = true;
        // Leading zeros are no digits of the value.
        if (digits == 0 && c == '0' && !after)
            continue;
        if (++count > mostDigits)
            return std::nullopt;
        digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
        if (after)
            scale *= 10;
    }
    if (!any)
        return std::nullopt;
    const double x = static_cast<double>(digits) / static_cast<double>(scale);
    // "-0" is no position west of Greenwich: a stored -0 would show as "0° W".
    return negative && x != 0 ? -x : x;
}

// "240": digits only.
std::optional<std::int64_t> typedWhole(std::string_view text)
{
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.front() == '-')
        return std::nullopt;
    return value;
}

// x as "d.ddde±x" with the fewest significant digits that read back as x
// exactly. Up to 15 digits a rounding to 15 gives the shortest with zeros
// after it (a normal double is closer to its shortest digits than half a
// step of the 15th), which are dropped later; 17 always read back. A
// subnormal one holds fewer bits, so its shortest may be of fewer digits
// than a rounding to 15 shows: there each count is tried from one. The C library's
// printf rounds correctly but writes the locale's decimal mark, which a
// shell may have set, so only digits, signs and the exponent are taken from
// it; the JSON reader, as the archive reads its numbers, checks the digits.
// The standard library's to_chars for doubles is not in every toolchain the
// core is built with.
std::string shortestDigits(double x)
{
    const bool subnormal = x != 0 && std::fabs(x) < std::numeric_limits<double>::min();
    for (int significant = subnormal ? 1 : 15; significant <= 17; ++significant) {
        char printed[64];
        std::snprintf(printed, sizeof printed, "%.*e", significant - 1, x);
        std::string sign, digits, exponent;
        bool inExponent = false;
        for (const char c : std::string_view(printed)) {
            if (c == 'e')
                inExponent = true;
            else if (inExponent)
                exponent += c;
            else if (c == '-')
                sign = "-";
            else if (c >= '0' && c <= '9')
                digits += c;
        }
        if (digits.empty() || exponent.empty())
            break;  // not finite
        const std::string text =
            sign + digits.substr(0, 1) + (digits.size() > 1 ? "." + digits.substr(1) : "") + "e" + exponent;
        try {
            if (nlohmann::json::parse(text).get<double>() == x)
                return text;
        } catch (const std::exception&) {}
    }
    return nlohmann::json(x).dump();
}

// The fewest digits that read back as x, in fixed notation with a decimal
// comma: "12,5", "-0,00001", "100000". A value of more digits than a box
// takes (from another program) gets all it needs, which fieldFromBoxes keeps
// as the value itself.
std::string decimalText(double x)
{
    const std::string shortest = shortestDigits(x);  // "1.25000000000000e+01"
    std::string digits;
    int point = 0;  // digits before the decimal point
    bool seenPoint = false, negative = false;
    std::size_t i = 0;
    if (i < shortest.size() && shortest[i] == '-') {
        negative = true;
        ++i;
    }
    for (; i < shortest.size() && shortest[i] != 'e' && shortest[i] != 'E'; ++i) {
        if (shortest[i] == '.')
            seenPoint = true;
        else {
            digits += shortest[i];
            point += !seenPoint;
        }
    }
    if (i < shortest.size())
        point += std::stoi(shortest.substr(i + 1));
    // Leading zeros and trailing ones carry no digit of the value.
    const std::size_t lead = std::min(digits.find_first_not_of('0'), digits.size());
    digits.erase(0, lead);
    point -= static_cast<int>(lead);
    digits.erase(std::min(digits.find_last_not_of('0') + 1, digits.size()));
    if (digits.empty())
        return negative ? "-0" : "0";
    std::string out = negative ? "-" : "";
    if (point <= 0)
        out += "0," + std::string(static_cast<std::size_t>(-point), '0') + digits;
    else if (static_cast<std::size_t>(point) >= digits.size())
        out += digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
    else
        out += digits.substr(0, static_cast<std::size_t>(point)) + "," + digits.substr(static_cast<std::size_t>(point));
    return out;
}

std::string dateText(const CivilDate& d)
{
    char text[40];
    std::snprintf(text, sizeof text, "%02u.%02u.%04lld", d.day, d.month, static_cast<long long>(d.year));
    return text;
}

bool exists(const CivilDate& d)
{
    return d.month >= 1 && d.month <= 12 && d.day >= 1 && d.year >= 0 && d.year <= 9999 &&
           civilFromDays(daysFromCivil(d)) == d;
}

// "1.5.2026", "01.05.2026": day and month of one or two digits, four of year.
std::optional<CivilDate> typedDate(std::string_view text)
{
    unsigned parts[3] = {};
    std::size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        const std::size_t from = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            parts[i] = parts[i] * 10 + static_cast<unsigned>(text[at++] - '0');
        const std::size_t length = at - from;
        if (i < 2 ? length < 1 || length > 2 : length != 4)
            return std::nullopt;
        if (i < 2 && (at >= text.size() || text[at++] != '.'))
            return std::nullopt;
    }
    const CivilDate d{parts[2], parts[1], parts[0]};
    if (at != text.size() || !exists(d))
        return std::nullopt;
    return d;
}

std::string bound(double x)
{
    return std::to_string(static_cast<long long>(x));
}

// "„Fläche (ha)“ muss mehr als 0 und höchstens 100000 sein."
std::string rangeMessage(const DetailRange& r)
{
    const FieldText message = r.whole          ? FieldText::DetailWholeRange
                              : !r.lowIncluded ? FieldText::DetailAboveRange
                                               : FieldText::DetailWithinRange;
    return fieldText(message, {fieldText(r.box), bound(r.low), bound(r.high)});
}

}  // namespace

std::span<const DetailRange> detailRanges()
{
    return ranges;
}

const DetailRange& detailRange(FieldDetail detail)
{
    for (const DetailRange& r : ranges)
        if (r.detail == detail)
            return r;
    return ranges[0];
}

bool detailAllows(const DetailRange& r, double x)
{
    return std::isfinite(x) && (r.lowIncluded ? x >= r.low : x > r.low) && x <= r.high &&
           (!r.whole || x == std::floor(x));
}

std::optional<double> detailValue(const Field& field, FieldDetail detail)
{
    switch (detail) {
    case FieldDetail::Area:
        return field.areaHectares;
    case FieldDetail::Latitude:
        return field.latitude;
    case FieldDetail::Longitude:
        return field.longitude;
    case FieldDetail::Maturity:
        return field.maturity ? std::optional<double>(*field.maturity) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string> typedNameProblem(std::string_view name)
{
    if (isBlankName(name) || trimmedTyped(name).empty())
        return std::string(fieldText(FieldText::FieldNeedsName));
    if (!validUtf8(name))
        return std::string(fieldText(FieldText::FieldNameInvalid));
    if (hasControlCharacter(name))
        return std::string(fieldText(FieldText::FieldNameControl));
    return std::nullopt;
}

namespace {

FieldBox boxOf(FieldDetail detail)
{
    switch (detail) {
    case FieldDetail::Area:
        return FieldBox::Area;
    case FieldDetail::Latitude:
        return FieldBox::Latitude;
    case FieldDetail::Longitude:
        return FieldBox::Longitude;
    case FieldDetail::Maturity:
        return FieldBox::Maturity;
    }
    return FieldBox::Name;
}

// fieldDetailsProblem with the box it is about, the boxes in their order.
std::optional<BoxRefusal> detailsRefusal(const Field& field, const Field* stored)
{
    // A text that is still the stored one passed the reader it came through,
    // which takes what earlier versions wrote; refusing it here would refuse
    // every later edit of the field for a character no box shows.
    const auto kept = [&](const std::string Field::*text) { return stored && field.*text == stored->*text; };
    if (!kept(&Field::name))
        if (auto problem = typedNameProblem(field.name))
            return BoxRefusal{FieldBox::Name, std::move(*problem)};
    if (!validUtf8(field.name) || field.name.find('\0') != std::string::npos)
        return BoxRefusal{FieldBox::Name, std::string(fieldText(FieldText::FieldNameInvalid))};
    const auto textRefusal = [&](const std::string Field::*text, FieldText label,
                                 bool lineBreaks) -> std::optional<std::string> {
        const std::string& value = field.*text;
        if (!validUtf8(value) || value.find('\0') != std::string::npos)
            return about(FieldText::DetailInvalid, label);
        if (kept(text) || !hasControlCharacter(value, lineBreaks))
            return std::nullopt;
        return about(lineBreaks ? FieldText::DetailControlButBreaks : FieldText::DetailControl, label);
    };
    if (auto problem = textRefusal(&Field::variety, FieldText::FieldVariety, false))
        return BoxRefusal{FieldBox::Variety, std::move(*problem)};
    std::optional<BoxRefusal> first;
    if (field.sown && !exists(*field.sown))
        first = BoxRefusal{FieldBox::Sown, about(FieldText::DetailNotADate, FieldText::FieldSown)};
    for (const DetailRange& r : ranges)
        if (const auto x = detailValue(field, r.detail);
            x && !detailAllows(r, *x) && (!first || boxOf(r.detail) < first->box))
            first = BoxRefusal{boxOf(r.detail), rangeMessage(r)};
    if (first)
        return first;
    if (auto problem = textRefusal(&Field::notes, FieldText::FieldNotes, true))
        return BoxRefusal{FieldBox::Notes, std::move(*problem)};
    return std::nullopt;
}

}  // namespace

std::string_view fieldBoxKey(FieldBox box)
{
    switch (box) {
    case FieldBox::Name:
        return "name";
    case FieldBox::Variety:
        return "variety";
    case FieldBox::Maturity:
        return "maturity";
    case FieldBox::Sown:
        return "sown";
    case FieldBox::Area:
        return "area";
    case FieldBox::Latitude:
        return "latitude";
    case FieldBox::Longitude:
        return "longitude";
    case FieldBox::Notes:
        return "notes";
    }
    return {};
}

std::optional<std::string> fieldDetailsProblem(const Field& field, const Field* stored)
{
    if (auto refusal = detailsRefusal(field, stored))
        return std::move(refusal->message);
    return std::nullopt;
}

FieldBoxes fieldBoxes(const Field& field)
{
    FieldBoxes b;
    b.name = field.name;
    b.variety = field.variety;
    if (field.maturity)
        b.maturity = std::to_string(*field.maturity);
    if (field.sown)
        b.sown = dateText(*field.sown);
    if (field.areaHectares)
        b.area = decimalText(*field.areaHectares);
    if (field.latitude)
        b.latitude = decimalText(*field.latitude);
    if (field.longitude)
        b.longitude = decimalText(*field.longitude);
    b.notes = field.notes;
    return b;
}

std::variant<Field, BoxRefusal> fieldFromBoxes(const FieldBoxes& boxes, const Field& before)
{
    const FieldBoxes shown = fieldBoxes(before);
    Field field = before;
    // A text box that still shows the stored text keeps it as it is, spaces
    // around it too: an archive may hold "Nord " beside "Nord", and an edit
    // of the area must neither rename the one nor clash with the other.
    if (boxes.name != shown.name)
        field.name = std::string(trimmedTyped(boxes.name));
    if (boxes.variety != shown.variety)
        field.variety = std::string(trimmedTyped(boxes.variety));
    field.notes = boxes.notes;

    // Every box is read, and the first one wrong in the dialog's order is
    // the one refused, whichever check finds it: the focus goes to the
    // topmost box a user must mend.
    std::optional<BoxRefusal> first;
    const auto refuse = [&](FieldBox box, std::string message) {
        if (!first || box < first->box)
            first = BoxRefusal{box, std::move(message)};
    };

    const std::string_view maturity = trimmedTyped(boxes.maturity);
    field.maturity.reset();
    if (!maturity.empty()) {
        if (const auto m = typedWhole(maturity); !m)
            refuse(FieldBox::Maturity,
                   about(FieldText::DetailNotWhole, FieldText::FieldMaturity, quotedText(maturity)));
        else if (!detailAllows(detailRange(FieldDetail::Maturity), static_cast<double>(*m)))
            refuse(FieldBox::Maturity, rangeMessage(detailRange(FieldDetail::Maturity)));
        else
            field.maturity = static_cast<std::int32_t>(*m);
    }

    const std::string_view sown = trimmedTyped(boxes.sown);
    field.sown.reset();
    if (!sown.empty()) {
        field.sown = typedDate(sown);
        if (!field.sown)
            refuse(FieldBox::Sown, about(FieldText::DetailNotTypedDate, FieldText::FieldSown, quotedText(sown)));
    }

    const struct {
        FieldDetail detail;
        const std::string& text;
        const std::string& before;
        std::optional<double> kept;
        std::optional<double>& value;
    } numbers[] = {
        {FieldDetail::Area, boxes.area, shown.area, before.areaHectares, field.areaHectares},
        {FieldDetail::Latitude, boxes.latitude, shown.latitude, before.latitude, field.latitude},
        {FieldDetail::Longitude, boxes.longitude, shown.longitude, before.longitude, field.longitude},
    };
    for (const auto& n : numbers) {
        const DetailRange& r = detailRange(n.detail);
        const std::string_view text = trimmedTyped(n.text);
        n.value.reset();
        if (text.empty())
            continue;
        if (text == n.before && n.kept) {
            n.value = n.kept;
            continue;
        }
        const auto typed = typedDecimal(text, n.detail != FieldDetail::Area);
        if (!typed) {
            const bool point = n.detail == FieldDetail::Area && text.find('.') != std::string_view::npos;
            refuse(boxOf(n.detail), about(point ? FieldText::DetailNotNumberPoint : FieldText::DetailNotNumber, r.box,
                                          quotedText(text)));
        } else if (!detailAllows(r, *typed)) {
            refuse(boxOf(n.detail), rangeMessage(r));
        } else {
            n.value = typed;
        }
    }
    // Before with no id is a new field's defaults, nothing stored. A box
    // refused above holds no value here, so what this finds is another's.
    if (auto problem = detailsRefusal(field, before.id.empty() ? nullptr : &before))
        refuse(problem->box, std::move(problem->message));
    if (first)
        return *std::move(first);
    return field;
}

}  // namespace talvenor
