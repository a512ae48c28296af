#pragma once

#include "base/providers/provider_container.h"

#include <QPointer>
#include <QString>

class QLabel;
class QWidget;

// The messages of a page that is not a register list: toasts in the running program; under
// test mode, where toasts stay silent, the last message is kept as the page's text instead.
class PageFeedback {
public:
    PageFeedback(QWidget *page, ProviderContainer &container);

    void success(const QString &message);
    void error(const QString &message);
    // The last message under test mode.
    QString text() const { return m_text; }

private:
    void show(const QString &message, bool isError);

    QPointer<QWidget> m_page;
    ProviderContainer &m_container;
    bool m_testMode;
    QString m_text;
};
