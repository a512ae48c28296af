#pragma once

#include "core/pdf/pdf_display_list.h"
#include "base/utils/safe_pdf_font_helper.h"
#include "features/printouts/domain/printout_input_records.h"

#include <QByteArray>
#include <QString>

#include <functional>

// The register books of the printouts catalogue: landscape A4 tables in the manner of the
// paper register, one row per record, fixed colours and fonts. The baptisms, marriages and
// funerals books are built on a worker from copied values only (font files as bytes, the
// web address of the footer as text); the confirmations book is built on the calling thread.

class BaptismsBookGenerator {
public:
    explicit BaptismsBookGenerator(QString webAddress) : m_webAddress(std::move(webAddress)) {}
    QByteArray generateInIsolate(const BaptismsListData &data, const QByteArray &regularFont,
                                 const QByteArray &boldFont) const;

private:
    QString m_webAddress;
};

class MarriagesBookGenerator {
public:
    explicit MarriagesBookGenerator(QString webAddress) : m_webAddress(std::move(webAddress)) {}
    QByteArray generateInIsolate(const MarriagesListData &data, const QByteArray &regularFont,
                                 const QByteArray &boldFont) const;

private:
    QString m_webAddress;
};

class FuneralsBookGenerator {
public:
    explicit FuneralsBookGenerator(QString webAddress) : m_webAddress(std::move(webAddress)) {}
    QByteArray generateInIsolate(const FuneralsListData &data, const QByteArray &regularFont,
                                 const QByteArray &boldFont) const;

private:
    QString m_webAddress;
};

class ConfirmationsBookGenerator {
public:
    // Fonts from the program's font helper; the footer names the product's bare domain.
    static QByteArray generate(const ConfirmationsListData &data);
};

// Sees every laid-out book before it is painted, on the composing thread (tests read what a
// book holds; the PDF bytes carry a creation time). Set it before any book is started.
void setRegisterBookLayoutObserver(std::function<void(const pdf::DisplayList &)> observer);
