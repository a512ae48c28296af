#pragma once

class QWidget;

// After a refused save: brings the first fault of the form into view and gives it the focus,
// so the message is on screen. A fault is an input marked with an error, a message under a
// field, or the form's error box (scrolled to, no focus). "First" is the highest on the form.
// False when the form shows no fault.
bool revealFirstFault(QWidget *form);
