#include "fields/field_texts.h"
#include "fields/field_rows.h"
#include "fields/panel_part.h"
#include "records/archive.h"
#include "text/slots.h"
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace talvenor {
namespace {

TEST(FieldTexts, KeysAndEnumsAreUniqueAndEachTextIsValidUtf8)
{
    std::set<std::string_view> keys;
    std::set<FieldText> texts;
    for (const FieldTextRow& row : fieldTextRows()) {
        SCOPED_TRACE(std::string(row.key));
        EXPECT_TRUE(keys.insert(row.key).second) << "key twice";
        EXPECT_TRUE(texts.insert(row.text).second) << "enum twice";
        EXPECT_FALSE(row.key.empty());
        EXPECT_FALSE(row.german.empty());
        EXPECT_TRUE(validUtf8(row.german));
        // The lookup by key and by enum find this row, not an earlier one.
        EXPECT_EQ(fieldText(row.key).data(), row.german.data());
        EXPECT_EQ(fieldText(row.text).data(), row.german.data());
    }
    EXPECT_EQ(fieldText("NoSuchKey"), "");
}

// Each template with the number of values its callers give: a slot added
// or dropped in the table, or a "{1}" typed as "{l}", fails here.
TEST(FieldTexts, TemplatesHaveTheSlotsTheirCallersFill)
{
    const struct {
        FieldText text;
        std::size_t slots;
    } templates[] = {
        {FieldText::DetailInvalid, 1},
        {FieldText::DetailControl, 1},
        {FieldText::DetailControlButBreaks, 1},
        {FieldText::DetailNotADate, 1},
        {FieldText::DetailWholeRange, 3},
        {FieldText::DetailAboveRange, 3},
        {FieldText::DetailWithinRange, 3},
        {FieldText::DetailNotWhole, 2},
        {FieldText::DetailNotNumber, 2},
        {FieldText::DetailNotNumberPoint, 2},
        {FieldText::DetailNotTypedDate, 2},
        {FieldText::SampleSaved, 2},
        {FieldText::SampleSaving, 2},
        {FieldText::SampleNotSaved, 2},
        {FieldText::SampleMoved, 2},
        {FieldText::ForecastTargetRange, 2},
        {FieldText::ForecastEarliest, 2},
        {FieldText::ForecastBetween, 4},
        {FieldText::ReportTitle, 1},
        {FieldText::ReportVariety, 1},
        {FieldText::ReportMaturity, 1},
        {FieldText::ReportSown, 1},
        {FieldText::ReportArea, 1},
        {FieldText::ReportPlace, 1},
        {FieldText::ReportNotes, 1},
        {FieldText::ReportAsOf, 1},
        {FieldText::ReportAsOfAdvisor, 2},
        {FieldText::ReportFreshYield, 2},
        {FieldText::ReportDryYield, 2},
        {FieldText::ReportGrainYield, 2},
        {FieldText::ReportCcmYield, 2},
        {FieldText::ReportTotal, 2},
        {FieldText::ReportTarget, 1},
        {FieldText::StoreSqliteSays, 1},
        {FieldText::StoreNotOpened, 2},
        {FieldText::StoreFailed, 2},
        {FieldText::StoreNewer, 2},
        {FieldText::KeyMissing, 1},
        {FieldText::KeyNotText, 1},
        {FieldText::KeyNotNumber, 1},
        {FieldText::KeyNotWhole, 1},
        {FieldText::KeyNotDate, 1},
        {FieldText::KeyNotId, 1},
        {FieldText::KeyNotCount, 1},
        {FieldText::KeyUnknown, 1},
        {FieldText::KeyInvalid, 1},
        {FieldText::KeyWrongKind, 1},
        {FieldText::KeyWholeRange, 4},
        {FieldText::FileNotAnArchive, 2},
        {FieldText::FileUnreadable, 1},
        {FieldText::PartUnreadable, 1},
        {FieldText::PartLine, 2},
        {FieldText::PartMissingControl, 1},
        {FieldText::PartBadText, 1},
        {FieldText::FiguresDryMatter, 1},
        {FieldText::FiguresYield, 1},
        {FieldText::FiguresGrain, 1},
        {FieldText::FiguresCcm, 1},
        {FieldText::FiguresPlants, 1},
        {FieldText::Percent, 1},
        {FieldText::ArchiveFieldPlace, 1},
        {FieldText::ArchiveFieldPlaceNamed, 2},
        {FieldText::ArchiveSamplePlace, 1},
        {FieldText::ArchiveSamplePlaceDated, 2},
        {FieldText::ArchiveSamplePlaceInField, 2},
        {FieldText::ArchiveSamplePlaceDatedInField, 3},
        {FieldText::ArchiveNewer, 1},
        {FieldText::ArchiveDamaged, 1},
        {FieldText::RecordDamaged, 1},
        {FieldText::ArchiveTooLarge, 2},
        {FieldText::JsonInvalidAt, 1},
        {FieldText::JsonNumberTooLarge, 2},
        {FieldText::KeyTooLarge, 2},
        {FieldText::KeyNotUtf8, 1},
        {FieldText::KeyNul, 1},
        {FieldText::KeyEmpty, 1},
        {FieldText::KeyRange, 4},
        {FieldText::KeyAboveRange, 4},
        {FieldText::KeyBelowRange, 4},
        {FieldText::SnapshotUnreadable, 1},
        {FieldText::SnapshotOtherPanel, 2},
        {FieldText::SnapshotOtherFigure, 3},
        {FieldText::CountFields, 1},
        {FieldText::CountSamples, 1},
        {FieldText::Merged, 2},
        {FieldText::Merging, 3},
        {FieldText::MergeUnreadable, 1},
        {FieldText::MergeHeld, 1},
        {FieldText::MergeWithoutField, 1},
        {FieldText::MergePartly, 2},
        {FieldText::PartOfOneField, 1},
        {FieldText::PartOfFields, 2},
        {FieldText::PartOfOneSample, 1},
        {FieldText::PartOfSamples, 2},
    };
    std::set<FieldText> listed;
    for (const auto& t : templates) {
        listed.insert(t.text);
        const std::string_view german = fieldText(t.text);
        SCOPED_TRACE(std::string(german));
        EXPECT_EQ(slotCount(german), t.slots);
        // Every slot below the count is there: none skipped.
        for (std::size_t i = 0; i < t.slots; ++i)
            EXPECT_NE(german.find("{" + std::to_string(i) + "}"), std::string_view::npos) << i;
    }
    // A row with slots that is not listed has callers no one counted.
    for (const FieldTextRow& row : fieldTextRows()) {
        if (!listed.count(row.text)) {
            EXPECT_EQ(slotCount(row.german), 0u) << row.key;
        }
    }
}

// Messages that are put together from the table's rows, byte for byte as
// users have read them; the ones other tests pin are not repeated here.
TEST(FieldTexts, AssembledRefusalsReadAsBefore)
{
    const std::string head = R"({"format":"talvenor-archiv","version":1,)";
    const std::string damaged = "Die Archivdatei ist beschädigt und wurde nicht übernommen: ";
    const struct {
        std::string bytes;
        std::string message;
    } archives[] = {
        {"{}", "Die Datei ist kein Talvenor-Archiv."},
        {R"({"format":"talvenor-archiv","version":"1","felder":[],"proben":[]})",
         damaged + "„version“ ist keine ganze Zahl."},
        {R"({"format":"talvenor-archiv","version":0,"felder":[],"proben":[]})", damaged + "„version“ ist ungültig."},
        {R"({"format":"talvenor-archiv","version":99,"felder":[],"proben":[]})",
         "Das Archiv stammt aus einer neueren Version von Talvenor (Format 99) und kann hier nicht gelesen werden."},
        {head + R"("felder":{},"proben":[]})", damaged + "„felder“ und „proben“ müssen Listen sein."},
        {head + R"("proben":[]})", damaged + "„felder“ fehlt."},
        {head + R"("felder":[1],"proben":[]})", damaged + "Feld 1: ein Feld ist kein Objekt."},
        {head + R"("felder":[{"id":"x","name":"Nord"}],"proben":[]})",
         damaged + "Feld 1 („Nord“): „id“ ist keine gültige Kennung."},
        {head + R"("felder":[],"proben":[1]})", damaged + "Probe 1: eine Probe ist kein Objekt."},
        {head + R"("felder":[],"proben":[{"datum":"2026-09-01"}]})", damaged + "Probe 1 vom 01.09.2026: „id“ fehlt."},
        {head + R"("felder":[],"proben":[],"unlesbar":5})", damaged + "„unlesbar“ muss eine Liste sein."},
        {head + R"("felder":[],"proben":[],"unlesbar":[1]})", damaged + "ein unlesbarer Eintrag ist kein Objekt."},
        {head + R"("felder":[],"proben":[],"unlesbar":[{"art":"x","text":""}]})",
         damaged + "„art“ eines unlesbaren Eintrags ist unbekannt."},
    };
    for (const auto& a : archives) {
        const auto read = readArchive(a.bytes);
        ASSERT_TRUE(std::holds_alternative<std::string>(read)) << a.bytes;
        EXPECT_EQ(std::get<std::string>(read), a.message) << a.bytes;
    }

    const auto part = readPanelPart("kein Teil\n", SessionState{});
    ASSERT_TRUE(std::holds_alternative<std::string>(part));
    EXPECT_EQ(std::get<std::string>(part),
              "Die Probe kann nicht gelesen werden: Zeile 1 ist keine Probe von Talvenor.");

    EXPECT_EQ(figuresText(KeyFigures{}, ','), "ohne Ergebnis");
    KeyFigures grain;
    grain.grainYield = 80.4;
    grain.ccmYield = 120;
    grain.plants = 9;
    EXPECT_EQ(figuresText(grain, ','), "Korn 80,4 · CCM 120,0 dt/ha");
}

TEST(Slots, FillPutsEachValueInItsSlotOnce)
{
    const struct {
        std::string_view pattern;
        std::initializer_list<std::string_view> values;
        std::string_view filled;
    } cases[] = {
        {"„{0}“ muss mehr als {1} und höchstens {2} sein.",
         {"Fläche (ha)", "0", "100000"},
         "„Fläche (ha)“ muss mehr als 0 und höchstens 100000 sein."},
        {"{1} vor {0}", {"a", "b"}, "b vor a"},
        {"{0}{0}", {"x"}, "xx"},
        // A value is not read again: its braces stay.
        {"{0} und {1}", {"{1}", "z"}, "{1} und z"},
        // A slot without a value shows, and stray braces are kept.
        {"{0} {1}", {"a"}, "a {1}"},
        {"{x} { } {", {"a"}, "{x} { } {"},
        {"", {}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fillSlots(c.pattern, c.values), c.filled) << c.pattern;
    EXPECT_EQ(slotCount("{2} {0}"), 3u);
    EXPECT_EQ(slotCount("{x} {"), 0u);
}

}  // namespace
}  // namespace talvenor
