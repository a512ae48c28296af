#pragma once

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

class ProviderContainer;
class QWidget;

namespace spotlight {

// The palette's filters, in the order Tab steps through them.
enum class SpotlightCategory {
    actions,
    baptisms,
    firstCommunions,
    confirmations,
    marriages,
    funerals,
    families,
    parishioners,
    intentions,
    masses,
    navigation,
};
inline constexpr int spotlightCategoryCount = 11;

// What a result does when picked; the palette has closed by then.
using SpotlightAction = std::function<void(QWidget *context, ProviderContainer &container)>;

// One row of the palette.
struct SpotlightItem {
    QString id;
    QString title;
    QString subtitle;
    QString icon; // a name of the shipped icon set
    QString categoryLabel;
    std::optional<QColor> color;
    SpotlightAction action;
};

} // namespace spotlight
