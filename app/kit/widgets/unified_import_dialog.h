#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <optional>

class ImportProgress;
class QLabel;
class QVariantAnimation;
struct ImportProgressState;

// The progress card of a CSV import: reading the file, importing its records, finishing.
// Display only; the import flow opens, feeds and closes it.
class UnifiedImportDialog : public QWidget {
    Q_OBJECT
public:
    enum class Phase { reading, importing, finishing };

    explicit UnifiedImportDialog(const QString &label, QWidget *parent = nullptr);

    // Follows an import's progress until the dialog goes.
    void follow(ImportProgress *progress);
    void setProgress(int processed, int total, const std::optional<QString> &statusText = std::nullopt);

    static Phase phaseOf(int processed, int total);
    static double fractionOf(int processed, int total) { return total >= 1 ? double(processed) / total : 0.0; }
    // The nearest whole percent of the fraction, held within 0 to 100, and "%".
    static QString percentText(double progress);
    static QString defaultStatus(Phase phase);

    Phase phase() const { return m_phase; }
    QString title() const;
    QString statusText() const;
    QString leftText() const;  // "..." while reading, else the percentage
    QString rightText() const; // "Odczyt pliku..." while reading, else "processed / total rek."
    QString iconName() const;
    bool isIndeterminate() const { return m_phase == Phase::reading; }
    double barTarget() const { return m_target; }
    bool showsClosingHint() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void apply();

    QString m_label;
    int m_processed = 0;
    int m_total = 0;
    std::optional<QString> m_status;
    Phase m_phase = Phase::reading;
    Phase m_previousPhase = Phase::reading;
    double m_target = 0;
    double m_shown = 0;
    qreal m_iconFade = 1.0;
    qreal m_hintOpacity = 1.0;
    qreal m_spin = 0;
    QVariantAnimation *m_bar;
    QVariantAnimation *m_icon;
    QVariantAnimation *m_hint;
    QVariantAnimation *m_indeterminate;
    QPixmap m_shadow; // the card's shadow, drawn once for its size
};
