/*
 * Collects the data of a new campaign in one form and hands it to the opener's callback; nothing
 * here stores it. The fields may be typed by hand, filled from a preset through applyPreset(), or
 * filled from the assistant, whose proposal comes back through applyProposal(). submit() checks
 * title and goal, builds the campaign from whatever the fields hold at that moment, calls m_onSave
 * and closes the dialog. m_saved makes sure that this happens once per dialog.
 */
#include "features/fundraising/presentation/widgets/fundraising_wizard_dialog.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/theme/readable_color.h"
#include "base/utils/money_format.h"
#include "kit/widgets/glass_container.h"
#include "kit/widgets/kit_buttons.h"
#include "kit/widgets/liquid_hover_expand_button.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/premium_dialog.h"
#include "kit/widgets/app_dialog.h"
#include "features/fundraising/presentation/widgets/fundraising_ai_dialog.h"
#include "features/fundraising/presentation/widgets/fundraising_labels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace fundraising {

namespace {

QLabel *plain(const QString &text, bool bold = false, int pixelSize = 0)
{
    return fundraisingLabel(text, bold, pixelSize);
}

// Makes an empty, hidden label for a refusal; showError() gives it text and shows it. It is used
// in the constructor's initializer list, so the colours come from themeOf(nullptr) and not from
// the dialog.
QLabel *errorLabel()
{
    QLabel *label = plain({});
    // The theme's error red, darkened as far as it needs to read on the form's tinted glass.
    const SorviaColors colors = themeOf(nullptr).colors;
    label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(readableOn(colors.error, colors.dialog.darker(112)))));
    label->hide();
    return label;
}

// Puts a caption over an input and, if given, the error label under it. Keeping the error in the
// same box places the message directly beneath the field it concerns.
QWidget *labelled(const QString &caption, QWidget *input, QLabel *error = nullptr)
{
    auto *box = new QWidget;
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    v->addWidget(plain(caption));
    v->addWidget(input);
    if (error)
        v->addWidget(error);
    return box;
}

// An empty text hides the label, so one call both shows a new refusal and clears an old one.
void showError(QLabel *label, const QString &text)
{
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

} // namespace

// Built on the first call and kept for the life of the program, so the returned reference and
// references to its entries stay valid. The goals are strings because they go into the goal field
// as if typed, and pass the same checks on saving.
const QList<CampaignPreset> &FundraisingWizardDialog::presets()
{
    static const QList<CampaignPreset> all = {
        {QStringLiteral("Konserwacja i Renowacja Zabytkowego Dachu Świątyni"), QStringLiteral("45000"),
         QStringLiteral("Prace zabezpieczające poszycie dachowe kościoła przed okresem zimowym oraz wymiana rynien "
                        "miedzianych."),
         QStringLiteral("Drodzy Parafianie, serdecznie dziękujemy za wszelkie ofiary złożone na renowację dachu naszej "
                        "świątyni. Składamy staropolskie Bóg zapłać za Waszą troskę o wspólny dom modlitwy.")},
        {QStringLiteral("Modernizacja Ogrzewania i Termomodernizacja Kościoła"), QStringLiteral("28000"),
         QStringLiteral("Instalacja nowoczesnych promienników ciepła pod ławkami oraz uszczelnienie zabytkowych okien "
                        "witrażowych."),
         QStringLiteral("Dziękujemy za wsparcie zbiórki na ogrzewanie kościoła. Dzięki Waszym ofiarom nasza świątynia "
                        "będzie ciepła i otwarta dla wszystkich wiernych.")},
        {QStringLiteral("Wsparcie Parafialnego Koła Caritas i Osób Potrzebujących"), QStringLiteral("12000"),
         QStringLiteral("Zbiórka na paczki żywnościowe, zakup leków dla seniorów oraz wyprawki szkolne dla dzieci z "
                        "najuboższych rodzin naszej parafii."),
         QStringLiteral("„Wszystko, co uczyniliście jednemu z tych braci moich najmniejszych, Mnieście uczynili”. "
                        "Dziękujemy za każdy dar serca na rzecz potrzebujących z naszej wspólnoty.")},
    };
    return all;
}

// Shortens a preset title to its first four words: "Konserwacja i Renowacja Zabytkowego Dachu
// Świątyni" becomes "Konserwacja i Renowacja Zabytkowego...". The dots are added whatever the
// length, so a title of four words or fewer would get them too.
QString FundraisingWizardDialog::chipLabel(const QString &title)
{
    return title.split(QLatin1Char(' ')).mid(0, 4).join(QLatin1Char(' ')) + QStringLiteral("...");
}

// The one reading of the goal used by both goalError() and submit(), so the amount that was
// checked is the amount that is saved.
std::optional<double> FundraisingWizardDialog::goalOf(const QString &text)
{
    return parseDecimalAmount(text);
}

// Returns the refusal to show, or an empty string when the goal is acceptable. Blank text gets its
// own message; text that is no amount, or an amount such as 0 that is not above zero, gets the
// other.
QString FundraisingWizardDialog::goalError(const QString &text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("Podaj kwotę");
    const auto goal = goalOf(text);
    if (!goal || *goal <= 0)
        return QStringLiteral("Nieprawidłowa kwota");
    return {};
}

// Builds the form from top to bottom: header, presets, fields, payment options and buttons. The
// inputs and error labels are created without a parent and are taken over by the layouts they are
// added to.
FundraisingWizardDialog::FundraisingWizardDialog(ProviderContainer &container, const QString &parishId, OnSave onSave,
                                                 QWidget *parent)
    : QWidget(parent), m_container(container), m_parishId(parishId), m_onSave(std::move(onSave)),
      m_title(new QLineEdit), m_goal(new QLineEdit), m_description(new QPlainTextEdit),
      m_announcement(new QPlainTextEdit), m_style(new QComboBox), m_payments(new QCheckBox), m_titleError(errorLabel()),
      m_goalError(errorLabel())
{
    setObjectName(QStringLiteral("fundraisingWizard"));
    setMaximumWidth(820);
    setMinimumWidth(640);
    const SorviaTheme theme = themeOf(this);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Everything, the header and buttons included, is inside the scroll area, so a low window can
    // still reach the save button.
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *inner = new QWidget;
    scroll->setWidget(inner);
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    GlassStyle style;
    style.padding = {32, 32, 32, 32};
    outer->addWidget(new GlassContainer(scroll, style));

    auto *header = new QHBoxLayout;
    auto *mark = new QWidget;
    mark->setObjectName(QStringLiteral("wizardMark"));
    // The id selector keeps the background and rounding on this box and off its children; the
    // second rule colours the icon inside it.
    mark->setStyleSheet(QStringLiteral("#wizardMark { background: %1; border-radius: 10px; } IconView { color: %2; }")
                            .arg(theme.colors.primaryContainer.name(), theme.colors.primary.name()));
    auto *mh = new QHBoxLayout(mark);
    mh->addWidget(new IconView(QStringLiteral("church"), 26));
    header->addWidget(mark, 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->addWidget(plain(QStringLiteral("Nowa Zbiórka Parafialna"), true, 22));
    titles->addWidget(plain(QStringLiteral("Publikacja zbiórki na stronie WWW z płatnością Stripe, BLIK, Apple Pay i kartami.")));
    header->addLayout(titles, 1);
    auto *close = new QToolButton;
    close->setObjectName(QStringLiteral("closeWizard"));
    close->setIcon(QIcon(sorviaIcon(QStringLiteral("close"), theme.colors.onSurface, 20)));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, [this] { cancel(); });
    header->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(header);

    auto *presetRow = new QHBoxLayout;
    presetRow->addWidget(plain(QStringLiteral("Szybkie szablony celów parafialnych (opcjonalnie):")), 1);
    auto *assistant = new LiquidHoverExpandButton(
        {.icon = QStringLiteral("auto_awesome"), .label = QStringLiteral("Asystent apelu"),
         .onPressed = [this] { openAssistant(); }, .color = theme.colors.secondary});
    assistant->setObjectName(QStringLiteral("assistantButton"));
    presetRow->addWidget(assistant);
    column->addLayout(presetRow);

    auto *chipRow = new WrapRow(8, 8, Qt::AlignLeft);
    for (int i = 0; i < presets().size(); ++i) {
        auto *chip = new QPushButton(chipLabel(presets()[i].title));
        chip->setIcon(QIcon(sorviaIcon(QStringLiteral("star"), theme.colors.primary, 16)));
        widget_kit::setChipLook(chip, theme.colors.primary);
        // The index is captured by value because the loop variable is gone by the time the chip is
        // clicked. It stays correct since the preset list never changes.
        connect(chip, &QPushButton::clicked, this, [this, i] { applyPreset(i); });
        chipRow->addWidget(chip);
        m_chips << chip;
    }
    column->addWidget(chipRow);

    m_title->setPlaceholderText(QStringLiteral("Np. Renowacja zabytkowego ołtarza głównego"));
    m_goal->setPlaceholderText(QStringLiteral("Np. 35000"));
    m_goal->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // The amount and its "zł" suffix form one input, so that labelled() can put the caption above
    // and the error below the pair.
    auto *goalBox = new QWidget;
    auto *gh = new QHBoxLayout(goalBox);
    gh->setContentsMargins(0, 0, 0, 0);
    gh->addWidget(m_goal, 1);
    gh->addWidget(plain(QStringLiteral("zł")));
    auto *firstRow = new QHBoxLayout;
    // Top-aligned: an error under one field must not push the other field down.
    firstRow->addWidget(labelled(QStringLiteral("Cel zbiórki (Tytuł publiczny)"), m_title, m_titleError), 3,
                        Qt::AlignTop);
    // The stretch factors 3 and 2 give the title three fifths of the row's width, apart from
    // spacing and minimum sizes.
    firstRow->addWidget(labelled(QStringLiteral("Kwota docelowa (PLN)"), goalBox, m_goalError), 2, Qt::AlignTop);
    column->addLayout(firstRow);

    m_description->setPlaceholderText(QStringLiteral("Krótkie wyjaśnienie dlaczego ta inwestycja jest ważna dla wspólnoty..."));
    // Room for three lines of text plus 16 pixels for frame and margins: with a line spacing of 17
    // that is 3 * 17 + 16 = 67. Longer text scrolls inside the field.
    m_description->setFixedHeight(m_description->fontMetrics().lineSpacing() * 3 + 16);
    column->addWidget(labelled(QStringLiteral("Opis celu dla parafian (widoczny na stronie)"), m_description));
    m_announcement->setPlaceholderText(QStringLiteral("Tekst, który proboszcz może odczytać w niedzielę..."));
    m_announcement->setFixedHeight(m_announcement->fontMetrics().lineSpacing() * 2 + 16);
    column->addWidget(
        labelled(QStringLiteral("Treść ogłoszenia duszpasterskiego / podziękowania z ambony"), m_announcement));

    // The key is stored as item data and ends up in the campaign's visualStyle; the label is for
    // display.
    for (const auto &[key, label] : visualStyles())
        m_style->addItem(label, key);
    m_payments->setChecked(true);
    m_payments->setText(QStringLiteral("Aktywuj polski BLIK i karty Stripe"));
    auto *switchBox = new QWidget;
    auto *sv = new QVBoxLayout(switchBox);
    sv->setContentsMargins(0, 0, 0, 0);
    sv->addWidget(m_payments);
    QLabel *subtitle = plain(QStringLiteral("Bezpośrednia wpłata na konto parafii"), false, 12);
    subtitle->setStyleSheet(QStringLiteral("color: grey;"));
    sv->addWidget(subtitle);
    auto *lastRow = new QHBoxLayout;
    lastRow->addWidget(labelled(QStringLiteral("Styl paska postępu na stronie WWW"), m_style), 1);
    lastRow->addWidget(switchBox, 1);
    column->addLayout(lastRow);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancelButton = new QPushButton(QStringLiteral("Anuluj"));
    cancelButton->setObjectName(QStringLiteral("cancelWizard"));
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    buttons->addWidget(cancelButton);
    auto *save = new LiquidHoverExpandButton({.icon = QStringLiteral("cloud_upload"), .label = QStringLiteral("Zapisz zbiórkę"),
                                              .onPressed = [this] { submit(); }, .filled = true});
    save->setObjectName(QStringLiteral("saveCampaign"));
    ModalDialogHost::setMainAction(save);
    buttons->addWidget(save);
    // Enter in a one-line field saves, as in the program's other forms.
    for (QLineEdit *field : {m_title, m_goal})
        connect(field, &QLineEdit::returnPressed, this, [this] { submit(); });
    column->addLayout(buttons);
}

// Opens the form and returns at once. The finished campaign arrives through onSave, and closing
// the form without saving never calls it.
FundraisingWizardDialog *FundraisingWizardDialog::show(QWidget *context, ProviderContainer &container,
                                                       const QString &parishId, OnSave onSave)
{
    auto *dialog = new FundraisingWizardDialog(container, parishId, std::move(onSave));
    (void)showPremiumDialog<bool>(context, dialog);
    return dialog;
}

// Overwrites title, goal, description and announcement with the preset's texts, including anything
// already typed. Visual style and payments keep their current choice.
void FundraisingWizardDialog::applyPreset(int index)
{
    // The method takes a plain int, so an index outside the list is ignored rather than read past
    // its end.
    if (index < 0 || index >= presets().size())
        return;
    const CampaignPreset &p = presets()[index];
    m_title->setText(p.title);
    m_goal->setText(p.goal);
    m_description->setPlainText(p.desc);
    m_announcement->setPlainText(p.announcement);
}

// Takes over the texts that the proposal really has: an empty one leaves the user's own field as
// it is. The goal is not changed, though it was passed to the assistant.
void FundraisingWizardDialog::applyProposal(const AppealProposal &proposal)
{
    if (!proposal.titleSuggestion.isEmpty())
        m_title->setText(proposal.titleSuggestion);
    if (!proposal.description.isEmpty())
        m_description->setPlainText(proposal.description);
    if (!proposal.announcementScript.isEmpty())
        m_announcement->setPlainText(proposal.announcementScript);
}

void FundraisingWizardDialog::openAssistant()
{
    const QString description = m_description->toPlainText();
    // The description says more about the purpose than the title does, so it is preferred. With an
    // empty description and the title "Remont dachu", the assistant opens with that text as both
    // purpose and title.
    const QString purpose = description.isEmpty() ? m_title->text() : description;
    // The callback belongs to another dialog and may be called after this one is gone; the
    // QPointer is then null and the proposal is dropped.
    QPointer<FundraisingWizardDialog> self(this);
    FundraisingAssistantDialog::show(this, m_container, parseDecimalAmount(m_goal->text()), purpose, m_title->text(),
                                     [self](const AppealProposal &proposal) {
                                         if (self)
                                             self->applyProposal(proposal);
                                     });
}

// Returns true once the campaign has been handed over, and false when a field is refused or the
// form was already saved. The save button and Enter both lead here.
bool FundraisingWizardDialog::submit()
{
    // The dialog may still take input while it closes; without this check a second press or Enter
    // would hand over another campaign under a new id.
    if (m_saved)
        return false;
    // Both fields are checked before either refusal returns, so the user sees all errors at once,
    // and a field corrected since the last try loses its message.
    const QString titleRefusal = m_title->text().trimmed().isEmpty() ? QStringLiteral("Wpisz cel zbiórki") : QString();
    const QString goalRefusal = goalError(m_goal->text());
    showError(m_titleError, titleRefusal);
    showError(m_goalError, goalRefusal);
    if (!titleRefusal.isEmpty() || !goalRefusal.isEmpty())
        return false;

    FundraisingCampaign c;
    // Read once, so the id and the creation time come from the same moment. At 1700000000000
    // milliseconds since the epoch the id is "camp-1700000000000".
    const QDateTime now = QDateTime::currentDateTime();
    c.id = QStringLiteral("camp-") + QString::number(now.toMSecsSinceEpoch());
    c.parishId = m_parishId;
    c.title = m_title->text().trimmed();
    c.description = m_description->toPlainText().trimmed();
    // Can be dereferenced without a check because goalError() has just accepted the same text,
    // which it does only when goalOf() yields a value above zero.
    c.goalAmount = *goalOf(m_goal->text());
    // A new campaign starts with nothing collected and no donors, but already active: the form has
    // no draft state.
    c.currentAmount = 0;
    c.donorsCount = 0;
    c.currency = QStringLiteral("PLN");
    c.status = CampaignStatus::active;
    c.visualStyle = m_style->currentData().toString();
    c.enableBlik = m_payments->isChecked();
    c.announcementScript = m_announcement->toPlainText().trimmed();
    c.createdAt = db::DateTime(now).toLocal();
    c.updatedAt = c.createdAt;
    // Set before the callback, so that a callback which leads back into submit() is turned away.
    m_saved = true;
    if (m_onSave)
        m_onSave(c);
    // Closes the form whatever becomes of the campaign in the callback, which returns no result
    // that could keep it open.
    cancel();
    return true;
}

// Shared by the close button, "Anuluj" and the end of submit(). It only dismisses the host, so
// entered data is dropped without a question, and without a host it does nothing.
void FundraisingWizardDialog::cancel()
{
    if (auto *host = ModalDialogHost::of(this))
        host->dismiss();
}

} // namespace fundraising
