#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QGridLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class WrapRow;

// The brand colours of the record preview.
namespace record_preview {
inline const QColor navy{0x10, 0x2C, 0x57};
inline const QColor gold{0xC5, 0xA0, 0x59};
inline const QColor lightGold{0xE5, 0xC1, 0x58};
inline const QColor deepNavy{0x0E, 0x23, 0x40};
inline const QColor ivory{0xFE, 0xFA, 0xF6};
inline const QColor ink{0x0A, 0x1A, 0x33};
} // namespace record_preview

// One labelled value of a preview; "—" when empty. A copyable value is copied with a tap.
class RecordPreviewField : public QWidget {
    Q_OBJECT
public:
    RecordPreviewField(const QString &label, const std::optional<QString> &value, const QString &icon,
                       bool copyable = false, bool emphasized = false, QWidget *parent = nullptr);

    // The value as shown: trimmed, or "—" when nothing or blank.
    static QString shownValue(const std::optional<QString> &value);
    QString shown() const { return m_shown; }
    bool isCopyable() const { return m_copyable && m_shown != dash(); }
    // Copies the shown value and confirms it with a toast (nothing for "—").
    void copy();
    static QString dash() { return QStringLiteral("—"); }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QString m_label;
    QString m_icon;
    QString m_shown;
    bool m_copyable;
    bool m_emphasized;
    QLabel *m_iconLabel;
    QLabel *m_labelView;
    QLabel *m_valueView;
    QLabel *m_copyIcon = nullptr;
};

// A small pill: icon and bold label in a colour on a light tint of it.
class RecordBadgePill : public QWidget {
    Q_OBJECT
public:
    RecordBadgePill(const QString &label, const QString &icon, const QColor &color, QWidget *parent = nullptr);
    QString label() const { return m_label; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QString m_label;
    QString m_icon;
    QColor m_color;
    QColor m_shown;
    QLabel *m_iconView;
    QLabel *m_text;
};

// The closing notes of a preview; a placeholder sentence when there are none.
class RecordPreviewNotes : public QWidget {
    Q_OBJECT
public:
    RecordPreviewNotes(const std::optional<QString> &notes, const QString &title, const QString &icon,
                       QWidget *parent = nullptr);
    QString shownText() const;
    bool isPlaceholder() const { return m_placeholder; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QString m_icon;
    bool m_placeholder;
    QLabel *m_iconLabel;
    QLabel *m_title;
    QLabel *m_text;
};

// A titled panel of fields; two columns when its content is at least 460 px wide and the
// section asks for more than one.
class RecordPreviewSection : public QWidget {
    Q_OBJECT
public:
    RecordPreviewSection(const QString &title, const QString &icon, const QColor &accentColor,
                         const QList<QWidget *> &children, int columns = 2, QWidget *parent = nullptr);

    static constexpr int twoColumnWidth = 460;
    // The rows as laid out now: each row lists its children (one or two).
    QList<QList<QWidget *>> rows() const;
    bool isPaired() const { return m_paired; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void relayout(bool force);

    QString m_icon;
    QColor m_accent;
    QColor m_shownAccent;
    QList<QWidget *> m_children;
    int m_columns;
    bool m_paired = false;
    bool m_laidOut = false;
    QWidget *m_content;
    QGridLayout *m_grid;
    QLabel *m_iconBox;
    QLabel *m_title;
};

// The read-only card of one record, shown as a modal dialog over a list: a header with mark,
// title, subtitle and badges; the sections; and a footer with close, print and edit.
class RecordPreviewModal : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString title;
        QString subtitle = {};
        QString icon = {};
        QWidget *leading = nullptr;
        QColor accentColor = record_preview::navy;
        QList<QWidget *> badges = {};
        QList<QWidget *> sections = {};
        std::function<void()> onEdit = {};
        QString editLabel = {};
        QString editIcon = QStringLiteral("edit");
        std::function<void()> onPrint = {};
        QString printLabel = {};
        QList<QWidget *> extraActions = {};
    };

    explicit RecordPreviewModal(Options options, QWidget *parent = nullptr);

    static bool narrowFor(int windowWidth) { return windowWidth < 600; }
    // Largest size of the card on a window of that size.
    static QSize maximumFor(QSize window);

    bool isNarrow() const { return m_narrow; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *subtitleLabel() const { return m_subtitle; }
    QToolButton *closeButton() const { return m_close; }
    QWidget *markBox() const { return m_mark; }
    QPushButton *editButton() const { return m_edit; }
    QPushButton *printButton() const { return m_print; }
    // The footer's buttons in display order (narrow: top to bottom, wide: left to right).
    QList<QWidget *> footerItems() const { return m_footerItems; }
    void closeDialog();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildFooter(bool narrow);
    void fitToWindow();
    void styleAll();

    Options m_options;
    bool m_narrow = false;
    bool m_built = false;
    QWidget *m_header;
    QWidget *m_mark;
    QLabel *m_title;
    QLabel *m_subtitle;
    QToolButton *m_close;
    QScrollArea *m_body;
    QWidget *m_footer;
    QPushButton *m_edit = nullptr;
    QPushButton *m_print = nullptr;
    QList<QWidget *> m_footerItems;
    QWidget *m_watched = nullptr;
};
