#pragma once

#include "kit/widgets/custom_confirm_dialog.h"
#include "kit/widgets/modal_dialog_host.h"
#include "support/settle_events.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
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

// Answers the yes-or-no question on show; its texts joined by "|", or "<no question>".
inline QString answerShownQuestion(bool yes)
{
    ConfirmDialogCard *card = nullptr;
    if (!QTest::qWaitFor([&] { return (card = shownDialog<ConfirmDialogCard>()) != nullptr; }, 30000))
        return QStringLiteral("<no question>");
    QStringList texts;
    for (QLabel *l : card->findChildren<QLabel *>())
        texts << l->text();
    (yes ? card->confirmButton() : card->cancelButton())->click();
    settleEvents(5);
    return texts.join(QLatin1Char('|'));
}
