#pragma once

class QWidget;

// The program's window and every window it opens takes the theme: the application's palette
// follows it too, since under a style sheet Qt paints filled backgrounds and windows of their
// own (file dialogs, message boxes) from that palette.
void installProgramTheme(QWidget *window, bool dark);
