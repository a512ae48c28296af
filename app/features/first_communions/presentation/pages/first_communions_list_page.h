#pragma once

#include "data/local/tables/first_communions.h"
#include "features/first_communions/domain/entities/first_communion.h"
#include "features/sacraments/common/presentation/register_list_page.h"

// The screen of the first communion register at "/first-communions".
class FirstCommunionsListPage : public RegisterListPage<first_communions::FirstCommunion, db::FirstCommunionEntry> {
public:
    FirstCommunionsListPage(ProviderContainer &container, Router *router, QWidget *parent = nullptr);

    static Config config();
    // The cells of a row: wide (seven columns) or narrow (three).
    static QList<SacramentTableCell> cellsOf(const first_communions::FirstCommunion &c, bool narrow);
    // Until the recognition subsystem brings its mapper: a recognised entry as a new record.
    static first_communions::FirstCommunion fromScannedEntry(const ParishRecordDto &entry, const QString &parishId);
};

QWidget *makeFirstCommunionsListPage(ProviderContainer &container, Router *router);
