#pragma once

#include <QPointer>
#include <QWidget>

namespace velmarine::core {
class StudioModel;
}

namespace velmarine::prompter {

class Teleprompter;
class TeleprompterCard;

// The place of the teleprompter below the stage, always in the page so the
// body can scroll to it: while the teleprompter is shown it holds the card,
// 384 wide at the top centre of its room; while hidden it holds nothing and
// takes no space. It lies outside the stage, so no recording contains it.
class TeleprompterPanel final : public QWidget
{
    Q_OBJECT

public:
    // Both outlive the panel.
    TeleprompterPanel(Teleprompter &teleprompter, core::StudioModel &model, QWidget *parent = nullptr);

    // The card while shown; null while hidden.
    TeleprompterCard *card() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // "Edit script" was pressed.
    void editScriptRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void follow();
    void placeCard();

    Teleprompter &m_teleprompter;
    core::StudioModel &m_model;
    QPointer<TeleprompterCard> m_card;
};

}  // namespace velmarine::prompter
