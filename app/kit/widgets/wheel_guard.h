#pragma once

class QWidget;

// Dropdowns, spin boxes and date or time editors take the mouse wheel only while they hold
// the keyboard focus (a click or Tab); otherwise the turn scrolls the form around them, so a
// value is never changed by a wheel aimed at the page. One filter for the whole program,
// installed once; calling again does nothing.
void installWheelGuard();

// True for the inputs the guard keeps from unfocused wheel turns.
bool isWheelGuarded(const QWidget *widget);
