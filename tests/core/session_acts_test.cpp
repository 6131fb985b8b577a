#include "session/session.h"

#include "numbers/failure.h"
#include "support/session_examples.h"

#include <gtest/gtest.h>

#include <algorithm>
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

const std::string workedMargin = "± 30,3 dt/ha (95 %) · für ±5 %: 15 Pflanzen";

// The effects that name that control, in order.
std::vector<Effect> naming(const std::vector<Effect>& effects, const std::string& control)
{
    std::vector<Effect> found;
    for (const Effect& e : effects)
        std::visit(
            [&](const auto& x) {
                if constexpr (requires { x.control; })
                    if (x.control == control)
                        found.push_back(e);
            },
            e);
    return found;
}

std::vector<Effect> line(const char* text = nullptr)
{
    if (!text)
        return {};
    return {SetCaption{"P2_Spanne", text}};
}

// The margin line is a caption the acts set where it changed, and every
// view shows it; typing leaves it as the last act showed it.
TEST(SessionMargins, TheLineBelowTheYieldIsACaptionOfTheActsThatChangeIt)
{
    Session s = testing::freshMassExampleTyped(today);
    EXPECT_EQ(s.text("P2_Spanne"), "") << "nothing calculated yet";
    EXPECT_EQ(naming(s.click("BB2_Berechnen", today).effects, "P2_Spanne"), line(workedMargin.c_str()));
    EXPECT_EQ(s.text("P2_Spanne"), workedMargin);
    EXPECT_EQ(naming(s.click("BB2_Berechnen", today).effects, "P2_Spanne"), line()) << "unchanged: not set again";
    EXPECT_EQ(naming(s.click("BBKorn", today).effects, "P3_Spanne"), line());

    EXPECT_EQ(s.type("E2_1_1", "6200", 4), (std::vector<Effect>{SetText{"E2_1_1", "6200"}, PlaceCaret{"E2_1_1", 4}}));
    EXPECT_EQ(s.text("P2_Spanne"), workedMargin);
    s.type("E2_1_1", "620", 3);

    // A copy of the state elsewhere shows the same line.
    Session copy(RegionalSettings::german());
    const auto restored = copy.restore(s.snapshot());
    ASSERT_TRUE(std::holds_alternative<std::vector<Effect>>(restored));
    EXPECT_EQ(naming(std::get<std::vector<Effect>>(restored), "P2_Spanne"), line(workedMargin.c_str()));
    EXPECT_EQ(naming(copy.view(), "P3_Spanne"), (std::vector<Effect>{SetCaption{"P3_Spanne", ""}}));
    EXPECT_EQ(copy.text("P2_Spanne"), workedMargin);

    // Cleared, the yield stays shown but has no plants to judge it by; the undo brings the line back.
    s.click("BitBtn1", today);
    EXPECT_EQ(naming(s.click("BB2_Loeschen", today).effects, "P2_Spanne"), line(""));
    const auto undone = s.undoClear();
    ASSERT_TRUE(undone);
    EXPECT_EQ(naming(*undone, "P2_Spanne"), line(workedMargin.c_str()));
    EXPECT_EQ(s.text("P2_Spanne"), workedMargin);

    // Two plants: the reason instead of a margin.
    s.click("BB2_Loeschen", today);
    s.edit("E2_1_1", "620");
    s.edit("E2_2_1", "580");
    EXPECT_EQ(naming(s.click("BB2_Berechnen", today).effects, "P2_Spanne"),
              line("Für die Spanne des Ertrags sind mindestens 3 Pflanzen nötig."));

    // A reopened export: its entries with the result shown before.
    const auto reopened = copy.reopen("D_Frisch.csv", s.exportFile().bytes);
    ASSERT_TRUE(std::holds_alternative<Outcome>(reopened));
    EXPECT_EQ(naming(std::get<Outcome>(reopened).effects, "P2_Spanne"),
              line("Für die Spanne des Ertrags sind mindestens 3 Pflanzen nötig."));
}

TEST(SessionMargins, MarginLinesAreNamedByTheCoreForTheirPanels)
{
    for (const MarginLineSpec& line : marginLines) {
        EXPECT_EQ(marginLineOf(line.panel), &line);
        EXPECT_EQ(findMarginLine(line.name), &line);
        EXPECT_EQ(findControl(line.name), nullptr) << "no control: nothing typed, saved or exported";
        ASSERT_NE(findControl(line.result), nullptr);
        EXPECT_EQ(findControl(line.result)->panel, line.panel);
    }
    EXPECT_EQ(marginLineOf(Panel::Kornertrag), nullptr);
    EXPECT_EQ(findMarginLine("P2_Ergebnis"), nullptr);
}

// "Rückgängig" is offered after a clear tapped on the phone, never on the
// window's layout or by Esc; it ends with the undo, a forgotten offer, a
// restored state or a reopened file, each saying so.
TEST(SessionUndoOffer, IsOfferedAfterAPhonesClearTapAndEndsAsAnEffect)
{
    const auto offers = [](const std::vector<Effect>& effects) {
        return std::count_if(effects.begin(), effects.end(),
                             [](const Effect& e) { return std::holds_alternative<OfferUndo>(e); });
    };
    const auto ends = [](const std::vector<Effect>& effects) {
        return std::count(effects.begin(), effects.end(), Effect{EndUndoOffer{}});
    };
    using L = Session::Layout;
    struct Case {
        const char* name;
        std::function<std::vector<Effect>(Session&)> act;
        long offered;
    };
    const Case cases[] = {
        {"tapped on the phone", [](Session& s) { return s.click("BB2_Loeschen", today, L::Phone).effects; }, 1},
        {"clicked on the window", [](Session& s) { return s.click("BB2_Loeschen", today, L::Window).effects; }, 0},
        {"Esc on the phone", [](Session& s) { return s.key(Session::Key::Escape, "E2_1_1", L::Phone, today)->effects; },
         0},
        {"Enter on the focused clear button on the phone",
         [](Session& s) { return s.key(Session::Key::Enter, "BB2_Loeschen", L::Phone, today)->effects; }, 1},
        // Esc is the window's key wherever the focus is: no tap, no offer.
        {"Esc on the focused clear button on the phone",
         [](Session& s) { return s.key(Session::Key::Escape, "BB2_Loeschen", L::Phone, today)->effects; }, 0},
        {"a calculation tapped", [](Session& s) { return s.click("BB2_Berechnen", today, L::Phone).effects; }, 0},
    };
    for (const Case& c : cases) {
        Session s = calculatedExample();
        const std::vector<Effect> effects = c.act(s);
        EXPECT_EQ(offers(effects), c.offered) << c.name;
        if (c.offered) {
            EXPECT_EQ(effects.back(), (Effect{OfferUndo{"BB2_Loeschen", 15}})) << c.name;
        }
    }

    struct End {
        const char* name;
        std::function<std::vector<Effect>(Session&)> act;
    };
    const End endings[] = {
        {"undone", [](Session& s) { return *s.undoClear(); }},
        {"forgotten", [](Session& s) { return s.forgetUndo(); }},
        {"restored", [](Session& s) { return std::get<std::vector<Effect>>(s.restore(s.snapshot())); }},
        {"reopened",
         [](Session& s) { return std::get<Outcome>(s.reopen("D_Frisch.csv", s.exportFile().bytes)).effects; }},
    };
    for (const End& e : endings) {
        Session s = calculatedExample();
        s.click("BB2_Loeschen", today, L::Phone);
        EXPECT_EQ(ends(e.act(s)), 1) << e.name;
        EXPECT_FALSE(s.canUndoClear()) << e.name;
    }
}

TEST(SessionKeys, KeyButtonNamesWhatTheKeyClicks)
{
    Session s = calculatedExample();
    using K = Session::Key;
    using L = Session::Layout;
    EXPECT_EQ(s.keyButton(K::Enter, "E2_1_1", L::Window), "BB2_Berechnen");
    EXPECT_EQ(s.keyButton(K::Escape, "E2_1_1", L::Phone), "BB2_Loeschen");
    EXPECT_EQ(s.keyButton(K::Enter, "BB2_Loeschen", L::Window), "BB2_Loeschen");
    EXPECT_EQ(s.keyButton(K::Enter, "E2_1_1", L::Phone), "") << "\"Weiter\" goes to the next field";
    EXPECT_EQ(s.keyButton(K::Other, "E2_1_1", L::Window), "");
}

}  // namespace
}  // namespace talvenor
