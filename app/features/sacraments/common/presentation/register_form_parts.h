#pragma once

#include "core/capture/scan_ports.h"
#include "core/theme/icon_view.h"
#include "core/widgets/modal_dialog_host.h"

#include <QFuture>
#include <QIcon>
#include <QPointer>
#include <QPushButton>

#include <any>
#include <functional>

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

// Reads one scanned act into an open register form. The entry reaches `apply` only while the
// form still exists and `closed` says it is open: the recognition may outlive either.
inline QFuture<void> scanIntoRegisterForm(QWidget *form, ProviderContainer &container, const QString &sacramentType,
                                          std::function<bool()> closed,
                                          std::function<void(const ParishRecordDto &)> apply)
{
    if (closed())
        return QtFuture::makeReadyFuture();
    QPointer<QWidget> alive(form);
    return singleScanCaptureProvider(container).pickAndProcessSingleRecordOcr(
        form,
        [alive, closed = std::move(closed), apply = std::move(apply)](const ParishRecordDto &entry) {
            if (alive && !closed())
                apply(entry);
        },
        sacramentType);
}

// "Odczyt skanu: Wypełniono N pól " + what, e.g. "aktu ślubu."
inline QString scanFilledText(int filled, const QString &what)
{
    return QStringLiteral("Odczyt skanu: Wypełniono ") + QString::number(filled) + QStringLiteral(" pól ") + what;
}
