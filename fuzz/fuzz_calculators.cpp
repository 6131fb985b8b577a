// Every calculator, fed arbitrary field texts, either succeeds with
// well-formed captions and finite registers or fails with one of the five
// messages, a conversion message naming one of its input texts.

#include "estimators/dry_mass.h"
#include "estimators/fresh_mass.h"
#include "estimators/grain.h"
#include "estimators/harvest_date.h"
#include "estimators/reference_plant.h"
#include "fuzz_checks.h"
#include "support/caption_grammar.h"

#include <cmath>
#include <set>

using namespace talvenor;
using talvenor::fuzz::check;

namespace {

// Turns one fuzzer input into a single calculator run and aborts through check when the outcome
// breaks a rule. The first byte picks separator, date and calculator; the rest becomes texts that
// Feed hands out in order. Feed also records what it gave, the "0" fill-ins included, so that
// checkFailure can tell whether a conversion message quotes a real input. The fields must
// therefore be drawn from the feed before checkOutcome compares against used().
class Feed {
public:
    explicit Feed(std::vector<std::string> texts) : texts_(std::move(texts)) {}
    // Texts from the input in turn; "0" once it runs out, like an untouched field.
    std::string next()
    {
        const std::string t = i_ < texts_.size() ? texts_[i_] : "0";
        ++i_;
        used_.insert(t);
        return t;
    }
    template <std::size_t Columns>
    GridTexts<Columns> grid()
    {
        GridTexts<Columns> g;
        // Fills row by row, so five columns over 20 plants take texts 1 to 100 and the field drawn
        // next gets the 101st.
        for (auto& row : g)
            for (auto& cell : row)
                cell = next();
        return g;
    }
    const std::set<std::string>& used() const { return used_; }

private:
    std::vector<std::string> texts_;
    std::size_t i_ = 0;
    std::set<std::string> used_;
};

void checkFailure(const Failure& f, const std::set<std::string>& inputs)
{
    static const std::set<std::string> arithmetic{"Floating point division by zero", "Invalid floating point operation",
                                                  "Floating point overflow"};
    if (arithmetic.count(f.message))
        return;
    for (const char* tail : {"' is not a valid integer value", "' is not a valid floating point value"}) {
        const std::string suffix(tail);
        // The size test keeps the opening quote apart from the one that starts the suffix; without
        // it, a message equal to the suffix would make the length below wrap around. "'12a' is not
        // a valid integer value" has 34 characters and its suffix 30, so 34 - 1 - 30 = 3 leaves
        // 12a. An empty input text leaves an empty string, which is looked up like any other.
        if (f.message.size() > suffix.size() && f.message.starts_with('\'') && f.message.ends_with(suffix)) {
            const std::string text = f.message.substr(1, f.message.size() - 1 - suffix.size());
            check(inputs.count(text) == 1, "conversion message names an input text");
            return;
        }
    }
    check(false, "failure is one of the five messages");
}

void checkOutcome(const Outcome& o, const std::set<std::string>& inputs, char sep)
{
    if (o.failure)
        checkFailure(*o.failure, inputs);
    // Effects are checked after a failure too, since an outcome can carry both.
    for (const Effect& e : o.effects) {
        if (const auto* c = std::get_if<SetCaption>(&e))
            check(testing::wellFormedCaption(c->control, c->text, sep, dateOutOfRangeCaption), "caption well formed");
        if (const auto* y = std::get_if<SetErtragFrisch>(&e))
            check(std::isfinite(y->value), "register finite");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const RegionalSettings settings{(data[0] & 1) ? ',' : '.', "dd.MM.yyyy"};
    // The day stays at 28 or below, so it exists in every month. Byte 200 gives 5 September 2000,
    // a point as separator and, as 200 % 5 is 0, the harvest date.
    const CivilDate today{2000 + data[0] % 50, 1u + data[0] % 12u, 1u + data[0] % 28u};
    Feed feed(fuzz::texts(data + 1, size - 1));

    switch (data[0] % 5) {
    case 0: {
        const HarvestDateInput input{feed.next(), feed.next(), feed.next()};
        checkOutcome(estimateHarvestDate(input, today, settings), feed.used(), settings.decimalSeparator);
        break;
    }
    case 1: {
        const FreshMassInput input{feed.grid<5>(), feed.next()};
        checkOutcome(estimateFreshMass(input, settings), feed.used(), settings.decimalSeparator);
        break;
    }
    case 2: {
        const ReferencePlantInput input{feed.grid<6>()};
        const Outcome o = selectReferencePlant(input);
        checkOutcome(o, feed.used(), settings.decimalSeparator);
        if (!o.failure) {
            // The registers are rebuilt from the effects alone. A success that leaves pflanzenzahl
            // at 0 fails the check below, as no number lies between 1 and 0.
            const Registers r = [&] {
                Registers x;
                applyRegisterWrites(o.effects, x);
                return x;
            }();
            check(r.referenzNr >= 1 && r.referenzNr <= r.pflanzenzahl, "reference plant among 1 to n");
        }
        break;
    }
    case 3: {
        DryMassInput input;
        input.grid = feed.grid<6>();
        input.frisch = feed.next();
        input.trocken = feed.next();
        input.leer = feed.next();
        input.spacing = feed.next();
        checkOutcome(estimateDryMass(input, settings), feed.used(), settings.decimalSeparator);
        break;
    }
    default: {
        const GrainInput input{feed.grid<3>(), feed.next()};
        checkOutcome(estimateGrain(input, settings), feed.used(), settings.decimalSeparator);
        break;
    }
    }
    return 0;
}
