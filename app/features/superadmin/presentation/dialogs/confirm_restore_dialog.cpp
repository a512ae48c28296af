/*
 * Asks for the parish name to be typed before it runs a restore action handed in by the caller.
 * The dialog knows nothing of how the restore works: it calls the action, follows the returned
 * future and closes with true on success. Each keystroke and each change of m_restoring goes
 * through refresh, which alone decides what is enabled. On failure the error is shown and the
 * typed name stays, so the restore can be started again at once.
 */
#include "features/superadmin/presentation/dialogs/confirm_restore_dialog.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "features/superadmin/presentation/widgets/console_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPromise>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace console;

ConfirmRestoreTenantDialog::ConfirmRestoreTenantDialog(QString parishName, ParishBackupSnapshot snapshot,
                                                       RestoreAction restore, QWidget *parent)
    : QWidget(parent), m_parishName(std::move(parishName)), m_snapshot(std::move(snapshot)), m_action(std::move(restore))
{
    setObjectName(QStringLiteral("confirmRestoreDialog"));
    setAutoFillBackground(true);
    setMaximumWidth(580);
    setMinimumWidth(520);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(12);
    auto *head = new QHBoxLayout;
    auto *warn = new IconView(QStringLiteral("warning_amber"), 26);
    warn->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(red)));
    head->addWidget(warn);
    auto *titles = new QVBoxLayout;
    titles->addWidget(label(QStringLiteral("Przywracanie bazy"), 18, true));
    titles->addWidget(colouredLabel(QStringLiteral("Parafia: ") + m_parishName, grey, 12));
    head->addLayout(titles, 1);
    column->addLayout(head);

    auto *guarantee = new QWidget;
    auto *gc = new QVBoxLayout(guarantee);
    gc->addWidget(label(QStringLiteral("🛡 Gwarancja bezpieczeństwa (pre-restore snapshot)"), 13, true));
    auto *text = label(QStringLiteral("Przed rozpoczęciem odtwarzania system automatycznie utworzy kopię ratunkową "
                                      "obecnego stanu z 14-dniowym okresem retencji i odnotuje zdarzenie w rejestrze "
                                      "incydentów."),
                       12);
    text->setWordWrap(true);
    gc->addWidget(text);
    // Adds one line to the card with the name on the left and the value pushed to the right. The
    // value labels are made by the caller because pointText and countText read them later.
    auto two = [gc](const QString &name, QLabel *value) {
        auto *row = new QHBoxLayout;
        row->addWidget(colouredLabel(name, grey, 12));
        row->addStretch(1);
        row->addWidget(value);
        gc->addLayout(row);
    };
    m_point = label(m_snapshot.createdAt.toString(QStringLiteral("dd.MM.yyyy HH:mm")), 12, true);
    m_count = label(QString::number(m_snapshot.totalRecordsSum()) + QStringLiteral(" rekordów (") +
                        m_snapshot.formattedSize() + QLatin1Char(')'),
                    12, true);
    two(QStringLiteral("Data punktu przywracania:"), m_point);
    two(QStringLiteral("Liczba rekordów w kopii:"), m_count);
    column->addWidget(new GlassCard(guarantee, 12));

    column->addWidget(label(QStringLiteral("Aby potwierdzić, wpisz pełną nazwę parafii:"), 13));
    column->addWidget(colouredLabel(m_parishName, amber, 14, true));
    m_field = new QLineEdit;
    m_field->setPlaceholderText(QStringLiteral("Wpisz nazwę parafii..."));
    m_field->setStyleSheet(QStringLiteral("QLineEdit:focus { border: 1px solid %1; }").arg(cssColor(red)));
    // Checks the name again on every change, so deleting one letter after a match disables the
    // restore button again.
    connect(m_field, &QLineEdit::textChanged, this, &ConfirmRestoreTenantDialog::refresh);
    column->addWidget(m_field);
    m_error = console::errorBox();
    column->addWidget(m_error);
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Anuluj"));
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (!m_restoring)
            closeDialog(this, false);
    });
    m_restore = new BusyPushButton(QStringLiteral("↺ Przywróć"), red);
    connect(m_restore, &QPushButton::clicked, this, &ConfirmRestoreTenantDialog::handleRestore);
    actions->addWidget(m_cancel);
    actions->addWidget(m_restore);
    column->addLayout(actions);
    // Starts the restore button disabled while the field is still empty; it needs the field and
    // both buttons to exist.
    refresh();
    // Focus is asked for once the event loop runs, after the caller has had the chance to show the
    // dialog. With the field as context, the call is dropped if the field is destroyed first.
    QTimer::singleShot(0, m_field, [f = m_field] { f->setFocus(); });
}

QFuture<std::optional<bool>> ConfirmRestoreTenantDialog::show(QWidget *context, const QString &parishName,
                                                              const ParishBackupSnapshot &snapshot, RestoreAction restore)
{
    return showDialog(context, new ConfirmRestoreTenantDialog(parishName, snapshot, std::move(restore)));
}

bool ConfirmRestoreTenantDialog::matches(const QString &typed, const QString &parishName)
{
    // Typing " parafia x " confirms "Parafia X", but two spaces between the words would not.
    return typed.trimmed().toLower() == parishName.trimmed().toLower();
}

bool ConfirmRestoreTenantDialog::isConfirmed() const { return matches(m_field->text(), m_parishName); }

QString ConfirmRestoreTenantDialog::pointText() const { return m_point->text(); }
QString ConfirmRestoreTenantDialog::countText() const { return m_count->text(); }

void ConfirmRestoreTenantDialog::refresh()
{
    // Two conditions hold the button back: a name that does not match, and a restore already
    // running.
    m_restore->setEnabled(isConfirmed() && !m_restoring);
    m_restore->setBusy(m_restoring);
    m_cancel->setEnabled(!m_restoring);
    m_field->setReadOnly(m_restoring);
}

void ConfirmRestoreTenantDialog::handleRestore()
{
    // Repeats the button's conditions because this method is public and can be called without a
    // click; it also stops a second start while one is running.
    if (!isConfirmed() || m_restoring)
        return;
    m_restoring = true;
    setError(m_error, {});
    refresh();
    QFuture<void> run;
    // The action may throw before it returns a future. Turning that exception into a failed future
    // sends it down the same error path below; otherwise it would leave this slot with m_restoring
    // still true and the dialog locked.
    try {
        run = m_action();
    } catch (...) {
        QPromise<void> failed;
        // The promise must be started before it can take the exception and finished before its
        // future counts as settled.
        failed.start();
        failed.setException(std::current_exception());
        failed.finish();
        run = failed.future();
    }
    onSettledVoid(
        run, this, [this] { closeDialog(this, true); },
        [this](const QString &error) {
            // Reset before refresh, which would otherwise keep the buttons disabled and the field
            // read-only.
            m_restoring = false;
            // QString::remove edits in place and error is const, so a copy is trimmed: "Exception:
            // brak" is shown as "brak".
            QString text = error;
            setError(m_error, text.remove(QStringLiteral("Exception: ")));
            refresh();
        });
}
