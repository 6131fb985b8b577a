#pragma once

#include "app/widget_factory.h"

#include <QStringList>

class QFrame;
class QWidget;

// Each builds one part of the main window at the places, sizes, colours and
// fonts of the window's layout. Texts and captions come from the inventory.
namespace talvenor::ui {

QFrame* buildMenuBar(WidgetFactory& make, QWidget* window);
QFrame* buildHarvestDatePanel(WidgetFactory& make, QWidget* window);
QFrame* buildFreshMassPanel(WidgetFactory& make, QWidget* window);
QFrame* buildDryMassPanel(WidgetFactory& make, QWidget* window);
QFrame* buildGrainPanel(WidgetFactory& make, QWidget* window);
// Below the panels, right: saving the visible panel as a sample of a field,
// and the fields' own window. The window's 1024 × 768 has no other room; a
// failure to keep the entries ("P_Sicherung") covers them while it lasts.
QFrame* buildSeasonStrip(WidgetFactory& make, QWidget* window);
// Its buttons, last in the Tab order after the visible panel's controls.
inline const QStringList seasonButtons{QStringLiteral("BB_Probe"), QStringLiteral("BB_Felder")};

// All four calculator panels share this place and size.
inline const QRect panelRect{8, 75, 1000, 650};

}  // namespace talvenor::ui
