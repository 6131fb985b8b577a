#pragma once

#include <QHash>
#include <QString>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// Every named control of the main window, found by its objectName.
struct Controls {
    QHash<QString, QLineEdit*> fields;
    QHash<QString, QLabel*> results;
    QHash<QString, QCheckBox*> checks;
    QHash<QString, QPushButton*> buttons;
    QHash<QString, QWidget*> all;  // the above plus panels and group boxes

    QLineEdit* field(const QString& name) const { return fields.value(name); }
    QLabel* result(const QString& name) const { return results.value(name); }
    QCheckBox* check(const QString& name) const { return checks.value(name); }
    QPushButton* button(const QString& name) const { return buttons.value(name); }
    QWidget* widget(const QString& name) const { return all.value(name); }
};
