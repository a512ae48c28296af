/*
 * Shows the current parish in a pill and, on a click, a dialog for switching to another one. The
 * pill caches its name and trailing icon in refresh, which runs at the start and whenever the
 * current parish or the assigned parishes change. The click hands the dialog a snapshot of the
 * assigned list; the dialog builds its content once from it, and after that only the search text
 * rebuilds the rows. Choosing a row writes to the current parish provider, the same one the pill
 * listens to, and closes the dialog.
 */
#include "kit/widgets/liquid_parish_selector.h"

#include "core/providers/current_parish_provider.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "base/logging/secure_logger.h"
#include "kit/widgets/liquid_hover_expand_button.h"
#include "kit/widgets/elided_label.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/premium_dialog.h"
#include "kit/widgets/sorvia_toast.h"
#include "kit/widgets/widget_kit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using widget_kit::labelStyle;
using widget_kit::withAlpha;

namespace {
// A missing value and a blank one both come out as an empty string, so callers need just one
// isEmpty check.
QString trimmedOr(const std::optional<QString> &value) { return value ? value->trimmed() : QString(); }


// The small church mark of rows and cards.
QLabel *churchMark(const QColor &fill, const QColor &ink, int size, QWidget *context)
{
    // Created without a parent; the layout it is added to gives it one. `context` serves only for
    // the pixel ratio of the icon.
    auto *mark = new QLabel;
    mark->setObjectName(QStringLiteral("churchMark"));
    mark->setFixedSize(size, size);
    mark->setAlignment(Qt::AlignCenter);
    // The icon takes a little over half the mark: 24 px in a mark of 44, 22 px in one of 40.
    mark->setPixmap(sorviaIcon(QStringLiteral("church"), ink, size / 2 + 2, context ? context->devicePixelRatioF() : 1.0));
    // A radius of half the size turns the square label into a disc.
    mark->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;").arg(cssColor(fill)).arg(size / 2));
    return mark;
}

// A row of the parish list; a tap chooses it.
class ParishRow : public QWidget {
public:
    // The tap is reported through a plain callback, since the class has no Q_OBJECT and so no
    // signals of its own.
    ParishRow(std::function<void()> onTap, bool current) : m_onTap(std::move(onTap)), m_current(current)
    {
        setCursor(Qt::PointingHandCursor);
        // Qt sends HoverEnter and HoverLeave only to widgets with this attribute; event() needs
        // them to repaint the tint.
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QColor primary = themeOf(this).colors.primary;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Half of the thicker 1.5 px pen, so the outline of the current row is not cut at the
        // widget's edge.
        const QRectF r = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        if (m_current) {
            p.setBrush(withAlpha(primary, 0.08));
            p.setPen(QPen(primary, 1.5));
        } else {
            p.setBrush(underMouse() ? withAlpha(primary, 0.05) : QColor(Qt::transparent));
            p.setPen(QPen(withAlpha(primary, 0.12), 1));
        }
        p.drawRoundedRect(r, 14, 14);
    }
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave)
            update();
        return QWidget::event(e);
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        // Acts on release and only inside the row, so a press can be called off by dragging away.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
    bool m_current;
};
} // namespace

namespace {
// Until the parish setup hands in its dialog, the button opens nothing.
class NoNewParishDialog : public NewParishDialogOpener {
public:
    void open(QWidget *) override {}
};
} // namespace

// The default does nothing but is a real object, so openNewParish can call it without a null
// check.
const Provider<NewParishDialogOpener> newParishDialogProvider{
    "newParishDialogProvider", [](ProviderContainer &) { return std::make_shared<NoNewParishDialog>(); }};

// A parish counts only with a real name: no value, a blank name and the placeholder name of an
// unnamed configuration are all refused. Both the pill's label and the dialog's list rest on this
// test.
bool parish_switch::isConfigured(const std::optional<ParishConfiguration> &parish)
{
    if (!parish)
        return false;
    const QString name = parish->name.trimmed();
    return !name.isEmpty() && name != unnamedParishConfigurationName;
}

// The short name wins unless it is missing or blank; a short name of spaces gives the trimmed full
// name.
QString parish_switch::displayName(const ParishConfiguration &parish)
{
    const QString shortName = trimmedOr(parish.shortName);
    return shortName.isEmpty() ? parish.name.trimmed() : shortName;
}

// Joins street, city and diocese in that order and leaves out the blank ones, so a parish with
// only a city shows just the city, with no stray separators. With none of the three it falls back
// to the country.
QString parish_switch::location(const ParishConfiguration &parish)
{
    QStringList parts;
    for (const auto &part : {parish.addressStreet, parish.addressCity, parish.diocese})
        if (const QString t = trimmedOr(part); !t.isEmpty())
            parts << t;
    return parts.isEmpty() ? QStringLiteral("Polska") : parts.join(QStringLiteral(" • "));
}

// The container is kept by reference and must outlive the button.
LiquidParishSelector::LiquidParishSelector(ProviderContainer &container, QWidget *parent)
    : QAbstractButton(parent), m_container(container)
{
    setObjectName(QStringLiteral("liquidParishSelector"));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setMinimumHeight(38);
    // Takes spare width in a layout, so the pill may grow past the 260 px its size hint stops at;
    // the height stays fixed.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&currentParishProvider(container), &CurrentParishNotifier::stateChanged, this, &LiquidParishSelector::refresh);
    connect(&userAssignedParishesProvider(container), &UserAssignedParishes::stateChanged, this,
            &LiquidParishSelector::refresh);
    connect(this, &QAbstractButton::clicked, this, &LiquidParishSelector::showParishSwitchDialog);
    // The connections report only later changes, so the first name and icon have to be fetched
    // here.
    refresh();
}

// Rereads both providers whichever of them changed, so the name and the icon are brought up to
// date together.
void LiquidParishSelector::refresh()
{
    const auto &current = currentParishProvider(m_container).state();
    m_name = parish_switch::isConfigured(current)
        ? parish_switch::displayName(*current)
        : widget_kit::byLanguage(this, QStringLiteral("Parafia"), QStringLiteral("Parrocchia"), QStringLiteral("Parish"));
    // Two or more assigned parishes show the swap arrows, none or one the plain expand arrow.
    m_trailing = userAssignedParishesProvider(m_container).state().size() > 1 ? QStringLiteral("swap_vert")
                                                                               : QStringLiteral("expand_more");
    setAccessibleName(m_name);
    setToolTip(m_name);
    update();
}

QSize LiquidParishSelector::sizeHint() const
{
    const int text = QFontMetrics(widget_kit::font(13, QFont::Bold)).horizontalAdvance(m_name);
    // The fixed parts (margins, church disc, gaps and trailing icon) add up to 76 px: a name of
    // 100 px asks for 176. Names over 184 px reach the cap of 260 and are elided when there is no
    // more room. These numbers go with the positions in paintEvent.
    return {qMin(260, 6 + 26 + 8 + text + 8 + 18 + 10), 38};
}

void LiquidParishSelector::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void LiquidParishSelector::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void LiquidParishSelector::paintEvent(QPaintEvent *)
{
    const SorviaTheme theme = themeOf(this);
    const QColor primary = theme.colors.primary;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The bottom keeps one pixel more than the other sides for the shadow, which is drawn shifted
    // down.
    const QRectF pill = QRectF(rect()).adjusted(1, 1, -1, -2);
    widget_kit::paintSoftShadow(p, pill, pill.height() / 2, withAlpha(primary, 0.10), 5, 1);
    p.setBrush(m_hovered ? withAlpha(primary, 0.07) : (theme.dark ? theme.colors.card : QColor(Qt::white)));
    p.setPen(QPen(withAlpha(primary, 0.22), 1));
    p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    const qreal dpr = devicePixelRatioF();
    const QRectF circle(pill.left() + 5, pill.center().y() - 13, 26, 26);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(primary, 0.12));
    p.drawEllipse(circle);
    p.drawPixmap(QPointF(circle.center().x() - 7.5, circle.center().y() - 7.5),
                 sorviaIcon(QStringLiteral("church"), primary, 15, dpr));
    p.drawPixmap(QPointF(pill.right() - 10 - 18, pill.center().y() - 9), sorviaIcon(m_trailing, theme.colors.muted, 18, dpr));
    // Runs from 8 px after the disc to 6 px before the trailing icon. In a widget 176 px wide that
    // is from 40 to 141, so 101 px for a name measured at 100.
    const QRectF text(circle.right() + 8, pill.top(), pill.right() - 10 - 18 - 6 - circle.right() - 8, pill.height());
    p.setFont(widget_kit::font(13, QFont::Bold));
    p.setPen(theme.colors.heading);
    // Elided against the real width at each paint, so a resize needs no other step; the tooltip
    // keeps the full name.
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, p.fontMetrics().elidedText(m_name, Qt::ElideRight, int(text.width())));
}

void LiquidParishSelector::showParishSwitchDialog()
{
    // A snapshot: parishes assigned while the dialog is open appear only when it is opened again.
    ParishListState list{ParishListState::Status::data, userAssignedParishesProvider(m_container).state(), {}};
    // Made under the chip, whose window carries the theme (the outer program window does not).
    auto *modal = new ParishSwitchModal(m_container, list, this);
    showModal(this, modal, premiumDialogOptions());
}

ParishSwitchModal::ParishSwitchModal(ProviderContainer &container, ParishListState list, QWidget *parent)
    : QWidget(parent), m_container(container), m_list(std::move(list)), m_contentLayout(new QVBoxLayout)
{
    setObjectName(QStringLiteral("parishSwitchModal"));
    setFixedWidth(dialogWidth);
    // The theme is asked of the parent, because the dialog is still being built and has not been
    // placed in its host.
    const SorviaTheme theme = themeOf(parent);
    const QColor primary = theme.colors.primary;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 22, 24, 22);
    column->setSpacing(18);

    auto *header = new QHBoxLayout;
    header->setSpacing(14);
    header->addWidget(churchMark(withAlpha(primary, 0.12), primary, 44, parent), 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(3);
    auto *title = new QLabel(widget_kit::byLanguage(parent, QStringLiteral("Zarządzanie parafiami i filiami"),
                                                    QStringLiteral("Gestione parrocchie e filiali"),
                                                    QStringLiteral("Parish & Branch Management")));
    title->setObjectName(QStringLiteral("parishSwitchTitle"));
    title->setFont(widget_kit::font(19, QFont::Bold));
    title->setStyleSheet(labelStyle(theme.colors.heading));
    auto *subtitle = new QLabel(QStringLiteral("Wybierz aktywną parafię lub dodaj nową jednostkę duszpasterską"));
    subtitle->setWordWrap(true);
    subtitle->setFont(widget_kit::font(13));
    subtitle->setStyleSheet(labelStyle(theme.colors.muted));
    titles->addWidget(title);
    titles->addWidget(subtitle);
    header->addLayout(titles, 1);
    auto *close = widget_kit::dialogCloseButton(QStringLiteral("parishSwitchClose"), theme.colors.muted, theme.colors.hover,
                                                devicePixelRatioF());
    connect(close, &QToolButton::clicked, this, [this] {
        // The host is looked up at the click, as the dialog is put into it only after this
        // constructor has run.
        if (auto *host = ModalDialogHost::of(this))
            host->dismiss();
    });
    header->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(header);

    // The content layout takes its place before the button below is added; buildContent then fills
    // it, so the button stays at the bottom whichever content is built.
    column->addLayout(m_contentLayout);
    buildContent();

    // Always expanded, so its label can be read without hovering and the pointer changes only the
    // colours.
    m_newParish = new LiquidHoverExpandButton({.icon = QStringLiteral("add_business"),
                                               .label = QStringLiteral("Nowa parafia"),
                                               .onPressed = [this] { openNewParish(); },
                                               .tooltip = QStringLiteral("Dodaj nową parafię lub kościół filialny do konta"),
                                               .filled = true,
                                               .alwaysExpanded = true});
    m_newParish->setObjectName(QStringLiteral("newParishButton"));
    column->addWidget(m_newParish, 0, Qt::AlignRight);
}

// Builds one of four contents: a loading mark, an error, a list for two or more parishes, or a
// single card. The first three return early, so m_single is set only for the card. It is called
// once and adds to the layout without clearing it.
void ParishSwitchModal::buildContent()
{
    const SorviaTheme theme = themeOf(parentWidget());
    if (m_list.status == ParishListState::Status::loading) {
        auto *busy = new QLabel(QStringLiteral("…"));
        busy->setAlignment(Qt::AlignCenter);
        m_contentLayout->addWidget(busy);
        return;
    }
    if (m_list.status == ParishListState::Status::failed) {
        auto *error = new QLabel(QStringLiteral("Błąd ładowania listy parafii: ") + m_list.error);
        error->setWordWrap(true);
        error->setStyleSheet(labelStyle(theme.colors.error));
        m_contentLayout->addWidget(error);
        return;
    }
    const auto &current = currentParishProvider(m_container).state();
    // Entries without a real name are left out here, so the counts below and the search see only
    // parishes that can be shown.
    for (const ParishConfiguration &parish : m_list.parishes)
        if (parish_switch::isConfigured(parish))
            m_taken << parish;
    // When no assigned parish is usable, the current one stands in, so the dialog can still show
    // it as a single card.
    if (m_taken.isEmpty() && parish_switch::isConfigured(current))
        m_taken << *current;

    if (m_taken.size() > 1) {
        // Two or three parishes fit without a search field; it appears from the fourth on.
        if (m_taken.size() > 3) {
            m_search = new QLineEdit;
            m_search->setObjectName(QStringLiteral("parishSearch"));
            m_search->setPlaceholderText(QStringLiteral("Szukaj parafii lub miejscowości..."));
            m_search->addAction(QIcon(sorviaIcon(QStringLiteral("search"), theme.colors.muted, 18, devicePixelRatioF())),
                                QLineEdit::LeadingPosition);
            m_search->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: none; border-radius: 12px; "
                                                   "padding: 9px 10px; }")
                                        .arg(cssColor(withAlpha(theme.colors.primary, 0.06))));
            connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
                // The text is stored first because rebuildList reads it from the member, not from
                // the field.
                m_searchText = text;
                rebuildList();
            });
            m_contentLayout->addWidget(m_search);
            m_contentLayout->addSpacing(12);
        }
        auto *scroll = widget_kit::transparentScrollArea(nullptr);
        scroll->setObjectName(QStringLiteral("parishList"));
        m_listHost = new QWidget;
        // Lets the card painted by the dialog show through between the rows.
        m_listHost->setAttribute(Qt::WA_TranslucentBackground);
        m_listLayout = new QVBoxLayout(m_listHost);
        // The 4 px on the right keep the rows clear of the scroll bar.
        m_listLayout->setContentsMargins(0, 0, 4, 0);
        m_listLayout->setSpacing(8);
        // Must come before rebuildList, which finds the scroll area through the parents this call
        // gives the host.
        scroll->setWidget(m_listHost);
        m_contentLayout->addWidget(scroll);
        rebuildList();
        return;
    }
    m_single = true;
    m_contentLayout->addWidget(buildSingle(m_taken.isEmpty() ? current : std::optional(m_taken.first())));
}

// Replaces all rows with those matching the search and fits the list's height to them. It filters
// m_taken, not the rows last shown, so shortening the search brings parishes back.
void ParishSwitchModal::rebuildList()
{
    // Empties the layout from the front until takeAt gives null. The stretch added at the end of
    // the last run goes too; it is an item without a widget.
    while (QLayoutItem *item = m_listLayout->takeAt(0)) {
        if (item->widget()) {
            // deleteLater leaves the old row alive until control returns to the event loop. Hiding
            // it at once keeps it from being seen among the new rows and lets rowFor skip it.
            item->widget()->hide();
            item->widget()->deleteLater();
        }
        // takeAt hands the item over to the caller, and deleting it does not delete its widget.
        delete item;
    }
    m_shown.clear();
    const QString needle = m_searchText.toLower();
    const auto &current = currentParishProvider(m_container).state();
    for (const ParishConfiguration &parish : m_taken) {
        // Looks for the text anywhere in the name, the short name or the city, ignoring case. The
        // street and the diocese shown in the row are not searched.
        const bool match = needle.isEmpty() || parish.name.toLower().contains(needle) ||
            trimmedOr(parish.shortName).toLower().contains(needle) || trimmedOr(parish.addressCity).toLower().contains(needle);
        if (!match)
            continue;
        m_shown << parish;
        // The active row is recognised by id, so two parishes with the same name are not confused.
        m_listLayout->addWidget(buildRow(parish, current && current->id == parish.id));
    }
    // Takes up the space left over, so that a few rows stay at the top.
    m_listLayout->addStretch(1);
    // Grows with its rows up to 320 px, then scrolls.
    const int rows = int(m_shown.size());
    // The direct parent of the host is the scroll area's viewport; the area itself is one step
    // further up.
    auto *scroll = qobject_cast<QScrollArea *>(m_listHost->parentWidget()->parentWidget());
    // 70 is the row height set in buildRow and 8 the layout's spacing; change them together. Three
    // rows give 226 px, four 304, and five would need 382 and stop at 320. With no match the sum
    // is -8, which the inner limit raises to 1.
    if (scroll)
        scroll->setFixedHeight(qMin(320, qMax(1, rows * 70 + (rows - 1) * 8)));
}

// Finds a row by the id stored on it. Gives null when there is no list (a single card, loading or
// an error) or when the search has filtered the parish out.
QWidget *ParishSwitchModal::rowFor(const QString &parishId) const
{
    if (!m_listHost)
        return nullptr;
    // Rows waiting for deletion are still children here and may carry the same id, hence the check
    // for hidden ones.
    for (QWidget *w : m_listHost->findChildren<QWidget *>(QStringLiteral("parishRow")))
        if (w->property("parishId").toString() == parishId && !w->isHidden())
            return w;
    return nullptr;
}

QWidget *ParishSwitchModal::buildRow(const ParishConfiguration &parish, bool current)
{
    const SorviaTheme theme = themeOf(parentWidget());
    const QColor primary = theme.colors.primary;
    // The callback holds its own copy of the parish, so it does not depend on the lists the dialog
    // keeps.
    auto *row = new ParishRow([this, parish] { choose(parish); }, current);
    row->setObjectName(QStringLiteral("parishRow"));
    // The key by which rowFor finds this row again.
    row->setProperty("parishId", parish.id);
    row->setFixedHeight(70);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(14, 10, 14, 10);
    line->setSpacing(12);
    // The active parish gets the solid mark, the others a pale one with the icon in the primary
    // colour.
    line->addWidget(current ? churchMark(primary, theme.colors.onPrimary, 40, this)
                            : churchMark(withAlpha(primary, 0.10), primary, 40, this));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    // An elided line cannot wrap, so a long name does not break the fixed row height.
    auto *name = new ElidedLabel(parish_switch::displayName(parish));
    name->setObjectName(QStringLiteral("parishRowName"));
    name->setFont(widget_kit::font(15, QFont::Bold));
    name->setStyleSheet(labelStyle(current ? primary : theme.colors.body));
    auto *where = new ElidedLabel(parish_switch::location(parish));
    where->setObjectName(QStringLiteral("parishRowLocation"));
    where->setFont(widget_kit::font(12.5));
    where->setStyleSheet(labelStyle(theme.colors.muted));
    texts->addWidget(name);
    texts->addWidget(where);
    line->addLayout(texts, 1);
    if (current) {
        auto *pill = new QLabel(QStringLiteral("AKTYWNA"));
        pill->setObjectName(QStringLiteral("activePill"));
        pill->setFont(widget_kit::font(10.5, QFont::Bold));
        pill->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 9px; padding: 3px 9px;")
                                .arg(cssColor(theme.colors.onPrimary), cssColor(primary)));
        line->addWidget(pill, 0, Qt::AlignVCenter);
    }
    return row;
}

// Content for at most one parish: its card with a hint below, or only a short message when there
// is no value at all.
QWidget *ParishSwitchModal::buildSingle(const std::optional<ParishConfiguration> &parish)
{
    const SorviaTheme theme = themeOf(parentWidget());
    const QColor primary = theme.colors.primary;
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    if (!parish) {
        auto *none = new QLabel(QStringLiteral("Brak skonfigurowanej parafii"));
        none->setObjectName(QStringLiteral("noParish"));
        none->setAlignment(Qt::AlignCenter);
        none->setStyleSheet(labelStyle(theme.colors.muted));
        column->addWidget(none);
        return box;
    }
    auto *card = new QWidget;
    card->setObjectName(QStringLiteral("singleParishCard"));
    // The selector by object name keeps the border and background on the card; without it the
    // labels inside would get them as well.
    card->setStyleSheet(QStringLiteral("#singleParishCard { border: 1.5px solid %1; border-radius: 16px; background: %2; }")
                            .arg(cssColor(primary), cssColor(withAlpha(primary, 0.04))));
    auto *line = new QHBoxLayout(card);
    line->setContentsMargins(16, 14, 16, 14);
    line->setSpacing(14);
    line->addWidget(churchMark(primary, theme.colors.onPrimary, 44, this), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *name = new QLabel(parish->name);
    name->setObjectName(QStringLiteral("singleParishName"));
    name->setWordWrap(true);
    name->setFont(widget_kit::font(16, QFont::Bold));
    name->setStyleSheet(labelStyle(theme.colors.body));
    texts->addWidget(name);
    const QString shortName = trimmedOr(parish->shortName);
    // The short name is shown only when it adds something: one that equals the full name apart
    // from outer spaces is dropped.
    if (!shortName.isEmpty() && shortName != parish->name.trimmed()) {
        auto *alias = new QLabel(shortName);
        alias->setObjectName(QStringLiteral("singleParishShortName"));
        alias->setFont(widget_kit::font(13, QFont::DemiBold));
        alias->setStyleSheet(labelStyle(primary));
        texts->addWidget(alias);
    }
    auto *where = new ElidedLabel(parish_switch::location(*parish));
    where->setObjectName(QStringLiteral("singleParishLocation"));
    where->setFont(widget_kit::font(12.5));
    where->setStyleSheet(labelStyle(theme.colors.muted));
    texts->addWidget(where);
    line->addLayout(texts, 1);
    auto *pill = new QLabel(QStringLiteral("GŁÓWNA PARAFIA"));
    pill->setObjectName(QStringLiteral("mainParishPill"));
    pill->setFont(widget_kit::font(10.5, QFont::Bold));
    // A fixed green that does not follow the theme, unlike the other labels of the card.
    pill->setStyleSheet(QStringLiteral("color: #059669; background: rgba(5, 150, 105, 0.12); border-radius: 9px; padding: 3px 9px;"));
    line->addWidget(pill, 0, Qt::AlignTop);
    column->addWidget(card);

    auto *info = new QWidget;
    info->setObjectName(QStringLiteral("singleParishInfo"));
    // Limited by name for the same reason as the card, so the hint's icon and text keep their own
    // look.
    info->setStyleSheet(QStringLiteral("#singleParishInfo { background: %1; border-radius: 12px; }")
                            .arg(cssColor(withAlpha(primary, 0.06))));
    auto *infoLine = new QHBoxLayout(info);
    infoLine->setContentsMargins(14, 12, 14, 12);
    infoLine->setSpacing(10);
    auto *icon = new QLabel;
    icon->setFixedSize(18, 18);
    icon->setPixmap(sorviaIcon(QStringLiteral("info_outline"), primary, 18, devicePixelRatioF()));
    infoLine->addWidget(icon, 0, Qt::AlignTop);
    auto *text = new QLabel(QStringLiteral("Ta parafia wczytuje się automatycznie przy każdym uruchomieniu aplikacji. "
                                           "Aby zarządzać drugą parafią lub kościołem filialnym, kliknij „Nowa parafia”."));
    text->setObjectName(QStringLiteral("singleParishInfoText"));
    text->setWordWrap(true);
    text->setFont(widget_kit::font(13));
    text->setStyleSheet(labelStyle(theme.colors.body));
    infoLine->addWidget(text, 1);
    column->addWidget(info);
    return box;
}

void ParishSwitchModal::choose(const ParishConfiguration &parish)
{
    // The switch runs on its own; the dialog closes and the toast confirms it at once.
    QPointer<QWidget> context = parentWidget() ? parentWidget()->window() : nullptr;
    // The toast has to outlive the dialog, so inside a host it is tied to the widget the host lies
    // on. The parent's window serves only when there is no host.
    if (auto *host = ModalDialogHost::of(this))
        context = host->parentWidget();
    // The choice is stored before the dialog goes; the pill hears of the change through its own
    // connection to this provider.
    currentParishProvider(m_container).selectParish(parish);
    if (auto *host = ModalDialogHost::of(this))
        host->dismiss();
    SorviaToast::success(context, QStringLiteral("Przełączono parafię na: ") + parish_switch::displayName(parish));
}

// Closes this dialog first, then opens the other one on the widget that was under the host, so the
// two are not stacked. The context is read before the dismissal, while the host can still be asked
// for it.
void ParishSwitchModal::openNewParish()
{
    QPointer<QWidget> context = parentWidget();
    if (auto *host = ModalDialogHost::of(this)) {
        context = host->parentWidget();
        host->dismiss();
    }
    // The opener is fetched at the press, not when the dialog was built. With the default one, the
    // press just closes this dialog.
    newParishDialogProvider(m_container).open(context);
}

void ParishSwitchModal::paintEvent(QPaintEvent *)
{
    const bool dark = themeOf(this).dark;
    // The dialog paints its own card: a fixed dark blue or white, edged with a faint line of the
    // opposite tone so it stands out from what lies behind.
    widget_kit::paintDialogCard(this, dark ? QColor(0x0F, 0x17, 0x2A) : QColor(Qt::white),
                                withAlpha(dark ? QColor(Qt::white) : QColor(Qt::black), 0.08));
}
