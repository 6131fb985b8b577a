/*
 * Runs the real main window in tests and drives it through Qt's focus, key and mouse events.
 * Window hands TF_Main pointers to its own reporter and dialog, so what the window reports or asks
 * for ends up in lists a test can read. The input helpers find their targets by name through the
 * window's controls. The free functions read and write files and flatten the window's state into a
 * list that can be compared before and after an act.
 */
#pragma once

// A main window with its outside world replaced: errors are collected
// instead of shown, the save dialog answers from a script, today is fixed.

#include "app/tf_main.h"
#include "support/examples.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>

#include <memory>

namespace talvenor::testing {

class CollectingReporter : public ErrorReporter {
public:
    void showError(const QString& message) override { messages << message; }
    QStringList messages;
};

class ScriptedDialog : public SaveDialog {
public:
    std::optional<QString> askForFile(const QString& suggestedName) override
    {
        suggestions << suggestedName;
        return answer;
    }
    // Without a value until a test sets one, so an unprepared dialog cancels; the suggested name
    // is recorded either way.
    std::optional<QString> answer;  // nullopt: the user cancels
    QStringList suggestions;
};

inline constexpr CivilDate fixedToday{2026, 12, 14};

struct Window {
    CollectingReporter reporter;
    ScriptedDialog dialog;
    // Declared last and so destroyed first: the window was given the addresses of reporter and
    // dialog, which must outlive it.
    std::unique_ptr<TF_Main> main;

    Window()
    {
        main = std::make_unique<TF_Main>(
            Services{RegionalSettings::german(), &reporter, &dialog, [] { return fixedToday; }, {}});
        main->show();
        main->activateWindow();
        // A widget gets the keyboard focus only in an active window, so later setFocus() calls
        // depend on this wait. A timeout only warns, and the test goes on.
        if (!QTest::qWaitForWindowActive(main.get()))
            qWarning("the main window did not become active");
    }

    QLineEdit* field(const QString& name) const { return main->controls().field(name); }
    QLabel* result(const QString& name) const { return main->controls().result(name); }
    QCheckBox* check(const QString& name) const { return main->controls().check(name); }
    QPushButton* button(const QString& name) const { return main->controls().button(name); }
    QWidget* widget(const QString& name) const { return main->controls().widget(name); }
    // Asks whether the control would show if the main window did, so a control on a hidden panel
    // counts as not visible.
    bool visible(const QString& name) const { return widget(name)->isVisibleTo(main.get()); }

    void click(const QString& name) const { QTest::mouseClick(button(name), Qt::LeftButton); }
    // Replaces a field's text as a user would by select-all and typing,
    // one key event per character (QTest::keyClicks knows ASCII only).
    void type(const QString& name, const QString& text) const
    {
        QLineEdit* f = field(name);
        f->setFocus();
        // The first key replaces the selection. An empty text sends no key, so the old text then
        // stays, selected.
        f->selectAll();
        for (QChar c : text) {
            // The line edit inserts the event's text, not its key code, so Key_unknown serves for
            // umlauts as well.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(f, &press);
            QApplication::sendEvent(f, &release);
        }
    }
    // A key pressed while the named control has the focus.
    void press(const QString& name, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QWidget* target = widget(name);
        target->setFocus();
        QTest::keyClick(target, key, modifiers);
    }
    void setGrid(int panel, int plant, int column, const QString& text) const
    {
        // Panel 2, plant 3, column 1 gives E2_3_1. setText() sends no key events and emits no
        // textEdited, so use type() where the typing itself matters.
        field(QStringLiteral("E%1_%2_%3").arg(panel).arg(plant).arg(column))->setText(text);
    }
    void enterFreshMassExample() const
    {
        for (const testing::ExampleWeight& w : testing::freshMassExample)
            setGrid(2, w.plant, w.column, QString::fromLatin1(w.grams));
    }
    void enterGrainExample() const
    {
        // Plants count from 1 and the array from 0: plant 12 reads element 11.
        for (int plant = 1; plant <= 12; ++plant)
            setGrid(4, plant, 1, QString::fromLatin1(grainExampleCobs[plant - 1]));
        // Only plants 3 and 7 get a second entry; column 2 of the others is left as it was.
        setGrid(4, 3, 2, "45");
        setGrid(4, 7, 2, "60");
    }
};

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty array as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // On failure QVERIFY marks the test failed and returns from this function only; the caller
    // carries on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Every text, caption, tick and register of the window, to show that an
// export changes none of them.
inline QStringList snapshot(const Window& w)
{
    QStringList state;
    const Controls& c = w.main->controls();
    for (auto it = c.fields.cbegin(); it != c.fields.cend(); ++it)
        state << it.key() + '=' + it.value()->text();
    for (auto it = c.results.cbegin(); it != c.results.cend(); ++it)
        state << it.key() + '=' + it.value()->text();
    for (auto it = c.checks.cbegin(); it != c.checks.cend(); ++it)
        state << it.key() + '=' + QString::number(it.value()->isChecked());
    const Registers& r = w.main->registers();
    // 17 significant digits tell any two different doubles apart, so even a change in the last bit
    // shows.
    state << QString::number(r.pflanzenzahl) << QString::number(r.referenzNr)
          << QString::number(r.ertragFrisch, 'g', 17);
    // Makes the list independent of the order in which the containers are walked.
    state.sort();
    return state;
}
}  // namespace talvenor::testing
