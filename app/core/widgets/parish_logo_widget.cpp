/*
 * Fills a tile of fixed size with the logo file when it loads, and otherwise with initials or
 * nothing, as the caller asks. The choice is made once, in the constructor.
 */
#include "core/widgets/parish_logo_widget.h"

#include "core/theme/app_theme.h"
#include "core/widgets/rounded_image.h"

#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>

// "Parafia św. Jana Chrzciciela" keeps Parafia, Jana and Chrzciciela, drops the first and gives
// "JC". A name with no capitalised word gives its first character in upper case, and an empty name
// an empty string.
QString ParishLogoWidget::initialsOf(const QString &parishName)
{
    QStringList words;
    for (const QString &word : parishName.split(u' ', Qt::SkipEmptyParts))
        if (word.at(0).isUpper() && word.at(0).isLetter())
            words << word;
    // "Parafia" standing alone is kept, so that it still yields "P".
    if (words.size() > 1 && words.first().compare(QLatin1String("Parafia"), Qt::CaseInsensitive) == 0)
        words.removeFirst();
    if (words.isEmpty())
        return parishName.trimmed().left(1).toUpper();
    if (words.size() == 1)
        return words.first().left(1).toUpper();
    return (words.first().left(1) + words.last().left(1)).toUpper();
}

ParishLogoWidget::ParishLogoWidget(int width, int height, const QString &parishName,
                                   const std::optional<QString> &logoPath, bool initialsAsPlaceholder, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("parishLogo"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedSize(width, height);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    if (logoPath && !logoPath->isEmpty() && QFileInfo::exists(*logoPath)) {
        auto *image = new RoundedImage(*logoPath, QSize(width, height), 14);
        if (image->isLoaded()) {
            // The image covers the tile, so the style sheet's background is not painted behind it.
            setAttribute(Qt::WA_StyledBackground, false);
            layout->addWidget(image);
            return;
        }
        // Not yet in the layout, the image has no parent to delete it.
        delete image;
    }
    if (!initialsAsPlaceholder)
        return;
    auto *initials = new QLabel(initialsOf(parishName));
    initials->setObjectName(QStringLiteral("parishLogoInitials"));
    initials->setAlignment(Qt::AlignCenter);
    // The font follows the tile: a height of 40 gives 16.
    initials->setFont(themeFont(height * 2 / 5, QFont::Bold));
    layout->addWidget(initials);
}
