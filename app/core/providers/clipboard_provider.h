#pragma once

#include "core/providers/provider_container.h"

#include <QString>

// Puts text on the system clipboard; tests read what was written instead.
class ClipboardWriter {
public:
    virtual ~ClipboardWriter() = default;
    virtual void setText(const QString &text);
};

extern const Provider<ClipboardWriter> clipboardProvider;
