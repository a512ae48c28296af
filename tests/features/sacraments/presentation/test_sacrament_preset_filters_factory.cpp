/*
 * Tests the factory that builds the quick filters of a register, with their counts, and applies
 * one of them to a list. Four small entries cover filled, empty, blank and absent values, and
 * accessor functions tell the factory where to find the notes and act number. The same entries
 * serve both halves, so the counts shown on the presets and the lists given by filtering can be
 * checked against each other.
 */
#include "core/domain/sacrament_type.h"
#include "features/sacraments/presentation/sacrament_preset_filters_factory.h"
#include "support/registry.h"

#include <QTest>

namespace {
struct Entry {
    QString id;
    QString act;
    std::optional<QString> notes;
    QString birthPlace;
};

// Chosen so that the filters give different answers: b and c lack an act number, only c has real
// notes, and b and d have no birth place. Values made of spaces stand beside empty ones because
// both must count as missing.
const QList<Entry> entries{
    {"a", "1/2024", std::nullopt, "Gdańsk"},
    {"b", "  ", QStringLiteral("   "), ""},
    {"c", "", QStringLiteral("Uwagi"), "Sopot"},
    {"d", "2/2024", QStringLiteral(""), " "},
};

const SacramentPresetFiltersFactory::NotesOf<Entry> notesOf = [](const Entry &e) { return e.notes; };
const SacramentPresetFiltersFactory::ActNumberOf<Entry> actOf = [](const Entry &e) { return e.act; };
// One filter that matches b and d, and one that matches nothing, for a count of 0.
CustomPresets<Entry> custom()
{
    return {{"noBirthPlace", {"Brak miejsca ur.", "location_off", [](const Entry &e) { return e.birthPlace.trimmed().isEmpty(); }}},
            {"never", {"Nigdy", {}, [](const Entry &) { return false; }}}};
}

// Keeps the order of the list, so comparing ids checks the order as well as the content.
QStringList ids(const QList<SavedViewPreset> &presets)
{
    QStringList out;
    for (const auto &p : presets)
        out << p.id;
    return out;
}
QStringList ids(const QList<Entry> &list)
{
    QStringList out;
    for (const auto &e : list)
        out << e.id;
    return out;
}
} // namespace

class SacramentPresetFiltersFactoryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void presetsComeInOrderWithTheirCounts()
    {
        // This saved view has no count, and it must stay without one while the others are counted.
        const QList<SavedViewPreset> saved{{"mine", "Moje", {}, std::nullopt}};
        const auto presets = SacramentPresetFiltersFactory::buildPresets(saved, true, entries, notesOf, actOf, custom());
        // The built-in presets come first, then the custom ones in the order given, and the user's
        // saved views last.
        QCOMPARE(ids(presets), (QStringList{"all", "missingActNo", "hasNotes", "noNotes", "noBirthPlace", "never", "mine"}));
        QCOMPARE(presets.at(0).label, QStringLiteral("Wszystkie"));
        QCOMPARE(presets.at(1).label, QStringLiteral("Brak nr aktu"));
        QCOMPARE(presets.at(2).label, QStringLiteral("Z notatkami"));
        QCOMPARE(presets.at(3).label, QStringLiteral("Bez notatek"));
        QList<std::optional<int>> counts;
        for (const auto &p : presets)
            counts << p.count;
        // Notes of spaces count as none; a preset that matches nothing still shows 0.
        QCOMPARE(counts, (QList<std::optional<int>>{4, 2, 1, 3, 2, 0, std::nullopt}));
        // The two note filters split the list with nothing lost or doubled: 1 + 3 = 4.
        QCOMPARE(*presets.at(2).count + *presets.at(3).count, *presets.at(0).count);
        QCOMPARE(presets.at(4).icon, QStringLiteral("location_off"));
    }

    void withoutActNumbersThereIsNoMissingActPreset()
    {
        // Without the act number accessor the preset is left out, because its count could not be
        // worked out.
        const auto presets = SacramentPresetFiltersFactory::buildPresets<Entry>({}, true, entries, notesOf);
        QCOMPARE(ids(presets), (QStringList{"all", "hasNotes", "noNotes"}));
        // Asking for it anyway gives everything.
        const auto all = SacramentPresetFiltersFactory::filterItems<Entry>(entries, notesOf, "missingActNo");
        QCOMPARE(all.size(), entries.size());
    }

    void aListStillLoadingOffersOnlyAll()
    {
        const QList<SavedViewPreset> saved{{"mine", "Moje", {}, 3}};
        const auto presets = SacramentPresetFiltersFactory::buildPresets(saved, false, entries, notesOf, actOf, custom());
        // The list passed in has 4 entries, yet the count is 0 and the saved view with its own
        // count of 3 is dropped: while loading, neither is offered.
        QCOMPARE(presets, (QList<SavedViewPreset>{{"all", "Wszystkie", {}, 0}}));
    }

    void filtering_data()
    {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("all") << "all" << QStringList{"a", "b", "c", "d"};
        QTest::newRow("missing act number") << "missingActNo" << QStringList{"b", "c"};
        QTest::newRow("with notes") << "hasNotes" << QStringList{"c"};
        QTest::newRow("without notes") << "noNotes" << QStringList{"a", "b", "d"};
        QTest::newRow("custom") << "noBirthPlace" << QStringList{"b", "d"};
        // An id the factory does not know filters nothing, so a preset kept from elsewhere shows
        // the full list and not an empty one.
        QTest::newRow("unknown id") << "fromAnotherRegister" << QStringList{"a", "b", "c", "d"};
    }
    void filtering()
    {
        QFETCH(QString, preset);
        QFETCH(QStringList, expected);
        const auto out = SacramentPresetFiltersFactory::filterItems(entries, notesOf, preset, actOf, custom());
        QCOMPARE(ids(out), expected);
    }

    void allGivesTheVeryListAndFiltersGiveNewOnes()
    {
        const auto all = SacramentPresetFiltersFactory::filterItems(entries, notesOf, "all", actOf, custom());
        // QList shares its data between copies, so equal addresses prove that no new list was
        // built for "all". constData() reads the address without detaching.
        QCOMPARE(all.constData(), entries.constData());
        const auto noNotes = SacramentPresetFiltersFactory::filterItems(entries, notesOf, "noNotes", actOf, custom());
        QVERIFY(noNotes.constData() != entries.constData());
    }

    void registersInTheirOrder()
    {
        // Pins the numbers themselves: a type inserted in the middle would shift those after it
        // and fail here.
        QCOMPARE(int(SacramentType::baptism), 0);
        QCOMPARE(int(SacramentType::firstCommunion), 1);
        QCOMPARE(int(SacramentType::confirmation), 2);
        QCOMPARE(int(SacramentType::marriage), 3);
        QCOMPARE(int(SacramentType::funeral), 4);
    }
};

SORVIA_TEST(SacramentPresetFiltersFactoryTest)
#include "test_sacrament_preset_filters_factory.moc"
