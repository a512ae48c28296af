#pragma once

#include "features/printouts/presentation/notifiers/pdf_generator_state.h"

#include <QAbstractButton>
#include <QDate>
#include <QWidget>

#include <functional>

class ElidedLabel;
class QLabel;
class QVariantAnimation;

namespace pdf_preview {
// The title shown in the header: the state's, else the generic one.
QString shownTitle(const PdfGeneratorState &state);
// The subtitle when it holds anything but white space.
std::optional<QString> shownSubtitle(const PdfGeneratorState &state);
// Windows under this width get the tighter header.
inline constexpr int narrowWidth = 600;
} // namespace pdf_preview

// The header line above a previewed document: badge with today's date, title, subtitle.
class PdfPreviewHeader : public QWidget {
    Q_OBJECT
public:
    explicit PdfPreviewHeader(QWidget *parent = nullptr);

    void showState(const PdfGeneratorState &state, const QDate &today);
    void setNarrow(bool narrow);

    QLabel *badge() const { return m_badge; }
    ElidedLabel *title() const { return m_title; }
    QLabel *dot() const { return m_dot; }
    ElidedLabel *subtitle() const { return m_subtitle; }

private:
    QLabel *m_badge;
    ElidedLabel *m_title;
    QLabel *m_dot;
    ElidedLabel *m_subtitle;
};

// The "PL" | "LA" pill of a sacrament document. Only a tap on the tab not highlighted asks
// for the other language.
class DocumentLanguageToggle : public QWidget {
    Q_OBJECT
public:
    DocumentLanguageToggle(const QString &language, std::function<void(const QString &)> onChanged,
                           QWidget *parent = nullptr);

    void setLanguage(const QString &language);
    QString language() const { return m_language; }
    QAbstractButton *tab(const QString &language) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void tapped(const QString &language);
    void colourTabs();

    QString m_language;
    std::function<void(const QString &)> m_onChanged;
    QAbstractButton *m_pl;
    QAbstractButton *m_la;
    qreal m_highlight = 0; // 0 on "PL", 1 on "LA"
    std::optional<bool> m_tabsOnPl;
    QVariantAnimation *m_move;
};

// A thin vertical line between toolbar groups.
QWidget *toolbarSeparator();
