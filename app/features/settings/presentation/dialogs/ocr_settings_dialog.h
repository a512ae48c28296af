/*
 * Declares a settings panel for the recognition server's address and a static entry point that
 * opens it as a dialog. The three operations return futures, so a caller can wait for their end;
 * the panel holds the state of its last connection test, which the getters expose.
 */
#pragma once

#include <QFuture>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <optional>

// Names alone suffice here, since this header uses these types only through pointers and
// references.
class LiquidHoverExpandButton;
class ProviderContainer;
class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;

// The recognition server's settings: the address in use, a custom address to save, test or
// clear, and a word on how scanned pages are read.
class OcrSettingsContent : public QWidget {
    Q_OBJECT
public:
    // The wait defaults to 3000 ms, that is 3 seconds, and can be set per instance. The container
    // is kept by reference and has to outlive the widget.
    OcrSettingsContent(ProviderContainer &container, QWidget *parent = nullptr,
                       std::chrono::milliseconds testTimeout = std::chrono::milliseconds(3000));

    QLineEdit *urlField() const { return m_url; }
    QToolButton *clearButton() const { return m_clear; }
    QLabel *activeAddress() const { return m_active; }
    QLabel *outcome() const { return m_outcome; }
    bool isTesting() const { return m_testing; }
    std::optional<bool> lastTestSucceeded() const { return m_succeeded; }
    QList<QWidget *> actions() const;
    LiquidHoverExpandButton *testButton() const { return m_test; }
    LiquidHoverExpandButton *defaultButton() const { return m_default; }
    LiquidHoverExpandButton *saveButton() const { return m_save; }

    QFuture<void> testConnection();
    QFuture<void> resetToDefault();
    QFuture<void> save();

private:
    void followActiveAddress();
    void showActiveAddress();
    void refresh();
    void close();

    ProviderContainer &m_container;
    std::chrono::milliseconds m_testTimeout;
    QLineEdit *m_url;
    QToolButton *m_clear;
    QLabel *m_active;
    QFrame *m_outcomeBox;
    QLabel *m_outcome;
    LiquidHoverExpandButton *m_test;
    LiquidHoverExpandButton *m_default;
    LiquidHoverExpandButton *m_save;
    bool m_testing = false;
    // Empty at construction, so "no result" stays distinct from a failed test, which is false.
    std::optional<bool> m_succeeded;
    QString m_message;
    QMetaObject::Connection m_activeConnection;
};

class OcrSettingsDialog {
public:
    // Opens the dialog over the context; completes when it closes.
    static QFuture<void> show(ProviderContainer &container, QWidget *context);
};
