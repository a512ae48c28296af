/*
 * Writes text to the system clipboard through Qt's application object.
 */
#include "core/providers/clipboard_provider.h"

#include <QClipboard>
#include <QGuiApplication>

void ClipboardWriter::setText(const QString &text)
{
    // Without a clipboard object the text is dropped silently.
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

const Provider<ClipboardWriter> clipboardProvider{"clipboardProvider",
                                                  [](ProviderContainer &) { return std::make_shared<ClipboardWriter>(); }};
