#include "text/utf8.h"

#include <gtest/gtest.h>

namespace talvenor {
namespace {

// Every byte as the first of a sequence, by the ranges of RFC 3629: the
// bytes that start no valid sequence count as one, so that a bad byte never
// swallows the good ones after it.
TEST(Utf8, SequenceLengthOfEveryLeadByte)
{
    struct Range {
        unsigned first;
        unsigned last;
        std::size_t length;
    };
    const Range ranges[] = {
        {0x00, 0x7F, 1},  // ASCII
        {0x80, 0xBF, 1},  // continuation bytes
        {0xC0, 0xC1, 1},  // only overlong forms of ASCII start so
        {0xC2, 0xDF, 2}, {0xE0, 0xEF, 3}, {0xF0, 0xF4, 4}, {0xF5, 0xF7, 1},  // past U+10FFFF
        {0xF8, 0xFF, 1},  // no UTF-8 at all
    };
    unsigned next = 0;
    for (const Range& r : ranges) {
        ASSERT_EQ(r.first, next) << "the ranges leave out or repeat a byte";
        for (unsigned lead = r.first; lead <= r.last; ++lead)
            EXPECT_EQ(utf8SequenceLength(static_cast<unsigned char>(lead)), r.length) << "lead byte " << lead;
        next = r.last + 1;
    }
    EXPECT_EQ(next, 0x100u);
}

}  // namespace
}  // namespace talvenor
