/*
 * Backs a register list page: it swaps the page's body by key, shows its messages, and offers
 * helpers for act-number clashes, choosing and reading a CSV file, and undoing an import. A page
 * first sets a template and then hands showBody() a key and a maker, which runs only when that key
 * is not already on show. Messages go to a label in test mode and to toasts otherwise, chosen by
 * exact colour. Resizing the page moves that label and asks the preset bar for its size again. The
 * undo helper is a chain of futures bound to the page.
 */
#include "features/sacraments/common/presentation/register_list_page_base.h"

#include "base/utils/csv_text_decoder.h"

#include "core/providers/current_parish_provider.h"
#include "kit/widgets/sorvia_toast.h"
#include "kit/widgets/custom_confirm_dialog.h"
#include "core/domain/import_run.h"
#include "base/platform/file_selector.h"
#include "base/platform/platform_facilities.h"
#include "features/sacraments/presentation/sacrament_list_page_template.h"
#include "features/sacraments/presentation/sacrament_table_model.h"
#include "kit/theme/app_theme.h"
#include "features/parish_setup/presentation/notifiers/parish_setup_notifier.h"
#include "base/async/future_utils.h"
#include "base/config/test_mode.h"

#include <QDateTime>
#include <QFile>
#include <QPainter>

#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

QString actNumberClashTitle() { return QStringLiteral("Ten sam numer aktu na dwóch komputerach"); }

// Only the first match is marked. A cell whose whole text is the number wins over one that merely
// mentions it, whatever their order in the row. Cell text is trimmed before comparing but
// actNumber is not, so it must arrive without surrounding spaces.
void markActNumberClash(QList<SacramentTableCell> &cells, const QString &actNumber)
{
    const QString spoken = QStringLiteral("Numer aktu %1: ten sam numer ma akt z innego komputera. Otwórz, aby zobaczyć "
                                          "szczegóły.")
                               .arg(actNumber);
    for (SacramentTableCell &cell : cells)
        if (cell.kind == SacramentTableCell::Kind::text && cell.text.trimmed() == actNumber) {
            // The cell is replaced whole, so nothing else set on the old one survives. Number 12
            // then reads "12 · konflikt".
            cell = SacramentTableCell::status(actNumber + QStringLiteral(" · konflikt"), BadgeType::warning)
                       .withAccessibleLabel(spoken);
            return;
        }
    // The narrow rows name the number in a cell's second line.
    for (SacramentTableCell &cell : cells)
        if (cell.kind == SacramentTableCell::Kind::text && cell.secondary.split(QLatin1Char(' ')).contains(actNumber)) {
            // The match is on whole words between spaces: 12 is found in "akt 12" but not in "akt
            // 112". Here the cell keeps its kind and main text.
            cell.secondary += QStringLiteral(" · konflikt numeru");
            cell.accessibleLabel = spoken;
            return;
        }
}

RegisterListPageBase::RegisterListPageBase(ProviderContainer &container, QWidget *parent)
    : QWidget(parent), m_container(container), m_testMode(testModeProvider(container))
{
    // Starting a running timer again restarts its wait, so a quick series of starts ends in one
    // timeout, 250 ms after the last.
    m_searchTimer.setSingleShot(true);
    m_searchTimer.setInterval(searchDebounceMs);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

QString RegisterListPageBase::parishId() const
{
    // Test mode answers before the provider is read; parishName() has no such fixed value.
    if (m_testMode)
        return QStringLiteral("test_parish");
    const auto &parish = currentParishProvider(m_container).state();
    return parish ? parish->id : QString();
}

QString RegisterListPageBase::parishName() const
{
    const auto &parish = currentParishProvider(m_container).state();
    return parish ? parish->name : QString();
}

void RegisterListPageBase::setTemplate(SacramentListPageTemplate *t)
{
    m_template = t;
    // Body and key are cleared together, so the next showBody() builds a view for the new template
    // even if the key is the same as before.
    m_body = nullptr;
    m_bodyKey.clear();
}

void RegisterListPageBase::showBody(const QString &key, const std::function<QWidget *()> &make)
{
    // The key alone is not enough: m_body turns null when its view is destroyed elsewhere, and the
    // same key must then build a new one.
    if (key == m_bodyKey && m_body)
        return;
    QWidget *view = make();
    m_bodyKey = key;
    // The maker may return the view already on show. Then only the key changes, and nothing is
    // swapped or deleted.
    if (view == m_body)
        return;
    QWidget *old = m_template ? m_template->setBody(view) : nullptr;
    m_body = view;
    // Deletion waits for the event loop, since this call may come from a signal of the old view
    // itself.
    if (old)
        old->deleteLater();
}

QString RegisterListPageBase::feedbackText() const
{
    return m_feedback ? m_feedback->text() : QString();
}

// Shades must match exactly; a red missing from this list ends up as an info toast.
bool RegisterListPageBase::isErrorColour(const QColor &c)
{
    static const QList<QColor> reds{QColor(0xF4, 0x43, 0x36), QColor(0xEF, 0x53, 0x50), QColor(0xE5, 0x39, 0x35)};
    return reds.contains(c);
}

bool RegisterListPageBase::isSuccessColour(const QColor &c)
{
    static const QList<QColor> greens{QColor(0x4C, 0xAF, 0x50), QColor(0x10, 0xB9, 0x81)};
    return greens.contains(c);
}

void RegisterListPageBase::feedback(const QString &message, std::optional<QColor> color)
{
    if (m_testMode) {
        // The label is made on the first message and reused afterwards; the colour plays no part
        // in test mode.
        if (!m_feedback) {
            m_feedback = new QLabel(this);
            m_feedback->setObjectName(QStringLiteral("pageFeedback"));
            m_feedback->setAttribute(Qt::WA_TransparentForMouseEvents);
            m_feedback->setAlignment(Qt::AlignCenter);
            QFont f = m_feedback->font();
            f.setPointSizeF(f.pointSizeF() * 0.85);
            m_feedback->setFont(f);
        }
        m_feedback->setText(message);
        placeFeedbackLabel();
        m_feedback->show();
        // Bodies added after the label would otherwise be stacked above it.
        m_feedback->raise();
        return;
    }
    const QColor c = color.value_or(blueGrey);
    if (isErrorColour(c))
        SorviaToast::error(this, message);
    else if (isSuccessColour(c))
        SorviaToast::success(this, message);
    else
        SorviaToast::info(this, message);
}

void RegisterListPageBase::placeFeedbackLabel()
{
    // Resizes also arrive before any message has created the label.
    if (!m_feedback)
        return;
    const int h = m_feedback->sizeHint().height() + 8;
    // Leaves 8 px below the label: with a page 600 high and a text height of 17, h is 25 and the
    // top is at 567.
    m_feedback->setGeometry(0, height() - h - 8, width(), h);
}

void RegisterListPageBase::refreshBarGeometry()
{
    // The zero timer fires only after the current event is handled, and the bar may be gone by
    // then, hence the guarded copy. With the page as context, the call is dropped if the page dies
    // first.
    QPointer<QWidget> bar = m_presetBar;
    QTimer::singleShot(0, this, [bar] {
        if (bar)
            bar->updateGeometry();
    });
}

void RegisterListPageBase::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeFeedbackLabel();
    refreshBarGeometry();
}

void RegisterListPageBase::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refreshBarGeometry();
}

// Reads the setup state rather than the current parish and has no test-mode id, so it can differ
// from parishId().
QString parishSetupId(ProviderContainer &container)
{
    const auto &data = parishSetupNotifierProvider(container).data();
    if (data && data->parishConfiguration)
        return data->parishConfiguration->id;
    return {};
}

RefreshRing::RefreshRing(QWidget *table) : QWidget(table)
{
    setObjectName(QStringLiteral("refreshRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(20, 20);
    // An explicitly hidden child does not appear along with its parent, so the ring stays away
    // until show() is called on it.
    hide();
    m_spin.setInterval(50);
    connect(&m_spin, &QTimer::timeout, this, [this] {
        // Twelve ticks of 50 ms make a full turn in 600 ms. The first tick after hiding stops the
        // timer, and showEvent() starts it again.
        m_angle = (m_angle + 30) % 360;
        if (isVisible())
            update();
        else
            m_spin.stop();
    });
    table->installEventFilter(this);
    move(table->width() - width() - 8, 8);
}

bool RefreshRing::eventFilter(QObject *watched, QEvent *event)
{
    // In a table 400 wide the ring sits at x = 372. Returning false leaves the resize to the table
    // as well.
    if (event->type() == QEvent::Resize)
        move(static_cast<QWidget *>(watched)->width() - width() - 8, 8);
    return false;
}

void RefreshRing::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    raise();
    m_spin.start();
}

void RefreshRing::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(themeOf(this).colors.primary, 2, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise, so the minus makes the
    // ring turn clockwise. The 270 degree span leaves a quarter open, which makes the turning
    // visible.
    p.drawArc(QRectF(2, 2, 16, 16), -m_angle * 16, 270 * 16);
}

namespace register_list_detail {

QString pickCsvPath()
{
    auto selector = PlatformFacilities::instance().get<FileSelector>();
    std::optional<QString> path;
    if (selector)
        path = selector->openFile({.title = QStringLiteral("Wybierz plik CSV"),
                                   .initialDirectory = {},
                                   .suggestedName = {},
                                   .types = {{QStringLiteral("CSV"), {QStringLiteral("csv")}}}});
    // A missing selector, a cancelled dialog and an empty path all end in the same exception.
    if (!path || path->isEmpty())
        throw std::runtime_error("Nie wybrano pliku CSV");
    return *path;
}

QByteArray readCsvBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Nie można odczytać pliku: %1").arg(file.errorString()).toStdString());
    return file.readAll();
}

// Runs in two steps joined by an optional run id: the first asks, the second undoes. An empty id
// ends the chain quietly, so a refusal shows no message.
QFuture<void> undoLastImport(QWidget *page, QFuture<std::optional<ImportRun>> last,
                             std::function<QFuture<int>(const QString &runId)> undo,
                             std::function<void(const QString &message, bool done)> tell)
{
    QPointer<QWidget> self(page);
    auto asked = finishedHere(std::move(last)).then(page, [self, tell](const std::optional<ImportRun> &run) {
        if (!self)
            return QtFuture::makeReadyFuture(std::optional<QString>());
        if (!run) {
            tell(QStringLiteral("Brak importu do cofnięcia."), false);
            return QtFuture::makeReadyFuture(std::optional<QString>());
        }
        const QDateTime started = QDateTime::fromSecsSinceEpoch(run->startedAt).toLocalTime();
        const QString question =
            QStringLiteral("Import z %1, godz. %2. Liczba wpisów dodanych lub zmienionych: %3. Cofnięcie usunie dodane "
                           "wpisy i przywróci zmienionym wartości sprzed importu, także jeśli poprawiono je później.")
                .arg(started.toString(QStringLiteral("dd.MM.yyyy")), started.toString(QStringLiteral("HH:mm")))
                .arg(run->records);
        // A dialog closed without an answer counts as no. The id is copied because `run` is only a
        // reference, no longer valid once the answer comes.
        return showCustomConfirmDialog(self, QStringLiteral("Cofnąć ostatni import?"), question,
                                       QStringLiteral("Cofnij import"))
            .then([id = run->id](std::optional<bool> yes) { return yes.value_or(false) ? std::optional(id) : std::nullopt; });
    });
    // The inner unwrap waits for the dialog's answer, the outer one for the undo, so the returned
    // future does not finish while either is pending.
    return unwrappedHere(unwrappedHere(std::move(asked)).then(page, [self, undo, tell](const std::optional<QString> &runId) {
        if (!self || !runId)
            return QtFuture::makeReadyFuture();
        return finishedHere(undo(*runId))
            .then(self, [tell](int undone) { tell(QStringLiteral("Cofnięto import: %1 rekordów.").arg(undone), true); })
            .onFailed(self, [tell](const std::exception &e) {
                // A failed undo becomes a message here and the future then completes normally, so
                // callers learn of it only through `tell`.
                tell(QStringLiteral("Nie udało się cofnąć importu: ") + QString::fromUtf8(e.what()), false);
            });
    }));
}

} // namespace register_list_detail
