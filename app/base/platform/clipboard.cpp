/*
 * Passes text to the clipboard of QGuiApplication and supplies the provider that makes this
 * implementation; when Qt returns no clipboard, setText does nothing.
 */
#include "base/platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

class SystemClipboard : public Clipboard {
public:
    void setText(const QString &text) override
    {
        if (QClipboard *clipboard = QGuiApplication::clipboard())
            clipboard->setText(text);
    }
};

} // namespace

const Provider<Clipboard> clipboardProvider{"clipboardProvider",
                                            [](ProviderContainer &) { return std::make_shared<SystemClipboard>(); }};
