#pragma once

#include "core/widgets/modal_dialog_host.h"

#include <QApplication>
#include <QWidget>

// The content of the dialog of that kind on show, or none.
template <typename W>
W *shownDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *host = qobject_cast<ModalDialogHost *>(w); host && host->isVisible() && !host->isClosing())
            if (auto *found = qobject_cast<W *>(host->content()))
                return found;
    return nullptr;
}
