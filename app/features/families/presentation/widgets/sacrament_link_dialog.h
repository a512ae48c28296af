#pragma once

#include "base/providers/provider_container.h"
#include "kit/widgets/app_dialog.h"
#include "features/families/domain/entities/family_member.h"

#include <QDate>
#include <QFuture>

#include <array>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QVBoxLayout;

namespace db {
class Connection;
}

namespace families {

// The link dialog's own four books; the shared five-valued type also knows first communions.
namespace sacrament_link {
enum class SacramentType { baptism, confirmation, marriage, funeral };
inline constexpr std::array<SacramentType, 4> allTypes{SacramentType::baptism, SacramentType::confirmation,
                                                       SacramentType::marriage, SacramentType::funeral};
} // namespace sacrament_link

// One act of a register that carries the person's name, as its card shows it.
struct SacramentEntry {
    QString id;
    QString actLine;
    QString dateLine;
    QStringList details;
    bool operator==(const SacramentEntry &) const = default;
};

// How the dialog opens an act: the register's preview, from which its edit form; the future
// ends when both are closed. One opener per book; the production wiring fills them.
struct SacramentRegisterOpeners {
    using Open = std::function<QFuture<void>(ProviderContainer &, QWidget *context, const QString &recordId)>;
    std::array<Open, 4> open;
};
extern const Provider<SacramentRegisterOpeners> sacramentRegisterOpenersProvider;

// The acts of the local registers that carry one person's name, one book per tab; the
// funeral tab also marks the person deceased. Only acts of the current parish that are not
// deleted are listed.
class SacramentLinkDialog : public AppDialog {
    Q_OBJECT
public:
    using SacramentType = sacrament_link::SacramentType;

    SacramentLinkDialog(ProviderContainer &container, SacramentType startTab, const FamilyMember &member,
                        QWidget *parent = nullptr);
    ~SacramentLinkDialog() override;

    // Opens the dialog; the task ends when it closes.
    static QFuture<void> show(ProviderContainer &container, QWidget *context, SacramentType startTab,
                              const FamilyMember &member);

    // The acts of one book for the person, in the database's order. Exact names for the three
    // books queried in SQL; lower-cased and trimmed, one spouse's both names, for marriages.
    static QList<SacramentEntry> query(db::Connection &c, SacramentType type, const QString &parishId,
                                       const FamilyMember &member);
    // "—" or dd.MM.yyyy in local time.
    static QString dateText(const std::optional<db::DateTime> &date);

    // Runs the four queries again.
    void reload();
    QTabWidget *tabs() const { return m_tabs; }
    // The entries a tab shows once its query has ended (none while it runs).
    std::optional<QList<SacramentEntry>> entries(SacramentType type) const { return m_entries[int(type)]; }
    QLabel *emptyTitle(SacramentType type) const { return m_emptyTitles[int(type)]; }
    QLabel *emptyMessage(SacramentType type) const { return m_emptyMessages[int(type)]; }
    QPushButton *deathButton() const { return m_deathButton; }
    // Opens the act through its register's opener, then reads the tabs again.
    QFuture<void> openEntry(SacramentType type, QString id);
    // The funeral tab's button: asks for the date of death.
    void pickDeathDate();
    // Stores the member as deceased on that date and closes; nothing for a dismissed picker.
    QFuture<void> markDeceased(std::optional<QDate> date);

Q_SIGNALS:
    void loaded();

private:
    void showEntries(SacramentType type, const QList<SacramentEntry> &entries);

    ProviderContainer &m_container;
    FamilyMember m_member;
    QTabWidget *m_tabs;
    std::array<QStackedWidget *, 4> m_pages{};
    std::array<QVBoxLayout *, 4> m_lists{};
    std::array<QLabel *, 4> m_emptyTitles{};
    std::array<QLabel *, 4> m_emptyMessages{};
    std::array<std::optional<QList<SacramentEntry>>, 4> m_entries;
    QPushButton *m_deathButton = nullptr;
    quint64 m_run = 0;
};

} // namespace families
