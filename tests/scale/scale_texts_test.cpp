#include "scale/scale_texts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace talvenor {
namespace {

TEST(ScaleTexts, EveryTextHasOneRowWithAUniqueKey)
{
    std::set<std::string_view> keys;
    for (int i = 0; i <= static_cast<int>(ScaleText::Unreadable); ++i) {
        const auto text = static_cast<ScaleText>(i);
        EXPECT_FALSE(scaleText(text).empty()) << i;
        int rows = 0;
        for (const ScaleTextRow& row : scaleTextRows())
            if (row.text == text) {
                ++rows;
                EXPECT_TRUE(keys.insert(row.key).second) << row.key;
                EXPECT_EQ(scaleText(row.key), row.german);
            }
        EXPECT_EQ(rows, 1) << i;
    }
    EXPECT_EQ(scaleText("NoSuchKey"), "");
}

ScaleEvent event(ScaleEventKind kind, ScaleState state, std::int64_t grams, bool unloadFirst = false)
{
    ScaleEvent e;
    e.kind = kind;
    e.reading.state = state;
    e.reading.grams = grams;
    e.reading.value = {grams, 0};
    e.reading.unit = ScaleUnit::g;
    e.unloadFirst = unloadFirst;
    return e;
}

TEST(ScaleTexts, WhatTheShellShowsForEachEvent)
{
    struct Case {
        ScaleEvent event;
        std::string text;
    };
    ScaleEvent unsuccessful;
    unsuccessful.kind = ScaleEventKind::unreadable;
    unsuccessful.error = WeightMeasurementError::unsuccessful;
    ScaleEvent shortPacket;
    shortPacket.kind = ScaleEventKind::unreadable;
    shortPacket.error = WeightMeasurementError::length;
    shortPacket.size = 2;
    const Case cases[] = {
        {event(ScaleEventKind::shown, ScaleState::stable, 650), "Waage: 650 g stabil"},
        {event(ScaleEventKind::shown, ScaleState::stable, 1250), "Waage: 1250 g stabil"},
        {event(ScaleEventKind::shown, ScaleState::stable, -20), "Waage: -20 g stabil"},
        {event(ScaleEventKind::shown, ScaleState::unstable, 640), "Waage: unruhig"},
        {event(ScaleEventKind::shown, ScaleState::overload, 0), "Waage: Überlast"},
        {event(ScaleEventKind::shown, ScaleState::stable, 700, true), "Erst entlasten: Gewicht zurück auf null"},
        {event(ScaleEventKind::taken, ScaleState::stable, 650), "Waage: 650 g übernommen"},
        {unsuccessful, "Waage: Messung misslungen, bitte neu wiegen"},
        {shortPacket, "Waage: Eine Meldung der Waage ist unlesbar (2 Bytes)."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scaleEventText(c.event), c.text);
}

}  // namespace
}  // namespace talvenor
