/*
 * Builds the appeal assistant's form and turns its fields into a proposal with announcement and
 * description texts. A press on the draft button runs draft(), which checks the purpose and starts
 * a short pause; finishDrafting() then composes the proposal, and refresh() shows it with the
 * footer. apply() hands the proposal to the opener's callback at most once and closes the dialog
 * through cancel(). The state lives in m_drafting, m_proposal and m_applied, and refresh() has to
 * follow a change of the first two for the screen to match.
 */
#include "features/fundraising/presentation/widgets/fundraising_ai_dialog.h"

#include "base/config/environment.h"
#include "base/platform/clipboard.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/ui/snack_bar.h"
#include "kit/widgets/glass_container.h"
#include "kit/widgets/liquid_hover_expand_button.h"
#include "kit/widgets/premium_dialog.h"

#include "features/fundraising/presentation/widgets/fundraising_labels.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace fundraising {

namespace {

QLabel *plain(const QString &text, bool bold = false, int pixelSize = 0)
{
    return fundraisingLabel(text, bold, pixelSize);
}

// Stacks a caption over the input, with an icon beside the input when one is named. The returned
// box has no parent yet; the layout it is added to gives it one, and the box then owns the edit.
QWidget *field(const QString &label, QLineEdit *edit, const QString &icon = {})
{
    auto *box = new QWidget;
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    v->addWidget(plain(label));
    if (icon.isEmpty()) {
        v->addWidget(edit);
    } else {
        auto *row = new QHBoxLayout;
        row->addWidget(new IconView(icon, 20));
        row->addWidget(edit, 1);
        v->addLayout(row);
    }
    return box;
}

} // namespace

// The input widgets are created without a parent and get one when the layouts below take them in.
// m_draft stays null until its button is built, so refresh(), which uses it, may run only after
// that.
FundraisingAssistantDialog::FundraisingAssistantDialog(ProviderContainer &container, const QString &initialTitle,
                                                       const QString &initialPurpose, std::optional<double> initialGoal,
                                                       OnApply onApply, QWidget *parent)
    : QWidget(parent), m_container(container), m_onApply(std::move(onApply)), m_purpose(new QLineEdit(initialPurpose)),
      m_title(new QLineEdit(initialTitle)), m_goal(new QLineEdit), m_tone(new QComboBox),
      m_draft(nullptr), m_results(new QWidget), m_announcement(plain({})), m_description(plain({}, false, 12)),
      m_footer(new QWidget)
{
    setObjectName(QStringLiteral("fundraisingAssistant"));
    setMaximumSize(750, 700);
    setMinimumWidth(620);
    // A missing, zero or negative goal leaves the field empty. Otherwise whole units are shown,
    // 1234.6 as "1235", and the 'f' format keeps a large goal such as 1500000 from turning into
    // exponent notation.
    if (initialGoal && *initialGoal > 0)
        m_goal->setText(QString::number(std::round(*initialGoal), 'f', 0));
    m_purpose->setPlaceholderText(QStringLiteral("Opisz krótko na co zbieramy fundusze..."));
    m_goal->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // The label is what the user sees; the key travels as item data and is what finishDrafting()
    // reads back.
    for (const AppealTone &tone : appealTones())
        m_tone->addItem(tone.label, tone.key);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    GlassStyle style;
    style.padding = {24, 24, 24, 24};
    outer->addWidget(new GlassContainer(inner, style));

    // Header.
    auto *header = new QHBoxLayout;
    header->addWidget(new IconView(QStringLiteral("edit"), 24));
    auto *titles = new QVBoxLayout;
    titles->addWidget(plain(QStringLiteral("Treść apelu zbiórki"), true, 20));
    titles->addWidget(plain(QStringLiteral("Inteligentny moduł redagowania apelu, opisu i ogłoszeń")));
    header->addLayout(titles, 1);
    auto *close = new QToolButton;
    close->setObjectName(QStringLiteral("closeAssistant"));
    close->setIcon(QIcon(sorviaIcon(QStringLiteral("close"), themeOf(this).colors.onSurface, 20)));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, [this] { cancel(); });
    header->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(header);

    // Only the form and the results scroll. The header and the footer are added to the outer
    // column, so the close and apply buttons stay in view however long the texts get.
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget;
    scroll->setWidget(body);
    auto *bv = new QVBoxLayout(body);
    bv->setContentsMargins(0, 0, 0, 0);
    bv->setSpacing(12);
    bv->addWidget(plain(QStringLiteral("1. Informacje o celu zbiórki"), true));
    bv->addWidget(field(QStringLiteral("Cel zbiórki (np. Remont zabytkowych organów / dach)"), m_purpose,
                        QStringLiteral("handshake")));
    auto *pair = new QHBoxLayout;
    pair->addWidget(field(QStringLiteral("Proponowany tytuł (opcjonalnie)"), m_title), 1);
    pair->addWidget(field(QStringLiteral("Kwota docelowa (PLN)"), m_goal), 1);
    bv->addLayout(pair);
    auto *toneBox = new QWidget;
    auto *tv = new QVBoxLayout(toneBox);
    tv->setContentsMargins(0, 0, 0, 0);
    tv->addWidget(plain(QStringLiteral("Styl wypowiedzi duszpasterskiej")));
    auto *toneRow = new QHBoxLayout;
    toneRow->addWidget(new IconView(QStringLiteral("mic"), 20));
    toneRow->addWidget(m_tone, 1);
    tv->addLayout(toneRow);
    bv->addWidget(toneBox);
    // Built here rather than in the initializer list, together with its press handler. The label
    // given here is the idle one; refresh() swaps it while drafting.
    m_draft = new LiquidHoverExpandButton({.icon = QStringLiteral("auto_awesome"),
                                           .label = QStringLiteral("Zredaguj apel duszpasterski"),
                                           .onPressed = [this] { draft(); }, .filled = true});
    m_draft->setObjectName(QStringLiteral("draftButton"));
    bv->addWidget(m_draft);

    // The divider, heading and both text cards share this one parent, so refresh() shows or hides
    // them with a single call.
    auto *rv = new QVBoxLayout(m_results);
    rv->setContentsMargins(0, 0, 0, 0);
    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    rv->addWidget(divider);
    rv->addWidget(plain(QStringLiteral("2. Przygotowane propozycje tekstów"), true));
    {
        auto *card = new QWidget;
        auto *cv = new QVBoxLayout(card);
        cv->setContentsMargins(0, 0, 0, 0);
        auto *head = new QHBoxLayout;
        head->addWidget(new IconView(QStringLiteral("mic_none"), 20));
        head->addWidget(plain(QStringLiteral("Tekst na ogłoszenia z ambony"), true), 1);
        auto *copy = new QToolButton;
        copy->setObjectName(QStringLiteral("copyAnnouncement"));
        copy->setIcon(QIcon(sorviaIcon(QStringLiteral("content_copy"), themeOf(this).colors.primary, 18)));
        copy->setToolTip(QStringLiteral("Kopiuj tekst"));
        copy->setAutoRaise(true);
        connect(copy, &QToolButton::clicked, this, [this] { copyAnnouncement(); });
        head->addWidget(copy);
        cv->addLayout(head);
        m_announcement->setObjectName(QStringLiteral("announcementText"));
        cv->addWidget(m_announcement);
        rv->addWidget(new GlassContainer(card));
    }
    {
        auto *card = new QWidget;
        auto *cv = new QVBoxLayout(card);
        cv->setContentsMargins(0, 0, 0, 0);
        cv->addWidget(plain(QStringLiteral("Opis zbiórki na stronę internetową"), true));
        m_description->setObjectName(QStringLiteral("descriptionText"));
        cv->addWidget(m_description);
        rv->addWidget(new GlassContainer(card));
    }
    bv->addWidget(m_results);
    // Takes up spare height, so the form stays at the top while the results are hidden.
    bv->addStretch(1);
    column->addWidget(scroll, 1);

    auto *fh = new QHBoxLayout(m_footer);
    fh->setContentsMargins(0, 0, 0, 0);
    fh->addStretch(1);
    auto *cancelButton = new QPushButton(QStringLiteral("Anuluj"));
    cancelButton->setObjectName(QStringLiteral("cancelAssistant"));
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    fh->addWidget(cancelButton);
    auto *applyButton = new LiquidHoverExpandButton({.icon = QStringLiteral("check_circle"),
                                                     .label = QStringLiteral("Zastosuj treści"),
                                                     .onPressed = [this] { apply(); }, .filled = true});
    applyButton->setObjectName(QStringLiteral("applyProposal"));
    fh->addWidget(applyButton);
    column->addWidget(m_footer);
    // Sets the first state: with no proposal yet, the results and the footer are hidden. It comes
    // last because it needs m_draft, and because both widgets must already sit in a layout:
    // showing a widget without a parent would open it as a window of its own.
    refresh();
}

// Returns the dialog it has just opened without waiting for an answer; the result reaches the
// caller through onApply.
FundraisingAssistantDialog *FundraisingAssistantDialog::show(QWidget *context, ProviderContainer &container,
                                                             std::optional<double> initialGoal,
                                                             const QString &initialPurpose, const QString &initialTitle,
                                                             OnApply onApply)
{
    // The constructor takes title, purpose, goal, while this method takes goal, purpose, title.
    // Title and purpose are both QString, so swapping them would still compile.
    auto *dialog = new FundraisingAssistantDialog(container, initialTitle, initialPurpose, initialGoal, std::move(onApply));
    (void)showPremiumDialog<bool>(context, dialog);
    return dialog;
}

// A dialog without a modal host counts as open, so drafting and applying also work when the widget
// is used on its own.
bool FundraisingAssistantDialog::isClosing() const
{
    const ModalDialogHost *host = ModalDialogHost::of(this);
    return host && host->isClosing();
}

void FundraisingAssistantDialog::draft()
{
    // One drafting at a time: a second press during the pause would otherwise start a second timer
    // and emit drafted() twice.
    if (m_drafting)
        return;
    // Checked before any state changes, so a refusal leaves an earlier proposal on screen and the
    // button ready for another press.
    if (m_purpose->text().trimmed().isEmpty()) {
        snackBarMessengerProvider(m_container).show(QStringLiteral("Wpisz cel zbiórki, aby przygotować treść."));
        return;
    }
    // The earlier proposal is not cleared, so when drafting again the old texts stay visible, and
    // can still be applied, until the new ones replace them.
    m_drafting = true;
    refresh();
    // Tied to this widget: a dialog closed during the pause never receives the proposal.
    QTimer::singleShot(pauseMs, this, [this] { finishDrafting(); });
}

void FundraisingAssistantDialog::finishDrafting()
{
    // The widget can still exist while its host is closing, so the timer's tie to this object is
    // not enough to stop a late proposal.
    if (isClosing())
        return;
    // The fields are read after the pause, not at the press, so edits made in between go into the
    // texts.
    const QString tone = m_tone->currentData().toString();
    m_proposal = draftAppeal(tone, m_purpose->text(), m_title->text(), m_goal->text(),
                             productHost(Environment::productWebAddress()));
    // Cleared before refresh(), so the button gets its idle label back, and before drafted(), so
    // listeners find isDrafting() false and the proposal in place.
    m_drafting = false;
    refresh();
    Q_EMIT drafted();
}

// Derives the label, visibility and texts from m_drafting and m_proposal alone, so calling it
// again without a change has no further effect.
void FundraisingAssistantDialog::refresh()
{
    m_draft->setLabel(m_drafting ? QStringLiteral("Redagowanie...") : QStringLiteral("Zredaguj apel duszpasterski"));
    const bool shown = m_proposal.has_value();
    m_results->setVisible(shown);
    m_footer->setVisible(shown);
    if (shown) {
        m_announcement->setText(m_proposal->announcementScript);
        m_description->setText(m_proposal->description);
    }
}

void FundraisingAssistantDialog::copyAnnouncement()
{
    // The copy button is hidden without a proposal, but this method is public and can be called
    // before one exists.
    if (!m_proposal)
        return;
    clipboardProvider(m_container).setText(m_proposal->announcementScript);
    snackBarMessengerProvider(m_container).show(QStringLiteral("Skopiowano tekst ogłoszeń!"));
}

void FundraisingAssistantDialog::apply()
{
    if (!m_proposal || m_applied || isClosing())
        return;
    // Set before the callback runs, so a second press, or a call made from within the callback,
    // cannot hand over the proposal twice.
    m_applied = true;
    if (m_onApply)
        m_onApply(*m_proposal);
    // Here cancel() is just the way to close: the proposal has already been handed over and is not
    // taken back.
    cancel();
}

// Closes without calling the opener. Without a modal host there is nothing to dismiss and the call
// does nothing.
void FundraisingAssistantDialog::cancel()
{
    if (auto *host = ModalDialogHost::of(this))
        host->dismiss();
}

} // namespace fundraising
