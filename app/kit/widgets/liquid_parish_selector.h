#pragma once

#include "base/providers/provider_container.h"
#include "core/domain/parish_configuration.h"

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class LiquidHoverExpandButton;
class ModalDialogHost;
class QLabel;
class QLineEdit;
class QVBoxLayout;

// Opens the dialog in which the user adds a parish or branch church; the program's wiring puts
// the parish setup's here. The switcher uses no result.
class NewParishDialogOpener {
public:
    virtual ~NewParishDialogOpener() = default;
    virtual void open(QWidget *context) = 0;
};
extern const Provider<NewParishDialogOpener> newParishDialogProvider;

// The list of the user's parishes as the dialog sees it.
struct ParishListState {
    enum class Status { loading, failed, data };
    Status status = Status::data;
    QList<ParishConfiguration> parishes = {};
    QString error = {};
};

// Naming rules of the switcher.
namespace parish_switch {
// A name that is not blank and not the never-set-up default.
bool isConfigured(const std::optional<ParishConfiguration> &parish);
// The short name when not blank, else the name, trimmed.
QString displayName(const ParishConfiguration &parish);
// Street, city and diocese (those not blank) joined by " • "; "Polska" when all are blank.
QString location(const ParishConfiguration &parish);
} // namespace parish_switch

// The chip under the parish tile of the side menu: names the current parish and opens the
// switch dialog.
class LiquidParishSelector : public QAbstractButton {
    Q_OBJECT
public:
    explicit LiquidParishSelector(ProviderContainer &container, QWidget *parent = nullptr);

    QString parishName() const { return m_name; }
    // "swap_vert" with more than one parish, else "expand_more".
    QString trailingIcon() const { return m_trailing; }
    void showParishSwitchDialog();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void refresh();

    ProviderContainer &m_container;
    QString m_name;
    QString m_trailing;
    bool m_hovered = false;
};

// The dialog that lists the user's parishes, switches to the one tapped and offers a new
// one.
class ParishSwitchModal : public QWidget {
    Q_OBJECT
public:
    ParishSwitchModal(ProviderContainer &container, ParishListState list, QWidget *parent = nullptr);

    static constexpr int dialogWidth = 580;

    QLineEdit *searchField() const { return m_search; }
    // The parishes listed now (after the search), top to bottom; empty in the single view.
    QList<ParishConfiguration> shownParishes() const { return m_shown; }
    bool isSingleView() const { return m_single; }
    QWidget *rowFor(const QString &parishId) const;
    LiquidHoverExpandButton *newParishButton() const { return m_newParish; }
    QString searchText() const { return m_searchText; }

    // What a tap on a row does.
    void choose(const ParishConfiguration &parish);
    void openNewParish();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void buildContent();
    void rebuildList();
    QWidget *buildRow(const ParishConfiguration &parish, bool current);
    QWidget *buildSingle(const std::optional<ParishConfiguration> &parish);

    ProviderContainer &m_container;
    ParishListState m_list;
    QList<ParishConfiguration> m_taken;
    QList<ParishConfiguration> m_shown;
    QString m_searchText;
    bool m_single = false;
    QVBoxLayout *m_contentLayout;
    QLineEdit *m_search = nullptr;
    QWidget *m_listHost = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    LiquidHoverExpandButton *m_newParish;
};
