#pragma once

#include "kit/widgets/modal_dialog_host.h"

#include <QFuture>

#include <any>
#include <optional>

// The entrance of every general dialog: 350 ms, the page blurred up to radius 10 and dimmed
// by black at 20 %, the content fading in and growing from 85 % with a slight overshoot.
ModalOptions premiumDialogOptions();

// Opens the content as a dialog; the content closes it with
// ModalDialogHost::of(content)->finish(value). Nothing when dismissed outside or by Esc, or
// when the value is of another type than R.
template <typename R>
QFuture<std::optional<R>> showPremiumDialog(QWidget *context, QWidget *content,
                                            ModalOptions options = premiumDialogOptions())
{
    return showModal(context, content, std::move(options)).then([](const std::any &value) -> std::optional<R> {
        if (const R *result = std::any_cast<R>(&value))
            return *result;
        return std::nullopt;
    });
}
