/*
 * Routes a page's success and error messages either to toasts or, under test mode, into a stored
 * text.
 */
#include "kit/feedback/page_feedback.h"

#include "kit/feedback/feedback_functions.h"
#include "core/providers/test_switch.h"

#include <QWidget>

// Test mode is read once here, so a later switch does not affect an existing object. The container
// is held by reference and must outlive it.
PageFeedback::PageFeedback(QWidget *page, ProviderContainer &container)
    : m_page(page), m_container(container), m_testMode(isTestModeOrEnv(container))
{
}

void PageFeedback::success(const QString &message) { show(message, false); }

void PageFeedback::error(const QString &message) { show(message, true); }

void PageFeedback::show(const QString &message, bool isError)
{
    // A page that is gone says nothing.
    if (!m_page)
        return;
    if (m_testMode) {
        m_text = message;
        return;
    }
    if (isError)
        showInfoError(m_page, m_container, message);
    else
        showInfoSuccess(m_page, m_container, message);
}
