/*
 * Builds the labelled inputs of the support forms and launches links. Each builder makes its own
 * editor, lets frame stack it between a label and a hidden error line, then records it in line or
 * multi. The FormField methods work through whichever of those two pointers is set.
 */
#include "features/support/presentation/support_form_parts.h"

#include "base/platform/platform_facilities.h"
#include "base/platform/url_launcher.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/widgets/page_parts.h"
#include "kit/widgets/widget_kit.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QUrl>
#include <QVBoxLayout>

namespace support {

QString FormField::text() const { return line ? line->text() : multi ? multi->toPlainText() : QString(); }

void FormField::clear()
{
    if (line)
        line->clear();
    if (multi)
        multi->clear();
    show({});
}

// Const because only the label behind the pointer changes. An empty text hides the line and gives
// true; "To pole jest wymagane" shows it and gives false.
bool FormField::show(const QString &text) const
{
    message->setText(text);
    message->setVisible(!text.isEmpty());
    return text.isEmpty();
}

namespace {

FormField frame(const QString &label, QWidget *editor)
{
    FormField f;
    // Created without a parent, so the caller must place the box; the layout makes label, editor
    // and message its children.
    f.box = new QWidget;
    auto *column = new QVBoxLayout(f.box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(page_parts::text(label, 12, QFont::Medium, page_parts::muted()));
    column->addWidget(editor);
    f.message = page_parts::text({}, 11, QFont::Normal, page_parts::theme().colors.error);
    f.message->setObjectName(QStringLiteral("fieldMessage"));
    f.message->setVisible(false);
    column->addWidget(f.message);
    return f;
}

} // namespace

FormField lineField(const QString &label, const QString &icon, const QString &hint)
{
    auto *edit = new QLineEdit;
    edit->setPlaceholderText(hint);
    edit->setAccessibleName(label);
    if (!icon.isEmpty())
        edit->addAction(QIcon(sorviaIcon(icon, page_parts::muted(), 18, 2.0)), QLineEdit::LeadingPosition);
    FormField f = frame(label, edit);
    f.line = edit;
    return f;
}

FormField multiLineField(const QString &label, const QString &, const QString &hint, int lines)
{
    auto *edit = new QPlainTextEdit;
    edit->setPlaceholderText(hint);
    edit->setAccessibleName(label);
    // Height for the wanted lines plus a fixed 16 pixels: 4 lines at a spacing of 17 give 84.
    edit->setFixedHeight(QFontMetrics(edit->font()).lineSpacing() * lines + 16);
    FormField f = frame(label, edit);
    f.multi = edit;
    return f;
}

bool launchLink(const QUrl &link)
{
    // A platform without a launcher counts as a failed launch.
    const auto launcher = PlatformFacilities::instance().get<UrlLauncher>();
    return launcher && launcher->launch(link);
}

} // namespace support
