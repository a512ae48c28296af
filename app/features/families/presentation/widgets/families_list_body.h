#pragma once

#include "kit/presentation/saved_view_preset.h"
#include "base/providers/provider_container.h"
#include "features/families/domain/entities/family_state.h"
#include "features/sacraments/presentation/sacrament_data_table.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>

class LiquidHoverExpandButton;
class QMenu;

namespace families {

// The order of the families list, as its menu offers it.
enum class FamiliesSort { surnameAsc, surnameDesc, cityAsc, cityDesc, updatedDesc };

// "FamiliesSort." and the value's name.
QString familiesSortText(FamiliesSort sort);
QString familiesSortLabel(FamiliesSort sort);
inline const QList<FamiliesSort> allFamiliesSorts{FamiliesSort::surnameAsc, FamiliesSort::surnameDesc, FamiliesSort::cityAsc,
                                                  FamiliesSort::cityDesc, FamiliesSort::updatedDesc};

// Negative, zero or positive. Texts trimmed and lower-cased and compared by UTF-16 code
// units, so names with Polish diacritics follow "z"; no second key.
int compareFamilies(const Family &a, const Family &b, FamiliesSort sort);
QList<Family> sortedFamilies(QList<Family> families, FamiliesSort sort);

// The list's one-line address: street, house/apartment, postal code and city, each part only
// when it has more than blanks; empty with none.
QString familiesListAddress(const Family &family);

// The two presets of the card file after the shared ones: "attention" and "noStreet".
const CustomPresets<Family> &familyPresets();
std::optional<QString> familyNotes(const Family &family);

// The order button of the toolbar: "Sortuj" with a menu of the five orders.
class FamiliesSortButton : public QWidget {
    Q_OBJECT
public:
    FamiliesSortButton(FamiliesSort sort, std::function<void(FamiliesSort)> onSelected, QWidget *parent = nullptr);

    void setSort(FamiliesSort sort) { m_sort = sort; }
    FamiliesSort sort() const { return m_sort; }
    LiquidHoverExpandButton *button() const { return m_button; }
    // The menu as it opens; its entries carry the sort's index as data.
    QMenu *buildMenu();

private:
    FamiliesSort m_sort;
    std::function<void(FamiliesSort)> m_onSelected;
    LiquidHoverExpandButton *m_button;
};

// The list area of the families page: loading, hydrating, error and empty views, or the table
// of the chosen preset in the chosen order. It keeps nothing of its own: the page hands it
// its state and handlers and calls setInputs after every change.
class FamiliesListBody : public QWidget {
    Q_OBJECT
public:
    using Table = SacramentDataTable<Family>;

    struct Inputs {
        FamilyState state;
        FamiliesSort sort = FamiliesSort::surnameAsc;
        QString presetId = QStringLiteral("all");
        QString searchQuery;
        QSet<QString> selectedIds;
        std::function<void(const QString &id)> onToggleSelected;
        std::function<void(const QList<Family> &shown)> onToggleAll;
        std::function<void(const Family &)> onPreview;
        std::function<void()> onAdd;
        std::function<void()> onShowAll;
        std::function<void(const Family &)> onEdit;
        std::function<void(const Family &)> onPrint;
        std::function<void(const Family &)> onExport;
        std::function<void(const Family &)> onDelete;
    };

    FamiliesListBody(ProviderContainer &container, QWidget *parent = nullptr);

    void setInputs(Inputs inputs);

    // "loading_family", "hydrating_family", "error", "empty_<true|false>_<preset>" or
    // "loaded_<rows>_<preset>[_narrow]".
    const QString &key() const { return m_key; }
    QWidget *view() const { return m_view; }
    Table *table() const { return m_table; }
    const QList<Family> &shown() const { return m_shown; }

    static QStringList columns(bool narrow);
    static QList<SacramentTableCell> cellsOf(const Family &family, bool narrow);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void showView(const QString &key, const std::function<QWidget *()> &make);

    ProviderContainer &m_container;
    Inputs m_in;
    QString m_key;
    QPointer<QWidget> m_view;
    QPointer<Table> m_table;
    QList<Family> m_shown;
    // What m_shown was made from.
    QList<Family> m_shownFrom;
    FamiliesSort m_shownSort = FamiliesSort::surnameAsc;
    QString m_shownPreset;
};

} // namespace families
