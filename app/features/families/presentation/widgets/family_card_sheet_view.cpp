/*
 * Draws one family's card as a scrolling paper sheet and carries out the edits started from it.
 * The family is a copy held by the view, while members and visits come from two live sources; a
 * change of any of them runs rebuild, which replaces the whole content. The sections are described
 * as rows of bands, columns, lines and pieces, and the actions in those rows open dialogs. A
 * dialog hands its values to a save method here, which writes them with an audit note and reports
 * a failure. Saves of members and visits do not redraw the card: that comes with the sources'
 * change signal.
 */
#include "features/families/presentation/widgets/family_card_sheet_view.h"

#include "core/providers/session_state.h"
#include "core/providers/test_switch.h"
#include "base/error/error_guard.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "base/utils/future_coroutine.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/custom_confirm_dialog.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/parish_logo_widget.h"
#include "kit/widgets/premium_dialog.h"
#include "kit/widgets/validated_form_fields.h"
#include "kit/widgets/widget_kit.h"
#include "features/families/presentation/providers/family_card_providers.h"
#include "features/families/presentation/providers/family_providers.h"
#include "features/families/presentation/widgets/family_card_history_dialog.h"
#include "features/families/presentation/widgets/family_member_edit_dialog.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace families {

using sacrament_link::SacramentType;

namespace {

// Turns form text into a stored value: " Polna " becomes "Polna", while an empty text or one of
// spaces alone becomes none.
std::optional<QString> trimmedOrNone(const QString &text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

// The paper of the card: cream with a navy edge in both themes. It paints itself: a style
// sheet of its own would make every widget on the card match its rules too.
class PaperFrame : public QFrame {
public:
    // The middle is created with the frame, before any content, so it lies lowest among the
    // frame's children and the card's content is drawn over it. No layout manages it; resizeEvent
    // places it.
    PaperFrame() : m_middle(new Middle(this)) { setObjectName(QStringLiteral("familyCardFrame")); }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QFrame::resizeEvent(event);
        // At least 20 pixels each way are needed for four corners of 10. This is the exact
        // opposite of the test in paintEvent, and the two must stay so: with the middle hidden,
        // paintEvent has to draw the whole paper itself.
        const bool whole = width() >= 2 * corner && height() >= 2 * corner;
        m_middle->setVisible(whole);
        if (whole)
            m_middle->setGeometry(2, corner, width() - 4, height() - 2 * corner);
    }
    // Paints all but the middle. At 400 by 300 the middle covers x 2 to 398 and y 10 to 290, which
    // leaves the 2 pixel edges at the sides and a strip of 10 pixels at the top and at the bottom
    // to this method.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QRect r = rect();
        if (r.width() < 2 * corner || r.height() < 2 * corner) {
            drawPaper(p, r);
            return;
        }
        // Filling the whole rounded sheet with smoothed edges is dear for its size: the straight
        // edges and the paper are plain rectangles, only the corners are drawn smoothed, once.
        // The paper's middle is its own opaque widget, so what lies under it is not painted.
        const QPixmap corners = cornersPicture();
        const int w = r.width(), h = r.height();
        const QColor ink(0x10, 0x2C, 0x57);
        // For a width of 400 the cream strip at the top is 380 by 8 pixels, starting at 10, 2.
        // With the 2 pixel line above it, it fills the space between the two upper corners, and
        // the same holds mirrored at the bottom.
        p.fillRect(QRect(corner, 2, w - 2 * corner, corner - 2), cream());
        p.fillRect(QRect(corner, h - corner, w - 2 * corner, corner - 2), cream());
        p.fillRect(QRect(corner, 0, w - 2 * corner, 2), ink);
        p.fillRect(QRect(corner, h - 2, w - 2 * corner, 2), ink);
        p.fillRect(QRect(0, corner, 2, h - 2 * corner), ink);
        p.fillRect(QRect(w - 2, corner, 2, h - 2 * corner), ink);
        // Each corner is a quarter of the one cached picture. The target is given in logical
        // pixels and the source in the picture's own pixels, hence sourceOf.
        p.drawPixmap(QRect(0, 0, corner, corner), corners, sourceOf(corners, QRect(0, 0, corner, corner)));
        p.drawPixmap(QRect(w - corner, 0, corner, corner), corners, sourceOf(corners, QRect(corner, 0, corner, corner)));
        p.drawPixmap(QRect(0, h - corner, corner, corner), corners, sourceOf(corners, QRect(0, corner, corner, corner)));
        p.drawPixmap(QRect(w - corner, h - corner, corner, corner), corners,
                     sourceOf(corners, QRect(corner, corner, corner, corner)));
    }

private:
    // The square has to hold the whole curve. drawPaper insets its path by 1 and rounds it by 6,
    // so the curve ends 7 pixels in and the edges are straight again before 10, where the plain
    // rectangles take over.
    static constexpr int corner = 10;
    static QColor cream() { return {0xFF, 0xFD, 0xF8}; }
    // The plain paper between the rounded rows of the top and the bottom.
    class Middle : public QWidget {
    public:
        explicit Middle(QWidget *parent) : QWidget(parent)
        {
            // The attribute promises Qt that this widget covers all its pixels, so the frame
            // beneath is not painted there. paintEvent has to keep that promise by filling the
            // whole exposed area with an opaque colour.
            setAttribute(Qt::WA_OpaquePaintEvent);
            // Mouse events pass through to the frame, as if the middle were not a widget of its
            // own.
            setAttribute(Qt::WA_TransparentForMouseEvents);
        }

    protected:
        void paintEvent(QPaintEvent *event) override
        {
            QPainter p(this);
            p.fillRect(event->rect(), cream());
        }
    };
    // Draws the complete rounded sheet, for a frame too small to be put together and for the
    // picture of the corners. A pen of 2 is centred on its path, so the inset of 1 keeps the line
    // inside the rectangle and makes it cover the same 2 pixels as the straight edges in
    // paintEvent.
    static void drawPaper(QPainter &p, const QRect &r)
    {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x10, 0x2C, 0x57), 2));
        p.setBrush(cream());
        p.drawRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), 6, 6);
    }
    // A sheet of twice the corner's side, whose quarters are the four corners.
    QPixmap cornersPicture() const
    {
        const qreal ratio = devicePixelRatioF();
        // The picture is drawn on first use and again when the pixel ratio differs, for example
        // after a move to another screen. At a ratio of 1.5 it is 30 by 30 pixels and still counts
        // as 20 by 20 for the painter.
        if (m_corners.isNull() || !qFuzzyCompare(m_corners.devicePixelRatio(), ratio)) {
            m_corners = QPixmap(QSize(2 * corner, 2 * corner) * ratio);
            m_corners.setDevicePixelRatio(ratio);
            // A new pixmap has undefined content, and the area outside the curve must stay
            // see-through so that the background shows at the corners.
            m_corners.fill(Qt::transparent);
            QPainter p(&m_corners);
            drawPaper(p, QRect(0, 0, 2 * corner, 2 * corner));
        }
        return m_corners;
    }
    // Converts a logical rectangle to the picture's pixels, which is how drawPixmap reads its
    // source. At a ratio of 1.5 the upper right quarter, 10, 0 with sides of 10, becomes 15, 0
    // with sides of 15.
    static QRectF sourceOf(const QPixmap &picture, const QRect &logical)
    {
        const qreal ratio = picture.devicePixelRatio();
        return {logical.x() * ratio, logical.y() * ratio, logical.width() * ratio, logical.height() * ratio};
    }
    Middle *m_middle;
    // Mutable because the const cornersPicture fills it on demand.
    mutable QPixmap m_corners;
};

QPushButton *button(const QString &text, const QString &objectName)
{
    auto *b = new QPushButton(text);
    b->setObjectName(objectName);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// A missing and an empty text both show as a dash, so a column is not left blank.
QString orDash(const std::optional<QString> &text) { return text && !text->isEmpty() ? *text : QStringLiteral("—"); }

} // namespace

// ---- header dialog ----

struct FamilyHeaderDialog::Parts {
    QWidget *content;
    QLineEdit *name;
    QLineEdit *street;
    QLineEdit *house;
    QLineEdit *apartment;
    QLineEdit *postal;
    QLineEdit *city;
    QCheckBox *attention;
    QPlainTextEdit *notes;
    QPushButton *cancel;
    QPushButton *save;
};

// Makes the fields, filled from the family, before the dialog itself exists: the AppDialog
// constructor needs the content and the buttons as arguments. The public constructor passes the
// result on to the private one, which hands them to the base and keeps the fields that values
// reads later.
FamilyHeaderDialog::Parts FamilyHeaderDialog::makeParts(const Family &f)
{
    Parts p;
    p.content = new QWidget;
    auto *grid = new QGridLayout(p.content);
    grid->setContentsMargins(0, 0, 0, 0);
    // The label goes in twice: as the placeholder, which disappears as soon as there is text, and
    // as the accessible name, which stays.
    auto field = [](const QString &label, const std::optional<QString> &value, const QString &objectName) {
        auto *edit = new QLineEdit(value.value_or(QString()));
        edit->setObjectName(objectName);
        edit->setPlaceholderText(label);
        edit->setAccessibleName(label);
        return edit;
    };
    p.name = field(QStringLiteral("Nazwisko rodziny *"), f.familyName, QStringLiteral("familyName"));
    // Replaces the placeholder set by field with an example; the accessible name remains the
    // label.
    p.name->setPlaceholderText(QStringLiteral("np. Kowalscy (Kowalski)"));
    p.street = field(QStringLiteral("Ulica"), f.addressStreet, QStringLiteral("street"));
    p.house = field(QStringLiteral("Nr domu"), f.addressHouseNumber, QStringLiteral("houseNumber"));
    p.apartment = field(QStringLiteral("Nr lokalu"), f.addressApartmentNumber, QStringLiteral("apartmentNumber"));
    p.postal = field(QStringLiteral("Kod pocztowy"), f.addressPostalCode, QStringLiteral("postalCode"));
    p.city = field(QStringLiteral("Miejscowość / Miasto"), f.addressCity, QStringLiteral("city"));
    p.attention = new QCheckBox(QStringLiteral("Oznacz flagą uwagi duszpasterskiej"));
    p.attention->setObjectName(QStringLiteral("attention"));
    p.attention->setChecked(f.attentionRequired);
    p.notes = new QPlainTextEdit(f.notes.value_or(QString()));
    p.notes->setObjectName(QStringLiteral("notes"));
    p.notes->setPlaceholderText(QStringLiteral("np. wizyty chorych, sytuacja rodzinna, kontakt"));
    // Room for three lines of the current font plus 16 pixels for the frame and margins.
    p.notes->setFixedHeight(p.notes->fontMetrics().lineSpacing() * 3 + 16);
    // The counter moves on with the last cell of each grid row, so cells added before that share
    // the row. The street, house and apartment captions are all in row 2 and their fields in row
    // 3. A new cell in such a group must leave the increment on the last one.
    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral("Nazwisko rodziny *")), row++, 0, 1, 3);
    grid->addWidget(p.name, row++, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Ulica")), row, 0);
    grid->addWidget(new QLabel(QStringLiteral("Nr domu")), row, 1);
    grid->addWidget(new QLabel(QStringLiteral("Nr lokalu")), row++, 2);
    grid->addWidget(p.street, row, 0);
    grid->addWidget(p.house, row, 1);
    grid->addWidget(p.apartment, row++, 2);
    grid->addWidget(new QLabel(QStringLiteral("Kod pocztowy")), row, 0);
    grid->addWidget(new QLabel(QStringLiteral("Miejscowość / Miasto")), row++, 1, 1, 2);
    grid->addWidget(p.postal, row, 0);
    grid->addWidget(p.city, row++, 1, 1, 2);
    grid->addWidget(p.attention, row++, 0, 1, 3);
    auto *subtitle = new QLabel(QStringLiteral("Wyróżnia rodzinę na liście kartotek"));
    subtitle->setStyleSheet(QStringLiteral("color: #64748B; font-size: 12px;"));
    grid->addWidget(subtitle, row++, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Uwagi duszpasterskie / Inne dane")), row++, 0, 1, 3);
    grid->addWidget(p.notes, row++, 0, 1, 3);
    p.cancel = button(QStringLiteral("Anuluj"), QStringLiteral("cancelButton"));
    p.cancel->setProperty("variant", QStringLiteral("text"));
    p.save = button(QStringLiteral("Zapisz zmiany"), QStringLiteral("saveButton"));
    p.save->setProperty("variant", QStringLiteral("filled"));
    return p;
}

FamilyHeaderDialog::FamilyHeaderDialog(const Family &family, Save save, QWidget *parent)
    : FamilyHeaderDialog(family, std::move(save), makeParts(family), parent)
{
}

// The family is used up by makeParts, so it has no name here. The parts are passed along ready
// made, which lets the base and the members take them from the same struct.
FamilyHeaderDialog::FamilyHeaderDialog(const Family &, Save save, Parts p, QWidget *parent)
    : AppDialog(QStringLiteral("Edytuj nagłówek i adres rodziny"), p.content, {p.cancel, p.save}, 540, std::nullopt, parent),
      m_save(std::move(save)), m_name(p.name), m_street(p.street), m_house(p.house), m_apartment(p.apartment),
      m_postal(p.postal), m_city(p.city), m_attention(p.attention), m_notes(p.notes)
{
    setObjectName(QStringLiteral("familyHeaderDialog"));
    connect(p.cancel, &QPushButton::clicked, this, &AppDialog::closeDialog);
    connect(p.save, &QPushButton::clicked, this, [this] { submit(); });
}

// The values are given by position, so their order must follow the fields of FamilyHeaderValues.
// The texts are handed over as typed; saveHeader trims them.
FamilyHeaderValues FamilyHeaderDialog::values() const
{
    return {m_name->text(),   m_street->text(), m_house->text(),           m_apartment->text(),
            m_postal->text(), m_city->text(),   m_attention->isChecked(), m_notes->toPlainText()};
}

// Closes the dialog only after the save has answered true. After a false answer it stays open with
// the typed values, so the user can correct them and try again.
QFuture<void> FamilyHeaderDialog::submit()
{
    QPointer<FamilyHeaderDialog> self(this);
    QFuture<bool> saving = m_save(values());
    const bool saved = co_await saving;
    // The dialog can be gone before the save answers, so it is reached through the guarded pointer
    // and not through this.
    if (saved && self)
        self->closeDialog();
}

// ---- visit dialog ----

struct KoledaVisitDialog::Parts {
    QWidget *content;
    QLineEdit *year;
    QPushButton *date;
    QPlainTextEdit *notes;
    QPushButton *cancel;
    QPushButton *save;
};

// Builds the content ahead of the dialog, as FamilyHeaderDialog does. The date button is made
// without text, since setVisitDate writes it in the constructor.
KoledaVisitDialog::Parts KoledaVisitDialog::makeParts()
{
    Parts p;
    p.content = new QWidget;
    auto *column = new QVBoxLayout(p.content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QLabel(QStringLiteral("Rok kolędy")));
    p.year = new QLineEdit(QString::number(QDate::currentDate().year()));
    p.year->setObjectName(QStringLiteral("year"));
    // This is a hint to on-screen keyboards and does not stop other characters from being typed.
    // recordVisit deals with a text that is not a number.
    p.year->setInputMethodHints(Qt::ImhDigitsOnly);
    column->addWidget(p.year);
    column->addWidget(new QLabel(QStringLiteral("Data wizyty")));
    p.date = button(QString(), QStringLiteral("visitDate"));
    column->addWidget(p.date);
    column->addWidget(new QLabel(QStringLiteral("Ustalenia kolędowe / Uwagi")));
    p.notes = new QPlainTextEdit;
    p.notes->setObjectName(QStringLiteral("visitNotes"));
    p.notes->setPlaceholderText(QStringLiteral("np. Przyjęto, błogosławieństwo domu, rozmowa o bierzmowaniu"));
    p.notes->setFixedHeight(p.notes->fontMetrics().lineSpacing() * 3 + 16);
    column->addWidget(p.notes);
    p.cancel = button(QStringLiteral("Anuluj"), QStringLiteral("cancelButton"));
    p.cancel->setProperty("variant", QStringLiteral("text"));
    p.save = button(QStringLiteral("Zapisz kolędę"), QStringLiteral("saveButton"));
    p.save->setProperty("variant", QStringLiteral("filled"));
    return p;
}

KoledaVisitDialog::KoledaVisitDialog(Save save, QWidget *parent) : KoledaVisitDialog(std::move(save), makeParts(), parent) {}

KoledaVisitDialog::KoledaVisitDialog(Save save, Parts p, QWidget *parent)
    : AppDialog(QStringLiteral("Odnotuj wizytę duszpasterską (Kolędę)"), p.content, {p.cancel, p.save}, 480, std::nullopt, parent),
      m_save(std::move(save)), m_year(p.year), m_date(p.date), m_notes(p.notes)
{
    setObjectName(QStringLiteral("koledaVisitDialog"));
    // Gives m_visitDate and the button's caption their first value, so a visit saved without
    // touching the date is recorded with the time at which the dialog was opened.
    setVisitDate(db::DateTime::nowLocal());
    connect(p.cancel, &QPushButton::clicked, this, &AppDialog::closeDialog);
    connect(p.save, &QPushButton::clicked, this, [this] { submit(); });
    connect(m_date, &QPushButton::clicked, this, &KoledaVisitDialog::pickDate);
}

// Sets the value and its caption together, so the button shows the date that submit will send.
void KoledaVisitDialog::setVisitDate(const db::DateTime &date)
{
    m_visitDate = date;
    m_date->setText(cardDate(date));
}

// Opens the picker on the day now set, taken in local time. The range goes from 2000 to 365 days
// ahead, so a planned visit can be entered as well.
void KoledaVisitDialog::pickDate()
{
    QPointer<KoledaVisitDialog> self(this);
    const QDate chosen = m_visitDate.toQDateTime().toLocalTime().date();
    showDatePickerDialog(this, QStringLiteral("Data wizyty"), QDate(2000, 1, 1), QDate::currentDate().addDays(365), chosen)
        .then(this, [self](std::optional<QDate> date) {
            // The picker gives a day without a time, and noon is used to complete it. Noon in
            // Poland is 10:00 or 11:00 UTC on the same day, whereas midnight would fall on the day
            // before in UTC. A picker closed without a date leaves the old one.
            if (self && date && date->isValid())
                self->setVisitDate(db::DateTime(QDateTime(*date, QTime(12, 0))).toLocal());
        });
}

// Follows the same course as the header dialog: the year goes out as typed text, and the dialog
// closes only if the save answers true while it still exists.
QFuture<void> KoledaVisitDialog::submit()
{
    QPointer<KoledaVisitDialog> self(this);
    QFuture<bool> saving = m_save(m_year->text(), m_visitDate, m_notes->toPlainText());
    const bool saved = co_await saving;
    if (saved && self)
        self->closeDialog();
}

// ---- the sheet ----

FamilyCardSheetView::FamilyCardSheetView(ProviderContainer &container, const Family &family, std::function<void()> printAction,
                                         QWidget *parent)
    : QWidget(parent), m_container(container), m_family(family), m_print(std::move(printAction))
{
    setObjectName(QStringLiteral("familyCardSheetView"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *canvas = new QWidget;
    auto *centre = new QHBoxLayout(canvas);
    auto *frame = new PaperFrame;
    frame->setMaximumWidth(1100);
    // m_body is the one fixed place on the paper; rebuild empties it and puts a single new content
    // widget in.
    m_body = new QVBoxLayout(frame);
    m_body->setContentsMargins(28, 24, 28, 24);
    m_body->setSpacing(14);
    centre->addStretch(0);
    centre->addWidget(frame, 1);
    centre->addStretch(0);
    scroll->setWidget(canvas);
    outer->addWidget(scroll);

    // Both sources are kept as plain pointers and the container as a reference, so these must
    // outlive the view. Their signals share one slot, because the card is always rebuilt as a
    // whole.
    m_members = &familyMembersProvider(container, family.id);
    m_versions = &familyCardVersionsProvider(container, family.id);
    connect(m_members, &AsyncValueBase::changed, this, &FamilyCardSheetView::rebuild);
    connect(m_versions, &AsyncValueBase::changed, this, &FamilyCardSheetView::rebuild);
    // The signals report later changes only. This first call shows what the sources hold already,
    // or the progress bar while they are loading.
    rebuild();
}

FamilyCardSheetView::~FamilyCardSheetView() = default;

// The family does not come from a live source, so whoever holds a newer copy passes it in here;
// saveHeader does the same for its own change.
void FamilyCardSheetView::setFamily(const Family &family)
{
    m_family = family;
    rebuild();
}

// The signal is sent first and in every case, so listeners get the message even in test mode,
// where no toast is shown.
void FamilyCardSheetView::report(SorviaToastType type, const QString &message)
{
    Q_EMIT feedback(type, message);
    if (isTestModeOrEnv(m_container))
        return;
    if (type == SorviaToastType::warning)
        SorviaToast::warning(this, message);
    else if (type == SorviaToastType::error)
        SorviaToast::error(this, message);
    else
        SorviaToast::info(this, message);
}

namespace {

using Row = CardRowView;
using Look = CardRowView::Look;
using Piece = CardRowView::Piece;

Piece textPiece(const QString &text, Look look = Look::body, const QString &name = {}, bool wrap = false)
{
    Piece p;
    p.look = look;
    p.text = text;
    p.name = name;
    p.wrap = wrap;
    return p;
}

// A piece that can be clicked. The closure is stored in the row and may run long after the
// building method has returned, so callers capture copies and a guarded pointer to the view, not
// references to their arguments.
Piece actionPiece(const QString &text, const QString &name, std::function<void()> run, Look look = Look::button,
                  const QString &icon = {})
{
    Piece p;
    p.look = look;
    p.text = text;
    p.name = name;
    p.icon = icon;
    p.run = std::move(run);
    return p;
}

// A caption over its value, the value wrapping within the column.
Row::Column captionedColumn(int stretch, const QString &title, const QString &value, const QString &valueName = {},
                            int maxLines = 0)
{
    Piece shown = textPiece(value, Look::body, valueName, true);
    shown.maxLines = maxLines;
    Piece head = textPiece(title, Look::caption, {}, true);
    // Makes a column of two lines with one piece each: the caption above and the value below.
    return {stretch, {{{head}}, {{shown}}}};
}

// The section builders have a local layout that is also called column and hides this function,
// which is why they write families::column.
Row::Column column(int stretch, QList<Row::Line> lines) { return {stretch, std::move(lines)}; }

Row *makeRow(const QString &objectName, QList<Row::Band> bands, bool ruleAbove = false, int padding = 2)
{
    auto *row = new Row(std::move(bands));
    row->setObjectName(objectName);
    row->setRuleAbove(ruleAbove);
    row->setVerticalPadding(padding);
    return row;
}

} // namespace

// Builds the whole content anew for one of three states: the members' error, loading, or the full
// card. An error of the visits does not hold the card back, since buildKoledaSection shows it
// within its own section.
void FamilyCardSheetView::rebuild()
{
    // The card is built apart and placed once: a widget placed into the styled sheet is polished
    // there, so a card placed whole polishes each of its widgets once. Its rows draw themselves,
    // so there are few of them to polish.
    auto *content = new QWidget;
    auto *body = new QVBoxLayout(content);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(6);
    if (m_members->error()) {
        body->addWidget(makeRow(QStringLiteral("membersError"),
                                {{{column(1, {{{textPiece(QStringLiteral("Błąd wczytywania danych: ") + *m_members->error(),
                                                          Look::body, QStringLiteral("loadError"), true)}}})}}}));
    } else if (!m_members->value() || m_versions->isLoading()) {
        // The card is built once both reads are in, not once for the members and again for the visits.
        auto *progress = new QProgressBar;
        progress->setRange(0, 0);
        body->addWidget(progress);
    } else {
        // The members are divided into roles once, and all the sections that list people work from
        // the same division.
        const HouseholdRoles roles = householdRoles(*m_members->value());
        body->addWidget(buildCardHeader(roles));
        // A braced list is evaluated from left to right, so the sections are built in the order in
        // which they appear on the card.
        for (QWidget *section : {buildParentsSection(roles), buildChildrenSection(roles), buildOthersSection(roles),
                                 buildKoledaSection()}) {
            body->addSpacing(8);
            body->addWidget(section);
        }
        // Takes up the spare height, so a short card stays at the top of the sheet.
        body->addStretch(1);
    }
    // The old content is hidden at once, because deleteLater removes it only when control returns
    // to the event loop and it would otherwise show beside the new one. The delay also keeps a row
    // alive while its own action is still running. Deleting the layout item does not delete the
    // widget it held, hence the two separate steps.
    while (QLayoutItem *item = m_body->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    m_body->addWidget(content);
    // Sent when the new content is in place, so a listener that looks up widgets finds the current
    // ones; pointers to earlier rows are no longer good.
    Q_EMIT rebuilt();
}

// Puts together up to three bands: name, address and wedding date, then the actions, then the
// notes if there are any.
QWidget *FamilyCardSheetView::buildCardHeader(const HouseholdRoles &roles)
{
    const QString name = m_family.familyName.value_or(QString());
    // The capitals are for display alone; the edit dialog and the audit notes use the name as
    // stored.
    Row::Line nameLine{{textPiece(name.isEmpty() ? QStringLiteral("—") : name.toUpper(), Look::familyName,
                                  QStringLiteral("familyNameLabel"))}};
    if (m_family.attentionRequired) {
        Piece tag = textPiece(QStringLiteral("⚠ Uwaga"), Look::attentionTag, QStringLiteral("attentionTag"));
        tag.toolTip = QStringLiteral("Wymaga uwagi duszpasterskiej");
        nameLine.pieces << tag;
    }
    const QString address = cardAddressLine(m_family);
    Row::Band top{{column(2, {{{textPiece(QStringLiteral("NAZWISKO RODZINY"), Look::caption, {}, true)}}, nameLine}),
                   captionedColumn(2, QStringLiteral("ADRES ZAMIESZKANIA"),
                                   address.isEmpty() ? QStringLiteral("Brak adresu w kartotece") : address,
                                   QStringLiteral("addressLabel")),
                   captionedColumn(1, QStringLiteral("DATA ŚLUBU KOŚCIELNEGO"), cardDate(roles.weddingDate),
                                   QStringLiteral("weddingDateLabel"))}};
    // The card's buttons go on to a further line in a narrow window rather than widen the card.
    QPointer<FamilyCardSheetView> self(this);
    Row::Band actions{{column(1, {{{actionPiece(QStringLiteral("Edytuj nagłówek i adres"), QStringLiteral("editHeaderButton"),
                                                [self] {
                                                    if (self)
                                                        self->editFamilyHeader();
                                                },
                                                Look::button, QStringLiteral("edit")),
                                    actionPiece(QStringLiteral("Historia zmian (Dziennik audytu)"), QStringLiteral("historyButton"),
                                                [self] {
                                                    if (self)
                                                        self->openHistory();
                                                },
                                                Look::button, QStringLiteral("history")),
                                    actionPiece(QStringLiteral("Drukuj kartę rodziny"), QStringLiteral("printButton"),
                                                [self] {
                                                    // The print action is passed in by the creator of
                                                    // the view and may be empty. Calling an empty
                                                    // std::function throws, so it is tested along with
                                                    // the view.
                                                    if (self && self->m_print)
                                                        self->m_print();
                                                },
                                                Look::button, QStringLiteral("print"))}}})}};
    QList<Row::Band> bands{top, actions};
    if (m_family.notes && !m_family.notes->isEmpty()) {
        Piece notes = textPiece(*m_family.notes, Look::notes, QStringLiteral("familyNotes"), true);
        notes.lead = QStringLiteral("Uwagi duszpasterskie: ");
        bands << Row::Band{{column(1, {{{notes}}})}};
    }
    return makeRow(QStringLiteral("cardHeader"), bands, false, 0);
}

// Makes the buttons that lead to the sacrament books. Baptism and confirmation are there for
// everyone, marriage if the caller asks for it, funeral if the member is deceased. A living child
// thus has two badges and a deceased husband four.
QList<Piece> FamilyCardSheetView::badges(const FamilyMember &member, bool marriages)
{
    QList<std::pair<QString, SacramentType>> shown{{QStringLiteral("Chrzty"), SacramentType::baptism},
                                                    {QStringLiteral("Bierzmowania"), SacramentType::confirmation}};
    if (marriages)
        shown.append({QStringLiteral("Małżeństwa"), SacramentType::marriage});
    if (member.isDeceased)
        shown.append({QStringLiteral("Pogrzeby"), SacramentType::funeral});
    QList<Piece> out;
    QPointer<FamilyCardSheetView> self(this);
    for (const auto &[name, type] : shown) {
        // The click comes after this loop has ended, so the closure keeps its own copies of the
        // person and the book.
        const FamilyMember person = member;
        const SacramentType book = type;
        Piece badge = actionPiece(name, QStringLiteral("badge_") + name, [self, person, book] {
            if (self)
                self->openSacramentLinks(person, book);
        }, Look::badge);
        badge.toolTip = name;
        out << badge;
    }
    return out;
}

// The common row for parents, children and other members. The callers supply the mark or number,
// the name column, the captions and the button texts; the birth data, the badges, the contact and
// the two actions are put together here the same way for all.
QWidget *FamilyCardSheetView::memberRow(const QString &objectName, const FamilyMember &m, Row::Column lead, Row::Column who,
                                        const QString &birthCaption, bool withPlace, bool marriages,
                                        const QString &contactCaption, int contactLines, const QString &editText,
                                        const QString &removeText, bool ruleAbove)
{
    QPointer<FamilyCardSheetView> self(this);
    // Without the place, the birth line is given none in its stead and is made from the date
    // alone; the rows of other household members use this.
    Row::Band band{{lead, who,
                    captionedColumn(2, birthCaption, birthLine(m.dateOfBirth, withPlace ? m.placeOfBirth : std::nullopt),
                                    QStringLiteral("birthLine")),
                    // The badges stand side by side, as many as the member has.
                    column(0, {{badges(m, marriages)}}),
                    captionedColumn(2, contactCaption, orDash(m.contactInfo), QStringLiteral("contactLine"), contactLines),
                    column(0, {{{actionPiece(editText, QStringLiteral("editPersonButton"),
                                             [self, m] {
                                                 if (self)
                                                     self->editMember(m);
                                             }),
                                 actionPiece(removeText, QStringLiteral("deletePersonButton"),
                                             [self, m] {
                                                 if (self)
                                                     self->deleteMember(m);
                                             },
                                             Look::destructive)}}})}};
    // An empty lead column only holds the place of the number or the mark.
    if (lead.lines.isEmpty())
        band.columns.removeFirst();
    return makeRow(objectName, {band}, ruleAbove, 4);
}

// Makes the row for one spouse, or a row with a note and a fill-in button if that spouse is
// missing. The flag picks the texts, the mark and the object names.
QWidget *FamilyCardSheetView::buildParentRow(const std::optional<FamilyMember> &person, bool husband)
{
    const QString label = husband ? QStringLiteral("MĄŻ / OJCIEC") : QStringLiteral("ŻONA / MATKA (panieńskie)");
    const QString letter = husband ? QStringLiteral("M.") : QStringLiteral("Ż.");
    const Row::Column mark = column(0, {{{textPiece(letter, Look::mark, QStringLiteral("parentMark"))}}});
    // The wife's row is parted from the husband's by a rule.
    const bool rule = !husband;
    if (!person) {
        QPointer<FamilyCardSheetView> self(this);
        Row::Band band{{mark,
                        column(1, {{{textPiece(QStringLiteral("Brak wpisu dla: ") + label, Look::empty, QStringLiteral("cardEmpty"), true)}}}),
                        column(0, {{{actionPiece(QStringLiteral("Uzupełnij (") + letter + QLatin1Char(')'),
                                                 QStringLiteral("fillParentButton"), [self, husband] {
                                                     if (!self)
                                                         return;
                                                     // Both spouses get the role "parent"; the function
                                                     // text is what tells husband from wife. The same
                                                     // pairs are used by the add buttons of the section
                                                     // head.
                                                     husband ? self->addNewMember(QStringLiteral("Ojciec / Mąż"), QStringLiteral("parent"))
                                                             : self->addNewMember(QStringLiteral("Matka / Żona"), QStringLiteral("parent"));
                                                 })}}})}};
        return makeRow(husband ? QStringLiteral("emptyHusbandRow") : QStringLiteral("emptyWifeRow"), {band}, rule, 4);
    }
    const FamilyMember &m = *person;
    // A deceased person's name is struck through and followed by a tag with the date of death.
    Row::Line nameLine{{textPiece(m.firstName + QLatin1Char(' ') + m.lastName, m.isDeceased ? Look::boldStruck : Look::bold,
                                  QStringLiteral("personName"))}};
    if (m.isDeceased)
        nameLine.pieces << textPiece(QStringLiteral("† Zmarły ") + cardDate(m.dateOfDeath), Look::deceasedTag,
                                     QStringLiteral("deceasedTag"));
    return memberRow(husband ? QStringLiteral("husbandRow") : QStringLiteral("wifeRow"), m, mark,
                     column(3, {nameLine, {{textPiece(m.function, Look::muted, QStringLiteral("cardMuted"), true)}}}),
                     QStringLiteral("DATA I MIEJSCE URODZ."), true, true, QStringLiteral("ZAWÓD / UWAGI"), 2,
                     QStringLiteral("Edytuj dane osoby"), QStringLiteral("Usuń osobę"), rule);
}

namespace {

// A section's title with its add buttons, over the rule that parts it from the section above,
// and the note of an empty section under them.
Row *sectionHead(const QString &objectName, const QString &title, QList<Piece> adds, const QString &emptyNote = {})
{
    // The first band holds the title on the left and the add buttons on the right. The note
    // becomes a second band only when it is not empty, so callers pass an empty text for a section
    // that has entries.
    QList<Row::Band> bands{{{column(1, {{{textPiece(title, Look::caption, QStringLiteral("sectionTitle"), true)}}}),
                             column(1, {{adds, Qt::AlignRight}})}}};
    if (!emptyNote.isEmpty())
        bands << Row::Band{{column(1, {{{textPiece(emptyNote, Look::empty, QStringLiteral("cardEmpty"), true)}}})}};
    return makeRow(objectName, bands, true, 2);
}

} // namespace

// Always shows both rows, the husband's first. The head offers an add button just for a spouse who
// is missing, so with both present it has none.
QWidget *FamilyCardSheetView::buildParentsSection(const HouseholdRoles &roles)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    QPointer<FamilyCardSheetView> self(this);
    QList<Piece> adds;
    if (!roles.husband)
        adds << actionPiece(QStringLiteral("Dodaj Męża / Ojca"), QStringLiteral("addHusbandButton"), [self] {
            if (self)
                self->addNewMember(QStringLiteral("Ojciec / Mąż"), QStringLiteral("parent"));
        });
    if (!roles.wife)
        adds << actionPiece(QStringLiteral("Dodaj Żonę / Matkę"), QStringLiteral("addWifeButton"), [self] {
            if (self)
                self->addNewMember(QStringLiteral("Matka / Żona"), QStringLiteral("parent"));
        });
    column->addWidget(sectionHead(QStringLiteral("parentsHead"), QStringLiteral("RODZICE / GŁOWA DOMU (MAŁŻONKOWIE)"), adds));
    column->addWidget(buildParentRow(roles.husband, true));
    column->addWidget(buildParentRow(roles.wife, false));
    return box;
}

// Lists the children in the order in which householdRoles gives them, numbered from 1, with their
// count in the title.
QWidget *FamilyCardSheetView::buildChildrenSection(const HouseholdRoles &roles)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    QPointer<FamilyCardSheetView> self(this);
    column->addWidget(sectionHead(QStringLiteral("childrenHead"),
                                  QStringLiteral("DZIECI (") + QString::number(roles.children.size()) + QLatin1Char(')'),
                                  {actionPiece(QStringLiteral("Dodaj dziecko"), QStringLiteral("addChildButton"), [self] {
                                      if (self)
                                          self->addNewMember(QStringLiteral("Dziecko"), QStringLiteral("child"));
                                  })},
                                  roles.children.isEmpty() ? QStringLiteral("Brak wpisanych dzieci w kartotece rodziny.") : QString()));
    int n = 0;
    for (const FamilyMember &m : roles.children) {
        // The name is the first line; a second one with the confirmation name is added only if
        // there is one.
        QList<Row::Line> who{{{textPiece(m.firstName + QLatin1Char(' ') + m.lastName, m.isDeceased ? Look::boldStruck : Look::bold,
                                         QStringLiteral("personName"))}}};
        if (m.confirmationName && !m.confirmationName->isEmpty())
            who << Row::Line{{textPiece(QStringLiteral("Bierzm.: ") + *m.confirmationName, Look::body, QStringLiteral("confirmationName"))}};
        // The arguments after the caption mean: with the place of birth, without the marriage
        // badge. The 0 after the contact caption is the line setting, where the parents' rows pass
        // 2.
        column->addWidget(memberRow(QStringLiteral("childRow"), m,
                                    families::column(0, {{{textPiece(QString::number(++n) + QLatin1Char('.'))}}}),
                                    families::column(3, who), QStringLiteral("DATA I MIEJSCE URODZ."), true, false,
                                    QStringLiteral("SZKOŁA / PRACA / GRUPA"), 0, QStringLiteral("Edytuj dziecko"),
                                    QStringLiteral("Usuń dziecko"), false));
    }
    return box;
}

// Built like the children's section, but with the function under the name, because grandparents,
// relatives and lodgers share this list. The birth column gives the date without the place.
QWidget *FamilyCardSheetView::buildOthersSection(const HouseholdRoles &roles)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    QPointer<FamilyCardSheetView> self(this);
    column->addWidget(sectionHead(
        QStringLiteral("othersHead"),
        QStringLiteral("INNI DOMOWNICY / DALSZA RODZINA (") + QString::number(roles.others.size()) + QLatin1Char(')'),
        {actionPiece(QStringLiteral("Dodaj domownika"), QStringLiteral("addOtherButton"), [self] {
            if (self)
                self->addNewMember(QStringLiteral("Babcia / Dziadek / Lokator"), QStringLiteral("other"));
        })},
        roles.others.isEmpty() ? QStringLiteral("Brak innych domowników wpisanych pod tym adresem.") : QString()));
    int n = 0;
    for (const FamilyMember &m : roles.others)
        column->addWidget(memberRow(
            QStringLiteral("otherRow"), m, families::column(0, {{{textPiece(QString::number(++n) + QLatin1Char('.'))}}}),
            families::column(3, {{{textPiece(m.firstName + QLatin1Char(' ') + m.lastName,
                                             m.isDeceased ? Look::boldStruck : Look::bold, QStringLiteral("personName"))}},
                                 {{textPiece(m.function, Look::muted, QStringLiteral("cardMuted"), true)}}}),
            QStringLiteral("DATA URODZENIA"), false, false, QStringLiteral("ZAWÓD / UWAGI"), 0,
            QStringLiteral("Edytuj domownika"), QStringLiteral("Usuń domownika"), false));
    return box;
}

// Shows the yearly visits, which are the family's card versions. An error or a missing value
// replaces the rows only, so the head with its add button is there in each case.
QWidget *FamilyCardSheetView::buildKoledaSection()
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    QPointer<FamilyCardSheetView> self(this);
    // Adds the head to the layout; the note differs by case, so each path calls it once before its
    // own content. It captures by reference and is used only while this method runs.
    const auto head = [&](const QString &note) {
        column->addWidget(sectionHead(QStringLiteral("visitsHead"), QStringLiteral("WIZYTY DUSZPASTERSKIE (KOLĘDA)"),
                                      {actionPiece(QStringLiteral("Odnotuj wizytę kolędową"), QStringLiteral("addVisitButton"),
                                                   [self] {
                                                       if (self)
                                                           self->addKoledaVisit();
                                                   })},
                                      note));
    };
    if (m_versions->error()) {
        head({});
        column->addWidget(makeRow(QStringLiteral("visitsError"),
                                  {{{families::column(1, {{{textPiece(QStringLiteral("Błąd historii kolęd: ") + *m_versions->error(),
                                                                      Look::body, QStringLiteral("loadError"), true)}}})}}}));
        return box;
    }
    if (!m_versions->value()) {
        head({});
        auto *progress = new QProgressBar;
        progress->setRange(0, 0);
        column->addWidget(progress);
        return box;
    }
    // A copy is taken because sorting must not reorder the list that the source holds.
    QList<db::FamilyCardVersion> versions = *m_versions->value();
    head(versions.isEmpty() ? QStringLiteral("Brak odnotowanych wizyt duszpasterskich w kartotece.") : QString());
    // The newest year comes first, so 2023, 2025, 2024 is shown as 2025, 2024, 2023. The stable
    // sort keeps versions of the same year in the order of the source.
    std::stable_sort(versions.begin(), versions.end(), [](const auto &a, const auto &b) { return a.year > b.year; });
    for (const db::FamilyCardVersion &v : versions) {
        Row::Band band{{families::column(0, {{{textPiece(QStringLiteral("KOLĘDA ") + QString::number(v.year), Look::yearTag,
                                                         QStringLiteral("visitYearTag"))}}}),
                        families::column(0, {{{textPiece(QStringLiteral("Data wizyty: ") + cardDate(v.visitDate), Look::body,
                                                         QStringLiteral("visitDateLabel"))}}}),
                        families::column(1, {{{textPiece(v.notes && !v.notes->isEmpty()
                                                             ? *v.notes
                                                             : QStringLiteral("Wizyta duszpasterska odnotowana pomyślnie."),
                                                         Look::body, QStringLiteral("visitNotesLabel"), true)}}}),
                        families::column(0, {{{textPiece(QStringLiteral("Przyjęto"), Look::accepted, QStringLiteral("visitAccepted"))}}})}};
        column->addWidget(makeRow(QStringLiteral("visitRow"), {band}, false, 2));
    }
    return box;
}

// ---- actions ----

FamilyAuditNote FamilyCardSheetView::auditNote(const QString &action, const QString &description) const
{
    // Describes who did what to which family, for the write methods to pass along with their
    // change. The office name stands in when nobody is signed in or the user has no e-mail; in the
    // latter case the user's id is still recorded.
    const AuthState &auth = sessionStateProvider(m_container).auth();
    FamilyAuditNote note;
    note.userName = QStringLiteral("Kancelaria");
    if (auth.status == AuthState::Status::data && auth.hasUser()) {
        note.userId = auth.user->id;
        if (!auth.user->email.isEmpty())
            note.userName = auth.user->email;
    }
    // An action text other than "delete" and "create" counts as an update.
    note.action = action == QLatin1String("delete")   ? AuditAction::delete_
                  : action == QLatin1String("create") ? AuditAction::create
                                                      : AuditAction::update;
    note.description = description;
    note.familyId = m_family.id;
    note.parishId = m_family.parishId;
    return note;
}

// The draft that the add dialog starts from. The family name is filled in as the last name, since
// it fits most often and can still be changed; the role decides the kind of entry and the function
// is its readable text.
FamilyMember FamilyCardSheetView::newMember(const QString &function, const QString &role) const
{
    return FamilyMember::initial(m_family.id).copyWith(
        {.lastName = m_family.familyName.value_or(QString()), .function = function, .memberRole = role});
}

// The dialog is given a save callback instead of being asked for a result, because it must stay
// open when the save fails. If the view is gone by then, the callback answers false at once.
void FamilyCardSheetView::editFamilyHeader()
{
    QPointer<FamilyCardSheetView> self(this);
    auto *dialog = new FamilyHeaderDialog(m_family, [self](const FamilyHeaderValues &values) -> QFuture<bool> {
        return self ? self->saveHeader(values) : QtFuture::makeReadyFuture(false);
    });
    showPremiumDialog<bool>(this, dialog);
}

// Opens the member dialog on a draft. Nothing is written until the dialog hands back the finished
// member, and a failed write is then reported by reportWrite.
void FamilyCardSheetView::addNewMember(const QString &function, const QString &role)
{
    QPointer<FamilyCardSheetView> self(this);
    FamilyMemberEditDialog::open(m_container, this, m_family.id, newMember(function, role), [self](const FamilyMember &m) {
        if (self)
            self->saveNewMember(m);
    }, FamilyMemberEditDialog::Purpose::add);
}

// Hands the stored member to the dialog and writes what comes back as an update. The purpose is
// not given, so the dialog's default applies.
void FamilyCardSheetView::editMember(const FamilyMember &member)
{
    QPointer<FamilyCardSheetView> self(this);
    FamilyMemberEditDialog::open(m_container, this, m_family.id, member, [self](const FamilyMember &m) {
        if (self)
            self->saveEditedMember(m);
    });
}

// Asks first, then deletes. The member is taken by value because the row it came from can be
// rebuilt while the question is open, and a reference would not survive the wait.
QFuture<void> FamilyCardSheetView::deleteMember(FamilyMember member)
{
    QPointer<FamilyCardSheetView> self(this);
    const QString question = QStringLiteral("Czy na pewno chcesz usunąć członka rodziny: ") + member.firstName + QLatin1Char(' ')
                             + member.lastName + QLatin1Char('?');
    // A confirm function set on the view takes the place of the dialog. A dialog closed without an
    // answer counts as no.
    QFuture<bool> asking = m_confirm ? m_confirm(question)
                                     : showCustomConfirmDialog(this, QStringLiteral("Potwierdź usunięcie"), question)
                                           .then([](const std::optional<bool> &answer) { return answer.value_or(false); });
    const bool yes = co_await asking;
    // After the wait the view is reached through self only, as it may have been closed with the
    // question still open.
    if (!yes || !self)
        co_return;
    QFuture<bool> removing = self->removeMember(member);
    co_await removing;
}

// Works like editFamilyHeader: the dialog calls back with the year as text, the date and the
// notes, and closes when recordVisit answers true.
void FamilyCardSheetView::addKoledaVisit()
{
    QPointer<FamilyCardSheetView> self(this);
    auto *dialog = new KoledaVisitDialog(
        [self](const QString &year, const std::optional<db::DateTime> &date, const QString &notes) -> QFuture<bool> {
            return self ? self->recordVisit(year, date, notes) : QtFuture::makeReadyFuture(false);
        });
    showPremiumDialog<bool>(this, dialog);
}

// The history dialog runs on its own and only reads, so its future is not waited for.
void FamilyCardSheetView::openHistory() { FamilyCardHistoryDialog::show(m_container, this, m_family.id); }

void FamilyCardSheetView::openSacramentLinks(const FamilyMember &member, SacramentType type)
{
    // An opener set on the view replaces the sacrament dialog entirely.
    if (m_linkOpener) {
        m_linkOpener(member, type);
        return;
    }
    SacramentLinkDialog::show(m_container, this, type, member);
}

// Checks the name, writes a changed copy and takes it over once the write has succeeded, so a
// failed save leaves m_family and the card as they were. The values are taken by value, as they
// are needed by a coroutine that can outlast the caller's copy.
QFuture<bool> FamilyCardSheetView::saveHeader(FamilyHeaderValues values)
{
    QPointer<FamilyCardSheetView> self(this);
    const QString name = values.familyName.trimmed();
    // The name is the one required field. A name of spaces alone is refused here before anything
    // is written, and the false answer keeps the dialog open.
    if (name.isEmpty()) {
        report(SorviaToastType::warning, QStringLiteral("Nazwisko rodziny jest wymagane."));
        co_return false;
    }
    // An emptied field clears the stored value: the copy is assigned, not patched.
    Family changed = m_family;
    // A name typed as " Nowak " is stored as "Nowak", and a cleared street is stored as none, not
    // as an empty text.
    changed.familyName = name;
    changed.addressStreet = trimmedOrNone(values.street);
    changed.addressHouseNumber = trimmedOrNone(values.houseNumber);
    changed.addressApartmentNumber = trimmedOrNone(values.apartmentNumber);
    changed.addressPostalCode = trimmedOrNone(values.postalCode);
    changed.addressCity = trimmedOrNone(values.city);
    changed.notes = trimmedOrNone(values.notes);
    changed.attentionRequired = values.attentionRequired;
    changed.updatedAt = db::DateTime::nowUtc();
    FamilyNotifier &notifier = familyNotifierProvider(m_container);
    QFuture<void> saving = notifier.updateFamily(
        changed, auditNote(QStringLiteral("update"), QStringLiteral("Zaktualizowano dane nagłówka/adresu rodziny: ") + name));
    co_await saving;
    // False here means that the view is gone, not that the write failed; the dialog's callback
    // then has no view to update.
    if (!self)
        co_return false;
    // updateFamily returns no result of its own, so the notifier's state tells whether it worked.
    // It has to be read after the wait, when the write has finished.
    if (notifier.state().status == FamilyStatus::error) {
        self->report(SorviaToastType::error, notifier.state().errorMessage.value_or(QStringLiteral("Nie zapisano zmian.")));
        co_return false;
    }
    // The family has no live source in this view, so the new copy is stored and drawn by hand.
    self->m_family = changed;
    self->rebuild();
    co_return true;
}

// The shared end of the three member writes: waits for the result and shows the message of a
// failure. A success is silent and does not redraw, since the members source signals the change.
QFuture<bool> FamilyCardSheetView::reportWrite(QFuture<Result<Unit>> write)
{
    QPointer<FamilyCardSheetView> self(this);
    const Result<Unit> result = co_await write;
    // As in saveHeader, false can also mean that the view no longer exists, whatever the outcome
    // of the write.
    if (!self)
        co_return false;
    // The history entry is part of the write: a failed write leaves none.
    if (!result) {
        self->report(SorviaToastType::error, result.error().message());
        co_return false;
    }
    co_return true;
}

// Not a coroutine itself: the call to the repository and the audit note are made before it
// returns, and only the waiting is left to reportWrite. The note therefore names the user signed
// in at the time of the call.
QFuture<bool> FamilyCardSheetView::saveNewMember(const FamilyMember &member)
{
    return reportWrite(familyRepositoryProvider(m_container)->addMember(
        member, auditNote(QStringLiteral("create"), QStringLiteral("Dodano członka rodziny: ") + member.firstName + QLatin1Char(' ')
                                                        + member.lastName + QStringLiteral(" (") + member.function
                                                        + QLatin1Char(')'))));
}

QFuture<bool> FamilyCardSheetView::saveEditedMember(const FamilyMember &member)
{
    return reportWrite(familyRepositoryProvider(m_container)->updateMember(
        member, auditNote(QStringLiteral("update"),
                          QStringLiteral("Zaktualizowano dane członka: ") + member.firstName + QLatin1Char(' ') + member.lastName)));
}

// The repository gets the id alone, so the name is written into the description, where the history
// can still show who was removed.
QFuture<bool> FamilyCardSheetView::removeMember(const FamilyMember &member)
{
    return reportWrite(familyRepositoryProvider(m_container)->deleteMember(
        member.id, auditNote(QStringLiteral("delete"),
                             QStringLiteral("Usunięto członka rodziny: ") + member.firstName + QLatin1Char(' ') + member.lastName)));
}

// Writes a visit as a new card version for the year. All arguments are taken by value because the
// coroutine can outlast the dialog's call.
QFuture<bool> FamilyCardSheetView::recordVisit(QString yearText, std::optional<db::DateTime> visitDate, QString notes)
{
    QPointer<FamilyCardSheetView> self(this);
    bool ok = false;
    // Spaces around the year are accepted, so " 2024 " gives 2024. An empty text or one like "abc"
    // does not stop the save: the current year is used.
    int year = yearText.trimmed().toInt(&ok);
    if (!ok)
        year = QDate::currentDate().year();
    // Empty notes are passed on as none; other notes go through as typed, without trimming.
    const std::optional<QString> given = notes.isEmpty() ? std::nullopt : std::optional<QString>(notes);
    // This repository call reports failure by throwing, unlike the member writes, which return a
    // result. The wait has to be inside the block too, because a future rethrows its stored
    // exception there.
    try {
        QFuture<db::FamilyCardVersion> copying = familyCardRepositoryProvider(m_container)->createVersionCopyPrevious(
            m_family.id, year, visitDate, given,
            auditNote(QStringLiteral("create"),
                      QStringLiteral("Odnotowano wizytę duszpasterską (kolędę) za rok ") + QString::number(year)));
        co_await copying;
        if (!self)
            co_return false;
    } catch (...) {
        // The dialog stays open; the error goes to the application's handler of uncaught errors.
        const QString message = describeException(std::current_exception());
        // The handler is told even if the view is gone; the toast needs the view and is shown only
        // while it exists.
        handleZoneError(message);
        if (self)
            self->report(SorviaToastType::error, message);
        co_return false;
    }
    co_return true;
}

} // namespace families
