/*
 * Shows the community's prayer requests as a scrolling list and lets a parishioner join in or add
 * one. The page rebuilds its list from the providers after each change, while PrayerRequestDialog
 * passes a new request to the same notifier. That notifier is the only link for the data: the
 * dialog returns just a yes to the page, which answers with a toast, and the new entry arrives
 * through stateChanged. The wording on the page and in the dialog is fixed in Polish.
 */
#include "features/parishioner/presentation/prayer_wall_page.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/widgets/liquid_hover_expand_button.h"
#include "kit/widgets/page_parts.h"
#include "kit/widgets/premium_dialog.h"
#include "kit/widgets/sorvia_toast.h"
#include "kit/widgets/widget_kit.h"
#include "features/auth/presentation/providers/role_providers.h"
#include "features/parishioner/domain/community_prayer.h"
#include "features/parishioner/presentation/parishioner_navigation.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace parishioner {

using namespace page_parts;

// Builds the fixed title bar and an empty scrolling column, then fills the column through
// rebuild(). The container is held by reference and must outlive the page.
CommunityPrayerWallPage::CommunityPrayerWallPage(ProviderContainer &container, QWidget *parent)
    : QWidget(parent), m_container(container)
{
    setObjectName(QStringLiteral("communityPrayerWallPage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    ProviderContainer *c = &container;
    // Filled in by titleBar() with the area for extra buttons, so the add button can only be
    // placed after that call.
    QWidget *actions = nullptr;
    outer->addWidget(titleBar(QStringLiteral("Ściana Modlitwy Wspólnoty"), [c] { goBack(*c); }, &actions));
    auto *add = new LiquidHoverExpandButton(
        {.icon = QStringLiteral("add"), .label = QStringLiteral("Dodaj intencję"),
         .onPressed = [this] { (void)openAddDialog(); }, .filled = true});
    add->setObjectName(QStringLiteral("addPrayerButton"));
    actions->layout()->addWidget(add);
    QVBoxLayout *column = nullptr;
    outer->addWidget(scrollingColumn(this, &column, 20, 16), 1);
    m_list = column;
    // Both connections share m_pending, so a parish change and a prayer change arriving together
    // lead to one rebuild. Waiting for the event loop also keeps a toggle button from being
    // replaced while its own click is still being handled.
    auto refresh = [this] {
        if (m_pending)
            return;
        m_pending = true;
        QTimer::singleShot(0, this, [this] {
            // Reset first, so that a change during rebuild() is not lost.
            m_pending = false;
            rebuild();
        });
    };
    connect(&communityPrayerNotifierProvider(container), &CommunityPrayerNotifier::stateChanged, this, refresh);
    connect(&activeVisitedParishProvider(container), &ValueStateBase::stateChanged, this, refresh);
    rebuild();
}

// Clears the column and builds it again from the current parish and requests. Nothing typed or
// chosen lives in these widgets, though a text selection is lost.
void CommunityPrayerWallPage::rebuild()
{
    page_parts::clearLayout(m_list);
    const SorviaTheme theme = page_parts::theme();
    QVBoxLayout *intro = nullptr;
    QFrame *introCard = card(&intro, 18, widget_kit::withAlpha(primary(), 0.06));
    introCard->setObjectName(QStringLiteral("introCard"));
    QHBoxLayout *row = iconRow(QStringLiteral("favorite_border"), 22, primary());
    auto *community = text(QStringLiteral("Wspólnota modlitewna: ") + activeVisitedParishProvider(m_container).state().name,
                           15, QFont::Bold, theme.colors.heading, true);
    community->setObjectName(QStringLiteral("communityName"));
    row->addWidget(community, 1);
    intro->addLayout(row);
    intro->addWidget(text(QStringLiteral("„Gdzie dwóch lub trzech gromadzi się w Moje imię, tam jestem pośród nich” "
                                         "(Mt 18, 20). Zgłaszaj własne intencje i wspieraj modlitwą innych parafian."),
                          13, QFont::Normal, theme.colors.body));
    m_list->addWidget(introCard);

    CommunityPrayerNotifier &wall = communityPrayerNotifierProvider(m_container);
    const QList<CommunityPrayerRequest> requests = wall.state();
    // The number counts every request on the wall, so an empty wall shows "(0)" with no cards
    // below it.
    auto *heading = text(QStringLiteral("Aktualne intencje parafian (%1)").arg(requests.size()), 16, QFont::Bold,
                         theme.colors.heading);
    heading->setObjectName(QStringLiteral("requestsHeading"));
    m_list->addWidget(heading);
    const QLocale polish(QLocale::Polish);
    for (const CommunityPrayerRequest &r : requests) {
        QVBoxLayout *box = nullptr;
        QFrame *item = card(&box, 14);
        item->setObjectName(QStringLiteral("prayerRequest"));
        // The anonymous flag changes only the icon here; the name beside it is whatever the
        // request carries as authorName.
        QHBoxLayout *top = iconRow(r.isAnonymous ? QStringLiteral("person_outline") : QStringLiteral("person"), 20, muted());
        auto *author = text(r.authorName, 14, QFont::Bold, theme.colors.heading);
        author->setObjectName(QStringLiteral("requestAuthor"));
        // Keeps the author on one line, with the date taking the rest of the row.
        author->setWordWrap(false);
        top->addWidget(author);
        // The Polish locale puts the month in the genitive: 3 March at 18:05 reads "• 3 marca,
        // 18:05".
        top->addWidget(text(QStringLiteral("• ") + polish.toString(r.createdAt, QStringLiteral("d MMMM, HH:mm")), 12,
                            QFont::Normal, muted(), true), 1);
        // The label, heart, colour and fill all follow isPrayedByMe. With a count of 5 it reads
        // "Modlę się  5" once the user has joined and "Pomódl się  5" before.
        auto *toggle = new QPushButton(
            (r.isPrayedByMe ? QStringLiteral("Modlę się") : QStringLiteral("Pomódl się")) +
            QStringLiteral("  %1").arg(r.prayerCount));
        toggle->setObjectName(QStringLiteral("prayerToggle"));
        toggle->setProperty("prayed", r.isPrayedByMe);
        toggle->setCursor(Qt::PointingHandCursor);
        const QColor colour = r.isPrayedByMe ? primary() : muted();
        toggle->setIcon(QIcon(sorviaIcon(r.isPrayedByMe ? QStringLiteral("favorite") : QStringLiteral("favorite_border"),
                                         colour, 16, 2.0)));
        toggle->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3;"
                                             " border-radius: 14px; padding: 4px 12px; }")
                                  .arg(cssColor(colour),
                                       cssColor(r.isPrayedByMe ? widget_kit::withAlpha(colour, 0.12) : QColor(Qt::transparent)),
                                       cssColor(r.isPrayedByMe ? colour : theme.colors.divider)));
        // Copied so the handler does not depend on the local list that r refers to. The button
        // itself is not updated on a click; the notifier's change rebuilds the row.
        const QString id = r.id;
        connect(toggle, &QPushButton::clicked, this, [&wall, id] { wall.prayForRequest(id); });
        top->addWidget(toggle);
        box->addLayout(top);
        auto *content = text(r.content, 14, QFont::Normal, theme.colors.body);
        content->setTextInteractionFlags(Qt::TextSelectableByMouse);
        box->addWidget(content);
        m_list->addWidget(item);
    }
    // Takes up the space left under a short list, so the cards stay at the top instead of
    // spreading out. clearLayout() runs before each rebuild, so stretches do not pile up.
    m_list->addStretch(1);
}

// Opens the form and returns a future that completes after the dialog has closed and the toast has
// been dealt with.
QFuture<void> CommunityPrayerWallPage::openAddDialog()
{
    auto *dialog = new PrayerRequestDialog(m_container);
    // The page may be gone by the time the dialog closes; the QPointer then reads as null and the
    // toast is skipped.
    QPointer<CommunityPrayerWallPage> self(this);
    return showPremiumDialog<bool>(this, dialog).then(this, [self](std::optional<bool> added) {
        // Only a result that is present and true counts. An empty result or false ends quietly.
        if (self && added == std::optional<bool>(true))
            SorviaToast::success(self, QStringLiteral("Intencja została dodana do modlitwy wspólnoty."),
                                 std::chrono::seconds(4));
    });
}

// Builds the form alone; nothing is stored until submit() runs.
PrayerRequestDialog::PrayerRequestDialog(ProviderContainer &container, QWidget *parent)
    : QWidget(parent), m_container(container)
{
    setObjectName(QStringLiteral("prayerRequestDialog"));
    // The 48 px are the left and right margins of 24 set below, which leaves 480 px for the
    // fields.
    setFixedWidth(480 + 48);
    const SorviaTheme theme = page_parts::theme();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(12);
    column->addWidget(text(QStringLiteral("Zgłoś intencję modlitewną"), 19, QFont::Bold, theme.colors.heading));
    column->addWidget(text(QStringLiteral("Twoja intencja pojawi się na ścianie modlitwy i inni parafianie będą mogli "
                                          "wspierać Cię swoją modlitwą."),
                           13, QFont::Normal, theme.colors.body));
    column->addWidget(text(QStringLiteral("Treść intencji modlitewnej"), 12, QFont::Medium, muted()));
    m_content = new QPlainTextEdit;
    m_content->setObjectName(QStringLiteral("prayerContent"));
    m_content->setPlaceholderText(QStringLiteral("Wpisz treść prośby lub dziękczynienia..."));
    // Room for three lines plus 16 px: a line spacing of 17 gives 67 px.
    m_content->setFixedHeight(QFontMetrics(m_content->font()).lineSpacing() * 3 + 16);
    column->addWidget(m_content);
    m_anonymous = new QCheckBox(QStringLiteral("Zgłoś intencję anonimowo"));
    m_anonymous->setObjectName(QStringLiteral("anonymousBox"));
    column->addWidget(m_anonymous);
    // The label and the field share one box so that ticking the anonymous option hides both
    // together.
    auto *nameBox = new QWidget;
    auto *nameColumn = new QVBoxLayout(nameBox);
    nameColumn->setContentsMargins(0, 0, 0, 0);
    nameColumn->addWidget(text(QStringLiteral("Twoje imię"), 12, QFont::Medium, muted()));
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("prayerAuthor"));
    m_name->setPlaceholderText(QStringLiteral("Na przykład: Anna, Tomasz"));
    nameColumn->addWidget(m_name);
    column->addWidget(nameBox);
    // The option starts unticked, so the name is visible at first without an extra call. Hiding
    // does not clear the field, and a typed name is back when the option is unticked.
    connect(m_anonymous, &QCheckBox::toggled, nameBox, [nameBox](bool on) { nameBox->setVisible(!on); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Anuluj"));
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_add = new QPushButton(QStringLiteral("Dodaj intencję"));
    m_add->setObjectName(QStringLiteral("addButton"));
    m_add->setDefault(true);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_add);
    column->addLayout(buttons);
    // Closes without a true result, so openAddDialog() shows no toast. The host is looked up at
    // click time because the dialog is placed in it only after construction.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (auto *host = ModalDialogHost::of(this))
            host->dismiss();
    });
    connect(m_add, &QPushButton::clicked, this, &PrayerRequestDialog::submit);
}

// Stores the request first and closes afterwards, since finish(true) is what leads the page to
// announce success.
void PrayerRequestDialog::submit()
{
    // Text made only of spaces or line breaks becomes empty here; the form then stays open and
    // nothing is added.
    const QString content = m_content->toPlainText().trimmed();
    if (content.isEmpty())
        return;
    // The name is optional and is not checked, so it may be passed on empty.
    communityPrayerNotifierProvider(m_container).addPrayerRequest(m_name->text().trimmed(), content,
                                                                  m_anonymous->isChecked());
    // Without a host the request is still added, but there is nothing to close.
    if (auto *host = ModalDialogHost::of(this))
        host->finish(true);
}

} // namespace parishioner
