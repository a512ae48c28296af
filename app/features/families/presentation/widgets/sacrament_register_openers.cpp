/*
 * Opens one stored act of a parish register in a dialog and gives back a future that ends when the
 * user is done with it. Baptisms and confirmations share one template coroutine, which reads the
 * typed row, turns it into the register's entity and hands it to that register's preview and form.
 * Marriages and funerals go through a second coroutine that builds a read-only card from the
 * table's schema. Both read the database first and touch the context widget only after checking
 * that it still exists.
 */
#include "features/families/presentation/widgets/sacrament_register_openers.h"

#include "base/utils/future_coroutine.h"
#include "kit/widgets/premium_dialog.h"
#include "kit/widgets/record_preview_modal.h"
#include "data/local/app_database.h"
#include "data/local/schema.h"
#include "features/baptisms/data/baptism_descriptor.h"
#include "features/baptisms/presentation/widgets/baptism_form_dialog.h"
#include "features/baptisms/presentation/widgets/baptism_preview_dialog.h"
#include "features/confirmations/data/confirmation_descriptor.h"
#include "features/confirmations/presentation/widgets/confirmation_dialogs.h"
#include "features/confirmations/presentation/widgets/confirmation_edit_dialog.h"

#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace families {

namespace {

// The register's own preview of the stored act; its edit action opens the register's form,
// and the task ends when that form is closed too.
template <typename Record, typename TableT>
QFuture<void> openRegisterAct(ProviderContainer &c, QWidget *context, QString id,
                              std::function<Record(const typename TableT::RowType &)> fromRow,
                              std::function<QFuture<void>(QWidget *, const Record &, std::function<void()>)> preview,
                              std::function<QFuture<bool>(ProviderContainer &, QWidget *, const Record &)> form)
{
    // The read below suspends the coroutine, and the parent widget may be destroyed meanwhile; the
    // guarded pointer then turns null instead of dangling.
    QPointer<QWidget> guard(context);
    QFuture<std::optional<typename TableT::RowType>> reading =
        appDatabaseProvider(c).submit([id](db::Connection &conn) { return conn.selectById(TableT(), id); });
    const std::optional<typename TableT::RowType> row = co_await reading;
    // An id with no row, or a parent that has gone, ends the task quietly: no dialog and no
    // message.
    if (!row || !guard)
        co_return;
    const Record record = fromRow(*row);
    // The slot is shared because the callback is copied into a std::function, and both that copy
    // and this coroutine must see the same future. It stays empty if the user closes the preview
    // without editing.
    auto edit = std::make_shared<std::optional<QFuture<bool>>>();
    ProviderContainer *container = &c;
    QFuture<void> previewing = preview(guard, record, [container, guard, record, edit, form] {
        if (guard)
            *edit = form(*container, guard, record);
    });
    // The slot is looked at only after the preview has ended, since the edit action can fill it at
    // any moment before that.
    co_await previewing;
    if (*edit) {
        QFuture<bool> editing = **edit;
        co_await editing;
    }
}

QFuture<void> openBaptism(ProviderContainer &c, QWidget *context, const QString &id)
{
    return openRegisterAct<baptisms::Baptism, db::BaptismsTable>(c, context, id, &baptisms::baptismFromRow,
                                                                 &BaptismPreviewDialog::open, &BaptismFormDialog::open);
}

QFuture<void> openConfirmation(ProviderContainer &c, QWidget *context, const QString &id)
{
    return openRegisterAct<confirmations::Confirmation, db::ConfirmationsTable>(
        c, context, id, &confirmations::confirmationFromRow, &ConfirmationPreviewDialog::open, &ConfirmationEditDialog::open);
}

// A read-only card of the stored act's filled columns.
QFuture<void> openStoredAct(ProviderContainer &c, QWidget *context, QString table, QString title, QString id)
{
    QPointer<QWidget> guard(context);
    QFuture<QList<QVariantMap>> reading = appDatabaseProvider(c).submit([table, id](db::Connection &conn) {
        // A table name cannot be a bound parameter, so it is joined into the text; it comes from
        // the two literals in programSacramentRegisterOpeners. The id is bound.
        return conn.query(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE id = ?"), {id});
    });
    const QList<QVariantMap> rows = co_await reading;
    if (rows.isEmpty() || !guard)
        co_return;
    static const QStringList technical{"id", "parish_id", "is_synced", "is_deleted", "deleted_at", "created_at",
                                       "updated_at", "revision", "updated_by"};
    const db::TableDef *def = db::schemaTable(table);
    auto *fields = new QWidget;
    auto *column = new QVBoxLayout(fields);
    // Fields appear in the schema's column order. For a table the schema does not know, the loop
    // does not run and the card has no fields.
    for (int i = 0; def && i < def->columnCount(); ++i) {
        const db::ColumnDef &col = def->columns[i];
        const QString name = QString::fromLatin1(col.sqlName);
        const QVariant value = rows.first().value(name);
        // Only blanks are dropped: a stored 0 has the text "0" and is still shown.
        if (technical.contains(name) || !value.isValid() || value.isNull() || value.toString().isEmpty())
            continue;
        QString shown = value.toString();
        // The raw query returns the stored number, which is scaled by 1000 to milliseconds: 86400
        // becomes 86400000.
        if (col.type == db::ValueType::DateTime)
            shown = SacramentLinkDialog::dateText(db::DateTime::fromMSecs(value.toLongLong() * 1000, true));
        column->addWidget(new RecordPreviewField(QString::fromLatin1(col.fieldName), shown, QStringLiteral("description")));
    }
    column->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    // The scroll area takes ownership of the field widget and its layout.
    scroll->setWidget(fields);
    scroll->setMinimumHeight(420);
    auto *close = new QPushButton(QStringLiteral("Zamknij"));
    auto *dialog = new AppDialog(title, scroll, {close}, 560);
    QObject::connect(close, &QPushButton::clicked, dialog, &AppDialog::closeDialog);
    QFuture<std::optional<bool>> shown = showPremiumDialog<bool>(guard, dialog);
    co_await shown;
}

} // namespace

// Slots are indexed by the enum's value, baptism 0 to funeral 3, so the array size and the enum
// must change together. An unfilled slot would be an empty std::function, which throws when
// called.
std::shared_ptr<SacramentRegisterOpeners> programSacramentRegisterOpeners(ProviderContainer &)
{
    auto openers = std::make_shared<SacramentRegisterOpeners>();
    using sacrament_link::SacramentType;
    openers->open[int(SacramentType::baptism)] = &openBaptism;
    openers->open[int(SacramentType::confirmation)] = &openConfirmation;
    openers->open[int(SacramentType::marriage)] = [](ProviderContainer &c, QWidget *context, const QString &id) {
        return openStoredAct(c, context, QStringLiteral("marriages"), QStringLiteral("Akt małżeństwa"), id);
    };
    openers->open[int(SacramentType::funeral)] = [](ProviderContainer &c, QWidget *context, const QString &id) {
        return openStoredAct(c, context, QStringLiteral("funerals"), QStringLiteral("Akt zgonu / pogrzebu"), id);
    };
    return openers;
}

} // namespace families
