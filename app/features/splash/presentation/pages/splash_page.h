#pragma once

#include <QPointer>
#include <QWidget>

class BusyIndicator;
class ProviderContainer;
class QLabel;
class RoundedImage;
class Router;

// The first page: the product mark while the sign-in is being restored. Leaves for the
// dashboard (after starting its loading) or for the sign-in as soon as the state is known.
class SplashPage : public QWidget {
    Q_OBJECT
public:
    SplashPage(ProviderContainer &container, Router &router, QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeColumn();
    void onAuthChanged();
    bool isShown() const;

    ProviderContainer &m_container;
    QPointer<Router> m_router;
    RoundedImage *m_logo = nullptr;
    BusyIndicator *m_indicator = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_subtitle = nullptr;
};
