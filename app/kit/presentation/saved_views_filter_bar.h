#pragma once

#include "kit/presentation/saved_view_preset.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QMenu;
class QScrollArea;
class QVariantAnimation;

// One pill of the preset row: the label and, when known, the count.
class PresetChip : public QWidget {
    Q_OBJECT
public:
    PresetChip(const SavedViewPreset &preset, bool selected, QWidget *parent = nullptr);

    const SavedViewPreset &preset() const { return m_preset; }
    bool isSelected() const { return m_selected; }
    bool showsBadge() const { return m_preset.count.has_value(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString badgeText() const;

    SavedViewPreset m_preset;
    bool m_selected;
    bool m_hovered = false;
};

// The narrow form: one pill naming the chosen preset, opening a menu of all presets.
class PresetDropdownButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit PresetDropdownButton(QWidget *parent = nullptr);
    void setPreset(const SavedViewPreset &preset);
    // The label with " (count)" when the preset has a count.
    QString caption() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SavedViewPreset m_preset;
};

// The preset selector above a register table: chips from a screen width of 720 px, a
// drop-down below. Choosing a preset (also the selected one again) reports it.
class SavedViewsFilterBar : public QWidget {
    Q_OBJECT
public:
    using OnSelected = std::function<void(const SavedViewPreset &)>;

    static constexpr int chipRowHeight = 38;
    static bool chipsFor(int screenWidth) { return screenWidth >= 720; }

    SavedViewsFilterBar(const QString &selectedId, const QList<SavedViewPreset> &presets, OnSelected onSelected,
                        QWidget *parent = nullptr);

    void setPresets(const QString &selectedId, const QList<SavedViewPreset> &presets);
    const QString &selectedId() const { return m_selectedId; }
    const QList<SavedViewPreset> &presets() const { return m_presets; }

    bool showsChips() const { return m_chipMode; }
    QList<PresetChip *> chips() const;
    PresetDropdownButton *dropdownButton() const { return m_dropdown; }
    // The preset the drop-down names: the first with the selected id, else the first.
    SavedViewPreset dropdownPreset() const;
    // The drop-down's menu, built as it would open.
    QMenu *buildMenu();
    // Reports a choice as a tap or a menu entry does.
    void choose(const SavedViewPreset &preset);

    // As wide as all chips (the row scrolls when given less), or the drop-down's pill.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    void updateMode();
    bool chipsFit() const;
    void openMenu();

    QString m_selectedId;
    QList<SavedViewPreset> m_presets;
    OnSelected m_onSelected;
    bool m_chipMode = true;
    bool m_entered = false;
    QPointer<QWidget> m_watchedWindow;
    QScrollArea *m_scroll;
    QWidget *m_chipRow;
    QHBoxLayout *m_chipLayout;
    PresetDropdownButton *m_dropdown;
};
