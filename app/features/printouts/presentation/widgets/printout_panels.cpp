/*
 * Builds three cards for the printouts: the progress of a running generation, a check of the
 * parish's logo and signature, and buttons that store sample images for them. Each card reads its
 * state from providers in the shared container and redraws its labels in refresh, called once by
 * the constructor and then on stateChanged. Loading and saving run as futures whose continuations
 * are tied to the card, and their outcome is told in a snack bar. The container is held by
 * reference, so it must outlive the cards.
 */
#include "features/printouts/presentation/widgets/printout_panels.h"

#include "core/providers/current_parish_provider.h"
#include "kit/theme/app_theme.h"
#include "kit/ui/snack_bar.h"
#include "kit/widgets/widget_kit.h"
#include "features/printouts/presentation/notifiers/pdf_generator_notifier.h"
#include "features/printouts/presentation/services/printout_assets_loader.h"
#include "features/settings/presentation/providers/logo_signature_repository_providers.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QDebug>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QColor green(0x2E, 0x7D, 0x32);
const QColor red(0xC6, 0x28, 0x28);

void paintCard(QWidget *w)
{
    const SorviaTheme theme = themeOf(w);
    widget_kit::paintDialogCard(w, theme.colors.surface, theme.colors.divider, 12);
}

QLabel *title(const QString &text)
{
    auto *l = new QLabel(text);
    l->setFont(widget_kit::font(18, QFont::Bold));
    return l;
}

QString coloured(const QString &text, const QColor &colour)
{
    // The text goes into rich text labels, so it is escaped; a "<" in a path would otherwise be
    // read as markup. Both arguments are filled in one pass, so a "%1" inside the text stays as it
    // is.
    return QStringLiteral("<span style=\"color:%1\">%2</span>").arg(colour.name(), text.toHtmlEscaped());
}

void snack(ProviderContainer &c, const QString &text)
{
    snackBarMessengerProvider(c).show(text, std::chrono::milliseconds(4000));
}

// Encodes the image in memory and returns it as text that can be stored where a path is expected.
QString pngDataUri(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // saveSample calls this inside its try block, which turns the exception into a snack bar
    // message.
    if (!image.save(&buffer, "PNG"))
        throw std::runtime_error("nie można zakodować obrazu PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

// Draws one white word on a plain ground. The text box begins at the given point and is as wide as
// the whole image, so it may reach past the right edge; a word too long for the remaining space is
// cut there.
QImage sample(QSize size, QColor fill, const QString &word, int pixels, QPoint at)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(fill);
    QPainter p(&image);
    QFont f = widget_kit::font(pixels, QFont::Bold);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(at, QSize(size.width(), QFontMetrics(f).height())), Qt::AlignLeft | Qt::AlignTop, word);
    return image;
}

} // namespace

// ---- progress ----

PdfProgressIndicator::PdfProgressIndicator(ProviderContainer &container, QWidget *parent)
    : QWidget(parent), m_container(container)
{
    setObjectName(QStringLiteral("pdfProgressIndicator"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(6);
    m_bar = new QProgressBar;
    m_bar->setFixedHeight(8);
    m_bar->setTextVisible(false);
    m_message = new QLabel;
    m_message->setAlignment(Qt::AlignCenter);
    m_percent = new QLabel;
    m_percent->setAlignment(Qt::AlignCenter);
    m_percent->setFont(widget_kit::font(12, QFont::Bold));
    column->addWidget(m_bar);
    column->addWidget(m_message);
    column->addWidget(m_percent);
    connect(&pdfGeneratorNotifierProvider(m_container), &PdfGeneratorNotifier::stateChanged, this,
            &PdfProgressIndicator::refresh);
    // Applies the present state, since the signal reports only later changes; this also hides the
    // card when nothing is being generated.
    refresh();
}

void PdfProgressIndicator::refresh()
{
    const PdfGeneratorState &state = pdfGeneratorNotifierProvider(m_container).state();
    setVisible(state.status == PdfGenerationStatus::generating);
    if (state.progress) {
        // Set each time, because the branch without a known progress leaves the range at 0 to 0. A
        // progress of 0.456 puts the bar at 456 of 1000 and the label at "46%".
        m_bar->setRange(0, 1000);
        m_bar->setValue(int(std::lround(std::clamp(*state.progress, 0.0, 1.0) * 1000)));
        m_percent->setText(QString::number(std::lround(*state.progress * 100)) + QLatin1Char('%'));
    } else {
        m_bar->setRange(0, 0); // runs without end
    }
    // Without a known progress the percent label keeps its old text, so it is hidden.
    m_percent->setVisible(state.progress.has_value());
    m_message->setVisible(state.progressMessage.has_value());
    m_message->setText(state.progressMessage.value_or(QString()));
}

void PdfProgressIndicator::paintEvent(QPaintEvent *)
{
    paintCard(this);
}

// ---- asset diagnostics ----

AssetDiagnosticWidget::AssetDiagnosticWidget(ProviderContainer &container, QWidget *parent)
    : QWidget(parent), m_container(container)
{
    setObjectName(QStringLiteral("assetDiagnosticWidget"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->addWidget(title(QStringLiteral("🔍 Diagnostyka Assetów")));
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("assetStatus"));
    // refresh builds its text with line breaks and coloured spans, which is why each piece of data
    // in it has to be escaped.
    m_status->setTextFormat(Qt::RichText);
    column->addWidget(m_status);
    auto *run = new QPushButton(QStringLiteral("Diagnostyka"));
    run->setObjectName(QStringLiteral("diagnoseButton"));
    // The returned future is dropped here; a click learns the outcome from the snack bar.
    connect(run, &QPushButton::clicked, this, [this] { diagnoseAssets(); });
    column->addWidget(run, 0, Qt::AlignLeft);
    connect(&currentParishProvider(m_container), &CurrentParishNotifier::stateChanged, this, &AssetDiagnosticWidget::refresh);
    refresh();
}

void AssetDiagnosticWidget::refresh()
{
    const auto &parish = currentParishProvider(m_container).state();
    if (!parish) {
        m_status->setText(QStringLiteral("Brak konfiguracji parafii"));
        return;
    }
    const auto line = [](const QString &label, const std::optional<QString> &path) {
        // Cut to 80 characters because a path may hold a whole image as a data URI, as the samples
        // made below do. The cut comes before the escaping, so it cannot split an entity.
        return label.toHtmlEscaped() + (path ? coloured(path->left(80), green) : coloured(QStringLiteral("BRAK"), red));
    };
    m_status->setText(line(QStringLiteral("Logo path: "), parish->logoPath) + QStringLiteral("<br>")
                      + line(QStringLiteral("Signature path: "), parish->signaturePath));
}

// Loads the logo and signature as a printout would receive them, logs what was found and sums it
// up in a snack bar. The future finishes after the message; it is ready at once when there is no
// parish or when loading cannot start.
QFuture<void> AssetDiagnosticWidget::diagnoseAssets()
{
    const auto parish = currentParishProvider(m_container).state();
    if (!parish) {
        snack(m_container, QStringLiteral("❌ Brak konfiguracji parafii"));
        return QtFuture::makeReadyFuture();
    }
    qDebug().noquote() << QStringLiteral("🔍 DIAGNOSTYKA ASSETÓW:");
    qDebug().noquote() << QStringLiteral("   Logo path: ") + parish->logoPath.value_or(QStringLiteral("BRAK"));
    qDebug().noquote() << QStringLiteral("   Signature path: ") + parish->signaturePath.value_or(QStringLiteral("BRAK"));
    QPointer<AssetDiagnosticWidget> self(this);
    ProviderContainer *c = &m_container;
    // Captures the container and not the card, so it serves both the direct exception below and a
    // future that fails later.
    const auto failed = [c](const QString &error) {
        qDebug().noquote() << QStringLiteral("❌ BŁĄD ŁADOWANIA ASSETÓW: ") + error;
        snack(*c, QStringLiteral("❌ Błąd: ") + error);
    };
    QFuture<PrintoutAssets> loading;
    // The loader may throw before it returns a future; onFailed would not see that, so it is
    // caught here and reported in the same way.
    try {
        loading = PrintoutAssetsLoader::load(parish->logoPath, parish->signaturePath);
    } catch (const std::exception &e) {
        failed(QString::fromUtf8(e.what()));
        return QtFuture::makeReadyFuture();
    }
    const auto yes = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
    // With the card as context, the continuations run in its thread, where widgets may be touched,
    // and are dropped if it is destroyed first.
    return loading
        .then(this,
              [self, c, yes](const PrintoutAssets &assets) {
                  qDebug().noquote() << QStringLiteral("✅ WYNIKI ŁADOWANIA:");
                  qDebug().noquote() << QStringLiteral("   Logo załadowane: ") + yes(assets.logo.has_value());
                  qDebug().noquote() << QStringLiteral("   Podpis załadowany: ") + yes(assets.signature.has_value());
                  qDebug().noquote() << QStringLiteral("   Znak wodny: ") + yes(assets.watermark.has_value());
                  // The log above is written in any case; the message needs the card to be still
                  // there. The watermark appears in the log alone.
                  if (!self)
                      return;
                  snack(*c, QStringLiteral("Logo: ") + (assets.logo ? QStringLiteral("✅") : QStringLiteral("❌"))
                                + QStringLiteral(", Podpis: ") + (assets.signature ? QStringLiteral("✅") : QStringLiteral("❌")));
              })
        .onFailed(this, [failed](const std::exception &e) { failed(QString::fromUtf8(e.what())); });
}

void AssetDiagnosticWidget::paintEvent(QPaintEvent *)
{
    paintCard(this);
}

// ---- quick asset test ----

QuickAssetTestWidget::QuickAssetTestWidget(ProviderContainer &container, QWidget *parent)
    : QWidget(parent), m_container(container)
{
    setObjectName(QStringLiteral("quickAssetTestWidget"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->addWidget(title(QStringLiteral("🧪 Szybkie testowanie assetów")));
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("quickAssetStatus"));
    m_status->setTextFormat(Qt::RichText);
    column->addWidget(m_status);
    auto *row = new QHBoxLayout;
    auto *logo = new QPushButton(QStringLiteral("Dodaj testowe logo"));
    logo->setObjectName(QStringLiteral("addTestLogo"));
    auto *signature = new QPushButton(QStringLiteral("Dodaj testowy podpis"));
    signature->setObjectName(QStringLiteral("addTestSignature"));
    connect(logo, &QPushButton::clicked, this, [this] { addTestLogo(); });
    connect(signature, &QPushButton::clicked, this, [this] { addTestSignature(); });
    row->addWidget(logo);
    row->addWidget(signature);
    row->addStretch(1);
    column->addLayout(row);
    auto *hint = new QLabel(QStringLiteral("Po dodaniu assetów, wygeneruj dokument aby zobaczyć czy logo i podpis się pojawiają."));
    hint->setWordWrap(true);
    hint->setFont(widget_kit::font(11));
    hint->setStyleSheet(widget_kit::labelStyle(QColor(0x75, 0x75, 0x75)));
    column->addWidget(hint);
    connect(&currentParishProvider(m_container), &CurrentParishNotifier::stateChanged, this, &QuickAssetTestWidget::refresh);
    refresh();
}

void QuickAssetTestWidget::refresh()
{
    const auto &parish = currentParishProvider(m_container).state();
    // "OK" means that a path is set, not that an image can be read from it; diagnoseAssets does
    // the actual loading.
    const auto mark = [](bool ok) { return ok ? coloured(QStringLiteral("✅ OK"), green) : coloured(QStringLiteral("❌ Brak"), red); };
    // The name is escaped because the label shows rich text. Each mark tests the parish first, so
    // without one both read "Brak".
    m_status->setText(QStringLiteral("Status konfiguracji: ") + (parish ? parish->name.toHtmlEscaped() : QStringLiteral("Brak"))
                      + QStringLiteral("<br>Logo: ") + mark(parish && parish->logoPath) + QStringLiteral("<br>Podpis: ")
                      + mark(parish && parish->signaturePath));
}

QString QuickAssetTestWidget::sampleLogo()
{
    // The word begins at 50, 80, near the middle of the 200 by 200 square.
    return pngDataUri(sample({200, 200}, Qt::red, QStringLiteral("LOGO"), 40, {50, 80}));
}

QString QuickAssetTestWidget::sampleSignature()
{
    return pngDataUri(sample({300, 100}, Qt::blue, QStringLiteral("PODPIS"), 30, {100, 35}));
}

namespace {

// The shared path of both sample buttons: makes the image text, wraps it in Params, passes it to
// the save call and reports the result. Save and Params are named by the caller and must fit
// together: calling save with Params has to give a QFuture<Result<Unit>>. The save object is used
// before this returns and is not kept by the continuations.
template <typename Save, typename Params>
QFuture<void> saveSample(QWidget *panel, ProviderContainer &c, const Save &save, QString (*make)(), const QString &done)
{
    QPointer<QWidget> self(panel);
    ProviderContainer *container = &c;
    QFuture<Result<Unit>> saving;
    try {
        // The image is made here rather than by the caller, so that a failed encoding is caught
        // along with an exception from the save call itself.
        saving = save(Params{make()});
    } catch (const std::exception &e) {
        snack(c, QStringLiteral("❌ Błąd: ") + QString::fromUtf8(e.what()));
        return QtFuture::makeReadyFuture();
    }
    return saving
        .then(panel,
              [self, container, done](const Result<Unit> &result) {
                  // The guard also covers a card that is gone by the time the result arrives; then
                  // no message is shown.
                  if (!self)
                      return;
                  // The plus binds tighter than the choice, so a success shows the done text alone
                  // and a failure the prefix with the error's message.
                  snack(*container, result ? done : QStringLiteral("❌ Błąd: ") + result.error().message());
              })
        .onFailed(panel, [self, container](const std::exception &e) {
            if (self)
                snack(*container, QStringLiteral("❌ Błąd: ") + QString::fromUtf8(e.what()));
        });
}

} // namespace

QFuture<void> QuickAssetTestWidget::addTestLogo()
{
    // Passes sampleLogo as a function, not its result, which leaves the drawing and encoding to
    // saveSample.
    return saveSample<SaveLogoPath, SaveLogoPathParams>(this, m_container, saveLogoPathProvider(m_container), &sampleLogo,
                                                        QStringLiteral("✅ Testowe logo dodane!"));
}

QFuture<void> QuickAssetTestWidget::addTestSignature()
{
    return saveSample<SaveSignaturePath, SaveSignaturePathParams>(this, m_container, saveSignaturePathProvider(m_container),
                                                                  &sampleSignature, QStringLiteral("✅ Testowy podpis dodany!"));
}

void QuickAssetTestWidget::paintEvent(QPaintEvent *)
{
    paintCard(this);
}
