#pragma once

#include "features/fundraising/domain/entities/fundraising_campaign.h"

#include <QWidget>

class ProviderContainer;
class QPushButton;

namespace fundraising {

// One campaign as it was when the page opened: progress, the shortcode and the HTML embed
// code for the parish web site, the appeal for the Sunday Masses and the donor wall.
class FundraisingDetailPage : public QWidget {
    Q_OBJECT
public:
    FundraisingDetailPage(ProviderContainer &container, FundraisingCampaign campaign, QWidget *parent = nullptr);

    const FundraisingCampaign &campaign() const { return m_campaign; }
    // Empty when the id cannot be put in a shortcode.
    QString shortcode() const { return m_shortcode; }
    QString embedCode() const { return m_embedCode; }

    void copyShortcode();
    void copyEmbedCode();
    void copyAppeal();
    void showEmbedDialog();

    // "Anonimowy Darczyńca", the display name, or "Parafianin".
    static QString donorTitle(const DonorWallEntry &entry);

private:
    void copy(const QString &text, const QString &confirmation);

    ProviderContainer &m_container;
    FundraisingCampaign m_campaign;
    QString m_shortcode;
    QString m_embedCode;
};

// The page of the route's id: the campaign read from the cache, or a notice when there is none.
QWidget *makeFundraisingDetailRoutePage(ProviderContainer &container, const QString &campaignId);

} // namespace fundraising
