#pragma once

#include "records/field_details.h"

#include <cmath>
#include <optional>
#include <vector>

namespace talvenor::testing {

// A detail's values at both ends of its range and just past them, which the
// boxes, Records, the archive and the stores must all judge alike.
inline std::vector<double> detailEdges(const DetailRange& r)
{
    std::vector<double> values = {r.low,
                                  r.high,
                                  std::nextafter(r.low, -1e9),
                                  std::nextafter(r.high, 1e9),
                                  r.whole ? r.low + 0.5 : std::nextafter(r.low, 1e9),
                                  NAN,
                                  INFINITY};
    if (r.whole) {
        values.push_back(r.low - 1);
        values.push_back(r.high + 1);
    }
    return values;
}

// The field with the detail set to x; none for a maturity that is no whole
// number, which no reader can hold (the readers refuse it before).
inline std::optional<Field> withDetail(Field field, FieldDetail detail, double x)
{
    switch (detail) {
    case FieldDetail::Area:
        field.areaHectares = x;
        break;
    case FieldDetail::Latitude:
        field.latitude = x;
        break;
    case FieldDetail::Longitude:
        field.longitude = x;
        break;
    case FieldDetail::Maturity:
        if (!(x == std::floor(x) && std::fabs(x) < 1e9))
            return std::nullopt;
        field.maturity = static_cast<std::int32_t>(x);
        break;
    }
    return field;
}

}  // namespace talvenor::testing
