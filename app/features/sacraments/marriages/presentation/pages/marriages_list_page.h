#pragma once

#include "data/local/tables/marriages.h"
#include "features/sacraments/common/presentation/register_list_page.h"
#include "features/sacraments/marriages/domain/entities/marriage.h"

// The screen of the marriage register at "/marriages".
class MarriagesListPage : public RegisterListPage<marriages::Marriage, db::Marriage> {
public:
    MarriagesListPage(ProviderContainer &container, Router *router, QWidget *parent = nullptr);

    static Config config();
    // The cells of a row: wide (seven columns) or narrow (three).
    static QList<SacramentTableCell> cellsOf(const marriages::Marriage &m, bool narrow);
};

// The register's certificates; held by a stand-in until the printouts are installed.
extern const Provider<RecordPrintActions<marriages::Marriage>> marriagePrintActionsProvider;

QWidget *makeMarriagesListPage(ProviderContainer &container, Router *router);
