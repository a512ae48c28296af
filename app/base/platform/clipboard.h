#pragma once

#include "base/providers/provider_container.h"

#include <QString>

// The system clipboard, plain text only. Tests put a stand-in in its place.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void setText(const QString &text) = 0;
};

// The system's clipboard of the running program.
extern const Provider<Clipboard> clipboardProvider;
