// A long seeded random sequence of clicks, keys, typed text and exports,
// with the window's invariants checked after every step. A failing step is
// reported with its seed and number; TALVENOR_SOAK_SEED and
// TALVENOR_SOAK_EVENTS replay or lengthen a run.

#include "window_fixture.h"

#include "entry/entry_rules.h"
#include "form/inventory.h"
#include "estimators/harvest_date.h"
#include "support/caption_grammar.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <random>

using namespace talvenor;
using namespace talvenor::testing;

namespace {

// Drives one window through seeded random steps and stops at the first broken rule. run() loads
// the entry rules and starting captions, then repeats one cycle: copy the registers, clear
// calculation_, let act() do one thing, and hand the old state to checkInvariants(). act() leaves
// the name of a calculation button in calculation_, which is how the check tells an allowed
// register change from a stray one. fail() stores the report, and SoakTest reads it once run() has
// returned.
class Soak {
public:
    Soak(std::uint32_t seed, int events) : seed_(seed), events_(events), random_(seed) {}

    void run()
    {
        // Both tables are keyed by widget name, because checkInvariants() walks the window's
        // controls and looks up what each one may hold.
        for (const FieldSpec& entry : entryFields())
            rules_.insert(QString::fromStdString(entry.name), entry.rule);
        for (const ResultSpec& placeholder : resultPanels())
            placeholders_.insert(QString::fromStdString(placeholder.name),
                                 QString::fromStdString(placeholder.initialCaption));
        for (step_ = 1; step_ <= events_ && !failed_; ++step_) {
            // The registers are copied by value; a reference would follow the window and show no
            // difference after the step.
            const Registers before = w_.main->registers();
            const qsizetype messagesBefore = w_.reporter.messages.size();
            // Cleared for each step, so a calculation noted earlier cannot excuse a register
            // change made by this one.
            calculation_.clear();
            act();
            checkInvariants(before, messagesBefore);
        }
    }

    bool failed() const { return failed_; }
    QString report() const { return report_; }
    int exports() const { return exports_; }
    qsizetype messages() const { return w_.reporter.messages.size(); }
    int results() const { return results_; }

private:
    // n must be at least 1, since both bounds are inclusive: pick(4) gives 0 to 3. The random
    // choices share one generator, so an added or removed call shifts the later steps of a seed.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    bool chance(int percent) { return pick(100) < percent; }

    // Widgets on a hidden panel fail isVisibleTo() and are left out. With no candidate the result
    // is null and no random number is drawn, so callers must test the pointer.
    template <typename T>
    T* pickVisible(const QHash<QString, T*>& widgets)
    {
        QList<T*> shown;
        for (T* w : widgets)
            if (w->isVisibleTo(w_.main.get()) && w->isEnabled())
                shown << w;
        return shown.isEmpty() ? nullptr : shown[pick(static_cast<int>(shown.size()))];
    }

    QString randomText()
    {
        static const QString pieces[] = {"0", "7", "620", ",", ".", "-",  "+",           " ",          "a",    "E",
                                         "ä", "€", "日",  "🌽", ";", "\t", "99999999999", "2147483647", "0,75", "1E400"};
        // A quarter of the texts are plain numbers from 0 to 1999 and a quarter are runs of 10 to
        // 49 digits, mostly too long for a 32-bit integer. The other half join up to five pieces,
        // which may give an empty text or something like "1E400", beyond the range of a double.
        switch (pick(4)) {
        case 0:
            return QString::number(pick(2000));
        case 1: {
            QString digits;
            const int length = 10 + pick(40);
            for (int i = 0; i < length; ++i)
                digits += QChar('0' + pick(10));
            return digits;
        }
        default: {
            QString text;
            const int count = pick(6);
            for (int i = 0; i < count; ++i)
                text += pieces[pick(static_cast<int>(std::size(pieces)))];
            return text;
        }
        }
    }

    // Notes which calculation a click runs, so register changes can be judged.
    void noteCalculation(const QPushButton* button)
    {
        static const QStringList writers{"BB2_Berechnen", "BB_Berechnung_31", "BB4_Berechnen"};
        if (button && writers.contains(button->objectName()))
            calculation_ = button->objectName();
    }

    void act()
    {
        // One draw picks the action: 40 in 100 fill a field, 20 click a button, 12 press Return,
        // 10 Esc, 8 use the menu, 5 click a check box and 5 press Tab.
        const int kind = pick(100);
        if (kind < 40) {
            if (QLineEdit* field = pickVisible(w_.main->controls().fields)) {
                if (chance(60))
                    w_.type(field->objectName(), randomText());
                else
                    field->setText(randomText());  // a paste or a program change
            }
        } else if (kind < 60) {
            QPushButton* button = pickVisible(w_.main->controls().buttons);
            // A step that ends here still counts, and its invariants are still checked.
            if (!button || button->objectName() == "BBBeenden")
                return;
            // The dialog's answer has to be in place before the click that may ask for it.
            if (button->objectName() == "BB_Export") {
                prepareExport();
                ++exports_;
            }
            noteCalculation(button);
            QTest::mouseClick(button, Qt::LeftButton);
            if (button->objectName() == "BB_Export")
                checkExport();
        } else if (kind < 72) {
            QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : w_.main.get();
            auto* focusedButton = qobject_cast<QPushButton*>(focus);
            // Return is taken to run the focused button, or the default button when the focus is
            // elsewhere. This is read before the key is sent, because the key can move the focus.
            noteCalculation(focusedButton ? focusedButton : w_.main->defaultButton());
            if (focusedButton && focusedButton->objectName() == "BBBeenden")
                return;
            if (focusedButton && focusedButton->objectName() == "BB_Export")
                prepareExport();
            QTest::keyClick(focus, Qt::Key_Return);
        } else if (kind < 82) {
            QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : w_.main.get();
            QTest::keyClick(focus, Qt::Key_Escape);
        } else if (kind < 90) {
            static const char* menu[] = {"BBErnte", "BitBtn1", "BitBtn2", "BBKorn"};
            w_.click(QString::fromLatin1(menu[pick(4)]));
        } else if (kind < 95) {
            if (QCheckBox* box = pickVisible(w_.main->controls().checks))
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 5));
        } else {
            QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : w_.main.get();
            QTest::keyClick(focus, Qt::Key_Tab);
        }
    }

    void prepareExport()
    {
        // An empty exportFile_ tells checkExport() that no file is expected. That holds for the
        // missing answer and for the path in a folder that is not created here; otherwise step 17,
        // for example, writes e17.csv.
        exportFile_.clear();
        switch (pick(4)) {
        case 0:
            w_.dialog.answer.reset();
            break;
        case 1:
            w_.dialog.answer = dir_.filePath("missing/x.csv");
            break;
        default:
            exportFile_ = dir_.filePath(QStringLiteral("e%1.csv").arg(step_));
            w_.dialog.answer = exportFile_;
        }
    }

    void checkExport()
    {
        if (exportFile_.isEmpty())
            return;
        QFile file(exportFile_);
        if (!file.open(QIODevice::ReadOnly))
            return fail("export wrote no file");
        const qsizetype lines = file.readAll().count("\r\n");
        // Keyed by visiblePanel(): the fewest CRLF line ends an export of that panel may have.
        // Panel 0 with 6 lines fails, with 7 or more it passes.
        static const QHash<int, qsizetype> expected{{0, 7}, {1, 26}, {2, 32}, {3, 27}};
        // Texts with ';' or line breaks may hold more, never fewer.
        if (lines < expected.value(static_cast<int>(w_.main->visiblePanel())))
            fail(QStringLiteral("export has %1 lines").arg(lines));
        file.remove();
    }

    // Works from the window's outer state down to the registers and mostly returns at the first
    // finding, so later checks can rely on earlier ones.
    void checkInvariants(const Registers& before, qsizetype messagesBefore)
    {
        if (!w_.main->isVisible())
            return fail("the window closed");
        int shown = 0;
        for (const char* panel :
             {"Formular_Erntetermin", "Formular_Frischmasse", "Formular_Trockenmasse", "Formular_Kornertrag"})
            shown += w_.visible(QString::fromLatin1(panel));
        if (shown != 1)
            return fail(QStringLiteral("%1 panels visible").arg(shown));
        // A step may add no message or one; two would mean that a single action reported twice.
        if (w_.reporter.messages.size() > messagesBefore + 1)
            return fail("more than one message for one step");

        const Controls& controls = w_.main->controls();
        for (auto it = controls.fields.cbegin(); it != controls.fields.cend(); ++it) {
            const std::string text = it.value()->text().toStdString();
            const EntryRule rule = rules_.value(it.key());
            // A field is in order when its rule would leave the text unchanged. An integer field
            // holding "07" fails, because the rule turns it into "7", while a decimal field may
            // keep "07".
            if ((rule == EntryRule::Integer && integerEntryRule(text) != text) ||
                (rule == EntryRule::Decimal && decimalEntryRule(text) != text))
                return fail(QStringLiteral("%1 holds '%2'").arg(it.key(), it.value()->text()));
        }
        for (auto it = controls.results.cbegin(); it != controls.results.cend(); ++it) {
            const QString caption = it.value()->text();
            // Counts changes, not distinct texts: a caption going from A to B and back to A adds
            // two. In the first step captions_ is empty, so starting captions that are not empty
            // count as well.
            results_ += captions_.value(it.key()) != caption;
            captions_.insert(it.key(), caption);
            if (caption != placeholders_.value(it.key()) &&
                !wellFormedCaption(it.key().toStdString(), caption.toStdString(), ',', dateOutOfRangeCaption))
                return fail(QStringLiteral("%1 reads '%2'").arg(it.key(), caption));
        }

        const Registers& now = w_.main->registers();
        // A noted calculation need not change anything, so equal registers end the check here.
        if (now == before)
            return;
        if (calculation_.isEmpty())
            return fail("registers changed without a calculation");
        // The count is always written first, from the panel's own grid.
        const int panel = calculation_ == "BB2_Berechnen" ? 2 : calculation_ == "BB4_Berechnen" ? 4 : 3;
        int counted = 0;
        for (int plant = 1; plant <= 20; ++plant) {
            // Only the first column counts, and "0" is the same as no entry: with E2_1_1 at "620"
            // and the other plants at "0", the count is 1.
            const QString text = w_.field(QStringLiteral("E%1_%2_1").arg(panel).arg(plant))->text();
            counted += !text.isEmpty() && text != "0";
        }
        if (now.pflanzenzahl != counted)
            fail(QStringLiteral("Pflanzenzahl %1, counted %2").arg(now.pflanzenzahl).arg(counted));
        // Ertrag_Frisch may move only with the panel 2 calculation and Referenz_Nr only with that
        // of panel 3.
        if (panel != 2 && now.ertragFrisch != before.ertragFrisch)
            fail("Ertrag_Frisch changed by another calculation");
        if (panel != 3 && now.referenzNr != before.referenzNr)
            fail("Referenz_Nr changed by another calculation");
    }

    void fail(const QString& what)
    {
        failed_ = true;
        // The text is built at once, while step_ still names the failing step; the loop adds one
        // before it stops. what goes in last, so a percent sign in it is not taken for a
        // placeholder.
        report_ = QStringLiteral("seed %1, step %2: %3").arg(seed_).arg(step_).arg(what);
    }

    std::uint32_t seed_;
    int events_;
    std::mt19937 random_;
    Window w_;
    QTemporaryDir dir_;
    QHash<QString, EntryRule> rules_;
    QHash<QString, QString> placeholders_;
    // Last caption seen per result, kept across steps for the count in results_.
    QHash<QString, QString> captions_;
    int results_ = 0;
    QString calculation_;
    QString exportFile_;
    int step_ = 0;
    int exports_ = 0;
    bool failed_ = false;
    QString report_;
};

}  // namespace

class SoakTest : public QObject {
    Q_OBJECT

private slots:
    void randomSequence()
    {
        // A seed that is not a decimal number reads as 0. An event count that cannot be read also
        // becomes 0, and then no step is run.
        const std::uint32_t seed = qEnvironmentVariableIsSet("TALVENOR_SOAK_SEED")
                                       ? qEnvironmentVariable("TALVENOR_SOAK_SEED").toUInt()
                                       : 20261214u;
        const int events = qEnvironmentVariableIsSet("TALVENOR_SOAK_EVENTS")
                               ? qEnvironmentVariableIntValue("TALVENOR_SOAK_EVENTS")
                               : 20000;
        Soak soak(seed, events);
        soak.run();
        // On failure QVERIFY2 returns from the slot, so the summary appears only after a run
        // without findings.
        QVERIFY2(!soak.failed(), qPrintable(soak.report()));
        qInfo("soak: %d events from seed %u: %d exports, %d new captions, %lld messages, no finding", events, seed,
              soak.exports(), soak.results(), static_cast<long long>(soak.messages()));
    }
};

QTEST_MAIN(SoakTest)
#include "soak_test.moc"
