#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace talvenor {

// A connected scale's readings: the bytes a serial line or a Bluetooth
// notification brings in, the readings they show and the one reading of
// each plant that goes into a weight field. Standard C++ only; a shell
// feeds bytes in as they arrive and acts on the events that come out.
// Nothing here throws: what cannot be read is dropped or answered.

enum class ScaleUnit { kg, g, lb };
enum class ScaleState { stable, unstable, overload };

// A weight exactly as the scale wrote it: units / 10^decimals in unit. Kept
// as digits, never as a binary fraction, so that 0.650 kg is 650 g and not
// a hair below it.
struct ScaleDecimal {
    std::int64_t units = 0;
    int decimals = 0;
    bool operator==(const ScaleDecimal&) const = default;
};

// The most digits (leading zeros aside) and decimals a reading may have:
// more than any indicator shows, and few enough that the conversion to
// grams below stays within 64 bits.
inline constexpr int scaleMaxDigits = 9;
inline constexpr int scaleMaxDecimals = 6;

// value in unit as whole grams: kg x 1000, g as is, lb x 453.59237 (the
// international pound, exactly), in integer arithmetic; a fraction of a gram
// rounded half away from zero, as the program's one-decimal figures are
// (numbers/display.h). A weight field takes whole grams.
std::int64_t scaleGrams(ScaleDecimal value, ScaleUnit unit);

// A reading is taken only when it is stable, at least scaleNearZeroGrams and
// at most scaleMaxGrams; after one is taken, the next only once a reading
// below scaleNearZeroGrams has been seen (the plant taken off; stable or
// not, as a hanging scale swings through zero, but never an overload), so
// that one plant swinging on a hanging scale is never entered twice. 20 g
// lies above a field scale's drift at zero; a part lighter than that is
// typed by hand.
inline constexpr std::int64_t scaleNearZeroGrams = 20;
// One tonne: no scale at a field's edge weighs more; a reading beyond is
// shown as an overload.
inline constexpr std::int64_t scaleMaxGrams = 1'000'000;

struct ScaleReading {
    ScaleState state = ScaleState::stable;
    ScaleDecimal value;  // meaningless for an overload whose line carries no number
    ScaleUnit unit = ScaleUnit::kg;
    bool net = false;  // NT (net, after a tare) rather than GS (gross)
    std::int64_t grams = 0;  // scaleGrams(value, unit); 0 for an overload without a number
    bool operator==(const ScaleReading&) const = default;
};

// One line of a scale indicator's continuous output, without its CR or LF:
//   "ST,GS,+  0.650kg"  header ST (stable), US (unstable) or OL (overload),
//                       GS (gross) or NT (net), the weight and its unit;
//   "ST,+00123.45  g"   A&D's, without GS or NT.
// Units kg, g and lb, any case; blanks around the sign, number and unit;
// control characters and blanks around the line are ignored. An overload's
// weight may be anything (indicators fill it with 9s or letters).
// std::nullopt for anything else, and for a number of more than
// scaleMaxDigits digits or scaleMaxDecimals decimals.
std::optional<ScaleReading> parseScaleLine(std::string_view line);

// The Bluetooth SIG's Weight Measurement characteristic (0x2A9D, Weight
// Scale Service 0x181D), one notification's bytes: flags (bit 0 imperial,
// bit 1 time stamp of 7 bytes, bit 2 user id of 1 byte, bit 3 BMI and
// height of 4 bytes), the weight as uint16 little-endian in 0.005 kg or
// 0.01 lb, then the fields the flags announce, in that order. A scale sends
// it once the weight has settled: a decoded one is a stable reading.
enum class WeightMeasurementError {
    none,
    length,  // shorter or longer than the flags say; size names the bytes
    unsuccessful,  // weight 0xFFFF: the scale says the measurement failed
    // A reserved flag (bits 4 to 7) set: a later revision's field this
    // decoder cannot place, so neither the length nor the weight is sure.
    reserved,
};
struct WeightMeasurement {
    WeightMeasurementError error = WeightMeasurementError::none;
    ScaleReading reading;  // with error none
    std::size_t size = 0;  // the packet's bytes
};
WeightMeasurement decodeWeightMeasurement(std::span<const std::uint8_t> packet);

// What a reading did, for the shell: every reading is shown beside the
// field; a taken one fills the focused weight field with grams, as if typed.
enum class ScaleEventKind {
    shown,
    taken,  // follows the reading's shown event
    unreadable,  // a Bluetooth packet refused: WeightMeasurement's error
};
struct ScaleEvent {
    ScaleEventKind kind = ScaleEventKind::shown;
    ScaleReading reading;
    // shown: a stable reading that would be taken but for the plant before it
    // still on the scale ("Erst entlasten").
    bool unloadFirst = false;
    WeightMeasurementError error = WeightMeasurementError::none;  // unreadable
    std::size_t size = 0;  // unreadable: the packet's bytes
    bool operator==(const ScaleEvent&) const = default;
};

// The taking rule over readings however they came in.
class ScaleTaker {
public:
    // The reading's shown event, then its taken event where it is taken.
    void offer(const ScaleReading& reading, std::vector<ScaleEvent>& events);
    // Whether the next stable reading can be taken (nothing taken since the
    // weight was last near zero).
    bool ready() const { return ready_; }

private:
    bool ready_ = true;
};

// A scale's byte stream read as it arrives: lines split anywhere, ended by
// CR, LF or CR LF, lines that are no reading dropped. A line longer than
// scaleMaxLineBytes is dropped as a whole, up to its end, so that a stream
// of garbage without line ends never grows the buffer.
inline constexpr std::size_t scaleMaxLineBytes = 64;

class ScaleReader {
public:
    // The events of the bytes' complete lines; a line's start waits for its end.
    std::vector<ScaleEvent> feed(std::string_view bytes);
    // One Bluetooth notification.
    std::vector<ScaleEvent> feedWeightMeasurement(std::span<const std::uint8_t> packet);

    std::size_t bufferedBytes() const { return line_.size(); }
    // Lines dropped since the start: not a reading, or too long.
    std::size_t droppedLines() const { return dropped_; }
    bool ready() const { return taker_.ready(); }

private:
    void endLine(std::vector<ScaleEvent>& events);

    std::string line_;
    bool overlong_ = false;
    std::size_t dropped_ = 0;
    ScaleTaker taker_;
};

}  // namespace talvenor
