#pragma once

#include "kit/widgets/busy_action_button.h"

#include <QWidget>

#include <functional>

class CommandHistoryNotifier;
class ProviderContainer;
class QVariantAnimation;

// One round undo or redo button; while its action runs it shows a small progress ring and
// ignores further presses.
class UndoRedoButton : public BusyActionButton {
    Q_OBJECT
public:
    UndoRedoButton(const QString &icon, QWidget *parent = nullptr);

    void setActive(bool enabled, const QString &tooltip);
    bool isActive() const { return m_active; }

    QSize sizeHint() const override { return {36, 36}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool canRun() const override { return m_active; }
    int spinnerSize() const override { return 14; }
    QColor spinnerColor() const override;

private:
    QString m_icon;
    bool m_active = false;
    qreal m_level = 0; // 0 disabled .. 1 enabled, animated
    QVariantAnimation *m_animation;
};

// Undo and redo buttons over the application's command history, for page headers.
class UndoRedoBar : public QWidget {
    Q_OBJECT
public:
    explicit UndoRedoBar(ProviderContainer &container, std::function<void()> onChanged = {}, QWidget *parent = nullptr);

    UndoRedoButton *undoButton() const { return m_undo; }
    UndoRedoButton *redoButton() const { return m_redo; }

private:
    void refresh();

    CommandHistoryNotifier &m_history;
    std::function<void()> m_onChanged;
    UndoRedoButton *m_undo;
    UndoRedoButton *m_redo;
};

// Wraps a view and binds the undo and redo keys to the command history for its window:
// Ctrl+Z and Meta+Z undo; Ctrl+Shift+Z, Ctrl+Y, Meta+Shift+Z and Meta+Y redo. Holding a key
// repeats. Text fields keep their own undo keys.
class GlobalUndoRedoShortcuts : public QWidget {
    Q_OBJECT
public:
    GlobalUndoRedoShortcuts(ProviderContainer &container, QWidget *child, QWidget *parent = nullptr);
};
