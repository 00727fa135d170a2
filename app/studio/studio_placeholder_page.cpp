/*
 * Shows the room code in one centred label and rewrites it whenever the model reports a change.
 * The constructor also calls refresh once itself, so the label is filled before the first
 * notification.
 */
#include "studio_placeholder_page.h"

#include <QLabel>
#include <QVBoxLayout>

#include "studio_model.h"

namespace velmarine::studio {

StudioPlaceholderPage::StudioPlaceholderPage(StudioModel &model, QWidget *parent)
    : QWidget(parent), m_model(model), m_code(new QLabel(this))
{
    setObjectName(QStringLiteral("studioPage"));
    m_code->setObjectName(QStringLiteral("roomCode"));
    m_code->setAlignment(Qt::AlignCenter);
    // Keeps Qt from reading a code that looks like markup as rich text.
    m_code->setTextFormat(Qt::PlainText);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_code);
    connect(&m_model, &StudioModel::changed, this, &StudioPlaceholderPage::refresh);
    refresh();
}

void StudioPlaceholderPage::refresh()
{
    m_code->setText(QStringLiteral("Code: ") + m_model.roomCode());
}

}  // namespace velmarine::studio
