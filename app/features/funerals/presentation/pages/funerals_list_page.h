#pragma once

#include "data/local/tables/funerals.h"
#include "features/funerals/domain/entities/funeral.h"
#include "features/sacraments/common/presentation/register_list_page.h"

// The screen of the funeral register at "/funerals".
class FuneralsListPage : public RegisterListPage<funerals::Funeral, db::FuneralRow> {
public:
    FuneralsListPage(ProviderContainer &container, Router *router, QWidget *parent = nullptr);

    static Config config();
    // The cells of a row: wide (six columns) or narrow (three).
    static QList<SacramentTableCell> cellsOf(const funerals::Funeral &f, bool narrow);
};

// The register's documents; held by a stand-in until the printouts are installed.
extern const Provider<RecordPrintActions<funerals::Funeral>> funeralPrintActionsProvider;
