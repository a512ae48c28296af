/*
 * Shows one campaign from a copy taken when the page is made, and offers its shortcode, embed code
 * and appeal for copying. The constructor derives both codes from the campaign's id and builds the
 * whole page once; no later step refreshes it. The buttons and the embed dialog reuse these stored
 * strings, and copying goes through one helper that fills the clipboard and confirms with a snack.
 * For a route, a host widget first reads the campaign from the local datasource and then puts
 * either this page or a notice in place of its busy indicator.
 */
#include "features/fundraising/presentation/pages/fundraising_detail_page.h"

#include "base/config/environment.h"
#include "base/async/async_task.h"
#include "base/platform/clipboard.h"
#include "kit/router/router_provider.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/ui/snack_bar.h"
#include "kit/widgets/busy_indicator.h"
#include "kit/widgets/glass_container.h"
#include "kit/widgets/page_parts.h"
#include "kit/widgets/premium_dialog.h"
#include "features/fundraising/domain/entities/campaign_figures.h"
#include "features/fundraising/presentation/providers/fundraising_providers.h"
#include "features/fundraising/presentation/widgets/fundraising_labels.h"

#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace fundraising {

namespace {

// These two leave the last parameter of fundraisingLabel at its default, unlike the helpers of the
// same names on the campaigns page, so the two pairs are not interchangeable. The unnamed
// namespace keeps them apart.
QLabel *plainLabel(const QString &text) { return fundraisingLabel(text); }
QLabel *boldLabel(const QString &text, int pixelSize = 0) { return fundraisingLabel(text, true, pixelSize); }

// Makes a label whose text can be selected by mouse and keyboard, so a code can also be copied by
// hand. The style hint makes Qt look for another fixed-width font when no family called
// "monospace" is installed.
QLabel *codeLabel(const QString &text, int pixelSize)
{
    QLabel *label = plainLabel(text);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QFont f(QStringLiteral("monospace"));
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(pixelSize);
    label->setFont(f);
    return label;
}

QWidget *glass(QWidget *inner) { return new GlassContainer(inner); }

// Makes the icon and caption row at the top of both code panels; the caption takes the spare
// width, which keeps the icon at the left edge.
QWidget *panelHeader(const QString &icon, QColor colour, const QString &caption)
{
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto *mark = new IconView(icon, 20);
    mark->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    h->addWidget(mark);
    h->addWidget(boldLabel(caption), 1);
    return row;
}

} // namespace

// Anonymity is tested first, so a name stored with an anonymous entry is not shown. The general
// title stands in when the entry carries no name at all.
QString FundraisingDetailPage::donorTitle(const DonorWallEntry &entry)
{
    if (entry.isAnonymous)
        return QStringLiteral("Anonimowy Darczyńca");
    return entry.displayName.value_or(QStringLiteral("Parafianin"));
}

// The campaign is moved into m_campaign first, and both codes are then made from the member,
// because the parameter has been moved from. This relies on the header declaring m_campaign before
// the two strings. An id that gives no shortcode leaves m_shortcode empty, and that empty string
// is the mark the page, the dialog and copyShortcode test for.
FundraisingDetailPage::FundraisingDetailPage(ProviderContainer &container, FundraisingCampaign campaign, QWidget *parent)
    : QWidget(parent), m_container(container), m_campaign(std::move(campaign)),
      m_shortcode(campaignShortcode(m_campaign.id).value_or(QString())),
      m_embedCode(campaignEmbedCode(m_campaign.id, Environment::fundraisingWidgetHost()))
{
    setObjectName(QStringLiteral("fundraisingDetailPage"));
    const SorviaTheme theme = themeOf(this);
    const FundraisingCampaign &c = m_campaign;
    // Both the percent pill and the bar take this one value, so they cannot disagree about the
    // campaign.
    const double progress = progressOf(c);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // A pushed page: its bar leads back to the campaigns.
    QWidget *actions = nullptr;
    // Going back pops the page when something lies beneath it. When the route was opened directly
    // there is nothing to pop, so the handler goes to the campaigns page instead. The router is
    // looked up at the click, and titleBar hands out the holder for further buttons through the
    // last argument.
    outer->addWidget(page_parts::titleBar(c.title, [owner = &container] {
        Router &router = routerProvider(*owner);
        if (router.canPop())
            router.pop();
        else
            router.go(QStringLiteral("/fundraising"));
    }, &actions));
    auto *share = new QToolButton;
    share->setObjectName(QStringLiteral("shareButton"));
    share->setIcon(QIcon(sorviaIcon(QStringLiteral("share"), theme.colors.primary, 22)));
    share->setToolTip(QStringLiteral("Udostępnij kod na stronę"));
    share->setAutoRaise(true);
    connect(share, &QToolButton::clicked, this, [this] { showEmbedDialog(); });
    // Works only after titleBar has set actions, so the share button cannot be added earlier.
    actions->layout()->addWidget(share);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll, 1);
    auto *body = new QWidget;
    scroll->setWidget(body);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(24, 16, 24, 24);
    column->setSpacing(16);

    // Progress.
    {
        auto *inner = new QWidget;
        auto *v = new QVBoxLayout(inner);
        v->setContentsMargins(0, 0, 0, 0);
        auto *top = new QHBoxLayout;
        auto *left = new QVBoxLayout;
        left->addWidget(plainLabel(QStringLiteral("Zebrano dotychczas")));
        QLabel *collected = boldLabel(twoDecimals(c.currentAmount) + QStringLiteral(" PLN"), 30);
        collected->setObjectName(QStringLiteral("collected"));
        collected->setStyleSheet(QStringLiteral("color: %1;").arg(theme.colors.primary.name()));
        left->addWidget(collected);
        top->addLayout(left, 1);
        QLabel *pill = boldLabel(percentText(progress) + QStringLiteral("% celu"));
        pill->setObjectName(QStringLiteral("percentPill"));
        // Keeps the percentage on one line, so the pill does not break in two when the amount
        // beside it needs the width.
        pill->setWordWrap(false);
        pill->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 12px; padding: 4px 12px;")
                                .arg(theme.colors.primaryContainer.name(), theme.colors.onPrimaryContainer.name()));
        top->addWidget(pill, 0, Qt::AlignTop);
        v->addLayout(top);
        auto *bar = new QProgressBar;
        bar->setObjectName(QStringLiteral("detailProgress"));
        bar->setRange(0, 1000);
        // Thousandths give the wide bar finer steps than whole percents would: a progress of 0.5
        // becomes 500 and one of 0.123 becomes 123.
        bar->setValue(int(std::lround(progress * 1000)));
        bar->setTextVisible(false);
        bar->setFixedHeight(16);
        v->addWidget(bar);
        auto *bottom = new QHBoxLayout;
        QLabel *goal = plainLabel(QStringLiteral("Cel: ") + wholeAmount(c.goalAmount) + QStringLiteral(" PLN"));
        goal->setObjectName(QStringLiteral("goal"));
        bottom->addWidget(goal, 1);
        QLabel *style = plainLabel(QStringLiteral("Styl: ") + visualStyleName(c.visualStyle));
        style->setObjectName(QStringLiteral("style"));
        // A short line of its own: the goal beside it gives way, it does not wrap.
        style->setWordWrap(false);
        QFont f = style->font();
        f.setItalic(true);
        f.setPixelSize(12);
        style->setFont(f);
        bottom->addWidget(style);
        v->addLayout(bottom);
        column->addWidget(glass(inner));
    }

    column->addWidget(boldLabel(QStringLiteral("Udostępnianie na stronie parafii"), 18));
    {
        auto *row = new QHBoxLayout;
        row->setSpacing(16);
        auto *left = new QWidget;
        auto *lv = new QVBoxLayout(left);
        lv->setContentsMargins(0, 0, 0, 0);
        lv->addWidget(panelHeader(QStringLiteral("description"), QColor(0x21, 0x96, 0xF3), QStringLiteral("Shortcode WordPress")));
        // A dash takes the place of a shortcode that could not be made, and the copy button below
        // is disabled in the same case, so the dash itself cannot be copied with it.
        QLabel *shortcode = codeLabel(m_shortcode.isEmpty() ? QStringLiteral("—") : m_shortcode, 13);
        shortcode->setObjectName(QStringLiteral("shortcodeText"));
        lv->addWidget(shortcode);
        lv->addStretch(1);
        auto *copyShort = new QPushButton(QStringLiteral("Kopiuj Shortcode"));
        copyShort->setObjectName(QStringLiteral("copyShortcode"));
        copyShort->setIcon(QIcon(sorviaIcon(QStringLiteral("content_copy"), theme.colors.primary, 18)));
        copyShort->setEnabled(!m_shortcode.isEmpty());
        connect(copyShort, &QPushButton::clicked, this, [this] { copyShortcode(); });
        lv->addWidget(copyShort, 0, Qt::AlignLeft);
        row->addWidget(glass(left), 1);

        auto *right = new QWidget;
        auto *rv = new QVBoxLayout(right);
        rv->setContentsMargins(0, 0, 0, 0);
        rv->addWidget(panelHeader(QStringLiteral("description"), QColor(0xFF, 0x98, 0x00), QStringLiteral("HTML Widget Embed")));
        // The code's lines are longer than a narrow window: a read-only field scrolls them
        // rather than cut them.
        auto *embed = new QPlainTextEdit(m_embedCode);
        embed->setObjectName(QStringLiteral("embedText"));
        embed->setReadOnly(true);
        embed->setLineWrapMode(QPlainTextEdit::NoWrap);
        QFont code(QStringLiteral("monospace"));
        code.setStyleHint(QFont::Monospace);
        code.setPixelSize(11);
        embed->setFont(code);
        // Makes the field tall enough for all its lines. Lines are counted as breaks plus one, so
        // a code with four breaks gets five line heights plus 36 pixels. The metrics come from the
        // same font the field uses; a change to that font has to happen before this line.
        embed->setFixedHeight(QFontMetrics(code).lineSpacing() * int(m_embedCode.count(QLatin1Char('\n')) + 1) + 36);
        rv->addWidget(embed);
        rv->addStretch(1);
        auto *copyHtml = new QPushButton(QStringLiteral("Kopiuj Kod HTML"));
        copyHtml->setObjectName(QStringLiteral("copyEmbed"));
        copyHtml->setIcon(QIcon(sorviaIcon(QStringLiteral("content_copy"), theme.colors.primary, 18)));
        connect(copyHtml, &QPushButton::clicked, this, [this] { copyEmbedCode(); });
        rv->addWidget(copyHtml, 0, Qt::AlignLeft);
        row->addWidget(glass(right), 1);
        column->addLayout(row);
    }

    // The whole section, heading included, is left out when there is no appeal or an empty one.
    // The optional must be tested before it is dereferenced.
    if (c.announcementScript && !c.announcementScript->isEmpty()) {
        QLabel *heading = boldLabel(QStringLiteral("Wygenerowany apel na niedzielne msze"), 18);
        heading->setObjectName(QStringLiteral("appealHeading"));
        column->addWidget(heading);
        auto *inner = new QWidget;
        auto *v = new QVBoxLayout(inner);
        v->setContentsMargins(0, 0, 0, 0);
        QLabel *appeal = plainLabel(*c.announcementScript);
        appeal->setObjectName(QStringLiteral("appealText"));
        v->addWidget(appeal);
        auto *copyAppealButton = new QPushButton(QStringLiteral("Kopiuj na ogłoszenia"));
        copyAppealButton->setObjectName(QStringLiteral("copyAppeal"));
        copyAppealButton->setFlat(true);
        copyAppealButton->setIcon(QIcon(sorviaIcon(QStringLiteral("content_copy"), theme.colors.primary, 18)));
        connect(copyAppealButton, &QPushButton::clicked, this, [this] { copyAppeal(); });
        v->addWidget(copyAppealButton, 0, Qt::AlignRight);
        column->addWidget(glass(inner));
    }

    // The heading carries the number of entries and is shown even for an empty wall, where it
    // reads 0 above the notice.
    QLabel *wallHeading = boldLabel(QStringLiteral("Ściana Darczyńców i Intencji (%1)").arg(c.donorEntries.size()), 18);
    wallHeading->setObjectName(QStringLiteral("wallHeading"));
    column->addWidget(wallHeading);
    if (c.donorEntries.isEmpty()) {
        QLabel *none =
            plainLabel(QStringLiteral("Brak wpłat online. Pierwsza wpłata pojawi się tutaj natychmiast po jej dokonaniu!"));
        none->setObjectName(QStringLiteral("emptyWall"));
        none->setAlignment(Qt::AlignCenter);
        column->addWidget(glass(none));
    } else {
        // Entries appear in the order in which the campaign holds them; nothing is sorted or
        // merged here, so a donor with two entries gets two cards.
        for (const DonorWallEntry &entry : c.donorEntries) {
            auto *card = new QWidget;
            card->setObjectName(QStringLiteral("donorCard"));
            auto *h = new QHBoxLayout(card);
            auto *heart = new IconView(QStringLiteral("favorite_border"), 22);
            heart->setStyleSheet(QStringLiteral("color: #E53935;"));
            h->addWidget(heart);
            auto *texts = new QVBoxLayout;
            QLabel *name = boldLabel(donorTitle(entry));
            name->setObjectName(QStringLiteral("donorName"));
            texts->addWidget(name);
            // Without this test an entry with no message would show the intention caption with a
            // pair of empty quotes.
            if (entry.messageOrIntention && !entry.messageOrIntention->isEmpty()) {
                QLabel *message =
                    plainLabel(QStringLiteral("Intencja: \"") + *entry.messageOrIntention + QStringLiteral("\""));
                message->setObjectName(QStringLiteral("donorMessage"));
                texts->addWidget(message);
            }
            h->addLayout(texts, 1);
            QLabel *amount = boldLabel(QStringLiteral("+") + wholeAmount(entry.amount) + QStringLiteral(" PLN"));
            amount->setObjectName(QStringLiteral("donorAmount"));
            // The amount stays on one line, and the texts beside it, which have the stretch, give
            // way and wrap.
            amount->setWordWrap(false);
            amount->setStyleSheet(QStringLiteral("color: #10B981;"));
            h->addWidget(amount);
            column->addWidget(glass(card));
        }
    }
    // Takes up the height left in a tall window, so the sections stay together at the top.
    column->addStretch(1);
}

// The common end of the three copy methods: puts the text on the clipboard and then shows the
// confirmation. Both services come from the container, so a replacement provided there is used
// here too.
void FundraisingDetailPage::copy(const QString &text, const QString &confirmation)
{
    clipboardProvider(m_container).setText(text);
    snackBarMessengerProvider(m_container).show(confirmation);
}

void FundraisingDetailPage::copyShortcode()
{
    // The method is public and can be called without the button, so the disabled button alone
    // would not keep an empty shortcode off the clipboard.
    if (!m_shortcode.isEmpty())
        copy(m_shortcode, QStringLiteral("Skopiowano Shortcode!"));
}

void FundraisingDetailPage::copyEmbedCode() { copy(m_embedCode, QStringLiteral("Skopiowano HTML Embed!")); }

void FundraisingDetailPage::copyAppeal()
{
    // Repeats the constructor's condition because this can be called on a page without an appeal,
    // where dereferencing the empty optional would be undefined behaviour.
    if (m_campaign.announcementScript && !m_campaign.announcementScript->isEmpty())
        copy(*m_campaign.announcementScript, QStringLiteral("Skopiowano treść apelu!"));
}

// Builds its content anew on each call from the stored codes, so the dialog shows the same text
// that the copy buttons use. The content has no parent until it is handed to showPremiumDialog at
// the end.
void FundraisingDetailPage::showEmbedDialog()
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("embedDialog"));
    content->setMinimumWidth(520);
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(24, 24, 24, 24);
    v->addWidget(boldLabel(QStringLiteral("Kod udostępnienia zbiórki"), 18));
    v->addWidget(plainLabel(QStringLiteral("Wklej poniższy shortcode we wtyczce WordPress:")));
    QLabel *shortcode = boldLabel(m_shortcode.isEmpty() ? QStringLiteral("—") : m_shortcode);
    shortcode->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    v->addWidget(shortcode);
    v->addWidget(plainLabel(QStringLiteral("Lub wklej kod widgetu HTML na dowolnej stronie WWW:")));
    v->addWidget(codeLabel(m_embedCode, 11));
    auto *close = new QPushButton(QStringLiteral("Zamknij"));
    close->setObjectName(QStringLiteral("closeEmbedDialog"));
    // The host is looked up at the click and not here, since the content is placed in a dialog
    // only after this connection is made. If no host is found, the click does nothing.
    connect(close, &QPushButton::clicked, content, [content] {
        if (auto *host = ModalDialogHost::of(content))
            host->dismiss();
    });
    v->addWidget(close, 0, Qt::AlignRight);
    (void)showPremiumDialog<bool>(this, content);
}

namespace {

// Waits for the cached campaign, then shows its page in its place.
class DetailRouteHost : public QWidget {
public:
    // Starts reading at once and shows the busy indicator until the future finishes. Only the
    // local datasource is asked, so a campaign that is not stored on this computer ends in the
    // notice.
    DetailRouteHost(ProviderContainer &container, const QString &id) : m_layout(new QVBoxLayout(this))
    {
        m_layout->setContentsMargins(0, 0, 0, 0);
        auto *busy = new BusyIndicator(32, 3, themeOf(this).colors.primary, true);
        m_layout->addWidget(busy, 0, Qt::AlignCenter);
        const QFuture<std::optional<FundraisingCampaign>> read =
            fundraisingLocalDatasourceProvider(container)->getCampaignById(id);
        // The watcher is a child of this host, so leaving the route before the read ends destroys
        // it and the handler does not run on a deleted widget. The future itself is captured by
        // value to keep its result reachable.
        auto *watcher = new QFutureWatcher<std::optional<FundraisingCampaign>>(this);
        ProviderContainer *c = &container;
        connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, read, busy, c] {
            watcher->deleteLater();
            // The indicator goes first, which also takes its item out of the layout; the page or
            // the notice then has the full space.
            delete busy;
            // The order matters: result() throws again for a failed read, and the short circuit
            // avoids calling it then. A failed read and an absent campaign thus end in the same
            // notice.
            const bool found = !async::errorOf(read) && read.result();
            if (found) {
                // The page receives its own campaign, so later writes to the local store do not
                // alter what is shown until the route is opened again.
                m_layout->addWidget(new FundraisingDetailPage(*c, *read.result()));
            } else {
                QLabel *none = plainLabel(QStringLiteral("Nie znaleziono zbiórki."));
                none->setAlignment(Qt::AlignCenter);
                m_layout->addWidget(none);
            }
        });
        // Comes after the connection, so a read that is already finished still triggers the
        // handler.
        watcher->setFuture(read);
    }

private:
    QVBoxLayout *m_layout;
};

} // namespace

// Returns immediately with a widget that is still loading. It has no parent, so the caller has to
// place it in a parent or delete it, and the container has to outlive it.
QWidget *makeFundraisingDetailRoutePage(ProviderContainer &container, const QString &campaignId)
{
    return new DetailRouteHost(container, campaignId);
}

} // namespace fundraising
