/*
 * Lets the user pair expected column names with the headers of a file, and hands the pairing to a
 * caller that may be waiting on another thread. The mapping starts from matching names; each
 * choice in a row updates it and redraws that row, and confirming either sends it to the modal
 * host or turns the error marks on. The prompt class moves the call to the UI thread, opens the
 * dialog in a host and runs a nested event loop until the host reports the close.
 */
#include "kit/widgets/csv_mapping_dialog.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/premium_dialog.h"
#include "kit/widgets/widget_kit.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QPointer>
#include <QScrollArea>
#include <QThread>
#include <QVBoxLayout>

using widget_kit::labelStyle;
using widget_kit::withAlpha;

namespace {
} // namespace

// The mapping is filled in the initialiser list because buildRow() ends in refreshRow(), which
// reads it to preselect each combo box.
CsvMappingDialog::CsvMappingDialog(const QStringList &requiredFields, const QStringList &optionalFields,
                                   const QStringList &fileHeaders, QWidget *parent)
    : QWidget(parent), m_required(requiredFields), m_optional(optionalFields), m_headers(fileHeaders),
      m_mapping(initialMapping(requiredFields, optionalFields, fileHeaders))
{
    setObjectName(QStringLiteral("csvMappingDialog"));
    const SorviaTheme theme = themeOf(parent);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *intro = new QLabel(QStringLiteral("Wybrany plik zawiera inne nagłówki niż oczekiwane przez system Sorvia. "
                                            "Wskaż, które kolumny z pliku odpowiadają poszczególnym danym w systemie."));
    intro->setWordWrap(true);
    intro->setFont(theme.font(TextRole::bodyMedium));
    intro->setStyleSheet(labelStyle(theme.colors.muted));
    column->addWidget(intro);

    auto *list = new QWidget;
    list->setAttribute(Qt::WA_TranslucentBackground);
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 4, 6, 4);
    rows->setSpacing(8);
    auto section = [&](const QString &title, const QColor &color) {
        auto *label = new QLabel(title);
        label->setObjectName(QStringLiteral("csvMappingSection"));
        label->setFont(widget_kit::font(14, QFont::Bold));
        label->setStyleSheet(labelStyle(color));
        rows->addWidget(label);
    };
    section(QStringLiteral("Wymagane pola (oznaczone *)"), theme.colors.error);
    for (const QString &name : m_required)
        rows->addWidget(buildRow(name, true));
    if (!m_optional.isEmpty()) {
        rows->addSpacing(8);
        section(QStringLiteral("Opcjonalne pola"), theme.colors.primary);
        for (const QString &name : m_optional)
            rows->addWidget(buildRow(name, false));
    }
    rows->addStretch(1);
    m_list = widget_kit::transparentScrollArea(list);
    m_list->setObjectName(QStringLiteral("csvMappingList"));
    column->addWidget(m_list, 1);

    auto *cancelButton = new QPushButton(QStringLiteral("Anuluj"));
    cancelButton->setObjectName(QStringLiteral("csvMappingCancel"));
    cancelButton->setProperty("variant", QStringLiteral("text"));
    auto *confirmButton = new QPushButton(QStringLiteral("Zastosuj mapowanie i Importuj"));
    confirmButton->setObjectName(QStringLiteral("csvMappingConfirm"));
    confirmButton->setProperty("variant", QStringLiteral("filled"));
    connect(cancelButton, &QPushButton::clicked, this, &CsvMappingDialog::cancel);
    connect(confirmButton, &QPushButton::clicked, this, &CsvMappingDialog::confirm);

    auto *frame = new AppDialog(QStringLiteral("Dopasuj kolumny importu"), body, {cancelButton, confirmButton}, 600,
                                std::nullopt, this);
    // The window's close cross cancels too (AppDialog closes without a result).
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
}

// With the field "Data" and the headers "DATA" and "data", the entry is Data to DATA: the first
// match wins and keeps the file's spelling. An unmatched field gets no key, while a skipped one
// later holds an empty string; the readers use value() and isEmpty(), which treat both alike.
QHash<QString, QString> CsvMappingDialog::initialMapping(const QStringList &requiredFields,
                                                         const QStringList &optionalFields,
                                                         const QStringList &fileHeaders)
{
    QHash<QString, QString> mapping;
    for (const QString &name : requiredFields + optionalFields) {
        for (const QString &header : fileHeaders) {
            if (header.compare(name, Qt::CaseInsensitive) == 0) {
                mapping.insert(name, header);
                break;
            }
        }
    }
    return mapping;
}

QWidget *CsvMappingDialog::buildRow(const QString &column, bool required)
{
    const SorviaTheme theme = themeOf(parentWidget());
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("csvMappingRow"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    // The label is rich text for the sake of the coloured star, so the name is escaped; otherwise
    // a < in it would be read as markup.
    auto *name = new QLabel(column.toHtmlEscaped() +
                            (required ? QStringLiteral(" <span style='color:%1'>*</span>").arg(theme.colors.error.name())
                                      : QString()));
    name->setTextFormat(Qt::RichText);
    name->setWordWrap(true);
    name->setFont(widget_kit::font(14, QFont::DemiBold));
    name->setStyleSheet(labelStyle(theme.colors.body));
    line->addWidget(name, 2);
    auto *arrow = new QLabel;
    arrow->setFixedSize(18, 18);
    arrow->setPixmap(sorviaIcon(QStringLiteral("arrow_forward"), theme.colors.muted, 18, devicePixelRatioF()));
    line->addWidget(arrow, 0, Qt::AlignVCenter);

    auto *right = new QWidget;
    auto *rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    rightColumn->setSpacing(2);
    auto *combo = new QComboBox;
    combo->setObjectName(QStringLiteral("csvMappingChoice"));
    combo->setPlaceholderText(hintText);
    // The skip entry carries an empty string as its data and each header carries itself, so the
    // handler below passes either to choose() without a special case.
    combo->addItem(skipText, QString());
    for (const QString &header : m_headers)
        combo->addItem(header, header);
    combo->setAccessibleName(column);
    // activated() fires only on a user's choice. refreshRow() sets the index from code, and a
    // signal that also reported those changes would lead back into choose().
    connect(combo, &QComboBox::activated, this, [this, column, combo](int index) {
        if (index >= 0)
            choose(column, combo->itemData(index).toString());
    });
    rightColumn->addWidget(combo);
    auto *error = new QLabel(QStringLiteral("Wymagane"));
    error->setObjectName(QStringLiteral("fieldError"));
    error->setFont(widget_kit::font(12));
    error->setStyleSheet(labelStyle(theme.colors.error));
    error->hide();
    rightColumn->addWidget(error);
    line->addWidget(right, 3);

    m_combos.insert(column, combo);
    // An optional row's error label stays out of the map, so refreshRow() never shows it.
    if (required)
        m_errors.insert(column, error);
    // Comes after the inserts, because refreshRow() finds the combo box and the label through
    // these maps.
    refreshRow(column);
    return row;
}

// The list is fitted here and not in the constructor, because the height limit comes from the
// window the dialog has been placed in.
void CsvMappingDialog::showEvent(QShowEvent *event)
{
    fitList();
    QWidget::showEvent(event);
}

// In a window 1000 high the dialog may take 800 and the list 540, the other 260 being kept for
// what surrounds it. A dialog that is its own window is left alone, as its limit would derive from
// its own height.
void CsvMappingDialog::fitList()
{
    // At most 80 % of the screen's height; the list grows with its rows, then scrolls.
    if (window() == this)
        return;
    const int limit = int(window()->height() * 0.8);
    setMaximumHeight(limit);
    // The list's own scroll, not the dialog's around the whole content.
    if (QScrollArea *scroll = m_list) {
        // The content is pinned to 550 while the height is fitted, because wrapped labels change
        // height with width. The two calls after the fit release it again.
        scroll->widget()->setFixedWidth(600 - 48 - 2);
        widget_kit::fitScrollToContent(scroll, limit - 260);
        scroll->widget()->setMinimumWidth(0);
        scroll->widget()->setMaximumWidth(QWIDGETSIZE_MAX);
    }
}

// Brings one row in line with m_mapping and m_showErrors; an unknown column is ignored. Choosing
// the skip entry also ends at index -1, so the row then shows the hint and not the skip text.
void CsvMappingDialog::refreshRow(const QString &column)
{
    QComboBox *combo = m_combos.value(column);
    if (!combo)
        return;
    const QString header = m_mapping.value(column);
    // Unmapped (or skipped): the hint shows instead of a value.
    combo->setCurrentIndex(header.isEmpty() ? -1 : combo->findData(header));
    const bool error = rowShowsError(column);
    if (QLabel *line = m_errors.value(column))
        line->setVisible(error);
    const SorviaTheme theme = themeOf(this);
    // The empty style sheet takes the mark off again once the field is mapped.
    combo->setStyleSheet(error ? QStringLiteral("QComboBox { background: %1; border-color: %2; }")
                                     .arg(cssColor(withAlpha(theme.colors.error, 0.08)), cssColor(theme.colors.error))
                               : QString());
}

bool CsvMappingDialog::isValid() const
{
    for (const QString &name : m_required)
        if (m_mapping.value(name).isEmpty())
            return false;
    return true;
}

// Marks stay off until a confirm has been refused. From then on they follow the mapping: a mark
// goes as soon as its field is chosen and returns if the field is set to skip.
bool CsvMappingDialog::rowShowsError(const QString &column) const
{
    return m_showErrors && m_required.contains(column) && m_mapping.value(column).isEmpty();
}

void CsvMappingDialog::choose(const QString &column, const QString &header)
{
    m_mapping.insert(column, header);
    refreshRow(column);
}

QComboBox *CsvMappingDialog::comboFor(const QString &column) const { return m_combos.value(column); }

void CsvMappingDialog::confirm()
{
    if (isValid()) {
        finish(m_mapping);
        return;
    }
    // Set before the refresh, since rowShowsError() reads it.
    m_showErrors = true;
    for (const QString &name : m_required)
        refreshRow(name);
    fitList(); // the marks need room
    // The first field still missing may be scrolled out of sight: bring it in and give it focus,
    // so the refused press shows what it waits for.
    for (const QString &name : m_required) {
        if (!m_mapping.value(name).isEmpty())
            continue;
        QPointer<QComboBox> combo = m_combos.value(name);
        if (!combo)
            break;
        combo->setFocus(Qt::OtherFocusReason);
        // After the marks have been laid out: they change the rows' heights.
        QPointer<QScrollArea> scroll = m_list;
        // Queued, so it runs once control is back in the event loop. The dialog may be gone by
        // then: with this as the context the call is dropped, and the weak pointers cover the two
        // widgets.
        QMetaObject::invokeMethod(
            this,
            [scroll, combo] {
                if (!scroll || !combo)
                    return;
                if (QLayout *layout = scroll->widget()->layout())
                    layout->activate();
                // Two parents up from the combo box, past the column it shares with the error
                // line, is the whole row; scrolling to that brings the name and the mark into view
                // too.
                QWidget *row = combo->parentWidget() ? combo->parentWidget()->parentWidget() : nullptr;
                scroll->ensureWidgetVisible(row ? row : combo.data(), 0, 24);
            },
            Qt::QueuedConnection);
        break;
    }
}

void CsvMappingDialog::cancel() { finish(std::nullopt); }

// The host gets the bare hash and not the optional, since askMapping() casts the result to exactly
// that type. Without a host nothing happens.
void CsvMappingDialog::finish(std::optional<QHash<QString, QString>> result)
{
    if (auto *host = ModalDialogHost::of(this)) {
        if (result)
            host->finish(*result);
        else
            host->dismiss();
    }
}

namespace {

// Runs `f` on the UI thread and waits for its value.
template <typename F>
auto onUiThread(F &&f) -> decltype(f())
{
    // A blocking queued call to the current thread would deadlock, so on the UI thread, or with no
    // application, the function runs directly.
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        return f();
    // The result type must be default constructible; this default is what comes back if the call
    // cannot be delivered.
    decltype(f()) value{};
    QMetaObject::invokeMethod(app, [&] { value = f(); }, Qt::BlockingQueuedConnection);
    return value;
}

} // namespace

// The weak pointer is tested and used on the UI thread, where widgets are destroyed, so the
// context cannot vanish between the two checks.
bool CsvMappingPromptImpl::isShown() const
{
    return onUiThread([this] { return m_context && m_context->isVisible(); });
}

// Called from a worker, it blocks that worker until the user has answered: the inner call runs on
// the UI thread, takes the path below and returns its answer through onUiThread().
std::optional<QHash<QString, QString>> CsvMappingPromptImpl::askMapping(const QStringList &requiredFields,
                                                                        const QStringList &optionalFields,
                                                                        const QStringList &fileHeaders)
{
    if (QThread::currentThread() != QCoreApplication::instance()->thread())
        return onUiThread([&] { return askMapping(requiredFields, optionalFields, fileHeaders); });
    if (!isShown())
        return std::nullopt;
    auto *dialog = new CsvMappingDialog(requiredFields, optionalFields, fileHeaders, m_context->window());
    ModalOptions options = premiumDialogOptions();
    options.barrierDismissible = false;
    auto *host = new ModalDialogHost(m_context, dialog, options);
    // The mapper waits for the answer: the dialog runs its own event loop.
    std::optional<QHash<QString, QString>> answer;
    QEventLoop loop;
    // Registered before open(), so no close is missed. The pointer form of any_cast gives null for
    // a result of another type or none, which leaves the answer empty. The captured locals live on
    // because loop.exec() holds this frame.
    host->onClosed([&answer, &loop](const std::any &result) {
        if (const auto *mapping = std::any_cast<QHash<QString, QString>>(&result))
            answer = *mapping;
        loop.quit();
    });
    host->open();
    loop.exec();
    return answer;
}
