#pragma once

#include <QLabel>

namespace fundraising {

// Every text of the fundraising screens is shown as plain text: titles, names and messages
// come from the backend, and donor-wall texts are written by the public.
inline QLabel *fundraisingLabel(const QString &text, bool bold = false, int pixelSize = 0, bool wrap = true)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    QFont f = label->font();
    f.setBold(bold);
    if (pixelSize > 0)
        f.setPixelSize(pixelSize);
    label->setFont(f);
    return label;
}

} // namespace fundraising
