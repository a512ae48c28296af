#pragma once

#include "base/providers/provider_container.h"
#include "features/families/domain/entities/family.h"
#include "features/families/domain/entities/family_member.h"
#include "features/families/presentation/widgets/sacrament_link_dialog.h"

#include <QFuture>

#include <functional>

class RecordPreviewModal;

namespace families {

// The read-only card of one family over the families list: address, members with their main
// dates, pastoral status and notes; from it the user edits, opens the full card or a member's
// sacrament links.
class FamilyPreviewDialog {
public:
    // Both actions close the preview before they run.
    static QFuture<void> open(ProviderContainer &container, QWidget *context, const Family &family,
                              std::function<void()> onEdit, std::function<void()> onOpenFullRecord);
    // The card for the members given (the members provider's current value).
    static RecordPreviewModal *build(ProviderContainer &container, const Family &family, const QList<FamilyMember> &members,
                                     std::function<void()> onEdit, std::function<void()> onOpenFullRecord);

    // Street; house "/" apartment; postal code and city — joined by ", ", "—" with none.
    static QString fullAddress(const Family &family);
    // The street and the house/apartment piece joined by a space.
    static QString streetAndNumber(const Family &family);
    // The postal code and the city joined by a space.
    static QString place(const Family &family);
    // "man", "woman", "child", "elder" or "person", from the function.
    static QString memberIconKind(const QString &function);
    // Deceased: funeral; a wedding date: marriage; else baptism.
    static sacrament_link::SacramentType startingTab(const FamilyMember &member);
};

} // namespace families
