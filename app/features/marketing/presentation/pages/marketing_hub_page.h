/*
 * Declares the hub page, which owns its widgets through Qt's parent tree and keeps plain pointers
 * to them for its accessors. Selection is one index shared by buttons and pages, while the data
 * shown comes from a notifier the page only refers to.
 */
#pragma once

#include "base/providers/provider_container.h"

#include <QList>
#include <QWidget>

class QBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace marketing {

class MarketingAiChatPanel;
class MarketingCampaignsTab;
class MarketingCanvaPreview;
class MarketingHubNotifier;
class MarketingSubscribersTab;
class MarketingTemplatePicker;

// The marketing hub: a header, three segments and the selected segment's content; all three
// contents live at once so each keeps its state.
class MarketingHubPage : public QWidget {
    Q_OBJECT
public:
    explicit MarketingHubPage(ProviderContainer &container, QWidget *parent = nullptr);

    int selectedSegment() const { return m_selected; }
    // Expects an index from 0 to 2; it is not range-checked before being stored.
    void selectSegment(int index);
    QList<QPushButton *> segments() const { return m_segments; }
    QLabel *title() const { return m_title; }
    QLabel *subtitle() const { return m_subtitle; }
    MarketingTemplatePicker *templatePicker() const { return m_picker; }
    MarketingAiChatPanel *chatPanel() const { return m_chat; }
    MarketingCanvaPreview *preview() const { return m_preview; }
    MarketingSubscribersTab *subscribersTab() const { return m_subscribers; }
    MarketingCampaignsTab *campaignsTab() const { return m_campaigns; }
    // True while chat and preview stand side by side.
    bool isSideBySide() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refreshLabels();
    // Reads the width, sets direction, stretches and margins, then calls refreshLabels.
    void applyWidth();

    // Held by reference, so the notifier has to outlive the page.
    MarketingHubNotifier &m_hub;
    int m_selected = 0;
    QLabel *m_title;
    QLabel *m_subtitle;
    // In segment order; position i opens page i of m_stack.
    QList<QPushButton *> m_segments;
    QStackedWidget *m_stack;
    QBoxLayout *m_pair;
    MarketingTemplatePicker *m_picker;
    MarketingAiChatPanel *m_chat;
    MarketingCanvaPreview *m_preview;
    MarketingSubscribersTab *m_subscribers;
    MarketingCampaignsTab *m_campaigns;
};

} // namespace marketing
