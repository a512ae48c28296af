/*
 * Builds a scrolling page with a status card, a configuration card and a button that opens the
 * upload sheet. The two cards are filled from asynchronous providers: a change in either value
 * empties its card and draws it again as loading, error or data. When the container invalidates
 * one of these providers, the page fetches both again and connects to whatever objects it then
 * gets. The card layouts have to exist before the first refresh.
 */
#include "features/ocr/presentation/pages/ocr_test_page.h"

#include "kit/theme/app_theme.h"
#include "kit/widgets/busy_indicator.h"
#include "features/ocr/presentation/providers/ocr_providers.h"
#include "features/ocr/presentation/widgets/ocr_upload_sheet.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// A null parent is fine when the label is then added to a layout installed on a widget, since the
// layout gives it its parent.
QLabel *text(const QString &t, const QString &name, QWidget *parent = nullptr)
{
    auto *l = new QLabel(t, parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    return l;
}

void clear(QLayout *layout)
{
    // takeAt hands over the layout item but not its widget, so the two are disposed of separately.
    // Nested layouts are not descended into; the cards hold only widgets at this level.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Deferred deletion leaves the widget alive until control is back in the event loop;
            // hiding it now keeps the old content from showing beside the new.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

// Gives back two things: the card as the return value and, through body, the empty layout below
// the heading. The card owns that layout, so the pointer is good only while the card lives.
QWidget *section(const QString &title, QVBoxLayout *&body, QWidget *parent)
{
    auto *box = new QFrame(parent);
    box->setProperty("variant", QStringLiteral("card"));
    auto *v = new QVBoxLayout(box);
    auto *heading = text(title, QStringLiteral("sectionTitle"), box);
    QFont f = heading->font();
    f.setBold(true);
    heading->setFont(f);
    v->addWidget(heading);
    body = new QVBoxLayout();
    v->addLayout(body);
    return box;
}

} // namespace

OcrTestPage::OcrTestPage(ProviderContainer &container, QWidget *parent) : QWidget(parent), m_container(container)
{
    setObjectName(QStringLiteral("ocrTestPage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *column = new QWidget(scroll);
    auto *v = new QVBoxLayout(column);
    v->setContentsMargins(24, 24, 24, 24);
    v->setSpacing(16);
    auto *title = text(QStringLiteral("OCR · Test"), QStringLiteral("pageTitle"), column);
    title->setFont(themeOf(this).font(TextRole::headlineSmall));
    v->addWidget(title);
    // This call and the next assign m_health and m_info, which have no value before; no refresh
    // may run earlier.
    v->addWidget(section(QStringLiteral("Status serwisu"), m_health, column));
    v->addWidget(section(QStringLiteral("Konfiguracja"), m_info, column));
    auto *scan = new QPushButton(QStringLiteral("Rozpoznaj tekst z dokumentu"), column);
    scan->setObjectName(QStringLiteral("scanDocumentButton"));
    connect(scan, &QPushButton::clicked, this, [this] { showOcrUploadSheet(this, m_container); });
    v->addWidget(scan, 0, Qt::AlignLeft);
    v->addStretch();
    scroll->setWidget(column);
    outer->addWidget(scroll);

    // A new service address makes both values anew.
    connect(&m_container, &ProviderContainer::invalidated, this, [this](const QString &name) {
        // The work is queued so that the providers are read again only after the invalidation
        // signal has returned, not in the middle of it.
        if (name == QLatin1String(ocrHealthProvider.name) || name == QLatin1String(ocrServiceInfoProvider.name))
            QMetaObject::invokeMethod(this, [this] { watchProviders(); }, Qt::QueuedConnection);
    });
    watchProviders();
}

QString OcrTestPage::megabytes(qint64 bytes)
{
    // Converted to double before dividing so the fraction survives: 1572864 bytes give "1.5 MB".
    return QString::number(double(bytes) / 1024.0 / 1024.0, 'f', 1) + QStringLiteral(" MB");
}

void OcrTestPage::watchProviders()
{
    // Runs at start and after each invalidation. The unique connection makes a repeat on the same
    // object harmless, while a newly made value gets its own connection. This works because the
    // slot is a member function; Qt cannot recognise repeated lambdas.
    connect(&ocrHealthProvider(m_container), &AsyncValueBase::changed, this, &OcrTestPage::refreshHealth,
            Qt::UniqueConnection);
    connect(&ocrServiceInfoProvider(m_container), &AsyncValueBase::changed, this, &OcrTestPage::refreshInfo,
            Qt::UniqueConnection);
    // Drawn at once, because a value that has already settled may send no further change signal.
    refreshHealth();
    refreshInfo();
}

void OcrTestPage::refreshHealth()
{
    clear(m_health);
    const SorviaTheme theme = themeOf(this);
    const AsyncValue<bool> &health = ocrHealthProvider(m_container);
    // Loading comes first: while it holds, neither an error nor a value is looked at.
    if (health.isLoading()) {
        m_health->addWidget(new BusyIndicator(24, 3, theme.colors.primary, true), 0, Qt::AlignLeft);
        return;
    }
    if (health.error()) {
        auto *error = text(*health.error(), QStringLiteral("healthError"));
        error->setStyleSheet(QStringLiteral("color: %1;").arg(theme.colors.error.name()));
        m_health->addWidget(error);
        return;
    }
    // A finished check without a value counts as offline, the same as an answer of false.
    const bool online = health.value().value_or(false);
    const QColor color = online ? QColor(0x10, 0xB9, 0x81) : theme.colors.error;
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto *dot = new QLabel(row);
    dot->setObjectName(QStringLiteral("statusDot"));
    // Half of the 10-pixel side as border radius below turns the square label into a round dot.
    dot->setFixedSize(10, 10);
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 5px;").arg(color.name()));
    h->addWidget(dot);
    h->addWidget(text(online ? QStringLiteral("Online") : QStringLiteral("Offline"), QStringLiteral("statusWord"), row));
    h->addStretch();
    m_health->addWidget(row);
}

void OcrTestPage::refreshInfo()
{
    clear(m_info);
    const SorviaTheme theme = themeOf(this);
    const AsyncValue<OcrServiceInfo> &info = ocrServiceInfoProvider(m_container);
    if (info.isLoading()) {
        m_info->addWidget(new BusyIndicator(24, 3, theme.colors.primary, true), 0, Qt::AlignLeft);
        return;
    }
    // Having no value is treated as an error too, with a fallback text, so the dereference further
    // down always finds a value.
    if (info.error() || !info.value()) {
        auto *error = text(info.error().value_or(QStringLiteral("Brak danych konfiguracji.")), QStringLiteral("infoError"));
        error->setStyleSheet(QStringLiteral("color: %1;").arg(theme.colors.error.name()));
        m_info->addWidget(error);
        return;
    }
    const OcrServiceInfo &i = *info.value();
    auto *grid = new QWidget;
    grid->setObjectName(QStringLiteral("configRows"));
    auto *g = new QGridLayout(grid);
    g->setContentsMargins(0, 0, 0, 0);
    // Row order here is the order on screen. Numbers and flags are turned into text first, so the
    // loop can treat all rows alike.
    const QList<std::pair<QString, QString>> rows{
        {QStringLiteral("Backend"), i.backend},
        {QStringLiteral("Model"), i.modelName},
        {QStringLiteral("Base size"), QString::number(i.baseSize)},
        {QStringLiteral("Image size"), QString::number(i.imageSize)},
        {QStringLiteral("Crop mode"), i.cropMode ? QStringLiteral("true") : QStringLiteral("false")},
        {QStringLiteral("Max length"), QString::number(i.maxLength)},
        {QStringLiteral("N-gram window"), QString::number(i.ngramWindow)},
        {QStringLiteral("Max upload"), megabytes(i.maxUploadBytes)},
        {QStringLiteral("Max concurrent"), QString::number(i.maxConcurrentJobs)},
    };
    for (int r = 0; r < rows.size(); ++r) {
        g->addWidget(text(rows.at(r).first, QStringLiteral("configLabel"), grid), r, 0);
        auto *value = text(rows.at(r).second, QStringLiteral("configValue"), grid);
        // The value labels share one object name; this property tells them apart by their row.
        value->setProperty("label", rows.at(r).first);
        g->addWidget(value, r, 1);
    }
    // Spare width goes to the value column.
    g->setColumnStretch(1, 1);
    m_info->addWidget(grid);
}
