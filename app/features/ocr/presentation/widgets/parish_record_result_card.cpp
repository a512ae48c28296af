/*
 * Presents the entries of one scan answer one at a time and hands the accepted ones to callbacks.
 * The constructor builds the fixed frame: chips for switching, an entry panel, a raw text panel
 * and the action buttons. After that m_index decides what is shown: setCurrentIndex changes it and
 * rebuildEntry redraws the panel, the chips and the add button from it. The answer is stored once
 * and not altered afterwards, so indices held by the chips stay valid. With no entries the frame
 * is never built, and the methods that read an entry on request check for that first.
 */
#include "features/ocr/presentation/widgets/parish_record_result_card.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "features/ocr/presentation/widgets/ocr_confidence.h"

#include <QFontDatabase>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Absent, empty and whitespace-only values all count as not filled.
bool filled(const std::optional<QString> &v) { return v && !v->trimmed().isEmpty(); }

QLabel *label(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(objectName);
    l->setWordWrap(true);
    return l;
}

// A short fade-in of a freshly shown panel.
void fadeIn(QWidget *w, int ms)
{
    // The widget takes ownership of the effect, and setting another one deletes the one before.
    auto *effect = new QGraphicsOpacityEffect(w);
    w->setGraphicsEffect(effect);
    auto *animation = new QPropertyAnimation(effect, "opacity", w);
    animation->setDuration(ms);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    // An opacity effect makes the widget paint through an intermediate image, so it is removed
    // once full opacity is reached. The animation deletes itself when it stops.
    QObject::connect(animation, &QPropertyAnimation::finished, w, [w] { w->setGraphicsEffect(nullptr); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace

ParishRecordResultCard::ParishRecordResultCard(ProcessParishRecordResponseDto response, OnAdd onAdd, OnAddAll onAddAll,
                                               std::function<void(const QString &)> onAnnounce, QWidget *parent)
    : QWidget(parent), m_response(std::move(response)), m_onAdd(std::move(onAdd)), m_onAddAll(std::move(onAddAll)),
      m_onAnnounce(std::move(onAnnounce))
{
    setObjectName(QStringLiteral("parishRecordResultCard"));
    // Lets the card take focus by Tab or click, without which keyPressEvent would only see keys
    // that a focused child passes up.
    setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // Refers to the member, since the parameter has already been moved from.
    const QList<ParishRecordDto> &records = m_response.extraction.records;
    if (records.isEmpty()) {
        auto *empty = label(QStringLiteral("Brak wykrytych aktów na stronie."), QStringLiteral("noEntries"), this);
        empty->setAlignment(Qt::AlignCenter);
        layout->addWidget(empty);
        // Leaves the panels and buttons null and the chips empty. rebuildEntry must not run in
        // this state, as it reads the entry at m_index without a check.
        return;
    }

    // A single entry needs no switching, so the chips appear from two entries up.
    if (records.size() >= 2) {
        auto *chipRow = new QWidget(this);
        chipRow->setObjectName(QStringLiteral("chipRow"));
        auto *chips = new QHBoxLayout(chipRow);
        chips->setContentsMargins(0, 0, 0, 0);
        for (int i = 0; i < records.size(); ++i) {
            // The label takes a position counted from one, while the click handler keeps the index
            // counted from zero.
            auto *chip = new QPushButton(chipLabel(records.at(i), i + 1), chipRow);
            chip->setObjectName(QStringLiteral("entryChip"));
            chip->setCheckable(true);
            chip->setProperty("variant", QStringLiteral("chip"));
            connect(chip, &QPushButton::clicked, this, [this, i] { setCurrentIndex(i); });
            chips->addWidget(chip);
            m_chips << chip;
        }
        chips->addStretch();
        auto *scroll = new QScrollArea(this);
        // The scroll area takes ownership of the row. The row's layout has to be in place before
        // this call, or the row would not show.
        scroll->setWidget(chipRow);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Vertical scrolling is off, so the height is taken from the chips themselves, with 16
        // pixels to spare.
        scroll->setFixedHeight(chipRow->sizeHint().height() + 16);
        layout->addWidget(scroll);
    }

    m_entryPanel = new QWidget(this);
    m_entryPanel->setObjectName(QStringLiteral("entryPanel"));
    // Constructing the layout with the panel as parent installs it. rebuildEntry fetches it again
    // through layout() and relies on it being a QVBoxLayout.
    new QVBoxLayout(m_entryPanel);
    layout->addWidget(m_entryPanel);

    m_rawPanel = new QWidget(this);
    m_rawPanel->setObjectName(QStringLiteral("rawPanel"));
    auto *raw = new QVBoxLayout(m_rawPanel);
    raw->setContentsMargins(0, 0, 0, 0);
    raw->addWidget(label(QStringLiteral("Odczytany surowy tekst dokumentu:"), QStringLiteral("rawTitle"), m_rawPanel));
    auto *rawText = label(m_response.rawOcr.text, QStringLiteral("rawText"), m_rawPanel);
    // A fixed-width font keeps any alignment made with spaces in the recognised text.
    rawText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    rawText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    raw->addWidget(rawText);
    // Matches the initial m_rawShown of false and the toggle's first caption; the three change
    // together in the click handler.
    m_rawPanel->hide();
    layout->addWidget(m_rawPanel);

    auto *actions = new QHBoxLayout();
    m_rawToggle = new QPushButton(QStringLiteral("Surowy OCR"), this);
    m_rawToggle->setObjectName(QStringLiteral("rawToggle"));
    m_rawToggle->setProperty("variant", QStringLiteral("text"));
    connect(m_rawToggle, &QPushButton::clicked, this, [this] {
        m_rawShown = !m_rawShown;
        m_rawToggle->setText(m_rawShown ? QStringLiteral("Ukryj OCR") : QStringLiteral("Surowy OCR"));
        m_rawPanel->setVisible(m_rawShown);
        // Fades only on the way in; hiding takes effect at once.
        if (m_rawShown)
            fadeIn(m_rawPanel, 200);
    });
    actions->addWidget(m_rawToggle);
    actions->addStretch();
    if (records.size() >= 2) {
        auto *all = new QPushButton(QStringLiteral("Dodaj wszystkie (") + QString::number(records.size()) + QLatin1Char(')'), this);
        all->setObjectName(QStringLiteral("addAllButton"));
        all->setProperty("variant", QStringLiteral("outlined"));
        // Hands over the whole list whichever entry is shown. Calling an empty std::function would
        // throw, hence the check.
        connect(all, &QPushButton::clicked, this, [this] {
            if (m_onAddAll)
                m_onAddAll(m_response.extraction.records);
        });
        actions->addWidget(all);
    }
    // Gets its caption in rebuildEntry, because the text depends on the current entry.
    m_addButton = new QPushButton(this);
    m_addButton->setObjectName(QStringLiteral("addButton"));
    connect(m_addButton, &QPushButton::clicked, this, [this] { addCurrent(); });
    actions->addWidget(m_addButton);
    layout->addLayout(actions);

    // Has to come last: it uses the entry panel, the chips and the add button created above.
    rebuildEntry();
}

// The word follows the unrounded value while the number is rounded: 0.896 gives "Pewność 90% ·
// Weryfikacja", because it is still below 0.9.
QString ParishRecordResultCard::confidenceLabel(double confidence)
{
    QString word;
    switch (ocr_confidence::band(confidence)) {
    case ocr_confidence::Band::high: word = QStringLiteral("Wysoka"); break;
    case ocr_confidence::Band::review: word = QStringLiteral("Weryfikacja"); break;
    case ocr_confidence::Band::correction: word = QStringLiteral("Korekta"); break;
    }
    return QStringLiteral("Pewność ") + QString::number(qRound(confidence * 100)) + QStringLiteral("% · ") + word;
}

// The act number wins when present. Otherwise the position and first name identify the entry:
// position 3 gives "Akt 3 (Jan)", or "Akt 3 (Nieznany)" without a first name.
QString ParishRecordResultCard::chipLabel(const ParishRecordDto &entry, int position)
{
    if (entry.actNumber)
        return QStringLiteral("Akt ") + *entry.actNumber;
    return QStringLiteral("Akt ") + QString::number(position) + QStringLiteral(" (") +
           entry.firstName.value_or(QStringLiteral("Nieznany")) + QLatin1Char(')');
}

void ParishRecordResultCard::setCurrentIndex(int index)
{
    const int count = int(m_response.extraction.records.size());
    if (count == 0)
        return;
    // Out-of-range requests land on the nearest entry: with three entries, 7 becomes 2 and -1
    // becomes 0. This keeps m_index valid for the unchecked reads elsewhere.
    index = std::clamp(index, 0, count - 1);
    if (index == m_index)
        return;
    m_index = index;
    rebuildEntry();
}

// Shared by the add button and the Enter keys.
void ParishRecordResultCard::addCurrent()
{
    if (m_onAdd && !m_response.extraction.records.isEmpty())
        m_onAdd(m_response.extraction.records.at(m_index));
}

// Discards the shown entry and builds the current one from scratch, so fields missing in the new
// entry leave nothing behind. Requires at least one entry.
void ParishRecordResultCard::rebuildEntry()
{
    const QList<ParishRecordDto> &records = m_response.extraction.records;
    const ParishRecordDto &entry = records.at(m_index);
    const int count = int(records.size());
    const SorviaTheme theme = themeOf(this);
    // The chips belong to no button group, so moving the check from the old entry's chip to the
    // new one happens here.
    for (int i = 0; i < m_chips.size(); ++i)
        m_chips.at(i)->setChecked(i == m_index);
    // A lone entry reads "Dodaj do kartoteki"; the second of three reads "Dodaj akt 2 z 3".
    m_addButton->setText(count == 1 ? QStringLiteral("Dodaj do kartoteki")
                                    : QStringLiteral("Dodaj akt ") + QString::number(m_index + 1) +
                                          QStringLiteral(" z ") + QString::number(count));

    auto *layout = static_cast<QVBoxLayout *>(m_entryPanel->layout());
    // takeAt hands over the layout item but not its widget, so each is freed separately. The
    // widget is hidden first because deleteLater only removes it once the event loop runs.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    // Everything for the entry lives under this one widget, so the next rebuild can drop it, and
    // the fade can cover it, as a whole.
    const auto inner = new QWidget(m_entryPanel);
    auto *v = new QVBoxLayout(inner);
    v->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(inner);

    auto *badges = new QHBoxLayout();
    // For the second of three entries of type "slub" this reads "Akt 2/3: SLUB".
    badges->addWidget(label(QStringLiteral("Akt ") + QString::number(m_index + 1) + QLatin1Char('/') + QString::number(count) +
                                QStringLiteral(": ") + entry.sacramentType.toUpper(),
                            QStringLiteral("positionBadge"), inner));
    auto *confidence = label(confidenceLabel(entry.confidence), QStringLiteral("confidenceBadge"), inner);
    const QColor band = ocr_confidence::color(entry.confidence, theme.colors.error);
    confidence->setProperty("bandColor", band);
    // One arg call fills both places of %1, so text and border share the band's colour.
    confidence->setStyleSheet(QStringLiteral("QLabel { color: %1; border: 1px solid %1; border-radius: 10px; padding: 2px 8px; }")
                                  .arg(band.name()));
    badges->addWidget(confidence);
    badges->addStretch();
    v->addLayout(badges);

    // Trimming removes the joining space when only one of the two names is there.
    const QString person = (entry.firstName.value_or(QString()) + QLatin1Char(' ') + entry.lastName.value_or(QString())).trimmed();
    if (entry.firstName || entry.lastName) {
        auto *row = new QHBoxLayout();
        auto *name = label(person, QStringLiteral("personName"), inner);
        QFont bold = name->font();
        bold.setBold(true);
        // Scales the inherited size instead of fixing one: 10 points become 12.
        bold.setPointSizeF(bold.pointSizeF() * 1.2);
        name->setFont(bold);
        row->addWidget(name, 1);
        if (entry.actNumber)
            row->addWidget(label(QStringLiteral("Nr: ") + *entry.actNumber, QStringLiteral("actNumber"), inner));
        v->addLayout(row);
    }
    auto *divider = new QFrame(inner);
    divider->setFrameShape(QFrame::HLine);
    v->addWidget(divider);

    // Adds one row of icon, caption and value, or nothing when the value is not filled, so callers
    // can pass each optional field unchecked. It captures by reference and must not outlive this
    // call.
    auto field = [&](const QString &icon, const QString &caption, const std::optional<QString> &value) {
        if (!filled(value))
            return;
        auto *row = new QWidget(inner);
        row->setObjectName(QStringLiteral("fieldRow"));
        row->setProperty("caption", caption);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 2, 0, 2);
        auto *iconLabel = new QLabel(row);
        iconLabel->setPixmap(sorviaIcon(icon, theme.colors.primary, 16));
        h->addWidget(iconLabel);
        auto *c = label(caption, QStringLiteral("fieldCaption"), row);
        // A common minimum width lines the values up in a column across the rows.
        c->setMinimumWidth(150);
        h->addWidget(c);
        h->addWidget(label(*value, QStringLiteral("fieldValue"), row), 1);
        v->addWidget(row);
    };
    field(QStringLiteral("event_available"), QStringLiteral("Data sakramentu"), entry.dateOfSacrament);
    field(QStringLiteral("calendar_today"), QStringLiteral("Data urodzenia"), entry.dateOfBirth);
    field(QStringLiteral("person"), QStringLiteral("Ojciec"), entry.fatherName);
    field(QStringLiteral("person_outline"), QStringLiteral("Matka"), entry.motherName);
    // The names become one value, such as "Jan, Anna". Only the type "slub" labels them as
    // witnesses; every other type uses the godparents' caption.
    if (!entry.godparentsOrWitnesses.isEmpty())
        field(QStringLiteral("people_alt"),
              entry.sacramentType == QLatin1String("slub") ? QStringLiteral("Świadkowie") : QStringLiteral("Chrzestni"),
              entry.godparentsOrWitnesses.join(QStringLiteral(", ")));
    field(QStringLiteral("location_on"), QStringLiteral("Miejscowość / Parafia"), entry.placeOrParish);
    field(QStringLiteral("description"), QStringLiteral("Uwagi"), entry.notes);

    if (!entry.validationWarnings.isEmpty()) {
        auto *warnings = new QFrame(inner);
        warnings->setObjectName(QStringLiteral("warningsPanel"));
        // The selector limits background and border to the frame; a bare rule would also reach the
        // labels inside it.
        warnings->setStyleSheet(QStringLiteral("#warningsPanel { background: rgba(212,175,55,0.15); border: 1px solid #D4AF37; border-radius: 8px; }"));
        auto *w = new QVBoxLayout(warnings);
        w->addWidget(label(QStringLiteral("Genealogiczne ostrzeżenia / anomalie:"), QStringLiteral("warningsTitle"), warnings));
        for (const QString &warning : entry.validationWarnings)
            w->addWidget(label(QStringLiteral("• ") + warning, QStringLiteral("warningLine"), warnings));
        v->addWidget(warnings);
    }
    // False while the constructor runs, so the first entry appears at once and only later switches
    // fade in.
    if (isVisible())
        fadeIn(inner, 250);
}

// Returning without calling the base class leaves the event accepted, so the parent doesn't see
// it. Keys not handled here go to the base class, which passes them on.
void ParishRecordResultCard::keyPressEvent(QKeyEvent *event)
{
    if (m_response.extraction.records.isEmpty())
        return QWidget::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        addCurrent();
        return;
    }
    // Accepts either modifier because Qt reports the Command key on macOS as Control and the
    // Control key there as Meta. The shortcut is consumed even when no announce callback was
    // given.
    if (event->key() == Qt::Key_E && (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
        if (m_onAnnounce)
            m_onAnnounce(QStringLiteral("Pobieranie pliku CSV (UTF-8 Excel)..."));
        return;
    }
    QWidget::keyPressEvent(event);
}
