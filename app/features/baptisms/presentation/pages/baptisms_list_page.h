#pragma once

#include "data/local/tables/baptisms.h"
#include "features/baptisms/domain/entities/baptism.h"
#include "features/sacraments/common/presentation/register_list_page.h"

// The screen of the baptism register at "/baptisms".
class BaptismsListPage : public RegisterListPage<baptisms::Baptism, db::Baptism> {
public:
    BaptismsListPage(ProviderContainer &container, Router *router, QWidget *parent = nullptr);

    static Config config();
    // The cells of a row: wide (six columns) or narrow (three).
    static QList<SacramentTableCell> cellsOf(const baptisms::Baptism &b, bool narrow);
};

// The register's documents; held by a stand-in until the printouts are installed.
extern const Provider<RecordPrintActions<baptisms::Baptism>> baptismPrintActionsProvider;
