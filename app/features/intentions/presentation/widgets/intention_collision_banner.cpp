/*
 * Tells the user whether a chosen date and time is free, already taken or outside the regular
 * schedule, and offers free times as chips. Control runs one way: setDateAndTime stores changed
 * inputs, watch subscribes to the check for them, and render rebuilds the panel from that check's
 * present state. A chip click only hands its time to the callback; the banner's own time changes
 * when setDateAndTime is called. The banner stays hidden while there is no finished result to
 * show.
 */
#include "features/intentions/presentation/widgets/intention_collision_banner.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/widgets/app_dialog.h"
#include "features/intentions/presentation/notifiers/intention_form_state.h"
#include "features/intentions/presentation/providers/intention_providers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace intentions {

namespace {
// Fixed colours for the outside-schedule and free panels; only the collision panel takes its
// colours from the theme.
const QColor amber(0xB4, 0x6A, 0x00);
const QColor amberFill(0xFF, 0xF4, 0xE0);
const QColor green(0x2E, 0x7D, 0x32);
} // namespace

// Builds the empty panel once; render later changes only texts, colours, visibility and the chip
// row. The call to setDateAndTime must stay last, since it can reach render, which uses all these
// widgets.
IntentionCollisionBanner::IntentionCollisionBanner(ProviderContainer &container, const QDate &date, const QString &time,
                                                   std::function<void(const QString &)> onTimeSelected, QWidget *parent)
    : QWidget(parent), m_container(container), m_onTimeSelected(std::move(onTimeSelected))
{
    setObjectName(QStringLiteral("intentionCollisionBanner"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new QWidget;
    m_frame->setObjectName(QStringLiteral("collisionPanel"));
    // Has the style sheet that render sets paint the background of this plain QWidget.
    m_frame->setAttribute(Qt::WA_StyledBackground, true);
    outer->addWidget(m_frame);
    auto *l = new QVBoxLayout(m_frame);
    l->setContentsMargins(12, 8, 12, 8);
    auto *head = new QHBoxLayout;
    m_icon = new QLabel;
    m_title = new QLabel;
    m_title->setWordWrap(true);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    head->addWidget(m_icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->addWidget(m_title);
    m_text = new QLabel;
    m_text->setWordWrap(true);
    texts->addWidget(m_text);
    head->addLayout(texts, 1);
    l->addLayout(head);
    m_chipsLabel = new QLabel(QStringLiteral("Wolne godziny w tym dniu z porządku nabożeństw:"));
    m_chipsLabel->setWordWrap(true);
    l->addWidget(m_chipsLabel);
    // An empty row to start with, so that render has one to replace.
    m_chipRow = new WrapRow(6, 6, Qt::AlignLeft);
    l->addWidget(m_chipRow);
    setDateAndTime(date, time);
}

void IntentionCollisionBanner::setDateAndTime(const QDate &date, const QString &time)
{
    // The intention being edited holds its own Mass: it is no collision with itself.
    QString edited;
    if (m_container.exists(intentionFormStateNotifierProvider))
        edited = intentionFormStateNotifierProvider(m_container).state().id.value_or(QString());
    // Unchanged inputs are skipped only if a check is held or the time is blank and needs none.
    // With a time but no check, the same inputs go on to watch, which fetches one.
    if (date == m_date && time == m_time && edited == m_editedId && (m_check || m_time.trimmed().isEmpty()))
        return;
    // Stored before watch, which reads all three for the check, while render puts m_time into its
    // texts.
    m_date = date;
    m_time = time;
    m_editedId = edited;
    watch();
}

void IntentionCollisionBanner::watch()
{
    // Drops the earlier check first, so a late result for the previous time can't redraw the
    // banner.
    disconnect(m_connection);
    m_check = nullptr;
    if (!m_time.trimmed().isEmpty()) {
        auto &check = intentionCollisionCheck(m_container, m_date, m_time, m_editedId);
        m_check = &check;
        m_connection = connect(&check, &AsyncValueBase::changed, this, &IntentionCollisionBanner::render);
    }
    // Drawn at once, as the check may already hold a result, and a blank time must hide the
    // banner.
    render();
}

bool IntentionCollisionBanner::isChecking() const
{
    // The cast holds because watch assigns nothing but collision checks to m_check. With no check
    // this is false, not loading.
    const auto *check = static_cast<const AsyncValue<IntentionCollisionResult> *>(m_check.data());
    return check && check->isLoading();
}

// Both give the label's last text. Hiding the banner doesn't clear it, so a text alone doesn't
// prove that a result is current.
QString IntentionCollisionBanner::title() const { return m_title->text(); }
QString IntentionCollisionBanner::text() const { return m_text->text(); }

void IntentionCollisionBanner::render()
{
    // The row goes later: a chip may be the sender of this very call.
    m_chips.clear();
    auto *panelLayout = static_cast<QVBoxLayout *>(m_frame->layout());
    auto *fresh = new WrapRow(6, 6, Qt::AlignLeft);
    // Swapping in place keeps the row's position under its label.
    panelLayout->replaceWidget(m_chipRow, fresh);
    m_chipRow->hide();
    m_chipRow->deleteLater();
    m_chipRow = fresh;
    const auto *check = static_cast<AsyncValue<IntentionCollisionResult> *>(m_check.data());
    // An error hides the banner just as loading does, so a failed check is never shown as a free
    // time.
    if (!check || check->isLoading() || check->error() || !check->value()) {
        m_panel = Panel::None;
        setVisible(false);
        // A failed check counts as settled too; a blank time or a running check emits nothing.
        if (check && !check->isLoading())
            Q_EMIT settled();
        return;
    }
    const IntentionCollisionResult &r = *check->value();
    const auto colors = themeOf(this).colors;
    QColor fg, fill;
    QString icon;
    // Collision is tested first: a time both taken and outside the schedule shows as a collision.
    if (r.hasCollision) {
        m_panel = Panel::Collision;
        fg = colors.onErrorContainer;
        fill = colors.errorContainer;
        icon = QStringLiteral("error_outline");
        m_title->setText(QStringLiteral("Wykryto kolizję terminu Mszy Świętej!"));
        m_text->setText(QStringLiteral("Na ") + m_time + QStringLiteral(" przyjęto już intencję: \"")
                        + r.conflictingDescriptions.value(0)
                        + QStringLiteral("\". Możesz zapisać intencję jako zbiorczą lub wybrać inną godzinę."));
    } else if (r.isOutsideSchedule) {
        m_panel = Panel::OutsideSchedule;
        fg = amber;
        fill = amberFill;
        icon = QStringLiteral("warning_amber");
        m_title->setText(QStringLiteral("Godzina poza stałym porządkiem nabożeństw"));
        m_text->setText(QStringLiteral("Godzina ") + m_time
                        + QStringLiteral(" nie występuje w stałym grafiku mszy w tym dniu tygodnia (np. msza "
                                         "okolicznościowa, ślubna lub pogrzebowa)."));
    } else {
        m_panel = Panel::Free;
        fg = green;
        // Alpha 28 of 255 is about 11 percent, a faint tint of the same green.
        fill = QColor(green.red(), green.green(), green.blue(), 28);
        icon = QStringLiteral("check_circle");
        m_title->clear();
        m_text->setText(QStringLiteral("Termin wolny — zgodny z porządkiem nabożeństw parafii."));
    }
    m_title->setVisible(m_panel != Panel::Free);
    m_icon->setPixmap(sorviaIcon(icon, fg, m_panel == Panel::Free ? 16 : 22, devicePixelRatioF()));
    // The name selector keeps fill and border on the frame itself; labels inside take the text
    // colour, and the chips, being buttons, match neither rule.
    m_frame->setStyleSheet(QStringLiteral("#collisionPanel { background: %1; border: 1px solid %2; border-radius: 10px; }"
                                          "#collisionPanel QLabel { color: %2; background: transparent; }")
                               .arg(cssColor(fill), cssColor(fg)));
    // A free time gets no chips even if the result lists other times.
    const bool chips = m_panel != Panel::Free && !r.freeMassTimes.isEmpty();
    m_chipsLabel->setVisible(chips);
    m_chipRow->setVisible(chips);
    if (chips) {
        auto *row = static_cast<WrapRow *>(m_chipRow);
        for (const QString &time : r.freeMassTimes) {
            auto *chip = new QPushButton(QIcon(sorviaIcon(QStringLiteral("access_time"), fg, 14)), time);
            chip->setObjectName(QStringLiteral("freeTimeChip"));
            chip->setCursor(Qt::PointingHandCursor);
            chip->setProperty("variant", QStringLiteral("outlined"));
            // The time is captured by copy, since the click comes long after the loop's reference
            // is gone.
            connect(chip, &QPushButton::clicked, this, [this, time] {
                if (m_onTimeSelected)
                    m_onTimeSelected(time);
            });
            row->addWidget(chip);
            m_chips << chip;
        }
    }
    setVisible(true);
    // Emitted last, so a receiver finds the panel, texts and chips complete.
    Q_EMIT settled();
}

} // namespace intentions
