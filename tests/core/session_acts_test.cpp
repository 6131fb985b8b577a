/*
 * Drives a Session as a shell would, by edits, clicks, ticks and keys, and checks two promises.
 * Whatever is thrown during a click or a key comes back as a failure in the Outcome, and a clear
 * can be undone once, back to the state just before it. The undo tests share one calculated
 * example and compare whole SessionState values, so a part that is not brought back shows up.
 */
#include "session/session.h"

#include "numbers/failure.h"
#include "support/session_examples.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace talvenor {
namespace {

const auto today = [] { return CivilDate{2026, 12, 14}; };

// A click hands the shell an outcome, never an exception, and its failure
// comes as the message box shows it.
TEST(SessionActs, AClickNeverThrowsAndItsFailureEndsWithAFullStop)
{
    struct Case {
        const char* name;
        std::function<CivilDate()> today;
        const char* trocken;
        const char* message;
    };
    // E1_frisch and E1_leer are both 200, so their difference is 0. With E1_trocken at 350 that
    // leaves 150 over 0, a division by zero; with 200 it is 0 over 0, an invalid operation.
    const Case cases[] = {
        {"division", today, "350", "Floating point division by zero."},
        {"invalid operation", today, "200", "Invalid floating point operation."},
        {"a failure thrown by the shell's date", []() -> CivilDate { throw Failure{"Kein Datum"}; }, "300",
         "Kein Datum."},
        {"anything else thrown", []() -> CivilDate { throw std::runtime_error("kaputt"); }, "300", "kaputt."},
        {"a message with its stop", []() -> CivilDate { throw std::runtime_error("Ende."); }, "300", "Ende."},
    };
    for (const Case& c : cases) {
        Session s(RegionalSettings::german());
        s.edit("E1_frisch", "200");
        s.edit("E1_trocken", c.trocken);
        s.edit("E1_leer", "200");
        Outcome o;
        EXPECT_NO_THROW(o = s.click("BB1_Berechnen", c.today)) << c.name;
        ASSERT_TRUE(o.failure) << c.name;
        EXPECT_EQ(o.failure->message, c.message) << c.name;
    }
}

TEST(SessionActs, AKeyThatClicksNeverThrowsEither)
{
    Session s(RegionalSettings::german());
    const auto broken = []() -> CivilDate { throw std::runtime_error("kaputt"); };
    std::optional<Outcome> o;
    EXPECT_NO_THROW(o = s.key(Session::Key::Enter, "E1_frisch", Session::Keyboard::Window, broken));
    // The first half checks that Enter led to a click at all; only then may o be dereferenced.
    ASSERT_TRUE(o && o->failure);
    EXPECT_EQ(o->failure->message, "kaputt.");
}

// The worked fresh-mass example, calculated, with a reference mark ticked.
Session calculatedExample()
{
    Session s = testing::freshMassExampleTyped(today);
    s.click("BB2_Berechnen", today);
    s.tick("CB4", true);
    return s;
}

TEST(SessionActs, UndoAfterAClearBringsBackTheWholeState)
{
    Session s = calculatedExample();
    const SessionState before = s.state();
    EXPECT_FALSE(s.canUndoClear());
    EXPECT_FALSE(s.undoClear());  // nothing cleared yet

    s.click("BB2_Loeschen", today);
    EXPECT_EQ(s.text("E2_1_1"), "0");
    ASSERT_TRUE(s.canUndoClear());
    // Read after the clear, so the undo itself has to raise the revision: the state goes back, the
    // revision does not.
    const std::uint64_t revision = s.revision();
    const auto effects = s.undoClear();
    ASSERT_TRUE(effects);
    EXPECT_EQ(s.state(), before);  // entries, result, ticks and registers
    // The undo hands back the whole view and not just the differences.
    EXPECT_EQ(*effects, s.view());
    EXPECT_GT(s.revision(), revision);
    EXPECT_FALSE(s.undoClear());  // once
}

// The second clear finds nothing to change and must not replace the remembered state with the
// empty one. In the second half, 500 is typed between two clears, so the undo leads to the typed
// state and not to the example.
TEST(SessionActs, ARepeatedClearStillUndoesToBeforeTheFirst)
{
    Session s = calculatedExample();
    const SessionState before = s.state();
    s.click("BB2_Loeschen", today);
    s.click("BB2_Loeschen", today);  // changes nothing
    ASSERT_TRUE(s.undoClear());
    EXPECT_EQ(s.state(), before);

    // A clear after a change in between undoes to just before itself.
    s.click("BB2_Loeschen", today);
    s.edit("E2_1_1", "500");
    const SessionState typed = s.state();
    s.click("BB2_Loeschen", today);
    ASSERT_TRUE(s.undoClear());
    EXPECT_EQ(s.state(), typed);
}

TEST(SessionActs, TheOfferToUndoEndsWhenForgottenOrTheStateIsReplaced)
{
    struct Case {
        const char* name;
        std::function<void(Session&)> act;
        bool canUndo;
    };
    // Each act runs right after a clear, while the offer stands. A calculation keeps it; restore()
    // and reopen() end it even though the snapshot comes from a fresh session and the file from
    // the session's own export.
    const Case cases[] = {
        {"a calculation", [](Session& s) { s.click("BB2_Berechnen", today); }, true},
        {"forgotten", [](Session& s) { s.forgetUndo(); }, false},
        {"restored", [](Session& s) { s.restore(Session(RegionalSettings::german()).snapshot()); }, false},
        {"reopened", [](Session& s) { s.reopen("D_Frisch.csv", s.exportFile().bytes); }, false},
    };
    for (const Case& c : cases) {
        Session s = calculatedExample();
        s.click("BB2_Loeschen", today);
        c.act(s);
        EXPECT_EQ(s.canUndoClear(), c.canUndo) << c.name;
    }
}

}  // namespace
}  // namespace talvenor
