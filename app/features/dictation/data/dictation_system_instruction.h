#pragma once

#include <QString>

// The instruction both language models receive before the dictated text.
QString dictationSystemInstruction();
