#pragma once

#include "core/theme/icon_view.h"
#include "core/widgets/modal_dialog_host.h"

#include <QFuture>
#include <QIcon>
#include <QPushButton>

#include <any>

// The three actions of a register's form: "Z metryki (OCR)", "Anuluj" and "Dodaj" (a new
// act) or "Zapisz".
struct RegisterFormButtons {
    QPushButton *scan;
    QPushButton *cancel;
    QPushButton *save;

    static RegisterFormButtons make(bool isNew) { return make(isNew ? QStringLiteral("Dodaj") : QStringLiteral("Zapisz")); }

    static RegisterFormButtons make(const QString &saveLabel, const QString &scanVariant = QStringLiteral("outlined"))
    {
        RegisterFormButtons b;
        b.scan = new QPushButton(QStringLiteral("Z metryki (OCR)"));
        b.scan->setObjectName(QStringLiteral("scanButton"));
        b.scan->setProperty("variant", scanVariant);
        b.scan->setIcon(QIcon(sorviaIcon(QStringLiteral("document_scanner"), QColor(0x10, 0x2C, 0x57), 18)));
        b.cancel = new QPushButton(QStringLiteral("Anuluj"));
        b.cancel->setObjectName(QStringLiteral("cancelButton"));
        b.cancel->setProperty("variant", QStringLiteral("text"));
        b.save = new QPushButton(saveLabel);
        b.save->setObjectName(QStringLiteral("saveButton"));
        b.save->setProperty("variant", QStringLiteral("filled"));
        return b;
    }
};

// Shows a register form over the context; true once it closed after a save.
inline QFuture<bool> showRegisterForm(QWidget *context, QWidget *form)
{
    return showModal(context, form).then([](const std::any &result) {
        const bool *saved = std::any_cast<bool>(&result);
        return saved && *saved;
    });
}
