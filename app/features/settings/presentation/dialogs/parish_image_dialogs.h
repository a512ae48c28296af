#pragma once

#include "base/providers/provider_container.h"
#include "kit/widgets/app_dialog.h"

#include <QFuture>

class QPushButton;
class ParishImageManagementContent;

// The frame around the logo or signature management content: title, subtitle, the content
// (scrolling when taller than the screen) and "Gotowe". Closing never undoes anything: every
// action took effect when it was made.
class ParishImageDialog : public AppDialog {
    Q_OBJECT
public:
    static constexpr int maxWidth = 540;
    QPushButton *doneButton() const { return m_done; }
    ParishImageManagementContent *managementContent() const { return m_content; }

protected:
    ParishImageDialog(const QString &title, const QString &subtitle, const QString &icon, ParishImageManagementContent *content,
                      QWidget *parent);

private:
    ParishImageManagementContent *m_content;
    QPushButton *m_done;
};

class ParishLogoDialog : public ParishImageDialog {
    Q_OBJECT
public:
    explicit ParishLogoDialog(ProviderContainer &container, QWidget *parent = nullptr);
};

class ParishSignatureDialog : public ParishImageDialog {
    Q_OBJECT
public:
    explicit ParishSignatureDialog(ProviderContainer &container, QWidget *parent = nullptr);
};

// Both complete when the dialog closes.
QFuture<void> showParishLogoDialog(ProviderContainer &container, QWidget *context);
QFuture<void> showParishSignatureDialog(ProviderContainer &container, QWidget *context);
