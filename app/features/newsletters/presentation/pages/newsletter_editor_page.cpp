/*
 * Shows the newsletter page with three tabs: the block editor, the recipients and the history. The
 * blocks belong to the notifier; the page sends each edit there and redraws its rows when
 * stateChanged comes back. Recipients and history are lists kept by the page itself, so the code
 * that changes them must call the matching refresh method. Rows are thrown away and built again on
 * a refresh, except that refreshBlocks leaves them alone while the sequence of block ids is
 * unchanged, which keeps the cursor in a field during typing.
 */
#include "features/newsletters/presentation/pages/newsletter_editor_page.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/theme/responsive.h"
#include "kit/ui/snack_bar.h"
#include "base/utils/field_limits.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/glass_container.h"
#include "kit/widgets/liquid_hover_expand_button.h"
#include "kit/widgets/premium_dialog.h"
#include "features/newsletters/domain/services/announcements_ai_service.h"
#include "features/newsletters/presentation/providers/newsletter_editor_provider.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

namespace newsletters {

// Qt counts Monday as 1 and Sunday as 7. On a Wednesday this adds 4 days; on a Sunday it adds 0,
// so that same day is returned.
QDate comingSunday(const QDate &today) { return today.addDays(7 - today.dayOfWeek()); }

namespace {

// One note per entry, joined with line breaks when pasted. By the keyword rules the first two go
// to the liturgical section, the third to meetings, the fourth and fifth to office matters and the
// last to thanks, so the example fills all four sections without a standing text.
const QStringList sampleNotes = {
    "W środę Popielec - msze święte o 8:00, 10:00 i 18:00 z posypaniem głów popiołem",
    "W piątek zapraszamy na Drogę Krzyżową o 17:15",
    "W sobotę zbiórka ministrantów i lektorów w salce parafialnej o 10:00",
    "W przyszłą niedzielę taca inwestycyjna na spłatę prac dekarskich na dachu kościoła",
    "Kancelaria parafialna w tym tygodniu czynna tylko w czwartek i sobotę",
    "Dziękujemy rodzinom z ul. Lipowej za sprzątanie kościoła i ofiarowane kwiaty",
};

QLabel *label(const QString &text, int size = 13, QFont::Weight weight = QFont::Normal, const QColor &color = {})
{
    auto *l = new QLabel(text);
    // Names, subjects and titles typed by the user pass through here, and plain text shows any
    // tags in them as typed instead of rendering them.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setFont(themeFont(size, weight));
    // Callers that give no colour get the inherited one, which follows the theme; a given colour
    // is the same in both themes.
    if (color.isValid())
        l->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(color)));
    return l;
}

QPushButton *button(const QString &text, bool filled, const QString &name)
{
    auto *b = new QPushButton(text);
    b->setObjectName(name);
    b->setCursor(Qt::PointingHandCursor);
    // The program's theme: a light navy on the dark dialog did not read.
    const SorviaColors colors = themeOf(nullptr).colors;
    b->setStyleSheet(filled ? QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 10px; padding: 8px 14px; font-weight: 600; }")
                                  .arg(cssColor(colors.primary), cssColor(colors.onPrimary))
                            : QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2; border-radius: 10px; padding: 8px 14px; }")
                                  .arg(cssColor(colors.primary), cssColor(colors.divider)));
    return b;
}

void closeDialogOf(QWidget *inside)
{
    // Buttons call this with the content widget they were built for, which sits inside the dialog
    // by the time of a click. Only the nearest dialog is closed, and nothing happens if there is
    // none.
    for (QWidget *w = inside; w; w = w->parentWidget())
        if (auto *d = qobject_cast<AppDialog *>(w)) {
            d->closeDialog();
            return;
        }
}

AppDialog *openDialogFrame(QWidget *context, const QString &title, QWidget *content, const QList<QWidget *> &actions,
                const QString &name, int width)
{
    auto *dialog = new AppDialog(title, content, actions, width);
    dialog->setObjectName(name);
    (void)showPremiumDialog<bool>(context, dialog);
    // The buttons do their work in their own click handlers, so the dialog's result is not used.
    // The pointer is returned for finishing touches such as a title icon.
    return dialog;
}

QListWidget *plainList(const QString &name)
{
    auto *list = new QListWidget;
    list->setObjectName(name);
    // Rows are widgets laid over the items and carry their own buttons, so selecting an item would
    // have no meaning here.
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFrameShape(QFrame::NoFrame);
    list->setStyleSheet(QStringLiteral("QListWidget { background: transparent; } QListWidget::item { border-bottom: 1px solid palette(mid); }"));
    return list;
}

QWidget *emptyCard(const QString &icon, const QString &title, const QString &hint)
{
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    // This stretch and the one at the end share the spare height equally and keep the card in the
    // vertical middle.
    v->addStretch();
    auto *mark = new IconView(icon, 48);
    v->addWidget(mark, 0, Qt::AlignHCenter);
    QLabel *t = label(title, 15, QFont::DemiBold);
    t->setAlignment(Qt::AlignCenter);
    v->addWidget(t);
    QLabel *h = label(hint, 12, QFont::Normal, QColor(0xFF64748B));
    h->setAlignment(Qt::AlignCenter);
    v->addWidget(h);
    v->addStretch();
    return w;
}


} // namespace

NewsletterEditorPage::NewsletterEditorPage(ProviderContainer &container, QWidget *parent)
    : QWidget(parent), m_container(container), m_editor(newsletterEditorProvider(container))
{
    setObjectName(QStringLiteral("newsletterEditorPage"));
    auto *v = new QVBoxLayout(this);
    v->addWidget(label(QStringLiteral("Biuletyn"), 24, QFont::Bold));
    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("newsletterTabs"));
    // The tabs must be built before the refresh calls below, because those write to the lists,
    // stacks, search field and heading that the build methods create.
    m_tabs->addTab(buildEditorTab(), QStringLiteral("Edytor"));
    m_tabs->addTab(buildSubscribersTab(), QStringLiteral("Odbiorcy"));
    m_tabs->addTab(buildHistoryTab(), QStringLiteral("Historia"));
    v->addWidget(m_tabs, 1);
    // From here on a block change reaches the screen only through this signal. The handlers of the
    // page call the notifier and do not touch the rows directly.
    connect(&m_editor, &NewsletterEditorNotifier::stateChanged, this, &NewsletterEditorPage::refreshBlocks);
    // The signal reports later changes only, so blocks already held by the notifier are drawn by
    // this first call.
    refreshBlocks();
    refreshRecipients();
    refreshHistory();
}

QWidget *NewsletterEditorPage::buildEditorTab()
{
    auto *tab = new QWidget;
    auto *v = new QVBoxLayout(tab);
    auto *header = new QFrame;
    header->setObjectName(QStringLiteral("editorHeader"));
    header->setStyleSheet(QStringLiteral("#editorHeader { background: palette(button); border: 1px solid palette(mid); border-radius: 14px; }"));
    auto *h = new QHBoxLayout(header);
    // The caption is also set as tool tip and accessible name, because a placeholder is hidden as
    // soon as the field has text, and both fields start filled.
    auto field = [](const QString &caption, const QString &text, const QString &name) {
        auto *f = new QLineEdit(text);
        f->setObjectName(name);
        f->setPlaceholderText(caption);
        f->setAccessibleName(caption);
        f->setToolTip(caption);
        return f;
    };
    // These two fields are the only place where the name and subject are kept: the preview and the
    // history entry read them from here, and the announcement generator overwrites them.
    m_name = field(QStringLiteral("Nazwa robocza biuletynu"), QStringLiteral("Biuletyn Niedzielny"), QStringLiteral("workingName"));
    m_subject = field(QStringLiteral("Temat e-maila dla parafian"), QStringLiteral("Słowo Proboszcza i Ogłoszenia Duszpasterskie"),
                      QStringLiteral("emailSubject"));
    h->addWidget(m_name, 1);
    h->addWidget(m_subject, 1);
    auto *kep = new LiquidHoverExpandButton({.icon = QStringLiteral("auto_awesome"),
                                             .label = QStringLiteral("Ogłoszenia KEP"),
                                             .onPressed = [this] { showAiAnnouncementsDialog(); },
                                             .color = QColor(0xFFD4AF37)});
    kep->setObjectName(QStringLiteral("announcementsButton"));
    auto *preview = new LiquidHoverExpandButton({.icon = QStringLiteral("visibility"),
                                                 .label = QStringLiteral("Podgląd HTML"),
                                                 .onPressed = [this] { showPreviewModal(); }});
    preview->setObjectName(QStringLiteral("previewButton"));
    auto *send = new LiquidHoverExpandButton({.icon = QStringLiteral("send"),
                                              .label = QStringLiteral("Wyślij biuletyn"),
                                              .onPressed = [this] { sendNewsletter(); },
                                              .filled = true});
    send->setObjectName(QStringLiteral("sendNewsletterButton"));
    h->addWidget(kep);
    h->addWidget(preview);
    h->addWidget(send);
    v->addWidget(header);

    auto *body = new QHBoxLayout;
    m_blockStack = new QStackedWidget;
    auto *list = new QListWidget;
    list->setObjectName(QStringLiteral("blockList"));
    // Internal move lets rows be dragged within this list only, and the move action makes a drop
    // shift the row instead of copying it.
    list->setDragDropMode(QAbstractItemView::InternalMove);
    list->setDefaultDropAction(Qt::MoveAction);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setFrameShape(QFrame::NoFrame);
    list->setSpacing(6);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setStyleSheet(QStringLiteral("QListWidget { background: transparent; } QListWidget::item:selected { background: transparent; }"));
    // The model reports the dragged row and the gap it was dropped in, counted before the move;
    // the rows are then drawn again from the notifier's order.
    connect(list->model(), &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex &, int from, int, const QModelIndex &, int to) {
                // The connection is queued so that the view finishes its drop first; refreshBlocks
                // clears the list, which must not happen while the model is still moving a row.
                // Emptying m_shownIds makes that refresh rebuild the rows even if the ids come
                // back in the order last drawn.
                m_shownIds.clear();
                // Dragging the first of three rows to the end arrives as from 0 and to 3, the gap
                // after the last row, and not as 2, the row's final index.
                m_editor.reorderBlocks(from, to);
            },
            Qt::QueuedConnection);
    m_blocks = list;
    auto *empty = new QWidget;
    auto *ev = new QVBoxLayout(empty);
    ev->addStretch();
    ev->addWidget(new IconView(QStringLiteral("mail"), 64), 0, Qt::AlignHCenter);
    m_emptyBlocks = label(QStringLiteral("Dodaj pierwszy blok z przybornika po prawej stronie"), 14, QFont::Normal, QColor(0xFF64748B));
    m_emptyBlocks->setObjectName(QStringLiteral("emptyBlocks"));
    m_emptyBlocks->setAlignment(Qt::AlignCenter);
    ev->addWidget(m_emptyBlocks);
    ev->addStretch();
    // The page order is fixed: refreshBlocks shows index 0 when there are no blocks and index 1,
    // the list, otherwise.
    m_blockStack->addWidget(empty);
    m_blockStack->addWidget(m_blocks);
    body->addWidget(m_blockStack, 1);
    // Kept in a member because resizeEvent and showEvent hide or show it with the width class of
    // the window.
    m_toolbox = buildToolbox();
    body->addWidget(m_toolbox);
    v->addLayout(body, 1);
    return tab;
}

QWidget *NewsletterEditorPage::buildToolbox()
{
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("toolbox"));
    box->setFixedWidth(320);
    box->setStyleSheet(QStringLiteral("#toolbox { border-left: 1px solid #E2E8F0; }"));
    auto *v = new QVBoxLayout(box);
    v->addWidget(label(QStringLiteral("Przybornik Bloków MIT"), 15, QFont::Bold));
    struct Entry {
        QString label;
        QString icon;
        std::function<void()> action;
    };
    // An entry only asks the notifier for a new block; the row appears through stateChanged and
    // refreshBlocks. The link entry adds a campaign block, which buildBlockWidget draws as a
    // button with a link.
    const QList<Entry> entries = {
        {"Nagłówek / Tytuł", "short_text", [this] { m_editor.addTextBlock(); }},
        {"Akapit Tekstu", "description", [this] { m_editor.addTextBlock(); }},
        {"Zdjęcie / Grafika", "image", [this] { m_editor.addImageBlock(); }},
        {"Przycisk Akcji / Link", "link", [this] { m_editor.addCampaignBlock(); }},
    };
    for (const Entry &e : entries) {
        auto *b = new QPushButton(e.label);
        b->setObjectName(QStringLiteral("toolboxEntry"));
        b->setIcon(QIcon(sorviaIcon(e.icon, QColor(0xFF475569), 20, 2.0)));
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 12px; border: 1px solid palette(mid); border-radius: 12px; background: palette(button); }"));
        // With the page as context object the connection ends when the page does, so the captured
        // pointer is not used after that.
        connect(b, &QPushButton::clicked, this, e.action);
        v->addWidget(b);
        m_entries << b;
    }
    v->addStretch();
    return box;
}

// Builds the row for the block at this position of the notifier's list. The index must be valid
// and serves only to read the block; everything that happens later goes by the block's id, since a
// removal or a drag shifts positions while the row still exists.
QWidget *NewsletterEditorPage::buildBlockWidget(int index)
{
    const NewsletterBlock block = m_editor.state().at(index);
    const QString id = blockId(block);
    auto *inner = new QWidget;
    auto *h = new QHBoxLayout(inner);
    h->setContentsMargins(0, 0, 0, 0);
    auto *side = new QVBoxLayout;
    side->addWidget(label(QStringLiteral("⠿"), 18, QFont::Bold, QColor(0xFF94A3B8)));
    auto *remove = new QPushButton;
    remove->setObjectName(QStringLiteral("removeBlock"));
    remove->setToolTip(QStringLiteral("Usuń blok"));
    remove->setIcon(QIcon(sorviaIcon(QStringLiteral("delete"), QColor(0xFFDC2626), 18, 2.0)));
    remove->setFlat(true);
    connect(remove, &QPushButton::clicked, this, [this, id] {
        // Forgetting the drawn ids makes the refresh that follows treat the rows as out of date.
        // If this was the last block, both id lists are empty and the refresh stops after
        // switching to the empty page; the old row stays in the hidden list until the next added
        // block clears it.
        m_shownIds.clear();
        m_editor.removeBlock(id);
    });
    side->addWidget(remove);
    side->addStretch();
    h->addLayout(side);
    if (const auto *t = std::get_if<TextBlock>(&block)) {
        // The field is filled before its signal is connected, so setting up the row does not
        // report an edit to the notifier.
        auto *edit = new QPlainTextEdit(t->content);
        edit->setObjectName(QStringLiteral("textBlockField"));
        edit->setPlaceholderText(QStringLiteral("Wpisz treść wiadomości duszpasterskiej..."));
        edit->setFrameShape(QFrame::NoFrame);
        // The field is made as high as its text, so a scroll bar of its own is not needed; the
        // block list does the scrolling.
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The theme's field border and padding would cut the last line of a field sized to its text.
        edit->setStyleSheet(QStringLiteral("background: transparent; border: none; padding: 0px;"));
        auto fit = [edit] {
            // A plain text document reports its height in lines, not pixels. Three lines at a
            // spacing of 17 give 3 * 17 + 16 = 67 pixels, and an empty text still gets the height
            // of one line.
            const int lines = std::max(1, int(edit->document()->size().height()));
            edit->setFixedHeight(lines * edit->fontMetrics().lineSpacing() + 16);
        };
        connect(edit, &QPlainTextEdit::textChanged, this, [this, edit, id, fit] {
            // The new text goes to the notifier by id. Its signal leads to refreshBlocks, which
            // finds the same ids and returns, so this field and its cursor survive each keystroke.
            m_editor.updateTextBlock(id, edit->toPlainText());
            fit();
        });
        // The first fit comes before the row is returned, because refreshBlocks takes the item's
        // height from the row's size hint straight away.
        fit();
        h->addWidget(edit, 1);
    } else if (std::holds_alternative<ImageBlock>(block)) {
        auto *box = new QFrame;
        box->setObjectName(QStringLiteral("imageBlock"));
        box->setFixedHeight(160);
        box->setStyleSheet(QStringLiteral("#imageBlock { background: #F1F5F9; border-radius: 12px; }"));
        auto *bv = new QVBoxLayout(box);
        bv->addStretch();
        bv->addWidget(new IconView(QStringLiteral("image"), 36), 0, Qt::AlignHCenter);
        QLabel *caption = label(QStringLiteral("Zdjęcie w newsletterze (100% responsywny kod HTML)"), 12, QFont::Normal, QColor(0xFF64748B));
        caption->setAlignment(Qt::AlignCenter);
        bv->addWidget(caption);
        bv->addStretch();
        h->addWidget(box, 1);
    } else {
        // Reached by elimination: what is neither text nor image is a campaign block. A fourth
        // kind added to the variant would also land here unless it gets a branch of its own.
        auto *box = new QFrame;
        box->setObjectName(QStringLiteral("campaignBlock"));
        box->setStyleSheet(QStringLiteral("#campaignBlock { background: #EEF2FF; border-radius: 12px; }"));
        auto *bh = new QHBoxLayout(box);
        bh->addWidget(new IconView(QStringLiteral("touch_app"), 22));
        bh->addWidget(label(QStringLiteral("Przycisk z linkiem: \"Przeczytaj ogłoszenia na stronie parafii\""), 13), 1);
        h->addWidget(box, 1);
    }
    auto *row = new GlassContainer(inner, GlassStyle{.borderRadius = 24});
    row->setObjectName(QStringLiteral("blockRow"));
    // The id is attached to the row so that a widget on screen can be matched to its block.
    row->setProperty("blockId", id);
    return row;
}

// Brings the list in line with the notifier's blocks. It compares ids and their order, not
// contents: a changed text leaves the rows alone, while an added, removed or moved block rebuilds
// all of them. A caller that needs a rebuild with the same ids empties m_shownIds first.
void NewsletterEditorPage::refreshBlocks()
{
    const QList<NewsletterBlock> &blocks = m_editor.state();
    QStringList ids;
    for (const NewsletterBlock &b : blocks)
        ids << blockId(b);
    // Done before the early return, so the switch to the empty page also happens when there is no
    // row to rebuild.
    m_blockStack->setCurrentIndex(blocks.isEmpty() ? 0 : 1);
    // Typing changes a block's text, not the rows: the field being typed in stays.
    if (ids == m_shownIds)
        return;
    m_shownIds = ids;
    // Clearing drops the items together with the row widgets set on them, so pointers to old rows
    // or items must not be kept beyond this point.
    m_blocks->clear();
    for (int i = 0; i < blocks.size(); ++i) {
        auto *item = new QListWidgetItem(m_blocks);
        item->setData(Qt::UserRole, ids[i]);
        QWidget *row = buildBlockWidget(i);
        // The list does not measure a widget laid over an item; without this hint the row would
        // get the height of an item without text.
        item->setSizeHint(row->sizeHint());
        // From here the list owns the row and removes it along with its item.
        m_blocks->setItemWidget(item, row);
        // A text block grows with its text; its row follows.
        if (auto *edit = row->findChild<QPlainTextEdit *>())
            // The row may outlive its item by a moment after a rebuild: the item is looked up, never kept.
            connect(edit, &QPlainTextEdit::textChanged, row, [list = m_blocks, row] {
                // The handler set in buildBlockWidget was connected earlier and so runs first: the
                // field already has its new height when the size hint is read here. A row whose
                // item is gone finds no match and changes nothing.
                for (int k = 0; k < list->count(); ++k)
                    if (list->itemWidget(list->item(k)) == row)
                        return list->item(k)->setSizeHint(row->sizeHint());
            });
    }
}

void NewsletterEditorPage::showPreviewModal()
{
    auto *content = new QWidget;
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 0, 0);
    // The subject is read once, when the dialog opens. The label is plain text, so markup in the
    // subject appears as typed.
    QLabel *subject = label(QStringLiteral("Temat: ") + m_subject->text(), 14, QFont::Bold);
    subject->setObjectName(QStringLiteral("previewSubject"));
    v->addWidget(subject);
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    v->addWidget(line);
    v->addWidget(label(QStringLiteral("Szanowni Parafianie,\n\nPrzesyłamy cotygodniowy biuletyn nabożeństw i ogłoszeń z naszej parafii.")));
    QLabel *action = label(QStringLiteral("Przycisk akcji: Zapraszamy na stronę parafii"));
    action->setStyleSheet(QStringLiteral("background: #E3F2FD; border-radius: 8px; padding: 10px;"));
    v->addWidget(action);
    v->addWidget(label(QStringLiteral("Stopka RODO: Otrzymujesz tę wiadomość jako parafianin. Kliknij, aby się wypisać."), 10,
                       QFont::Normal, QColor(0xFF718096)));
    QPushButton *closeButton = button(QStringLiteral("Zamknij"), false, QStringLiteral("closePreview"));
    // The content is both the context of the connection and the start of the climb to the dialog,
    // so the handler cannot run after the content is destroyed.
    connect(closeButton, &QPushButton::clicked, content, [content] { closeDialogOf(content); });
    openDialogFrame(this, QStringLiteral("Podgląd biuletynu"), content, {closeButton}, QStringLiteral("newsletterPreviewDialog"), 500);
}

void NewsletterEditorPage::showAiAnnouncementsDialog()
{
    // The Sunday is fixed when the dialog opens and captured by value below, so a dialog left open
    // past midnight keeps the date it started with.
    const QDate date = comingSunday(QDate::currentDate());
    auto *content = new QWidget;
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(label(QStringLiteral("Wprowadź luźne notatki lub punkty z życia parafii. Asystent Sorvia sformatuje je w 4 "
                                      "kanoniczne sekcje Konferencji Episkopatu Polski:")));
    auto *chips = new QHBoxLayout;
    for (const QString &c : {QStringLiteral("1. Liturgia"), QStringLiteral("2. Duszpasterstwo"),
                             QStringLiteral("3. Kancelaria & Inwestycje"), QStringLiteral("4. Podziękowania")}) {
        // These chips are labels naming the four sections; they do not react to clicks and do not
        // steer the sorting.
        QLabel *chip = label(c, 11, QFont::DemiBold);
        chip->setWordWrap(false);
        chip->setStyleSheet(QStringLiteral("background: #FEF9C3; border-radius: 8px; padding: 2px 8px;"));
        chips->addWidget(chip);
    }
    chips->addStretch();
    v->addLayout(chips);
    auto *notes = new QPlainTextEdit;
    notes->setObjectName(QStringLiteral("announcementNotes"));
    notes->setPlaceholderText(QStringLiteral("Wpisz notatki (np. środa Popielec msze 8, 10, 18; piątek Droga Krzyżowa 17:15; "
                                             "zbiórka ministrantów w sobotę o 10; taca na dach w niedzielę; podziękowanie "
                                             "za sprzątanie kościoła)..."));
    // Room for six lines of text plus 16 pixels for the frame and margins; longer notes scroll.
    notes->setFixedHeight(notes->fontMetrics().lineSpacing() * 6 + 16);
    v->addWidget(notes);
    auto *paste = new QPushButton(QStringLiteral("Wklej przykładowe punkty"));
    paste->setObjectName(QStringLiteral("pasteSampleNotes"));
    paste->setFlat(true);
    paste->setIcon(QIcon(sorviaIcon(QStringLiteral("content_copy"), QColor(0xFF475569), 16, 2.0)));
    // Replaces whatever was typed. Line breaks are among the separators generateFromNotes splits
    // on, so each sample becomes a note of its own.
    connect(paste, &QPushButton::clicked, notes, [notes] { notes->setPlainText(sampleNotes.join(QLatin1Char('\n'))); });
    v->addWidget(paste, 0, Qt::AlignLeft);
    QPushButton *cancel = button(QStringLiteral("Anuluj"), false, QStringLiteral("cancelAnnouncements"));
    QPushButton *generate = button(QStringLiteral("Generuj i wstaw"), true, QStringLiteral("generateAnnouncements"));
    connect(cancel, &QPushButton::clicked, content, [content] { closeDialogOf(content); });
    connect(generate, &QPushButton::clicked, this, [this, content, notes, date] {
        // Text of nothing but spaces or line breaks counts as empty: the dialog stays open and the
        // current newsletter is untouched.
        const QString text = notes->toPlainText().trimmed();
        if (text.isEmpty())
            return;
        const GeneratedAnnouncements generated = AnnouncementsAiService().generateFromNotes(text, date);
        // The generated blocks take the place of the whole current list and are not appended to
        // it. They carry new ids, so refreshBlocks builds every row again. With four filled
        // sections there are 6 blocks: heading, four sections, closing wish.
        m_editor.setBlocks(generated.toNewsletterBlocks());
        // The working name takes the generated title with the Sunday's date, while the subject
        // below is a fixed phrase without one.
        m_name->setText(generated.title);
        m_subject->setText(QStringLiteral("Ogłoszenia Duszpasterskie i Kalendarz Tygodnia"));
        // The notes have been read by now; after closing, the handler uses only the page's own
        // members.
        closeDialogOf(content);
        snackBarMessengerProvider(m_container).show(QStringLiteral("Wygenerowano ogłoszenia w 4 kanonicznych sekcjach KEP!"));
    });
    AppDialog *dialog = openDialogFrame(this, QStringLiteral("Inteligentny Generator Ogłoszeń (Standard KEP)"), content, {cancel, generate},
                             QStringLiteral("announcementsDialog"), 540);
    dialog->setTitleIcon(QStringLiteral("auto_awesome"), QColor(0xFFD4AF37));
    // Focus is given after the dialog is open, when the field is already part of a window, so that
    // the user can type at once.
    notes->setFocus();
}

void NewsletterEditorPage::sendNewsletter()
{
    // The checks run from cheap to detailed, and each one ends the attempt with a message before a
    // dialog is opened.
    if (m_editor.state().isEmpty()) {
        snackBarMessengerProvider(m_container).show(QStringLiteral("Dodaj przynajmniej jeden blok treści przed wysyłką."));
        return;
    }
    // The first text block over the document limit stops the attempt and its message is shown;
    // later blocks are not looked at. Image and campaign blocks give a null pointer and so an
    // empty result, which counts as passed.
    for (const NewsletterBlock &block : m_editor.state()) {
        const auto *t = std::get_if<TextBlock>(&block);
        if (auto tooLong = t ? field_limits::tooLong(QStringLiteral("Blok tekstu"), t->content, field_limits::Kind::document)
                             : std::nullopt) {
            snackBarMessengerProvider(m_container).show(*tooLong);
            return;
        }
    }
    auto *content = new QWidget;
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 0, 0);
    // The number is the full list of recipients, whatever the search field on the other tab is
    // filtering at the moment.
    v->addWidget(label(QStringLiteral("Czy na pewno chcesz wysłać newsletter do %1 aktywnych subskrybentów?").arg(m_recipients.size())));
    QPushButton *cancel = button(QStringLiteral("Anuluj"), false, QStringLiteral("cancelSend"));
    QPushButton *confirm = button(QStringLiteral("Zatwierdź i Wyślij"), true, QStringLiteral("confirmSend"));
    confirm->setIcon(QIcon(sorviaIcon(QStringLiteral("send"), Qt::white, 16, 2.0)));
    connect(cancel, &QPushButton::clicked, content, [content] { closeDialogOf(content); });
    connect(confirm, &QPushButton::clicked, this, [this, content] {
        // Closing comes first and is the last use of the content; the rest of the handler works
        // with members of the page.
        closeDialogOf(content);
        const QDate today = QDate::currentDate();
        // Prepending keeps the newest entry on top, as refreshHistory draws the list from front to
        // back. The keys must match the ones read there, since a misspelt key would show as empty
        // text or 0. The date is written without leading zeros: day 5 of month 3 starts with
        // "5.3.".
        m_history.prepend(QVariantMap{{"title", m_name->text()},
                                      {"subject", m_subject->text()},
                                      {"date", QStringLiteral("%1.%2.%3").arg(today.day()).arg(today.month()).arg(today.year())},
                                      {"recipients", int(m_recipients.size())},
                                      {"openRate", QStringLiteral("0%")},
                                      {"clickRate", QStringLiteral("0%")},
                                      {"status", QStringLiteral("Kolejkowanie")}});
        refreshHistory();
        // Nothing goes out from here yet: saying it was handed over for sending would mislead.
        snackBarMessengerProvider(m_container).show(
            QStringLiteral("Zapisano w historii – wysyłka z edytora nie jest jeszcze dostępna."));
    });
    openDialogFrame(this, QStringLiteral("Potwierdzenie wysyłki"), content, {cancel, confirm}, QStringLiteral("newsletterSendDialog"), 460);
}

QWidget *NewsletterEditorPage::buildSubscribersTab()
{
    auto *tab = new QWidget;
    auto *v = new QVBoxLayout(tab);
    auto *row = new QHBoxLayout;
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("recipientSearch"));
    m_search->setPlaceholderText(QStringLiteral("Szukaj subskrybenta po nazwisku, e-mailu lub grupie..."));
    m_search->addAction(QIcon(sorviaIcon(QStringLiteral("search"), QColor(0xFF64748B), 16, 2.0)), QLineEdit::LeadingPosition);
    // Each keystroke filters the list anew. The slot takes no argument and reads the text from the
    // field, so the same method also serves after an entry is added or removed.
    connect(m_search, &QLineEdit::textChanged, this, &NewsletterEditorPage::refreshRecipients);
    row->addWidget(m_search, 1);
    auto *add = new LiquidHoverExpandButton({.icon = QStringLiteral("person_add"),
                                             .label = QStringLiteral("Nowy subskrybent"),
                                             .onPressed = [this] { showAddSubscriberDialog(); },
                                             .filled = true});
    add->setObjectName(QStringLiteral("newRecipientButton"));
    row->addWidget(add);
    v->addLayout(row);
    // Starts empty; refreshRecipients writes the text with the count.
    m_recipientsHeading = label({}, 15, QFont::Bold);
    m_recipientsHeading->setObjectName(QStringLiteral("recipientsHeading"));
    v->addWidget(m_recipientsHeading);
    m_recipientStack = new QStackedWidget;
    // The empty card must be added first, as refreshRecipients picks index 0 for it and index 1
    // for the list.
    m_recipientStack->addWidget(emptyCard(QStringLiteral("mail"), QStringLiteral("Brak subskrybentów na liście"),
                                          QStringLiteral("Kliknij \"Dodaj subskrybenta\" powyżej, aby wprowadzić odbiorców biuletynu.")));
    m_recipientList = plainList(QStringLiteral("recipientList"));
    m_recipientStack->addWidget(m_recipientList);
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("recipientsCard"));
    card->setStyleSheet(QStringLiteral("#recipientsCard { background: palette(button); border: 1px solid palette(mid); border-radius: 14px; }"));
    auto *cv = new QVBoxLayout(card);
    cv->addWidget(m_recipientStack);
    v->addWidget(card, 1);
    return tab;
}

// Rebuilds the recipient rows from m_recipients under the current search text. It must run after
// every change to that list, because each row's remove button remembers a position in it.
void NewsletterEditorPage::refreshRecipients()
{
    const QString query = m_search->text().toLower();
    m_recipientList->clear();
    int shown = 0;
    for (int i = 0; i < m_recipients.size(); ++i) {
        const QVariantMap &r = m_recipients[i];
        const QString name = r.value(QStringLiteral("name")).toString();
        const QString email = r.value(QStringLiteral("email")).toString();
        const QString group = r.value(QStringLiteral("group")).toString();
        // An empty query lets everyone through. Otherwise one hit in name, e-mail or group is
        // enough, regardless of case and anywhere in the text: "lek" finds the whole group
        // "Lektorzy".
        if (!query.isEmpty() && !name.toLower().contains(query) && !email.toLower().contains(query) && !group.toLower().contains(query))
            continue;
        ++shown;
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("recipientRow"));
        auto *h = new QHBoxLayout(row);
        // The first letter of the name serves as the picture; an empty name would leave the disc
        // blank.
        QLabel *avatar = label(name.left(1).toUpper(), 14, QFont::Bold, lightTheme().colors.primary);
        avatar->setFixedSize(34, 34);
        avatar->setAlignment(Qt::AlignCenter);
        // The initial keeps its navy on the light disc in both themes.
        avatar->setStyleSheet(QStringLiteral("background: #E0E7FF; border-radius: 17px; color: %1;").arg(cssColor(lightTheme().colors.primary)));
        h->addWidget(avatar);
        auto *texts = new QVBoxLayout;
        QLabel *n = label(name, 13, QFont::DemiBold);
        n->setObjectName(QStringLiteral("recipientName"));
        texts->addWidget(n);
        texts->addWidget(label(email, 11, QFont::Normal, QColor(0xFF64748B)));
        h->addLayout(texts, 1);
        QLabel *chip = label(group, 10, QFont::DemiBold);
        // Wrapping is turned off so that a long group name widens the chip instead of breaking
        // into lines.
        chip->setWordWrap(false);
        chip->setStyleSheet(QStringLiteral("background: palette(window); border-radius: 8px; padding: 2px 8px;"));
        h->addWidget(chip);
        auto *remove = new QPushButton;
        remove->setObjectName(QStringLiteral("removeRecipient"));
        remove->setToolTip(QStringLiteral("Usuń subskrybenta"));
        remove->setIcon(QIcon(sorviaIcon(QStringLiteral("delete"), QColor(0xFFDC2626), 18, 2.0)));
        remove->setFlat(true);
        // This very entry goes, not another with the same values.
        connect(remove, &QPushButton::clicked, this, [this, i] {
            // The captured number is the position in the full list, not the row on screen: if a
            // search shows only entries 1 and 4, the second row removes entry 4. The positions
            // stay right because the refresh after each removal builds all rows with new numbers,
            // and the search text remains in force.
            if (i < m_recipients.size()) {
                m_recipients.removeAt(i);
                refreshRecipients();
            }
        });
        h->addWidget(remove);
        auto *item = new QListWidgetItem(m_recipientList);
        item->setSizeHint(row->sizeHint());
        m_recipientList->setItemWidget(item, row);
    }
    // Counts the rows on show, so a search that finds 2 of 5 recipients puts 2 in the heading.
    m_recipientsHeading->setText(QStringLiteral("Aktywni Subskrybenci (%1)").arg(shown));
    // The empty card appears for an empty list and equally for a search without a hit.
    m_recipientStack->setCurrentIndex(shown == 0 ? 0 : 1);
}

void NewsletterEditorPage::showAddSubscriberDialog()
{
    auto *content = new QWidget;
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 0, 0);
    auto *name = new QLineEdit;
    name->setObjectName(QStringLiteral("recipientNameField"));
    name->setPlaceholderText(QStringLiteral("Imię i nazwisko"));
    auto *email = new QLineEdit;
    email->setObjectName(QStringLiteral("recipientEmailField"));
    email->setPlaceholderText(QStringLiteral("Adres e-mail"));
    auto *group = new QComboBox;
    group->setObjectName(QStringLiteral("recipientGroupField"));
    // The box is not editable and starts on its first entry, so a new recipient always gets one of
    // these five groups.
    group->addItems({QStringLiteral("Rada Parafialna"), QStringLiteral("Schola"), QStringLiteral("Lektorzy"),
                     QStringLiteral("Żywy Różaniec"), QStringLiteral("Parafianie")});
    v->addWidget(label(QStringLiteral("Imię i nazwisko"), 11, QFont::DemiBold));
    v->addWidget(name);
    v->addWidget(label(QStringLiteral("Adres e-mail"), 11, QFont::DemiBold));
    v->addWidget(email);
    v->addWidget(label(QStringLiteral("Grupa parafialna"), 11, QFont::DemiBold));
    v->addWidget(group);
    QPushButton *cancel = button(QStringLiteral("Anuluj"), false, QStringLiteral("cancelRecipient"));
    QPushButton *add = button(QStringLiteral("Dodaj"), true, QStringLiteral("confirmRecipient"));
    connect(cancel, &QPushButton::clicked, content, [content] { closeDialogOf(content); });
    connect(add, &QPushButton::clicked, this, [this, content, name, email, group] {
        // Surrounding spaces are cut before the test, so a name or e-mail made only of spaces
        // counts as missing; the dialog then stays open with the input kept.
        const QString n = name->text().trimmed();
        const QString e = email->text().trimmed();
        if (n.isEmpty() || e.isEmpty())
            return;
        // The keys are the ones refreshRecipients reads. An entry equal to an existing one is
        // added as a second row, and the two are told apart by position.
        m_recipients << QVariantMap{{"name", n}, {"email", e}, {"group", group->currentText()}, {"status", QStringLiteral("Aktywny")}};
        // The search text still applies, so a new recipient who does not match it is stored but
        // not shown until the search is changed.
        refreshRecipients();
        closeDialogOf(content);
    });
    openDialogFrame(this, QStringLiteral("Nowy subskrybent"), content, {cancel, add}, QStringLiteral("newRecipientDialog"), 440);
}

QWidget *NewsletterEditorPage::buildHistoryTab()
{
    auto *tab = new QWidget;
    auto *v = new QVBoxLayout(tab);
    v->addWidget(label(QStringLiteral("Zrealizowane Kampanie i Statystyki"), 15, QFont::Bold));
    m_historyStack = new QStackedWidget;
    // As on the recipients tab, index 0 is the empty card and index 1 the list; refreshHistory
    // relies on this.
    m_historyStack->addWidget(emptyCard(QStringLiteral("access_time"), QStringLiteral("Brak wysłanych biuletynów w historii"),
                                        QStringLiteral("Po zatwierdzeniu i wysłaniu biuletynu w zakładce \"Edytor\" jego "
                                                       "statystyki pojawią się w tym miejscu.")));
    m_historyList = plainList(QStringLiteral("historyList"));
    m_historyStack->addWidget(m_historyList);
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("historyCard"));
    card->setStyleSheet(QStringLiteral("#historyCard { background: palette(button); border: 1px solid palette(mid); border-radius: 14px; }"));
    auto *cv = new QVBoxLayout(card);
    cv->addWidget(m_historyStack);
    v->addWidget(card, 1);
    return tab;
}

// Draws the whole history again from m_history, in the order of that list. The entries are
// read-only here: a row has no button and keeps no link to its entry.
void NewsletterEditorPage::refreshHistory()
{
    m_historyList->clear();
    for (const QVariantMap &e : m_history) {
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("historyRow"));
        auto *h = new QHBoxLayout(row);
        auto *texts = new QVBoxLayout;
        texts->addWidget(label(e.value(QStringLiteral("title")).toString(), 13, QFont::Bold));
        texts->addWidget(label(QStringLiteral("Temat: ") + e.value(QStringLiteral("subject")).toString(), 11));
        texts->addWidget(label(QStringLiteral("Data: ") + e.value(QStringLiteral("date")).toString() + QStringLiteral(" • Status: ")
                                   + e.value(QStringLiteral("status")).toString(),
                               11, QFont::Normal, QColor(0xFF64748B)));
        h->addLayout(texts, 1);
        auto *figures = new QVBoxLayout;
        // The number was stored when the sending was confirmed, so later changes to the recipient
        // list do not alter old entries.
        QLabel *count = label(QStringLiteral("Odbiorcy: ") + QString::number(e.value(QStringLiteral("recipients")).toInt()), 12, QFont::DemiBold);
        count->setAlignment(Qt::AlignRight);
        figures->addWidget(count);
        QLabel *rates = label(QStringLiteral("Otwartość: ") + e.value(QStringLiteral("openRate")).toString() + QStringLiteral(" | Kliknięcia: ")
                                  + e.value(QStringLiteral("clickRate")).toString(),
                              10, QFont::Normal, themeOf(nullptr).colors.primary);
        rates->setAlignment(Qt::AlignRight);
        figures->addWidget(rates);
        h->addLayout(figures);
        auto *item = new QListWidgetItem(m_historyList);
        // The hint is taken once the row has all its labels, since the list gives the item exactly
        // this size.
        item->setSizeHint(row->sizeHint());
        m_historyList->setItemWidget(item, row);
    }
    // There is no filter here, so the list itself decides which page shows, not a count of rows.
    m_historyStack->setCurrentIndex(m_history.isEmpty() ? 0 : 1);
}

void NewsletterEditorPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // On narrower layouts the toolbox is hidden and its fixed 320 pixels go to the block list;
    // blocks already there can still be edited, moved and removed.
    m_toolbox->setVisible(isDesktop(this));
}

void NewsletterEditorPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The test is repeated on showing, so the toolbox is right even if the page appears without a
    // new resize of its own.
    m_toolbox->setVisible(isDesktop(this));
}

} // namespace newsletters
