/*
 * Shows one centred line of text saying that sign-in is not available; the object name lets other
 * code or a style sheet find the page.
 */
#include "app/start/sign_in_placeholder_page.h"

#include <QLabel>
#include <QVBoxLayout>

namespace velmarine::start {

SignInPlaceholderPage::SignInPlaceholderPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("signInPage"));
    auto *label = new QLabel(QStringLiteral("Sign-in is not available in this version yet."), this);
    label->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
}

}  // namespace velmarine::start
