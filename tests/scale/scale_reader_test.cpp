#include "scale/scale_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace talvenor {
namespace {

// An event as one short line: "shown stable 650", "shown stable 700
// unload", "shown unstable 312", "shown overload", "taken 650",
// "unreadable length 2".
std::string describe(const ScaleEvent& e)
{
    switch (e.kind) {
    case ScaleEventKind::taken:
        return "taken " + std::to_string(e.reading.grams);
    case ScaleEventKind::unreadable:
        return std::string("unreadable ") +
               (e.error == WeightMeasurementError::unsuccessful ? "unsuccessful"
                : e.error == WeightMeasurementError::reserved   ? "reserved"
                                                                : "length") +
               " " + std::to_string(e.size);
    case ScaleEventKind::shown:
        break;
    }
    switch (e.reading.state) {
    case ScaleState::overload:
        return "shown overload";
    case ScaleState::unstable:
        return "shown unstable " + std::to_string(e.reading.grams);
    case ScaleState::stable:
        break;
    }
    return "shown stable " + std::to_string(e.reading.grams) + (e.unloadFirst ? " unload" : "");
}

std::vector<std::string> describe(const std::vector<ScaleEvent>& events)
{
    std::vector<std::string> out;
    for (const ScaleEvent& e : events)
        out.push_back(describe(e));
    return out;
}

// ---------------------------------------------------------------- one line

TEST(ScaleLine, ReadsEachIndicatorsFormat)
{
    struct Case {
        const char* line;
        ScaleState state;
        std::int64_t units;
        int decimals;
        ScaleUnit unit;
        bool net;
        std::int64_t grams;
    };
    const Case cases[] = {
        {"ST,GS,+  0.650kg", ScaleState::stable, 650, 3, ScaleUnit::kg, false, 650},
        {"US,GS,+  0.312kg", ScaleState::unstable, 312, 3, ScaleUnit::kg, false, 312},
        {"ST,NT,+  0.650kg", ScaleState::stable, 650, 3, ScaleUnit::kg, true, 650},
        {"ST,GS,-  0.020kg", ScaleState::stable, -20, 3, ScaleUnit::kg, false, -20},
        {"ST,GS,+ 12.5 kg", ScaleState::stable, 125, 1, ScaleUnit::kg, false, 12500},
        {"ST,GS,+   650 g", ScaleState::stable, 650, 0, ScaleUnit::g, false, 650},
        {"ST,GS,+  1.433lb", ScaleState::stable, 1433, 3, ScaleUnit::lb, false, 650},
        {"ST,+00123.45  g", ScaleState::stable, 12345, 2, ScaleUnit::g, false, 123},
        {"US,+00650.00  g", ScaleState::unstable, 65000, 2, ScaleUnit::g, false, 650},
        {"ST,+000.6500 kg", ScaleState::stable, 6500, 4, ScaleUnit::kg, false, 650},
        {"ST,+001.4330 lb", ScaleState::stable, 14330, 4, ScaleUnit::lb, false, 650},
        {"ST,-00012.00  g", ScaleState::stable, -1200, 2, ScaleUnit::g, false, -12},
        // Units in capitals, a sign left out, STX and ETX around, blanks after.
        {"ST,GS,+  0.650KG", ScaleState::stable, 650, 3, ScaleUnit::kg, false, 650},
        {"ST,GS,0.650 Lb", ScaleState::stable, 650, 3, ScaleUnit::lb, false, 295},
        {"\x02ST,GS,+  0.650kg\x03", ScaleState::stable, 650, 3, ScaleUnit::kg, false, 650},
        {"  ST,+00650.00  g  ", ScaleState::stable, 65000, 2, ScaleUnit::g, false, 650},
        // Nine digits after the leading zeros, six decimals: the most taken.
        {"ST,+0000.123456 kg", ScaleState::stable, 123456, 6, ScaleUnit::kg, false, 123},
        {"ST,+00999999999  g", ScaleState::overload, 999999999, 0, ScaleUnit::g, false, 999999999},
        // Beyond scaleMaxGrams: an overload, whatever the scale says.
        {"ST,GS,+1000.001kg", ScaleState::overload, 1000001, 3, ScaleUnit::kg, false, 1000001},
        {"ST,GS,+1000.000kg", ScaleState::stable, 1000000, 3, ScaleUnit::kg, false, 1000000},
        {"OL,GS,+ 99.999kg", ScaleState::overload, 99999, 3, ScaleUnit::kg, false, 99999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::optional<ScaleReading> r = parseScaleLine(c.line);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->state, c.state);
        EXPECT_EQ(r->value, (ScaleDecimal{c.units, c.decimals}));
        EXPECT_EQ(r->unit, c.unit);
        EXPECT_EQ(r->net, c.net);
        EXPECT_EQ(r->grams, c.grams);
    }
}

TEST(ScaleLine, AnOverloadNeedsNoNumber)
{
    for (const char* line : {"OL,GS,+ -----kg", "OL,+OVERLOAD", "OL,", "OL,GS,+9999999999kg"}) {
        SCOPED_TRACE(line);
        const std::optional<ScaleReading> r = parseScaleLine(line);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->state, ScaleState::overload);
        EXPECT_EQ(r->grams, 0);
    }
}

TEST(ScaleLine, RefusesWhatIsNoReading)
{
    for (const char* line : {
             "",
             "ST",
             "ST,GS,",
             "XX,GS,+  0.650kg",
             "st,GS,+  0.650kg",
             "ST;GS;+  0.650kg",
             "ST,GS,+  0.650",  // no unit
             "ST,GS,+  0.650oz",
             "ST,GS,+  0.650kgs",
             "ST,GS,+  0.6.50kg",
             "ST,GS,+  .kg",
             "ST,GS,+kg",
             "ST,GS,+-0.650kg",
             "ST,GS,+ 0 .650kg",
             "ST,GS,+  0,650kg",  // a comma is no decimal mark of these indicators
             "ST,XY,+  0.650kg",
             "ST,GS,GS,+0.650kg",
             "US,GS,+  ------kg",  // only an overload may lack its number
             "ST,+1234567890  g",  // ten digits
             "ST,+0.1234567 kg",  // seven decimals
             "0.650kg",  // the end of a line whose start was missed
         }) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(parseScaleLine(line));
    }
}

// ------------------------------------------------------------------ grams

TEST(ScaleGrams, ConvertsExactlyAndRoundsHalvesAwayFromZero)
{
    struct Case {
        std::int64_t units;
        int decimals;
        ScaleUnit unit;
        std::int64_t grams;
    };
    const Case cases[] = {
        {650, 3, ScaleUnit::kg, 650},
        // 0.1 + 0.2 style: a binary double of 0.29 kg times 1000 is 289.99...
        {290, 3, ScaleUnit::kg, 290},
        {1, 4, ScaleUnit::kg, 0},  // 0.1 g
        {5, 4, ScaleUnit::kg, 1},  // 0.5 g, away from zero (halves to even would give 0)
        {25, 4, ScaleUnit::kg, 3},  // 2.5 g: 3, where halves to even give 2
        {-25, 4, ScaleUnit::kg, -3},
        {6505, 1, ScaleUnit::g, 651},
        {65049, 2, ScaleUnit::g, 650},
        {-6505, 1, ScaleUnit::g, -651},
        {0, 3, ScaleUnit::kg, 0},
        {1, 0, ScaleUnit::lb, 454},  // 453.59237
        {1, 2, ScaleUnit::lb, 5},  // 4.5359237
        {143, 2, ScaleUnit::lb, 649},  // 648.637...
        {1433, 3, ScaleUnit::lb, 650},  // 649.997...
        {50000, 0, ScaleUnit::lb, 22679619},  // 22679618.5 exactly
        {-50000, 0, ScaleUnit::lb, -22679619},
        {999999999, 0, ScaleUnit::lb, 453592369546},  // 453592369546.4...: the most digits, within 64 bits
        {999999999, 6, ScaleUnit::lb, 453592},  // 453592.3695...
        {999999999, 0, ScaleUnit::kg, 999999999000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scaleGrams({c.units, c.decimals}, c.unit), c.grams)
            << c.units << "e-" << c.decimals << " unit " << static_cast<int>(c.unit);
}

// ---------------------------------------------------------------- streams

struct Stream {
    const char* name;
    std::string bytes;
    std::vector<std::string> events;
};

std::string repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

std::vector<std::string> repeat(const std::vector<std::string>& s, int n)
{
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i)
        out.insert(out.end(), s.begin(), s.end());
    return out;
}

const std::vector<Stream>& streams()
{
    static const std::vector<Stream> table = {
        {"one plant on an indicator, CR LF",
         "ST,GS,+  0.000kg\r\nUS,GS,+  0.312kg\r\nUS,GS,+  0.655kg\r\nST,GS,+  0.650kg\r\nST,GS,+  0.650kg\r\n"
         "US,GS,+  0.100kg\r\nST,GS,+  0.000kg\r\n",
         {"shown stable 0", "shown unstable 312", "shown unstable 655", "shown stable 650", "taken 650",
          "shown stable 650 unload", "shown unstable 100", "shown stable 0"}},
        {"two plants without a return to zero between them",
         "ST,GS,+  0.650kg\r\nUS,GS,+  0.400kg\r\nST,GS,+  0.700kg\r\nST,GS,+  0.020kg\r\n"
         "US,GS,+  0.019kg\r\nST,GS,+  0.800kg\r\n",
         {"shown stable 650", "taken 650", "shown unstable 400", "shown stable 700 unload", "shown stable 20 unload",
          "shown unstable 19", "shown stable 800", "taken 800"}},
        {"A&D in grams, LF only",
         "ST,+00650.00  g\nST,+00650.00  g\nST,+00000.00  g\nUS,+00350.10  g\nST,+00702.40  g\n",
         {"shown stable 650", "taken 650", "shown stable 650 unload", "shown stable 0", "shown unstable 350",
          "shown stable 702", "taken 702"}},
        {"A&D in pounds, CR only",
         "ST,+001.4330 lb\rST,+000.0000 lb\rST,+002.0000 lb\r",
         {"shown stable 650", "taken 650", "shown stable 0", "shown stable 907", "taken 907"}},
        {"an indicator in pounds, net", "ST,NT,+  1.433lb\r\n", {"shown stable 650", "taken 650"}},
        {"an overload: shown, not taken, not a return to zero",
         "OL,GS,+ 99.999kg\r\nOL,GS,+ -----kg\r\nST,GS,+  0.650kg\r\nOL,GS,+ -----kg\r\nST,GS,+  0.650kg\r\n",
         {"shown overload", "shown overload", "shown stable 650", "taken 650", "shown overload",
          "shown stable 650 unload"}},
        {"A&D's overload", "OL,+99999.99  g\r\nST,+00000.00  g\r\n", {"shown overload", "shown stable 0"}},
        {"a reading that never settles", repeat("US,GS,+  0.651kg\r\nUS,GS,+  0.649kg\r\n", 20),
         repeat(std::vector<std::string>{"shown unstable 651", "shown unstable 649"}, 20)},
        {"a tare: negative readings shown, not taken, and the plant after them taken",
         "ST,GS,-  0.650kg\r\nST,GS,+  0.650kg\r\nST,GS,-  0.100kg\r\nST,GS,+  0.700kg\r\n",
         {"shown stable -650", "shown stable 650", "taken 650", "shown stable -100", "shown stable 700", "taken 700"}},
        {"below the threshold nothing is taken",
         "ST,GS,+  0.019kg\r\nST,GS,+  0.020kg\r\n",
         {"shown stable 19", "shown stable 20", "taken 20"}},
        {"beyond the scale's range",
         "ST,GS,+1000.001kg\r\nST,GS,+1000.000kg\r\n",
         {"shown overload", "shown stable 1000000", "taken 1000000"}},
        {"garbage before, between and after",
         std::string("\x00\xff\xfe!!\r\n", 7) + "0.650kg\r\nST,GS,+  0.650kg\r\nnoise noise\r\n\r\n\n\r" +
             "\x02ST,GS,+  0.000kg\x03\r\nST,GS,+ 0.6.5kg\r\nUS,GS,+  0.7\r\n\x02ST,+00700.00  g\x03\r\nST,GS,+",
         {"shown stable 650", "taken 650", "shown stable 0", "shown stable 700", "taken 700"}},
        {"a line longer than the cap is dropped as a whole",
         repeat("A", 200) + "\r\nST,GS,+  0.650kg\r\nST,GS,+" + std::string(scaleMaxLineBytes, ' ') +
             "0.000kg\r\nST,GS,+  0.700kg\r\n",
         {"shown stable 650", "taken 650", "shown stable 700 unload"}},
        {"a line of exactly the cap is read",
         "ST,GS,+" + std::string(scaleMaxLineBytes - 14, ' ') + "0.650kg\r\n",
         {"shown stable 650", "taken 650"}},
    };
    return table;
}

TEST(ScaleReader, RecordedStreamsInOneRead)
{
    for (const Stream& s : streams()) {
        SCOPED_TRACE(s.name);
        ScaleReader reader;
        EXPECT_EQ(describe(reader.feed(s.bytes)), s.events);
        EXPECT_LE(reader.bufferedBytes(), scaleMaxLineBytes);
    }
}

// A serial port hands over whatever has arrived: every stream split in two
// at every position, and byte by byte, gives the same events.
TEST(ScaleReader, ALineSplitAcrossReadsAtEveryPosition)
{
    for (const Stream& s : streams()) {
        SCOPED_TRACE(s.name);
        const std::vector<std::string> expected = s.events;
        for (std::size_t at = 0; at <= s.bytes.size(); ++at) {
            ScaleReader reader;
            std::vector<ScaleEvent> events = reader.feed(std::string_view(s.bytes).substr(0, at));
            for (const ScaleEvent& e : reader.feed(std::string_view(s.bytes).substr(at)))
                events.push_back(e);
            ASSERT_EQ(describe(events), expected) << "split at " << at;
        }
        ScaleReader reader;
        std::vector<ScaleEvent> events;
        for (char c : s.bytes) {
            for (const ScaleEvent& e : reader.feed(std::string_view(&c, 1)))
                events.push_back(e);
            ASSERT_LE(reader.bufferedBytes(), scaleMaxLineBytes);
        }
        EXPECT_EQ(describe(events), expected) << "byte by byte";
    }
}

TEST(ScaleReader, GarbageWithoutLineEndsNeverGrowsTheBuffer)
{
    ScaleReader reader;
    const std::string noise = repeat("ST,GS,+  0.650kg", 1000);  // no CR, no LF
    EXPECT_TRUE(reader.feed(noise).empty());
    EXPECT_LE(reader.bufferedBytes(), scaleMaxLineBytes);
    // The overlong line ends at the next line end, and the reading after it counts.
    EXPECT_EQ(describe(reader.feed("\r\nST,GS,+  0.650kg\r\n")),
              (std::vector<std::string>{"shown stable 650", "taken 650"}));
    EXPECT_EQ(reader.droppedLines(), 1u);
}

// ------------------------------------------------------------- Bluetooth

std::vector<std::uint8_t> packet(std::uint8_t flags, std::uint16_t weight, std::size_t extra = 0)
{
    std::vector<std::uint8_t> p{flags, static_cast<std::uint8_t>(weight & 0xFF),
                                static_cast<std::uint8_t>(weight >> 8)};
    // Time stamp 2026-09-14 10:30:00, user 1, BMI 22.5 and height 1.80 m
    // (or 70.9 in): their values are never read, only their places.
    if (flags & 0x02)
        p.insert(p.end(), {0xEA, 0x07, 9, 14, 10, 30, 0});
    if (flags & 0x04)
        p.push_back(1);
    if (flags & 0x08)
        p.insert(p.end(), {0xE1, 0x00, 0x08, 0x07});
    p.insert(p.end(), extra, 0xAA);
    return p;
}

TEST(WeightMeasurement, EveryFlagCombinationAndItsLength)
{
    for (std::uint8_t flags = 0; flags < 16; ++flags) {
        SCOPED_TRACE(static_cast<int>(flags));
        const bool imperial = flags & 0x01;
        // 130 x 0.005 kg = 0.650 kg; 143 x 0.01 lb = 1.43 lb = 648.637 g.
        const std::vector<std::uint8_t> p = packet(flags, imperial ? 143 : 130);
        const std::size_t size = 3 + (flags & 0x02 ? 7 : 0) + (flags & 0x04 ? 1 : 0) + (flags & 0x08 ? 4 : 0);
        ASSERT_EQ(p.size(), size);
        const WeightMeasurement m = decodeWeightMeasurement(p);
        ASSERT_EQ(m.error, WeightMeasurementError::none);
        EXPECT_EQ(m.reading.state, ScaleState::stable);
        EXPECT_EQ(m.reading.unit, imperial ? ScaleUnit::lb : ScaleUnit::kg);
        EXPECT_EQ(m.reading.value, imperial ? (ScaleDecimal{143, 2}) : (ScaleDecimal{650, 3}));
        EXPECT_EQ(m.reading.grams, imperial ? 649 : 650);

        std::vector<std::uint8_t> shorter = p;
        shorter.pop_back();
        EXPECT_EQ(decodeWeightMeasurement(shorter).error, WeightMeasurementError::length);
        EXPECT_EQ(decodeWeightMeasurement(packet(flags, 130, 1)).error, WeightMeasurementError::length);
        EXPECT_EQ(decodeWeightMeasurement(packet(flags, 0xFFFF)).error, WeightMeasurementError::unsuccessful);
        EXPECT_EQ(decodeWeightMeasurement(packet(flags | 0x10, 130)).error, WeightMeasurementError::reserved);
    }
}

TEST(WeightMeasurement, TheWeightIsLittleEndianOverItsWholeRange)
{
    struct Case {
        std::uint8_t flags;
        std::uint8_t low, high;
        std::int64_t grams;
    };
    const Case cases[] = {
        {0x00, 0x00, 0x00, 0},      {0x00, 0x01, 0x00, 5}, {0x00, 0x00, 0x01, 1280},  // 256 x 5 g
        {0x00, 0xFE, 0xFF, 327670},  // 65534 x 5 g, the largest weight
        {0x01, 0x01, 0x00, 5},  // 4.5359237 g
        {0x01, 0xFE, 0xFF, 297257},  // 655.34 lb = 297257.22... g
    };
    for (const Case& c : cases) {
        const std::uint8_t bytes[] = {c.flags, c.low, c.high};
        const WeightMeasurement m = decodeWeightMeasurement(bytes);
        ASSERT_EQ(m.error, WeightMeasurementError::none);
        EXPECT_EQ(m.reading.grams, c.grams) << static_cast<int>(c.low) << " " << static_cast<int>(c.high);
    }
}

TEST(WeightMeasurement, ShortPacketsAreRefused)
{
    for (std::size_t size : {0u, 1u, 2u}) {
        const std::vector<std::uint8_t> p(size, 0);
        const WeightMeasurement m = decodeWeightMeasurement(p);
        EXPECT_EQ(m.error, WeightMeasurementError::length);
        EXPECT_EQ(m.size, size);
    }
}

TEST(ScaleReader, BluetoothReadingsGoThroughTheSameRule)
{
    ScaleReader reader;
    std::vector<std::string> events;
    for (const std::vector<std::uint8_t>& p : {packet(0x00, 130), packet(0x06, 140), packet(0x00, 2),
                                               packet(0x00, 0xFFFF), packet(0x00, 140, 2), packet(0x08, 140)})
        for (const std::string& e : describe(reader.feedWeightMeasurement(p)))
            events.push_back(e);
    EXPECT_EQ(events, (std::vector<std::string>{"shown stable 650", "taken 650", "shown stable 700 unload",
                                                "shown stable 10", "unreadable unsuccessful 3", "unreadable length 5",
                                                "shown stable 700", "taken 700"}));
}

TEST(ScaleReader, SerialAndBluetoothShareOneReturnToZero)
{
    ScaleReader reader;
    EXPECT_EQ(describe(reader.feed("ST,GS,+  0.650kg\r\n")),
              (std::vector<std::string>{"shown stable 650", "taken 650"}));
    EXPECT_FALSE(reader.ready());
    EXPECT_EQ(describe(reader.feedWeightMeasurement(packet(0x00, 0))), (std::vector<std::string>{"shown stable 0"}));
    EXPECT_TRUE(reader.ready());
}

}  // namespace
}  // namespace talvenor
