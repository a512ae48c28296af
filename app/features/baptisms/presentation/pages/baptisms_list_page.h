#pragma once

#include "core/domain/parish_place.h"
#include "data/local/tables/baptisms.h"
#include "features/baptisms/domain/entities/baptism.h"
#include "features/sacraments/common/presentation/register_list_page.h"

// The screen of the baptism register at "/baptisms".
class BaptismsListPage : public RegisterListPage<baptisms::Baptism, db::Baptism> {
public:
    BaptismsListPage(ProviderContainer &container, Router *router, QWidget *parent = nullptr);

    // The place of birth, its filter, the printed rows and the export read the container's
    // current parish (none without a container).
    static Config config(ProviderContainer *container = nullptr);
    // The cells of a row: wide (six columns) or narrow (three); the birth place as `birthPlace` reads it.
    static QList<SacramentTableCell> cellsOf(const baptisms::Baptism &b, bool narrow,
                                             const BirthPlaceReader &birthPlace = {});
};

// The register's documents; held by a stand-in until the printouts are installed.
extern const Provider<RecordPrintActions<baptisms::Baptism>> baptismPrintActionsProvider;
