// The keys: Enter and Esc in the window, the phone's "Weiter", and the
// caret while typing.
#include "session/session.h"

#include <gtest/gtest.h>

namespace talvenor {
namespace {

const auto today = [] { return CivilDate{2026, 12, 14}; };
// The button a key clicked, read from the panel its outcome shows or the
// calculation it ran; "" when the key was not the program's.
std::string clickedBy(const std::optional<Outcome>& o)
{
    if (!o)
        return "";
    for (const Effect& e : o->effects)
        if (const auto* f = std::get_if<FocusControl>(&e))
            return "focus " + f->control;
    return "clicked";
}

TEST(Session, KeysFollowThePanelAndTheDryMatterBox)
{
    Session s(RegionalSettings::german());
    using Key = Session::Key;
    const auto window = Session::Keyboard::Window;
    EXPECT_EQ(s.keyButtons().enter, std::string("BB1_Berechnen"));
    EXPECT_EQ(s.keyButtons().escape, std::string("BitBtn3"));
    s.edit("E1_frisch", "650");
    s.edit("E1_trocken", "330");
    ASSERT_TRUE(s.key(Key::Enter, "E1_trocken", window, today));  // the panel's "Berechnen"
    EXPECT_EQ(s.text("P1_Ergebnis3"), "28,9");
    EXPECT_TRUE(s.key(Key::Escape, "", window, today));  // its "Löschen"
    EXPECT_EQ(s.text("E1_frisch"), "0");
    EXPECT_FALSE(s.key(Key::Other, "E1_frisch", window, today));
    EXPECT_TRUE(s.key(Key::Enter, "BitBtn1", window, today));  // a focused button takes Enter
    EXPECT_EQ(s.visiblePanel(), Panel::Frischmasse);
    EXPECT_EQ(s.keyButtons().escape, std::string("BB2_Loeschen"));
    s.click("BitBtn2", today);
    EXPECT_EQ(s.keyButtons().enter, std::string("BB_Berechnung_31"));
    EXPECT_EQ(s.keyButtons().escape, std::string("BitBtn5"));
    s.edit("E3_1_1", "1000");
    s.edit("E3_1_6", "300");
    s.key(Key::Enter, "E3_1_6", window, today);  // shows the dry-matter box
    EXPECT_TRUE(s.dryMatterBoxOpen());
    EXPECT_EQ(s.keyButtons().enter, std::string("BB_Berechnung_32"));
    EXPECT_EQ(s.keyButtons().escape, std::string("BitBtn4"));
}

TEST(Session, ThePhonesEnterGoesToTheNextFieldAndNeverCalculates)
{
    Session s(RegionalSettings::german());
    const auto phone = Session::Keyboard::Phone;
    using Key = Session::Key;
    struct Step {
        const char* typed;  // into the focused field first; nullptr types nothing
        const char* focused;
        const char* next;
    };
    s.click("BitBtn1", today);
    const Step fresh[] = {
        {"620", "E2_1_1", "E2_2_1"},
        {"85", "E2_2_2", "E2_2_3"},  // a side shoot with a weight: the next side shoot
        {nullptr, "E2_2_3", "E2_3_1"},  // an empty one: the next plant
        {"40", "E2_3_5", "E2_4_1"},  // the card's last field
        {"580", "E2_20_1", "E2_Reihenabstand"},
        {nullptr, "E2_Reihenabstand", "BB2_Berechnen"},
    };
    for (const Step& step : fresh) {
        if (step.typed)
            s.edit(step.focused, step.typed);
        EXPECT_EQ(clickedBy(s.key(Key::Enter, step.focused, phone, today)), std::string("focus ") + step.next)
            << step.focused;
    }
    EXPECT_EQ(s.text("P2_Ergebnis"), "00 dt/ha");

    s.click("BitBtn2", today);
    EXPECT_EQ(clickedBy(s.key(Key::Enter, "E3_1_1", phone, today)), "focus E3_1_6");  // the cob
    EXPECT_EQ(clickedBy(s.key(Key::Enter, "E3_1_6", phone, today)), "focus E3_2_1");
    EXPECT_EQ(clickedBy(s.key(Key::Enter, "E3_20_6", phone, today)), "focus BB_Berechnung_31");  // box closed
    s.edit("E3_1_1", "1000");
    s.edit("E3_1_6", "300");
    s.click("BB_Berechnung_31", today);
    EXPECT_EQ(clickedBy(s.key(Key::Enter, "E3_20_6", phone, today)), "focus E3_frisch");
    EXPECT_EQ(clickedBy(s.key(Key::Enter, "E3_leer", phone, today)), "focus E3_Reihenabstand");
    EXPECT_EQ(clickedBy(s.key(Key::Enter, "E3_Reihenabstand", phone, today)), "focus BB_Berechnung_32");

    s.click("BBKorn", today);
    s.edit("E4_1_2", "210");
    EXPECT_EQ(clickedBy(s.key(Key::Enter, "E4_1_1", phone, today)), "focus E4_2_1");
    EXPECT_EQ(clickedBy(s.key(Key::Enter, "E4_1_2", phone, today)), "focus E4_1_3");
    EXPECT_EQ(clickedBy(s.key(Key::Enter, "BB4_Berechnen", phone, today)), "clicked");  // a button still clicks
}

TEST(Session, TypingKeepsTheCaretAfterTheTypedCharacter)
{
    Session s(RegionalSettings::german());
    struct Case {
        const char* field;
        const char* typed;  // the text after the keystroke
        std::size_t caret;  // UTF-16 code units before the caret
        const char* shown;
        std::size_t shownCaret;
    };
    const Case cases[] = {
        {"E1_frisch", "07", 2, "7", 1},  // a digit after the "0": the zero goes
        {"E1_frisch", "7", 1, "7", 1},  // the "0" selected and typed over
        {"E1_frisch", "6520", 2, "6520", 2},  // in the middle: stays there
        {"E1_frisch", "6a20", 2, "620", 1},  // a letter is dropped, the caret stays with the digits
        {"E1_frisch", "", 0, "0", 1},  // all deleted
        {"E1_frisch",
         "\xC3\xA4"
         "620",
         1, "620", 0},  // "ä" counts one unit
        {"E2_Reihenabstand", "0,755", 4, "0,755", 4},
        {"E2_Reihenabstand", ".", 1, "0,", 2},  // the point that stands for "0,"
        {"E3_frisch", "65 g", 2, "65 g", 2},  // no rule: both stay
    };
    for (const Case& c : cases) {
        const CleanEntry shown = s.edit(c.field, c.typed, c.caret);
        EXPECT_EQ(shown.text, c.shown) << c.typed;
        EXPECT_EQ(shown.caret, c.shownCaret) << c.typed;
        EXPECT_EQ(s.text(c.field), c.shown);
    }
}

}  // namespace
}  // namespace talvenor
