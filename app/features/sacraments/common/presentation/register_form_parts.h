#pragma once

#include "kit/capture/scan_ports.h"
#include "core/providers/test_switch.h"
#include "kit/theme/icon_view.h"
#include "kit/widgets/modal_dialog_host.h"

#include <QFuture>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <any>
#include <functional>
#include <utility>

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

// The column of a form's body, under the scroll area's bar.
inline QVBoxLayout *registerFormColumn(QWidget *body)
{
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(10);
    return column;
}

// A section's title in a register's form.
inline QLabel *registerFormSection(const QString &title)
{
    auto *label = new QLabel(title);
    label->setObjectName(QStringLiteral("formSectionHeader"));
    QFont f = label->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.1);
    label->setFont(f);
    label->setContentsMargins(0, 12, 0, 2);
    return label;
}

// Fields side by side, each with its share of the width.
inline QWidget *registerFormRow(const QList<std::pair<QWidget *, int>> &parts)
{
    auto *box = new QWidget;
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    for (const auto &[widget, stretch] : parts)
        layout->addWidget(widget, stretch);
    return box;
}

// Runs a form's opening work once it is up; in test mode at once.
template <typename Form>
void startRegisterForm(Form *form, ProviderContainer &container, void (Form::*startUp)())
{
    if (isTestModeOrEnv(container)) {
        (form->*startUp)();
        return;
    }
    QPointer<Form> self(form);
    QTimer::singleShot(0, form, [self, startUp] {
        if (self)
            (self.data()->*startUp)();
    });
}
