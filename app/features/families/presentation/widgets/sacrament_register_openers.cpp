#include "features/families/presentation/widgets/sacrament_register_openers.h"

#include "core/utils/future_coroutine.h"
#include "core/widgets/premium_dialog.h"
#include "core/widgets/record_preview_modal.h"
#include "data/local/app_database.h"
#include "data/local/schema.h"
#include "features/baptisms/data/baptism_descriptor.h"
#include "features/baptisms/presentation/widgets/baptism_form_dialog.h"
#include "features/baptisms/presentation/widgets/baptism_preview_dialog.h"

#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace families {

namespace {

// The baptism's preview; its edit action opens the register's form, and the task ends when
// that form is closed too.
QFuture<void> openBaptism(ProviderContainer &c, QWidget *context, const QString &id)
{
    QPointer<QWidget> guard(context);
    db::AppDatabase &database = appDatabaseProvider(c);
    QFuture<std::optional<db::Baptism>> reading =
        database.submit([id](db::Connection &conn) { return conn.selectById(db::BaptismsTable(), id); });
    const std::optional<db::Baptism> row = co_await reading;
    if (!row || !guard)
        co_return;
    const baptisms::Baptism baptism = baptisms::baptismFromRow(*row);
    auto edit = std::make_shared<std::optional<QFuture<bool>>>();
    ProviderContainer *container = &c;
    QFuture<void> preview = BaptismPreviewDialog::open(guard, baptism, [container, guard, baptism, edit] {
        if (guard)
            *edit = BaptismFormDialog::open(*container, guard, baptism);
    });
    co_await preview;
    if (*edit) {
        QFuture<bool> editing = **edit;
        co_await editing;
    }
}

// A read-only card of the stored act's filled columns.
QFuture<void> openStoredAct(ProviderContainer &c, QWidget *context, const QString &table, const QString &title,
                            const QString &id)
{
    QPointer<QWidget> guard(context);
    QFuture<QList<QVariantMap>> reading = appDatabaseProvider(c).submit([table, id](db::Connection &conn) {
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
    for (int i = 0; def && i < def->columnCount(); ++i) {
        const db::ColumnDef &col = def->columns[i];
        const QString name = QString::fromLatin1(col.sqlName);
        const QVariant value = rows.first().value(name);
        if (technical.contains(name) || !value.isValid() || value.isNull() || value.toString().isEmpty())
            continue;
        QString shown = value.toString();
        if (col.type == db::ValueType::DateTime)
            shown = SacramentLinkDialog::dateText(db::DateTime::fromMSecs(value.toLongLong() * 1000, true));
        column->addWidget(new RecordPreviewField(QString::fromLatin1(col.fieldName), shown, QStringLiteral("description")));
    }
    column->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(fields);
    scroll->setMinimumHeight(420);
    auto *close = new QPushButton(QStringLiteral("Zamknij"));
    auto *dialog = new AppDialog(title, scroll, {close}, 560);
    QObject::connect(close, &QPushButton::clicked, dialog, &AppDialog::closeDialog);
    QFuture<std::optional<bool>> shown = showPremiumDialog<bool>(guard, dialog);
    co_await shown;
}

} // namespace

std::shared_ptr<SacramentRegisterOpeners> programSacramentRegisterOpeners(ProviderContainer &)
{
    auto openers = std::make_shared<SacramentRegisterOpeners>();
    using sacrament_link::SacramentType;
    openers->open[int(SacramentType::baptism)] = &openBaptism;
    openers->open[int(SacramentType::confirmation)] = [](ProviderContainer &c, QWidget *context, const QString &id) {
        return openStoredAct(c, context, QStringLiteral("confirmations"), QStringLiteral("Akt bierzmowania"), id);
    };
    openers->open[int(SacramentType::marriage)] = [](ProviderContainer &c, QWidget *context, const QString &id) {
        return openStoredAct(c, context, QStringLiteral("marriages"), QStringLiteral("Akt małżeństwa"), id);
    };
    openers->open[int(SacramentType::funeral)] = [](ProviderContainer &c, QWidget *context, const QString &id) {
        return openStoredAct(c, context, QStringLiteral("funerals"), QStringLiteral("Akt zgonu / pogrzebu"), id);
    };
    return openers;
}

} // namespace families
