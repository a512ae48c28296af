#pragma once

#include "data/local/tables/confirmations.h"
#include "features/confirmations/domain/entities/confirmation.h"
#include "features/sacraments/common/presentation/register_list_page.h"

// The screen of the confirmation register at "/confirmations".
class ConfirmationsListPage : public RegisterListPage<confirmations::Confirmation, db::Confirmation> {
public:
    ConfirmationsListPage(ProviderContainer &container, Router *router, QWidget *parent = nullptr);

    static Config config();
    // The cells of a row: wide (seven columns) or narrow (three).
    static QList<SacramentTableCell> cellsOf(const confirmations::Confirmation &c, bool narrow);
    // A recognised entry of a scanned page as a new act of the parish.
    static confirmations::Confirmation fromScannedEntry(const ParishRecordDto &entry, const QString &parishId);
};

// The register's two documents; held by a stand-in until the printouts are installed.
extern const Provider<RecordPrintActions<confirmations::Confirmation>> confirmationPrintActionsProvider;
